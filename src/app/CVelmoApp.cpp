#include "app/CVelmoApp.h"

#include <QBuffer>
#include <QDialog>
#include <QPainter>
#include <QTimer>
#include <cstring>

#include "platform/FirstIdle.h"
#include <atomic>
#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "app/CDeferredIconStyle.h"
#include "app/CIdleDispatcher.h"
#include "app/CInstanceLock.h"
#include "app/CKeyState.h"
#include "framework/COSConnect.h"
#include "app/CPrompt.h"
#include "framework/CSaveFile.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"
#include "app/MainFrm.h"
#include "platform/EndSignals.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/UsbTransport.h"
#include "platform/WindowSystem.h"

namespace fs = std::filesystem;

namespace {

bool SameNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (std::tolower(x) != std::tolower(y)) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// One argument of a desktop entry's Exec key: quoted, with the characters the quoting rules
// reserve escaped (and the backslash escaped once more for the string value itself).
std::string DesktopExecArgument(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '`' || c == '$') {
      out += "\\\\";
      out += c;
    } else if (c == '\\') {
      out += "\\\\\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Saves the bytes as the whole file at `path` (CSaveFile); false with the system's reason.
bool SaveBytes(const std::string& path, const char* data, size_t size, std::string* reason = nullptr) {
  return SaveWhole(
      path,
      [data, size](CFile& file) {
        file.Write(data, static_cast<uint32_t>(size));
        return true;
      },
      reason);
}

std::string ProgramPath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("velmo") : exe.string();
}

}  // namespace

CVelmoApp::CVelmoApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Velmo");
  setOrganizationName("Velmo");
  setQuitOnLastWindowClosed(false);
}

CVelmoApp::~CVelmoApp() = default;

bool CVelmoApp::notify(QObject* receiver, QEvent* event) {
  // The idle work runs only from the loop itself, never inside a handler that pumps events.
  int& depth = CIdleDispatcher::DeliveryDepth();
  ++depth;
  struct Down {
    int& d;
    ~Down() { --d; }
  } down{depth};
  return QApplication::notify(receiver, event);
}

bool CVelmoApp::event(QEvent* event) {
  // The toolkit's own answer closes every window in turn and gives up at the first that only
  // hides when closed (the editor list, an editor): the program went on after the session had
  // ended, and the session waited for it.
  if (event->type() == QEvent::Quit && mEndFrame) {
    EndBySignal(mEndFrame);
    return true;
  }
  return QApplication::event(event);
}

std::optional<CVelmoApp::RegSwitch> CVelmoApp::FindRegSwitch(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    if (a.rfind("--", 0) == 0) a.erase(0, 2);
    else if (!a.empty() && (a[0] == '-' || a[0] == '/')) a.erase(0, 1);
    else continue;
    if (SameNoCase(a, "UnregServer")) return RegSwitch::Unregister;
    if (SameNoCase(a, "RegServer")) return RegSwitch::Register;
  }
  return std::nullopt;
}

std::optional<CVelmoApp::InfoSwitch> CVelmoApp::FindInfoSwitch(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    std::string a = args[i];
    if (a.rfind("--", 0) == 0) a.erase(0, 2);
    else if (!a.empty() && (a[0] == '-' || a[0] == '/')) a.erase(0, 1);
    else continue;
    if (SameNoCase(a, "help") || SameNoCase(a, "h") || a == "?") return InfoSwitch::Help;
    if (SameNoCase(a, "version")) return InfoSwitch::Version;
  }
  return std::nullopt;
}

std::string CVelmoApp::VersionLine() { return std::string("Velmo ") + VELMO_VERSION + "\n"; }

