#pragma once
// The state of the few keys that long operations ask about while they run (Esc to stop a
// batch). An application event filter latches each press, so that a press is not missed when
// the key was released again before anybody asked; auto-repeats are ignored.
#include <QObject>

class CKeyState : public QObject {
  Q_OBJECT
 public:
  // The process-wide latch; installs its filter on the application the first time.
  static CKeyState& Instance();

  // True when Esc is down now or was pressed since the last call; clears the latch.
  bool EscapePressed();
  bool EscapeDown() const { return mEscDown; }
  // Forgets every latched press (the start of a new operation).
  void Clear();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CKeyState();
  bool mEscDown = false;
  bool mEscLatched = false;
};
