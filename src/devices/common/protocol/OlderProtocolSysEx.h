#pragma once
// The older SysEx protocol (frames that begin F0 47 5E): the frame writer, the one 7-bit
// encoder for numbers and names, the disk and sample-index requests that both families send,
// and a bounded reader of the unit's reply frames.
//
// Both plug-ins compile this file, each with its own dialect: the older family sends its
// 14-bit numbers high 7 bits first and names a memory item by its 14-bit number; the newer
// family sends numbers low 7 bits first and names a memory item by a 28-bit handle.
//
// Safety rules every builder keeps:
//  - every byte between F0 and F7 is 0..0x7F. Values that do not fit are saturated (a level
//    of 200 is sent as 127); numbers that address something (item numbers, handles, part,
//    keygroup and zone numbers, op bytes) are refused instead, because a masked address would
//    act on another item;
//  - names go through EncodeOlderName: one '_' for every non-ASCII character, cut at the
//    first NUL, then cut to the field's limit;
//  - nothing is written past the given capacity: a message that does not fit is not built.
// A builder answers the length of the frame (F0 through F7), or 0 when it built nothing; the
// caller then sends nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VELMO_NS {

// How a family writes its numbers.
struct OlderDialect {
  bool numberHighFirst;  // 14- and 28-bit fields: most significant 7-bit group first
  bool indexHighFirst;   // the two index bytes of the header
  bool itemHandle28;     // a saved item is named by a 28-bit handle (else a 14-bit number)
};
inline constexpr OlderDialect kK34Dialect{true, true, false};
inline constexpr OlderDialect kW26Dialect{false, false, true};
#if VELMO_FAMILY_w26
inline constexpr OlderDialect kFamilyDialect = kW26Dialect;
#else
inline constexpr OlderDialect kFamilyDialect = kK34Dialect;
#endif

// Longest name that a short-text field carries (longer names are cut to it).
inline constexpr size_t kOlderNameLimit = 58;
// No limit of its own: the name is written whole or, when it does not fit, not at all.
inline constexpr size_t kOlderNoLimit = static_cast<size_t>(-1);

// The name as the unit receives it: up to the first NUL, every non-ASCII character (a whole
// UTF-8 sequence, or a stray byte of 0x80 and above) as one '_', then cut to maxChars.
std::string EncodeOlderName(std::string_view name, size_t maxChars = kOlderNameLimit);
// Removes trailing blanks (space, tab, LF, VT, FF, CR); a text of blanks only keeps its
// first character, an empty text stays empty.
std::string TrimTrailingSpaces(std::string_view text);

// Writes one frame into a buffer of fixed capacity and remembers whether anything went wrong.
class OlderSysExWriter {
 public:
  OlderSysExWriter(uint8_t* buffer, size_t capacity, const OlderDialect& dialect);

  // F0 47 5E, 0x20 | device id, the two index bytes, the section. The checksum sums from
  // the first index byte on.
  void Header(unsigned index, unsigned deviceId, unsigned section);
  void Op(unsigned op);                               // refused above 0x7F
  void Address(unsigned value);                       // one byte that names something: refused above 0x7F
  void Value(long value);                             // one value byte: saturated to 0..0x7F
  void Number14(unsigned value);                      // refused above 0x3FFF
  void Number28(uint32_t value);                      // refused above 0x0FFFFFFF
  void SignMagnitude(long value);                     // sign (1 for <= 0), magnitude saturated to 127
  void SignMagnitude14(long value);                   // sign, magnitude >> 7, magnitude & 0x7F (<= 16383)
  void Text(std::string_view name, size_t maxChars);  // encoded name and its NUL
  void Checksum();                                    // (sum & 0x7F)
  // Writes F7 and answers the frame's length, or 0 when anything was refused or did not fit.
  int End();
  // Ends a frame that carries no F7 (the note message).
  int EndWithoutF7();

  size_t Size() const { return mPos; }
  bool Failed() const { return mFailed; }

 private:
  void Put(uint8_t b);
  uint8_t* mBuf;
  size_t mCap;
  size_t mPos = 0;
  unsigned mSum = 0;
  bool mSumming = false;
  bool mFailed = false;
  OlderDialect mDialect;
};

