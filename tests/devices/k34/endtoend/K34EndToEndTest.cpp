// The older family from end to end: the simulator program runs as a process of its own, the
// program loads the real plug-in from its "devices" folder and attaches the simulated unit
// over the simulator link. Every editor window opens from its menu, a change made in it is
// there when it is opened again after the program re-read the unit (a Refresh, so nothing is
// left of the plug-in's own copies), and every transfer moves real bytes that come back byte
// for byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <thread>

#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "controls/CContainerFrame.h"
#include "controls/CControlSurface.h"
#include "controls/CFolderListCombo.h"
#include "controls/CPopupMenu.h"
#include "controls/CPotControl.h"
#include "app/CLoadFromDlg.h"
#include "app/CPrompt.h"
#include "app/CSaveToDlg.h"
#include "controls/CScreenGrabCtrl.h"
#include "controls/CSlider.h"
#include "app/MainFrm.h"
#include "OpenProgram.h"
#include "TestEnv.h"
#include "UnpluggedSave.h"
#include "WavFiles.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/SimulatorLink.h"
#include "platform/UsbTransport.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

using Bytes = std::string;

// The simulator program, started with this test's own link names.
class SimulatorProcess {
 public:
  ~SimulatorProcess() { Stop(); }
  bool Start(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all = {K34_SIMULATOR};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&mPid, K34_SIMULATOR, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
      close(out[0]);
      mPid = -1;
      return false;
    }
    // Running once it says so.
    std::string said;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (said.find("is running") == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      said.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    return said.find("is running") != std::string::npos;
  }
  void Stop() {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(mPid, nullptr, WNOHANG) == mPid) return void(mPid = -1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
  }

 private:
  pid_t mPid = -1;
};

// What a control shows as a number.
int Shown(CControl* c) {
  if (auto* pot = dynamic_cast<CPotControl*>(c)) return pot->GetOutput();
  if (auto* slider = dynamic_cast<CSlider*>(c)) return slider->GetOutput();
  if (auto* button = dynamic_cast<CButtonBase*>(c)) return button->GetState() ? 1 : 0;
  if (auto* combo = dynamic_cast<CCombo*>(c)) return static_cast<int>(combo->GetSelection());
  ADD_FAILURE() << "a control of no known kind";
  return -9999;
}

// Runs `act` on the next modal window that opens while the caller's code waits in it.
void OnNextModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    timer->stop();
    timer->deleteLater();
    act(w);
  });
  timer->start();
}

// The next file dialog chooses `path` (once the dialog has settled on its folder), as if typed
// and confirmed, without the dialog's own questions.
void ChooseFile(const std::string& path) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, path, ticks] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->setDirectory(QString::fromStdString(fs::path(path).parent_path().string()));
    dialog->selectFile(QString::fromStdString(fs::path(path).filename().string()));
    if (auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit"))
      typed->setText(QString::fromStdString(fs::path(path).filename().string()));
    const QStringList chosen = dialog->selectedFiles();
    if ((chosen.size() != 1 || chosen[0].toStdString() != path) && ++*ticks < 100) return;
    if (chosen.size() != 1 || chosen[0].toStdString() != path)
      ADD_FAILURE() << "the dialog chose " << chosen.join(",").toStdString() << " for " << path;
    timer->stop();
    timer->deleteLater();
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
  });
  timer->start();
}

Bytes FileBytes(const std::string& path) { return velmo::test::ReadFile(path); }

// The "Save to PC" dialogs that open from now on choose `dir`.
void SaveToDialogChooses(const std::string& dir) {
  CPrompt::SetDialogHook([dir](QDialog& d) {
    auto* dialog = dynamic_cast<CSaveToDlg*>(&d);
    if (!dialog) return int(QDialog::Rejected);
    dialog->setDirectory(QString::fromStdString(dir));
    dialog->selectFile(QString::fromStdString(dir));
    dialog->accept();
    return int(QDialog::Accepted);
  });
}

// Events and idle work of the program for `ms` milliseconds.
void PumpFrame(CMainFrame& frame, int ms) {
  QElapsedTimer t;
  t.start();
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    frame.DoIdle();
  } while (t.elapsed() < ms);
}

