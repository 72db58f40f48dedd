#pragma once
// One keygroup of a program: its fourteen setting lists (two LFOs, its own settings, main
// filter and three filter slots, amplitude envelope, two envelopes, four zones) and its
// modulation amounts, one per row of the program's matrix. Numbered on the wire from 0.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CBroadcaster.h"
#include "model/W26Params.h"
#include "framework/CParameterList.h"

class CIntParameter;

namespace VELMO_NS {

class CProgram;
class CKeygroupParamList;

class CKeygroupData : public CBroadcaster {
 public:
  static constexpr int kListCount = 14;
  // The list ids a keygroup holds, in the order it creates (and owns) them.
  static const uint32_t kListIDs[kListCount];

  CKeygroupData(CProgram* program, unsigned char wireIndex);
  ~CKeygroupData() override;
  CKeygroupData(const CKeygroupData&) = delete;
  CKeygroupData& operator=(const CKeygroupData&) = delete;

  // A message whose data is a parameter list goes to this keygroup's list of the same id.
  void OnBroadcast(CMsg* msg) override;

  CParameterList* GetParamList(ParamListID id) const;
  // Reads every list from the unit (settings, filters, envelopes, zones, then the LFOs).
  void RefreshFromDevice();
  // Reads the four zone lists only.
  void RequestAllLists();
  unsigned char ZonesLoaded() const { return mZonesLoaded; }

  // The keygroup's note range (as held, or first read again from the unit).
  uint32_t GetLowNote(unsigned char reread);
  uint32_t GetHiNote(unsigned char reread);
  void SetLowNote(unsigned char note);
  void SetHiNote(unsigned char note);
  // Zone 0-3 plays the sample of that name (sent to the unit).
  void SetZoneSampleName(std::string name, unsigned char zone);

  void SetModAmount(unsigned char row, unsigned short amount);
  short GetModAmount(unsigned char row) const;
  unsigned short GetNumModRows() const { return static_cast<unsigned short>(mModAmounts.size()); }

  CProgram* GetProgram() const { return mpProgram; }
  unsigned char GetWireIndex() const { return mWireIndex; }

 private:
  CIntParameter* MainParam(EW26Param param) const;
  void UpdateEditor();

  CProgram* mpProgram = nullptr;
  unsigned char mWireIndex = 0;
  CKeygroupParamList* mpLists[kListCount] = {};
  std::vector<short> mModAmounts;
  unsigned char mZonesLoaded = 0;
};

}  // namespace VELMO_NS
