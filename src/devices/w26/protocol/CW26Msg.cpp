/*
 * Takes a unit's reply apart and turns its typed values into parameter values. Send hands the
 * message to the sender node and, for kind 0, runs TakeReply, which sets the status fields and
 * places a reader over the value bytes. From then on GetNextValue and FillParameters pull values
 * through CW26ValueReader::Next into ParseTypedValue, the one place that moves the cursor. The
 * message holds a single current value, which each step overwrites, so a caller must finish with
 * one value before it asks for the next.
 */
#include "protocol/CW26Msg.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/CHub.h"
#include "framework/CIntParameter.h"
#include "framework/CNode.h"
#include "framework/COSConnect.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

namespace {
constexpr uint8_t kF7 = 0xF7;
constexpr uchar kStatusData = 'R';
constexpr uchar kStatusDone = 'D';
constexpr uchar kStatusError = 'E';

// Writes only the low `width` bytes and leaves the others as an earlier value left them, so a
// reader of mBytes must go by the tag. The value 0x1234 with width 2 gives 34 12.
void StoreLE(SW26Value& v, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) v.mBytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
}  // namespace

// ---- SW26Value ----

uint32_t SW26Value::Raw() const {
  return uint32_t(mBytes[0]) | (uint32_t(mBytes[1]) << 8) | (uint32_t(mBytes[2]) << 16) | (uint32_t(mBytes[3]) << 24);
}

uint32_t SW26Value::Get32() const {
  switch (mType) {
    case 0: return mBytes[0];
    case 1: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(mBytes[0])));
    case 2: return uint32_t(mBytes[0]) | (uint32_t(mBytes[1]) << 8);
    // The int16_t cast has to come before the widening: bytes FE FF join to 65534, become -2, and
    // only then extend to 32 bits.
    case 3: return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(mBytes[0] | (mBytes[1] << 8))));
    case 4:
    case 5:
    case 6: return Raw();
    default: return 0;
  }
}

// ---- Payload decoders ----

bool CW26Msg::Get7(const uint8_t* p, uint8_t* out) {
  // A byte with its top bit set is no SysEx data byte. On refusal *out stays unwritten, so the
  // caller must test the result before using it.
  if (p[0] >= 0x80) return false;
  *out = p[0];
  return true;
}

// The sign byte comes first and the magnitude second: 01 05 gives -5, 00 05 gives 5.
bool CW26Msg::GetSigned7(const uint8_t* p, int8_t* out) {
  if (p[0] > 1) return false;
  const int magnitude = p[1];
  *out = static_cast<int8_t>(p[0] == 1 ? -magnitude : magnitude);
  return true;
}

// The low seven bits come first: 68 07 gives 104 + 7 * 128 = 1000.
bool CW26Msg::Get14(const uint8_t* p, uint16_t* out) {
  if (p[0] >= 0x80 || p[1] >= 0x80) return false;
  *out = static_cast<uint16_t>(p[0] | (p[1] << 7));
  return true;
}

bool CW26Msg::GetSigned14(const uint8_t* p, int16_t* out) {
  // The unit's sign byte is only ever 0 or 1; any other value still gives the magnitude.
  const int magnitude = p[1] | (p[2] << 7);
  *out = static_cast<int16_t>(p[0] == 1 ? -magnitude : magnitude);
  return true;
}

bool CW26Msg::Get28(const uint8_t* p, uint32_t* out) {
  for (int i = 0; i < 4; ++i)
    if (p[i] >= 0x80) return false;
  *out = uint32_t(p[0]) | (uint32_t(p[1]) << 7) | (uint32_t(p[2]) << 14) | (uint32_t(p[3]) << 21);
  return true;
}

bool CW26Msg::GetSigned28(const uint8_t* p, int32_t* out) {
  // Kept unsigned so that the negation below wraps instead of overflowing a signed type.
  const uint32_t magnitude = uint32_t(p[1]) | (uint32_t(p[2]) << 7) | (uint32_t(p[3]) << 14) | (uint32_t(p[4]) << 21);
  *out = static_cast<int32_t>(p[0] == 1 ? 0u - magnitude : magnitude);
  return true;
}