class K34EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // This process's own link names, whatever else runs on the machine.
    velmo::SetProcessSimulatorStem("VelmoK34E2E" + std::to_string(getpid()));
  }

  void SetUp() override {
    const std::string stem = "VelmoK34E2E" + std::to_string(getpid());
    dir = velmo::test::MakeTempDir("k34e2e");
    ASSERT_TRUE(simulator.Start({"--stem", stem, "--effects", "--exit-with-parent", "--commands", dir + "/commands"}));
    UseOnlyPlugin(K34_PLUGIN, "K34Device.so");
    velmo::SetUsbTransport(&noUnits);
    CPrompt::SetHook([this](const CPrompt::Request& r) {
      // Loading an item back asks about the items it names that the unit holds (a program's
      // samples): the user keeps them. Any other box is unexpected.
      if (r.text.rfind("Do you want to overwrite : ", 0) == 0) {
        questions.push_back(r.text);
        return CPrompt::DefaultAnswer(r.buttons);
      }
      boxes.push_back(step + ": " + r.text);
      if (!r.details.empty()) details.push_back(r.details);
      return CPrompt::DefaultAnswer(r.buttons);
    });
    CHub::newDevID = 0;
    COSConnect::ResetFatalExitCode();
    frame = std::make_unique<CMainFrame>();
    frame->SetQuitOnClose(false);
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(FindDevice());
  }
  void TearDown() override {
    frame.reset();
    simulator.Stop();
    CPrompt::SetHook({});
    velmo::SetUsbTransport(nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
  }

  // The unit, once the program has attached it (at its first idle pass after the first paint).
  bool FindDevice() {
    device = nullptr;
    QElapsedTimer t;
    t.start();
    while (!device && t.elapsed() < 10000) {
      Pump(20);
      for (CNode* n = frame->Hub()->GetChild(); n; n = n->GetSibling())
        if (n->GetName() == "K34 Simulator") device = n;
    }
    if (!device) return false;
    device->Expand(1);
    Pump(50);
    return true;
  }
  void Pump(int ms) { PumpFrame(*frame, ms); }
  // The unit changed behind the program's back, as at its own front panel: the lines go to the
  // simulator, which takes them between two of the program's requests; then the program runs
  // until its polls have seen the change and acted on it.
  void ChangeOnTheUnit(const std::string& lines) {
    const std::string file = CommandsToUnit(lines);
    QElapsedTimer t;
    t.start();
    while (fs::exists(file) && t.elapsed() < 5000) Pump(10);
    ASSERT_FALSE(fs::exists(file)) << "the simulator did not take " << lines;
    Pump(800);
  }
  // The lines for the simulator to take; the file it takes them from.
  std::string CommandsToUnit(const std::string& lines) {
    const std::string file = dir + "/commands";
    velmo::test::WriteFile(file + ".new", lines + "\n");
    EXPECT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
    return file;
  }
  // The program forgets every unit and attaches the simulator again: what shows from now on
  // was read from the unit.
  void Refresh() {
    frame->Hub()->OnMenuCommand(0);
    Pump(100);
    ASSERT_TRUE(FindDevice());
  }
  static CNode* Child(CNode* parent, const std::string& name) {
    for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling())
      if (n->GetName() == name) return n;
    return nullptr;
  }
  CNode* Folder(e_VelmoNodeType type) {
    CNode* memory = CNode::FindFirstNode(eNodeMemRoot, device->GetChild());
    if (!memory) return nullptr;
    memory->Expand(1);
    CNode* folder = CNode::FindFirstNode(type, memory->GetChild());
    if (folder) folder->Expand(1);
    return folder;
  }
  CNode* Item(e_VelmoNodeType folder, const std::string& name) { return Child(Folder(folder), name); }
  CNode* Drive(const std::string& name) {
    for (CNode* n = device->GetChild(); n; n = n->GetSibling())
      if (n->GetNodeType() == eNodeExtDrive && n->GetName() == name) {
        n->Expand(1);
        return n;
      }
    return nullptr;
  }
  // The visible editor window whose title starts so (exactly so when `exact`).
  static CContainerFrame* Window(const std::string& title, bool exact = false) {
    for (QWidget* w : QApplication::allWidgets()) {
      auto* f = dynamic_cast<CContainerFrame*>(w);
      if (!f || !f->IsWindowVisible()) continue;
      const std::string t = f->windowTitle().toStdString();
      if (exact ? t == title : t.rfind(title, 0) == 0) return f;
    }
    return nullptr;
  }
  static CControlSurface* Surface(CContainerFrame* f, size_t i) {
    auto& all = f->GetView()->GetSurfaceArray();
    return i < all.size() ? all[i] : nullptr;
  }
  // "Load from PC ..." of the memory with "Load dependants" ticked, choosing `fileName` in the
  // test's folder.
  void LoadFromPCWithDependants(const std::string& fileName) {
    CPrompt::SetDialogHook([this, fileName](QDialog& d) {
      auto* dialog = dynamic_cast<CLoadFromDlg*>(&d);
      if (!dialog) return int(QDialog::Rejected);
      dialog->LoadDependantsBox()->setChecked(true);
      dialog->setDirectory(QString::fromStdString(dir));
      dialog->selectFile(QString::fromStdString(fileName));
      static_cast<QDialog*>(dialog)->accept();
      return dialog->result();
    });
    frame->Hub()->mpOSConnect->SetOverwriteFlag();  // as "Load from PC ..." starts a batch
    frame->Hub()->DoCallback(eCBLoadFilesToDevice, CNode::FindFirstNode(eNodeMemRoot, device->GetChild()));
    CPrompt::SetDialogHook({});
  }
  // An item saved into a computer file, as "Save to PC" does.
  Bytes Save(CNode* node, const std::string& fileName) {
    const std::string path = dir + "/" + fileName;
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite)) return {};
    node->Upload(&file);
    file.Close();
    return FileBytes(path);
  }
  // A computer file loaded into a node (the device for its memory, a disk folder).
  void Load(CNode* target, const std::string& path) {
    std::string p = path;
    VelmoDownloadData data;
    data.mpPath = &p;
    data.mpDevice = target;
    data.mFileCount = 1;
    target->LoadFile(&data, true, true);
    Pump(300);
  }

  SimulatorProcess simulator;
  velmo::FakeUsbTransport noUnits;
  std::vector<std::string> boxes, questions;
  std::vector<std::string> details;  // the "Show Details" text of each box that has one
  std::string step;                  // what the test is doing, for the boxes it did not expect
  std::string dir;
  std::unique_ptr<CMainFrame> frame;
  CNode* device = nullptr;
};

// ---------------------------------------------------------------------------------------

TEST_F(K34EndToEnd, FrontPanelMetersAndGame) {
  device->OnMenuCommand(1);  // "Show Front Panel ..."
  Pump(300);
  CContainerFrame* panel = Window("K34 Simulator", true);
  ASSERT_NE(panel, nullptr);
  CControlSurface* s = Surface(panel, 0);
  ASSERT_NE(s, nullptr);
  auto* display = dynamic_cast<CScreenGrabCtrl*>(s->GetControl(17));
  ASSERT_NE(display, nullptr);
  display->RequestScreenGrab();
  const QImage programPage = display->GetPicture().ToImage();
  EXPECT_EQ(Shown(s->GetControl(19)), 1);  // the PROG light (LED bit 0)
  // The MULTI key, then the wheel: the unit's second multi.
  s->GetControl(18)->SendValueToParent(1);
  s->GetControl(18)->SendValueToParent(0);
  s->GetControl(26)->SendValueToParent(1);
  display->RequestScreenGrab();
  EXPECT_NE(display->GetPicture().ToImage(), programPage);
  EXPECT_EQ(Shown(s->GetControl(18)), 1);
  EXPECT_EQ(Shown(s->GetControl(19)), 0);

  // Esc starts the game over the display and ends it again.
  panel->HandleKeyPress(0x1B, 1, 0, 0);
  EXPECT_FALSE(display->IsEnabled());
  panel->HandleKeyPress(0x26, 1, 0, 1);  // up
  Pump(50);
  panel->HandleKeyPress(0x1B, 1, 0, 0);
  EXPECT_TRUE(display->IsEnabled());

  // The meters move.
  device->OnMenuCommand(2);  // "Show Meters ..."
  Pump(200);
  CContainerFrame* meters = Window("K34 Simulator   Meters", true);
  ASSERT_NE(meters, nullptr);
  const QImage first = meters->grab().toImage();
  Pump(400);
  EXPECT_NE(meters->grab().toImage(), first);

  // Closed, and opened again on a unit the program has read anew: still the multi page.
  panel->close();
  meters->close();
  Pump(50);
  EXPECT_EQ(Window("K34 Simulator", true), nullptr);
  Refresh();
  device->OnMenuCommand(1);
  device->OnMenuCommand(2);
  Pump(300);
  panel = Window("K34 Simulator", true);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(Window("K34 Simulator   Meters", true), nullptr);
  s = Surface(panel, 0);
  display = dynamic_cast<CScreenGrabCtrl*>(s->GetControl(17));
  display->RequestScreenGrab();
  EXPECT_EQ(Shown(s->GetControl(18)), 1);  // the MULTI light
  EXPECT_NE(display->GetPicture().ToImage(), programPage);
  // The multi picked on the panel is the unit's current multi: its editor says so.
  CNode* studio = Item(eNodeMultisFolder, "Studio");
  ASSERT_NE(studio, nullptr);
  studio->OnMenuCommand(5);
  Pump(100);
  CContainerFrame* editor = Window("Studio [K34 Simulator]");
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(editor->windowTitle().toStdString().find("[active]"), std::string::npos);
}

