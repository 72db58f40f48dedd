/*
 * Builds the older family's SysEx requests and reads the unit's replies, keeping nothing between
 * calls. A request opens a Frame, which writes the header, then adds op, numbers, values or text
 * through one writer; End answers the length, or 0 if a step failed. Parameter blocks go through
 * Records, driven by tables that give each record's op, sub address, encoding and value index.
 * Tables of the same type decode the replies, so a reply must be read with the table that matches
 * its request.
 */
#include "protocol/CNorvQ7750SysEx.h"

#include <algorithm>

#include "protocol/K34RecordTables.h"

namespace VELMO_NS {

namespace {

using R = SK34Record;

// A frame of the older family with the usual header.
struct Frame {
  // Holds the write position and any failure for the whole frame. The constructor writes the
  // header at once, so what a method adds next lands directly after the section byte.
  OlderSysExWriter w;
  Frame(uint8_t* b, size_t cap, int index, int deviceId, unsigned section) : w(b, cap, kK34Dialect) {
    w.Header(static_cast<unsigned>(index), static_cast<unsigned>(deviceId), section);
  }
};

using namespace k34records;

}  // namespace

// ---------------------------------------------------------------------------------------
// Unit control and system

int CNorvQ7750SysEx::UnitSwitch(Buf b, size_t cap, unsigned op, unsigned on, bool checksumOnlyWhenOn, int index,
                                int deviceId) {
  Frame f(b, cap, index, deviceId, kSecUnit);
  f.w.Op(op);
  f.w.Value(on);
  // Switches that pass checksumOnlyWhenOn drop the checksum when turning off:
  // MakeEnableChecksumsMsg ends in op, 0, F7 for off, and in op, 1, checksum, F7 for on.
  if (!checksumOnlyWhenOn || on != 0) f.w.Checksum();
  return f.w.End();
}

int CNorvQ7750SysEx::MakeUnitControl1Msg(Buf b, size_t cap, unsigned value, int index, int deviceId) {
  return UnitSwitch(b, cap, 0x01, value, false, index, deviceId);
}
int CNorvQ7750SysEx::MakeRequestBracketMsg(Buf b, size_t cap, unsigned on, int index, int deviceId) {
  return UnitSwitch(b, cap, 0x03, on, false, index, deviceId);
}
int CNorvQ7750SysEx::MakeEnableChecksumsMsg(Buf b, size_t cap, unsigned on, int index, int deviceId) {
  return UnitSwitch(b, cap, 0x04, on, true, index, deviceId);
}
int CNorvQ7750SysEx::MakeStillAliveMsg(Buf b, size_t cap, unsigned on, int index, int deviceId) {
  return UnitSwitch(b, cap, 0x07, on, true, index, deviceId);
}

int CNorvQ7750SysEx::MakeGetOSVersionMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x00, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetOSSubVersionMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x01, index, deviceId);
}
// The unit name goes out without a length limit, unlike the names of programs, multis, samples and
// scenes, which are cut at kOlderNameLimit.
int CNorvQ7750SysEx::MakeSetUnitNameMsg(Buf b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecSystem, 0x02, name, kOlderNoLimit, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetUnitNameMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x03, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetUnitValueMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x04, index, deviceId);
}
int CNorvQ7750SysEx::MakeSetPlayModeMsg(Buf b, size_t cap, unsigned mode, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecSystem);
  f.w.Op(0x10);
  f.w.Value(mode);
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeSetPanelLockMsg(Buf b, size_t cap, unsigned on, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecSystem);
  f.w.Op(0x11);
  f.w.Value(on);
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeGetPlayModeMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x20, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetPanelLockMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x21, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetFreeWaveMemMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x30, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetFreeCPUMemMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x31, index, deviceId);
}
int CNorvQ7750SysEx::MakeDeleteAllMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSystem, 0x32, index, deviceId);
}

// ---------------------------------------------------------------------------------------
// Programs

int CNorvQ7750SysEx::MakeNewProgramMsg(Buf b, size_t cap, std::string_view name, unsigned keygroups, int index,
                                       int deviceId) {
  // Cut first, then limit the keygroup count, then trim the trailing blanks.
  const std::string sent = TrimTrailingSpaces(EncodeOlderName(name, kOlderNameLimit));
  // The name was trimmed after the cut, so a blank that the cut left at the end is gone too.
  Frame f(b, cap, index, deviceId, kSecPrograms);
  f.w.Op(0x03);
  // The count stands before the name, and a request for 120 keygroups asks for 99.
  f.w.Value(std::min(keygroups, 99u));
  f.w.Text(sent, kOlderNameLimit);
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeSelectProgramByNameMsg(Buf b, size_t cap, std::string_view name, int index, int deviceId) {
  // Prepares the name as MakeNewProgramMsg does, so a program made under a long or blank-ended
  // name is looked up by the same text.
  const std::string sent = TrimTrailingSpaces(EncodeOlderName(name, kOlderNameLimit));
  return WithName(b, cap, kSecPrograms, 0x05, sent, kOlderNameLimit, index, deviceId);
}
int CNorvQ7750SysEx::MakeSelectProgramMsg(Buf b, size_t cap, unsigned program, int index, int deviceId) {
  return WithNumber(b, cap, kSecPrograms, 0x06, program, index, deviceId);
}
// The frame has no program number: it acts on whatever program the unit has selected, so the
// select request must go out first. Renaming the current program, and the matching requests for
// multis, samples, scenes and MIDI files, work the same way.
int CNorvQ7750SysEx::MakeDeleteCurrentProgramMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecPrograms, 0x08, index, deviceId);
}
int CNorvQ7750SysEx::MakeRenameCurrentProgramMsg(Buf b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecPrograms, 0x09, name, kOlderNameLimit, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetProgramCountMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecPrograms, 0x10, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetCurrentProgramMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecPrograms, 0x12, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetCurrentProgramNameMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecPrograms, 0x13, index, deviceId);
}

