// The program with the real newer-family plug-in against simulator programs started as
// processes, over the real simulator link, as a user tries it: every editor window opens from
// its menu and a change made in it is there after the window was closed, the tree refreshed
// and the window opened again; every transfer between memory, disk and computer moves real
// bytes and comes back byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "controls/CContainerFrame.h"
#include "controls/CControl.h"
#include "controls/CControlSurface.h"
#include "controls/CEditCtrl.h"
#include "controls/CPotControl.h"
#include "app/CPrompt.h"
#include "app/CSaveToDlg.h"
#include "controls/CSurfaceContainer.h"
#include "controls/CW26ScreenGrabCtrl.h"
#include "FakeW26Unit.h"
#include "app/MainFrm.h"
#include "OpenProgram.h"
#include "TestEnv.h"
#include "UnpluggedSave.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/CIntParameter.h"
#include "framework/COSConnect.h"
#include "platform/SimulatorLink.h"
#include "platform/UsbTransport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A change made through one control of an editor, to be found again.
struct Probe {
  std::string where;
  size_t surface = 0;
  UINT control = 0;
  int32_t value = 0;
};

class W26Simulators : public ::testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    stem = "VelmoW26Sim" + std::to_string(getpid()) + "_" + std::to_string(++count);
    velmo::SetProcessSimulatorStem(stem);
    UseOnlyPlugin(W26_PLUGIN, "W26.so");
    velmo::SetUsbTransport(&noUnits);
    CPrompt::SetHook([this](const CPrompt::Request& r) {
      boxes.push_back(r.text);
      details.push_back(r.details);
      // Questions ("Are you sure ...", overwriting) are answered yes, as the user would here.
      return r.buttons == CPrompt::Buttons::YesNo ? int(CPrompt::kYes) : int(CPrompt::kOk);
    });
    CPrompt::SetDialogHook([this](QDialog& d) {
      auto* save = dynamic_cast<CSaveToDlg*>(&d);
      if (!save || saveInto.empty()) return int(QDialog::Rejected);
      save->setDirectory(QString::fromStdString(saveInto));
      save->accept();
      return int(QDialog::Accepted);
    });
    CContainerFrame::mSavePosition = false;
  }

  void TearDown() override {
    frame.reset();
    for (pid_t pid : simulators) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    CPrompt::SetHook({});
    CPrompt::SetDialogHook({});
    velmo::SetUsbTransport(nullptr);
  }

  // A simulator program with these options, running once its objects are there.
  void StartSimulator(std::vector<std::string> options) {
    const size_t before = velmo::RunningSimulators(velmo::kSimFamilyW26, stem).size();
    std::vector<std::string> args{W26_SIMULATOR, "--stem", stem};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    simulators.push_back(pid);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (velmo::RunningSimulators(velmo::kSimFamilyW26, stem).size() == before) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the simulator did not start";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void OpenProgram() { ::OpenProgram(frame); }

  CNode* Device(const std::string& name) {
    for (CNode* d = frame->Hub()->GetChild(); d; d = d->GetSibling())
      if (d->GetName() == name) return d;
    return nullptr;
  }
  // The devices' names, for a failure's message.
  std::string DeviceNames() {
    std::string names;
    for (CNode* d = frame->Hub()->GetChild(); d; d = d->GetSibling()) names += " \"" + d->GetName() + "\"";
    return names.empty() ? " none" : names;
  }
  static CNode* Child(CNode* parent, const std::string& name) {
    for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling())
      if (n->GetName() == name) return n;
    return nullptr;
  }
  // A node by its path of names below a device, each expanded on the way.
  CNode* Path(CNode* device, std::initializer_list<std::string> names) {
    CNode* n = device;
    for (const std::string& name : names) {
      if (!n) return nullptr;
      n->Expand(1);
      frame->DoIdle();
      n = Child(n, name);
    }
    return n;
  }
  static int MenuIndex(CNode* node, const std::string& text) {
    for (unsigned short i = 0; i < 64; ++i)
      if (node->GetMenuItemText(i).rfind(text, 0) == 0) return i;
    return -1;
  }
  // Runs a menu command of a node as the user picks it; false when the menu lacks it.
  bool Menu(CNode* node, const std::string& text) {
    const int i = node ? MenuIndex(node, text) : -1;
    if (i < 0 || (node->GetMenuItemFlags(static_cast<unsigned short>(i), 0) & 2) == 0) return false;
    node->OnMenuCommand(static_cast<unsigned short>(i));
    frame->DoIdle();
    return true;
  }
  // What the program's timers do between two user actions.
  void Tick() {
    frame->Hub()->OnTimer(eTimerDeviceFast);
    frame->Hub()->OnTimer(eTimerDeviceSlow);
    frame->DoIdle();
  }
  // The hub's Refresh: every device is made anew and reads everything from its unit again.
  void Refresh() {
    frame->Hub()->OnMenuCommand(0);
    frame->DoIdle();
  }

  static std::vector<CContainerFrame*> Editors() {
    std::vector<CContainerFrame*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<CContainerFrame*>(w); f && f->isVisible()) out.push_back(f);
    return out;
  }
  // The editor window a menu command of `node` opens.
  CContainerFrame* OpenEditor(CNode* node, const std::string& command) {
    const std::vector<CContainerFrame*> before = Editors();
    if (!Menu(node, command)) return nullptr;
    QApplication::processEvents();
    for (CContainerFrame* f : Editors())
      if (std::find(before.begin(), before.end(), f) == before.end()) return f;
    return nullptr;
  }
  static void Close(CContainerFrame* editor) {
    editor->close();
    QApplication::processEvents();
  }

  // Turns the mouse wheel over the controls of one surface (or of every visible one) until
  // a control bound to a parameter changes it; the change is what the control sent.
  static std::optional<Probe> WheelSomeControl(CContainerFrame* editor, std::optional<size_t> only,
                                               const std::string& where) {
    auto& surfaces = editor->GetView()->GetSurfaceArray();
    for (size_t s = 0; s < surfaces.size(); ++s) {
      if ((only && s != *only) || !surfaces[s]->IsVisible()) continue;
      for (int i = 0; i < surfaces[s]->GetControlCount(); ++i) {
        CControl* c = surfaces[s]->ControlAt(i);
        CIntParameter* p = c ? c->GetParameter() : nullptr;
        if (!p || !c->IsEnabled() || p->GetType() == CParamVal::eText || p->GetMaxValue() <= p->GetMinValue()) continue;
        const int32_t before = p->GetParamVal().Get32bits();
        const CPoint centre = c->GetBounds().CenterPoint();
        for (short delta : {short(120), short(-120)}) {
          c->OnMouseWheel(0, delta, centre);
          const int32_t after = p->GetParamVal().Get32bits();
          if (after != before) return Probe{where, s, c->GetID(), after};
        }
        // A button changes with a click instead.
        c->OnLeftClick(0, centre);
        c->OnLeftButtonUp(centre);
        if (const int32_t after = p->GetParamVal().Get32bits(); after != before)
          return Probe{where, s, c->GetID(), after};
      }
      // Pages whose controls are bound to no parameter (the modulation matrix): a pot.
      for (int i = 0; i < surfaces[s]->GetControlCount(); ++i) {
        auto* pot = dynamic_cast<CPotControl*>(surfaces[s]->ControlAt(i));
        if (!pot || pot->GetParameter() || !pot->IsEnabled()) continue;
        const int before = pot->GetOutput();
        for (int step = 0; step < 5; ++step) pot->OnMouseWheel(0, 120, pot->GetBounds().CenterPoint());
        if (pot->GetOutput() != before) return Probe{where, s, pot->GetID(), pot->GetOutput()};
      }
      // Or a number field (the pad editor's): a number typed in.
      for (int i = 0; i < surfaces[s]->GetControlCount(); ++i) {
        auto* field = dynamic_cast<CEditCtrl*>(surfaces[s]->ControlAt(i));
        if (!field || field->GetParameter() || !field->IsEnabled() || !field->IsEditable() ||
            field->GetMax() <= field->GetMin())
          continue;
        const int before = field->GetValueInt();
        const int typed = before == field->GetMax() ? static_cast<int>(field->GetMin()) : before + 1;
        field->SetValue(typed);
        field->SendValueToParent(typed);
        if (field->GetValueInt() == typed) return Probe{where, s, field->GetID(), typed};
      }
    }
    return std::nullopt;
  }
  static int32_t ValueAt(CContainerFrame* editor, const Probe& probe) {
    auto& surfaces = editor->GetView()->GetSurfaceArray();
    if (probe.surface >= surfaces.size()) return INT32_MIN;
    CControl* c = surfaces[probe.surface]->GetControl(static_cast<int>(probe.control));
    if (CIntParameter* p = c ? c->GetParameter() : nullptr) return p->GetParamVal().Get32bits();
    if (auto* pot = dynamic_cast<CPotControl*>(c)) return pot->GetOutput();
    if (auto* field = dynamic_cast<CEditCtrl*>(c)) return field->GetValueInt();
    return INT32_MIN;
  }

  // The program editor's pages: the selector's buttons 1 to 5 and the surface shown.
  static constexpr CRect kSelector{0, 179, 60, 449};
  static constexpr CRect kPage{60, 179, 767, 449};
  static std::optional<size_t> ShowPage(CContainerFrame* editor, UINT page) {
    // A page is made the first time it is shown, so the surfaces are looked up after the press.
    CControl* button = nullptr;
    for (CControlSurface* s : editor->GetView()->GetSurfaceArray())
      if (s->GetBounds() == kSelector) button = s->GetControl(static_cast<int>(page));
    if (button) button->SendValueToParent(1);
    const auto& surfaces = editor->GetView()->GetSurfaceArray();
    for (size_t i = 0; i < surfaces.size(); ++i)
      if (surfaces[i]->IsVisible() && surfaces[i]->GetBounds() == kPage) return i;
    return std::nullopt;
  }

  // The unit changed behind the program's back, as at its own front panel (the simulator was
  // started with "--commands" and `commands`): the simulator takes the lines at once, then the
  // program's polls see the change and act on it (in `ticks` of the program's timers).
  void ChangeOnTheUnit(const std::string& lines, int ticks = 3) {
    const std::string text = lines + "\n";
    WriteBytes(commands + ".new", Bytes(text.begin(), text.end()));
    ASSERT_EQ(std::rename((commands + ".new").c_str(), commands.c_str()), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fs::exists(commands) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(fs::exists(commands)) << "the simulator did not take " << lines;
    for (int i = 0; i < ticks; ++i) Tick();
  }
  static std::vector<std::string> ChildNames(CNode* parent) {
    std::vector<std::string> names;
    for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling()) names.push_back(n->GetName());
    return names;
  }

  velmo::FakeUsbTransport noUnits;
  std::string commands;
  std::string stem;
  std::vector<pid_t> simulators;
  std::vector<std::string> boxes;
  std::vector<std::string> details;  // each box's "Show Details" text (empty when it has none)
  std::string saveInto;
  std::unique_ptr<CMainFrame> frame;
};