TEST_F(K34EndToEnd, MultiEditorAndEffectsEditorWithItsPresets) {
  CNode* live = Item(eNodeMultisFolder, "Live Set");
  ASSERT_NE(live, nullptr);
  live->OnMenuCommand(5);  // "Edit"
  Pump(200);
  CContainerFrame* editor = Window("Live Set [K34 Simulator]");
  ASSERT_NE(editor, nullptr);
  CControlSurface* strip = Surface(editor, 1);
  ASSERT_NE(strip, nullptr);
  strip->GetControl(1)->SendValueToParent(42);  // level
  strip->GetControl(3)->SendValueToParent(1);   // mute

  live->OnMenuCommand(7);  // "Effects ..."
  Pump(200);
  CContainerFrame* effects = Window("MF60  Live Set [K34 Simulator]");
  ASSERT_NE(effects, nullptr);
  CControlSurface* fx1 = Surface(effects, 0);
  ASSERT_NE(fx1, nullptr);
  // The second pot of page 0: the first parameter of the selected module ("Distort").
  CControl* pot = fx1->GetControl(8);
  ASSERT_NE(pot, nullptr);
  pot->SetValue(37);
  pot->SendValueToParent(37);
  Pump(50);
  EXPECT_EQ(Shown(pot), 37);
  // Saved as a preset into the presets folder, changed, loaded back from the folder's menu:
  // the preset's value goes to the board.
  fs::create_directories(velmo::Paths::FxPresetsDir());
  const std::string preset = velmo::Paths::FxPresetsDir() + "/Crunch.nfx";
  ChooseFile(preset);
  fx1->GetControl(2)->SendValueToParent(1);  // save
  Pump(50);
  ASSERT_TRUE(fs::exists(preset));
  pot->SetValue(5);
  pot->SendValueToParent(5);
  CPopupMenu::TrackHook() = [](const CPopupMenu&, CPoint) { return 1u; };  // its only file
  fx1->GetControl(3)->OnLeftClick(0, CPoint(0, 0));
  CPopupMenu::TrackHook() = nullptr;
  Pump(50);
  EXPECT_EQ(Shown(fx1->GetControl(8)), 37);

  editor->close();
  effects->close();
  Refresh();
  live = Item(eNodeMultisFolder, "Live Set");
  ASSERT_NE(live, nullptr);
  live->OnMenuCommand(5);
  live->OnMenuCommand(7);
  Pump(200);
  editor = Window("Live Set [K34 Simulator]");
  effects = Window("MF60  Live Set [K34 Simulator]");
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(Shown(Surface(editor, 1)->GetControl(1)), 42);
  EXPECT_EQ(Shown(Surface(editor, 1)->GetControl(3)), 1);
  EXPECT_EQ(Shown(Surface(effects, 0)->GetControl(8)), 37);
}

TEST_F(K34EndToEnd, ProgramEditorKeepsAChangeOnEveryPage) {
  CNode* piano = Item(eNodeProgramsFolder, "Grand Piano");
  ASSERT_NE(piano, nullptr);
  piano->OnMenuCommand(5);  // "Edit"
  Pump(200);
  CContainerFrame* editor = Window("Grand Piano [K34 Simulator]");
  ASSERT_NE(editor, nullptr);
  // Page (surface), control, value: main, keyboard, filter, LFO, zone, envelope.
  struct Change {
    size_t page;
    int id, value;
  };
  const Change changes[] = {{0, 1, 7}, {1, 8, 3}, {2, 1, -5}, {3, 1, 33}, {4, 2, -4}, {5, 2, -20}};
  for (const Change& c : changes) {
    CControlSurface* page = Surface(editor, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    ASSERT_NE(page->GetControl(c.id), nullptr) << c.page;
    page->GetControl(c.id)->SendValueToParent(c.value);
  }
  // The zone gets the sample "Snare" from its sample picker and shows it at once.
  auto* sample = dynamic_cast<CSampleFolderListCombo*>(Surface(editor, 4)->GetControl(6));
  ASSERT_NE(sample, nullptr);
  const auto children = sample->Children();
  int snare = -1;
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i]->GetName() == "Snare") snare = static_cast<int>(i);
  ASSERT_GE(snare, 0);
  sample->SendValueToParent(5 + snare);
  Pump(50);
  EXPECT_EQ(sample->GetSampleName(), "Snare");

  editor->close();
  Refresh();
  piano = Item(eNodeProgramsFolder, "Grand Piano");
  ASSERT_NE(piano, nullptr);
  piano->OnMenuCommand(5);
  Pump(200);
  editor = Window("Grand Piano [K34 Simulator]");
  ASSERT_NE(editor, nullptr);
  for (const Change& c : changes) EXPECT_EQ(Shown(Surface(editor, c.page)->GetControl(c.id)), c.value) << c.page;
  sample = dynamic_cast<CSampleFolderListCombo*>(Surface(editor, 4)->GetControl(6));
  EXPECT_EQ(sample->GetSampleName(), "Snare");
}

