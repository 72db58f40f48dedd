/*
 * Builds the request frames of the older SysEx protocol and reads reply frames back. A request
 * goes through Build, which drives one writer from header to F7; the writer never stops early but
 * keeps a sticky failure flag, and the final step turns that flag into a length of 0. Replies are
 * checked once, in the constructor of the reader, and its accessors then work on offsets into the
 * data that follows the nine header bytes. The dialect given to writer and reader sets the byte
 * order of numbers, so both ends of an exchange need the same one.
 */
#include "devices/common/protocol/OlderProtocolSysEx.h"

#include <algorithm>

namespace VELMO_NS {

// ---------------------------------------------------------------------------------------
// Names

std::string EncodeOlderName(std::string_view name, size_t maxChars) {
  // The limit counts characters written, not bytes read: "Café" in UTF-8 is five bytes but gives
  // the four characters "Caf_".
  std::string out;
  const size_t n = name.size();
  for (size_t i = 0; i < n && out.size() < maxChars; ++i) {
    const uint8_t c = static_cast<uint8_t>(name[i]);
    if (c == 0) break;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // A well-formed UTF-8 sequence is one character and becomes one '_'; any other byte of
    // 0x80 and above is a character of an 8-bit code page and becomes one '_' too.
    size_t extra = 0;
    // C0 and C1 could only start overlong two-byte forms and lead bytes above F4 lie past the last
    // Unicode character, so these count as stray bytes.
    if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
    else if ((c & 0xF0) == 0xE0) extra = 2;
    else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
    // The whole sequence must lie inside the view, so a lead byte at the very end is never
    // followed past it. A NUL inside a sequence is no continuation byte: the lead becomes '_' and
    // the NUL then ends the name.
    bool wellFormed = extra > 0 && i + extra < n;
    for (size_t k = 1; wellFormed && k <= extra; ++k) wellFormed = (static_cast<uint8_t>(name[i + k]) & 0xC0) == 0x80;
    // Skips the continuation bytes only; the loop's own increment steps over the lead byte.
    if (wellFormed) i += extra;
    out.push_back('_');
  }
  return out;
}

// A fixed list rather than isspace, so the result does not depend on the locale and a negative
// char is harmless.
static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string TrimTrailingSpaces(std::string_view text) {
  if (text.empty()) return {};
  // Stopping at 1 is what keeps the first character of an all-blank text: three spaces become one,
  // while "Kick  " becomes "Kick".
  size_t keep = text.size();
  while (keep > 1 && IsBlank(text[keep - 1])) --keep;
  return std::string(text.substr(0, keep));
}

// ---------------------------------------------------------------------------------------
// Writer

OlderSysExWriter::OlderSysExWriter(uint8_t* buffer, size_t capacity, const OlderDialect& dialect)
    : mBuf(buffer), mCap(buffer ? capacity : 0), mFailed(buffer == nullptr), mDialect(dialect) {}

// Every byte of a frame passes here, so this is the one capacity check. After a refused byte the
// position stays put and the failure flag is never cleared; a writer therefore serves one frame.
void OlderSysExWriter::Put(uint8_t b) {
  if (mPos >= mCap) {
    mFailed = true;
    return;
  }
  mBuf[mPos++] = b;
  if (mSumming) mSum += b;
}

// Writes seven bytes, offsets 0 to 6. Summing starts after the device byte, so the first four
// bytes stay out of the checksum. Callers pass signed numbers cast to unsigned, which turns a
// negative index or device id into a huge one that is refused.
void OlderSysExWriter::Header(unsigned index, unsigned deviceId, unsigned section) {
  Put(0xF0);
  Put(0x47);
  Put(0x5E);
  if (deviceId > 0x1F) mFailed = true;
  Put(static_cast<uint8_t>(0x20 | (deviceId & 0x1F)));
  mSumming = true;
  mSum = 0;
  if (index > 0x3FFF) mFailed = true;
  const uint8_t hi = static_cast<uint8_t>((index >> 7) & 0x7F);
  const uint8_t lo = static_cast<uint8_t>(index & 0x7F);
  if (mDialect.indexHighFirst) {
    Put(hi);
    Put(lo);
  } else {
    Put(lo);
    Put(hi);
  }
  Op(section);
}

void OlderSysExWriter::Op(unsigned op) { Address(op); }

// The masked byte is still written, which keeps the frame 7-bit, but the flag makes the final
// length 0. The buffer may thus hold a partial or wrong frame, and only the returned length says
// whether to send it.
void OlderSysExWriter::Address(unsigned value) {
  if (value > 0x7F) mFailed = true;
  Put(static_cast<uint8_t>(value & 0x7F));
}

void OlderSysExWriter::Value(long value) { Put(static_cast<uint8_t>(std::clamp<long>(value, 0, 0x7F))); }

// 300 is 2 * 128 + 44, so it goes out as 02 2C with the high group first and as 2C 02 with the low
// group first.
void OlderSysExWriter::Number14(unsigned value) {
  if (value > 0x3FFF) mFailed = true;
  const uint8_t hi = static_cast<uint8_t>((value >> 7) & 0x7F);
  const uint8_t lo = static_cast<uint8_t>(value & 0x7F);
  if (mDialect.numberHighFirst) {
    Put(hi);
    Put(lo);
  } else {
    Put(lo);
    Put(hi);
  }
}

void OlderSysExWriter::Number28(uint32_t value) {
  if (value > 0x0FFFFFFF) mFailed = true;
  uint8_t g[4];
  // g[0] holds the lowest group. 0x12345 splits into 45 46 04 00, sent in that order by the
  // low-first dialect and as 00 04 46 45 by the other.
  for (int i = 0; i < 4; ++i) g[i] = static_cast<uint8_t>((value >> (7 * i)) & 0x7F);
  if (mDialect.numberHighFirst) {
    for (int i = 3; i >= 0; --i) Put(g[i]);
  } else {
    for (int i = 0; i < 4; ++i) Put(g[i]);
  }
}

// Zero takes the sign byte 1, the same as a negative value: 5 is sent as 00 05, -5 as 01 05 and 0
// as 01 00.
void OlderSysExWriter::SignMagnitude(long value) {
  Put(value <= 0 ? 1 : 0);
  const long magnitude = value < 0 ? -value : value;
  Put(static_cast<uint8_t>(std::min<long>(magnitude, 0x7F)));
}

// The magnitude goes high group first whatever the dialect, unlike Number14: -300 is sent as 01 02
// 2C for both families.
void OlderSysExWriter::SignMagnitude14(long value) {
  Put(value <= 0 ? 1 : 0);
  const long magnitude = std::min<long>(value < 0 ? -value : value, 0x3FFF);
  Put(static_cast<uint8_t>(magnitude >> 7));
  Put(static_cast<uint8_t>(magnitude & 0x7F));
}

void OlderSysExWriter::Text(std::string_view name, size_t maxChars) {
  // A name without a limit of its own is sent whole or, when the buffer cannot hold it, not
  // at all (the capacity check fails the frame): cutting it would name another disk file.
  const std::string encoded = EncodeOlderName(name, maxChars);
  // The NUL comes on top of maxChars, so a name field takes up to maxChars + 1 bytes; an empty
  // name is the NUL alone. Both text and NUL count in the checksum.
  for (char c : encoded) Put(static_cast<uint8_t>(c));
  Put(0);
}

// Must follow the last field, since later bytes are no longer summed. With index 0, section 0x10
// and op 0x05 the sum is 00 + 00 + 10 + 05, so the byte is 0x15.
void OlderSysExWriter::Checksum() {
  const uint8_t sum = static_cast<uint8_t>(mSum & 0x7F);
  mSumming = false;
  Put(sum);
}

// The flag is read after F7 is written, so a buffer that is one byte short for the F7 also gives
// 0.
int OlderSysExWriter::End() {
  mSumming = false;
  Put(0xF7);
  return mFailed ? 0 : static_cast<int>(mPos);
}

// Gives the same verdict as End; the length counts just the bytes written so far.
int OlderSysExWriter::EndWithoutF7() { return mFailed ? 0 : static_cast<int>(mPos); }

// ---------------------------------------------------------------------------------------
// Reply reader

COlderReply::COlderReply(const uint8_t* frame, size_t length, const OlderDialect& dialect)
    : mFrame(frame), mDialect(dialect) {
  // Ten bytes are the nine before the data plus the F7, the shortest frame accepted. The reader
  // keeps the pointer and copies nothing, so the buffer must outlive it.
  if (!frame || length < 10) return;
  if (frame[0] != 0xF0 || frame[1] != 0x47 || frame[2] != 0x5E) return;
  // Status, section and op must be 7-bit bytes; the frame ends at the first byte of the data
  // area that has its high bit set, which must be the F7.
  for (size_t i = 4; i < 9; ++i)
    if (frame[i] >= 0x80) return;
  // Bytes after the F7 are ignored: with F7 at offset 11 the data is the two bytes at 9 and 10,
  // even if more was read.
  size_t end = 9;
  while (end < length && frame[end] < 0x80) ++end;
  if (end >= length || frame[end] != 0xF7) return;
  mDataSize = end - 9;
  // Set last, so each early return above leaves the reply invalid and its accessors empty.
  mValid = true;
}

bool COlderReply::Answers(uint8_t status, unsigned section, unsigned op) const {
  if (!mValid || Status() != status || Op() != op) return false;
  const unsigned got = Section();
  if (got == section) return true;
  // Clearing bit 0x20 turns 0x2A into 0x0A. This works one way: a request to 0x0A is not answered
  // by 0x2A, and sections such as 0x38 must match exactly.
  const bool itemSection = section == kSecProgram || section == kSecMulti || section == kSecSample;
  return itemSection && got == (section & ~0x20u);
}

std::optional<uint8_t> COlderReply::Byte(size_t at) const {
  if (!mValid || at >= mDataSize) return std::nullopt;
  return mFrame[9 + at];
}

std::optional<uint16_t> COlderReply::Number14(size_t at) const {
  // The second comparison catches an offset so large that adding 2 wraps around to a small number
  // and would pass the first.
  if (!mValid || at + 2 > mDataSize || at + 2 < at) return std::nullopt;
  const uint8_t a = mFrame[9 + at], b = mFrame[10 + at];
  return mDialect.numberHighFirst ? static_cast<uint16_t>((a << 7) | b) : static_cast<uint16_t>((b << 7) | a);
}

std::optional<uint32_t> COlderReply::Number28(size_t at) const {
  if (!mValid || at + 4 > mDataSize || at + 4 < at) return std::nullopt;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    // Takes the groups from most to least significant in either dialect, so the same shift builds
    // the value.
    const size_t k = mDialect.numberHighFirst ? static_cast<size_t>(i) : static_cast<size_t>(3 - i);
    v = (v << 7) | mFrame[9 + at + k];
  }
  return v;
}

