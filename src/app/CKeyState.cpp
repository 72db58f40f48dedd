#include "app/CKeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>

CKeyState& CKeyState::Instance() {
  static CKeyState* state = new CKeyState();  // lives as long as the process
  return *state;
}

CKeyState::CKeyState() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool CKeyState::PollEscape() {
  if (!mPumping && QCoreApplication::instance() && (!mSincePump.isValid() || mSincePump.elapsed() >= 30)) {
    mPumping = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    mPumping = false;
    mSincePump.start();
  }
  return EscapePressed();
}

namespace {

// Input a busy program does not act on.
bool IsDroppedWhileBusy(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::Quit: return true;
    default: return false;
  }
}

}  // namespace

bool CKeyState::EscapeDown() const {
  return mEscDown && mSinceEscPress.isValid() && mSinceEscPress.elapsed() < kHeldWithoutRepeatMs;
}

bool CKeyState::EscapePressed() {
  const bool pressed = EscapeDown() || mEscLatched;
  mEscLatched = false;
  return pressed;
}

void CKeyState::Clear() { mEscLatched = false; }

bool CKeyState::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key event is offered again for every parent it propagates to, which only sets the
    // same state again; auto-repeats never latch a press, but their presses show the key is
    // still held.
    if (key->key() == Qt::Key_Escape) {
      if (type != QEvent::KeyRelease) {
        mEscDown = true;
        mSinceEscPress.start();
        if (!key->isAutoRepeat()) mEscLatched = true;
      } else if (!key->isAutoRepeat()) {
        mEscDown = false;
      }
    } else if (type == QEvent::KeyPress) {
      mEscDown = false;
    }
  } else if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) {
    // Whoever starts a drag or clicks a button is not holding Esc, whatever became of its
    // release.
    mEscDown = false;
  } else if (type == QEvent::ApplicationDeactivate) {
    // A release that happens in another program's window never reaches us.
    mEscDown = false;
  }
  // While an operation asks, input is only looked at (Esc latched above), never acted on: an
  // Esc that reached a dialog would close it after the operation.
  if (mPumping && IsDroppedWhileBusy(event)) return true;
  return QObject::eventFilter(watched, event);
}
