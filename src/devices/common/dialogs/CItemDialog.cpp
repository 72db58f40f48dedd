/*
 * Gives the item dialogs their shared fields, checks and opening behaviour. Subclasses build their
 * edits with the Make helpers and read them back with ReadCount or ReadName when the user
 * confirms; a failed read reports through one replaceable message handler and returns false, so
 * the subclass must not close. Showing the dialog hooks its key events and picks the starting
 * field. The handler is static, so one replacement serves every dialog.
 */
#include "devices/common/dialogs/CItemDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "framework/CHub.h"
#include "framework/CItemNameValidator.h"
#include "framework/COSConnect.h"

namespace VELMO_NS {

namespace {
// A function-local static is built on first use, so a handler can be set however early the call
// comes.
std::function<void(const QString&)>& Handler() {
  static std::function<void(const QString&)> handler;
  return handler;
}
}  // namespace

void CItemDialog::SetValidationMessageHandler(std::function<void(const QString&)> handler) {
  Handler() = std::move(handler);
}

void CItemDialog::ShowValidationMessage(const QString& text) {
  if (Handler()) return Handler()(text);
  QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Velmo"), text);
}

QWidget* CItemDialog::FocusWindow() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->window() : QApplication::activeWindow();
}

QWidget* CItemDialog::MainWindow() { return CHub::mpOSConnect ? CHub::mpOSConnect->GetMainWindow() : nullptr; }

CItemDialog::CItemDialog(QWidget* parent, bool toolCaption) : QDialog(parent) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (toolCaption) flags |= Qt::Tool;
  setWindowFlags(flags);
  setModal(true);
}

// `out` is written on success only. The value is stored unsigned, so `minimum` must not be
// negative.
bool CItemDialog::ReadCount(QLineEdit* edit, long minimum, long maximum, unsigned* out) {
  bool ok = false;
  // Empty text and numbers too large for a long both fail here and get the first message. With a
  // range of 1 to 99, "120" converts and gets the second.
  const long value = edit->text().trimmed().toLong(&ok);
  if (!ok) {
    ShowValidationMessage(QStringLiteral("Please enter an integer."));
  } else if (value < minimum || value > maximum) {
    ShowValidationMessage(QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum));
    ok = false;
  }
  if (!ok) {
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  *out = static_cast<unsigned>(value);
  return true;
}

QLineEdit* CItemDialog::MakeCountEdit(QWidget* parent, const char* objectName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(objectName));
  // The pattern also matches empty text, so an emptied field is left for ReadCount to refuse. The
  // edit owns the validator.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

QLineEdit* CItemDialog::MakeNameEdit(QWidget* parent, size_t maxChars, bool diskName) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QStringLiteral("name"));
  CItemNameValidator::Apply(edit, maxChars, diskName);
  return edit;
}

void CItemDialog::ShowName(QLineEdit* edit, const std::string& name) {
  CItemNameValidator::ShowName(edit, QString::fromStdString(name));
}

bool CItemDialog::ReadName(QLineEdit* edit, std::string* out) {
  const std::string name = edit->text().toStdString();
  if (!CItemNameValidator::IsUsable(name)) {
    ShowValidationMessage(QStringLiteral("Please enter a name."));
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  *out = name;
  return true;
}

void CItemDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  removeEventFilter(this);
  installEventFilter(this);
  // Done on show, not in the constructor, because subclasses create their children after the base
  // constructor has run.
  for (QWidget* child : findChildren<QWidget*>()) {
    child->removeEventFilter(this);
    child->installEventFilter(this);
  }
  QWidget* first = focusWidget();
  // Used only when no widget holds the dialog's focus yet. The focus chain is a ring, so coming
  // back to the dialog ends the search.
  for (QWidget* w = nextInFocusChain(); !first && w && w != this; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled() && w->window() == this) first = w;
  if (auto* edit = qobject_cast<QLineEdit*>(first)) {
    edit->setFocus();
    edit->selectAll();
  }
}

bool CItemDialog::eventFilter(QObject* watched, QEvent* event) {
  // Presses and releases both go to mEnterRepeats; returning true swallows the event before the
  // watched widget sees it.
  if ((event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress) &&
      mEnterRepeats.Repeats(*static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

// The buttons belong to the dialog, but the returned row has no parent: the caller must add it to
// a layout.
QBoxLayout* CItemDialog::MakeOkCancel(QPushButton** okOut, QPushButton** cancelOut) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cancel"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(ok);
  row->addStretch(1);
  row->addWidget(cancel);
  if (okOut) *okOut = ok;
  if (cancelOut) *cancelOut = cancel;
  return row;
}

}  // namespace VELMO_NS
