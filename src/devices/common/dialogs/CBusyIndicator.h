#pragma once
// Owner of the busy popup of transfers. The USB manager creates one and calls it around every
// transfer; the popup itself is made on the first Show and put away 100 ms after a Hide unless
// shown again. Everything sent while no popup is out is dropped. A popup put away is hidden
// and kept, and the next Show brings it back as a new one would look (centred over the window
// under the mouse pointer, empty, at 0 %): a transfer pays for no window of its own.
#include <QPointer>

#include "devices/common/dialogs/CBusyDlg.h"

namespace VELMO_NS {

class CBusyIndicator {
 public:
  CBusyIndicator() = default;
  // Deletes the popup, out or kept, so that its close timer can never reach a freed owner.
  virtual ~CBusyIndicator();
  CBusyIndicator(const CBusyIndicator&) = delete;
  CBusyIndicator& operator=(const CBusyIndicator&) = delete;
  // Always true.
  virtual bool IsOK() const { return true; }
  // Deletes the popup (out or kept) at once and forgets it.
  virtual void DestroyDialog();

  void Show();
  void Hide();
  // Percent of the current file.
  void SetProgress(int percent);
  void SetStatusText(const char* text);
  // The popup, or null while none is out.
  CBusyDlg* GetDlg() const { return mDlg.data(); }
  // The popup put away after the last transfer, or null.
  CBusyDlg* GetKeptDlg() const { return mKept.data(); }

  // Brings out the popup (the kept one, else a new one), centred over the window under the
  // mouse pointer (else the active one).
  bool Create();
  // The popup's close timer ran out: it is hidden and kept for the next transfer.
  void OnDialogClosed();

 private:
  QPointer<CBusyDlg> mDlg;
  QPointer<CBusyDlg> mKept;
};

}  // namespace VELMO_NS