std::optional<int> COlderReply::SignMagnitude(size_t at) const {
  if (!mValid || at + 2 > mDataSize || at + 2 < at) return std::nullopt;
  const int magnitude = mFrame[10 + at];
  // The writer's form of zero, 01 00, reads back as plain 0.
  return mFrame[9 + at] ? -magnitude : magnitude;
}

std::optional<uint16_t> COlderReply::ErrorCode() const {
  // An invalid reply has status 0 and so is no error reply; an 'E' reply with fewer than two data
  // bytes also gives nothing.
  if (!IsError()) return std::nullopt;
  return Number14(0);
}

// Does not check validity, so callers must do that first; without it the frame pointer may be
// null.
size_t COlderReply::EndOfName(size_t at) const {
  const uint8_t* p = mFrame + 9;
  while (at < mDataSize && p[at] != 0) ++at;
  return at;
}

std::optional<std::string> COlderReply::Name(size_t at, size_t* next) const {
  // An offset equal to the data size is allowed and gives an empty text, so a caller can pass on
  // `next` after the last name. When nothing is returned, `next` is left untouched.
  if (!mValid || at > mDataSize) return std::nullopt;
  const uint8_t* p = mFrame + 9;
  const size_t e = EndOfName(at);
  if (next) *next = e < mDataSize ? e + 1 : e;
  return std::string(reinterpret_cast<const char*>(p + at), e - at);
}

