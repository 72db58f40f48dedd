/*
 * Builds the byte messages that are sent to a unit. A Frame writes the header, the encoders append
 * seven-bit data at a moving cursor, and End closes the frame and gives the length to send. The
 * public builders mostly choose numbers and hand them to a few shared shapes: FolderPlain and
 * FolderWithHandle for folders, ItemFrame for one item with its arguments, and ParamFrame for one
 * parameter or a chain. No builder is told the size of the buffer, so the caller must bring room
 * for the whole message; without a buffer the result is 0.
 */
#include "protocol/CW26SysEx.h"

#include "framework/CIntParameter.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

namespace {

// A byte that goes between F0 and F7 as it is. Anything of 0x80 or above would break the
// frame, so it becomes 0x7F; the clamp is logged because it means a caller sent a value the
// unit cannot take.
uint8_t Clamp7(uint32_t value) {
  if (value > 0x7F) {
    DebugLog::Out("W26 SysEx: value %u does not fit a data byte, sent as 127\n", value);
    return 0x7F;
  }
  return static_cast<uint8_t>(value);
}

// Writes the byte unchecked, which F0 and F7 need. Data has to be masked or clamped before it
// comes here.
inline void Emit(uint8_t** cur, uint8_t b) { *(*cur)++ = b; }

// Frame scaffolding: header, then the closing F7 and the count.
struct Frame {
  // Stays at the first byte so that End can work out the length, while cur moves with each write.
  uint8_t* start;
  uint8_t* cur;
  // The header is written on construction, so the first byte a builder adds lands at index 4.
  explicit Frame(uint8_t* buf, uint8_t id) : start(buf), cur(buf) { CW26SysEx::PutHeader(&cur, id); }
  void Byte(uint32_t v) { CW26SysEx::PutByte(&cur, v); }
  // Opens an item group: reserves its length byte.
  uint8_t* OpenGroup() { return cur++; }
  // Stores the count of bytes written after the length byte (modulo 256, as the unit reads
  // it). A group never comes near 128 bytes in practice; one that did could not be framed
  // correctly anyway, so its length is clamped like any other data byte.
  void CloseGroup(uint8_t* lenByte) { *lenByte = Clamp7(static_cast<uint32_t>(cur - lenByte - 1) & 0xFF); }
  // The count includes both F0 and F7: a frame with only a section and a command is 4 + 2 + 1 = 7
  // bytes.
  uint32_t End() {
    Emit(&cur, 0xF7);
    return static_cast<uint32_t>(cur - start);
  }
};

}  // namespace

// Folders are numbered in two ways: by section in plain frames, and by kind in frames that carry a
// handle. A section without a kind gives 0, which callers send on without a check.
uint8_t CW26SysEx::KindOfSection(uint8_t section) {
  switch (section) {
    case eSecPrograms: return eKindProgram;
    case eSecMultis: return eKindMulti;
    case eSecSamples: return eKindSample;
    case eSecMidiFiles: return eKindMidiFile;
    default: return 0;
  }
}

// ---- Field encoders ----

uint32_t CW26SysEx::PutHeader(uint8_t** cur, uint8_t deviceId) {
  Emit(cur, 0xF0);
  Emit(cur, 0x47);
  Emit(cur, 0x5F);
  // A device id above 127 would break the frame and goes out as 127.
  Emit(cur, Clamp7(deviceId));
  return 4;
}

// Only the low eight bits count, and they are clamped afterwards: 300 is cut to 44 and sent as
// that, while 200 is sent as 127 and logged.
uint32_t CW26SysEx::PutByte(uint8_t** cur, uint32_t value) {
  Emit(cur, Clamp7(value & 0xFF));
  return 1;
}

uint32_t CW26SysEx::PutTwoBytes(uint8_t** cur, uint32_t a, uint32_t b) {
  PutByte(cur, a);
  PutByte(cur, b);
  return 2;
}

// Low seven bits first, the order Get14 reads: 1000 becomes 68 07. Bits above the fourteenth are
// dropped without a log entry, so 16384 would go out as 0.
uint32_t CW26SysEx::Put14(uint8_t** cur, uint32_t value) {
  Emit(cur, value & 0x7F);
  Emit(cur, (value >> 7) & 0x7F);
  return 2;
}

