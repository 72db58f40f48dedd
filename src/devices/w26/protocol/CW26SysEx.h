#pragma once
// The newer family's request frames: F0 47 5F id, then either a section and a command (a
// "plain" frame that acts on the unit or on a folder's current item) or a by-handle header
// (kind, command, 28-bit handle) followed by item groups [len][item][fields]. Numbers go in
// 7-bit groups, least significant group first.
//
// The builder holds no data: every operation is static, so any instance (the device keeps
// one) serves. A builder takes the output buffer first and the device-id byte last, writes the
// whole frame including F7, and answers the count written (0 for a null buffer). Builders do
// not know the buffer's size: the request message's buffer (80 bytes unless asked for more)
// must hold the frame.
//
// Every byte between F0 and F7 is kept below 0x80: a plain byte of 0x80 or above (a caller's
// velocity of 200, a controller value) would end or corrupt the frame on the unit, so it is
// sent as 0x7F and logged. Texts have every byte with the top bit set replaced by '_', in the
// caller's own text.
#include <cstdint>
#include <string>
#include <type_traits>

class CIntParameter;

namespace VELMO_NS {

// A typed value's payload: a number, or for type 8 a text (the caller's, which the encoder
// may change as described above). Converts implicitly from both so that builder calls read
// like the type/value pairs they are.
struct W26Arg {
  uint32_t mValue = 0;
  char* mpText = nullptr;
  W26Arg() = default;
  // Any integer (its low 32 bits; negative values as their two's complement).
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  W26Arg(T v) : mValue(static_cast<uint32_t>(v)) {}
  W26Arg(char* text) : mpText(text) {}
};

class CW26SysEx {
 public:
  // Handle that selects the plain (current item) form of a builder.
  static constexpr uint32_t kCurrentItem = 0xFFFFFFFFu;

  // Type codes of typed values (the tags of CParamVal).
  enum EType : uint32_t {
    eTypeByte = 0,
    eTypeSigned7 = 1,
    eType14 = 2,
    eTypeSigned14 = 3,
    eType28 = 4,
    eTypeSigned28 = 5,
    eType32 = 6,
    eTypeString = 8,
    eTypeTwoBytes = 9,
    eTypeThreeBytes = 10,
    eTypeFourBytes = 11,
    eTypeRest = 32,
    eTypeNone = 33,
  };

  // Sections.
  enum ESection : uint8_t {
    eSecSystemCommand = 0x00,
    eSecSystemQuery = 0x04,
    eSecSystemSet = 0x06,
    eSecSystemGet = 0x07,
    eSecPrograms = 0x14,
    eSecProgramSet = 0x16,
    eSecProgramGet = 0x17,
    eSecMultis = 0x18,
    eSecMultiSet = 0x1A,
    eSecMultiGet = 0x1B,
    eSecSamples = 0x1C,
    eSecMidiFiles = 0x28,
    eSecPanel = 0x2C,
  };

  // By-handle kinds.
  enum EKind : uint8_t {
    eKindSample = 0x60,
    eKindKeygroup = 0x61,
    eKindProgram = 0x62,
    eKindMulti = 0x63,
    eKindMidiFile = 0x65,
  };

  // Commands of the by-handle frame.
  enum EHandleCommand : uint8_t {
    eCmdFolderOp = 0,
    eCmdSet = 2,
    eCmdGet = 3,
    eCmdSetWithArg = 6,
    eCmdGetWithArg = 7,
  };

  // Folder commands.
  enum EFolderCommand : uint8_t {
    eFolderCount = 0x01,
    eFolderList = 0x02,
    eFolderSetCurrent = 0x03,
    eFolderGetCurrent = 0x05,
    eFolderGetName = 0x07,
    eFolderDeleteAll = 0x09,
    eFolderDelete = 0x0B,
    eFolderRename = 0x0D,
    eFolderTag = 0x0E,
    eFolderDeleteTagged = 0x18,
    eFolderCreate = 0x40,
  };

  CW26SysEx() = default;
  virtual ~CW26SysEx() = default;

  // The by-handle kind of a folder section (0x14 -> 0x62, 0x18 -> 0x63, 0x1C -> 0x60,
  // 0x28 -> 0x65); 0 for any other section.
  static uint8_t KindOfSection(uint8_t section);