// Section 0x2A/0x2C/0x2E with an item number, then the op.
static void ItemLeadIn(OlderSysExWriter& w, unsigned item, unsigned op) {
  // The number stands before the op here, while requests to a whole section, such as
  // MakeRenameSetListMsg, put the op first. In the wrong order the unit would take part of the
  // number for the op.
  w.Number14(item);
  w.Op(op);
}

int CNorvQ7750SysEx::MakeGetKeygroupCountMsg(Buf b, size_t cap, unsigned program, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecProgram);
  ItemLeadIn(f.w, program, 0x14);
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeItemParamMsg(Buf b, size_t cap, unsigned program, unsigned op, const uint8_t* data,
                                      uint16_t count, int index, int deviceId) {
  // A null pointer is accepted with a count of 0, which gives a frame of just program number and
  // op.
  if (count > 0 && !data) return 0;
  Frame f(b, cap, index, deviceId, kSecProgram);
  ItemLeadIn(f.w, program, op);
  // Stops as soon as the writer has failed, for example on a full buffer; End then answers 0, so a
  // cut-off frame is not mistaken for a whole one.
  for (uint16_t i = 0; i < count && !f.w.Failed(); ++i) f.w.Value(data[i]);
  return f.w.End();
}

// ---------------------------------------------------------------------------------------
// Multis

int CNorvQ7750SysEx::MakeSetNewMultiPartsMsg(Buf b, size_t cap, unsigned parts, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecMultis);
  f.w.Op(0x01);
  f.w.Value(parts);
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeCreateMultiMsg(Buf b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecMultis, 0x02, name, kOlderNameLimit, index, deviceId);
}
int CNorvQ7750SysEx::MakeSelectMultiMsg(Buf b, size_t cap, unsigned multi, int index, int deviceId) {
  return WithNumber(b, cap, kSecMultis, 0x06, multi, index, deviceId);
}
int CNorvQ7750SysEx::MakeDeleteCurrentMultiMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecMultis, 0x08, index, deviceId);
}
int CNorvQ7750SysEx::MakeRenameCurrentMultiMsg(Buf b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecMultis, 0x30, name, kOlderNameLimit, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetMultiCountMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecMultis, 0x40, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetCurrentMultiMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecMultis, 0x42, index, deviceId);
}

// Shared by the queries that need nothing beyond the multi's number; queries about a single part
// add a part byte and build their own frame.
static int MultiQuery(uint8_t* b, size_t cap, unsigned multi, unsigned op, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecMulti);
  ItemLeadIn(f.w, multi, op);
  f.w.Checksum();
  return f.w.End();
}

