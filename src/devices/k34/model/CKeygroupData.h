#pragma once
// One keygroup of an older-family program: its parameters in six blocks and its four zones,
// kept byte for byte in the layout of the keygroup file (16-bit values little-endian, signed
// ones as two's complement). It reads itself from the unit, sends every change at once and
// sends itself whole. One keygroup without a program is the plug-in's keygroup clipboard.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/CKeygroupFile.h"
#include "protocol/CNorvQ7750SysEx.h"

class CFile;
class CVelmoMsg;

namespace VELMO_NS {

class CProgram;

class CKeygroupData {
 public:
  static constexpr size_t kZoneCount = 4;
  static constexpr size_t kZoneSize = 68;
  static constexpr size_t kBlocksSize = 106;
  static constexpr size_t kNameSize = 32;
  static constexpr int kParamCount = static_cast<int>(kKeygroupValueCount);      // types 0..50
  static constexpr int kZoneParamCount = static_cast<int>(kZoneValueCount) - 1;  // types 0..12
  // Byte offset of block 1..6 within the keygroup's bytes (index 0 unused).
  static constexpr size_t kBlockOffset[7] = {0, 0, 8, 24, 44, 62, 80};
  static constexpr size_t kBlockSize[7] = {0, 8, 16, 20, 18, 18, 26};

  // A keygroup of `program` at 0-based `index`; reads block 1 from the unit at once. With no
  // program (the clipboard) nothing is read.
  CKeygroupData(CProgram* program, unsigned short index);
  virtual ~CKeygroupData();
  CKeygroupData(const CKeygroupData&) = delete;
  // Copies the blocks and the zones; program and index stay.
  CKeygroupData& operator=(const CKeygroupData& other);

  // The plug-in's keygroup clipboard and whether it holds a copied keygroup.
  static CKeygroupData& Clipboard();
  static bool IsClipboardFull();
  static void SetClipboardFull(bool full);

  CProgram* GetProgram() const { return mpProgram; }
  unsigned short GetIndex() const { return mIndex; }

  // ---- Values ----
  // First byte of block 1 (the blocks and zones follow in file order).
  uint8_t* GetParams() { return mBytes.data(); }
  const CKeygroupFile::Body& Bytes() const { return mBytes; }
  // A parameter by type (type 0: low key | high key << 7); 0 for an unknown type.
  int32_t GetParam(int type) const;
  uint8_t GetLowKey() const { return mBytes[0]; }
  uint8_t GetHighKey() const { return mBytes[2]; }
  // A zone parameter by type (0..12; 13 the keygroup-wide flag word); 0 outside the zones.
  int32_t GetZoneParam(int type, int zone) const;
  // The zone's sample name (at most 32 characters; "" outside the zones).
  std::string GetZoneSampleName(int zone) const;
  // Every parameter by type, and a zone's values by type, as the record messages take them.
  std::array<int32_t, kKeygroupValueCount> Values() const;
  std::array<int32_t, kZoneValueCount> ZoneValues(int zone) const;

  // ---- With the unit ----
  // Reads the six blocks and the four zones; the first block not when it was read as the
  // keygroup was made an instant before.
  void SyncFromUnit(bool firstBlockRead = false);
  void RefreshZones();
  void SetParam(int type, int32_t value, bool editAll, bool send);
  // zone is 0-based; a zone outside 0..3 or an unknown type changes nothing.
  void SetZoneParam(int type, int32_t value, int zone, bool editAll, bool send);
  void SetZoneSampleName(std::string_view name, int zone, bool editAll, bool send);
  void SetZoneFlag(int zone, int32_t value);
  // Clears the keygroup-wide flag word (kept, not sent).
  void ClearKeygroupFlag();
  // Sends every block and zone; false (after warning the user) when the unit refused a part.
  bool SendToSampler(bool lowFirst);

  // ---- Keygroup file ----
  bool WriteToFile(CFile* file) const;
  // Reads a keygroup file into this keygroup and sends it to the unit. A file that is not a
  // whole keygroup file of a version this program reads is refused with a warning and
  // changes nothing.
  bool ReadFromFile(CFile* file);
  // Reads and checks a keygroup file: its keygroup bytes when it is one this program reads;
  // ioError when the file could not be read at all.
  static CKeygroupFile::EResult ReadFileBody(CFile* file, CKeygroupFile::Body& body, bool& ioError);

 private:
  void StoreValue(size_t at, int width, int32_t value);
  int32_t LoadValue(size_t at, int width, bool isSigned) const;
  size_t ZoneAt(int zone) const { return kBlocksSize + static_cast<size_t>(zone) * kZoneSize; }
  unsigned KeygroupByte(bool editAll) const { return editAll ? 0u : mIndex + 1u; }
  void UpdateEditor() const;
  // Keeps the values of a reply to block `block`'s request; false when the reply holds none.
  bool StoreBlockReply(const CVelmoMsg& msg, int block);
  void FillZone(int zone, std::span<const int32_t, kZoneValueCount> values, const std::string& name);

  CProgram* mpProgram = nullptr;
  unsigned short mIndex = 0;
  CKeygroupFile::Body mBytes{};
  bool mMadeWithFirstBlock = false;  // the unit answered the first block as it was made
};

}  // namespace VELMO_NS
