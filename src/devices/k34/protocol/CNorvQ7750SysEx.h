#pragma once
// Requests of the older family (F0 47 5E frames) and the reading of the unit's replies.
//
// Every builder has the form Make...Msg(buffer, capacity, arguments..., index, deviceId),
// writes one frame at the start of the buffer and answers its length, or 0 when nothing was
// built (null buffer, an argument the message does not accept, or a frame that does not fit
// the capacity); the caller then sends nothing. The safety rules of the frame writer
// (OlderProtocolSysEx.h) hold for every message: all body bytes 0..0x7F, names encoded and
// cut, nothing written past the capacity. Builders never change the caller's text: use
// UnitName() for the name exactly as the unit will store it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/common/protocol/OlderProtocolSysEx.h"

namespace VELMO_NS {

// One parameter record of the record messages (sections 0x38, 0x3A, 0x3C).
struct SK34Record {
  enum Enc : uint8_t { U, S, S14 };  // unsigned byte; sign and magnitude; sign and 14 bits
  uint8_t op;
  uint8_t sub;  // sub-index (LFO, stage, slot); 0 for none; kZoneSub: the zone number
  uint8_t enc;
  uint8_t type;  // the parameter's type number in its value array (see the tables)
};
inline constexpr uint8_t kZoneSub = 0xFF;
// Pseudo types of the keygroup key range: type 0 packs both keys (low | high << 7).
inline constexpr uint8_t kTypeLowKey = 0xF0;
inline constexpr uint8_t kTypeHighKey = 0xF1;
// Value arrays the record messages take, indexed by parameter type.
inline constexpr size_t kProgramValueCount = 30;   // program parameters 0..29
inline constexpr size_t kLfoValueCount = 26;       // LFO 1: 0..12, LFO 2: 13..25
inline constexpr size_t kKeygroupValueCount = 51;  // keygroup parameters 0..50
inline constexpr size_t kZoneValueCount = 14;      // zone parameters 0..12, 13: keygroup flag
inline constexpr uint8_t kZoneFlagType = 13;

// The twelve values of one multi part, in reply order.
struct SK34PartValues {
  uint8_t midiChannel, mute, solo, level, output, pan, fxChannel, fxLevel, fineTune, transpose, lowNote, highNote;
};

// The first full record of a sample (op 0x34) and the second (op 0x4B).
struct SK34SampleInfo {
  uint8_t memoryType = 0;
  uint8_t channels = 0;
  uint32_t length = 0;  // frames
  uint32_t rate = 0;
};
struct SK34SampleSettings {
  uint32_t position[4] = {};
  uint8_t rootNote = 0;
  int semitone = 0;
  int cent = 0;
  uint8_t playbackMode = 0;
};

class CNorvQ7750SysEx : public COlderProtocolSysEx {
 public:
  using Buf = uint8_t*;

  // The name as the unit will store it (encoded, cut to 58 characters).
  static std::string UnitName(std::string_view name) { return EncodeOlderName(name, kOlderNameLimit); }

  // Unit control, section 0x00.
  int MakeUnitControl1Msg(Buf b, size_t cap, unsigned value, int index = 0, int deviceId = 0);
  int MakeRequestBracketMsg(Buf b, size_t cap, unsigned on, int index = 0, int deviceId = 0);
  int MakeEnableChecksumsMsg(Buf b, size_t cap, unsigned on, int index = 0, int deviceId = 0);
  int MakeStillAliveMsg(Buf b, size_t cap, unsigned on, int index = 0, int deviceId = 0);

  // System, section 0x02.
  int MakeGetOSVersionMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetOSSubVersionMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeSetUnitNameMsg(Buf b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeGetUnitNameMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetUnitValueMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeSetPlayModeMsg(Buf b, size_t cap, unsigned mode, int index = 0, int deviceId = 0);
  int MakeSetPanelLockMsg(Buf b, size_t cap, unsigned on, int index = 0, int deviceId = 0);
  int MakeGetPlayModeMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetPanelLockMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetFreeWaveMemMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetFreeCPUMemMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeDeleteAllMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);