// Of the fifth byte only the low four bits reach the result, because the shift by 28 pushes the
// others out of the 32-bit word.
bool CW26Msg::Get35(const uint8_t* p, uint32_t* out) {
  for (int i = 0; i < 5; ++i)
    if (p[i] >= 0x80) return false;
  *out =
      uint32_t(p[0]) | (uint32_t(p[1]) << 7) | (uint32_t(p[2]) << 14) | (uint32_t(p[3]) << 21) | (uint32_t(p[4]) << 28);
  return true;
}

// ---- One typed value ----

bool CW26Msg::ParseTypedValue(const uint8_t** cursor, const uint8_t* end, SW26Value* v) {
  // Works on a copy of the cursor, so that a refused value leaves the caller's position where it
  // was.
  const uint8_t* cur = *cursor;
  if (!cur || cur >= end || *cur == kF7) {
    v->mType = 33;
    return false;
  }
  const uint32_t type = *cur;
  const size_t avail = static_cast<size_t>(end - cur - 1);  // payload bytes that may be read
  const uint8_t* p = cur + 1;

  // The payload length is settled for the type first, so that the decoders below can read their
  // bytes without checking the end themselves.
  size_t need = 0;
  switch (type) {
    case 0: need = 1; break;
    case 1: need = 2; break;
    case 2: need = 2; break;
    case 3: need = 3; break;
    case 4: need = 4; break;
    case 5: need = 5; break;
    // Get35 reads only five of these eight bytes, but the cursor must pass all of them: the form
    // is two four-byte halves, as CW26SysEx::Put32 writes it.
    case 6: need = 8; break;
    case 9: need = 2; break;
    case 10: need = 3; break;
    case 11: need = 4; break;
    // A text's length is known only once its 0 is found, and a rest value has no payload of its
    // own, so neither can be measured here.
    case 8:
    case 32: need = 0; break;
    default:
      // Unknown type: nothing further of this reply can be read.
      v->mType = 33;
      return false;
  }
  if (need > avail) {
    // The payload would run past the reply: refuse it rather than read beyond the data.
    v->mType = 33;
    return false;
  }

  switch (type) {
    case 0: {
      uint8_t b;
      if (Get7(p, &b)) StoreLE(*v, b, 1);
      break;
    }
    case 1: {
      int8_t b;
      if (GetSigned7(p, &b)) StoreLE(*v, static_cast<uint8_t>(b), 1);
      break;
    }
    case 2: {
      uint16_t w;
      if (Get14(p, &w)) StoreLE(*v, w, 2);
      break;
    }
    case 3: {
      int16_t w;
      if (GetSigned14(p, &w)) StoreLE(*v, static_cast<uint16_t>(w), 2);
      break;
    }
    case 4: {
      uint32_t d;
      if (Get28(p, &d)) StoreLE(*v, d, 4);
      break;
    }
    case 5: {
      int32_t d;
      if (GetSigned28(p, &d)) StoreLE(*v, static_cast<uint32_t>(d), 4);
      break;
    }
    case 6: {
      uint32_t d;
      if (Get35(p, &d)) StoreLE(*v, d, 4);
      break;
    }
    case 9:
    case 10:
    case 11:
      for (size_t i = 0; i < need; ++i) v->mBytes[i] = p[i];
      break;
    case 8: {
      const void* nul = std::memchr(p, 0, avail);
      if (!nul) {
        // A text without its 0 inside the reply is refused.
        v->mType = 33;
        return false;
      }
      // n leaves out the closing 0 while need counts it: for "AB" n is 2 and the cursor moves on
      // by 3.
      const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - p);
      v->mText.assign(reinterpret_cast<const char*>(p), n);
      need = n + 1;
      break;
    }
    case 32:
      v->mType = 32;
      v->mRestOffset = 0;  // the caller turns the position into an offset
      v->mRestLen = static_cast<uint32_t>(avail);
      // The cursor stays on the type byte: the rest is the caller's to walk.
      return true;
  }
  // Also reached when a decoder above refused its bytes. The tag is set and the cursor moves on
  // all the same, which keeps the following values aligned.
  v->mType = type;
  *cursor = p + need;
  return true;
}

