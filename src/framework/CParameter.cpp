/*
 * Keeps one typed value that assignment clamps, stores and reports to a callback, and turns it
 * into display text. Parameters hang on two separate links: the chain, which DestroyParameterList
 * follows to delete them, and a page list, which GetPageList builds from that chain. The value is
 * a union, and the operand's type, not mType, picks the member an assignment compares and writes.
 */
#include "framework/CParameter.h"

#include "framework/ParamNumbers.h"

using namespace velmo::paramtext;

CParameter::CParameter(PARAM_TYPE type, std::string name, PARAM_DATA value, PARAM_DATA minimum, PARAM_DATA maximum,
                       uint32_t id, uint32_t pageID, ParamCallback callback, void* context, CValueNames valueNames)
    : mType(type),
      mName(std::move(name)),
      mValue(value),
      mMin(minimum),
      mMax(maximum),
      mID(id),
      mPageID(pageID),
      mValueNames(valueNames),
      mCallback(callback),
      mpContext(context) {}

// The maximum is tested last, so it wins when the limits cross: with minimum 5 and maximum 3, a 4
// becomes 5, then 3.
CParameter& CParameter::operator=(int32_t v) {
  if (v < mMin.l) v = mMin.l;
  if (v > mMax.l) v = mMax.l;
  mValue = ParamData(v);
  // Comes after the store, so the callback already reads the clamped value from the parameter.
  if (mCallback) mCallback(this, mpContext, 0);
  return *this;
}

CParameter& CParameter::operator=(uint32_t v) {
  if (v < mMin.ul) v = mMin.ul;
  if (v > mMax.ul) v = mMax.ul;
  mValue = ParamDataU(v);
  if (mCallback) mCallback(this, mpContext, 0);
  return *this;
}

CParameter& CParameter::operator=(float v) {
  if (v < mMin.f) v = mMin.f;
  if (v > mMax.f) v = mMax.f;
  mValue = ParamDataF(v);
  if (mCallback) mCallback(this, mpContext, 0);
  return *this;
}

CParameter::operator std::string() const {
  // A value the board answered outside the parameter's names shows as its number.
  if (const std::string* name = mValueNames.Get(mValue.ul)) return *name;
  return AssignValueToString();
}

std::string CParameter::AssignValueToString() const {
  char buf[96];
  char* const end = buf + sizeof(buf);
  char* out = buf;
  switch (mType) {
    case ePARAM_SIGNED:
    case ePARAM_UNSIGNED: out = AppendInt(out, end, mValue.l); break;
    case ePARAM_FLOAT: out = AppendFixed6(out, end, mValue.f); break;
    default: break;  // no number; the extension still follows
  }
  if (mDisplayExtension == "<") {
    // Pan display, the value read as a signed number.
    const int64_t v = mValue.l;
    // Drops the number formatted above, as pan text begins with the side.
    out = buf;
    if (v == 0) return "MID";
    out = AppendText(out, end, v < 0 ? "L " : "R ");
    // v has 64 bits, so even -2147483648 can be negated; -12 reads "L 12".
    out = AppendInt(out, end, v < 0 ? -v : v);
    return std::string(buf, out);
  }
  return std::string(buf, out) + mDisplayExtension;
}

void CParameter::SyncWithHardware() {
  if (mCallback) mCallback(this, mpContext, 1);
}

void CParameter::AppendParameterToList(CParameter* p) {
  if (!p || p == this) return;
  CParameter* last = this;
  while (last->mpNext) {
    if (last->mpNext == p) return;  // already in the chain: relinking would make a loop
    last = last->mpNext;
  }
  last->mpNext = p;
  p->mpNext = nullptr;
}

uint32_t CParameter::CountParameters(const CParameter* head) {
  uint32_t n = 0;
  for (; head; head = head->mpNext) ++n;
  return n;
}

// The mask is applied to the parameter's ID alone, so `id` must have no bits outside it: with mask
// 0xFF00, ID 0x1234 is found by 0x1200, not by 0x1234.
CParameter* CParameter::FindParameterByID(CParameter* head, uint32_t id, uint32_t mask) {
  for (; head; head = head->mpNext)
    if ((head->mID & mask) == id) return head;
  return nullptr;
}

CParameter* CParameter::FindParameterInPageListByID(CParameter* head, uint32_t id, uint32_t mask) {
  for (; head; head = head->mpNextInPage)
    if ((head->mID & mask) == id) return head;
  return nullptr;
}

CParameter* CParameter::GetPageList(CParameter* head, uint32_t page) {
  CParameter* first = nullptr;
  CParameter* last = nullptr;
  for (; head; head = head->mpNext) {
    if (head->mPageID != page) continue;
    if (last) last->mpNextInPage = head;
    else first = head;
    last = head;
  }
  // The last match may still hold a link from an earlier grouping, which would run on into other
  // parameters.
  if (last) last->mpNextInPage = nullptr;
  return first;
}

void CParameter::DestroyParameterList(CParameter* head) {
  while (head) {
    // Read before the delete, since the link is stored in the parameter itself.
    CParameter* next = head->mpNext;
    delete head;
    head = next;
  }
}