// Every editor window of the family opens from its menu; a change made in each reaches the
// unit and is there when the window opens again on a tree read anew from the unit.
TEST_F(W26Simulators, EveryEditorKeepsItsChangeThroughARefresh) {
  StartSimulator({});
  StartSimulator({"--pads", "--name", "Pad Unit"});
  OpenProgram();
  ASSERT_NE(Device("W26 Simulator"), nullptr) << "devices:" << DeviceNames();
  ASSERT_NE(Device("Pad Unit"), nullptr) << "devices:" << DeviceNames();

  std::vector<Probe> probes;
  struct Editor {
    std::string name, device;
    std::vector<std::string> path;
    std::string command;
    bool pages = false;
  };
  const Editor editors[] = {
      {"program editor", "W26 Simulator", {"Memory", "Programs", "Grand Piano"}, "Edit", true},
      {"multi editor", "W26 Simulator", {"Memory", "Multis", "Live Set"}, "Edit"},
      {"sample editor", "W26 Simulator", {"Memory", "Samples", "Kick"}, "Properties"},
      {"pad editor", "Pad Unit", {}, "Pad Editor"},
  };
  auto open = [&](const Editor& e) -> CContainerFrame* {
    CNode* node = Path(Device(e.device), {});
    for (const std::string& name : e.path) node = Path(node, {name});
    EXPECT_NE(node, nullptr) << e.name;
    return node ? OpenEditor(node, e.command) : nullptr;
  };
  for (const Editor& e : editors) {
    CContainerFrame* editor = open(e);
    ASSERT_NE(editor, nullptr) << e.name << " did not open from its menu";
    if (e.pages) {
      for (UINT page = 1; page <= 5; ++page) {
        std::optional<size_t> surface = ShowPage(editor, page);
        ASSERT_TRUE(surface) << e.name << " page " << page;
        std::optional<Probe> probe = WheelSomeControl(editor, surface, e.name + " page " + std::to_string(page));
        ASSERT_TRUE(probe) << "no control of " << e.name << " page " << page << " could be changed";
        probes.push_back(*probe);
      }
    } else {
      std::optional<Probe> probe = WheelSomeControl(editor, std::nullopt, e.name);
      ASSERT_TRUE(probe) << "no control of the " << e.name << " could be changed";
      probes.push_back(*probe);
    }
    Close(editor);
  }

  // The front panel: a pot turned on the panel is the unit's, and comes back with the panel
  // state of the next display read; the display shows a real picture.
  CContainerFrame* panel = OpenEditor(Device("W26 Simulator"), "Show Front Panel");
  ASSERT_NE(panel, nullptr);
  auto panelSurface = [](CContainerFrame* p) { return p->GetView()->GetSurfaceArray().at(0); };
  auto* pot = dynamic_cast<CPotControl*>(panelSurface(panel)->GetControl(27));
  ASSERT_NE(pot, nullptr);
  for (int i = 0; i < 40; ++i) pot->OnMouseWheel(0, -120, pot->GetBounds().CenterPoint());
  const int potValue = pot->GetOutput();
  EXPECT_GT(potValue, 0);
  Close(panel);

  Refresh();
  ASSERT_NE(Device("W26 Simulator"), nullptr);
  size_t next = 0;
  for (const Editor& e : editors) {
    CContainerFrame* editor = open(e);
    ASSERT_NE(editor, nullptr) << e.name << " did not open again";
    for (int page = 1; page <= (e.pages ? 5 : 1); ++page) {
      if (e.pages) ShowPage(editor, static_cast<UINT>(page));
      const Probe& probe = probes.at(next++);
      EXPECT_EQ(ValueAt(editor, probe), probe.value) << probe.where << " lost its change";
    }
    Close(editor);
  }
  panel = OpenEditor(Device("W26 Simulator"), "Show Front Panel");
  ASSERT_NE(panel, nullptr);
  pot = dynamic_cast<CPotControl*>(panelSurface(panel)->GetControl(27));
  ASSERT_NE(pot, nullptr);
  EXPECT_EQ(pot->GetOutput(), potValue) << "the pot's position is the unit's";
  auto* display = dynamic_cast<CW26ScreenGrabCtrl*>(panelSurface(panel)->GetControl(7));
  ASSERT_NE(display, nullptr);
  // The mirror reads the display on a 100 ms timer on the interface's thread: every read is
  // answered whole at once, never after the link's seconds-long time-out.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    display->RequestScreenGrab();
    ASSERT_EQ(display->GetMessage().GetStatus(), 'D') << "display read " << i << " came back short";
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  const QImage before = display->GetPicture().ToImage();
  EXPECT_GT(before.width(), 0);
  // The program page's LED button: the display changes with it.
  panelSurface(panel)->GetControl(11)->SendValueToParent(1);
  panelSurface(panel)->GetControl(11)->SendValueToParent(0);
  display->RequestScreenGrab();
  EXPECT_NE(display->GetPicture().ToImage(), before) << "the display follows the panel's keys";
  Close(panel);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Every transfer of the family: items from memory to the computer and back, memory items
// onto a disk, disk files to the computer and into memory, computer files onto a disk. What
// arrives is what the simulated unit holds, byte for byte, and it comes back unchanged.
TEST_F(W26Simulators, EveryTransferMovesRealBytesBothWays) {
  StartSimulator({});
  OpenProgram();
  CNode* device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr);
  // The unit as the simulator started it, for the bytes expected.
  fakew26::FakeW26Unit model;
  model.PopulateSimulated();
  auto itemFile = [&model](uint8_t section, const std::string& name) {
    for (const fakew26::Item& it : model.mFolders[section])
      if (it.name == name) return model.ItemFile(it, section);
    return Bytes();
  };
  const fs::path out = velmo::test::MakeTempDir("saved");
  auto saveToPc = [&](CNode* node, const std::string& folder) {
    fs::create_directories(out / folder);
    saveInto = (out / folder).string();
    // As in the browser: the item right-clicked is the one selected.
    if (node) {
      node->ClearSelectedSiblings();
      node->SetSelected(1);
    }
    EXPECT_TRUE(node && Menu(node, "Save to PC")) << (node ? node->GetName() : "no node");
    saveInto.clear();
    return out / folder;
  };

  // Memory to the computer: a program with its samples, a multi with its programs, a sample;
  // MIDI files as a drag out of the browser saves them.
  CNode* programs = Path(device, {"Memory", "Programs"});
  CNode* samples = Path(device, {"Memory", "Samples"});
  CNode* multis = Path(device, {"Memory", "Multis"});
  CNode* midi = Path(device, {"Memory", "MIDI Files"});
  ASSERT_TRUE(programs && samples && multis && midi);
  fs::path saved = saveToPc(Child(programs, "Grand Piano"), "program");
  EXPECT_EQ(ReadBytes(saved / "Grand Piano.nvp"), itemFile(0x14, "Grand Piano"));
  EXPECT_EQ(ReadBytes(saved / "Piano C3.wav"), itemFile(0x1C, "Piano C3"));
  EXPECT_EQ(ReadBytes(saved / "Piano C4.wav"), itemFile(0x1C, "Piano C4"));
  // (The multi saved is the unit's current one: its parts name the programs saved with it.)
  saved = saveToPc(Child(multis, "Live Set"), "multi");
  EXPECT_EQ(ReadBytes(saved / "Live Set.nvm"), itemFile(0x18, "Live Set"));
  EXPECT_EQ(ReadBytes(saved / "Bass.nvp"), itemFile(0x14, "Bass"));
  EXPECT_EQ(ReadBytes(saved / "Drum Kit.nvp"), itemFile(0x14, "Drum Kit"));
  EXPECT_EQ(ReadBytes(saved / "Bass E1.wav"), itemFile(0x1C, "Bass E1"));
  EXPECT_EQ(ReadBytes(saved / "Hat.wav"), itemFile(0x1C, "Hat"));
  saved = saveToPc(Child(samples, "Kick"), "sample");
  EXPECT_EQ(ReadBytes(saved / "Kick.wav").size(), itemFile(0x1C, "Kick").size());
  EXPECT_EQ(ReadBytes(saved / "Kick.wav"), itemFile(0x1C, "Kick"));
  {
    CNode* groove = Child(midi, "Groove.mid");
    ASSERT_NE(groove, nullptr);
    CFile file;
    ASSERT_TRUE(file.Open((out / "Groove.mid").string(), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(groove->Upload(&file), 1);
  }
  EXPECT_EQ(ReadBytes(out / "Groove.mid"), itemFile(0x28, "Groove.mid"));

  // The computer to memory: the items deleted on the unit and loaded back from those files are
  // the same items again, byte for byte.
  for (auto [folder, name] : {std::pair{programs, "Bass"}, std::pair{samples, "Kick"}}) {
    CNode* item = Child(folder, name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->DeleteDeviceItem(), 1);
  }
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Child(programs, "Bass"), nullptr);
  for (const fs::path& file : {out / "multi" / "Bass.nvp", out / "sample" / "Kick.wav"}) {
    std::string path = file.string();
    VelmoDownloadData load;
    load.mpPath = &path;
    load.mpDevice = device;
    load.mFileCount = 1;
    EXPECT_EQ(device->LoadFile(&load, 0, 0), 1) << path;
  }
  for (int i = 0; i < 3; ++i) Tick();
  saved = saveToPc(Child(programs, "Bass"), "again");
  EXPECT_EQ(ReadBytes(saved / "Bass.nvp"), itemFile(0x14, "Bass"));
  saved = saveToPc(Child(samples, "Kick"), "again");
  EXPECT_EQ(ReadBytes(saved / "Kick.wav"), itemFile(0x1C, "Kick"));

  // Memory onto a disk, then that disk file to the computer.
  CNode* disk = Path(device, {"Hard Disk"});
  ASSERT_NE(disk, nullptr);
  CNode* diskSamples = Path(disk, {"Samples"});
  ASSERT_NE(diskSamples, nullptr);
  {
    DropData drop;
    drop.mpTarget = diskSamples;
    drop.mFlag = 1;
    Child(samples, "Snare")->OnDropped(&drop);
  }
  Menu(diskSamples, "Refresh");
  CNode* snareFile = Path(diskSamples, {"Snare.wav"});
  ASSERT_NE(snareFile, nullptr);
  saved = saveToPc(snareFile, "fromdisk");
  EXPECT_EQ(ReadBytes(saved / "Snare.wav"), itemFile(0x1C, "Snare"));

  // A disk file into memory, then that item to the computer: the disk's bytes.
  CNode* tine = Path(diskSamples, {"Keys", "Tine.wav"});
  ASSERT_NE(tine, nullptr);
  EXPECT_TRUE(Menu(tine, "Load"));
  for (int i = 0; i < 3; ++i) Tick();
  saved = saveToPc(Child(samples, "Tine"), "loaded");
  EXPECT_EQ(ReadBytes(saved / "Tine.wav"), model.mDiskFiles.at("Samples/Keys/Tine.wav"));

  // A computer file onto a disk folder, and back from there to the computer.
  CNode* songs = Path(disk, {"Songs"});
  ASSERT_NE(songs, nullptr);
  Bytes fresh(70000);
  for (size_t i = 0; i < fresh.size(); ++i) fresh[i] = static_cast<uint8_t>(i * 31 + 7);
  WriteBytes(out / "Fresh.mid", fresh);
  {
    std::string path = (out / "Fresh.mid").string();
    VelmoDownloadData load;
    load.mpPath = &path;
    load.mpDevice = device;
    load.mFileCount = 1;
    EXPECT_EQ(songs->LoadFile(&load, 0, 0), 1);
  }
  Menu(songs, "Refresh");
  CNode* copied = Path(songs, {"Fresh.mid"});
  ASSERT_NE(copied, nullptr);
  saved = saveToPc(copied, "roundtrip");
  EXPECT_EQ(ReadBytes(saved / "Fresh.mid"), fresh);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A unit unplugged in the middle of a "Save to PC ..." of every sample selected: one box says
// so, naming every sample that did not reach the computer as the save would have named it, in
// the save's order: the one that failed with the unit, then those not tried after it.
TEST_F(W26Simulators, AUnitUnpluggedDuringASaveNamesEveryFileNotSaved) {
  StartSimulator({"--slow", "60"});
  const pid_t leaving = simulators.back();
  OpenProgram();
  CNode* device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr);
  CNode* samples = Path(device, {"Memory", "Samples"});
  ASSERT_NE(samples, nullptr);
  const std::string out = velmo::test::MakeTempDir("unplugged");
  std::vector<std::string> batch;
  for (CNode* sample = samples->GetChild(); sample; sample = sample->GetSibling()) {
    sample->SetSelected(1);
    batch.push_back(out + "/" + sample->GetName() + ".wav");
  }
  ASSERT_GE(batch.size(), 7u);
  // Unplugged once the first file is there: at this pace the next one takes a block's wait.
  std::thread unplug = velmo::test::UnplugOnceAFileIsSaved(out, [leaving] {
    kill(leaving, SIGTERM);
    waitpid(leaving, nullptr, 0);
  });
  saveInto = out;
  EXPECT_TRUE(Menu(samples->GetChild(), "Save to PC"));
  unplug.join();
  simulators.erase(std::find(simulators.begin(), simulators.end(), leaving));
  saveInto.clear();
  for (int i = 0; i < 5; ++i) frame->DoIdle();

  ASSERT_EQ(boxes.size(), 1u) << boxes.back();
  EXPECT_EQ(boxes[0].rfind("USB error 1", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find(" on W26 Simulator - it may have been unplugged ?\n\n"), std::string::npos) << boxes[0];
  velmo::test::ExpectTheRestNamed(out, batch, boxes[0], details[0]);
}

// Items deleted, renamed onto another's name, added, and the whole memory cleared on the unit
// while the program shows them with editors open: the tree follows the unit, the editor of an
// item that stays keeps editing it, the editors of those that went close.
TEST_F(W26Simulators, TheTreeFollowsTheUnitChangedBehindItsBack) {
  commands = velmo::test::MakeTempDir("commands") + "/commands";
  StartSimulator({"--commands", commands});
  OpenProgram();
  CNode* device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr);
  CNode* bass = Path(device, {"Memory", "Programs", "Bass"});
  ASSERT_NE(bass, nullptr);
  CContainerFrame* bassEditor = OpenEditor(bass, "Edit");
  ASSERT_NE(bassEditor, nullptr);
  CContainerFrame* kickEditor = OpenEditor(Path(device, {"Memory", "Samples", "Kick"}), "Properties");
  ASSERT_NE(kickEditor, nullptr);
  CNode* programs = Path(device, {"Memory", "Programs"});

  ChangeOnTheUnit("delete program 0\nrename program 0 Bass\nadd sample Clap");
  EXPECT_EQ(ChildNames(programs), (std::vector<std::string>{"Bass", "Bass", "Drum Kit"}));
  EXPECT_NE(Path(device, {"Memory", "Samples", "Clap"}), nullptr);
  std::vector<CContainerFrame*> open = Editors();
  EXPECT_NE(std::find(open.begin(), open.end(), bassEditor), open.end());

  ChangeOnTheUnit("delete sample 4\ndelete program 1");
  open = Editors();
  EXPECT_EQ(std::find(open.begin(), open.end(), kickEditor), open.end()) << "the sample editor of a sample gone";
  EXPECT_EQ(std::find(open.begin(), open.end(), bassEditor), open.end()) << "the program editor of a program gone";
  EXPECT_EQ(ChildNames(programs), (std::vector<std::string>{"Bass", "Drum Kit"}));

  ChangeOnTheUnit("clear");
  for (const char* folder : {"Programs", "Multis", "Samples"})
    EXPECT_EQ(ChildNames(Path(device, {"Memory", folder})), std::vector<std::string>{}) << folder;
  Refresh();
  device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(ChildNames(Path(device, {"Memory", "Programs"})), std::vector<std::string>{});
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Another disk in the drive while one of its folders is open. The drive keeps showing what it
// listed until it is refreshed; a file of the disk that went cannot be saved to the computer,
// which says so and leaves the user's file of that name as it was; F5 on the drive shows the
// new disk.
TEST_F(W26Simulators, ADiskSwappedWhileItsFolderIsOpen) {
  commands = velmo::test::MakeTempDir("commands") + "/commands";
  StartSimulator({"--commands", commands});
  OpenProgram();
  CNode* device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr);
  CNode* tine = Path(device, {"Hard Disk", "Samples", "Keys", "Tine.wav"});
  ASSERT_NE(tine, nullptr);
  const std::string out = velmo::test::MakeTempDir("swapped");
  const std::string mine = out + "/Tine.wav";
  WriteBytes(mine, Bytes{'m', 'i', 'n', 'e'});

  ChangeOnTheUnit("disk swap 0");
  saveInto = out;
  EXPECT_TRUE(Menu(tine, "Save to PC"));
  saveInto.clear();
  for (int i = 0; i < 3; ++i) frame->DoIdle();
  EXPECT_EQ(ReadBytes(mine), (Bytes{'m', 'i', 'n', 'e'}));
  // Asked whether to replace the user's file (yes), then told the transfer failed.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].rfind("1 file transfer failed", 0), 0u) << boxes[1];
  EXPECT_NE(boxes[1].find("Tine.wav"), std::string::npos) << boxes[1];

  CNode* hd = Path(device, {"Hard Disk"});
  ASSERT_NE(hd, nullptr);
  hd->Update(hd, 1);  // F5
  frame->DoIdle();
  EXPECT_EQ(ChildNames(hd), (std::vector<std::string>{"OTHER DISK", "NEW.WAV"}));
  EXPECT_EQ(boxes.size(), 2u) << boxes.back();
}

// Answers cut into pieces of a few bytes, and an answer that comes just before the program
// would give up on it, are each taken whole, as the answer to their own request.
TEST_F(W26Simulators, AnswersInSmallPiecesOrJustInTimeAreTakenWhole) {
  commands = velmo::test::MakeTempDir("commands") + "/commands";
  StartSimulator({"--commands", commands});
  OpenProgram();
  CNode* device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr);
  CNode* programs = Path(device, {"Memory", "Programs"});
  const std::vector<std::string> names = ChildNames(programs);
  ASSERT_EQ(names.size(), 4u);

  for (const char* lines : {"split 1", "split 3\nadd program Organ", "split 0\npause 4700"}) {
    ChangeOnTheUnit(lines);
    programs->Update(programs, 1);  // F5
    frame->DoIdle();
  }
  std::vector<std::string> now = names;
  now.push_back("Organ");
  EXPECT_EQ(ChildNames(programs), now);
  CNode* bass = Path(programs, {"Bass"});
  ASSERT_NE(bass, nullptr);
  ChangeOnTheUnit("split 2");
  CContainerFrame* editor = OpenEditor(bass, "Edit");
  ASSERT_NE(editor, nullptr);
  Close(editor);
  ChangeOnTheUnit("split 0");
  Refresh();
  device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(ChildNames(Path(device, {"Memory", "Programs"})), now);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// An answer that comes after the program gave up on it: the program lets the unit go with one
// box, and once attached again at Refresh it takes no late answer for the answer to a new
// request: the tree is the unit's.
TEST_F(W26Simulators, AnAnswerTooLateEndsTheLinkAndIsNotTakenAfterARefresh) {
  commands = velmo::test::MakeTempDir("commands") + "/commands";
  StartSimulator({"--commands", commands});
  OpenProgram();
  CNode* device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr);
  CNode* programs = Path(device, {"Memory", "Programs"});
  const std::vector<std::string> names = ChildNames(programs);
  ASSERT_EQ(names.size(), 4u);

  ChangeOnTheUnit("pause 5600", 0);
  programs->Update(programs, 1);  // F5: its first request is answered too late
  for (int i = 0; i < 3; ++i) frame->DoIdle();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("USB error 15 on W26 Simulator", 0), 0u) << boxes[0];
  std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the late answer is sent

  Refresh();
  device = Device("W26 Simulator");
  ASSERT_NE(device, nullptr) << "devices:" << DeviceNames();
  EXPECT_EQ(ChildNames(Path(device, {"Memory", "Programs"})), names);
  EXPECT_EQ(boxes.size(), 1u) << boxes.back();
}

}  // namespace