std::vector<std::string> COlderReply::Names(size_t maxCount) const {
  std::vector<std::string> out;
  if (!mValid) return out;
  const uint8_t* p = mFrame + 9;
  size_t at = 0;
  while (out.size() < maxCount && at < mDataSize) {
    const size_t e = EndOfName(at);
    if (e >= mDataSize || e == at) break;  // no NUL before the end, or an empty name
    out.emplace_back(reinterpret_cast<const char*>(p + at), e - at);
    at = e + 1;
  }
  return out;
}

// The end test on a zero first byte is limited to the high-first dialect because in the other that
// byte is the low group of the handle, where 0 is ordinary: 256 is sent as 00 02.
std::vector<OlderDriveEntry> COlderReply::DriveEntries(size_t maxCount) const {
  std::vector<OlderDriveEntry> out;
  if (!mValid) return out;
  const uint8_t* p = mFrame + 9;
  size_t at = 0;
  while (out.size() < maxCount && at < mDataSize) {
    // The older family's list ends at an entry that starts with 0.
    if (mDialect.numberHighFirst && p[at] == 0) break;
    // Six fixed bytes precede the name, so the shortest entry is seven bytes, with an empty name.
    if (at + 6 >= mDataSize) break;  // fixed part and at least the name's NUL
    const size_t e = EndOfName(at + 6);
    if (e >= mDataSize) break;  // name cut off by the end of the frame
    OlderDriveEntry d;
    const uint8_t a = p[at], b = p[at + 1];
    d.handle = mDialect.numberHighFirst ? static_cast<uint16_t>((a << 7) | b) : static_cast<uint16_t>((b << 7) | a);
    d.type = p[at + 2];
    d.format = p[at + 3];
    d.number = p[at + 4];
    d.writable = p[at + 5];
    d.name.assign(reinterpret_cast<const char*>(p + at + 6), e - (at + 6));
    out.push_back(std::move(d));
    // The next entry starts after the NUL: a drive named "HD" takes 6 + 2 + 1 = 9 bytes.
    at = e + 1;
  }
  return out;
}