// Four groups of seven bits, lowest first. The largest number that survives whole is 0x0FFFFFFF.
uint32_t CW26SysEx::Put28(uint8_t** cur, uint32_t value) {
  Emit(cur, value & 0x7F);
  Emit(cur, (value >> 7) & 0x7F);
  Emit(cur, (value >> 14) & 0x7F);
  Emit(cur, (value >> 21) & 0x7F);
  return 4;
}

// The second half carries only the top four bits, so its last three bytes are 0: 0xFFFFFFFF
// becomes 7F 7F 7F 7F 0F 00 00 00.
uint32_t CW26SysEx::Put32(uint8_t** cur, uint32_t value) {
  Put28(cur, value);
  Put28(cur, value >> 28);
  return 8;
}

uint32_t CW26SysEx::PutSigned7(uint8_t** cur, int8_t value) {
  // Zero goes with the sign byte 1, as the unit expects it.
  Emit(cur, value <= 0 ? 1 : 0);
  // Widened to int before negating, because 128 does not fit an int8_t. PutByte then clamps it, so
  // -128 goes out as 01 7F.
  const int magnitude = value < 0 ? -static_cast<int>(value) : value;
  PutByte(cur, static_cast<uint32_t>(magnitude));
  return 2;
}

// Here zero takes the sign byte 0, unlike in PutSigned7. The magnitude has fourteen bits, so the
// form carries -16383 to 16383; -300 becomes 01 2C 02.
uint32_t CW26SysEx::PutSigned14(uint8_t** cur, int16_t value) {
  Emit(cur, value < 0 ? 1 : 0);
  const int32_t magnitude = value < 0 ? -static_cast<int32_t>(value) : value;
  Put14(cur, static_cast<uint32_t>(magnitude));
  return 3;
}

uint32_t CW26SysEx::PutSigned28(uint8_t** cur, int32_t value) {
  Emit(cur, value < 0 ? 1 : 0);
  // Negated as unsigned, since the lowest int32_t has no positive counterpart. Put28 then sends
  // the low 28 bits of the magnitude.
  const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  Put28(cur, magnitude);
  return 5;
}

// Replaces characters outside ASCII in the caller's own text, so the text must be writable and
// stays changed afterwards. A null text is sent as an empty one, a single 0.
uint32_t CW26SysEx::PutString(uint8_t** cur, char* text) {
  uint32_t n = 0;
  if (text) {
    for (char* p = text; *p; ++p) {
      // Works byte by byte, so a character that UTF-8 stores in two bytes becomes two underscores.
      if (static_cast<unsigned char>(*p) & 0x80) *p = '_';
      Emit(cur, static_cast<uint8_t>(*p));
      ++n;
    }
  }
  Emit(cur, 0);
  return n + 1;
}

// Always six bytes. After the four header bytes this puts whatever follows, such as a group's
// length byte, at index 10.
uint32_t CW26SysEx::PutHandleHeader(uint8_t** cur, uint32_t kind, uint32_t command, uint32_t handle) {
  PutByte(cur, kind);
  PutByte(cur, command);
  Put28(cur, handle);
  return 6;
}

// Writes the payload alone, without the type byte that precedes each value in a reply; the unit
// has to know the form from the item. A type with no case here writes nothing, and builders with
// optional arguments rely on that to leave one out.
uint32_t CW26SysEx::PutTypedValue(uint8_t** cur, uint32_t type, W26Arg value) {
  const uint32_t v = value.mValue;
  switch (type) {
    case eTypeByte: return PutByte(cur, v);
    case eTypeSigned7: return PutSigned7(cur, static_cast<int8_t>(v & 0xFF));
    case eType14: return Put14(cur, v);
    case eTypeSigned14: return PutSigned14(cur, static_cast<int16_t>(v & 0xFFFF));
    case eType28: return Put28(cur, v);
    case eTypeSigned28: return PutSigned28(cur, static_cast<int32_t>(v));
    case eType32: return Put32(cur, v);
    case eTypeString: return PutString(cur, value.mpText);
    default: return 0;
  }
}