// One drive as the disk list describes it.
struct OlderDriveEntry {
  uint16_t handle = 0;
  uint8_t type = 0;
  uint8_t format = 0;
  uint8_t number = 0;
  uint8_t writable = 0;
  std::string name;
};

// One file of a file list of the newer family (name and size).
struct OlderFileEntry {
  std::string name;
  uint32_t size = 0;
};

// A reply frame read from the unit, looked at only within the length that was read. The
// frame ends at the first byte with its high bit set after the header; it counts as a reply
// only when that byte is F7 and the frame holds at least status, section and op. Every value
// accessor answers nothing when the value does not lie entirely inside the frame's data.
class COlderReply {
 public:
  static constexpr uint8_t kData = 'R';
  static constexpr uint8_t kDone = 'D';
  static constexpr uint8_t kError = 'E';
  static constexpr uint8_t kOk = 'O';

  COlderReply(const uint8_t* frame, size_t length, const OlderDialect& dialect = kFamilyDialect);

  bool Valid() const { return mValid; }
  uint8_t Status() const { return mValid ? mFrame[6] : 0; }
  uint8_t Section() const { return mValid ? mFrame[7] : 0; }
  uint8_t Op() const { return mValid ? mFrame[8] : 0; }
  // True when the reply has this status and answers this section and op. For the item
  // sections 0x2A, 0x2C and 0x2E the plain section (0x0A, 0x0C, 0x0E) matches too.
  bool Answers(uint8_t status, unsigned section, unsigned op) const;
  bool IsData() const { return Status() == kData; }
  bool IsDone() const { return Status() == kDone; }
  bool IsError() const { return Status() == kError; }

  // Number of data bytes (from offset 9 up to the F7).
  size_t DataSize() const { return mDataSize; }
  const uint8_t* Data() const { return mValid ? mFrame + 9 : nullptr; }

  std::optional<uint8_t> Byte(size_t at = 0) const;
  std::optional<uint16_t> Number14(size_t at = 0) const;
  std::optional<uint32_t> Number28(size_t at = 0) const;
  // Sign byte and magnitude byte: the magnitude, negated when the sign byte is not 0.
  std::optional<int> SignMagnitude(size_t at = 0) const;
  // The 14-bit error code of an 'E' reply.
  std::optional<uint16_t> ErrorCode() const;
  // A NUL-terminated text from data offset `at`. Without a NUL the text runs to the end of
  // the data. `next` (optional) receives the offset after the NUL.
  std::optional<std::string> Name(size_t at = 0, size_t* next = nullptr) const;
  // Consecutive NUL-terminated names: at most maxCount, ending early at an empty name or at
  // a name without its NUL.
  std::vector<std::string> Names(size_t maxCount) const;
  // Disk list: at most maxCount complete entries (an entry cut off by the end is dropped).
  std::vector<OlderDriveEntry> DriveEntries(size_t maxCount) const;
  // File list of the newer family: name, NUL and a 28-bit size per entry.
  std::vector<OlderFileEntry> FileEntries(size_t maxCount) const;

 private:
  const uint8_t* mFrame;
  size_t mDataSize = 0;
  bool mValid = false;
  OlderDialect mDialect;
};

// Sections of the older protocol.
enum EOlderSection : uint8_t {
  kSecUnit = 0x00,
  kSecSystem = 0x02,
  kSecPrograms = 0x0A,
  kSecMultis = 0x0C,
  kSecSamples = 0x0E,
  kSecDisks = 0x10,
  kSecEffects = 0x12,
  kSecScenes = 0x14,
  kSecMidi = 0x16,
  kSecPanel = 0x20,
  kSecProgram = 0x2A,
  kSecMulti = 0x2C,
  kSecSample = 0x2E,
  kSecZoneRecords = 0x38,
  kSecKeygroupRecords = 0x3A,
  kSecProgramRecords = 0x3C,
};

// The requests both families send: the disks (section 0x10) and the current sample (0x0E,
// op 0x13). Builders take (buffer, capacity, arguments..., index, deviceId); every sender
// passes 0 for index and device id. Each family's names follow its own usage.
class COlderProtocolSysEx {
 public:
  COlderProtocolSysEx() = default;
  virtual ~COlderProtocolSysEx() = default;

