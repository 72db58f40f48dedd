#pragma once
// The small borderless window that shows a control's value text beside it while the pointer
// is over it or while it is being changed. It never takes the focus.
#include <QTimer>
#include <QWidget>

#include "controls/ControlTypes.h"

class CSurfaceContainer;

class CValuePopupWnd : public QWidget {
  Q_OBJECT
 public:
  enum : UINT { kShow = 101, kHide = 102, kSetText = 103 };
  enum : UINT { kFollowTimer = 1001, kDelayTimer = 1002 };
  struct ShowRequest {
    CRect rect;  // screen coordinates
    bool followCursor;
    bool delayed;
  };

  CValuePopupWnd();
  ~CValuePopupWnd() override;

  // Makes the (hidden) popup window for a view; false when the view does not exist.
  bool Create(CSurfaceContainer* container);
  // kShow with a ShowRequest*, kHide, kSetText with a const char* (at most 128 characters).
  void Command(UINT command, UINT reserved, const void* data);

  const std::string& GetText() const { return mText; }
  bool IsShown() const { return mShown; }
  bool HasPendingShow() const { return mDelay.isActive(); }
  void SetCentred(bool centred) { mCentred = centred; }
  void SetAutoSize(bool autoSize) { mAutoSize = autoSize; }
  // Timer ticks, also for tests that drive the timers themselves.
  void OnTimer(UINT id);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void AutoSize();
  std::string mText = "----";
  int mWidth = 36, mHeight = 28;
  bool mShown = false;
  bool mCentred = true;
  bool mAutoSize = true;
  ShowRequest mPending{};
  QTimer mFollow;
  QTimer mDelay;
};