// ---- Shared frame shapes ----

uint32_t CW26SysEx::ItemFrame(uint8_t* buf, uint32_t kind, uint32_t command, uint32_t plainSection, uint32_t item,
                              uint32_t handle, const uint32_t* types, const W26Arg* values, int count, uint8_t id) {
  // An item goes out in one of two shapes. For the current item the frame is section, item,
  // values; for a handle it is kind, command, handle, then a length-counted group holding item and
  // values. An item without values takes 7 bytes in the first shape and 13 in the second.
  if (!buf) return 0;
  Frame f(buf, id);
  uint8_t* len = nullptr;
  if (handle == kCurrentItem) {
    f.Byte(plainSection);
  } else {
    PutHandleHeader(&f.cur, kind, command, handle);
    len = f.OpenGroup();
  }
  f.Byte(item);
  // With a count of 0 neither array is touched, so both may be null.
  for (int i = 0; i < count; ++i) PutTypedValue(&f.cur, types[i], values[i]);
  // The length can be filled in only now, because the encoders write different numbers of bytes.
  // It stays null for the current item, whose shape has no group.
  if (len) f.CloseGroup(len);
  return f.End();
}

// ---- Front panel and notes ----

uint32_t CW26SysEx::MakePanelButtonMsg(uint8_t* buf, uint32_t button, uint32_t pressed, uint32_t, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecPanel);
  // Press and release are separate commands, so the state is not sent as a value of its own.
  f.Byte(pressed ? 0x01 : 0x02);
  f.Byte(button);
  return f.End();
}

uint32_t CW26SysEx::MakePanelKeyMsg(uint8_t* buf, uint32_t key, uint32_t modifiers, uint32_t down, uint32_t,
                                    uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecPanel);
  f.Byte(down ? 0x10 : 0x11);
  // Key and modifiers take two bytes each, so codes up to 16383 pass unclamped.
  Put14(&f.cur, key);
  Put14(&f.cur, modifiers);
  return f.End();
}

uint32_t CW26SysEx::MakePanelWheelMsg(uint8_t* buf, int8_t steps, uint32_t, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecPanel);
  f.Byte(0x03);
  // Goes through the signed form, in which a step count of 0 carries the sign byte 1.
  PutSigned7(&f.cur, steps);
  return f.End();
}

uint32_t CW26SysEx::MakePanelLCDClickMsg(uint8_t* buf, uint16_t x, uint16_t y, uint32_t, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecPanel);
  f.Byte(0x20);
  // Positions outside the range are moved to the edge, so a click at x 300 is sent as 247. The
  // valid range is 0 to 247 across and 0 to 59 down.
  Put14(&f.cur, x > 247 ? 247 : x);
  Put14(&f.cur, y > 59 ? 59 : y);
  return f.End();
}

uint32_t CW26SysEx::MakePanelControlMsg(uint8_t* buf, uint32_t control, uint16_t value, uint32_t, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecPanel);
  f.Byte(0x04);
  f.Byte(control);
  // Held to ten bits, so the largest value goes out as 7F 07.
  Put14(&f.cur, value > 1023 ? 1023 : value);
  return f.End();
}

uint32_t CW26SysEx::MakeNoteMsg(uint8_t* buf, uint32_t note, uint32_t velocity, uint32_t channel) {
  if (!buf) return 0;
  // Uses a bare cursor instead of a Frame, because a note goes out as a plain MIDI message without
  // F0, header or F7.
  uint8_t* cur = buf;
  Emit(&cur, 0x00);
  // Emit is needed here, since PutByte would clamp the note-on status to 127. The mask keeps the
  // channel within 0 to 15.
  Emit(&cur, static_cast<uint8_t>(0x90 | (channel & 0x0F)));
  PutByte(&cur, note);
  PutByte(&cur, velocity);
  return 5;
}

// ---- System ----