int CNorvQ7750SysEx::MakeGetMultiProgNumMsg(Buf b, size_t cap, unsigned multi, int index, int deviceId) {
  return MultiQuery(b, cap, multi, 0x41, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetMultiNameMsg(Buf b, size_t cap, unsigned multi, int index, int deviceId) {
  return MultiQuery(b, cap, multi, 0x43, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetPartCountMsg(Buf b, size_t cap, unsigned multi, int index, int deviceId) {
  return MultiQuery(b, cap, multi, 0x44, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetAllPartsMsg(Buf b, size_t cap, unsigned multi, int index, int deviceId) {
  return MultiQuery(b, cap, multi, 0x48, index, deviceId);
}
// The part program name and part values queries carry no checksum; their length is the
// bytes through F7 (nothing stray follows the frame).
int CNorvQ7750SysEx::MakeGetPartProgramNameMsg(Buf b, size_t cap, unsigned multi, unsigned part, int index,
                                               int deviceId) {
  Frame f(b, cap, index, deviceId, kSecMulti);
  ItemLeadIn(f.w, multi, 0x45);
  f.w.Address(part);
  return f.w.End();
}
int CNorvQ7750SysEx::MakeGetPartValuesMsg(Buf b, size_t cap, unsigned multi, unsigned part, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecMulti);
  ItemLeadIn(f.w, multi, 0x47);
  f.w.Address(part);
  return f.w.End();
}
int CNorvQ7750SysEx::MakePartProgramMsg(Buf b, size_t cap, unsigned multi, unsigned part, unsigned program, int index,
                                        int deviceId) {
  // The part is a single address byte, but the program takes a 14-bit number, so programs above
  // 127 can be assigned. No checksum is added in this request, nor in the two after it.
  Frame f(b, cap, index, deviceId, kSecMulti);
  ItemLeadIn(f.w, multi, 0x32);
  f.w.Address(part);
  f.w.Number14(program);
  return f.w.End();
}
int CNorvQ7750SysEx::MakePartProgramByNameMsg(Buf b, size_t cap, unsigned multi, unsigned part, std::string_view name,
                                              int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecMulti);
  ItemLeadIn(f.w, multi, 0x33);
  f.w.Address(part);
  // The name is the last field and carries no length, so it runs up to F7 and nothing may be added
  // after it.
  f.w.Text(name, kOlderNoLimit);
  return f.w.End();
}
int CNorvQ7750SysEx::MakePartNoProgramMsg(Buf b, size_t cap, unsigned multi, unsigned part, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecMulti);
  ItemLeadIn(f.w, multi, 0x34);
  f.w.Address(part);
  return f.w.End();
}

// Every part setter below ends up here: multi number, op, part, value. The part is an address and
// fails the frame above 0x7F, whereas the value saturates, so a negative value would be sent as 0
// and signed settings must arrive already shifted into 0 to 127.
int CNorvQ7750SysEx::PartValue(Buf b, size_t cap, unsigned op, bool checksum, unsigned multi, unsigned part, long value,
                               int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecMulti);
  ItemLeadIn(f.w, multi, op);
  f.w.Address(part);
  f.w.Value(value);
  // The flag comes from the setter's entry in the list below and is part of the message format for
  // that op.
  if (checksum) f.w.Checksum();
  return f.w.End();
}

// Stamps out one public setter per entry, so the entry's op and checksum flag are the whole
// difference between them. The macro is undefined after the list to keep it from leaking into
// later code.
#define K34_PART_VALUE(NAME, OP, CHK)                                                                                \
  int CNorvQ7750SysEx::NAME(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index, int deviceId) { \
    return PartValue(b, cap, OP, CHK, multi, part, value, index, deviceId);                                          \
  }
// The ops run from 0x10 to 0x1B without a gap. Level and effects level are the two entries sent
// without a checksum.
K34_PART_VALUE(MakePartMidiChannelMsg, 0x10, true)
K34_PART_VALUE(MakePartMuteMsg, 0x11, true)
K34_PART_VALUE(MakePartSoloMsg, 0x12, true)
K34_PART_VALUE(MakePartLevelMsg, 0x13, false)
K34_PART_VALUE(MakePartOutputMsg, 0x14, true)
K34_PART_VALUE(MakePartPanMsg, 0x15, true)
K34_PART_VALUE(MakePartFXChannelMsg, 0x16, true)
K34_PART_VALUE(MakePartFXLevelMsg, 0x17, false)
K34_PART_VALUE(MakePartFineTuneMsg, 0x18, true)
K34_PART_VALUE(MakePartTransposeMsg, 0x19, true)
K34_PART_VALUE(MakePartLowNoteMsg, 0x1A, true)
K34_PART_VALUE(MakePartHighNoteMsg, 0x1B, true)
#undef K34_PART_VALUE

// ---------------------------------------------------------------------------------------
// Samples

int CNorvQ7750SysEx::MakeSelectSampleMsg(Buf b, size_t cap, unsigned sample, int index, int deviceId) {
  return WithNumber(b, cap, kSecSamples, 0x06, sample, index, deviceId);
}
int CNorvQ7750SysEx::MakeDeleteCurrentSampleMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSamples, 0x08, index, deviceId);
}
int CNorvQ7750SysEx::MakeRenameCurrentSampleMsg(Buf b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecSamples, 0x09, name, kOlderNameLimit, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetSampleCountMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSamples, 0x10, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetSampleNameMsg(Buf b, size_t cap, unsigned sample, int index, int deviceId) {
  return WithNumber(b, cap, kSecSamples, 0x11, sample, index, deviceId);
}

// Addresses a sample by number, so auditioning a sample or asking for its info does not depend on
// which sample is currently selected, unlike delete and rename above.
static int SampleOp(uint8_t* b, size_t cap, unsigned sample, unsigned op, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecSample);
  ItemLeadIn(f.w, sample, op);
  f.w.Checksum();
  return f.w.End();
}

