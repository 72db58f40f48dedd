/*
 * Turns the fake unit's programs, multis and samples into file bytes and back, and makes up
 * sounds, MIDI files and text for items without contents. The encoders append to a Writer; the
 * decoders walk the bytes with a Reader, whose failure flag stays set once a read runs short, so
 * they can read several fields and test the flag afterwards. Each decoder must read fields in the
 * order its encoder wrote them, except that the chunks of a WAV file are found by tag. A decoder
 * answers nullopt for a file it refuses, so no half-read item gets out.
 */
#include "FakeK34Items.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace velmo::test::k34files {

namespace {

// ---- Writing ----
struct Writer {
  K34Bytes out;
  void U8(unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
  // Low byte first: 0x1234 is written as 34 12.
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Tag(const char* t) { out.insert(out.end(), t, t + 4); }
  // The zero byte ends the text for the reader, so a zero inside s would cut it short and shift
  // the fields after it.
  void Text(const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    U8(0);
  }
  // The map is sorted by key, so equal parameters give equal bytes whatever order they were set
  // in. Values are cut to 16 bits: -1 becomes FF FF.
  void Params(const K34Params& p) {
    U16(static_cast<unsigned>(p.size()));
    for (const auto& [key, value] : p) {
      U8(key.first);
      U8(key.second);
      U16(static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
  }
};

// ---- Reading: every read checks what is left ----
struct Reader {
  // Only a reference is kept, so the bytes must outlive the reader.
  const K34Bytes& in;
  size_t at = 0;
  bool ok = true;
  // Relies on `at` not passing the end, since the subtraction would wrap otherwise; code that
  // moves `at` by hand must keep to that. After one failure even a read of 0 bytes fails.
  bool Has(size_t n) {
    if (!ok || in.size() - at < n) ok = false;
    return ok;
  }
  unsigned U8() { return Has(1) ? in[at++] : 0; }
  unsigned U16() {
    if (!Has(2)) return 0;
    const unsigned v = in[at] | (in[at + 1] << 8);
    at += 2;
    return v;
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | (uint32_t(U16()) << 16);
  }
  bool Tag(const char* t) {
    if (!Has(4) || std::memcmp(in.data() + at, t, 4) != 0) return ok = false;
    at += 4;
    return true;
  }
  // A text of exactly `limit` characters still passes; one more fails the reader, as does input
  // that ends before the zero byte.
  std::string Text(size_t limit = 64) {
    std::string s;
    while (Has(1) && in[at] != 0) {
      if (s.size() >= limit) return ok = false, std::string();
      s.push_back(static_cast<char>(in[at++]));
    }
    if (Has(1)) ++at;
    return s;
  }
  K34Params Params() {
    K34Params p;
    const unsigned n = U16();
    // Four bytes a record, checked before the loop, so a false count fails at once. With a
    // repeated key the last record counts.
    if (!Has(size_t(n) * 4)) return p;
    for (unsigned i = 0; i < n; ++i) {
      // Separate declarations fix the order of the two reads; as arguments of one call they could
      // run in either order.
      const uint8_t op = static_cast<uint8_t>(U8()), sub = static_cast<uint8_t>(U8());
      p[{op, sub}] = static_cast<int16_t>(U16());
    }
    return p;
  }
};

constexpr size_t kNameLimit = 58;

}  // namespace

// ---------------------------------------------------------------------------------------
// Programs and multis

K34Bytes EncodeProgram(const K34Program& p) {
  Writer w;
  w.Tag("K34P");
  w.U8(1);
  w.Text(p.name);
  w.U8(p.keygroups);
  w.U16(static_cast<uint16_t>(static_cast<int16_t>(p.progNum)));
  w.Params(p.params);
  for (size_t k = 0; k < p.keygroups; ++k) {
    // Groups may hold fewer entries than `keygroups`. Missing ones are written as empty keygroups
    // of 14 bytes (2 for the count, then 3 for each of four zones), so the file matches its count
    // byte.
    const K34Keygroup group = k < p.groups.size() ? p.groups[k] : K34Keygroup{};
    w.Params(group.values);
    for (const K34Zone& z : group.zones) {
      w.Text(z.sample);
      w.Params(z.values);
    }
  }
  return w.out;
}

std::optional<K34Program> DecodeProgram(const K34Bytes& file) {
  Reader r{file};
  if (!r.Tag("K34P") || r.U8() != 1) return std::nullopt;
  K34Program p;
  p.name = r.Text(kNameLimit);
  p.keygroups = static_cast<uint8_t>(r.U8());
  p.progNum = static_cast<int16_t>(r.U16());
  p.params = r.Params();
  // Checked before the loop, so its bound is known to be 1 to 99.
  if (!r.ok || p.keygroups == 0 || p.keygroups > 99 || p.progNum < -1 || p.progNum > 128) return std::nullopt;
  for (size_t k = 0; k < p.keygroups && r.ok; ++k) {
    K34Keygroup g;
    g.values = r.Params();
    for (K34Zone& z : g.zones) {
      z.sample = r.Text(32);
      z.values = r.Params();
    }
    p.groups.push_back(std::move(g));
  }
  // Bytes left over refuse the file too; only one that ends exactly after the last zone is a
  // program.
  if (!r.ok || r.at != file.size()) return std::nullopt;
  return p;
}

K34Bytes EncodeMulti(const K34Multi& m) {
  Writer w;
  w.Tag("K34M");
  w.U8(1);
  w.Text(m.name);
  w.U16(static_cast<uint16_t>(static_cast<int16_t>(m.progNum)));
  w.U16(m.parts);
  for (size_t i = 0; i < m.parts; ++i) {
    const K34Part part = i < m.partList.size() ? m.partList[i] : K34Part{};
    w.Text(part.program);
    for (uint8_t v : part.values) w.U8(v);
  }
  return w.out;
}

std::optional<K34Multi> DecodeMulti(const K34Bytes& file) {
  Reader r{file};
  if (!r.Tag("K34M") || r.U8() != 1) return std::nullopt;
  K34Multi m;
  m.name = r.Text(kNameLimit);
  m.progNum = static_cast<int16_t>(r.U16());
  const unsigned parts = r.U16();
  // Tested at full 16-bit width, before the cast to a byte below: a count of 257 would otherwise
  // turn into 1.
  if (!r.ok || parts == 0 || parts > 128 || m.progNum < -1 || m.progNum > 128) return std::nullopt;
  m.parts = static_cast<uint8_t>(parts);
  for (unsigned i = 0; i < parts && r.ok; ++i) {
    K34Part part;
    part.program = r.Text(kNameLimit);
    // Keeps the values within 0 to 127 by dropping the top bit, so 0x81 reads as 1.
    for (uint8_t& v : part.values) v = static_cast<uint8_t>(r.U8() & 0x7F);
    m.partList.push_back(std::move(part));
  }
  if (!r.ok || r.at != file.size()) return std::nullopt;
  return m;
}

// ---------------------------------------------------------------------------------------
// Samples

K34Bytes EncodeWav(const K34Sample& s) {
  const uint32_t frameBytes = uint32_t(s.channels) * (s.bits / 8u);
  const uint32_t dataBytes = static_cast<uint32_t>(s.audio.size());
  Writer w;
  w.Tag("RIFF");
  // The size leaves out the first 8 bytes of the file: 4 + 24 + 68 + 32 + 8 = 136 plus the audio
  // and its padding. A change to any chunk below must be made in this sum as well.
  w.U32(4 + (8 + 16) + (8 + 60) + (8 + 24) + 8 + dataBytes + (dataBytes & 1));
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(s.channels);
  w.U32(s.rate);
  w.U32(s.rate * frameBytes);
  w.U16(frameBytes);
  w.U16(s.bits);
  // The root note, fine tune and the one loop the unit keeps.
  w.Tag("smpl");
  w.U32(60);
  w.U32(0);  // manufacturer
  w.U32(0);  // product
  // The time of one frame in nanoseconds, 22675 at 44100 Hz; a rate of 0 must not reach the
  // division.
  w.U32(s.rate ? 1000000000u / s.rate : 0);
  w.U32(s.rootNote);
  w.U32(0);  // pitch fraction
  w.U32(0);  // SMPTE format
  w.U32(0);  // SMPTE offset
  w.U32(1);  // one loop
  w.U32(0);  // no sampler data
  w.U32(0);  // loop id
  w.U32(0);  // forward
  w.U32(s.positions[1]);
  w.U32(s.positions[2]);
  w.U32(0);  // fraction
  w.U32(0);  // play count: endless
  // The rest of what the unit keeps of a sample.
  w.Tag("nvsm");
  w.U32(24);
  // Negative tuning is stored as a signed byte, -3 as 0xFD, and DecodeWav casts it back.
  w.U8(static_cast<uint8_t>(static_cast<int8_t>(s.semitone)));
  w.U8(static_cast<uint8_t>(static_cast<int8_t>(s.cent)));
  w.U8(s.playbackMode);
  w.U8(s.memoryType);
  for (uint32_t p : s.positions) w.U32(p);
  // Fills the chunk to its 24 bytes: 4 single bytes, four positions of 4 bytes and this.
  w.U32(0);
  w.Tag("data");
  w.U32(dataBytes);
  w.out.insert(w.out.end(), s.audio.begin(), s.audio.end());
  // RIFF chunks start at even offsets. The padding byte counts in the RIFF size but not in the
  // size of the data chunk.
  if (dataBytes & 1) w.U8(0);
  return w.out;
}

// Takes the chunks in whatever order they come and skips unknown tags. The overall RIFF size is
// read past and not compared with the file.
std::optional<K34Sample> DecodeWav(const K34Bytes& file) {
  Reader r{file};
  if (!r.Tag("RIFF")) return std::nullopt;
  r.U32();
  if (!r.Tag("WAVE")) return std::nullopt;
  K34Sample s;
  // These two values stay when the file has no "smpl" or "nvsm" chunk.
  s.rootNote = 60;
  s.playbackMode = 1;
  bool haveFormat = false, haveData = false;
  // A chunk header takes 8 bytes; a shorter rest at the end is ignored.
  while (r.ok && file.size() - r.at >= 8) {
    char tag[5] = {};
    std::memcpy(tag, file.data() + r.at, 4);
    r.at += 4;
    const uint32_t size = r.U32();
    // With this passed, start + size lies within the file, which the copy of the audio depends on.
    if (size > file.size() - r.at) return std::nullopt;
    const size_t start = r.at;
    if (std::strcmp(tag, "fmt ") == 0 && size >= 16) {
      const unsigned format = r.U16();
      s.channels = static_cast<uint8_t>(r.U16());
      s.rate = r.U32();
      r.U32();
      r.U16();
      s.bits = static_cast<uint8_t>(r.U16());
      // One or two channels and at least 8 bits also keep frameBytes below from being 0, by which
      // the audio size is divided.
      if (format != 1 || s.channels < 1 || s.channels > 2 || (s.bits != 8 && s.bits != 16 && s.bits != 24) ||
          s.rate < 1000 || s.rate > 192000)
        return std::nullopt;
      haveFormat = true;
    } else if (std::strcmp(tag, "smpl") == 0 && size >= 36) {
      // Skips manufacturer, product and frame time; the next skip passes the pitch fraction and
      // the two SMPTE fields.
      r.at += 12;
      s.rootNote = static_cast<uint8_t>(std::min<uint32_t>(r.U32(), 127));
      r.at += 12;
      const uint32_t loops = r.U32();
      r.U32();
      // Only the first loop is used; its id and type are skipped.
      if (loops > 0 && size >= 36 + 24) {
        r.at += 8;
        s.positions[1] = r.U32();
        s.positions[2] = r.U32();
      }
    } else if (std::strcmp(tag, "nvsm") == 0 && size >= 20) {
      s.semitone = std::clamp(int(int8_t(r.U8())), -36, 36);
      s.cent = std::clamp(int(int8_t(r.U8())), -50, 50);
      s.playbackMode = static_cast<uint8_t>(std::min(r.U8(), 5u));
      s.memoryType = static_cast<uint8_t>(std::min(r.U8(), 1u));
      // Overwrites the loop points from "smpl" when this chunk comes later, as it does in files
      // from EncodeWav.
      for (uint32_t& p : s.positions) p = r.U32();
    } else if (std::strcmp(tag, "data") == 0) {
      s.audio.assign(file.begin() + static_cast<std::ptrdiff_t>(start),
                     file.begin() + static_cast<std::ptrdiff_t>(start + size));
      haveData = true;
    }
    // Goes on from the chunk's own size, however much of it was read. The padding byte may be
    // absent at the end of the file, hence the limit on the next line.
    r.at = start + size + (size & 1);
    if (r.at > file.size()) r.at = file.size();
  }
  if (!r.ok || !haveFormat || !haveData) return std::nullopt;
  const uint32_t frameBytes = uint32_t(s.channels) * (s.bits / 8u);
  // Drops an incomplete last frame: 10 bytes of 16-bit stereo become 8, which is 2 frames.
  s.audio.resize(s.audio.size() / frameBytes * frameBytes);
  s.frames = static_cast<uint32_t>(s.audio.size() / frameBytes);
  // Has to wait until here, as the frame count needs both the format and the audio.
  for (uint32_t& p : s.positions) p = std::min(p, s.frames);
  return s;
}

// ---------------------------------------------------------------------------------------
// Made-up contents

K34Sample MakeSample(int voice, uint8_t channels, uint32_t rate, uint8_t bits, double seconds) {
  // The same arguments give the same audio, since the noise starts from a seed made of the voice.
  // Voices from 6 on repeat the six sounds with other noise; a negative voice would index outside
  // the notes.
  K34Sample s;
  s.channels = channels;
  s.rate = rate;
  s.bits = bits;
  s.frames = static_cast<uint32_t>(seconds * rate);
  const double pi = 3.14159265358979;
  uint32_t noise = 0x1234567u + static_cast<uint32_t>(voice) * 7919u;
  auto random = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    // The upper 24 bits of the state, scaled to -1 up to just below 1.
    return (static_cast<double>(noise >> 8) / double(1u << 24)) * 2.0 - 1.0;
  };
  const double notes[] = {36, 38, 42, 60, 36, 57};
  // Note 69 is 440 Hz and 12 notes are an octave, so note 57 gives 220 Hz.
  const double freq = 440.0 * std::pow(2.0, (notes[voice % 6] - 69.0) / 12.0);
  s.rootNote = static_cast<uint8_t>(notes[voice % 6]);
  double phase = 0;
  for (uint32_t i = 0; i < s.frames; ++i) {
    const double t = double(i) / rate;
    double v = 0;
    switch (voice % 6) {
      case 0:  // a falling sine with a click
        // The pitch changes with time, so the phase is summed frame by frame. It starts at 3.5
        // times the base, about 229 Hz, and falls towards 65.4 Hz.
        phase += 2 * pi * (freq * 2.5 * std::exp(-t * 30) + freq) / rate;
        v = std::sin(phase) * std::exp(-t * 8) + (t < 0.003 ? random() * 0.5 : 0);
        break;
      case 1: v = (random() * 0.7 + 0.4 * std::sin(2 * pi * 190 * t)) * std::exp(-t * 18); break;
      case 2: v = random() * std::exp(-t * 40) * 0.8; break;
      case 3:
        // Six harmonics, the higher ones weaker and faster to fade: the decay rate is 2.5 for the
        // first and 7.5 for the sixth.
        for (int h = 1; h <= 6; ++h) v += std::sin(2 * pi * freq * h * t) * std::exp(-t * (1.5 + h)) / h;
        v *= 0.6;
        break;
      case 4: v = std::tanh(3 * std::sin(2 * pi * freq * t)) * std::exp(-t * 3) * 0.7; break;
      default:
        // The root with the notes 4 and 7 semitones above it; adding f to the angle starts them at
        // different phases.
        for (double f : {1.0, 1.2599, 1.4983}) v += std::sin(2 * pi * freq * f * t + f) * 0.25;
        v *= std::min(1.0, t * 4);
        break;
    }
    v = std::clamp(v, -1.0, 1.0);
    for (uint8_t c = 0; c < channels; ++c) {
      const double cv = c == 0 ? v : v * 0.9;
      // The largest value is 127, 32767 or 8388607 for 8, 16 or 24 bits; the clamp above keeps the
      // product in that range.
      const int32_t value = static_cast<int32_t>(cv * ((1 << (bits - 1)) - 1));
      if (bits == 8) {
        // WAV holds 8-bit audio unsigned, with silence at 128.
        s.audio.push_back(static_cast<uint8_t>(value + 128));
      } else {
        for (int b = 0; b < bits / 8; ++b) s.audio.push_back(static_cast<uint8_t>(value >> (8 * b)));
      }
    }
  }
  s.positions = {0, s.frames / 2, s.frames, s.frames};
  s.playbackMode = voice % 6 >= 3 ? 2 : 1;
  return s;
}

K34Bytes MakeMidiFile(const std::string& name, int seed) {
  K34Bytes track;
  // Writes a MIDI variable-length number: 7 bits a byte, highest group first, with the top bit set
  // on all but the last. 240 becomes 81 70. The groups are collected from the low end, so they are
  // written backwards.
  auto delta = [&track](uint32_t v) {
    uint8_t bytes[4];
    int n = 0;
    do bytes[n++] = static_cast<uint8_t>(v & 0x7F), v >>= 7;
    while (v && n < 4);
    while (n-- > 0) track.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
  };
  delta(0);
  // At most 127 characters, so that the length fits in a single byte of that form.
  track.insert(track.end(), {0xFF, 0x03, static_cast<uint8_t>(std::min<size_t>(name.size(), 127))});
  track.insert(track.end(), name.begin(),
               name.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(name.size(), 127)));
  delta(0);
  track.insert(track.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 120 beats a minute
  const uint8_t scale[] = {0, 2, 4, 5, 7, 9, 11, 12};
  for (int i = 0; i < 16; ++i) {
    // Steps of 3 through eight entries reach each one before repeating. With seed 0, i = 1 takes
    // scale[3] = 5 and the octave: 48 + 5 + 12 = 65. The seed must not be negative.
    const uint8_t note = static_cast<uint8_t>(48 + scale[(i * 3 + seed) % 8] + 12 * (i % 2));
    delta(0);
    track.insert(track.end(), {0x90, note, static_cast<uint8_t>(80 + (i * 7 + seed) % 40)});
    // 240 ticks are an eighth note at the 480 per quarter in the header (0x01E0), so 16 notes last
    // 4 seconds.
    delta(240);
    track.insert(track.end(), {0x80, note, 0});
  }
  delta(0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  K34Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t n = static_cast<uint32_t>(track.size());
  // MIDI files store lengths high byte first, unlike RIFF. The track is built first because its
  // length goes before it.
  file.insert(file.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(n)});
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

K34Bytes MakeText(const std::string& text) { return K34Bytes(text.begin(), text.end()); }

// Cuts at the last dot, so "A.B.WAV" gives "A.B"; a name without a dot comes back whole.
std::string BaseName(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string Extension(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
  // The cast matters for characters above 0x7F, which may be negative as char and which tolower
  // doesn't accept.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace velmo::test::k34files