uint32_t CW26SysEx::MakeSystemCommandMsg(uint8_t* buf, uint32_t command, uint32_t type1, W26Arg value1, uint32_t type2,
                                         W26Arg value2, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecSystemCommand);
  f.Byte(command);
  // Either argument disappears from the frame when its type has no encoding, so one builder serves
  // commands with none, one or two values.
  PutTypedValue(&f.cur, type1, value1);
  PutTypedValue(&f.cur, type2, value2);
  return f.End();
}

uint32_t CW26SysEx::MakeSystemQueryMsg(uint8_t* buf, uint32_t command, uint32_t type, W26Arg value, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecSystemQuery);
  f.Byte(command);
  PutTypedValue(&f.cur, type, value);
  return f.End();
}

uint32_t CW26SysEx::MakeSetSystemMsg(uint8_t* buf, uint32_t command, uint32_t type1, W26Arg value1, uint32_t type2,
                                     W26Arg value2, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecSystemSet);
  f.Byte(command);
  // As with the system commands, an argument whose type has no encoding adds no bytes.
  PutTypedValue(&f.cur, type1, value1);
  PutTypedValue(&f.cur, type2, value2);
  return f.End();
}

uint32_t CW26SysEx::MakeGetSystemMsg(uint8_t* buf, uint32_t command, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecSystemGet);
  f.Byte(command);
  return f.End();
}

uint32_t CW26SysEx::MakeGetSystemValueMsg(uint8_t* buf, uint32_t command, uint32_t type, W26Arg value, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecSystemGet);
  f.Byte(command);
  PutTypedValue(&f.cur, type, value);
  return f.End();
}

// ---- Folders and items ----

namespace {
uint32_t FolderPlain(uint8_t* buf, uint32_t section, uint32_t command, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(section);
  f.Byte(command);
  return f.End();
}
uint32_t FolderWithHandle(uint8_t* buf, uint32_t section, uint32_t command, uint32_t handle, char* name, bool withName,
                          uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(section);
  f.Byte(command);
  // The handle is sent as given, with no test for the current item; callers that mean the current
  // item need a builder that goes through ItemFrame.
  CW26SysEx::Put28(&f.cur, handle);
  // The flag is needed because a null name would still put a 0 into the frame.
  if (withName) CW26SysEx::PutString(&f.cur, name);
  return f.End();
}
}  // namespace

uint32_t CW26SysEx::MakeGetItemCountMsg(uint8_t* buf, uint32_t section, uint8_t id) {
  return FolderPlain(buf, section, eFolderCount, id);
}

uint32_t CW26SysEx::MakeGetItemListMsg(uint8_t* buf, uint32_t section, uint32_t detail, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(section);
  f.Byte(eFolderList);
  f.Byte(detail);
  return f.End();
}

uint32_t CW26SysEx::MakeSetCurrentItemMsg(uint8_t* buf, uint32_t section, uint32_t handle, uint8_t id) {
  return FolderWithHandle(buf, section, eFolderSetCurrent, handle, nullptr, false, id);
}

uint32_t CW26SysEx::MakeGetCurrentItemMsg(uint8_t* buf, uint32_t section, uint8_t id) {
  return FolderPlain(buf, section, eFolderGetCurrent, id);
}

uint32_t CW26SysEx::MakeGetItemNameMsg(uint8_t* buf, uint32_t section, uint32_t handle, uint8_t id) {
  return FolderWithHandle(buf, section, eFolderGetName, handle, nullptr, false, id);
}

uint32_t CW26SysEx::MakeDeleteAllItemsMsg(uint8_t* buf, uint32_t section, uint8_t id) {
  return FolderPlain(buf, section, eFolderDeleteAll, id);
}

uint32_t CW26SysEx::MakeDeleteItemMsg(uint8_t* buf, uint32_t section, uint32_t handle, uint8_t id) {
  return FolderWithHandle(buf, section, eFolderDelete, handle, nullptr, false, id);
}

uint32_t CW26SysEx::MakeRenameItemMsg(uint8_t* buf, uint32_t section, uint32_t handle, char* name, uint8_t id) {
  // The name passes through PutString, so characters outside ASCII are also replaced in the
  // caller's copy.
  return FolderWithHandle(buf, section, eFolderRename, handle, name, true, id);
}