std::vector<OlderFileEntry> COlderReply::FileEntries(size_t maxCount) const {
  std::vector<OlderFileEntry> out;
  if (!mValid) return out;
  const uint8_t* p = mFrame + 9;
  size_t at = 0;
  while (out.size() < maxCount && at < mDataSize) {
    const size_t e = EndOfName(at);
    // The size fills the four bytes after the NUL, up to e + 4. A missing NUL puts e at the data's
    // end and stops here too. Passing this test is what guarantees that Number28 below has a value
    // to dereference.
    if (e + 4 >= mDataSize) break;  // name or size cut off
    OlderFileEntry f;
    f.name.assign(reinterpret_cast<const char*>(p + at), e - at);
    f.size = *Number28(e + 1);
    out.push_back(std::move(f));
    // For "A.WAV" at offset 0 the NUL is at 5, the size at 6 to 9 and the next entry at 10. An
    // empty name does not end this list, unlike in Names.
    at = e + 5;
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Shared requests

int COlderProtocolSysEx::Plain(uint8_t* b, size_t cap, unsigned section, unsigned op, int index, int deviceId) const {
  // With no fields the frame is 10 bytes: eight up to the op, the checksum and F7.
  return Build(b, cap, section, op, index, deviceId, [](OlderSysExWriter&) {});
}

int COlderProtocolSysEx::WithNumber(uint8_t* b, size_t cap, unsigned section, unsigned op, unsigned number, int index,
                                    int deviceId) const {
  // A number above 0x3FFF fails the whole frame rather than reaching another item.
  return Build(b, cap, section, op, index, deviceId, [&](OlderSysExWriter& w) { w.Number14(number); });
}

int COlderProtocolSysEx::WithName(uint8_t* b, size_t cap, unsigned section, unsigned op, std::string_view name,
                                  size_t maxChars, int index, int deviceId) const {
  return Build(b, cap, section, op, index, deviceId, [&](OlderSysExWriter& w) { w.Text(name, maxChars); });
}

int COlderProtocolSysEx::WithTwoNames(uint8_t* b, size_t cap, unsigned section, unsigned op, std::string_view a,
                                      std::string_view c, size_t maxChars, int index, int deviceId) const {
  // The two names follow each other, each with its own NUL and its own cut to maxChars; the order
  // tells the unit which is which.
  return Build(b, cap, section, op, index, deviceId, [&](OlderSysExWriter& w) {
    w.Text(a, maxChars);
    w.Text(c, maxChars);
  });
}

int COlderProtocolSysEx::MakeGetCurrentSampleIndexMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecSamples, 0x13, index, deviceId);
}

