/*
 * Puts questions and messages to the user, or answers them without a window when the program is
 * scripted. Show and ExecDialog each try their own hook first, then the transcript file named by
 * an environment variable, and only then open a real window. Message is a shorthand that goes
 * through Show. The two hooks are process-wide and independent of each other.
 */
#include "app/CPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

#include "platform/FileDialogs.h"

namespace {

CPrompt::Hook& HookSlot() {
  // A local static is built on first use, so a hook can be set even during static initialisation.
  static CPrompt::Hook hook;
  return hook;
}

QMessageBox::Icon ToQt(CPrompt::Icon icon) {
  switch (icon) {
    case CPrompt::Icon::Information: return QMessageBox::Information;
    case CPrompt::Icon::Warning: return QMessageBox::Warning;
    case CPrompt::Icon::Question: return QMessageBox::Question;
    case CPrompt::Icon::Critical: return QMessageBox::Critical;
    case CPrompt::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

CPrompt::DialogHook& DialogSlot() {
  static CPrompt::DialogHook hook;
  return hook;
}

const char* Transcript() {
  // Read afresh on every call, so setting or clearing the variable takes effect at the next
  // prompt.
  const char* t = std::getenv("VELMO_PROMPT_TRANSCRIPT");
  return (t && *t) ? t : nullptr;
}

void AppendTranscript(const std::string& line) {
  // Callers must have checked that Transcript() isn't null. If the file can't be opened, the line
  // is dropped and the prompt is still answered.
  QFile file(QString::fromLocal8Bit(Transcript()));
  if (file.open(QIODevice::Append | QIODevice::WriteOnly)) file.write(QByteArray::fromStdString(line + "\n"));
}

}  // namespace

void CPrompt::SetHook(Hook hook) { HookSlot() = std::move(hook); }

void CPrompt::SetDialogHook(DialogHook hook) { DialogSlot() = std::move(hook); }

// The dialog hook doesn't count here; setting only that one leaves this false.
bool CPrompt::Scripted() { return HookSlot() || Transcript(); }

int CPrompt::ExecDialog(QDialog& dialog) {
  if (DialogSlot()) return DialogSlot()(dialog);
  if (Transcript()) {
    AppendTranscript("dialog|" + dialog.windowTitle().toStdString());
    return QDialog::Rejected;
  }
  // Often a transfer follows at once: the dialog is off the screen before it starts.
  return velmo::RunModalDialog(dialog);
}

// The unattended answer declines wherever there is a choice, unlike the preselected button in the
// visible box, which is OK or Yes.
int CPrompt::DefaultAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return kOk;
    case Buttons::OkCancel: return kCancel;
    case Buttons::YesNo: return kNo;
  }
  return kOk;
}

int CPrompt::Show(const Request& request) {
  if (HookSlot()) return HookSlot()(request);

  if (Transcript()) {
    // Caption "Save", text "Replace?" and details "a.txt" give the line "Save|Replace?|a.txt";
    // without details the last bar goes too.
    AppendTranscript(request.caption + "|" + request.text +
                     (request.details.empty() ? std::string() : "|" + request.details));
    return DefaultAnswer(request.buttons);
  }
  // A message box needs a QApplication. Before one exists, or with only a QCoreApplication, the
  // question gets the unattended answer.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return DefaultAnswer(request.buttons);

  QMessageBox box(ToQt(request.icon), QString::fromStdString(request.caption), QString::fromStdString(request.text),
                  QMessageBox::NoButton, request.owner);
  if (request.topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  velmo::KeepAboveWindowsOnTop(box);
  if (!request.details.empty()) box.setDetailedText(QString::fromStdString(request.details));
  switch (request.buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return kOk;
    case QMessageBox::Yes: return kYes;
    case QMessageBox::No: return kNo;
    default: break;
  }
  // Cancel and any result not listed above end here, with the same answers as DefaultAnswer.
  return request.buttons == Buttons::YesNo ? kNo : (request.buttons == Buttons::Ok ? kOk : kCancel);
}

void CPrompt::Message(const std::string& caption, const std::string& text, Icon icon, QWidget* owner, bool topmost) {
  Request r;
  r.caption = caption;
  r.text = text;
  r.icon = icon;
  r.owner = owner;
  r.topmost = topmost;
  // The answer is dropped, so this suits only texts that need no decision.
  Show(r);
}
