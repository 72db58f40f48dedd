#pragma once
// The base of a keygroup's setting lists on the unit: its own settings (list id 6), main
// filter (8), filter slots (9-11), amplitude envelope (12), envelopes (13, 14), and, sharing
// the same request machinery, its two LFOs (4, 5) and four zones (16-19). Every request names
// the program by its handle and the keygroup by its wire index, followed by the list's typed
// argument in every item group; a change is sent at once and marks the program modified when
// the unit took it.
#include <cstddef>
#include <cstdint>

#include "model/W26ParamTable.h"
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

  // The list of a keygroup for one of its fourteen ids (the specialised class of that id);
  // null for any other id.
  static CKeygroupParamList* Create(CKeygroupData* keygroup, ParamListID id);
  // True for the fourteen ids a keygroup holds.
  static bool IsKeygroupListID(uint32_t id);

  CKeygroupParamList(CKeygroupData* keygroup, ParamListID id);
  ~CKeygroupParamList() override;

  // The base creates nothing and answers no; each list class makes its own table.
  unsigned char CreateParameters() override;
  // One get request for the whole chain; the reply's values fill it in order. Answers yes.
  unsigned char ReadFromDevice() override;
  // One set request with every value; yes only on 'D'.
  unsigned char WriteToDevice() override;

  CProgram* GetProgram() const { return mpProgram; }
  CKeygroupData* GetKeygroup() const { return mpKeygroup; }
  EFamily GetFamily() const { return mFamily; }
  uint32_t GetArgType() const { return mArgType; }
  uint32_t GetArgValue() const { return mArgValue; }

  // The change callback of every keygroup, LFO and zone list (context: the list).
  static void OnParameterChange(CIntParameter* param, void* list, unsigned char sync, unsigned char adjust);

 protected:
  void SetArgument(uint32_t type, uint32_t value) { mArgType = type, mArgValue = value; }
  void SetFamily(EFamily family) { mFamily = family; }
  // Builds the chain from `table` unless the list holds one; answers yes.
  unsigned char CreateFromTable(SW26ParamDesc* table, size_t count, char* textBuffer = nullptr);
  CW26Device* Sender() const;
  // Builds a request for one parameter or (chain) the whole list into buf.
  uint32_t Build(unsigned char* buf, CIntParameter* first, bool chain, bool set) const;
  // The buffer a request of this list's family needs.
  uint32_t ChainBufferSize() const;

  CProgram* mpProgram = nullptr;
  CKeygroupData* mpKeygroup = nullptr;
  uint32_t mArgType = 33;  // none
  uint32_t mArgValue = 0;
  EFamily mFamily = eFamilyKeygroup;
};

}  // namespace VELMO_NS