TEST_F(K34EndToEnd, SamplePropertiesKeepTheirChange) {
  CNode* snare = Item(eNodeSamplesFolder, "Snare");
  ASSERT_NE(snare, nullptr);
  OnNextModal([](QWidget* w) {
    auto* dialog = qobject_cast<QDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("semitone")->setText("-05");
    dialog->findChild<QLineEdit*>("pitch")->setText("D3");
    dialog->findChild<QComboBox*>("loopMode")->setCurrentIndex(3);
    dialog->accept();
  });
  snare->OnMenuCommand(7);  // "Properties ..."
  EXPECT_EQ(snare->GetDataString(4), "-05");

  Refresh();
  snare = Item(eNodeSamplesFolder, "Snare");
  ASSERT_NE(snare, nullptr);
  std::string semitone, pitch;
  int loop = -1;
  OnNextModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    semitone = dialog->findChild<QLineEdit*>("semitone")->text().toStdString();
    pitch = dialog->findChild<QLineEdit*>("pitch")->text().toStdString();
    loop = dialog->findChild<QComboBox*>("loopMode")->currentIndex();
    dialog->reject();
  });
  snare->OnMenuCommand(7);
  EXPECT_EQ(semitone, "-05");
  EXPECT_EQ(pitch, "D3");
  EXPECT_EQ(loop, 3);
}

TEST_F(K34EndToEnd, MemoryItemsGoToTheComputerAndComeBackByteForByte) {
  struct Case {
    e_VelmoNodeType folder;
    const char* name;
    const char* file;
    const char* head;
  } const cases[] = {{eNodeProgramsFolder, "Grand Piano", "Grand Piano.nvp", "K34P"},
                     {eNodeMultisFolder, "Live Set", "Live Set.nvm", "K34M"},
                     {eNodeSamplesFolder, "Piano C3", "Piano C3.wav", "RIFF"},
                     {eNodeMidiFilesFolder, "Groove", "Groove.mid", "MThd"},
                     {eNodeScenesFolder, "Opener", "Opener.asc", "K34 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    step = c.name;
    CNode* item = Item(c.folder, c.name);
    ASSERT_NE(item, nullptr);
    const Bytes saved = Save(item, c.file);
    ASSERT_GT(saved.size(), 16u);
    EXPECT_EQ(saved.substr(0, 4), c.head);
    // Deleted on the unit, loaded from the computer, saved again.
    ASSERT_TRUE(item->DeleteDeviceItem());
    Folder(c.folder)->OnMenuCommand(0);  // "Refresh"
    Pump(50);
    ASSERT_EQ(Item(c.folder, c.name), nullptr);
    Load(device, dir + "/" + c.file);
    item = Item(c.folder, c.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Save(item, std::string("again ") + c.file), saved);
  }
  // The program read back whole: its four keygroups.
  EXPECT_EQ(Item(eNodeProgramsFolder, "Grand Piano")->GetDataString(0), "4");
}

// A program loaded back with its samples ("Load dependant items"), one of which the unit does
// not play ("Bass A1" is a 24-bit sample): the one box names that sample, not the program file,
// which loaded.
TEST_F(K34EndToEnd, ASampleTheUnitRefusesIsNamedInTheBoxOfALoadWithSamples) {
  step = "save";
  CNode* bass = Item(eNodeProgramsFolder, "Bass");
  CNode* sample = Item(eNodeSamplesFolder, "Bass A1");
  ASSERT_NE(bass, nullptr);
  ASSERT_NE(sample, nullptr);
  ASSERT_FALSE(Save(bass, "Bass.nvp").empty());
  ASSERT_FALSE(Save(sample, "Bass A1.wav").empty());
  // Neither is on the unit any more: nothing asks about overwriting.
  ASSERT_TRUE(bass->DeleteDeviceItem());
  ASSERT_TRUE(sample->DeleteDeviceItem());
  Folder(eNodeProgramsFolder)->OnMenuCommand(0);  // "Refresh"
  Folder(eNodeSamplesFolder)->OnMenuCommand(0);
  Pump(50);
  ASSERT_EQ(Item(eNodeProgramsFolder, "Bass"), nullptr);

  step = "load";
  LoadFromPCWithDependants("Bass.nvp");
  Pump(300);
  EXPECT_NE(Item(eNodeProgramsFolder, "Bass"), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "load: 1 file transfer failed \n" + dir + "/Bass A1.wav\nThe sampler did not take the whole file.");
  boxes.clear();
}

// A multi loaded back with its programs and their samples: "Studio" plays "Strings" (still on
// the unit, which the user keeps) and "Bass", whose "Bass A1" the unit does not play. The one
// box names that sample, not the multi file, which loaded, nor the program file.
TEST_F(K34EndToEnd, ASampleTheUnitRefusesIsNamedInTheBoxOfAMultiLoadedWithItsPrograms) {
  step = "save";
  CNode* studio = Item(eNodeMultisFolder, "Studio");
  CNode* bass = Item(eNodeProgramsFolder, "Bass");
  CNode* sample = Item(eNodeSamplesFolder, "Bass A1");
  ASSERT_TRUE(studio && bass && sample);
  ASSERT_FALSE(Save(studio, "Studio.nvm").empty());
  ASSERT_FALSE(Save(bass, "Bass.nvp").empty());
  ASSERT_FALSE(Save(sample, "Bass A1.wav").empty());
  ASSERT_TRUE(studio->DeleteDeviceItem());
  ASSERT_TRUE(bass->DeleteDeviceItem());
  ASSERT_TRUE(sample->DeleteDeviceItem());
  for (e_VelmoNodeType f : {eNodeMultisFolder, eNodeProgramsFolder, eNodeSamplesFolder})
    Folder(f)->OnMenuCommand(0);  // "Refresh"
  Pump(50);
  ASSERT_EQ(Item(eNodeMultisFolder, "Studio"), nullptr);

  step = "load";
  LoadFromPCWithDependants("Studio.nvm");
  Pump(300);
  EXPECT_NE(Item(eNodeMultisFolder, "Studio"), nullptr);
  EXPECT_NE(Item(eNodeProgramsFolder, "Bass"), nullptr);
  EXPECT_EQ(questions, std::vector<std::string>{"Do you want to overwrite : Strings ?"});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "load: 1 file transfer failed \n" + dir + "/Bass A1.wav\nThe sampler did not take the whole file.");
  boxes.clear();
}

