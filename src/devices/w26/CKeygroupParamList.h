#pragma once
// The base of a keygroup's setting lists on the unit: its own settings (list id 6), main
// filter (8), filter slots (9-11), amplitude envelope (12), envelopes (13, 14), and, sharing
// the same request machinery, its two LFOs (4, 5) and four zones (16-19). Every request names
// the program by its handle and the keygroup by its wire index, followed by the list's typed
// argument in every item group; a change is sent at once and marks the program modified when
// the unit took it.
#include <cstddef>
#include <cstdint>

#include "W26ParamTable.h"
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

// The keygroup's own settings (list id 6): group, edit mode, note range, mute group, effects,
// triggering, polyphony, crossfade, level and tuning. No argument.
class CKeygroupMainList : public CKeygroupParamList {
 public:
  CKeygroupMainList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
};

// The main filter (list id 8, argument byte 0). Its mode 35 is the triple filter, whose three
// stages are the filter slot lists.
class CKeygroupFilterList : public CKeygroupParamList {
 public:
  static constexpr uint32_t kTripleMode = 35;

  CKeygroupFilterList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
  // Reads the list; the triple flag then follows the mode read.
  unsigned char ReadFromDevice() override;
  // On: keeps the present mode and sends mode 35; off: sends the kept mode back.
  void SetTripleFilter(unsigned char on);
  unsigned char GetTripleFilter() const { return mTriple; }
  unsigned char GetSavedFilterMode() const { return mSavedMode; }

 private:
  CIntParameter* Mode() const;
  unsigned char mTriple = 0;
  unsigned char mSavedMode = 0;
};

// One stage of the triple filter (list ids 9-11, argument byte 1-3).
class CKeygroupFilterSlotList : public CKeygroupParamList {
 public:
  CKeygroupFilterSlotList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
};

// The amplitude envelope (list id 12, argument byte 0).
class CKeygroupAmpEnvList : public CKeygroupParamList {
 public:
  CKeygroupAmpEnvList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
};

// A four-stage envelope (list ids 13, 14, argument byte 1, 2).
class CKeygroupEnvList : public CKeygroupParamList {
 public:
  CKeygroupEnvList(CKeygroupData* keygroup, ParamListID id);
  unsigned char CreateParameters() override;
};

}  // namespace VELMO_NS
