/*
 * Hides the visible editor frames together with the editor list and later shows the same frames
 * again. Minimise records in mHidden the frames it hid, and Restore works through that record, so
 * frames that were already hidden stay hidden.
 */
#include "controls/CHiddenWnd.h"

#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "controls/CEditorList.h"

CHiddenWnd::CHiddenWnd() : QWidget(nullptr) {}

CHiddenWnd::~CHiddenWnd() = default;

int CHiddenWnd::Create(const CString& title) {
  setWindowTitle(QString::fromStdString(title));
  const QIcon icon = CComCtrls::LibraryModule()->Icon(128);
  if (!icon.isNull()) setWindowIcon(icon);
  return 1;
}

void CHiddenWnd::Minimise() {
  CEditorList* list = CComCtrls::GetEditorList();
  mHidden.clear();
  if (list) {
    for (int i = 0; i < list->RowCount(); ++i) {
      CContainerFrame* f = list->RowFrame(i);
      if (f && f->isVisible()) {
        // The entry is a QPointer, which turns null when its frame is destroyed while hidden;
        // Restore skips such entries.
        mHidden.emplace_back(f);
        f->hide();
        list->ItemChanged(f, 0);
      }
    }
    list->hide();
  }
  mMinimised = true;
}

void CHiddenWnd::Restore() {
  mMinimised = false;
  CEditorList* list = CComCtrls::GetEditorList();
  for (auto& w : mHidden)
    if (w) {
      w->show();
      if (list) list->ItemChanged(static_cast<CContainerFrame*>(w.data()), 0);
    }
  mHidden.clear();
  if (list) list->ShowWithoutActivating();
}
