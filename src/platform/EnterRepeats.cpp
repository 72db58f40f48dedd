/*
 * Keeps the time of the last Enter release and compares later presses with it.
 */
#include "platform/EnterRepeats.h"

#include <QKeyEvent>

namespace velmo {

bool EnterRepeats::Repeats(const QKeyEvent& event) {
  if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
  if (event.type() == QEvent::KeyRelease) {
    mReleasedAt = event.timestamp();
    return false;
  }
  // Without the zero check, a press of time 0 would match mReleasedAt's initial 0.
  return event.type() == QEvent::KeyPress &&
         (event.isAutoRepeat() || (event.timestamp() != 0 && event.timestamp() == mReleasedAt));
}

}  // namespace velmo