// Program files of other programs that cannot be read make nothing on the unit, and each is
// reported once: in the failure box, with what is wrong with it.
TEST_F(K34EndToEnd, AnUnreadableImportIsReportedOnceWithItsReason) {
  struct Case {
    const char* file;
    const char* bytes;
    const char* reason;
  } const cases[] = {{"Violins.ins", "RIFF....WAVE", "Invalid instrument file: it is not an instrument file."},
                     {"Pad.qxp", "not a program", "Invalid VOTA file: it is not a VOTA program file."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    step = c.file;
    const std::string path = dir + "/" + c.file;
    velmo::test::WriteFile(path, c.bytes);
    Load(device, path);
    EXPECT_EQ(boxes, std::vector<std::string>{step + ": 1 file transfer failed \n" + path + "\n" + c.reason});
    boxes.clear();
  }
  EXPECT_EQ(Item(eNodeProgramsFolder, "Violins"), nullptr);
  EXPECT_EQ(Item(eNodeProgramsFolder, "Pad"), nullptr);
}

// A whole memory saved to the computer writes a sample again for every saved program that
// uses it ("Piano C3" for two): the file is the save's own by then, and nobody is asked about it.
TEST_F(K34EndToEnd, ASaveOfTheWholeMemoryAsksNothingOfTheFilesItWrote) {
  CNode* memory = CNode::FindFirstNode(eNodeMemRoot, device->GetChild());
  ASSERT_NE(memory, nullptr);
  memory->Expand(1);
  unsigned short save = 0;
  while (save < 32 && memory->GetMenuItemText(save) != "Save to PC ...") ++save;
  ASSERT_LT(save, 32);
  SaveToDialogChooses(dir);
  memory->OnMenuCommand(save);
  CPrompt::SetDialogHook({});
  Pump(200);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  boxes.clear();
  for (const char* file : {"Piano C3.wav", "Grand Piano.nvp", "Live Set.nvm"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + file)) << file;
}

// A unit unplugged in the middle of a "Save to PC ..." of its whole memory: one box says so,
// naming the unit and every file that did not reach the computer, as the save would have named
// it, in the save's order: the one that failed with the unit, then those not tried after it.
TEST_F(K34EndToEnd, AUnitUnpluggedDuringASaveGivesOneBox) {
  SimulatorProcess leaving;
  const std::string stem = "VelmoK34E2E" + std::to_string(getpid());
  ASSERT_TRUE(leaving.Start({"--stem", stem, "--name", "Leaving Unit", "--slow", "60", "--exit-with-parent"}));
  frame->Hub()->PollDevices();
  CNode* unit = nullptr;
  QElapsedTimer t;
  t.start();
  while (!unit && t.elapsed() < 10000) {
    Pump(20);
    for (CNode* n = frame->Hub()->GetChild(); n; n = n->GetSibling())
      if (n->GetName() == "Leaving Unit") unit = n;
  }
  ASSERT_NE(unit, nullptr);
  unit->Expand(1);
  Pump(50);
  CNode* memory = CNode::FindFirstNode(eNodeMemRoot, unit->GetChild());
  ASSERT_NE(memory, nullptr);
  memory->Expand(1);
  // The files the save writes, in the order it comes to them: folder by folder.
  std::vector<std::string> batch;
  for (CNode* folder = memory->GetChild(); folder; folder = folder->GetSibling()) {
    folder->Expand(1);
    for (CNode* item = folder->GetChild(); item; item = item->GetSibling())
      if (item->GetFileType()) batch.push_back(dir + "/" + item->GetName() + FileTypeExtension(item->GetFileType()));
  }
  ASSERT_GE(batch.size(), 12u);
  unsigned short save = 0;
  while (save < 32 && memory->GetMenuItemText(save) != "Save to PC ...") ++save;
  ASSERT_LT(save, 32);

  SaveToDialogChooses(dir);
  // Unplugged once the first file is there: at this pace the next one takes a block's wait.
  std::thread unplug = velmo::test::UnplugOnceAFileIsSaved(dir, [&leaving] { leaving.Stop(); });
  memory->OnMenuCommand(save);
  unplug.join();
  CPrompt::SetDialogHook({});
  Pump(200);  // the summary of failed transfers would show on the next idle pass
  ASSERT_EQ(boxes.size(), 1u) << boxes.back();
  EXPECT_EQ(boxes[0].rfind(": USB error 1", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find(" on Leaving Unit - it may have been unplugged ?\n\n"), std::string::npos) << boxes[0];
  ASSERT_EQ(details.size(), 1u);
  velmo::test::ExpectTheRestNamed(dir, batch, boxes[0], details[0]);
  boxes.clear();
}

// A sample the external editor changed goes back to the unit on Yes; a file gone by the time the
// user says Yes (deleted while the question was open) is reported with the reason it did not go.
TEST_F(K34EndToEnd, ASampleChangedInTheSampleEditorGoesBackOrSaysWhyNot) {
  CNode* sample = Item(eNodeSamplesFolder, "Piano C3");
  ASSERT_NE(sample, nullptr);
  Bytes edited = Save(sample, "Piano C3.wav");
  ASSERT_GT(edited.size(), 64u);
  edited[edited.size() - 2] = static_cast<char>(edited[edited.size() - 2] ^ 0x10);  // one sample point
  const std::string path = dir + "/Piano C3.wav";
  velmo::test::WriteFile(path, edited);
  std::vector<std::string> texts;
  bool deleteWhenAsked = false;
  CPrompt::SetHook([&](const CPrompt::Request& r) {
    texts.push_back(r.text);
    if (deleteWhenAsked) fs::remove(path);
    return r.buttons == CPrompt::Buttons::YesNo ? int(CPrompt::kYes) : int(CPrompt::kOk);
  });
  for (bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "gone" : "there");
    texts.clear();
    deleteWhenAsked = gone;
    frame->OnWatchedFileChanged(path, device->GetDeviceID(), device->GetName(), device, eNodeK34Device);
    Pump(300);
    ASSERT_GE(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Piano C3.wav has been modified - transfer to Sampler ?");
    if (!gone) {
      EXPECT_EQ(texts.size(), 1u) << texts.back();
      Refresh();
      CNode* back = Item(eNodeSamplesFolder, "Piano C3");
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(Save(back, "again.wav"), edited);
    } else {
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_EQ(texts[1],
                "1 file transfer failed \n" + path + "\nThe file could not be read: No such file or directory.");
    }
  }
}

// The demo units that stand in when no unit is attached (a first start, no simulator), with
// every box the program shows recorded.
class K34DemoUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    velmo::SetProcessSimulatorStem("VelmoK34Demo" + std::to_string(getpid()));  // no simulator has it
    UseOnlyPlugin(K34_PLUGIN, "K34Device.so");
    velmo::SetUsbTransport(&noUnits);
    velmo::Profile::App().Remove("options", "Run Demos");  // a first start: the demo units come
    CPrompt::SetHook([this](const CPrompt::Request& r) {
      boxes.push_back(r);
      return CPrompt::DefaultAnswer(r.buttons);
    });
    dir = velmo::test::MakeTempDir("k34demo");
    CHub::newDevID = 0;
    frame = std::make_unique<CMainFrame>();
    frame->SetQuitOnClose(false);
    ASSERT_TRUE(frame->Create());
    QElapsedTimer t;
    t.start();
    while (!demo && t.elapsed() < 10000) {
      Pump(20);
      demo = frame->Hub()->GetChild();
    }
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->GetName(), "Demo K34K 1");
    demo->Expand(1);
    memory = CNode::FindFirstNode(eNodeMemRoot, demo->GetChild());
    ASSERT_NE(memory, nullptr);
    memory->Expand(1);
  }
  void TearDown() override {
    CPrompt::SetDialogHook({});
    CPrompt::SetHook({});
    frame.reset();
    velmo::SetUsbTransport(nullptr);
  }
  void Pump(int ms) { PumpFrame(*frame, ms); }
  // The memory's menu command of that text.
  void MemoryCommand(const std::string& text) {
    unsigned short index = 0;
    while (index < 32 && memory->GetMenuItemText(index) != text) ++index;
    ASSERT_LT(index, 32) << text;
    memory->OnMenuCommand(index);
    Pump(100);
  }

  velmo::FakeUsbTransport noUnits;
  std::vector<CPrompt::Request> boxes;
  std::string dir;
  std::unique_ptr<CMainFrame> frame;
  CNode* demo = nullptr;
  CNode* memory = nullptr;
};