  // ---- Field encoders: each advances *cur past what it writes and answers the count ----
  static uint32_t PutHeader(uint8_t** cur, uint8_t deviceId);
  static uint32_t PutByte(uint8_t** cur, uint32_t value);
  static uint32_t PutTwoBytes(uint8_t** cur, uint32_t a, uint32_t b);
  static uint32_t Put14(uint8_t** cur, uint32_t value);
  static uint32_t Put28(uint8_t** cur, uint32_t value);
  static uint32_t Put32(uint8_t** cur, uint32_t value);
  static uint32_t PutSigned7(uint8_t** cur, int8_t value);
  static uint32_t PutSigned14(uint8_t** cur, int16_t value);
  static uint32_t PutSigned28(uint8_t** cur, int32_t value);
  // The text and its 0; a null text writes the 0 alone.
  static uint32_t PutString(uint8_t** cur, char* text);
  static uint32_t PutHandleHeader(uint8_t** cur, uint32_t kind, uint32_t command, uint32_t handle);
  // Types 0-6 and 8; any other type writes nothing.
  static uint32_t PutTypedValue(uint8_t** cur, uint32_t type, W26Arg value);

  // ---- Front panel and notes ----
  static uint32_t MakePanelButtonMsg(uint8_t* buf, uint32_t button, uint32_t pressed, uint32_t reserved,
                                     uint8_t id = 0);
  static uint32_t MakePanelKeyMsg(uint8_t* buf, uint32_t key, uint32_t modifiers, uint32_t down, uint32_t reserved,
                                  uint8_t id = 0);
  static uint32_t MakePanelWheelMsg(uint8_t* buf, int8_t steps, uint32_t reserved, uint8_t id = 0);
  static uint32_t MakePanelLCDClickMsg(uint8_t* buf, uint16_t x, uint16_t y, uint32_t reserved, uint8_t id = 0);
  static uint32_t MakePanelControlMsg(uint8_t* buf, uint32_t control, uint16_t value, uint32_t reserved,
                                      uint8_t id = 0);
  // No header and no F7: 00, 0x90 | channel, note, velocity; answers 5 so the fifth byte of
  // the zero-filled buffer goes too.
  static uint32_t MakeNoteMsg(uint8_t* buf, uint32_t note, uint32_t velocity, uint32_t channel);

  // ---- System ----
  static uint32_t MakeSystemCommandMsg(uint8_t* buf, uint32_t command, uint32_t type1, W26Arg value1, uint32_t type2,
                                       W26Arg value2, uint8_t id = 0);
  static uint32_t MakeSystemQueryMsg(uint8_t* buf, uint32_t command, uint32_t type, W26Arg value, uint8_t id = 0);
  static uint32_t MakeSetSystemMsg(uint8_t* buf, uint32_t command, uint32_t type1, W26Arg value1, uint32_t type2,
                                   W26Arg value2, uint8_t id = 0);
  static uint32_t MakeGetSystemMsg(uint8_t* buf, uint32_t command, uint8_t id = 0);
  static uint32_t MakeGetSystemValueMsg(uint8_t* buf, uint32_t command, uint32_t type, W26Arg value, uint8_t id = 0);