// ---- Reader ----

bool CW26ValueReader::Next(SW26Value& value) {
  const uint8_t* before = mCur;
  const bool ok = CW26Msg::ParseTypedValue(&mCur, mEnd, &value);
  // `before` stands on the type byte, so the rest starts one further on. A type byte at offset 3
  // gives a rest offset of 4.
  if (ok && value.mType == 32) value.mRestOffset = static_cast<uint32_t>(before + 1 - mBegin);
  return ok;
}

// The offset counts from this reader's own start, so the value must come from this same reader;
// one taken from another reader would name the wrong bytes.
CW26ValueReader CW26ValueReader::Rest(const SW26Value& restValue) const {
  if (restValue.mType != 32 || !mBegin) return {};
  const uint8_t* b = mBegin + restValue.mRestOffset;
  const uint8_t* e = b + restValue.mRestLen;
  if (b > mEnd || e > mEnd) return {};
  return CW26ValueReader(b, e);
}

// ---- The message ----

CW26Msg::CW26Msg(CNode* sender, CNode* target, uint32_t bufferSize)
    : CVelmoMsg(target, std::min(bufferSize, kMaxBufferSize), 0), mpSender(sender) {
  if (bufferSize > kMaxBufferSize)
    DebugLog::Out("W26 message: buffer of %u bytes asked, %u given\n", bufferSize, kMaxBufferSize);
  SetProtocol(2);
  SetItemHandle(0);
  SetExtra(0);
}

CW26Msg::CW26Msg() : CVelmoMsg() {}

CW26Msg::~CW26Msg() {
  // The callback runs while the message is being destroyed, so the target may read from it but
  // must not keep the pointer.
  if (mReplyStatus == kStatusDone && GetKind() == 0) NotifyTarget();
}

// Ten items need 10 * 264 + 32 = 2672 bytes.
uint32_t CW26Msg::ListBufferSize(uint32_t count) {
  if (count > kMaxListItems) {
    DebugLog::Out("W26 message: the unit reports %u items, %u are read\n", count, kMaxListItems);
    count = kMaxListItems;
  }
  return count * kListEntryRoom + 32;
}

void CW26Msg::NotifyTarget() {
  CNode* target = GetTarget();
  if (target && target->GetUICallback()) target->GetUICallback()(this, target->GetUICallbackContext());
}

void CW26Msg::Send() {
  if (mpSender) mpSender->SendIOMessage(this, 0);
  if (GetKind() == 0 && GetReply()) TakeReply();
}

void CW26Msg::TakeReply() {
  const uint8_t* reply = GetReply();
  if (!reply) return;
  uint32_t len = GetDataLen();
  const uint8_t* data = GetData();
  // A reply inside our own buffer can never extend past it, whatever length the link set.
  if (data && reply >= data && reply < data + GetBufferSize())
    len = std::min<uint32_t>(len, GetBufferSize() - static_cast<uint32_t>(reply - data));
  mReplyLen = len;
  // Bytes past the reply read as 0, so a reply cut short before its status byte matches none of
  // the statuses tested below.
  auto at = [&](uint32_t i) -> uint8_t { return i < len ? reply[i] : 0; };

  mReplyStatus = at(4);
  mReplySection = at(5);
  mReplyItem = at(6);
  // The old cursor is dropped first, so that a message taken apart a second time cannot go on
  // walking its previous reply.
  mHaveCursor = false;
  mReader = CW26ValueReader();

  if (mReplyStatus == kStatusData) {
    const uint8_t* end = reply + len;
    if (len > 0 && reply[len - 1] == kF7) --end;  // values stop before the closing F7
    const uint8_t* begin = reply + std::min<uint32_t>(7, len);
    // A reply of seven bytes that ends in F7 puts the end at 6 and the start at 7; this makes the
    // range empty instead of reversed.
    if (begin > end) begin = end;
    mReader = CW26ValueReader(begin, end);
    mHaveCursor = true;
  } else if (mReplyStatus == kStatusError) {
    uint16_t code = 0;
    // The code takes bytes 7 and 8, hence at least nine bytes; a shorter error reply leaves
    // mErrorCode as it was.
    if (len >= 9 && Get14(reply + 7, &code)) mErrorCode = code;
    if (auto* receiver = dynamic_cast<CW26ErrorReceiver*>(mpSender)) receiver->OnError(this);
  }
}