int COlderProtocolSysEx::MakeRescanDisksMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecDisks, 0x01, index, deviceId);
}
int COlderProtocolSysEx::MakeSelectDriveMsg(uint8_t* b, size_t cap, unsigned drive, int index, int deviceId) {
  return WithNumber(b, cap, kSecDisks, 0x02, drive, index, deviceId);
}
int COlderProtocolSysEx::MakeTestDriveMsg(uint8_t* b, size_t cap, unsigned drive, int index, int deviceId) {
  return WithNumber(b, cap, kSecDisks, 0x03, drive, index, deviceId);
}
int COlderProtocolSysEx::MakeGetDriveCountMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecDisks, 0x04, index, deviceId);
}
int COlderProtocolSysEx::MakeGetDriveListMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecDisks, 0x05, index, deviceId);
}
int COlderProtocolSysEx::MakeEjectDriveMsg(uint8_t* b, size_t cap, unsigned drive, unsigned value, int index,
                                           int deviceId) {
  // The two arguments fail differently: a drive above 0x3FFF gives no frame, while a value above
  // 127 is sent as 127.
  return Build(b, cap, kSecDisks, 0x0D, index, deviceId, [&](OlderSysExWriter& w) {
    w.Number14(drive);
    w.Value(value);
  });
}

int COlderProtocolSysEx::MakeGetFolderCountMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecDisks, 0x10, index, deviceId);
}
int COlderProtocolSysEx::MakeGetFolderListMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecDisks, 0x12, index, deviceId);
}
int COlderProtocolSysEx::MakeOpenFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index, int deviceId) {
  // A folder name longer than the limit is cut, not refused, so the unit receives the shortened
  // name.
  return WithName(b, cap, kSecDisks, 0x13, name, kOlderNameLimit, index, deviceId);
}
int COlderProtocolSysEx::MakeParentFolderMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecDisks, 0x14, index, deviceId);
}
int COlderProtocolSysEx::MakeLoadFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecDisks, 0x15, name, kOlderNameLimit, index, deviceId);
}
int COlderProtocolSysEx::MakeCreateFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecDisks, 0x16, name, kOlderNameLimit, index, deviceId);
}
int COlderProtocolSysEx::MakeDeleteFolderMsg(uint8_t* b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecDisks, 0x17, name, kOlderNameLimit, index, deviceId);
}
int COlderProtocolSysEx::MakeRenameFolderMsg(uint8_t* b, size_t cap, std::string_view oldName, std::string_view newName,
                                             int index, int deviceId) {
  // Both names are cut to the folder limit, so two long names that differ only past it go out the
  // same.
  return WithTwoNames(b, cap, kSecDisks, 0x18, oldName, newName, kOlderNameLimit, index, deviceId);
}