std::string CVelmoApp::UsageText() {
  using velmo::Paths;
  const std::string config = Paths::ConfigDir();
  return "Usage: velmo [switch]\n"
         "Browses, edits, backs up and restores samplers of the W26 and K34 families over USB.\n"
         "Without a switch the program starts; only one copy runs at a time.\n"
         "\n"
         "Switches (after \"-\", \"--\" or \"/\", in any letter case):\n"
         "  --help, -h          print this text and exit\n"
         "  --version           print the version and exit\n"
         "  -RegServer          install a desktop entry and icon for this user, then exit\n"
         "  -UnregServer        remove them again, then exit\n"
         "The options of the window toolkit are taken as well (-platform NAME, -style NAME,\n"
         "-display DISPLAY, ...).\n"
         "\n"
         "Environment:\n"
         "  VELMO_SIMULATOR_STEM     attach only the simulators started with \"--stem\" and this\n"
         "                           stem (letters, digits, '_' and '-', up to 64)\n"
         "  VELMO_PLUGIN_DIR         folder of the device plug-ins (default: \"devices\" beside\n"
         "                           the program)\n"
         "  VELMO_BIN_DIR            the folder taken as the program's own (its plug-ins and\n"
         "                           themes)\n"
         "  VELMO_PROMPT_TRANSCRIPT  write every message box and dialog to this file instead of\n"
         "                           showing it (answered OK, Cancel or No)\n"
         "  VELMO_QUIT_AFTER_MS      close the window and end after this many milliseconds\n"
         "  VELMO_STARTUP_MARK       write start-up time marks to standard error; \"idle\": at the\n"
         "                           first idle pass after the first paint, then end\n"
         "  XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, HOME   where the files below go (a\n"
         "                           relative folder counts as unset; without HOME, the home\n"
         "                           folder of the user's account)\n"
         "  XDG_RUNTIME_DIR          folder of the single-instance lock, when it is the user's\n"
         "                           own (else /tmp)\n"
         "\n"
         "Files:\n"
         "  settings                 " +
         config + "/Velmo.ini\n" + "                           " + config + "/Data.ini\n" +
         "  units to open over USB   section [usb] of Velmo.ini, values w26= and k34=\n"
         "                           (vendor:product pairs, separated by commas)\n"
         "  scratch, watched files   " +
         Paths::UploadCacheDir() + "\n" + "                           " + Paths::K34TempDir() + "\n" +
         "  effects presets          " + Paths::FxPresetsDir() + "\n" + "  themes                   " +
         Paths::ProgramDir() + "/Themes\n" + "                           " + Paths::ProgramDir() + "/ProgramThemes\n" +
         "                           and the same folders in " + Paths::DataDir() + "\n" +
         "  debug log                debug.txt in the current folder, when the value \"Output Debug\"\n"
         "                           of section [options] in Velmo.ini is 1 at the start\n";
}

namespace {
// The user's data folder, where the desktop looks for entries and icons (the program's own
// data folder is the "Velmo" folder in it).
std::string DataHome() { return fs::path(velmo::Paths::DataDir()).parent_path().string(); }
}  // namespace

std::string CVelmoApp::DesktopEntryPath() { return DataHome() + "/applications/velmo.desktop"; }

std::string CVelmoApp::IconPath(int size) {
  return DataHome() + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/velmo.png";
}

QImage CVelmoApp::IconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(32, 64, 112));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
  p.setPen(QPen(QColor(150, 220, 255), std::max(1.5, size / 9.0)));
  p.drawLine(QPointF(size * 0.25, size * 0.25), QPointF(size * 0.5, size * 0.78));
  p.drawLine(QPointF(size * 0.5, size * 0.78), QPointF(size * 0.75, size * 0.25));
  return image;
}

std::string CVelmoApp::DesktopEntryText(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Velmo\n"
         "Comment=Browse, edit, back up and restore samplers over USB\n"
         "Exec=" +
         DesktopExecArgument(program) +
         "\n"
         "Icon=velmo\n"
         "Terminal=false\n"
         "Categories=AudioVideo;Audio;\n";
}

bool CVelmoApp::Register(const std::string& program, std::string* reason) {
  // A line break in the path would start a key of its own in the entry.
  for (char c : program)
    if (static_cast<unsigned char>(c) < 0x20) {
      if (reason) *reason = "the program's path holds a line break";
      return false;
    }
  const fs::path path(DesktopEntryPath());
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // The entry and the icons take their places whole: a failed write leaves an older entry
  // as it was, and no file of the user's is opened for writing on the way.
  const std::string text = DesktopEntryText(program);
  std::string error;
  if (!SaveBytes(path.string(), text.data(), text.size(), &error)) {
    if (reason) *reason = path.string() + ": " + error;
    return false;
  }
  // The icon the entry names; a desktop without it still starts the program.
  for (int size : kIconSizes) {
    const fs::path icon(IconPath(size));
    fs::create_directories(icon.parent_path(), ec);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!IconImage(size).save(&buffer, "PNG")) continue;
    SaveBytes(icon.string(), png.constData(), static_cast<size_t>(png.size()));
  }
  return true;
}

