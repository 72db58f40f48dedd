#include "devices/common/dialogs/CBusyIndicator.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QWidget>
#include <vector>

#include "devices/common/dialogs/CProgressBarWnd.h"

namespace VELMO_NS {

namespace {
// A popup kept between transfers lives as long as the process may still need it. When its
// indicator goes after the application object (at process end, where no window may be deleted
// any more), this list is what still holds it; a deleted popup leaves the list.
void HoldForTheProcess(CBusyDlg* dlg) {
  static auto* const held = new std::vector<CBusyDlg*>();  // never freed: outlives every popup
  held->push_back(dlg);
  QObject::connect(dlg, &QObject::destroyed, [dlg] { std::erase(*held, dlg); });
}
}  // namespace

CBusyIndicator::~CBusyIndicator() {
  // At process end the application object may already be gone, and with it every window.
  if (!QCoreApplication::instance()) return;
  if (mDlg) delete mDlg.data();
  if (mKept) delete mKept.data();
}

void CBusyIndicator::DestroyDialog() {
  if (mDlg) delete mDlg.data();
  if (mKept) delete mKept.data();
  mDlg = nullptr;
  mKept = nullptr;
}

bool CBusyIndicator::Create() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QWidget* reference = QApplication::widgetAt(QCursor::pos());
  if (reference) reference = reference->window();
  if (!reference || reference->inherits("QDialog")) reference = QApplication::activeWindow();
  CBusyDlg* dlg = mKept.data();
  mKept = nullptr;
  if (dlg) {
    dlg->Reset();
  } else {
    dlg = new CBusyDlg();
    HoldForTheProcess(dlg);
  }
  mDlg = dlg;
  dlg->Create(reference, this);
  return mDlg != nullptr;
}

void CBusyIndicator::Show() {
  if (!mDlg && !Create()) return;
  mDlg->Show(true);
}

void CBusyIndicator::Hide() {
  if (mDlg) mDlg->Show(false);
}

void CBusyIndicator::SetProgress(int percent) {
  if (!mDlg) return;
  // The bar hands the change to the popup, which paints it with the rest (and the batch bar
  // follows, where the family has one).
  mDlg->SetProgress(percent);
}

void CBusyIndicator::SetStatusText(const char* text) {
  if (!text || !mDlg) return;
  mDlg->SetStatusText(text);
}

void CBusyIndicator::OnDialogClosed() {
  CBusyDlg* dlg = mDlg.data();
  mDlg = nullptr;
  if (!dlg) return;
  // The windows the popup covered repaint what it leaves behind now, not when something else
  // happens to repaint them: they were blocked while it was shown.
  const QRect covered = dlg->frameGeometry();
  dlg->hide();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != dlg && w->isVisible() && w->frameGeometry().intersects(covered)) w->update();
  if (mKept && mKept != dlg) mKept->deleteLater();
  mKept = dlg;
}

}  // namespace VELMO_NS
