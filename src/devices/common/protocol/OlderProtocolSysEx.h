#pragma once
// The older SysEx protocol (frames that begin F0 47 5E): the frame writer, the one 7-bit
// encoder for numbers and names, the disk and sample-index requests that both families send,
// and a bounded reader of the unit's reply frames.
//
// Both plug-ins compile this file; the family's dialect (OlderDialect.h) decides how numbers
// and saved items are written and read, and is the only thing in which the requests of the two
// families differ.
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

#include "protocol/FamilyTraits.h"
#include "devices/common/protocol/OlderDialect.h"

namespace VELMO_NS {

// The dialect of the family this plug-in serves.
inline constexpr OlderDialect kFamilyDialect = FamilyTraits::kOlderDialect;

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
  // Where the NUL that ends a name starting at data offset `at` stands; the data's size when
  // the name runs to its end.
  size_t EndOfName(size_t at) const;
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
// op 0x13), each named for what it asks the unit to do. Builders take (buffer, capacity,
// arguments..., index, deviceId); every sender passes 0 for index and device id. The builder
// writes numbers in the dialect it was made with (the plug-in's own unless told otherwise).
class COlderProtocolSysEx {
 public:
  explicit COlderProtocolSysEx(const OlderDialect& dialect = kFamilyDialect) : mDialect(dialect) {}
  virtual ~COlderProtocolSysEx() = default;

  const OlderDialect& Dialect() const { return mDialect; }

  // Section 0x0E, op 0x13: the 14-bit index of the unit's current sample.
  int MakeGetCurrentSampleIndexMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);

  // Drives. Op 0x01 makes the unit rebuild its list of drives (its reply is not read); 0x04
  // and 0x05 read that list's size and entries.
  int MakeRescanDisksMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);                  // 10 01
  int MakeSelectDriveMsg(uint8_t* b, size_t cap, unsigned drive, int index = 0, int deviceId = 0);  // 10 02
  int MakeTestDriveMsg(uint8_t* b, size_t cap, unsigned drive, int index = 0, int deviceId = 0);    // 10 03
  int MakeGetDriveCountMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);                // 10 04
  int MakeGetDriveListMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);                 // 10 05
  // 10 0D: drive handle and one value byte (1 ejects the medium).
  int MakeEjectDriveMsg(uint8_t* b, size_t cap, unsigned drive, unsigned value, int index = 0, int deviceId = 0);

  // Folders of the selected drive; names of folders are short texts (kOlderNameLimit).
  int MakeGetFolderCountMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);                       // 10 10
  int MakeGetFolderListMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);                        // 10 12
  int MakeOpenFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);    // 10 13
  int MakeParentFolderMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);                         // 10 14
  int MakeLoadFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);    // 10 15
  int MakeCreateFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);  // 10 16
  int MakeDeleteFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);  // 10 17
  int MakeRenameFolderMsg(uint8_t* b, size_t cap, std::string_view oldName, std::string_view newName, int index = 0,
                          int deviceId = 0);  // 10 18

  // Files of the open folder; file names are sent whole.
  int MakeGetFileCountMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);                     // 10 20
  int MakeGetFileListMsg(uint8_t* b, size_t cap, int index = 0, int deviceId = 0);                      // 10 22
  int MakeGetFileInfoMsg(uint8_t* b, size_t cap, unsigned file, int index = 0, int deviceId = 0);       // 10 23
  int MakeFindFileMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);  // 10 24
  int MakeRenameFileMsg(uint8_t* b, size_t cap, std::string_view oldName, std::string_view newName, int index = 0,
                        int deviceId = 0);                                                            // 10 28
  int MakeDeleteMsg(uint8_t* b, size_t cap, std::string_view name, int index = 0, int deviceId = 0);  // 10 29
  // op 0x2A, or 0x2B (with the items the file depends on) when flag is not 0.
  int MakeLoadFileMsg(uint8_t* b, size_t cap, std::string_view name, unsigned flag, int index = 0, int deviceId = 0);
  // 10 2C: one memory item saved into the open folder. The item is a 28-bit handle or a 14-bit
  // number, as the dialect names items.
  int MakeSaveItemMsg(uint8_t* b, size_t cap, uint32_t item, unsigned kind, unsigned overwrite, unsigned move,
                      int index = 0, int deviceId = 0);
  // 10 2D: every memory item of a kind saved into the open folder.
  int MakeSaveItemsMsg(uint8_t* b, size_t cap, unsigned kind, unsigned second, unsigned move, int index = 0,
                       int deviceId = 0);
  // op 0x30 (start) when start is not 0, else 0x31 (stop).
  int MakeAuditionFileMsg(uint8_t* b, size_t cap, unsigned file, unsigned start, int index = 0, int deviceId = 0);

 protected:
  // Header, section and op, then what `fields` writes into the frame, the checksum and F7.
  template <class Fields>
  int Build(uint8_t* b, size_t cap, unsigned section, unsigned op, int index, int deviceId, Fields fields) const {
    OlderSysExWriter w(b, cap, mDialect);
    w.Header(static_cast<unsigned>(index), static_cast<unsigned>(deviceId), section);
    w.Op(op);
    fields(w);
    w.Checksum();
    return w.End();
  }
  // A frame with section and op and nothing else (checksum included).
  int Plain(uint8_t* b, size_t cap, unsigned section, unsigned op, int index, int deviceId) const;
  // Section, op, one 14-bit number.
  int WithNumber(uint8_t* b, size_t cap, unsigned section, unsigned op, unsigned number, int index, int deviceId) const;
  // Section, op, one name limited to maxChars.
  int WithName(uint8_t* b, size_t cap, unsigned section, unsigned op, std::string_view name, size_t maxChars, int index,
               int deviceId) const;
  int WithTwoNames(uint8_t* b, size_t cap, unsigned section, unsigned op, std::string_view a, std::string_view c,
                   size_t maxChars, int index, int deviceId) const;

  uint8_t mFlag = 0;  // kept for layout; nothing reads it

 private:
  OlderDialect mDialect;
};

}  // namespace VELMO_NS
