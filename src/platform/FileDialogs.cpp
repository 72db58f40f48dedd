#include "platform/FileDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegion>
#include <QWidget>

namespace velmo {

namespace {

bool IsPopup(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return type == Qt::Popup || type == Qt::ToolTip;
}

}  // namespace

void KeepAboveWindowsOnTop(QWidget& box) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (box.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &box || !w->isVisible() || w->isMinimized() || IsPopup(w)) continue;
    if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
      return;
    }
  }
}

int RunModalDialog(QDialog& dialog) {
  KeepAboveWindowsOnTop(dialog);
  const int result = dialog.exec();
  PutAwayDialog(dialog);
  return result;
}

void PutAwayDialog(QDialog& dialog) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QRegion covered;
  // The active popup first: closing one may bring out the one below it, so there is a bound.
  for (int i = 0; i < 16; ++i) {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) break;
    covered += popup->frameGeometry();
    popup->close();
    if (popup->isVisible()) popup->hide();
  }
  // A completer's list shown while its field had the focus is no active popup when the field's
  // window lost it: it is hidden as any other popup-type window still shown.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &dialog || !w->isVisible() || !IsPopup(w)) continue;
    covered += w->frameGeometry();
    w->hide();
  }
  covered += dialog.frameGeometry();
  if (dialog.isVisible()) dialog.hide();

  // The window system tells the windows below what to redraw only through the event loop,
  // which a transfer right after this would hold up: the program's windows that were covered
  // repaint now.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &dialog || !w->isVisible() || IsPopup(w) || !covered.intersects(w->frameGeometry())) continue;
    w->repaint();
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string StartFolder(const std::string& stored) {
  const QFileInfo info(QString::fromStdString(stored));
  if (!stored.empty() && info.isAbsolute() && info.isDir()) return stored;
  return QDir::homePath().toStdString();
}

std::string ChooseFile(bool save, const std::string& folder, const std::string& filter, QWidget* parent,
                       const std::string& defaultSuffix) {
  QFileDialog dialog(parent, QString(), QString::fromStdString(StartFolder(folder)), QString::fromStdString(filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Only names to save under: a file to open is taken as it is named.
  if (save) dialog.setDefaultSuffix(QString::fromStdString(defaultSuffix));
  if (RunModalDialog(dialog) != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? std::string() : files.front().toStdString();
}

}  // namespace velmo
