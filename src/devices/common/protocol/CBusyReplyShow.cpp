/*
 * Each busy frame adds a dot to the text and passes it to the status callback; the first also
 * creates the cursor object, held until this object is destroyed.
 */
#include "devices/common/protocol/CBusyReplyShow.h"

namespace VELMO_NS {

CBusyReplyShow::CBusyReplyShow(unsigned maxDots, std::function<void(const std::string& text)> status,
                               std::function<void(bool busy)> cursor)
    : mMaxDots(maxDots), mStatus(std::move(status)), mCursorShow(std::move(cursor)) {}

void CBusyReplyShow::OneMoreFrame() {
  if (mDots == 0 || mDots >= mMaxDots) {
    mText = "Busy ";
    mDots = 0;
  }
  ++mDots;
  mText += '.';
  if (mStatus) mStatus(mText);
  if (!mCursor) mCursor.emplace(mCursorShow);
}

}  // namespace VELMO_NS