uint32_t CW26SysEx::MakeDeleteTaggedItemsMsg(uint8_t* buf, uint32_t section, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(section);
  f.Byte(eFolderDeleteTagged);
  f.Byte(0x01);
  return f.End();
}

uint32_t CW26SysEx::MakeTagMsg(uint8_t* buf, uint32_t section, uint32_t handle, uint32_t first, uint32_t state,
                               uint32_t allItems, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  // The two forms differ in more than the last byte: for all items the section is sent plainly and
  // the handle is ignored, while for one item the handle header and a group of four bytes are
  // used.
  if (allItems) {
    f.Byte(section);
    f.Byte(eFolderTag);
    f.Byte(first);
    f.Byte(state);
    f.Byte(0x01);
  } else {
    PutHandleHeader(&f.cur, KindOfSection(static_cast<uint8_t>(section)), eCmdFolderOp, handle);
    uint8_t* len = f.OpenGroup();
    f.Byte(eFolderTag);
    f.Byte(first);
    f.Byte(state);
    f.Byte(0x00);
    f.CloseGroup(len);
  }
  return f.End();
}

uint32_t CW26SysEx::MakeNewProgramMsg(uint8_t* buf, uint16_t number, char* name, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecPrograms);
  f.Byte(eFolderCreate);
  // The number comes before the name and takes two bytes, so it must stay below 16384.
  Put14(&f.cur, number);
  PutString(&f.cur, name);
  return f.End();
}

uint32_t CW26SysEx::MakeNewMultiMsg(uint8_t* buf, uint8_t number, char* name, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  f.Byte(eSecMultis);
  f.Byte(eFolderCreate);
  // Sent in two bytes although it arrives in one, so numbers above 127 pass whole: 200 becomes 48
  // 01.
  Put14(&f.cur, number);
  PutString(&f.cur, name);
  return f.End();
}

uint32_t CW26SysEx::MakeFolderItemMsg(uint8_t* buf, uint32_t section, uint32_t item, uint32_t handle, uint32_t type,
                                      W26Arg value, uint8_t id) {
  if (!buf) return 0;
  // Always by handle, even for the handle that elsewhere means "current item".
  Frame f(buf, id);
  PutHandleHeader(&f.cur, KindOfSection(static_cast<uint8_t>(section)), eCmdFolderOp, handle);
  uint8_t* len = f.OpenGroup();
  f.Byte(item);
  PutTypedValue(&f.cur, type, value);
  // Closed after the value, so the count covers the item byte and whatever bytes the value's type
  // produced.
  f.CloseGroup(len);
  return f.End();
}

uint32_t CW26SysEx::MakeProgramFolderMsg(uint8_t* buf, uint32_t item, uint32_t type1, W26Arg value1, uint32_t type2,
                                         W26Arg value2, uint32_t handle, uint8_t id) {
  const uint32_t types[2] = {type1, type2};
  const W26Arg values[2] = {value1, value2};
  // With kCurrentItem the kind and command are left unused and eSecPrograms leads the frame; with
  // a handle it is the other way round.
  return ItemFrame(buf, eKindProgram, eCmdFolderOp, eSecPrograms, item, handle, types, values, 2, id);
}

uint32_t CW26SysEx::MakeSampleFolderMsg(uint8_t* buf, uint32_t item, uint32_t type1, W26Arg value1, uint32_t type2,
                                        W26Arg value2, uint32_t handle, uint8_t id) {
  const uint32_t types[2] = {type1, type2};
  const W26Arg values[2] = {value1, value2};
  return ItemFrame(buf, eKindSample, eCmdFolderOp, eSecSamples, item, handle, types, values, 2, id);
}

// ---- Programs and multis ----

uint32_t CW26SysEx::MakeSetProgramValueMsg(uint8_t* buf, uint32_t item, uint32_t type1, W26Arg value1, uint32_t type2,
                                           W26Arg value2, uint32_t handle, uint8_t id) {
  const uint32_t types[2] = {type1, type2};
  const W26Arg values[2] = {value1, value2};
  // The get and set builders reach the unit under different sections for the current item and
  // different commands for a handle, so both numbers must be changed together.
  return ItemFrame(buf, eKindProgram, eCmdSet, eSecProgramSet, item, handle, types, values, 2, id);
}