int CNorvQ7750SysEx::MakeStartSampleAuditionMsg(Buf b, size_t cap, unsigned sample, int index, int deviceId) {
  return SampleOp(b, cap, sample, 0x0A, index, deviceId);
}
int CNorvQ7750SysEx::MakeStopSampleAuditionMsg(Buf b, size_t cap, unsigned sample, int index, int deviceId) {
  return SampleOp(b, cap, sample, 0x0B, index, deviceId);
}
int CNorvQ7750SysEx::MakeSetSampleRootNoteMsg(Buf b, size_t cap, unsigned sample, long note, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecSample);
  ItemLeadIn(f.w, sample, 0x22);
  f.w.Value(note);
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeSetSampleSemitoneMsg(Buf b, size_t cap, unsigned sample, long value, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecSample);
  ItemLeadIn(f.w, sample, 0x23);
  // Sent as a sign byte and a magnitude, so -7 travels as 1, 7. The cast narrows to a signed byte
  // first, so the caller has to pass a value within -128 to 127.
  f.w.SignMagnitude(static_cast<int8_t>(value));
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeSetSampleCentMsg(Buf b, size_t cap, unsigned sample, long value, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecSample);
  ItemLeadIn(f.w, sample, 0x24);
  f.w.SignMagnitude(static_cast<int8_t>(value));
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeSetSamplePlaybackModeMsg(Buf b, size_t cap, unsigned sample, long mode, int index,
                                                  int deviceId) {
  Frame f(b, cap, index, deviceId, kSecSample);
  ItemLeadIn(f.w, sample, 0x28);
  // Goes as a plain byte, since a mode has no sign.
  f.w.Value(mode);
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakeGetSampleInfoMsg(Buf b, size_t cap, unsigned sample, int index, int deviceId) {
  return SampleOp(b, cap, sample, 0x34, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetSampleSettingsMsg(Buf b, size_t cap, unsigned sample, int index, int deviceId) {
  return SampleOp(b, cap, sample, 0x4B, index, deviceId);
}

// ---------------------------------------------------------------------------------------
// Scenes, MIDI files and set lists

int CNorvQ7750SysEx::MakeSelectSceneMsg(Buf b, size_t cap, unsigned scene, int index, int deviceId) {
  return WithNumber(b, cap, kSecScenes, 0x06, scene, index, deviceId);
}
int CNorvQ7750SysEx::MakeDeleteCurrentSceneMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecScenes, 0x08, index, deviceId);
}
int CNorvQ7750SysEx::MakeRenameCurrentSceneMsg(Buf b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecScenes, 0x09, name, kOlderNameLimit, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetSceneCountMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecScenes, 0x10, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetSceneNameMsg(Buf b, size_t cap, unsigned scene, int index, int deviceId) {
  return WithNumber(b, cap, kSecScenes, 0x11, scene, index, deviceId);
}

int CNorvQ7750SysEx::MakeSelectMidiFileMsg(Buf b, size_t cap, unsigned file, int index, int deviceId) {
  return WithNumber(b, cap, kSecMidi, 0x06, file, index, deviceId);
}
int CNorvQ7750SysEx::MakeDeleteCurrentMidiFileMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecMidi, 0x08, index, deviceId);
}
int CNorvQ7750SysEx::MakeRenameCurrentMidiFileMsg(Buf b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecMidi, 0x09, name, kOlderNameLimit, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetMidiFileCountMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecMidi, 0x10, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetMidiFileNameMsg(Buf b, size_t cap, unsigned file, int index, int deviceId) {
  return WithNumber(b, cap, kSecMidi, 0x11, file, index, deviceId);
}
// Set lists share the MIDI file section and are told apart by ops from 0x20 up. They have no
// select step: name, delete and rename each carry the list's number.
int CNorvQ7750SysEx::MakeGetSetListCountMsg(Buf b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecMidi, 0x20, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetSetListNameMsg(Buf b, size_t cap, unsigned list, int index, int deviceId) {
  return WithNumber(b, cap, kSecMidi, 0x21, list, index, deviceId);
}
int CNorvQ7750SysEx::MakeDeleteSetListMsg(Buf b, size_t cap, unsigned list, int index, int deviceId) {
  return WithNumber(b, cap, kSecMidi, 0x22, list, index, deviceId);
}
int CNorvQ7750SysEx::MakeRenameSetListMsg(Buf b, size_t cap, unsigned list, std::string_view name, int index,
                                          int deviceId) {
  Frame f(b, cap, index, deviceId, kSecMidi);
  f.w.Op(0x23);
  // The op comes first and the list number second, since this goes to the section and not to an
  // item. The name follows without a limit.
  f.w.Number14(list);
  f.w.Text(name, kOlderNoLimit);
  f.w.Checksum();
  return f.w.End();
}

// ---------------------------------------------------------------------------------------
// Front panel

int CNorvQ7750SysEx::MakePanelKeyMsg(Buf b, size_t cap, unsigned key, unsigned pressed, int index, int deviceId) {
  // Panel keys are numbered 64 to 110; anything else builds nothing, and the 0 tells the caller
  // not to send.
  if (key < 64 || key > 110) return 0;
  Frame f(b, cap, index, deviceId, kSecPanel);
  // Press and release are separate ops with the same key byte, so a full keystroke takes two
  // messages.
  f.w.Op(pressed ? 0x01 : 0x02);
  f.w.Address(key);
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakePanelWheelMsg(Buf b, size_t cap, long steps, int index, int deviceId) {
  // No movement gives no message, so the direction byte below has just two cases.
  if (steps == 0) return 0;
  Frame f(b, cap, index, deviceId, kSecPanel);
  f.w.Op(0x03);
  f.w.Value(steps < 0 ? 1 : 0);
  // The direction went out in the byte before, so this is the bare step count, held to 8: -12
  // steps are sent as 1, 8. A larger turn needs several messages.
  f.w.Value(std::min<long>(steps < 0 ? -steps : steps, 8));
  f.w.Checksum();
  return f.w.End();
}
int CNorvQ7750SysEx::MakePanelCharMsg(Buf b, size_t cap, unsigned character, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecPanel);
  f.w.Op(0x04);
  f.w.Address(character);  // a character the unit cannot show is not sent
  f.w.Checksum();
  return f.w.End();
}

// ---------------------------------------------------------------------------------------
// Records

int CNorvQ7750SysEx::Records(Buf b, size_t cap, unsigned section, unsigned program, int keygroup, unsigned zone,
                             std::span<const SK34Record> recs, const int32_t* values, bool request, int index,
                             int deviceId) {
  // Writes all parameter blocks and requests for them: program number, keygroup if there is one,
  // then each record as op and data. No checksum is added. The whole table goes into one frame, so
  // a buffer that is too small for it gives 0 and not a partial block.
  Frame f(b, cap, index, deviceId, section);
  f.w.Number14(program);
  // Program and LFO blocks pass -1 because their section has no keygroup byte; writing one would
  // shift every record after it.
  if (keygroup >= 0) f.w.Address(static_cast<unsigned>(keygroup));
  for (const SK34Record& r : recs) {
    // kZoneSub in a table stands for the zone chosen by the caller, so one table serves all zones.
    const unsigned sub = r.sub == kZoneSub ? zone : r.sub;
    f.w.Op(r.op);
    if (request) {
      // A request keeps the shape of a value record, op and three bytes, with zeros in the value
      // places. The values pointer is not read on this path, which is why requests may pass null.
      f.w.Address(sub);
      f.w.Value(0);
      f.w.Value(0);
      continue;
    }
    // Looked up by the record's type and not by its place in the table, so tables may list records
    // in any order, but the array must reach the highest type they name.
    const long v = values[r.type];
    // This encoding needs three bytes for the value alone, so the record has four after its op
    // where the other forms have three.
    if (r.enc == SK34Record::S14) {
      f.w.Address(sub);
      f.w.SignMagnitude14(v);
    } else if (sub != 0) {
      // With a sub address the value moves one place back: 64 goes out as sub, 64, 0 here and as
      // 64, 0, 0 without one. A sub of 0 means the form without the byte, so zone records need a
      // zone number above 0.
      f.w.Address(sub);
      if (r.enc == SK34Record::S) {
        f.w.SignMagnitude(v);
      } else {
        f.w.Value(v);
        f.w.Value(0);
      }
    } else if (r.enc == SK34Record::S) {
      // The sign and magnitude fill two places and the zero fills the third: -5 becomes 1, 5, 0.
      f.w.SignMagnitude(v);
      f.w.Value(0);
    } else {
      f.w.Value(v);
      f.w.Value(0);
      f.w.Value(0);
    }
  }
  return f.w.End();
}

int CNorvQ7750SysEx::MakeProgramRecordsMsg(Buf b, size_t cap, std::span<const int32_t, kProgramValueCount> program,
                                           unsigned programNumber, int index, int deviceId) {
  // The span's fixed size guarantees that the array covers the program types, since Records has no
  // length to check against.
  return Records(b, cap, kSecProgramRecords, programNumber, -1, 0, kProgramRecords, program.data(), false, index,
                 deviceId);
}
int CNorvQ7750SysEx::MakeLFO1RecordsMsg(Buf b, size_t cap, std::span<const int32_t, kLfoValueCount> lfo,
                                        unsigned programNumber, int index, int deviceId) {
  // LFO 1 and LFO 2 receive the same array; the types in their tables pick the half that belongs
  // to each.
  return Records(b, cap, kSecProgramRecords, programNumber, -1, 0, kLFO1Records, lfo.data(), false, index, deviceId);
}
int CNorvQ7750SysEx::MakeLFO2RecordsMsg(Buf b, size_t cap, std::span<const int32_t, kLfoValueCount> lfo,
                                        unsigned programNumber, int index, int deviceId) {
  return Records(b, cap, kSecProgramRecords, programNumber, -1, 0, kLFO2Records, lfo.data(), false, index, deviceId);
}
int CNorvQ7750SysEx::MakeProgramRequestMsg(Buf b, size_t cap, unsigned program, int index, int deviceId) {
  // The program's values are asked for with several tables, so a complete read needs each of these
  // requests, and each reply has to be decoded with its own table.
  return Records(b, cap, kSecProgramRecords, program, -1, 0, kProgramRequest, nullptr, true, index, deviceId);
}
int CNorvQ7750SysEx::MakeProgramRequest2Msg(Buf b, size_t cap, unsigned program, int index, int deviceId) {
  return Records(b, cap, kSecProgramRecords, program, -1, 0, kProgramRequest2, nullptr, true, index, deviceId);
}
int CNorvQ7750SysEx::MakeProgramRequest3Msg(Buf b, size_t cap, unsigned program, int index, int deviceId) {
  return Records(b, cap, kSecProgramRecords, program, -1, 0, kProgramRequest3, nullptr, true, index, deviceId);
}
int CNorvQ7750SysEx::MakeLFORequestMsg(Buf b, size_t cap, unsigned program, int index, int deviceId) {
  return Records(b, cap, kSecProgramRecords, program, -1, 0, kLFORequest, nullptr, true, index, deviceId);
}
int CNorvQ7750SysEx::MakeGetProgNumMsg(Buf b, size_t cap, unsigned program, int index, int deviceId) {
  return Records(b, cap, kSecProgramRecords, program, -1, 0, kGetProgNum, nullptr, true, index, deviceId);
}
int CNorvQ7750SysEx::MakeSetProgNumMsg(Buf b, size_t cap, unsigned program, long value, int index, int deviceId) {
  // A one-record table whose type 0 points at the single value below. A value of 5 goes out as
  // 0x0A, 1, 5, 0.
  static constexpr R rec[] = {{0x0A, 1, R::U, 0}};
  // Clamped but otherwise sent as given, while ReadProgNum adds 1 to the byte it reads, so a
  // number read back is one higher than the value set here.
  const int32_t v[1] = {static_cast<int32_t>(std::clamp<long>(value, 0, 0x7F))};
  return Records(b, cap, kSecProgramRecords, program, -1, 0, rec, v, false, index, deviceId);
}

int CNorvQ7750SysEx::MakeKeygroupParamMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned op,
                                          const uint8_t* data, int count, int index, int deviceId) {
  (void)count;  // always three data bytes
  if (!data) return 0;
  Frame f(b, cap, index, deviceId, kSecKeygroupRecords);
  f.w.Number14(program);
  f.w.Address(keygroup);
  f.w.Op(op);
  // Reads three bytes whatever the count says, so the caller must provide three and fill unused
  // ones with 0.
  for (int i = 0; i < 3; ++i) f.w.Value(data[i]);
  return f.w.End();
}

// An unknown number gives an empty table, from which Records would build a frame of addresses
// without a record.
static std::span<const SK34Record> KgRequestTable(int which) {
  switch (which) {
    case 1: return kKgReq1;
    case 2: return kKgReq2;
    case 3: return kKgReq3;
    case 4: return kKgReq4;
    case 5: return kKgReq5;
    case 6: return kKgReq6;
    default: return {};
  }
}
// There is no table 1 here: those records need the key range unpacked and put in a chosen order,
// which MakeKeygroupRecords1Msg does with tables of its own.
static std::span<const SK34Record> KgRecordTable(int which) {
  switch (which) {
    case 2: return kKgRec2;
    case 3: return kKgRec3;
    case 4: return kKgRec4;
    case 5: return kKgRec5;
    case 6: return kKgRec6;
    default: return {};
  }
}

// The number is pasted into the method's name and also picks the table, so the two cannot drift
// apart. Keygroup 0 is accepted in requests, unlike in the messages that set values.
#define K34_KG_REQUEST(N)                                                                                             \
  int CNorvQ7750SysEx::MakeKeygroupRequest##N##Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, int index, \
                                                   int deviceId) {                                                    \
    return Records(b, cap, kSecKeygroupRecords, program, static_cast<int>(keygroup), 0, KgRequestTable(N), nullptr,   \
                   true, index, deviceId);                                                                            \
  }