int COlderProtocolSysEx::MakeGetFileCountMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecDisks, 0x20, index, deviceId);
}
int COlderProtocolSysEx::MakeGetFileListMsg(uint8_t* b, size_t cap, int index, int deviceId) {
  return Plain(b, cap, kSecDisks, 0x22, index, deviceId);
}
int COlderProtocolSysEx::MakeGetFileInfoMsg(uint8_t* b, size_t cap, unsigned file, int index, int deviceId) {
  return WithNumber(b, cap, kSecDisks, 0x23, file, index, deviceId);
}
int COlderProtocolSysEx::MakeFindFileMsg(uint8_t* b, size_t cap, std::string_view name, int index, int deviceId) {
  // Needs room for the whole name: "Kick.wav" makes 8 + 8 + 1 + 2 = 19 bytes, and a capacity of 18
  // gives 0.
  return WithName(b, cap, kSecDisks, 0x24, name, kOlderNoLimit, index, deviceId);
}
int COlderProtocolSysEx::MakeRenameFileMsg(uint8_t* b, size_t cap, std::string_view oldName, std::string_view newName,
                                           int index, int deviceId) {
  return WithTwoNames(b, cap, kSecDisks, 0x28, oldName, newName, kOlderNoLimit, index, deviceId);
}
int COlderProtocolSysEx::MakeDeleteMsg(uint8_t* b, size_t cap, std::string_view name, int index, int deviceId) {
  return WithName(b, cap, kSecDisks, 0x29, name, kOlderNoLimit, index, deviceId);
}
int COlderProtocolSysEx::MakeLoadFileMsg(uint8_t* b, size_t cap, std::string_view name, unsigned flag, int index,
                                         int deviceId) {
  // The flag selects the op and is not itself sent.
  return WithName(b, cap, kSecDisks, flag ? 0x2B : 0x2A, name, kOlderNoLimit, index, deviceId);
}
int COlderProtocolSysEx::MakeSaveItemMsg(uint8_t* b, size_t cap, uint32_t item, unsigned kind, unsigned overwrite,
                                         unsigned move, int index, int deviceId) {
  return Build(b, cap, kSecDisks, 0x2C, index, deviceId, [&](OlderSysExWriter& w) {
    // The item field decides the length, 17 bytes with a handle and 15 with a number. In the
    // 14-bit form an item above 0x3FFF is refused, so a handle cannot pass as a number.
    if (mDialect.itemHandle28) w.Number28(item);
    else w.Number14(item);
    w.Value(kind);
    w.Value(overwrite);
    w.Value(move);
  });
}
int COlderProtocolSysEx::MakeSaveItemsMsg(uint8_t* b, size_t cap, unsigned kind, unsigned second, unsigned move,
                                          int index, int deviceId) {
  // Carries no item, so the frame is 13 bytes; its three values are saturated, not refused.
  return Build(b, cap, kSecDisks, 0x2D, index, deviceId, [&](OlderSysExWriter& w) {
    w.Value(kind);
    w.Value(second);
    w.Value(move);
  });
}
int COlderProtocolSysEx::MakeAuditionFileMsg(uint8_t* b, size_t cap, unsigned file, unsigned start, int index,
                                             int deviceId) {
  // A stop request carries the file number too, as start and stop differ only in the op.
  return WithNumber(b, cap, kSecDisks, start ? 0x30 : 0x31, file, index, deviceId);
}

}  // namespace VELMO_NS