uint32_t CW26SysEx::MakeSetMultiValueMsg(uint8_t* buf, uint32_t item, uint32_t type1, W26Arg value1, uint32_t type2,
                                         W26Arg value2, uint32_t handle, uint8_t id) {
  const uint32_t types[2] = {type1, type2};
  const W26Arg values[2] = {value1, value2};
  return ItemFrame(buf, eKindMulti, eCmdSet, eSecMultiSet, item, handle, types, values, 2, id);
}

uint32_t CW26SysEx::MakeGetMultiValueMsg(uint8_t* buf, uint32_t item, uint32_t handle, uint8_t id) {
  return ItemFrame(buf, eKindMulti, eCmdGet, eSecMultiGet, item, handle, nullptr, nullptr, 0, id);
}

uint32_t CW26SysEx::MakeGetMultiPartValueMsg(uint8_t* buf, uint32_t item, uint32_t byte, uint32_t handle, uint8_t id) {
  const uint32_t types[1] = {eTypeByte};
  const W26Arg values[1] = {byte};
  // The extra byte follows the item, so a request by handle has a group length of 2.
  return ItemFrame(buf, eKindMulti, eCmdGet, eSecMultiGet, item, handle, types, values, 1, id);
}

uint32_t CW26SysEx::MakeSetMultiPartValueMsg(uint8_t* buf, uint32_t item, uint32_t byte, uint32_t type, W26Arg value,
                                             uint32_t handle, uint8_t id) {
  const uint32_t types[2] = {eTypeByte, type};
  // The byte stands before the value, in the same place as in the matching request.
  const W26Arg values[2] = {byte, value};
  return ItemFrame(buf, eKindMulti, eCmdSet, eSecMultiSet, item, handle, types, values, 2, id);
}

uint32_t CW26SysEx::MakeGetProgramPadNoteMsg(uint8_t* buf, uint32_t pad, uint32_t handle, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  // Built by hand instead of through ItemFrame, so the handle header is sent even when the handle
  // equals kCurrentItem. The group holds two bytes, item and pad.
  PutHandleHeader(&f.cur, eKindProgram, eCmdGet, handle);
  uint8_t* len = f.OpenGroup();
  f.Byte(0x18);
  f.Byte(pad);
  f.CloseGroup(len);
  return f.End();
}

uint32_t CW26SysEx::MakeSetProgramPadNoteMsg(uint8_t* buf, uint32_t pad, uint32_t note, uint32_t handle, uint8_t id) {
  if (!buf) return 0;
  Frame f(buf, id);
  // Uses the same item number as the request above; the set command and the third byte in the
  // group make it a change.
  PutHandleHeader(&f.cur, eKindProgram, eCmdSet, handle);
  uint8_t* len = f.OpenGroup();
  f.Byte(0x18);
  f.Byte(pad);
  f.Byte(note);
  f.CloseGroup(len);
  return f.End();
}

uint32_t CW26SysEx::MakeGetModRowMsg(uint8_t* buf, uint16_t keygroup, uint32_t row, uint32_t handle, uint8_t id) {
  const uint32_t types[2] = {eTypeByte, eType14};
  // The row goes before the keygroup, the reverse of the argument order. By handle the group is 1
  // + 1 + 2 = 4 bytes long.
  const W26Arg values[2] = {row, static_cast<uint32_t>(keygroup)};
  return ItemFrame(buf, eKindProgram, eCmdGet, eSecProgramGet, 0x20, handle, types, values, 2, id);
}

uint32_t CW26SysEx::MakeSetModRoutingMsg(uint8_t* buf, uint32_t row, uint16_t value, uint32_t source, uint32_t handle,
                                         uint8_t id) {
  const uint32_t types[2] = {eTypeByte, eType14};
  const W26Arg values[2] = {row, static_cast<uint32_t>(value)};
  // The flag only picks the item number and is not sent itself; the row and the 14-bit value have
  // the same layout either way.
  return ItemFrame(buf, eKindProgram, eCmdSet, eSecProgramSet, source ? 0x21 : 0x22, handle, types, values, 2, id);
}