K34_KG_REQUEST(1)
K34_KG_REQUEST(2)
K34_KG_REQUEST(3)
K34_KG_REQUEST(4)
K34_KG_REQUEST(5)
K34_KG_REQUEST(6)
#undef K34_KG_REQUEST

int CNorvQ7750SysEx::MakeKeygroupRecords1Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, KeygroupValues v,
                                             unsigned lowFirst, int index, int deviceId) {
  // Keygroup 0 is refused for every message that writes a keygroup block, so nothing is built.
  if (keygroup == 0) return 0;
  // Type 0 holds both ends of the range: 12324 is 36 + 96 * 128, so the low key is 36 and the high
  // key 96.
  const int32_t keys = v[0];
  // The key-range records in the order that keeps the range valid on the unit.
  const int32_t vals[4] = {keys & 0x7F, (keys >> 7) & 0x7F, v[1], v[2]};
  // The last field indexes the four values gathered above, not the keygroup parameter types, so
  // these tables work with that array alone.
  static constexpr R lowFirstRecs[] = {{0x04, 0, R::U, 0}, {0x05, 0, R::U, 1}, {0x06, 0, R::U, 2}, {0x09, 0, R::U, 3}};
  static constexpr R highFirstRecs[] = {{0x05, 0, R::U, 1}, {0x04, 0, R::U, 0}, {0x06, 0, R::U, 2}, {0x09, 0, R::U, 3}};
  // Moving a range from 36..48 up to 60..72 needs the high key first, as a low key of 60 would
  // stand above the old high key of 48 for a moment; moving down needs the low key first. The
  // caller knows the old range and so makes the choice.
  return Records(b, cap, kSecKeygroupRecords, program, static_cast<int>(keygroup), 0,
                 lowFirst ? std::span<const R>(lowFirstRecs) : std::span<const R>(highFirstRecs), vals, false, index,
                 deviceId);
}

