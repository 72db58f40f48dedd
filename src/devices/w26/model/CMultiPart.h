#pragma once
// One part of a multi: its index, the program it plays (the node's name, as shown: with a
// leading "?" when the program is not in the unit's memory) and its part parameters. Parts
// are owned by their multi and are not linked into the browser tree.
#include <cstdint>
#include <string>

#include "framework/CNode.h"

class CIntParameter;

namespace VELMO_NS {

class CW26Device;
class CMulti;
class CMultiPartParamList;

class CMultiPart : public CNode {
 public:
  explicit CMultiPart(CW26Device* device);
  ~CMultiPart() override;

  // ---- CNode ----
  void SetIndex(unsigned short index) override { mPartIndex = index; }
  uchar OnBroadcastMessage(CInternalMsg* msg) override;
  uchar PostInit() override;
  CNode* GetDeviceNode() override;

  // ---- Members ----
  void Refresh();
  void ReadProgramName();
  // Has the unit play `name` on this part; the part's settings are read again afterwards
  // (the unit may change them with the program).
  void SetProgramName(std::string name);
  uint32_t GetMidiChannel() const;
  void SetMute(uchar mute);
  void SetSolo(uchar solo);
  void SetListGroup(unsigned short group);

  CMulti* GetMulti() const { return mpMulti; }
  void SetMulti(CMulti* multi) { mpMulti = multi; }
  unsigned short GetPartIndex() const { return mPartIndex; }
  CMultiPartParamList* GetPartList() const { return mpPartList; }
  CW26Device* GetDevice() const { return mpDevice; }
  // The part list's parameter of that item; null when there is none.
  CIntParameter* GetParameter(unsigned char item) const;

  // How a program name is shown: as it is when the device's Programs folder holds a program
  // of that name, otherwise with a leading "?".
  static std::string ProgramDisplayName(CW26Device* device, const std::string& name);

 private:
  // Fields, in this order.
  CMulti* mpMulti = nullptr;
  unsigned short mPartIndex = 0;
  CMultiPartParamList* mpPartList = nullptr;
  CW26Device* mpDevice = nullptr;
};

}  // namespace VELMO_NS
