#include "app/CIdleDispatcher.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QThread>

namespace {

const QEvent::Type kIdleEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Events after which there is nothing new to do: painting and layout bookkeeping, and the
// idle dispatcher's own wake-up.
bool IsIdleWorthy(QEvent* e, int& lastX, int& lastY) {
  switch (e->type()) {
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::LayoutRequest:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::HoverMove:
    case QEvent::DeferredDelete:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::DynamicPropertyChange: return false;
    case QEvent::MouseMove: {
      // A move to where the mouse already was carries no news.
      auto* m = static_cast<QMouseEvent*>(e);
      const QPoint p = m->globalPosition().toPoint();
      if (p.x() == lastX && p.y() == lastY) return false;
      lastX = p.x();
      lastY = p.y();
      return true;
    }
    default: return e->type() != kIdleEvent;
  }
}

}  // namespace

int& CIdleDispatcher::DeliveryDepth() {
  static int depth = 0;
  return depth;
}

CIdleDispatcher::CIdleDispatcher(Work work, QObject* parent) : QObject(parent), mWork(std::move(work)) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(thread()))
    connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &CIdleDispatcher::OnAboutToBlock);
}

CIdleDispatcher::~CIdleDispatcher() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool CIdleDispatcher::eventFilter(QObject* watched, QEvent* event) {
  if (!mInIdle && !mPending && IsIdleWorthy(event, mLastMouseX, mLastMouseY)) mPending = true;
  return QObject::eventFilter(watched, event);
}

bool CIdleDispatcher::Allowed() const {
  if (mInIdle) return false;
  if (QThread::currentThread()->loopLevel() != mOutermost) return false;
  // Our own wake-up is delivered at depth 1; deeper means some handler pumps events itself.
  return DeliveryDepth() <= 1;
}

void CIdleDispatcher::OnAboutToBlock() {
  if (!mPending || mPosted || mInIdle) return;
  if (QThread::currentThread()->loopLevel() != mOutermost) return;
  mPosted = true;
  QCoreApplication::postEvent(this, new QEvent(kIdleEvent), Qt::LowEventPriority);
}

bool CIdleDispatcher::event(QEvent* event) {
  if (event->type() == kIdleEvent) {
    mPosted = false;
    RunNow();  // when not allowed now, the pending mark stays and the next wait retries
    return true;
  }
  return QObject::event(event);
}

bool CIdleDispatcher::RunNow() {
  if (!Allowed()) return false;
  mInIdle = true;
  mPending = false;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{mInIdle};
  ++mPasses;
  if (mWork) {
    mWork(0);
    mWork(1);
  }
  return true;
}