// The number selects both the method's name and its table, as with the requests. The values are
// the full keygroup array, and each table picks its types from it.
#define K34_KG_RECORDS(N)                                                                                           \
  int CNorvQ7750SysEx::MakeKeygroupRecords##N##Msg(Buf b, size_t cap, unsigned program, unsigned keygroup,          \
                                                   KeygroupValues v, int index, int deviceId) {                     \
    if (keygroup == 0) return 0;                                                                                    \
    return Records(b, cap, kSecKeygroupRecords, program, static_cast<int>(keygroup), 0, KgRecordTable(N), v.data(), \
                   false, index, deviceId);                                                                         \
  }
K34_KG_RECORDS(2)
K34_KG_RECORDS(3)
K34_KG_RECORDS(4)
K34_KG_RECORDS(5)
K34_KG_RECORDS(6)
#undef K34_KG_RECORDS

int CNorvQ7750SysEx::MakeZoneSampleNameMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone,
                                           std::string_view name, int index, int deviceId) {
  Frame f(b, cap, index, deviceId, kSecZoneRecords);
  f.w.Number14(program);
  f.w.Address(keygroup);
  // The name is text of varying length and does not fit the fixed record shape, so it is sent on
  // its own and not through Records.
  f.w.Op(0x01);
  f.w.Address(zone);
  f.w.Text(name, kOlderNameLimit);
  return f.w.End();
}
int CNorvQ7750SysEx::MakeZoneRequestMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone,
                                        int index, int deviceId) {
  // The unit answers in the order asked, so these ops must stay in the order in which
  // ReadZoneReply unpacks them. The name op comes last because the name has no fixed length and
  // would hide where the next value starts. Types 10 and 9 are swapped on purpose: 0x2B is the low
  // velocity and 0x2C the high one.
  static constexpr R withName[] = {
      {0x22, kZoneSub, R::S, 0},   {0x23, kZoneSub, R::U, 1},  {0x24, kZoneSub, R::U, 2}, {0x25, kZoneSub, R::S, 3},
      {0x26, kZoneSub, R::S, 4},   {0x27, kZoneSub, R::S, 5},  {0x28, kZoneSub, R::U, 6}, {0x29, kZoneSub, R::U, 7},
      {0x2A, kZoneSub, R::S14, 8}, {0x2B, kZoneSub, R::U, 10}, {0x2C, kZoneSub, R::U, 9}, {0x2D, kZoneSub, R::U, 11},
      {0x2E, kZoneSub, R::U, 12},  {0x21, kZoneSub, R::U, 0},
  };
  return Records(b, cap, kSecZoneRecords, program, static_cast<int>(keygroup), zone, withName, nullptr, true, index,
                 deviceId);
}
int CNorvQ7750SysEx::MakeZoneSampleNameRequestMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone,
                                                  int index, int deviceId) {
  return Records(b, cap, kSecZoneRecords, program, static_cast<int>(keygroup), zone, kZoneNameRequest, nullptr, true,
                 index, deviceId);
}
int CNorvQ7750SysEx::MakeZoneRecordsMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone,
                                        std::span<const int32_t, kZoneValueCount> zoneValues, int index, int deviceId) {
  return Records(b, cap, kSecZoneRecords, program, static_cast<int>(keygroup), zone, kZoneRecords, zoneValues.data(),
                 false, index, deviceId);
}
int CNorvQ7750SysEx::MakeZoneParamMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone,
                                      unsigned op, const uint8_t* data, int count, int index, int deviceId) {
  if (count >= 1 && count <= 3 && !data) return 0;
  Frame f(b, cap, index, deviceId, kSecZoneRecords);
  f.w.Number14(program);
  f.w.Address(keygroup);
  // One value is padded with a 0, so counts of 1 and 2 both give two data bytes after the zone. A
  // count of 3 gives three, the room a sign and a 14-bit magnitude need.
  if (count >= 1 && count <= 3) {
    f.w.Op(op);
    f.w.Address(zone);
    f.w.Value(data[0]);
    f.w.Value(count >= 2 ? data[1] : 0);
    if (count == 3) f.w.Value(data[2]);
  }
  return f.w.End();
}

