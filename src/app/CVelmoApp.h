#pragma once
// The application object and the program's start-up, in this order:
//   0. "--help" and "--version" (also "-h", "-help", "/?" and "-version"): print the usage or the
//      version to standard output and end, before anything else: no display, lock or profile;
//   1. the switches "RegServer" / "UnregServer" (a whole argument after "-", "--" or "/", any
//      letter case): install or remove the per-user desktop entry and end, touching neither
//      the single-instance lock nor the settings;
//   2. the single-instance lock ("You can only run one instance of Velmo or the Parvoline at
//      any one time " and end when another copy runs);
//   3. the settings-version reset, before anything reads the profile (the user's [usb] list
//      stays); what the start-up changes in the profile is written once, after the first idle
//      pass (see CMainFrame::StartDevices), and what the exit changes once more at the end;
//   4. the debug log;
//   5. the main frame (which loads the plug-ins), its window, the stored placement, showing it.
// A fatal error during start-up has shown its box by then; the program ends with a non-zero
// code. VELMO_QUIT_AFTER_MS makes the program close its window and end by itself.
#include <QApplication>
#include <QImage>
#include <optional>
#include <string>
#include <vector>

class CMainFrame;

class CVelmoApp : public QApplication {
  Q_OBJECT
 public:
  static constexpr int kSettingsVersion = 200;
  enum class RegSwitch { Register, Unregister };
  enum class InfoSwitch { Help, Version };
  // Exit codes besides COSConnect's fatal one.
  enum : int { kExitAlreadyRunning = 2, kExitWindowFailed = 4, kExitRegistrationFailed = 5 };

  CVelmoApp(int& argc, char** argv);
  ~CVelmoApp() override;

  // The whole program; returns its exit code.
  static int Main(int argc, char** argv);

  // The registration switch among the arguments (the first one is the program).
  static std::optional<RegSwitch> FindRegSwitch(const std::vector<std::string>& args);
  // "--help" or "--version" among the arguments (whichever comes first), in the forms the
  // registration switches take ("-", "--" or "/" before a whole word, any letter case).
  static std::optional<InfoSwitch> FindInfoSwitch(const std::vector<std::string>& args);
  // What "--help" prints: the switches, the environment variables the program reads and where
  // it keeps its files, the folders as this environment makes them.
  static std::string UsageText();
  // What "--version" prints: "Velmo 2.53".
  static std::string VersionLine();
  // The per-user desktop entry: ${XDG_DATA_HOME:-~/.local/share}/applications/velmo.desktop.
  static std::string DesktopEntryPath();
  // The program's icon, drawn at `size` pixels (the window icon and the desktop entry's).
  static QImage IconImage(int size);
  // Where Register puts the icon the desktop entry names ("velmo" in the hicolor theme).
  static std::string IconPath(int size);
  static constexpr int kIconSizes[] = {16, 32, 48, 128};
  static std::string DesktopEntryText(const std::string& program);
  // Installs (or removes) the entry; false when it cannot be written (or removed), with the
  // file and the system's reason in *reason.
  static bool Register(const std::string& program, std::string* reason = nullptr);
  static bool Unregister();
  // Resets the profile when its "version" is missing or newer than this program's, keeping the
  // section "usb" (the units the user listed by hand); stores the version when it is not stored
  // as it should be. Changes the profile in memory: it reaches the file at the next write.
  // Answers whether the profile was reset.
  static bool ResetSettingsIfNewer();

  // What the user is told when the settings could not be saved.
  static std::string SettingsNotSavedText(const std::string& path, const std::string& reason);
  // While on, the first failed write of the profile in this run shows a warning box (at the
  // event loop's next pass, whichever thread wrote); off, failures go to standard error.
  static void TellSettingsNotSaved(bool on);

  // Ends the program after SIGTERM, SIGINT or SIGHUP as closing the main window does, without
  // a question: open boxes and dialogs are dismissed first, and a transfer in progress runs to
  // its end. Tries again every kEndRetryMs until the window has closed.
  static constexpr int kEndRetryMs = 100;
  static void EndBySignal(CMainFrame* frame);

  // Once the plug-ins are loaded: a process that ends by exit() while the event loop runs (the
  // window toolkit's answer to a display that went away) ends there, with its status, once the
  // saves it was in the middle of are removed. The destructors of the plug-ins' statics would
  // otherwise run under a program still in full swing and take its windows down after the
  // toolkit's own, which crashes.
  static void EndAtOnceOnExitInLoop();

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  // The desktop session's end (the session manager's word that the program must go, which the
  // toolkit hands on as a request to quit) ends the program as the end signals do.
  bool event(QEvent* event) override;

 private:
  CMainFrame* mEndFrame = nullptr;  // while the event loop runs
};
