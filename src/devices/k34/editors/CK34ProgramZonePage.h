#pragma once
// The zone page of an older-family program's editor: one of the four zones of the current
// keygroup (picked with the zone selector): its sample, chosen from the unit's samples folder,
// tuning, level, pan, output, loop mode and three switches. A zone that plays a virtual sample
// offers four loop modes, which stand for the unit's values 0, 1, 5 and 6.
#include <string>

#include "editors/CK34ProgramPage.h"

namespace VELMO_NS {

class CSample;

class CK34ProgramZonePage : public CK34ProgramPage {
 public:
  static const SPageRow kRows[13];
  static const char* const sLoopModes[7];
  static const char* const sVirtualLoopModes[4];
  static const char* const sOutputs[25];

  CK34ProgramZonePage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program);

  void UpdateFromNode() override;

  // The current zone, 1 to 4.
  int GetCurrentZone() const { return mCurrentZone; }
  // The sample node the current zone plays, looked up anew each time (a node deleted in the
  // browser is never reached through the page); null when the folder holds none of its name.
  CSample* GetCurrentSample() const { return SampleNamed(mSampleName); }
  // The loop-mode combo's index for a stored loop mode, and the loop mode for an index.
  static int LoopModeToIndex(int mode, bool isVirtual);
  static int IndexToLoopMode(int index, bool isVirtual);

 protected:
  CControl* MakeCustom(const SPageRow& row) override;
  void UpdateCustom() override;
  void OnCustomChange(const SPageRow& row, int value) override;
  int ZoneIndex() const override { return mCurrentZone - 1; }

 private:
  CNode* SamplesFolder() const;
  CSample* SampleNamed(const std::string& name) const;
  bool CurrentIsVirtual() const;
  // The loop combo's entries for the current sample node (left alone without one).
  void SetLoopEntries();

  int mCurrentZone = 1;
  std::string mSampleName;
};

}  // namespace VELMO_NS