int CNorvQ7750SysEx::MakeNoteOnMsg(Buf b, size_t cap, long note, long velocity, unsigned channel, int index,
                                   int deviceByte) {
  (void)index;
  // The device byte is used whole as the fourth byte, so it is checked here and not combined with
  // a base value. The capacity check covers the seven fixed bytes below, which are written without
  // the writer's own checks.
  if (!b || cap < 7 || deviceByte < 0 || deviceByte > 0x7F) return 0;
  b[0] = 0xF0;
  b[1] = 0x47;
  b[2] = 0x5E;
  b[3] = static_cast<uint8_t>(deviceByte);
  // Builds a MIDI note-on status; masking keeps a channel above 15 from changing the message type,
  // so 17 plays on 1. By MIDI convention a velocity of 0 means note off.
  b[4] = static_cast<uint8_t>(0x90 | (channel & 0x0F));
  b[5] = static_cast<uint8_t>(std::clamp<long>(note, 0, 0x7F));
  b[6] = static_cast<uint8_t>(std::clamp<long>(velocity, 0, 0x7F));
  return 7;
}

// ---------------------------------------------------------------------------------------
// Tables

std::span<const SK34Record> CNorvQ7750SysEx::ProgramRecords() { return kProgramRecords; }
// These accessors give callers the tables that the builders use. Pass the one that belongs to the
// request to ReadRecordValues; the returned values follow the table's order, and each record's
// type says which parameter a value is.
std::span<const SK34Record> CNorvQ7750SysEx::LFO1Records() { return kLFO1Records; }
std::span<const SK34Record> CNorvQ7750SysEx::LFO2Records() { return kLFO2Records; }
std::span<const SK34Record> CNorvQ7750SysEx::ProgramRequestRecords() { return kProgramRequest; }
std::span<const SK34Record> CNorvQ7750SysEx::ProgramRequest2Records() { return kProgramRequest2; }
std::span<const SK34Record> CNorvQ7750SysEx::ProgramRequest3Records() { return kProgramRequest3; }
std::span<const SK34Record> CNorvQ7750SysEx::LFORequestRecords() { return kLFORequest; }
std::span<const SK34Record> CNorvQ7750SysEx::KeygroupRequestRecords(int which) { return KgRequestTable(which); }
// Gives an empty span for 1, because that block has no fixed record order.
std::span<const SK34Record> CNorvQ7750SysEx::KeygroupRecords(int which) { return KgRecordTable(which); }
std::span<const SK34Record> CNorvQ7750SysEx::ZoneRecords() { return kZoneRecords; }
std::span<const SK34Record> CNorvQ7750SysEx::ZoneRequestRecords() { return kZoneRequest; }

// ---------------------------------------------------------------------------------------
// Replies

std::optional<float> CNorvQ7750SysEx::ReadOSVersion(const COlderReply& r) {
  // Checks status, section and op, so an error or the answer to another request is not taken for a
  // version.
  if (!r.Answers(COlderReply::kData, kSecSystem, 0x00)) return std::nullopt;
  const auto major = r.Byte(0), minor = r.Byte(1);
  if (!major || !minor) return std::nullopt;
  // The minor byte counts hundredths: 2 and 5 give 2.05, not 2.5. The result is a float, so
  // compare it with a range and not for equality.
  return static_cast<float>(*major) + static_cast<float>(*minor) * 0.01f;
}

// An empty result means a wrong or short reply, which keeps it apart from a byte that really is 0.
// ReadNumber and ReadName work the same way.
std::optional<uint8_t> CNorvQ7750SysEx::ReadByte(const COlderReply& r, unsigned section, unsigned op) {
  if (!r.Answers(COlderReply::kData, section, op)) return std::nullopt;
  return r.Byte(0);
}

std::optional<uint16_t> CNorvQ7750SysEx::ReadNumber(const COlderReply& r, unsigned section, unsigned op) {
  if (!r.Answers(COlderReply::kData, section, op)) return std::nullopt;
  return r.Number14(0);
}

std::optional<std::string> CNorvQ7750SysEx::ReadName(const COlderReply& r, unsigned section, unsigned op) {
  if (!r.Answers(COlderReply::kData, section, op)) return std::nullopt;
  return r.Name(0);
}

// Reads the packed values from `at` on; false when the data ends first.
static bool UnpackRecords(const COlderReply& r, size_t& at, std::span<const SK34Record> records,
                          std::vector<int32_t>& out) {
  // A reply packs the bare values, without the ops and padding of a sent record, so the encoding
  // alone tells how far to move: 1, 2 or 3 bytes. One wrong encoding in a table would misread
  // every value after it. The position is left after the last value for callers that read on.
  for (const SK34Record& rec : records) {
    if (rec.enc == SK34Record::U) {
      const auto v = r.Byte(at);
      if (!v) return false;
      out.push_back(*v);
      at += 1;
    } else if (rec.enc == SK34Record::S) {
      const auto v = r.SignMagnitude(at);
      if (!v) return false;
      out.push_back(*v);
      at += 2;
    } else {
      const auto sign = r.Byte(at), hi = r.Byte(at + 1), lo = r.Byte(at + 2);
      if (!sign || !hi || !lo) return false;
      // Undoes the split made when sending: 1, 1, 72 becomes -(128 + 72) = -200.
      const int32_t magnitude = (*hi << 7) | *lo;
      out.push_back(*sign ? -magnitude : magnitude);
      at += 3;
    }
  }
  return true;
}