bool CVelmoApp::Unregister() {
  std::error_code ec;
  for (int size : kIconSizes) fs::remove(IconPath(size), ec);
  fs::remove(DesktopEntryPath(), ec);
  const bool removed = !ec;
  // The icons' folders that registering made go too, once nothing is left in them: from each
  // size's "apps" up to "icons" in the user's data folder, four levels and no further. A folder
  // holding anything else, or a link in place of one, stays as it is.
  for (int size : kIconSizes) {
    fs::path dir = fs::path(IconPath(size)).parent_path();
    for (int level = 0; level < 4; ++level, dir = dir.parent_path()) {
      std::error_code dirEc;
      if (!fs::is_directory(fs::symlink_status(dir, dirEc)) || !fs::is_empty(dir, dirEc) || dirEc) break;
      if (!fs::remove(dir, dirEc)) break;
    }
  }
  return removed;
}

std::string CVelmoApp::SettingsNotSavedText(const std::string& path, const std::string& reason) {
  return "Velmo could not save its settings to " + path + ": " + reason +
         ". Changes to the settings will be lost when Velmo ends.";
}

void CVelmoApp::TellSettingsNotSaved(bool on) {
  if (!on) return velmo::Profile::SetWriteFailureHandler(nullptr);
  velmo::Profile::SetWriteFailureHandler([](const std::string& path, const std::string& reason) {
    // The write may be the profile's own pass of the event loop or the start-up's write on a
    // thread of its own: the box waits for the loop, outside the profile's lock.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [text = SettingsNotSavedText(path, reason)] { CPrompt::Message("Velmo", text, CPrompt::Icon::Warning); },
        Qt::QueuedConnection);
  });
}

bool CVelmoApp::ResetSettingsIfNewer() {
  velmo::Profile& profile = velmo::Profile::App();
  const int32_t version = profile.GetInt("velmo", "version", 10000);
  bool reset = false;
  if (version > kSettingsVersion) {
    // The units to open are the user's own list, written by hand before the first start (with
    // no version beside it): the reset must not take them away.
    profile.ClearExcept({velmo::kUsbSection});
    reset = true;
  }
  // Written only when it is not stored as it should be: every write costs a write of the file.
  if (reset || profile.GetString("velmo", "version", "") != std::to_string(kSettingsVersion))
    profile.WriteInt("velmo", "version", kSettingsVersion);
  return reset;
}

namespace {
// The wall-clock time in microseconds, for bench/startup.sh.
void PrintStartupMark(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::fprintf(stderr, "%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
}
}  // namespace

namespace {
std::atomic<bool> gLoopRunning{false};

void OnExitInLoop(int status, void*) {
  if (!gLoopRunning) return;
  CSaveFile::RemoveUnfinished();
  std::fflush(nullptr);
  std::_Exit(status);
}
}  // namespace

void CVelmoApp::EndAtOnceOnExitInLoop() {
  static std::once_flag registered;
  std::call_once(registered, [] { ::on_exit(OnExitInLoop, nullptr); });
}

void CVelmoApp::EndBySignal(CMainFrame* frame) {
  static bool waiting = false;  // one round of tries at a time, whatever signals follow
  if (waiting || !frame) return;
  auto again = [frame] {
    waiting = true;
    QTimer::singleShot(kEndRetryMs, frame, [frame] {
      waiting = false;
      EndBySignal(frame);
    });
  };
  // Inside an operation the loop is only pumped for Esc: the operation runs to its end first.
  if (CKeyState::Instance().Pumping()) return again();
  // Nobody is there to answer: a menu is closed, a box or dialog dismissed (the answer it gets
  // when nobody can press a button), and what asked goes on from there to the loop.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    return again();
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    return again();
  }
  // The close refuses while a unit is busy (a transfer cut short would leave half an item in
  // it): the program ends once the transfer is done.
  if (!frame->close()) return again();
  QCoreApplication::exit(frame->PendingExitCode());
}

