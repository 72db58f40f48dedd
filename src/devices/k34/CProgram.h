#pragma once
// One program in the unit's memory, listed by the "Programs" folder: its number on the unit,
// its name, whether it is the unit's current program, its place in the folder's sort orders
// and its deletion on the unit. Keygroups, program data, the editor and the other item
// commands belong to the full program item.
#include <memory>

#include "CK34Device.h"

namespace VELMO_NS {

class CProgramData;
class CEditorCreatorBase;

class CProgram : public CK34Device {
 public:
  explicit CProgram(CK34Device* master);
  ~CProgram() override;
  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  void SetIndex(unsigned short index) override { mIndex = index; }
  uchar PostInit() override;
  void SyncDataWithDevice() override;
  void RequestNameFromDevice() override;
  uchar UpdateDataDuringUpdate() override { return 1; }
  uchar OnReply(CVelmoMsg* msg) override;
  uchar DeleteDeviceItem() override;
  // By the folder's sort mode: 0 number, 1 name (case ignored), 2 name reversed.
  int32_t QSCompareNodes(CNode* other) override;

  unsigned short GetIndex() const { return mIndex; }
  // Set by the folder when it learns the unit's current program.
  void SetCurrentFlag(bool on) { mCurrent = on ? 1 : 0; }
  uchar IsCurrent() const { return mCurrent; }

  // Keygroups the unit last reported for this program (op 0x14), at most 99.
  unsigned short GetKeygroupCount() const { return mKeygroupCount; }
  void SetKeygroupCount(unsigned short count);
  // The program's parameter model, made (and read from the unit) on first use.
  CProgramData* GetProgramData();
  CProgramData* GetProgramDataIfMade() const { return mpData.get(); }
  // A note on MIDI channel 1 (no reply awaited): how a program sounds without a multi.
  void PlayNote(uint8_t note, uint8_t velocity);
  // The program editor's creator; none until the editor exists.
  CEditorCreatorBase* GetEditorCreator() const { return mpEditorCreator; }

 private:
  unsigned short mIndex = 0;
  uchar mCurrent = 0;
  unsigned short mKeygroupCount = 0;
  std::unique_ptr<CProgramData> mpData;
  CEditorCreatorBase* mpEditorCreator = nullptr;
};

}  // namespace VELMO_NS
