#pragma once
// The state of the few keys that long operations ask about while they run (Esc to stop a
// batch). An application event filter latches each press, so that a press is not missed when
// the key was released again before anybody asked; auto-repeats are ignored.
//
// Long operations run on the user-interface thread and block its event loop, so asking also
// lets the loop look at what arrived meanwhile (at most every 30 ms): paints and the Esc key
// are handled, every other input (clicks, keys, window closing) is dropped as it would be by a
// busy program, and timers wait, so that no timer work and no queued work of the program's own
// runs inside the operation (see Pumping()).
//
// A held Esc is known from its press and the auto-repeats that follow; its release can be lost
// (an Esc that closes a menu may have its release go to another window), so the key counts as
// held only while presses keep coming, and no longer once the mouse or another key is used.
#include <QElapsedTimer>
#include <QObject>

class CKeyState : public QObject {
  Q_OBJECT
 public:
  // The process-wide latch; installs its filter on the application the first time.
  static CKeyState& Instance();

  // True when Esc is down now or was pressed since the last call; clears the latch.
  bool EscapePressed();
  // The same, after letting the event loop deliver the input that arrived meanwhile.
  bool PollEscape();
  // True while PollEscape lets the loop run: work queued by the program waits until it ends.
  bool Pumping() const { return mPumping; }
  bool EscapeDown() const;
  // How long a held Esc counts without a further press or auto-repeat: longer than a
  // keyboard's delay before it repeats.
  static constexpr qint64 kHeldWithoutRepeatMs = 1000;
  // Forgets every latched press (the start of a new operation).
  void Clear();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CKeyState();
  bool mEscDown = false;
  bool mEscLatched = false;
  bool mPumping = false;
  QElapsedTimer mSincePump;
  QElapsedTimer mSinceEscPress;
};