// They hold names only: a "Save to PC ..." of a demo unit's memory ends in one box that says
// why once and names the files not saved, and nothing is left on disk.
TEST_F(K34DemoUnits, SavingTheirMemoryToThePCSaysOnceWhyNothingCame) {
  SaveToDialogChooses(dir);
  MemoryCommand("Save to PC ...");

  ASSERT_EQ(boxes.size(), 1u);
  const std::string& text = boxes[0].text;
  const std::string reason = "A demo unit holds no data to send to the computer.";
  EXPECT_EQ(text.rfind("3 file transfers failed \n" + reason + "\n\n", 0), 0u) << text;
  EXPECT_EQ(text.find(reason), text.rfind(reason)) << "said once";
  for (const char* file : {"/Demo Multi.nvm", "/Demo Program.nvp", "/Demo Sample.wav"})
    EXPECT_NE(text.find(dir + file), std::string::npos) << file;
  EXPECT_TRUE(fs::is_empty(dir));
}

// Nor do they keep what the computer sends: a file of "Load from PC ..." fails in the box
// that names it, with the reason, and the memory lists what it listed before.
TEST_F(K34DemoUnits, LoadingFromThePCSaysWhyNothingWent) {
  const std::string path = dir + "/Beep.wav";
  velmo::test::WriteFile(path, velmo::test::WavBytes(2205));
  CPrompt::SetDialogHook([this](QDialog& d) {
    auto* dialog = dynamic_cast<CLoadFromDlg*>(&d);
    if (!dialog) return int(QDialog::Rejected);
    dialog->setDirectory(QString::fromStdString(dir));
    dialog->selectFile("Beep.wav");
    static_cast<QDialog*>(dialog)->accept();
    return dialog->result();
  });
  MemoryCommand("Load from PC ...");

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "1 file transfer failed \n" + path + "\nA demo unit cannot take files from the computer.");
  CNode* samples = CNode::FindFirstNode(eNodeSamplesFolder, memory->GetChild());
  ASSERT_NE(samples, nullptr);
  EXPECT_EQ(samples->GetChildItemByName("Beep"), nullptr);
  EXPECT_NE(samples->GetChildItemByName("Demo Sample"), nullptr);
}

TEST_F(K34EndToEnd, DiskFilesMoveBetweenDiskMemoryAndComputer) {
  CNode* hd = Drive("HD");
  ASSERT_NE(hd, nullptr);
  Pump(100);
  CNode* kits = Child(hd, "Kits");
  CNode* songs = Child(hd, "Songs");
  CNode* backup = Child(hd, "Backup");
  ASSERT_TRUE(kits && songs && backup);
  kits->Expand(1);
  songs->Expand(1);
  backup->Expand(1);
  Pump(100);
  // Every folder has its own files.
  EXPECT_NE(Child(kits, "KICK.WAV"), nullptr);
  EXPECT_EQ(Child(songs, "KICK.WAV"), nullptr);
  EXPECT_NE(Child(songs, "BAND.NVM"), nullptr);

  // Disk to computer, and disk to memory: the same bytes.
  CNode* kick = Child(kits, "KICK.WAV");
  const Bytes fromDisk = Save(kick, "KICK.WAV");
  ASSERT_GT(fromDisk.size(), 144u);
  EXPECT_EQ(fromDisk.substr(0, 4), "RIFF");
  DropData toMemory;
  toMemory.mpTarget = Folder(eNodeSamplesFolder);
  toMemory.mFlag = 1;
  kick->OnDropped(&toMemory);
  Pump(400);
  CNode* kickInMemory = Item(eNodeSamplesFolder, "KICK");
  ASSERT_NE(kickInMemory, nullptr);
  EXPECT_EQ(Save(kickInMemory, "KICK from memory.wav"), fromDisk);

  // Memory to disk: the program's file on the disk is the one the computer gets from memory.
  CNode* piano = Item(eNodeProgramsFolder, "Grand Piano");
  ASSERT_NE(piano, nullptr);
  const Bytes fromMemory = Save(piano, "Grand Piano.nvp");
  DropData toDisk;
  toDisk.mpTarget = backup;
  toDisk.mFlag = 1;
  piano->OnDropped(&toDisk);
  backup->UpdateChildren(0);
  Pump(100);
  CNode* onDisk = Child(backup, "Grand Piano.NVP");
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(Save(onDisk, "Grand Piano from disk.nvp"), fromMemory);

  // Computer to disk and back: a sample file of the computer's.
  const std::string wav = dir + "/COPY.WAV";
  velmo::test::WriteFile(wav, fromDisk);
  Load(backup, wav);
  backup->UpdateChildren(0);
  Pump(100);
  CNode* copy = Child(backup, "COPY.WAV");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Save(copy, "COPY back.WAV"), fromDisk);

  // Folders: created, renamed, deleted on the disk.
  OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
  backup->OnMenuCommand(7);  // "Create Subfolder"
  Pump(100);
  CNode* made = Child(backup, "New Folder  1");
  ASSERT_NE(made, nullptr);
  made->Rename("Archive");
  Pump(100);
  CNode* archive = Child(backup, "Archive");
  ASSERT_NE(archive, nullptr);
  EXPECT_TRUE(archive->DeleteDeviceItem());
  backup->UpdateChildren(0);
  Pump(100);
  EXPECT_EQ(Child(backup, "Archive"), nullptr);
  EXPECT_NE(Child(backup, "COPY.WAV"), nullptr);
}