  // ---- Folders and items ----
  static uint32_t MakeGetItemCountMsg(uint8_t* buf, uint32_t section, uint8_t id = 0);
  static uint32_t MakeGetItemListMsg(uint8_t* buf, uint32_t section, uint32_t detail, uint8_t id = 0);
  static uint32_t MakeSetCurrentItemMsg(uint8_t* buf, uint32_t section, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeGetCurrentItemMsg(uint8_t* buf, uint32_t section, uint8_t id = 0);
  static uint32_t MakeGetItemNameMsg(uint8_t* buf, uint32_t section, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeDeleteAllItemsMsg(uint8_t* buf, uint32_t section, uint8_t id = 0);
  static uint32_t MakeDeleteItemMsg(uint8_t* buf, uint32_t section, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeRenameItemMsg(uint8_t* buf, uint32_t section, uint32_t handle, char* name, uint8_t id = 0);
  static uint32_t MakeDeleteTaggedItemsMsg(uint8_t* buf, uint32_t section, uint8_t id = 0);
  static uint32_t MakeTagMsg(uint8_t* buf, uint32_t section, uint32_t handle, uint32_t first, uint32_t state,
                             uint32_t allItems, uint8_t id = 0);
  static uint32_t MakeNewProgramMsg(uint8_t* buf, uint16_t number, char* name, uint8_t id = 0);
  static uint32_t MakeNewMultiMsg(uint8_t* buf, uint8_t number, char* name, uint8_t id = 0);
  static uint32_t MakeFolderItemMsg(uint8_t* buf, uint32_t section, uint32_t item, uint32_t handle, uint32_t type,
                                    W26Arg value, uint8_t id = 0);
  static uint32_t MakeProgramFolderMsg(uint8_t* buf, uint32_t item, uint32_t type1, W26Arg value1, uint32_t type2,
                                       W26Arg value2, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeSampleFolderMsg(uint8_t* buf, uint32_t item, uint32_t type1, W26Arg value1, uint32_t type2,
                                      W26Arg value2, uint32_t handle, uint8_t id = 0);

  // ---- Programs and multis ----
  static uint32_t MakeSetProgramValueMsg(uint8_t* buf, uint32_t item, uint32_t type1, W26Arg value1, uint32_t type2,
                                         W26Arg value2, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeSetMultiValueMsg(uint8_t* buf, uint32_t item, uint32_t type1, W26Arg value1, uint32_t type2,
                                       W26Arg value2, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeGetMultiValueMsg(uint8_t* buf, uint32_t item, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeGetMultiPartValueMsg(uint8_t* buf, uint32_t item, uint32_t byte, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeSetMultiPartValueMsg(uint8_t* buf, uint32_t item, uint32_t byte, uint32_t type, W26Arg value,
                                           uint32_t handle, uint8_t id = 0);
  static uint32_t MakeGetProgramPadNoteMsg(uint8_t* buf, uint32_t pad, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeSetProgramPadNoteMsg(uint8_t* buf, uint32_t pad, uint32_t note, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeGetModRowMsg(uint8_t* buf, uint16_t keygroup, uint32_t row, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeSetModRoutingMsg(uint8_t* buf, uint32_t row, uint16_t value, uint32_t source, uint32_t handle,
                                       uint8_t id = 0);
  static uint32_t MakeSetModAmountMsg(uint8_t* buf, uint16_t keygroup, uint32_t row, int8_t amount, uint32_t handle,
                                      uint8_t id = 0);
  static uint32_t MakeGetModControllerMsg(uint8_t* buf, uint32_t row, uint32_t handle, uint8_t id = 0);
  static uint32_t MakeSetModControllerMsg(uint8_t* buf, uint32_t row, uint32_t controller, uint32_t handle,
                                          uint8_t id = 0);

  // ---- Parameter lists (always by handle; the kind is the parameter's section id) ----
  static uint32_t MakeGetParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argType, W26Arg arg,
                                  uint8_t id = 0);
  static uint32_t MakeGetParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argType, W26Arg arg,
                                      uint8_t id = 0);
  static uint32_t MakeSetParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argType, W26Arg arg,
                                  uint8_t id = 0);
  static uint32_t MakeSetParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argType, W26Arg arg,
                                      uint8_t id = 0);
  static uint32_t MakeGetSubParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argByte,
                                         uint32_t argType, W26Arg arg, uint8_t id = 0);
  static uint32_t MakeGetSubParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argByte,
                                     uint32_t argType, W26Arg arg, uint8_t id = 0);
  static uint32_t MakeSetSubParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argByte,
                                         uint32_t argType, W26Arg arg, uint8_t id = 0);
  static uint32_t MakeSetSubParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argByte,
                                     uint32_t argType, W26Arg arg, uint8_t id = 0);
  static uint32_t MakeGetIndexedParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argByte,
                                             uint32_t argType, W26Arg arg, uint8_t id = 0);
  static uint32_t MakeGetIndexedParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argByte,
                                         uint32_t argType, W26Arg arg, uint8_t id = 0);
  static uint32_t MakeSetIndexedParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argByte,
                                             uint32_t argType, W26Arg arg, uint8_t id = 0);
  static uint32_t MakeSetIndexedParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argByte,
                                         uint32_t argType, W26Arg arg, uint8_t id = 0);

 private:
  // A by-handle frame or the plain one (handle kCurrentItem) carrying one group: item code
  // and up to two typed values, with an optional byte between item and values.
  static uint32_t ItemFrame(uint8_t* buf, uint32_t kind, uint32_t command, uint32_t plainSection, uint32_t item,
                            uint32_t handle, const uint32_t* types, const W26Arg* values, int count, uint8_t id);
  // The parameter-list frames: one group per parameter (whole chain when `chain`), each
  // len, item, argument and, for sets, the parameter's own value.
  static uint32_t ParamFrame(uint8_t* buf, CIntParameter* first, bool chain, uint32_t command, uint32_t handle,
                             bool withArgByte, uint32_t argByte, uint32_t argType, W26Arg arg, bool withOwnValue,
                             uint8_t id);
};

}  // namespace VELMO_NS
