#pragma once
// What an older-family fake unit keeps of each item in its memory, and the files it sends and
// takes for them. The computer moves items as opaque files; these are the fake unit's own
// formats, so that an item saved to the computer loads back byte for byte:
//
//   program ".nvp"   "K34P" 01, name NUL, keygroups u8, program-change number i16 (-1 none),
//                    the program's parameter records, then per keygroup its records and four
//                    zones (sample name NUL, records)
//   multi ".nvm"     "K34M" 01, name NUL, program-change number i16, part count u16, then per
//                    part: program name NUL and the twelve part values
//   sample ".wav"    RIFF WAVE, PCM of 8, 16 or 24 bits, one or two channels, with a "smpl"
//                    chunk (root note, loop) and an "nvsm" chunk (tuning, playback mode,
//                    memory type, positions): 144 bytes before the audio for 16-bit samples,
//                    as the computer expects (channels x frames x 2 + 144)
//   MIDI file, scene, set list, settings: the bytes as they came (made up when the unit has
//                    none: a standard MIDI file, text)
// Records are [op][sub][value i16] sorted by op and sub; numbers are little-endian. Every
// reader checks each length against the bytes it has and answers nothing for a file it cannot
// read whole; an item loaded from a file it cannot read keeps that file as its contents.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmo::test {

using K34Bytes = std::vector<uint8_t>;
// Parameters of the record sections as the unit keeps them: (set op, sub-index) -> value.
using K34Params = std::map<std::pair<uint8_t, uint8_t>, int>;

struct K34Zone {
  K34Params values{};    // (set op, 0)
  std::string sample{};  // the zone's sample name, "" for none
};

struct K34Keygroup {
  K34Params values{};
  std::array<K34Zone, 4> zones{};
};

struct K34Program {
  std::string name;
  uint8_t keygroups = 1;
  int progNum = -1;                   // program-change number, -1 for none
  K34Params params{};                 // program and LFO parameters
  std::vector<K34Keygroup> groups{};  // as many as `keygroups` once used (FakeK34Unit::Groups)
  std::optional<K34Bytes> file{};     // the file it was loaded from, while unchanged
};

// The twelve values of a part, in the unit's reply order.
enum K34PartValue : uint8_t {
  kPartMidiChannel,
  kPartMute,
  kPartSolo,
  kPartLevel,
  kPartOutput,
  kPartPan,
  kPartFxChannel,
  kPartFxLevel,
  kPartFineTune,
  kPartTranspose,
  kPartLowNote,
  kPartHighNote,
  kPartValueCount
};

struct K34Part {
  std::string program{};  // name of the program the part plays, "" for none
  std::array<uint8_t, kPartValueCount> values{};
};

struct K34Multi {
  std::string name;
  uint8_t parts = 1;
  int progNum = -1;
  std::vector<K34Part> partList{};  // as many as `parts` once used (FakeK34Unit::Parts)
  std::optional<K34Bytes> file{};
};

// A sample the unit knows only by name reads as all zeros.
struct K34Sample {
  uint8_t channels = 0;
  uint8_t bits = 16;
  uint32_t rate = 0;
  uint32_t frames = 0;
  K34Bytes audio{};        // interleaved PCM, little-endian, bits / 8 bytes a value
  uint8_t memoryType = 0;  // 0 RAM, 1 virtual
  uint8_t rootNote = 0;
  int semitone = 0, cent = 0;
  uint8_t playbackMode = 0;
  std::array<uint32_t, 4> positions{};  // start, loop start, loop end, end
  std::optional<K34Bytes> file{};
};

namespace k34files {

K34Bytes EncodeProgram(const K34Program& p);
std::optional<K34Program> DecodeProgram(const K34Bytes& file);
K34Bytes EncodeMulti(const K34Multi& m);
std::optional<K34Multi> DecodeMulti(const K34Bytes& file);
K34Bytes EncodeWav(const K34Sample& s);
std::optional<K34Sample> DecodeWav(const K34Bytes& file);

// Made-up contents for items that have none: a sample of `seconds` of a sound by `voice`
// (0 a kick drum, 1 a snare, 2 a hi-hat, 3 a piano note, 4 a bass note, 5 a pad chord).
K34Sample MakeSample(int voice, uint8_t channels, uint32_t rate, uint8_t bits, double seconds);
// A standard MIDI file of one track playing a short phrase named `name`.
K34Bytes MakeMidiFile(const std::string& name, int seed);
K34Bytes MakeText(const std::string& text);

// The name without its extension, and the extension in lower case with its dot.
std::string BaseName(const std::string& fileName);
std::string Extension(const std::string& fileName);

}  // namespace k34files
}  // namespace velmo::test
