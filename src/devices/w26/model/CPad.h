#pragma once
// A pad-to-note map of the pad-based model: 6 banks of 16 pads, 96 notes. A device-wide map
// is the unit's "Default" map (each pad's note kept by the unit) or its "Chromatic" map (one
// base note, the pads rising by a semitone each); a drum program has a map of its own, kept
// by the unit with the program. The map holds the notes as last read from or written to the
// unit.
#include <cstdint>
#include <string>

namespace VELMO_NS {

class CW26Device;
class CProgram;
class CKeygroupData;
struct SW26Value;

class CPad {
 public:
  enum ePadType : unsigned { ePadProgram = 0, ePadDefault = 1, ePadChromatic = 2 };
  static constexpr int kBanks = 6;
  static constexpr int kPadsPerBank = 16;
  static constexpr int kPads = kBanks * kPadsPerBank;
  static constexpr unsigned char kMaxNote = 127;

  // A device-wide map (mode 1 or 2); the device owns it.
  CPad(CW26Device* device, ePadType mode);
  // A drum program's own map (mode 0) for the program's device; the program owns it.
  explicit CPad(CProgram* program);
  virtual ~CPad();
  CPad(const CPad&) = delete;
  CPad& operator=(const CPad&) = delete;

  ePadType GetMode() const { return mMode; }
  CProgram* GetProgram() const { return mpProgram; }
  CW26Device* GetDevice() const { return mpDevice; }

  // Reads all 96 notes from the unit, one exchange per pad; 1 when every note came. Pads
  // without an answer keep their note.
  unsigned char LoadFromDevice();
  // Reads the notes of every bank from the first up to and including `bank` (0..5), then, on
  // a program map, reads again the zones of the keygroups that bank's pads play; 0 for a bank
  // out of range or a missing answer.
  unsigned char LoadBank(unsigned char bank);

  // The note of position 0..95; 0 for any other position.
  unsigned char GetNote(unsigned position) const { return position < kPads ? mNotes[position] : 0; }
  // The note of a pad (0..15) of a bank (0..5); 0 outside them.
  unsigned char GetNote(unsigned char bank, unsigned char pad) const {
    return bank < kBanks && pad < kPadsPerBank ? mNotes[bank * kPadsPerBank + pad] : 0;
  }
  // Sends a pad's new note; the map takes it when the unit confirmed. A note of 255 is sent
  // as 0 and 128..254 as 127. On the chromatic map the note sets the base note (note less
  // the position, kept within 0..32), and every pad moves with it. 0 for a bank or pad out of
  // range (nothing sent), a map without device or program, or a refusal.
  unsigned char SetNote(unsigned char bank, unsigned char pad, unsigned char note);
  // "Default", "Chromatic", or the program's name for a program map ("!" without program).
  std::string GetName() const;
  // The keygroup a pad of a program map plays (pad note + 1); its zones are read from the
  // unit when `force` is set or they were never read. Null on device maps, for positions out
  // of range and for notes the program has no keygroup for.
  CKeygroupData* GetKeygroupForPad(unsigned char bank, unsigned char pad, bool force);
  // The chromatic map's base note (the note of its first pad).
  unsigned char GetBaseNote() const { return mNotes[0]; }
  // Changes the chromatic map's base note on the unit; 0 for other maps, a note out of range
  // or a refusal.
  unsigned char SetBaseNote(unsigned note);

 private:
  // Reads the notes of pads [first, first + count); 1 when all came.
  unsigned char Load(unsigned first, unsigned count);
  // Sends the request `build` writes into the message buffer; the reply status, and the
  // first value when `value` is given and one came.
  template <class Build>
  unsigned char Request(Build build, uint32_t* value);
  void FillChromatic(unsigned base);
  uint32_t Handle() const;

  CW26Device* mpDevice = nullptr;
  CProgram* mpProgram = nullptr;
  ePadType mMode;
  unsigned char mNotes[kPads] = {};
};

}  // namespace VELMO_NS
