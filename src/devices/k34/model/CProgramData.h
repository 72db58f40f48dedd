#pragma once
// The parameter model of one older-family program: its own 30 parameters, its two LFOs and
// one CKeygroupData per keygroup. Reads every value from the unit, keeps a copy, sends each
// change at once, and copies, pastes, duplicates and adds keygroups.
//
// Keygroup arguments are 1-based keygroup numbers, -1 meaning the current keygroup; a number
// outside 1 .. count is ignored.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/CKeygroupData.h"
#include "protocol/CNorvQ7750SysEx.h"
#include "model/K34Params.h"

class CFile;

namespace VELMO_NS {

class CProgram;
class CVOTAProgramFile;

class CProgramData {
 public:
  static constexpr int kCurrent = -1;

  // Takes the program's keygroup count and reads the program from the unit.
  explicit CProgramData(CProgram* program);
  virtual ~CProgramData();
  CProgramData(const CProgramData&) = delete;
  CProgramData& operator=(const CProgramData&) = delete;

  CProgram* GetProgram() const { return mpProgram; }
  unsigned short GetCurrentKeygroup() const { return mCurrentKeygroup; }
  unsigned short GetKeygroupCount() const { return static_cast<unsigned short>(mKeygroups.size()); }
  void SetEditAll(bool on) { mEditAll = on ? 1 : 0; }
  bool GetEditAll() const { return mEditAll != 0; }
  int32_t GetProgramParam(int type) const;
  int32_t GetLFOParam(int type) const;
  const std::array<int32_t, kProgramValueCount>& ProgramValues() const { return mProgram; }
  const std::array<int32_t, kLfoValueCount>& LFOValues() const { return mLfo; }

  void SyncFromUnit() { Sync(false); }
  void UpdateKeygroupCount(bool refreshCurrent);
  void RefreshCurrentKeygroup();
  // At most 99 keygroups (the unit's limit).
  void SetKeygroupCount(unsigned short n);
  void SetCurrentKeygroup(int k);

  void SetProgramParam(int type, int32_t value);
  void SetLFOParam(int type, int32_t value);
  // A parameter by name: the program's or an LFO's, or the current keygroup's or its zone
  // `zone`'s (0-based); 0 when there is no current keygroup. Set sends as the setter of the
  // parameter's kind does, for the current keygroup.
  int32_t Get(EK34Param param, int zone = 0);
  void Set(EK34Param param, int32_t value, int zone = 0);
  bool SendProgramToSampler();
  // Takes the program and keygroups of a read program file of the earlier editor, converted
  // to this family's values, and sends them; nothing for a file that was not read.
  void ImportVOTAProgram(const CVOTAProgramFile& file);

  uint8_t* GetKeygroupParams(int k);
  CKeygroupData* GetKeygroup(int k);
  // 0-based index of the first keygroup whose range holds the note; 255 when none.
  uint8_t FindKeygroupForNote(int note) const;
  void SelectKeygroupForNote(int note);

  void SetKeygroupParam(int type, int32_t value, int k);
  void SetZoneParam(int type, int32_t value, int zone, int k);
  void SetZoneSampleName(std::string_view name, int zone, int k);
  void AddKeygroupForSample(std::string_view name, int note, bool useExisting);

  void CopyKeygroup(int k);
  void PasteKeygroup(int k);
  void DuplicateKeygroup(unsigned n, int k);
  // Adds n keygroups, each read from the keygroup file; a file that is not a keygroup file
  // this program reads is refused before anything is added.
  void AddKeygroupsFromFile(CFile* file, unsigned n);
  bool LoadKeygroupFromFile(CFile* file, int k);

 private:
  int Resolve(int k) const;  // 1-based number, or 0 when none
  // Adds one keygroup to the program on the unit; true when the unit did.
  bool AddKeygroupOnUnit();
  void AskKeygroupCount();
  void UpdateEditor();
  // keygroupsJustMade: each keygroup has read its first block (its key range) an instant
  // before, as it was made, so the current one does not ask for it again.
  void Sync(bool keygroupsJustMade);
  // Room for n more keygroups within the unit's limit.
  unsigned Room(unsigned n) const;

  CProgram* mpProgram;
  unsigned short mCurrentKeygroup = 1;
  uint8_t mEditAll = 0;
  std::array<int32_t, kProgramValueCount> mProgram{};
  std::array<int32_t, kLfoValueCount> mLfo{};
  std::vector<std::unique_ptr<CKeygroupData>> mKeygroups;
};

}  // namespace VELMO_NS