  int MakeSelectDriveMsg(uint8_t* b, size_t cap, unsigned drive, int index = 0, int deviceId = 0);
  int MakeGetFolderCountMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeOpenFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeParentFolderMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeLoadFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeCreateFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeRenameFolderMsg(uint8_t* b, size_t cap, std::string_view oldName, std::string_view newName, int index = 0,
                          int deviceId = 0);
  int MakeGetFileCountMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeRenameFileMsg(uint8_t* b, size_t cap, std::string_view oldName, std::string_view newName, int index = 0,
                        int deviceId = 0);
  // op 0x2A, or 0x2B (with the items the file depends on) when flag is not 0.
  int MakeLoadFileMsg(uint8_t* b, size_t cap, std::string_view name, unsigned flag, int index = 0, int deviceId = 0);

#if VELMO_FAMILY_w26
  int MakeGetCurrentSampleIndexMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeRescanDisksMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);  // 10 01
  int MakeTestDriveMsg(uint8_t* b, size_t cap, unsigned drive, int index = 0, int deviceId = 0);
  int MakeGetDriveCountMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);  // 10 04
  int MakeGetDriveListMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);   // 10 05
  int MakeEjectDriveMsg(uint8_t* b, size_t cap, unsigned drive, unsigned value, int index = 0, int deviceId = 0);
  int MakeGetFolderListMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetFileListMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeFindFileMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeDeleteMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeSaveItemMsg(uint8_t* b, size_t cap, uint32_t handle, unsigned kind, unsigned overwrite, unsigned move,
                      int index = 0, int deviceId = 0);
  int MakeSaveItemsMsg(uint8_t* b, size_t cap, unsigned kind, unsigned second, unsigned move, int index = 0,
                       int deviceId = 0);
  int MakeAuditionFileMsg(uint8_t* b, size_t cap, unsigned file, unsigned start, int index = 0, int deviceId = 0);
#else
  int MakeGetCurrentSampleMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetDriveListMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);  // 10 01
  int MakeMountDriveMsg(uint8_t* b, size_t cap, unsigned drive, int index = 0, int deviceId = 0);
  int MakeGetDiskCountMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);  // 10 04
  int MakeGetDiskListMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);   // 10 05
  int MakeDriveControlMsg(uint8_t* b, size_t cap, unsigned drive, unsigned value, int index = 0, int deviceId = 0);
  int MakeGetFolderNamesMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeDeleteFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeGetFileNamesMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);
  int MakeGetFileInfoMsg(uint8_t* b, size_t cap, unsigned file, int index = 0, int deviceId = 0);
  int MakeGetFileIndexMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeDeleteFileMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);
  int MakeSaveItemToDiskMsg(uint8_t* b, size_t cap, unsigned item, unsigned kind, unsigned overwrite, unsigned option,
                            int index = 0, int deviceId = 0);
  int MakeSaveMemoryToDiskMsg(uint8_t* b, size_t cap, unsigned a, unsigned bb, unsigned c, int index = 0,
                              int deviceId = 0);
  int MakeDiskAuditionMsg(uint8_t* b, size_t cap, unsigned file, unsigned start, int index = 0, int deviceId = 0);
#endif

 protected:
  // A frame with section and op and nothing else (checksum included).
  static int Plain(uint8_t* b, size_t cap, unsigned section, unsigned op, int index, int deviceId);
  // Section, op, one 14-bit number.
  static int WithNumber(uint8_t* b, size_t cap, unsigned section, unsigned op, unsigned number, int index,
                        int deviceId);
  // Section, op, one name limited to maxChars.
  static int WithName(uint8_t* b, size_t cap, unsigned section, unsigned op, std::string_view name, size_t maxChars,
                      int index, int deviceId);
  static int WithTwoNames(uint8_t* b, size_t cap, unsigned section, unsigned op, std::string_view a, std::string_view c,
                          size_t maxChars, int index, int deviceId);

  uint8_t mFlag = 0;  // kept for layout; nothing reads it
};

}  // namespace VELMO_NS