// The pointer leads to mValue, which the next call overwrites.
const SW26Value* CW26Msg::GetNextValue() {
  if (mReplyStatus != kStatusData) {
    char text[96];
    std::snprintf(text, sizeof(text), "Unexpected reply !! code: %c sys: %02X item: %02X", mReplyStatus, mReplySection,
                  mReplyItem);
    if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText(text);
    // beep belongs to QApplication, so it is left out when the process has no application object
    // or only a core one.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  }
  if (mHaveCursor && mReplyStatus == kStatusData && !mReader.AtEnd() && mReader.Next(mValue)) return &mValue;
  return nullptr;
}

CW26ValueReader CW26Msg::GetRestReader() const { return mReader.Rest(mValue); }

CParamVal CW26Msg::ToParamVal(const SW26Value& v) {
  const uint8_t* b = v.mBytes;
  switch (v.mType) {
    case 0: return CParamVal(static_cast<unsigned char>(b[0]));
    case 1: return CParamVal(static_cast<signed char>(b[0]));
    case 2: return CParamVal(static_cast<unsigned short>(b[0] | (b[1] << 8)));
    case 3: return CParamVal(static_cast<short>(b[0] | (b[1] << 8)));
    case 4: return CParamVal(static_cast<uint32_t>(v.Raw()));
    case 5: return CParamVal(static_cast<int32_t>(v.Raw()));
    case 6: return CParamVal::Raw32(v.Raw());
    // The parameter copies the text into its own buffer; the pointer lives only as long as v.
    case 8: return CParamVal(const_cast<char*>(v.mText.c_str()));
    case 9: return CParamVal(b[0], b[1]);
    case 10: return CParamVal(b[0], b[1], b[2]);
    case 11: return CParamVal(b[0], b[1], b[2], b[3]);
    default: return CParamVal();
  }
}

CParamVal CW26Msg::ToParamValFor(const SW26Value& v, const CIntParameter* param) {
  const bool isUnsigned = v.mType == 0 || v.mType == 2 || v.mType == 4;
  if (!param || !isUnsigned || param->GetMinValue() >= 0) return ToParamVal(v);
  const int64_t value = int64_t(v.Get32());
  // In 64 bits an unsigned value above 2147483647 compares correctly with a negative minimum.
  const int64_t lo = std::min<int64_t>(param->GetMinValue(), value);
  const int64_t hi = std::max<int64_t>(param->GetMaxValue(), value);
  // The signed wire forms carry a magnitude of 7, 14 or 28 bits.
  if (v.mType == 0 && lo >= -127 && hi <= 127) return CParamVal(static_cast<signed char>(value));
  // For a range of -1000 to 1000, a type 2 value of 300 becomes a short. A type 0 value also lands
  // here when the range does not fit -127 to 127; type 4 goes straight to the 32-bit form.
  if (v.mType != 4 && lo >= -16383 && hi <= 16383) return CParamVal(static_cast<short>(value));
  return CParamVal(static_cast<int32_t>(value));
}

// Values are matched to parameters by position alone, so the chain must have the order in which
// the request named its items. Parameters left over when the reply ends keep their old values.
bool CW26Msg::FillParameters(CIntParameter* first) {
  const SW26Value* v = GetNextValue();
  if (!v) return false;
  for (CIntParameter* p = first; p && v; p = p->GetNextParameter()) {
    // A "rest of the reply" value is not a parameter value, and would repeat for ever.
    if (v->mType == 32) break;
    p->SetValueDirect(ToParamValFor(*v, p));
    // Read before the loop looks at the next parameter, so a reply with more values than the chain
    // has parameters loses one more value from the cursor.
    v = GetNextValue();
  }
  return true;
}

}  // namespace VELMO_NS
