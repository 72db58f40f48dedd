#pragma once
// Owner of the busy popup of transfers. The USB manager creates one and calls it around every
// transfer; the popup itself is made on the first Show and deleted 100 ms after a Hide unless
// shown again. Everything sent while no popup exists is dropped.
#include <QPointer>

#include "CBusyDlg.h"

namespace VELMO_NS {

class CBusyIndicator {
 public:
  CBusyIndicator() = default;
  // Deletes a popup that still exists, so that its close timer can never reach a freed owner.
  virtual ~CBusyIndicator();
  CBusyIndicator(const CBusyIndicator&) = delete;
  CBusyIndicator& operator=(const CBusyIndicator&) = delete;
  // Always true.
  virtual bool IsOK() const { return true; }
  // Deletes the popup at once and forgets it.
  virtual void DestroyDialog();

  void Show();
  void Hide();
  // Percent of the current file.
  void SetProgress(int percent);
  void SetStatusText(const char* text);
  // The popup, or null while there is none.
  CBusyDlg* GetDlg() const { return mDlg.data(); }

  // Makes the popup, centred over the window under the mouse pointer (else the active one).
  bool Create();
  // The popup's close timer ran out: it goes away (deferred to the event loop, since this is
  // called from inside the popup's own timer event; when no event loop runs again, the next
  // popup or the indicator's end deletes it).
  void OnDialogClosed();

 private:
  // Deletes a closed popup whose deferred deletion has not run yet.
  void DeleteClosed();

  QPointer<CBusyDlg> mDlg;
  QPointer<CBusyDlg> mClosed;
};

}  // namespace VELMO_NS