int CVelmoApp::Main(int argc, char** argv) {
  // A write past the user's limit on file sizes (ulimit -f) fails with EFBIG, which every save
  // reports and cleans up after, instead of ending the program with its signal mid-transfer.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  if (auto info = FindInfoSwitch(args)) {
    const std::string text = *info == InfoSwitch::Help ? UsageText() : VersionLine();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (auto sw = FindRegSwitch(args)) {
    std::string reason;
    const bool ok = *sw == RegSwitch::Register ? Register(ProgramPath(), &reason) : Unregister();
    if (!ok && !reason.empty())
      std::fprintf(stderr, "Velmo: the desktop entry was not installed: %s\n", reason.c_str());
    return ok ? 0 : kExitRegistrationFailed;
  }

  velmo::AskPreferredPlatform();
  CVelmoApp app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  CDeferredIconStyle::Install();

  static CInstanceLock lock;  // held until the process ends
  if (lock.Acquire() == CInstanceLock::Result::HeldElsewhere) {
    // Above every window: the copy already running may be starting too, and its main window,
    // shown after this box, would otherwise cover it.
    CPrompt::Message("Velmo", CInstanceLock::kAlreadyRunning, CPrompt::Icon::Critical, nullptr, true);
    return kExitAlreadyRunning;
  }

  // What the start-up changes in the profile (the reset, the defaults stored on a first start)
  // is written in one go after the window's first idle pass, once the units are in the tree
  // (CMainFrame::StartDevices); a crash before that leaves the file as it was.
  TellSettingsNotSaved(true);
  velmo::Profile::App().HoldWrites();
  ResetSettingsIfNewer();
  if (!DebugLog::s_this) new DebugLog((velmo::Paths::ProgramDir() + "/Debug.txt").c_str());  // lives until exit

  std::unique_ptr<CMainFrame> frame;
  try {
    // The plug-ins load once the window is on screen, just before the units are enumerated.
    frame = std::make_unique<CMainFrame>(nullptr, CMainFrame::PluginLoad::WithDevices);
  } catch (CVelmoException&) {
    CPrompt::Message("Velmo", "Fatal exception in Velmo", CPrompt::Icon::Critical);
    return COSConnect::kFatalExitCode;
  } catch (std::exception& e) {
    // A plug-in's Init failing in a way of its own ends the start-up the same way.
    DebugLog::Out("Start-up failed: %s\n", e.what());
    CPrompt::Message("Velmo", "Fatal exception in Velmo", CPrompt::Icon::Critical);
    return COSConnect::kFatalExitCode;
  }
  if (int code = COSConnect::GetFatalExitCode()) return code;
  if (!frame->Create()) return kExitWindowFailed;
  if (int code = COSConnect::GetFatalExitCode()) return code;

  frame->RestorePlacement();
  frame->show();

  // VELMO_QUIT_AFTER_MS lets scripts and tests start the program and have it end by itself;
  // with VELMO_STARTUP_MARK set it first writes the wall-clock time (microseconds) at which the
  // event loop ran. VELMO_STARTUP_MARK=idle instead writes the time of the first idle pass
  // after the window's first paint ("startup-mark") and of the idle pass after the tree was
  // painted with the units ("startup-units"), then ends there, before the editors' warm-ups:
  // bench/startup.sh.
  const char* mark = std::getenv("VELMO_STARTUP_MARK");
  if (mark && std::strcmp(mark, "idle") == 0) {
    CMainFrame* f = frame.get();
    velmo::FirstIdleAfterPaint::Run(
        f,
        [f] {
          PrintStartupMark("startup-mark");
          f->OnUnitsShown([f] {
            PrintStartupMark("startup-units");
            f->close();
            QCoreApplication::exit(f->PendingExitCode());
          });
        },
        true);
  } else if (const char* ms = std::getenv("VELMO_QUIT_AFTER_MS")) {
    CMainFrame* f = frame.get();
    QTimer::singleShot(std::atoi(ms), f, [f] {
      if (std::getenv("VELMO_STARTUP_MARK")) PrintStartupMark("startup-mark");
      f->close();
      QCoreApplication::exit(f->PendingExitCode());
    });
  }
  // Logout, shutdown, kill, Ctrl+C or the terminal's end: the program ends as a close ends it.
  // The signals stay caught to the end of the process, so that one more does not cut short
  // what the end still writes.
  {
    CMainFrame* f = frame.get();
    velmo::EndSignals::Watch([f](int) { EndBySignal(f); });
  }
  gLoopRunning = true;
  app.mEndFrame = frame.get();
  const int rc = app.exec();
  app.mEndFrame = nullptr;
  gLoopRunning = false;
  TellSettingsNotSaved(false);  // what the end cannot write goes to standard error
  frame.reset();                // the hub and every node go before the application object
  if (int code = COSConnect::GetFatalExitCode()) return code;
  return rc;
}
