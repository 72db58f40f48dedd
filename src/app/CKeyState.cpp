#include "CKeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>

CKeyState& CKeyState::Instance() {
  static CKeyState* state = new CKeyState();  // lives as long as the process
  return *state;
}

CKeyState::CKeyState() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool CKeyState::EscapePressed() {
  const bool pressed = mEscDown || mEscLatched;
  mEscLatched = false;
  return pressed;
}

void CKeyState::Clear() { mEscLatched = false; }

bool CKeyState::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The same key event is offered once per widget up the parent chain; only the first
    // (a window-system event reaches the focus widget first) matters, and repeats never do.
    if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
      if (type == QEvent::KeyRelease) {
        mEscDown = false;
      } else {
        mEscDown = true;
        mEscLatched = true;
      }
    }
  } else if (type == QEvent::ApplicationDeactivate) {
    // A release that happens in another program's window never reaches us.
    mEscDown = false;
  }
  return QObject::eventFilter(watched, event);
}
