#pragma once
// Idle time on a Qt event loop. The work that must not run inside a node's call chain (drops,
// the failed-transfer summary, the tree rebuild, the devices' idle work) runs when the
// application's own event loop has handled what was queued and is about to wait:
//   - only in the outermost event loop, never inside a message box, dialog or drag loop;
//   - never inside itself: a box shown by the idle work does not start another pass;
//   - only after something happened (input, a timer tick, a queued call), not after paints.
// Each pass calls the work twice, with count 0 and 1.
#include <QObject>
#include <functional>

class QEvent;

class CIdleDispatcher : public QObject {
  Q_OBJECT
 public:
  using Work = std::function<void(int count)>;

  explicit CIdleDispatcher(Work work, QObject* parent = nullptr);
  ~CIdleDispatcher() override;

  // The loop level of the application's own event loop (1 for QApplication::exec).
  void SetOutermostLevel(int level) { mOutermost = level; }
  int OutermostLevel() const { return mOutermost; }
  bool InIdle() const { return mInIdle; }
  bool Pending() const { return mPending; }
  int Passes() const { return mPasses; }
  // Marks that something happened, so that a pass runs when the loop next waits.
  void Kick() { mPending = true; }
  // Runs a pass now when allowed (outermost loop, not inside a pass, not inside another
  // event's handler); answers whether it ran.
  bool RunNow();

  // Depth of event delivery, kept by the program's application object (0 when nobody keeps
  // it, as under the tests' plain QApplication).
  static int& DeliveryDepth();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void OnAboutToBlock();
  bool Allowed() const;

  Work mWork;
  int mOutermost = 1;
  bool mPending = true;
  bool mPosted = false;
  bool mInIdle = false;
  int mPasses = 0;
  int mLastMouseX = -1;
  int mLastMouseY = -1;
};