std::optional<std::vector<int32_t>> CNorvQ7750SysEx::ReadRecordValues(const COlderReply& r, unsigned section,
                                                                      std::span<const SK34Record> records) {
  // Matches on the section alone, because one reply holds the values of many ops. The caller must
  // know which request is being answered, as another table of the same section would decode
  // without an error and give wrong values.
  if (!r.Valid() || r.Status() != COlderReply::kData || r.Section() != section) return std::nullopt;
  std::vector<int32_t> out;
  size_t at = 0;
  if (!UnpackRecords(r, at, records, out)) return std::nullopt;
  return out;
}

bool CNorvQ7750SysEx::ReadZoneReply(const COlderReply& r, std::span<int32_t, kZoneValueCount> values,
                                    std::string& sampleName) {
  // Everything is unpacked into a local list first, so a failed read leaves the caller's values
  // and name as they were.
  if (!r.Valid() || r.Status() != COlderReply::kData || r.Section() != kSecZoneRecords) return false;
  std::vector<int32_t> got;
  size_t at = 0;
  if (!UnpackRecords(r, at, kZoneRequest, got)) return false;
  // The name starts where the last value ended, which is why the request asks for it last.
  const auto name = r.Name(at);
  if (!name) return false;
  // The list is in the table's order while the caller's array is by type, so each value is put in
  // place through its record.
  for (size_t i = 0; i < std::size(kZoneRequest); ++i) values[kZoneRequest[i].type] = got[i];
  sampleName = name->substr(0, 32);
  return true;
}

std::optional<SK34PartValues> CNorvQ7750SysEx::ReadPartValues(const COlderReply& r) {
  // The size is checked up front because the bytes are then read directly. They fill the struct in
  // order, so its members must stay in the order in which the unit sends them.
  if (!r.Answers(COlderReply::kData, kSecMulti, 0x47) || r.DataSize() < 12) return std::nullopt;
  const uint8_t* d = r.Data();
  return SK34PartValues{d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11]};
}

std::optional<CNorvQ7750SysEx::ProgNum> CNorvQ7750SysEx::ReadProgNum(const COlderReply& r, unsigned section,
                                                                     unsigned op) {
  // Record replies are matched by their section; the multi query by section and op.
  if (section == kSecProgramRecords) {
    if (!r.Valid() || r.Status() != COlderReply::kData || r.Section() != section) return std::nullopt;
  } else if (!r.Answers(COlderReply::kData, section, op)) {
    return std::nullopt;
  }
  // The first byte tells whether a number is set and the second counts from 0, so a reply of 1, 0
  // means program number 1 and is reported as set.
  const auto flag = r.Byte(0), number = r.Byte(1);
  if (!flag || !number) return std::nullopt;
  return ProgNum{*flag != 0, static_cast<unsigned>(*number) + 1};
}

std::optional<SK34SampleInfo> CNorvQ7750SysEx::ReadSampleInfo(const COlderReply& r) {
  // Ten bytes are two single bytes and two 28-bit numbers of four bytes each, so the reads below
  // stay inside the data and can be dereferenced without a check.
  if (!r.Answers(COlderReply::kData, kSecSample, 0x34) || r.DataSize() < 10) return std::nullopt;
  SK34SampleInfo info;
  info.memoryType = *r.Byte(0);
  info.channels = *r.Byte(1);
  info.length = *r.Number28(2);
  info.rate = *r.Number28(6);
  return info;
}

std::optional<SK34SampleSettings> CNorvQ7750SysEx::ReadSampleSettings(const COlderReply& r) {
  // The fields add up to 22 bytes: two positions (8), root note (1), semitone and cent (2 each),
  // playback mode (1) and two more positions (8). The last two positions follow the small fields,
  // so the four are not consecutive in the reply.
  if (!r.Answers(COlderReply::kData, kSecSample, 0x4B) || r.DataSize() < 22) return std::nullopt;
  SK34SampleSettings s;
  s.position[0] = *r.Number28(0);
  s.position[1] = *r.Number28(4);
  s.rootNote = *r.Byte(8);
  s.semitone = *r.SignMagnitude(9);
  s.cent = *r.SignMagnitude(11);
  s.playbackMode = *r.Byte(13);
  s.position[2] = *r.Number28(14);
  s.position[3] = *r.Number28(18);
  return s;
}

std::vector<uint8_t> CNorvQ7750SysEx::ReadPartStatus(const COlderReply& r, size_t partCount) {
  if (!r.Answers(COlderReply::kData, kSecMulti, 0x48)) return {};
  // The unit may send fewer bytes than there are parts, so the result can be shorter than
  // partCount and callers must check its size before indexing.
  const size_t n = std::min(partCount, r.DataSize());
  return std::vector<uint8_t>(r.Data(), r.Data() + n);
}

std::vector<OlderDriveEntry> CNorvQ7750SysEx::ReadDiskList(const COlderReply& r, size_t announced) {
  // An empty list stands both for a reply that does not match and for one without entries; the
  // announced count is passed on for the entries to be read against.
  if (!r.Answers(COlderReply::kData, kSecDisks, 0x05)) return {};
  return r.DriveEntries(announced);
}

std::optional<uint32_t> CNorvQ7750SysEx::ReadFileSize(const COlderReply& r) {
  if (!r.Answers(COlderReply::kData, kSecDisks, 0x23)) return std::nullopt;
  // Four bytes of seven bits each, so the largest size that can be reported is 268435455 bytes.
  return r.Number28(0);
}

}  // namespace VELMO_NS
