#pragma once
// A request to a newer-family unit and its reply. The caller builds a frame into the data
// buffer with CW26SysEx, sets the data length and calls Send; the sender node (the device)
// has its link write the frame and read the reply into the same buffer. Send then takes the
// reply apart: status (byte 4), section (5), item (6), and for 'R' a cursor over the typed
// values that follow, which GetNextValue reads one by one.
//
// Replies are untrusted. The decoder reads only inside the reply's data length, never past
// the closing F7; a value whose payload does not fit, a text without its terminating 0, or an
// unknown type byte ends the walk. Texts are copied out of the buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/CVelmoMsg.h"

class CNode;
class CIntParameter;
class CParamVal;

namespace VELMO_NS {

class CW26Msg;

// One decoded reply value: a CParamVal-shaped pair (tag and four value bytes, little-endian
// as the parameter classes hold them), a copy of the text for tag 8, and for tag 32 where the
// undecoded rest of the reply lies.
struct SW26Value {
  uint32_t mType = 33;  // 33: none
  uint8_t mBytes[4] = {0, 0, 0, 0};
  std::string mText;         // tag 8
  uint32_t mRestOffset = 0;  // tag 32: offset of the rest from the start of the values
  uint32_t mRestLen = 0;     //          and its length (up to the closing F7)

  // The four bytes as one word, whatever the tag.
  uint32_t Raw() const;
  // Widened by tag as CParamVal::Get32bits does: 0 and 2 zero-extended, 1 and 3
  // sign-extended, 4, 5 and 6 whole; any other tag 0.
  uint32_t Get32() const;
  uint8_t Byte() const { return mBytes[0]; }
  bool IsNone() const { return mType == 33; }
};

// Walks typed values in [begin, end). `end` is one past the last byte that may be read; a
// byte F7 at the cursor also ends the walk. The value given to Next keeps its bytes when a
// value fails its check (as the unit's protocol has it), but gets its tag from each value.
class CW26ValueReader {
 public:
  CW26ValueReader() = default;
  CW26ValueReader(const uint8_t* begin, const uint8_t* end) : mBegin(begin), mCur(begin), mEnd(end) {}

  // Decodes one value. False (and the value none) at the end, on F7, on an unknown type, or
  // when the payload would run past the end; the cursor then stays where it is. A tag-32
  // value leaves the cursor on its type byte, so a reader answers it again and again.
  bool Next(SW26Value& value);
  // True when the cursor stands on F7 or at the end.
  bool AtEnd() const { return mCur >= mEnd || *mCur == 0xF7; }
  size_t Offset() const { return static_cast<size_t>(mCur - mBegin); }
  // A reader over the rest that a tag-32 value named.
  CW26ValueReader Rest(const SW26Value& restValue) const;

 private:
  const uint8_t* mBegin = nullptr;
  const uint8_t* mCur = nullptr;
  const uint8_t* mEnd = nullptr;
};

// What a sender does with an 'E' reply (the device's error report). The device class derives
// from it so that Send can hand the error over without knowing the device.
class CW26ErrorReceiver {
 public:
  virtual ~CW26ErrorReceiver() = default;
  virtual uchar OnError(CW26Msg* msg) = 0;
};

class CW26Msg : public CVelmoMsg {
 public:
  // Item counts a unit reports are capped here before a list buffer is sized from them.
  static constexpr uint32_t kMaxListItems = 0xFFFF;
  // Room for one list entry: a 28-bit handle (5 bytes) and a text value of a name of up to
  // 255 characters (type byte, the name, its 0), rounded up. Names from the unit's own file
  // system can be that long; a list sized for short names would not hold the reply at all.
  static constexpr uint32_t kListEntryRoom = 5 + 1 + 255 + 1 + 2;
  // Largest buffer a message makes (room for a full list of kMaxListItems).
  static constexpr uint32_t kMaxBufferSize = kMaxListItems * kListEntryRoom + 32;