// ---------------------------------------------------------------------------------------
// The unit changed behind the program's back while it shows it.

std::vector<std::string> ChildNames(CNode* parent) {
  std::vector<std::string> names;
  for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling()) names.push_back(n->GetName());
  return names;
}

// Items deleted on the unit go from the tree; an editor open on one that stays keeps editing it
// under its new number, and the editor of one that went closes.
TEST_F(K34EndToEnd, ItemsDeletedOnTheUnitGoWhileTheirEditorsAreOpen) {
  CNode* bass = Item(eNodeProgramsFolder, "Bass");
  ASSERT_NE(bass, nullptr);
  bass->OnMenuCommand(5);  // "Edit"
  Pump(200);
  CContainerFrame* editor = Window("Bass [K34 Simulator]");
  ASSERT_NE(editor, nullptr);

  ChangeOnTheUnit("delete program 0");
  EXPECT_EQ(ChildNames(Folder(eNodeProgramsFolder)), (std::vector<std::string>{"Drum Kit", "Bass", "Strings"}));
  ASSERT_EQ(Window("Bass [K34 Simulator]"), editor);
  Surface(editor, 0)->GetControl(1)->SendValueToParent(7);
  Pump(100);

  ChangeOnTheUnit("delete program 1\ndelete sample 0");
  EXPECT_EQ(Window("Bass [K34 Simulator]"), nullptr);
  EXPECT_EQ(ChildNames(Folder(eNodeProgramsFolder)), (std::vector<std::string>{"Drum Kit", "Strings"}));
  EXPECT_EQ(Item(eNodeSamplesFolder, "Kick"), nullptr);

  // The change went to Bass, not to the program that took its old number.
  Refresh();
  CNode* strings = Item(eNodeProgramsFolder, "Strings");
  ASSERT_NE(strings, nullptr);
  strings->OnMenuCommand(5);
  Pump(200);
  editor = Window("Strings [K34 Simulator]");
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(Shown(Surface(editor, 0)->GetControl(1)), 7);
}

// Renames onto another item's name, additions, the whole memory cleared and the current program
// changed, each with editors open: the tree follows the unit, nothing is left open on an item
// that went, and Refresh shows the same.
TEST_F(K34EndToEnd, TheTreeFollowsRenamesAdditionsAndAClearedMemory) {
  ChangeOnTheUnit("rename program 1 Grand Piano\nadd sample Clap\nadd multi Encore\ncurrent program 3");
  EXPECT_EQ(ChildNames(Folder(eNodeProgramsFolder)),
            (std::vector<std::string>{"Grand Piano", "Grand Piano", "Bass", "Strings"}));
  EXPECT_NE(Item(eNodeSamplesFolder, "Clap"), nullptr);
  EXPECT_NE(Item(eNodeMultisFolder, "Encore"), nullptr);

  CNode* studio = Item(eNodeMultisFolder, "Studio");
  CNode* strings = Item(eNodeProgramsFolder, "Strings");
  ASSERT_TRUE(studio && strings);
  studio->OnMenuCommand(5);
  strings->OnMenuCommand(5);
  Pump(300);
  ASSERT_NE(Window("Strings [K34 Simulator]"), nullptr);

  ChangeOnTheUnit("clear");
  for (e_VelmoNodeType f :
       {eNodeProgramsFolder, eNodeMultisFolder, eNodeSamplesFolder, eNodeScenesFolder, eNodeMidiFilesFolder})
    EXPECT_EQ(ChildNames(Folder(f)), std::vector<std::string>{}) << f;
  EXPECT_EQ(Window("Strings [K34 Simulator]"), nullptr);
  EXPECT_EQ(Window("Studio"), nullptr);

  Refresh();
  EXPECT_EQ(ChildNames(Folder(eNodeProgramsFolder)), std::vector<std::string>{});
}

