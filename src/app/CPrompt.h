#pragma once
// Every message box and yes/no question of the program goes through here, so that a test (or a
// scripted run) can answer them without a window: a hook installed by a test answers in place
// of the box, and when the environment names a transcript file (VELMO_PROMPT_TRANSCRIPT) boxes
// are written there and answered with their default button instead of being shown.
#include <functional>
#include <string>

class QDialog;
class QWidget;

class CPrompt {
 public:
  enum class Buttons { Ok, OkCancel, YesNo };
  enum class Icon { None, Information, Warning, Question, Critical };
  enum Answer : int { kOk = 1, kCancel = 2, kYes = 6, kNo = 7 };

  struct Request {
    std::string caption;
    std::string text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QWidget* owner = nullptr;  // null: a box of its own, owned by no window
    bool topmost = false;
    // Shown on request in a scrolling area below the text (a long list); empty: none.
    std::string details;
  };

  // Shows the box (modal) and answers the button pressed.
  static int Show(const Request& request);
  // Shorthand for a box with one OK button.
  static void Message(const std::string& caption, const std::string& text, Icon icon = Icon::None,
                      QWidget* owner = nullptr, bool topmost = false);

  // The answer a box gets when nobody can press a button: OK, Cancel or No.
  static int DefaultAnswer(Buttons buttons);

  using Hook = std::function<int(const Request&)>;
  // Replaces every box by the hook (an empty hook shows boxes again).
  static void SetHook(Hook hook);

  // Runs a modal dialog of the program and answers its result. A dialog hook (tests) gets the
  // dialog instead, sets it up and answers for it; under a transcript the dialog is written
  // there and answered as rejected.
  static int ExecDialog(QDialog& dialog);
  using DialogHook = std::function<int(QDialog&)>;
  static void SetDialogHook(DialogHook hook);

  // True when boxes are answered by a hook or a transcript rather than by the user.
  static bool Scripted();
};