  // (sender, target, buffer size): protocol byte 2; a buffer size above kMaxBufferSize is
  // cut to it.
  CW26Msg(CNode* sender, CNode* target, uint32_t bufferSize);
  // For transfers: the caller sets kind, device id, reply pointer, length, handle and extra.
  CW26Msg();
  // Tells the target's UI callback when the reply was 'D' to a request (kind 0).
  ~CW26Msg() override;

  // Buffer size for an item list of `count` items, the count capped at kMaxListItems.
  static uint32_t ListBufferSize(uint32_t count);

  void Send();
  void NotifyTarget();
  // The next value of an 'R' reply, or null when there is none. Asking a reply that is not
  // 'R' shows "Unexpected reply !! ..." in the status bar and beeps.
  const SW26Value* GetNextValue();
  // Copies the reply's values into the chain from `first` on; false when the reply holds none.
  bool FillParameters(CIntParameter* first);

  // The value as a parameter value of the same tag (tag 8 points at the value's own text).
  static CParamVal ToParamVal(const SW26Value& v);
  // The value as `param` should hold it: for a parameter whose range goes below zero, an
  // unsigned number the unit answered becomes the narrowest signed tag that holds the range
  // and the value (else a later negative setting could not be stored or sent); any other
  // value as ToParamVal gives it.
  static CParamVal ToParamValFor(const SW26Value& v, const CIntParameter* param);
  // Decodes one value at *cursor (not past end) and advances it; false when it gave none.
  static bool ParseTypedValue(const uint8_t** cursor, const uint8_t* end, SW26Value* value);
  // Payload decoders; each answers whether the value passed its check (and was stored).
  static bool Get7(const uint8_t* p, uint8_t* out);
  static bool GetSigned7(const uint8_t* p, int8_t* out);
  static bool Get14(const uint8_t* p, uint16_t* out);
  static bool GetSigned14(const uint8_t* p, int16_t* out);
  static bool Get28(const uint8_t* p, uint32_t* out);
  static bool GetSigned28(const uint8_t* p, int32_t* out);
  static bool Get35(const uint8_t* p, uint32_t* out);

  CNode* GetSender() const { return mpSender; }
  void SetSender(CNode* sender) { mpSender = sender; }
  uchar GetReplyStatus() const { return mReplyStatus; }
  uchar GetReplySection() const { return mReplySection; }
  uchar GetReplyItem() const { return mReplyItem; }
  uint16_t GetErrorCode() const { return mErrorCode; }
  const SW26Value& GetCurrentValue() const { return mValue; }
  // Number of reply bytes the decoder may look at (from the reply's start, F7 included).
  uint32_t GetReplyLength() const { return mReplyLen; }
  // A reader over the rest of the reply named by the last tag-32 value (empty otherwise).
  CW26ValueReader GetRestReader() const;

  // What a request changes, for the editors that the finished request is passed to: the
  // parameter's section and item, and for keygroup lists the keygroup's wire index and the
  // zone (0..3) of a zone list. kNoChange where a request names none.
  static constexpr uchar kNoChange = 0xFF;
  void SetChange(uchar section, uchar item, uchar keygroup = kNoChange, uchar zone = kNoChange) {
    mChangeSection = section, mChangeItem = item, mChangeKeygroup = keygroup, mChangeZone = zone;
  }
  uchar GetChangeSection() const { return mChangeSection; }
  uchar GetChangeItem() const { return mChangeItem; }
  uchar GetChangeKeygroup() const { return mChangeKeygroup; }
  uchar GetChangeZone() const { return mChangeZone; }

  // Takes apart a reply that is already in place (what Send does after the link read it).
  // Public so that tests and fuzzers can drive the decoder without a link.
  void TakeReply();

 private:
  CNode* mpSender = nullptr;
  CW26ValueReader mReader;
  bool mHaveCursor = false;
  SW26Value mValue;
  uchar mReplySection = 0;
  uchar mReplyItem = 0;
  uint16_t mErrorCode = 0;
  uchar mReplyStatus = 0;
  uint32_t mReplyLen = 0;
  uchar mChangeSection = kNoChange;
  uchar mChangeItem = kNoChange;
  uchar mChangeKeygroup = kNoChange;
  uchar mChangeZone = kNoChange;
};

}  // namespace VELMO_NS