// Another disk in the drive while one of its folders is open. The drive keeps showing what it
// listed until it is refreshed; a file of the disk that went cannot be saved to the computer,
// which says so and leaves the user's file of that name as it was; F5 on the drive shows the
// new disk.
TEST_F(K34EndToEnd, ADiskSwappedWhileItsFolderIsOpen) {
  CNode* hd = Drive("HD");
  ASSERT_NE(hd, nullptr);
  Pump(100);
  CNode* kits = Child(hd, "Kits");
  ASSERT_NE(kits, nullptr);
  kits->Expand(1);
  Pump(100);
  CNode* kick = Child(kits, "KICK.WAV");
  ASSERT_NE(kick, nullptr);
  const std::string mine = dir + "/KICK.WAV";
  velmo::test::WriteFile(mine, "the user's own file");

  ChangeOnTheUnit("disk swap 0");
  unsigned short save = 0;
  while (save < 32 && kick->GetMenuItemText(save) != "Save to PC ...") ++save;
  ASSERT_LT(save, 32);
  SaveToDialogChooses(dir);
  kick->OnMenuCommand(save);
  CPrompt::SetDialogHook({});
  Pump(200);
  EXPECT_EQ(FileBytes(mine), "the user's own file");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("KICK.WAV"), std::string::npos) << boxes[0];
  boxes.clear();

  hd->Update(hd, 1);  // F5
  Pump(100);
  EXPECT_EQ(ChildNames(hd), (std::vector<std::string>{"OTHER DISK", "NEW.WAV"}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Answers cut into pieces of a few bytes, and an answer that comes just before the program
// would give up on it, are each taken whole, as the answer to their own request.
TEST_F(K34EndToEnd, AnswersInSmallPiecesOrJustInTimeAreTakenWhole) {
  const std::vector<std::string> names = ChildNames(Folder(eNodeProgramsFolder));
  ASSERT_EQ(names.size(), 4u);
  for (const char* lines : {"split 1", "split 3\nadd program Organ", "split 0\npause 4700"}) {
    ChangeOnTheUnit(lines);
    Folder(eNodeProgramsFolder)->OnMenuCommand(0);  // "Refresh"
    Pump(100);
  }
  std::vector<std::string> now = names;
  now.push_back("Organ");
  EXPECT_EQ(ChildNames(Folder(eNodeProgramsFolder)), now);
  ChangeOnTheUnit("split 2");
  CNode* bass = Item(eNodeProgramsFolder, "Bass");
  ASSERT_NE(bass, nullptr);
  bass->OnMenuCommand(5);  // "Edit"
  Pump(300);
  CContainerFrame* editor = Window("Bass [K34 Simulator]");
  ASSERT_NE(editor, nullptr);
  editor->close();
  ChangeOnTheUnit("split 0");
  Refresh();
  EXPECT_EQ(ChildNames(Folder(eNodeProgramsFolder)), now);
}

// Items are asked for by their number in their list. While a dialog, a box or a drag waits for
// the user, the program's pauses (where it reads a list the unit said changed) do not come: an
// item deleted on the unit then moves the numbers of the items after it. What the user chose
// for one item must not reach the item that took its number: the properties of "Bass A1" must
// not change "Pad", a save of "Hat" must not write another sample's sound as Hat.wav, and a
// delete of "Piano C3" must not delete "Bass A1".
TEST_F(K34EndToEnd, AnItemDeletedOnTheUnitDuringADialogMovesNoChoiceToAnotherItem) {
  // The unit's panel deletes its first sample while the user still has the dialog open.
  auto deleteFirstSampleMeanwhile = [this] {
    CommandsToUnit("delete sample 0");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1200) QApplication::processEvents(QEventLoop::AllEvents, 10);
  };
  auto menu = [](CNode* node, const std::string& text) {
    unsigned short i = 0;
    while (i < 32 && node->GetMenuItemText(i) != text) ++i;
    EXPECT_LT(i, 32) << text;
    node->OnMenuCommand(i);
  };
  const Bytes pianoSound = Save(Item(eNodeSamplesFolder, "Piano C3"), "Piano C3 before.wav");

  // Properties of Bass A1 (fifth), while Kick (first) goes.
  CNode* bass = Item(eNodeSamplesFolder, "Bass A1");
  ASSERT_NE(bass, nullptr);
  OnNextModal([&](QWidget* w) {
    deleteFirstSampleMeanwhile();
    qobject_cast<QDialog*>(w)->findChild<QLineEdit*>("semitone")->setText("-05");
    qobject_cast<QDialog*>(w)->accept();
  });
  menu(bass, "Properties ...");
  Pump(800);
  ASSERT_EQ(ChildNames(Folder(eNodeSamplesFolder)),
            (std::vector<std::string>{"Snare", "Hat", "Piano C3", "Bass A1", "Pad"}));

  // Save to PC of Hat (second), while Snare (first) goes.
  const std::string out = dir + "/saved";
  fs::create_directories(out);
  CPrompt::SetDialogHook([&](QDialog& d) {
    auto* dialog = dynamic_cast<CSaveToDlg*>(&d);
    if (!dialog) return int(QDialog::Rejected);
    deleteFirstSampleMeanwhile();
    dialog->setDirectory(QString::fromStdString(out));
    dialog->selectFile(QString::fromStdString(out));
    dialog->accept();
    return int(QDialog::Accepted);
  });
  menu(Item(eNodeSamplesFolder, "Hat"), "Save to PC ...");
  CPrompt::SetDialogHook({});
  Pump(800);
  EXPECT_FALSE(fs::exists(out + "/Hat.wav"))
      << "Piano C3's sound saved as Hat.wav: " << (FileBytes(out + "/Hat.wav") == pianoSound);
  EXPECT_EQ(boxes.size(), 1u);
  const std::string box = boxes.empty() ? "" : boxes[0];
  EXPECT_NE(box.find("Hat.wav\nThe unit changed its Samples list meanwhile."), std::string::npos) << box;
  boxes.clear();

  // Delete Piano C3 (second), while Hat (first) goes.
  CPrompt::SetHook([&](const CPrompt::Request& r) {
    if (r.text != "Are you sure you want to do this ?") {
      boxes.push_back(r.text);
      return CPrompt::DefaultAnswer(r.buttons);
    }
    deleteFirstSampleMeanwhile();
    return int(r.buttons == CPrompt::Buttons::YesNo ? CPrompt::kYes : CPrompt::kOk);
  });
  QApplication::setActiveWindow(frame.get());  // a question needs a window in front
  menu(Item(eNodeSamplesFolder, "Piano C3"), "Delete");
  Pump(800);

  // The unit: Bass A1 kept, and Pad not given Bass A1's properties.
  Refresh();
  EXPECT_EQ(ChildNames(Folder(eNodeSamplesFolder)), (std::vector<std::string>{"Piano C3", "Bass A1", "Pad"}));
  CNode* pad = Item(eNodeSamplesFolder, "Pad");
  ASSERT_NE(pad, nullptr);
  std::string semitone;
  OnNextModal([&](QWidget* w) {
    semitone = qobject_cast<QDialog*>(w)->findChild<QLineEdit*>("semitone")->text().toStdString();
    qobject_cast<QDialog*>(w)->reject();
  });
  menu(pad, "Properties ...");
  EXPECT_EQ(semitone, "+00");
}

}  // namespace
