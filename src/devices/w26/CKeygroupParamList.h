#pragma once
// One group of a keygroup's settings on the unit: its two LFOs (list ids 4, 5), its own
// settings (6), main filter (8), filter slots (9-11), amplitude envelope (12), envelopes
// (13, 14) and zones (16-19). Every request names the program by its handle and the keygroup
// by its wire index; a change is sent at once and marks the program modified when the unit
// took it.
//
// This class serves every keygroup list id with that id's parameter table (each parameter an
// integer, the zone's sample a text); the list-specific parameter classes and extras (the
// triple filter, the zone's "?" display) belong to the specialised list classes.
#include <cstddef>
#include <string>

#include "framework/CParameterList.h"

namespace VELMO_NS {

class CProgram;
class CKeygroupData;
class CW26Device;

class CKeygroupParamList : public CParameterList {
 public:
  // How a list speaks to the unit: keygroup and LFO lists by sub-parameter requests (the
  // keygroup's wire index as argument byte), zone lists by indexed requests.
  enum EFamily : unsigned char { eFamilyKeygroup, eFamilyLfo, eFamilyZone };

  CKeygroupParamList(CKeygroupData* keygroup, ParamListID id);
  ~CKeygroupParamList() override;

  unsigned char CreateParameters() override;
  unsigned char ReadFromDevice() override;
  unsigned char WriteToDevice() override;

  CProgram* GetProgram() const { return mpProgram; }
  CKeygroupData* GetKeygroup() const { return mpKeygroup; }
  EFamily GetFamily() const { return mFamily; }
  uint32_t GetArgType() const { return mArgType; }
  uint32_t GetArgValue() const { return mArgValue; }
  // The 1-based zone of a zone list, else 0.
  unsigned char GetZone() const { return mZone; }

  // True for the fourteen ids a keygroup holds.
  static bool IsKeygroupListID(uint32_t id);
  // The change callback (context: the list).
  static void OnParameterChange(CIntParameter* param, void* list, unsigned char sync, unsigned char adjust);

  // One parameter of a list table.
  struct SDesc {
    std::string name;
    unsigned char item;
    short min, max;
    bool text;
  };

 private:
  // Builds a request of this list into `msg` for one parameter or (chain) the whole list.
  uint32_t Build(unsigned char* buf, CIntParameter* first, bool chain, bool set) const;
  CW26Device* Device() const;

  CProgram* mpProgram = nullptr;
  CKeygroupData* mpKeygroup = nullptr;
  uint32_t mArgType = 33;  // none
  uint32_t mArgValue = 0;
  EFamily mFamily = eFamilyKeygroup;
  unsigned char mZone = 0;
};

}  // namespace VELMO_NS
