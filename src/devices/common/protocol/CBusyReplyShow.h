#pragma once
// What the user sees while a unit answers a request only with "busy" frames: the status line
// "Busy ." gains a dot with every frame (and starts again after `maxDots` dots), and the wait
// cursor shows from the first such frame until the reply has been read, however the read ends.
#include <functional>
#include <optional>
#include <string>

#include "framework/CBusyCursor.h"

namespace VELMO_NS {

class CBusyReplyShow {
 public:
  CBusyReplyShow(unsigned maxDots, std::function<void(const std::string& text)> status,
                 std::function<void(bool busy)> cursor);

  // One more busy frame arrived.
  void OneMoreFrame();
  const std::string& Text() const { return mText; }

 private:
  unsigned mMaxDots;
  std::function<void(const std::string&)> mStatus;
  std::function<void(bool)> mCursorShow;
  std::string mText;
  unsigned mDots = 0;
  std::optional<CBusyCursor> mCursor;
};

}  // namespace VELMO_NS