  // Programs, sections 0x0A and 0x2A.
  int MakeNewProgramMsg(Buf b, size_t cap, std::string_view name, unsigned keygroups, int index = 0, int deviceId = 0);
  int MakeSelectProgramByNameMsg(Buf b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeSelectProgramMsg(Buf b, size_t cap, unsigned program, int index = 0, int deviceId = 0);
  int MakeDeleteCurrentProgramMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeRenameCurrentProgramMsg(Buf b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeGetProgramCountMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetCurrentProgramMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetCurrentProgramNameMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetKeygroupCountMsg(Buf b, size_t cap, unsigned program, int index = 0, int deviceId = 0);
  int MakeItemParamMsg(Buf b, size_t cap, unsigned program, unsigned op, const uint8_t* data, uint16_t count,
                       int index = 0, int deviceId = 0);

  // Multis, sections 0x0C and 0x2C.
  int MakeSetNewMultiPartsMsg(Buf b, size_t cap, unsigned parts, int index = 0, int deviceId = 0);
  int MakeCreateMultiMsg(Buf b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeSelectMultiMsg(Buf b, size_t cap, unsigned multi, int index = 0, int deviceId = 0);
  int MakeDeleteCurrentMultiMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeRenameCurrentMultiMsg(Buf b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeGetMultiCountMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetCurrentMultiMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetMultiProgNumMsg(Buf b, size_t cap, unsigned multi, int index = 0, int deviceId = 0);
  int MakeGetMultiNameMsg(Buf b, size_t cap, unsigned multi, int index = 0, int deviceId = 0);
  int MakeGetPartCountMsg(Buf b, size_t cap, unsigned multi, int index = 0, int deviceId = 0);
  int MakeGetAllPartsMsg(Buf b, size_t cap, unsigned multi, int index = 0, int deviceId = 0);
  int MakeGetPartProgramNameMsg(Buf b, size_t cap, unsigned multi, unsigned part, int index = 0, int deviceId = 0);
  int MakeGetPartValuesMsg(Buf b, size_t cap, unsigned multi, unsigned part, int index = 0, int deviceId = 0);
  int MakePartProgramMsg(Buf b, size_t cap, unsigned multi, unsigned part, unsigned program, int index = 0,
                         int deviceId = 0);
  int MakePartProgramByNameMsg(Buf b, size_t cap, unsigned multi, unsigned part, std::string_view name, int index = 0,
                               int deviceId = 0);
  int MakePartNoProgramMsg(Buf b, size_t cap, unsigned multi, unsigned part, int index = 0, int deviceId = 0);
  int MakePartMidiChannelMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0,
                             int deviceId = 0);
  int MakePartMuteMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0, int deviceId = 0);
  int MakePartSoloMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0, int deviceId = 0);
  int MakePartLevelMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0, int deviceId = 0);
  int MakePartOutputMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0, int deviceId = 0);
  int MakePartPanMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0, int deviceId = 0);
  int MakePartFXChannelMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0,
                           int deviceId = 0);
  int MakePartFXLevelMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0, int deviceId = 0);
  int MakePartFineTuneMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0,
                          int deviceId = 0);
  int MakePartTransposeMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0,
                           int deviceId = 0);
  int MakePartLowNoteMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0, int deviceId = 0);
  int MakePartHighNoteMsg(Buf b, size_t cap, unsigned multi, unsigned part, long value, int index = 0,
                          int deviceId = 0);

  // Samples, sections 0x0E and 0x2E.
  int MakeSelectSampleMsg(Buf b, size_t cap, unsigned sample, int index = 0, int deviceId = 0);
  int MakeDeleteCurrentSampleMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeRenameCurrentSampleMsg(Buf b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeGetSampleCountMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetSampleNameMsg(Buf b, size_t cap, unsigned sample, int index = 0, int deviceId = 0);
  int MakeStartSampleAuditionMsg(Buf b, size_t cap, unsigned sample, int index = 0, int deviceId = 0);
  int MakeStopSampleAuditionMsg(Buf b, size_t cap, unsigned sample, int index = 0, int deviceId = 0);
  int MakeSetSampleRootNoteMsg(Buf b, size_t cap, unsigned sample, long note, int index = 0, int deviceId = 0);
  int MakeSetSampleSemitoneMsg(Buf b, size_t cap, unsigned sample, long value, int index = 0, int deviceId = 0);
  int MakeSetSampleCentMsg(Buf b, size_t cap, unsigned sample, long value, int index = 0, int deviceId = 0);
  int MakeSetSamplePlaybackModeMsg(Buf b, size_t cap, unsigned sample, long mode, int index = 0, int deviceId = 0);
  int MakeGetSampleInfoMsg(Buf b, size_t cap, unsigned sample, int index = 0, int deviceId = 0);
  int MakeGetSampleSettingsMsg(Buf b, size_t cap, unsigned sample, int index = 0, int deviceId = 0);

  // Scenes, section 0x14.
  int MakeSelectSceneMsg(Buf b, size_t cap, unsigned scene, int index = 0, int deviceId = 0);
  int MakeDeleteCurrentSceneMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeRenameCurrentSceneMsg(Buf b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeGetSceneCountMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetSceneNameMsg(Buf b, size_t cap, unsigned scene, int index = 0, int deviceId = 0);

  // MIDI files and set lists, section 0x16.
  int MakeSelectMidiFileMsg(Buf b, size_t cap, unsigned file, int index = 0, int deviceId = 0);
  int MakeDeleteCurrentMidiFileMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeRenameCurrentMidiFileMsg(Buf b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeGetMidiFileCountMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetMidiFileNameMsg(Buf b, size_t cap, unsigned file, int index = 0, int deviceId = 0);
  int MakeGetSetListCountMsg(Buf b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetSetListNameMsg(Buf b, size_t cap, unsigned list, int index = 0, int deviceId = 0);
  int MakeDeleteSetListMsg(Buf b, size_t cap, unsigned list, int index = 0, int deviceId = 0);
  int MakeRenameSetListMsg(Buf b, size_t cap, unsigned list, std::string_view name, int index = 0, int deviceId = 0);

  // Front panel, section 0x20.
  int MakePanelKeyMsg(Buf b, size_t cap, unsigned key, unsigned pressed, int index = 0, int deviceId = 0);
  int MakePanelWheelMsg(Buf b, size_t cap, long steps, int index = 0, int deviceId = 0);
  int MakePanelCharMsg(Buf b, size_t cap, unsigned character, int index = 0, int deviceId = 0);

  // Program records, section 0x3C. Value arrays are indexed by parameter type.
  int MakeProgramRecordsMsg(Buf b, size_t cap, std::span<const int32_t, kProgramValueCount> program,
                            unsigned programNumber, int index = 0, int deviceId = 0);
  int MakeLFO1RecordsMsg(Buf b, size_t cap, std::span<const int32_t, kLfoValueCount> lfo, unsigned programNumber,
                         int index = 0, int deviceId = 0);
  int MakeLFO2RecordsMsg(Buf b, size_t cap, std::span<const int32_t, kLfoValueCount> lfo, unsigned programNumber,
                         int index = 0, int deviceId = 0);
  int MakeProgramRequestMsg(Buf b, size_t cap, unsigned program, int index = 0, int deviceId = 0);
  int MakeProgramRequest2Msg(Buf b, size_t cap, unsigned program, int index = 0, int deviceId = 0);
  int MakeProgramRequest3Msg(Buf b, size_t cap, unsigned program, int index = 0, int deviceId = 0);
  int MakeLFORequestMsg(Buf b, size_t cap, unsigned program, int index = 0, int deviceId = 0);
  int MakeGetProgNumMsg(Buf b, size_t cap, unsigned program, int index = 0, int deviceId = 0);
  int MakeSetProgNumMsg(Buf b, size_t cap, unsigned program, long value, int index = 0, int deviceId = 0);

  // Keygroup records, section 0x3A (keygroup numbers are 1-based; 0 addresses every keygroup
  // in the single-parameter message only).
  int MakeKeygroupParamMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned op, const uint8_t* data,
                           int count, int index = 0, int deviceId = 0);
  int MakeKeygroupRequest1Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, int index = 0, int deviceId = 0);
  int MakeKeygroupRequest2Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, int index = 0, int deviceId = 0);
  int MakeKeygroupRequest3Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, int index = 0, int deviceId = 0);
  int MakeKeygroupRequest4Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, int index = 0, int deviceId = 0);
  int MakeKeygroupRequest5Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, int index = 0, int deviceId = 0);
  int MakeKeygroupRequest6Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, int index = 0, int deviceId = 0);
  using KeygroupValues = std::span<const int32_t, kKeygroupValueCount>;
  int MakeKeygroupRecords1Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, KeygroupValues v,
                              unsigned lowFirst, int index = 0, int deviceId = 0);
  int MakeKeygroupRecords2Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, KeygroupValues v, int index = 0,
                              int deviceId = 0);
  int MakeKeygroupRecords3Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, KeygroupValues v, int index = 0,
                              int deviceId = 0);
  int MakeKeygroupRecords4Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, KeygroupValues v, int index = 0,
                              int deviceId = 0);
  int MakeKeygroupRecords5Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, KeygroupValues v, int index = 0,
                              int deviceId = 0);
  int MakeKeygroupRecords6Msg(Buf b, size_t cap, unsigned program, unsigned keygroup, KeygroupValues v, int index = 0,
                              int deviceId = 0);

  // Zone records, section 0x38 (zones 1..4).
  int MakeZoneSampleNameMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone,
                            std::string_view name, int index = 0, int deviceId = 0);
  int MakeZoneRequestMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone, int index = 0,
                         int deviceId = 0);
  int MakeZoneSampleNameRequestMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone, int index = 0,
                                   int deviceId = 0);
  int MakeZoneRecordsMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone,
                         std::span<const int32_t, kZoneValueCount> zoneValues, int index = 0, int deviceId = 0);
  int MakeZoneParamMsg(Buf b, size_t cap, unsigned program, unsigned keygroup, unsigned zone, unsigned op,
                       const uint8_t* data, int count, int index = 0, int deviceId = 0);

  // Seven bytes, no F7: F0 47 5E, the device byte, 0x90 | channel, note, velocity.
  int MakeNoteOnMsg(Buf b, size_t cap, long note, long velocity, unsigned channel, int index = 0, int deviceByte = 0);

  // ---- Record tables (the order of the records in each message) ----
  static std::span<const SK34Record> ProgramRecords();
  static std::span<const SK34Record> LFO1Records();
  static std::span<const SK34Record> LFO2Records();
  static std::span<const SK34Record> ProgramRequestRecords();
  static std::span<const SK34Record> ProgramRequest2Records();
  static std::span<const SK34Record> ProgramRequest3Records();
  static std::span<const SK34Record> LFORequestRecords();
  static std::span<const SK34Record> KeygroupRequestRecords(int which);  // 1..6
  static std::span<const SK34Record> KeygroupRecords(int which);         // 2..6 (1 is the key range)
  static std::span<const SK34Record> ZoneRecords();
  static std::span<const SK34Record> ZoneRequestRecords();  // without the trailing name record

  // ---- Reading replies. Each answers nothing unless the reply is 'R' for the expected
  // section and op and holds every value it promises. ----
  // OS version as major + minor / 100.
  static std::optional<float> ReadOSVersion(const COlderReply& r);
  // One byte at offset 9 of a reply to (section, op).
  static std::optional<uint8_t> ReadByte(const COlderReply& r, unsigned section, unsigned op);
  // A 14-bit count or item number at offsets 9 and 10.
  static std::optional<uint16_t> ReadNumber(const COlderReply& r, unsigned section, unsigned op);
  static std::optional<std::string> ReadName(const COlderReply& r, unsigned section, unsigned op);
  // Values packed in the order of the records: one byte for U, two for S, three for S14.
  static std::optional<std::vector<int32_t>> ReadRecordValues(const COlderReply& r, unsigned section,
                                                              std::span<const SK34Record> records);
  // The zone request's reply: the 13 zone values by type (index 13 untouched) and the name.
  static bool ReadZoneReply(const COlderReply& r, std::span<int32_t, kZoneValueCount> values, std::string& sampleName);
  static std::optional<SK34PartValues> ReadPartValues(const COlderReply& r);
  // Program-change number (multi op 0x41 or program record 0x11): nothing when the item has
  // none, else the number (reply byte 10 + 1).
  struct ProgNum {
    bool present;
    unsigned number;
  };
  static std::optional<ProgNum> ReadProgNum(const COlderReply& r, unsigned section, unsigned op);
  static std::optional<SK34SampleInfo> ReadSampleInfo(const COlderReply& r);
  static std::optional<SK34SampleSettings> ReadSampleSettings(const COlderReply& r);
  // Status of every part ('R' to multi op 0x48): one byte per part (bit 0 mute, bit 1 solo),
  // at most `partCount` and only as many as the reply holds.
  static std::vector<uint8_t> ReadPartStatus(const COlderReply& r, size_t partCount);
  // Disk list ('R' to disks op 0x05): at most `announced` complete entries.
  static std::vector<OlderDriveEntry> ReadDiskList(const COlderReply& r, size_t announced);
  // File info ('R' to disks op 0x23): the 28-bit size, most significant group first.
  static std::optional<uint32_t> ReadFileSize(const COlderReply& r);

 private:
  int Records(Buf b, size_t cap, unsigned section, unsigned program, int keygroup, unsigned zone,
              std::span<const SK34Record> recs, const int32_t* values, bool request, int index, int deviceId);
  int PartValue(Buf b, size_t cap, unsigned op, bool checksum, unsigned multi, unsigned part, long value, int index,
                int deviceId);
  int UnitSwitch(Buf b, size_t cap, unsigned op, unsigned on, bool checksumOnlyWhenOn, int index, int deviceId);
};

}  // namespace VELMO_NS