uint32_t CW26SysEx::MakeSetModAmountMsg(uint8_t* buf, uint16_t keygroup, uint32_t row, int8_t amount, uint32_t handle,
                                        uint8_t id) {
  const uint32_t types[3] = {eTypeByte, eType14, eTypeSigned7};
  // The amount is widened with its sign, and PutTypedValue later takes the low byte back: -5 is
  // held as FB at the bottom of the word and goes out as 01 05.
  const W26Arg values[3] = {row, static_cast<uint32_t>(keygroup), static_cast<int32_t>(amount)};
  return ItemFrame(buf, eKindProgram, eCmdSet, eSecProgramSet, 0x23, handle, types, values, 3, id);
}

uint32_t CW26SysEx::MakeGetModControllerMsg(uint8_t* buf, uint32_t row, uint32_t handle, uint8_t id) {
  const uint32_t types[1] = {eTypeByte};
  const W26Arg values[1] = {row};
  return ItemFrame(buf, eKindProgram, eCmdGet, eSecProgramGet, 0x24, handle, types, values, 1, id);
}

uint32_t CW26SysEx::MakeSetModControllerMsg(uint8_t* buf, uint32_t row, uint32_t controller, uint32_t handle,
                                            uint8_t id) {
  const uint32_t types[2] = {eTypeByte, eTypeByte};
  const W26Arg values[2] = {row, controller};
  // Shares item 0x24 with the request above. The section or command tells them apart, and the
  // controller is added after the row.
  return ItemFrame(buf, eKindProgram, eCmdSet, eSecProgramSet, 0x24, handle, types, values, 2, id);
}

// ---- Parameter lists ----

namespace {
// The parameter's own value as stored (not as a control shows it), as a typed value of its tag.
uint32_t PutOwnValue(uint8_t** cur, CIntParameter* p) {
  // Read at the moment the frame is built, so a later change to the parameter is not in the
  // message.
  CParamVal v = p->GetParamVal();
  const uint32_t tag = v.GetType();
  // A text needs its pointer, which the 32-bit route below cannot carry. A tag that PutTypedValue
  // has no case for adds no value bytes, and the group then ends after the item and its argument.
  if (tag == CW26SysEx::eTypeString) return CW26SysEx::PutString(cur, static_cast<char*>(v));
  return CW26SysEx::PutTypedValue(cur, tag, W26Arg(static_cast<uint32_t>(v.Get32bits())));
}
}  // namespace

uint32_t CW26SysEx::ParamFrame(uint8_t* buf, CIntParameter* first, bool chain, uint32_t command, uint32_t handle,
                               bool withArgByte, uint32_t argByte, uint32_t argType, W26Arg arg, bool withOwnValue,
                               uint8_t id) {
  // An empty chain gives 0, as a missing buffer does, so the caller must not send a message of
  // that length.
  if (!buf || !first) return 0;
  Frame f(buf, id);
  // The section comes from the first parameter and is sent once, so all parameters of a chain must
  // belong to that section. A request for two parameters without arguments takes 4 + 6 + 2 * 2 + 1
  // = 15 bytes.
  PutHandleHeader(&f.cur, first->GetSectionID(), command, handle);
  // Sent once, ahead of the groups and outside their lengths, whereas the typed argument below is
  // repeated inside each group.
  if (withArgByte) f.Byte(argByte);
  // Without the chain flag the loop stops after the first parameter, even if others are linked
  // behind it.
  for (CIntParameter* p = first; p; p = chain ? p->GetNextParameter() : nullptr) {
    uint8_t* len = f.OpenGroup();
    f.Byte(p->GetItemID());
    // The argument stands before the parameter's own value, and a type without an encoding leaves
    // it out.
    PutTypedValue(&f.cur, argType, arg);
    if (withOwnValue) PutOwnValue(&f.cur, p);
    f.CloseGroup(len);
  }
  return f.End();
}

