#pragma once
// The fourteen parameters of one part of a multi. They are addressed by the owning multi's
// handle with the part's index after each item. The list's listener group is the part's
// group: a change of channel, output, effects channel, level, balance, effects level or
// tuning made on one part is carried over to every other part of the same group.
#include "framework/CParameterList.h"

namespace VELMO_NS {

class CMultiPart;

class CMultiPartParamList : public CParameterList {
 public:
  static constexpr ParamListID kListID = static_cast<ParamListID>(21);
  static constexpr unsigned char kSection = 0x63;
  static constexpr unsigned short kNoGroup = 0xFFFF;
  enum : unsigned char {
    kItemChan = 16,
    kItemMute = 17,
    kItemSolo = 18,
    kItemLevel = 19,
    kItemOutput = 20,
    kItemBalance = 21,
    kItemFXChan = 22,
    kItemFXLevel = 23,
    kItemTuning = 24,
    kItemLoNote = 26,
    kItemHiNote = 27,
    kItemPriority = 28,
    kItemProgNum = 29,
    kItemGroup = 31,
  };

  explicit CMultiPartParamList(CMultiPart* part);
  ~CMultiPartParamList() override;

  // A grouped change of another part's list (the message names that list and the parameter).
  void OnBroadcast(CMsg* msg) override;
  unsigned char CreateParameters() override;
  unsigned char ReadFromDevice() override;
  // Part values are sent one by one as they change: nothing to write.
  unsigned char WriteToDevice() override { return 1; }

  // sync 1 reads the value from the unit; sync 0 sends it. With adjust set the change then goes
  // to the other parts of the multi, which follow it when they are in the same group.
  static void OnParameterChange(CIntParameter* param, void* part, unsigned char sync, unsigned char adjust);

  unsigned short GetGroup() const { return static_cast<unsigned short>(GetGroupID()); }
  void SetGroup(unsigned short group) { SetGroupID(static_cast<short>(group)); }
  CIntParameter* Find(unsigned char item) const;
  CMultiPart* GetPart() const { return mpPart; }

 private:
  CMultiPart* mpPart = nullptr;
};

}  // namespace VELMO_NS
