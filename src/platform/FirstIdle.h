#pragma once
// Runs a function once, when the event loop first has nothing left to do after a window's
// first paint: what the first paint does not need (the units of the browser tree, pictures
// and fonts of views not shown yet) comes after the window is on screen. The function is
// posted from that idle pass, so the loop wakes for it at once (or, `inPass`, runs in the
// pass itself: a start-up time mark). Header only: the start-up yardstick of the benchmarks
// (a bare window) marks its first idle pass the same way.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

namespace velmo {

class FirstIdleAfterPaint : public QObject {
 public:
  // `window` and its children are watched for their first paint; `work` runs once after it.
  static void Run(QWidget* window, std::function<void()> work, bool inPass = false) {
    auto* watch = new FirstIdleAfterPaint(window, std::move(work));
    watch->mInPass = inPass;
    qApp->installEventFilter(watch);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watch, &FirstIdleAfterPaint::OnIdle);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!mPainted && event->type() == QEvent::Paint && object->isWidgetType() &&
        static_cast<QWidget*>(object)->window() == mWindow)
      mPainted = true;
    return false;
  }

 private:
  FirstIdleAfterPaint(QWidget* window, std::function<void()> work)
      : QObject(window), mWindow(window), mWork(std::move(work)) {}
  void OnIdle() {
    if (!mPainted || mDone) return;
    mDone = true;
    qApp->removeEventFilter(this);
    disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
    if (mInPass) {
      auto work = std::move(mWork);
      deleteLater();
      if (work) work();
      return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
          auto work = std::move(mWork);
          deleteLater();
          if (work) work();
        },
        Qt::QueuedConnection);
  }
  QPointer<QWidget> mWindow;
  std::function<void()> mWork;
  bool mPainted = false;
  bool mDone = false;
  bool mInPass = false;
};

}  // namespace velmo