uint32_t CW26SysEx::MakeGetParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argType, W26Arg arg,
                                    uint8_t id) {
  // Asks for one parameter; the reply's value can be stored with CW26Msg::FillParameters, which
  // also walks the chain from the parameter it is given.
  return ParamFrame(buf, param, false, eCmdGet, handle, false, 0, argType, arg, false, id);
}
uint32_t CW26SysEx::MakeGetParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argType,
                                        W26Arg arg, uint8_t id) {
  // The items are named in chain order, and FillParameters stores the answers by position, so the
  // same chain has to be unchanged when the reply arrives.
  return ParamFrame(buf, first, true, eCmdGet, handle, false, 0, argType, arg, false, id);
}
uint32_t CW26SysEx::MakeSetParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argType, W26Arg arg,
                                    uint8_t id) {
  // The value sent is the one stored in the parameter, so the new value must be set there before
  // the message is built.
  return ParamFrame(buf, param, false, eCmdSet, handle, false, 0, argType, arg, true, id);
}
uint32_t CW26SysEx::MakeSetParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argType,
                                        W26Arg arg, uint8_t id) {
  // Each linked parameter adds a group with its stored value, so the buffer must grow with the
  // chain and with the texts in it.
  return ParamFrame(buf, first, true, eCmdSet, handle, false, 0, argType, arg, true, id);
}
uint32_t CW26SysEx::MakeGetSubParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argByte,
                                           uint32_t argType, W26Arg arg, uint8_t id) {
  // Differs from the indexed form further down only in its command: eCmdGetWithArg here, plain
  // eCmdGet there. The bytes after the command are laid out alike.
  return ParamFrame(buf, first, true, eCmdGetWithArg, handle, true, argByte, argType, arg, false, id);
}
uint32_t CW26SysEx::MakeGetSubParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argByte,
                                       uint32_t argType, W26Arg arg, uint8_t id) {
  return ParamFrame(buf, param, false, eCmdGetWithArg, handle, true, argByte, argType, arg, false, id);
}
uint32_t CW26SysEx::MakeSetSubParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argByte,
                                           uint32_t argType, W26Arg arg, uint8_t id) {
  // The same argument byte applies to the whole chain, so parameters that need different ones must
  // go in separate messages.
  return ParamFrame(buf, first, true, eCmdSetWithArg, handle, true, argByte, argType, arg, true, id);
}
uint32_t CW26SysEx::MakeSetSubParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argByte,
                                       uint32_t argType, W26Arg arg, uint8_t id) {
  return ParamFrame(buf, param, false, eCmdSetWithArg, handle, true, argByte, argType, arg, true, id);
}
uint32_t CW26SysEx::MakeGetIndexedParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argByte,
                                               uint32_t argType, W26Arg arg, uint8_t id) {
  // Sends the argument byte under the plain get command; only the command number tells this frame
  // from the one with eCmdGetWithArg.
  return ParamFrame(buf, first, true, eCmdGet, handle, true, argByte, argType, arg, false, id);
}
uint32_t CW26SysEx::MakeGetIndexedParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argByte,
                                           uint32_t argType, W26Arg arg, uint8_t id) {
  return ParamFrame(buf, param, false, eCmdGet, handle, true, argByte, argType, arg, false, id);
}
uint32_t CW26SysEx::MakeSetIndexedParamListMsg(uint8_t* buf, CIntParameter* first, uint32_t handle, uint32_t argByte,
                                               uint32_t argType, W26Arg arg, uint8_t id) {
  // Combines the plain set command with the argument byte, so each group still holds the item, the
  // optional typed argument and the stored value, in that order.
  return ParamFrame(buf, first, true, eCmdSet, handle, true, argByte, argType, arg, true, id);
}
uint32_t CW26SysEx::MakeSetIndexedParamMsg(uint8_t* buf, CIntParameter* param, uint32_t handle, uint32_t argByte,
                                           uint32_t argType, W26Arg arg, uint8_t id) {
  // Only `param` itself is sent, so its neighbours in a chain keep their values on the unit.
  return ParamFrame(buf, param, false, eCmdSet, handle, true, argByte, argType, arg, true, id);
}

}  // namespace VELMO_NS
