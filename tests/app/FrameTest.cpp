// The main frame on the fake device plug-in: start-up, the hub callbacks, idle passes, timers,
// the status line and progress bar, the send-back question and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>

#include "AppTestSupport.h"
#include "FileWrites.h"
#include "controls/CComCtrls.h"
#include "framework/CBaseDevice.h"
#include "framework/CHub.h"
#include "app/CIdleDispatcher.h"
#include "app/CKeyState.h"
#include "app/CMainStatusBar.h"
#include "framework/COSConnect.h"
#include "app/COptionsList.h"
#include "app/CVelmoApp.h"
#include "app/CVelmoTreeView.h"
#include "app/MainFrm.h"
#include "platform/DrawTypes.h"
#include "platform/Profile.h"
#include "TestEnv.h"

using namespace apptest;
namespace fs = std::filesystem;

TEST(MainFrame, StartUpEnumeratesDevicesAndStartsTheDeviceTimers) {
  PluginDir({"fakedev"});
  IFakeDevice* fake = Fake();
  fake->SetUnits(2);
  fake->SetTree("Memory/\nMemory/Samples/;accept=.WAV");
  CHub::newDevID = 0;
  CMainFrame frame;
  frame.SetQuitOnClose(false);
  EXPECT_EQ(fake->Log().front(), "Init");
  EXPECT_EQ(frame.Hub()->GetChild(), nullptr) << "devices are enumerated after the window's creation";
  ASSERT_TRUE(frame.Create());
  EXPECT_EQ(frame.Hub()->GetChild(), nullptr) << "the first paint waits for no enumeration";
  frame.StartDevices();
  const auto log = fake->Log();
  EXPECT_TRUE(Contains(log, "New 0"));
  EXPECT_TRUE(Contains(log, "New 1"));
  EXPECT_TRUE(Contains(log, "PostInit Fake 1/Memory/Samples"));
  ASSERT_NE(fake->Device(1), nullptr);
  EXPECT_EQ(fake->Device(1)->GetDeviceID(), 1);
  EXPECT_TRUE(frame.TreeChangedFlag());
  EXPECT_EQ(frame.TimerInterval(2), 200);
  EXPECT_EQ(frame.TimerInterval(3), 4000);
  EXPECT_TRUE(frame.IsTimerActive(2));
  ASSERT_NE(frame.TreeView(), nullptr);
  ASSERT_NE(frame.ListView(), nullptr);
  EXPECT_EQ(frame.TreeView()->Hub(), frame.Hub());
  EXPECT_EQ(frame.Hub()->GetDiskDragFormat(), CMainFrame::idDiskDrag);
  frame.DoIdle();
  EXPECT_FALSE(frame.TreeChangedFlag());
  EXPECT_NE(frame.TreeView()->ItemForNode(fake->Device(0)), nullptr) << "the idle pass rebuilt the tree";
}

// Runs the event loop as the program's does, waiting when there is nothing to do (which is
// when idle passes run), until `done` answers true or 5 s have passed.
bool LoopUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

// Notes whether `widget` was painted at a moment `when` answered true.
struct PaintWatch : QObject {
  PaintWatch(QWidget* widget, std::function<bool()> when) : mWhen(std::move(when)) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && mWhen()) seen = true;
    return false;
  }
  std::function<bool()> mWhen;
  bool seen = false;
};

// Shown, the window enumerates its units by itself once it has painted, with nobody asking;
// the editors' fonts and pictures follow at the idle pass after the tree was painted with the
// units, so that they do not hold the units back.
TEST(MainFrame, UnitsComeIntoTheTreeAfterTheFirstPaintAndTheEditorsWarmUpsAfterThem) {
  PluginDir({"fakedev"});
  IFakeDevice* fake = Fake();
  fake->SetTree("Samples");
  fake->SetUnits(1);
  CHub::newDevID = 0;
  COSConnect::ResetFatalExitCode();
  CMainFrame frame;
  frame.SetQuitOnClose(false);
  ASSERT_TRUE(frame.Create());
  EXPECT_FALSE(frame.DevicesStarted());
  EXPECT_FALSE(frame.WarmUpsDue());
  // The tree's rows with the unit are painted while the editors' warm-ups are still due.
  ASSERT_NE(frame.TreeView(), nullptr);
  PaintWatch paints(frame.TreeView()->viewport(), [&] {
    return fake->Device(0) && frame.TreeView()->ItemForNode(fake->Device(0)) != nullptr && frame.WarmUpsDue();
  });
  frame.show();
  ASSERT_TRUE(LoopUntil([&] { return frame.DevicesStarted() && !frame.WarmUpsDue(); }));
  EXPECT_TRUE(Contains(fake->Log(), "New 0"));
  EXPECT_NE(frame.TreeView()->ItemForNode(fake->Device(0)), nullptr);
  EXPECT_TRUE(CComCtrls::FontsMade());
  EXPECT_TRUE(paints.seen) << "the fonts and pictures were made ready before the tree was painted with the unit";
  frame.close();
}

// A tree that changes at every idle pass puts the editors' warm-ups off by one pass only.
TEST(MainFrame, ATreeChangingAtEveryPassDelaysTheWarmUpsOnce) {
  auto frame = MakeFrame();
  ASSERT_TRUE(frame->WarmUpsDue());
  for (int pass = 0; pass < 2; ++pass) {
    frame->Hub()->DoCallback(eCBTreeChanged, nullptr);
    frame->DoIdle();
  }
  EXPECT_FALSE(frame->WarmUpsDue()) << "the warm-ups waited for a tree that never stops changing";
  EXPECT_TRUE(CComCtrls::FontsMade());
}

// The window system asks for the tree's paint a few milliseconds after the rebuild that puts the
// units in, after more idle passes: the warm-ups wait for that paint, and the units-shown hook
// (where the start-up bench ends) runs at the pass after it, before them.
TEST(MainFrame, TheEditorsWarmUpsWaitForTheTreesPaintWithTheUnits) {
  auto frame = MakeFrame("", 1);
  int hooks = 0;
  bool dueAtHook = false;
  frame->OnUnitsShown([&] {
    ++hooks;
    dueAtHook = frame->WarmUpsDue();
  });
  frame->show();
  ASSERT_TRUE(frame->WarmUpsDue());
  for (int pass = 0; pass < 3; ++pass) frame->DoIdle();  // no event delivered: no paint yet
  EXPECT_NE(frame->TreeView()->ItemForNode(FakeDeviceApi::Get(Fixture("fakedev"))->Device(0)), nullptr);
  EXPECT_TRUE(frame->WarmUpsDue()) << "the warm-ups began before the tree was painted with the units";
  EXPECT_EQ(hooks, 0);
  ASSERT_TRUE(LoopUntil([&] { return !frame->WarmUpsDue(); }));
  EXPECT_EQ(hooks, 1);
  EXPECT_TRUE(dueAtHook) << "the hook came after the warm-ups";
  frame->close();
}

// Once the window has closed, the passes the loop still runs while the program ends rebuild no
// view and warm up no editor; the units' own idle work still runs (a unit gone is let go).
TEST(MainFrame, AClosedWindowRebuildsNoViewAndWarmsUpNothingWhileTheProgramEnds) {
  auto frame = MakeFrame("", 2);
  IFakeDevice* fake = FakeDeviceApi::Get(Fixture("fakedev"));
  ASSERT_TRUE(frame->WarmUpsDue());
  frame->show();
  ASSERT_TRUE(frame->close());
  frame->DoIdle();
  frame->DoIdle();
  EXPECT_EQ(frame->TreeView()->ItemForNode(fake->Device(0)), nullptr) << "the closed window's tree was rebuilt";
  EXPECT_TRUE(frame->WarmUpsDue()) << "the editors were warmed up for a program that ends";
  const int before = fake->LiveNodes();
  fake->FlagDelete(1);
  frame->DoIdle();
  EXPECT_LT(fake->LiveNodes(), before) << "the unit that went away was not let go";
}

// A start gathers its changes to the profile (the reset, the defaults stored on a first start,
// what the units store as they come) into one write, a moment after the units came into the
// tree after the window's first idle pass; closing the window and ending the frame make one
// write more. A program ended before the start's write makes the end's write alone.
TEST(MainFrame, AStartWritesTheProfileOnceAfterTheFirstIdlePassAndTheEndOnceMore) {
  velmo::Profile& profile = velmo::Profile::App();
  fs::create_directories(fs::path(profile.Path()).parent_path());
  for (bool endedAtOnce : {false, true}) {
    SCOPED_TRACE(endedAtOnce ? "ended at once" : "ended later");
    velmo::test::FileWrites writes(profile.Path());
    PluginDir({"fakedev"});
    Fake()->SetUnits(1);
    CHub::newDevID = 0;
    COSConnect::ResetFatalExitCode();
    profile.HoldWrites();  // as the program's start does
    profile.Clear();       // a first start's
    EXPECT_TRUE(CVelmoApp::ResetSettingsIfNewer());
    auto frame = std::make_unique<CMainFrame>();
    frame->SetQuitOnClose(false);
    ASSERT_TRUE(frame->Create());
    frame->show();
    QElapsedTimer t;
    t.start();
    while (!frame->DevicesStarted() && t.elapsed() < 5000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      if (!frame->DevicesStarted()) {
        ASSERT_EQ(writes.Count(), 0) << "nothing is written before the units are in the tree";
      }
    }
    ASSERT_TRUE(frame->DevicesStarted());
    if (endedAtOnce) {
      frame->close();
      frame.reset();
      EXPECT_EQ(writes.Count(), 1) << "the start's changes went out with the end's";
      EXPECT_NE(velmo::test::ReadFile(profile.Path()).find("version=200"), std::string::npos);
      EXPECT_FALSE(profile.WritesHeld());
      continue;
    }
    t.restart();
    while (t.elapsed() < CMainFrame::kStartupWriteDelayMs / 2) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(writes.Count(), 0) << "the first moments of use keep clear of the disk";
    while (t.elapsed() < CMainFrame::kStartupWriteDelayMs * 3 && writes.Count() == 0) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      profile.WaitForWrites();  // the window goes on while it is written
    }
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_NE(velmo::test::ReadFile(profile.Path()).find("version=200"), std::string::npos);

    frame->close();
    for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(writes.Count(), 1) << "closing's changes wait for the frame's end";
    frame.reset();
    EXPECT_EQ(writes.Count(), 2);
    EXPECT_NE(velmo::test::ReadFile(profile.Path()).find("mainfrm=swp "), std::string::npos);
    EXPECT_FALSE(profile.WritesHeld());
  }
}

TEST(MainFrame, CallbacksWithoutAFrameAnswerZero) {
  unsigned char flag = 7;
  EXPECT_EQ(CMainFrame::OnHubCallback(eCBGetFrameFlag, &flag, nullptr), 0u);
  EXPECT_EQ(flag, 7);
  EXPECT_EQ(CMainFrame::OnHubCallback(eCBIsEscapePressed, nullptr, nullptr), 0u);
}

TEST(MainFrame, SimpleCallbackCodes) {
  auto frame = MakeFrame("Memory/");
  CHub* hub = frame->Hub();
  unsigned char closing = 9;
  EXPECT_EQ(hub->DoCallback(eCBGetFrameFlag, &closing), 0u);
  EXPECT_EQ(closing, 0);
  hub->DoCallback(eCBSetFrameEvent, nullptr);
  EXPECT_TRUE(frame->FrameEventSet());
  hub->DoCallback(eCBSetFrameEvent, reinterpret_cast<void*>(1));
  EXPECT_FALSE(frame->FrameEventSet());
  for (uint32_t code : {2u, 16u, 17u, 19u, 99u})
    EXPECT_EQ(hub->DoCallback(static_cast<e_VelmoAppCallBackMsg>(code), hub), 0u) << code;
  EXPECT_EQ(hub->DoCallback(eCBGetDragDevice, nullptr), 0u) << "no drag runs";
}

TEST(MainFrame, EnsureFolderCallback) {
  auto frame = MakeFrame();
  const std::string base = velmo::test::MakeTempDir("ensure");
  velmo::test::WriteFile(base + "/file", "x");
  struct Case {
    std::string path;
    uint32_t answer;
    bool dirAfter;
  } cases[] = {
      {base, 1, true},             // an existing folder
      {base + "/file", 1, false},  // an existing file answers 1 too
      {base + "/new", 1, true},    // one level is made
      {base + "/a/b", 0, false},   // only one level
  };
  for (auto& c : cases) {
    EXPECT_EQ(frame->Hub()->DoCallback(eCBEnsureFolder, &c.path), c.answer) << c.path;
    EXPECT_EQ(fs::is_directory(c.path), c.dirAfter) << c.path;
  }
  EXPECT_EQ(frame->Hub()->DoCallback(eCBEnsureFolder, nullptr), 0u);
}

TEST(MainFrame, EscapeLatchAnswersCallback25Once) {
  auto frame = MakeFrame();
  CHub* hub = frame->Hub();
  CKeyState::Instance().Clear();
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 0u);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &press);
  QApplication::sendEvent(frame.get(), &release);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u) << "a press released before the question still counts";
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 0u) << "and only once";
  QApplication::sendEvent(frame.get(), &press);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u) << "held down";
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(frame.get(), &repeat);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u) << "auto-repeat releases are ignored";
  QApplication::sendEvent(frame.get(), &release);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 0u);
  // A press while the program was idle does not cancel the next operation.
  QApplication::sendEvent(frame.get(), &press);
  QApplication::sendEvent(frame.get(), &release);
  frame->DoIdle();
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 0u);
}

// An Esc that closes a menu can lose its release to another window: the key must not stay
// "held" and cancel every later transfer (a drag of a sample to the desktop delivered nothing).
TEST(MainFrame, AnEscWhoseReleaseWasLostStopsCountingAsHeld) {
  auto frame = MakeFrame();
  CHub* hub = frame->Hub();
  CKeyState::Instance().Clear();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
  const auto wait = [](qint64 ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QThread::msleep(10);
  };

  // Once the mouse is used.
  QApplication::sendEvent(frame.get(), &press);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u) << "the press itself";
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &click);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 0u) << "after a mouse press";

  // Once another key is pressed.
  QApplication::sendEvent(frame.get(), &press);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &other);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 0u) << "after another key";

  // Once no auto-repeat says it is still down; while they come, it is held.
  QApplication::sendEvent(frame.get(), &press);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u);
  wait(CKeyState::kHeldWithoutRepeatMs * 9 / 10);
  QApplication::sendEvent(frame.get(), &repeat);
  wait(CKeyState::kHeldWithoutRepeatMs * 3 / 10);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u) << "an auto-repeat keeps it held";
  wait(CKeyState::kHeldWithoutRepeatMs * 11 / 10);
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 0u) << "no news for longer than a repeat takes";
}

TEST(MainFrame, AskingForEscapeLooksAtArrivedInputButActsOnNone) {
  auto frame = MakeFrame();
  CHub* hub = frame->Hub();
  QPushButton button("x");
  button.resize(40, 20);
  button.show();
  bool clicked = false;
  QObject::connect(&button, &QPushButton::clicked, [&] { clicked = true; });
  bool timerRan = false;
  QTimer::singleShot(1, [&] { timerRan = true; });
  QThread::msleep(40);  // the timer is due, and the last look for Esc is long enough ago
  const QPointF at(5, 5);
  QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  QCoreApplication::postEvent(frame.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  QCoreApplication::postEvent(frame.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  EXPECT_EQ(hub->DoCallback(eCBIsEscapePressed, nullptr), 1u) << "an Esc that arrived during the operation";
  EXPECT_FALSE(clicked) << "a click during an operation is not acted on";
  EXPECT_FALSE(timerRan) << "timers wait for the operation to end";
  QThread::msleep(5);
  QCoreApplication::processEvents();
  EXPECT_TRUE(timerRan);
  EXPECT_FALSE(clicked);
}

TEST(MainFrame, FailedTransfersGiveOneSummaryNamingEachFileWithItsReason) {
  auto frame = MakeFrame();
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  COSConnect* os = CHub::mpOSConnect;
  ASSERT_NE(os, nullptr);
  os->NoteTransferError("lost with no path");
  fake->ReportTransferFailed(nullptr);  // a record without a path is counted, not read
  os->NoteTransferError("The file is empty.");
  fake->ReportTransferFailed("/x/first.wav");
  fake->ReportTransferFailed("/x/second.wav");  // no reason of its own: none borrowed
  os->NoteTransferError("Reading from the sampler failed.");
  fake->ReportTransferFailed("/x/third.wav");
  EXPECT_EQ(frame->FailedTransferCount(), 4);
  EXPECT_TRUE(prompts.boxes.empty());
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].caption, "Velmo");
  EXPECT_EQ(prompts.boxes[0].text,
            "4 file transfers failed \n/x/first.wav\nThe file is empty.\n\n/x/second.wav\n\n/x/third.wav\n"
            "Reading from the sampler failed.");
  EXPECT_TRUE(prompts.boxes[0].details.empty()) << "a short list needs no details";
  EXPECT_EQ(frame->FailedTransferCount(), 0);
  fake->ReportTransferFailed("/y/only.wav");
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 2u);
  EXPECT_EQ(prompts.boxes[1].text, "1 file transfer failed \n/y/only.wav");
  frame->DoIdle();
  EXPECT_EQ(prompts.boxes.size(), 2u);
}

// Nine damaged files loaded at once: the box stays on screen with the first few, and its
// scrolling details name every file with its reason, in the order they failed.
TEST(MainFrame, ManyFailedTransfersAreAllListedInTheSummarysDetails) {
  auto frame = MakeFrame();
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  COSConnect* os = CHub::mpOSConnect;
  std::vector<std::string> entries;
  for (int i = 1; i <= 9; ++i) {
    const std::string path = "/w/bad" + std::to_string(i) + ".wav";
    const std::string reason = "Damaged in its chunk " + std::to_string(i) + ".";
    os->NoteTransferError(reason);
    fake->ReportTransferFailed(path.c_str());
    entries.push_back(path + "\n" + reason);
  }
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 1u);
  const CPrompt::Request& box = prompts.boxes[0];
  std::string shown = "9 file transfers failed \n";
  for (size_t i = 0; i < 5; ++i) shown += (i ? "\n\n" : "") + entries[i];
  EXPECT_EQ(box.text, shown + "\n\n... and 4 more (all of them under \"Show Details\").");
  std::string all;
  for (size_t i = 0; i < entries.size(); ++i) all += (i ? "\n\n" : "") + entries[i];
  EXPECT_EQ(box.details, all);
}

namespace {

// A plug-in's report of a failed transfer of `node`'s unit, with the reason noted before it.
void ReportFailure(CMainFrame& frame, CNode* node, std::string path, const std::string& reason) {
  CHub::mpOSConnect->NoteTransferError(reason);
  VelmoDownloadData data;
  data.mpPath = &path;
  data.mpDevice = node;
  frame.Hub()->DoCallback(eCBTransferFailed, &data);
}

}  // namespace

// A unit whose link ended has its own "USB error" box: the transfers that failed with it add
// no second box but are named in that one, while another unit's failures are still summed up.
TEST(MainFrame, FailuresOfALostUnitAreToldByItsOwnBoxOnly) {
  auto frame = MakeFrame("Memory/\nMemory/Samples/", 2);
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  COSConnect* os = CHub::mpOSConnect;
  CNode* lost = fake->Device(0);
  CNode* other = fake->Device(1);
  ASSERT_NE(lost, nullptr);
  ASSERT_NE(other, nullptr);
  auto report = [&frame](CNode* node, const std::string& path, const std::string& reason) {
    ReportFailure(*frame, node, path, reason);
  };
  os->NoteUnitLost(lost);
  report(lost, "/s/save.nvp", "Reading from the sampler failed.");
  report(fake->Find(0, "Memory/Samples"), "/s/drop.wav", "Writing to the sampler failed.");
  frame->DoIdle();
  EXPECT_TRUE(prompts.boxes.empty()) << prompts.boxes[0].text;

  os->NoteUnitLost(lost);
  report(lost, "/s/save.nvp", "Reading from the sampler failed.");
  report(other, "/s/full.wav", "No space left on device");
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, "1 file transfer failed \n/s/full.wav\nNo space left on device");

  // The next operation starts with no unit lost.
  report(lost, "/s/later.nvp", "The sampler refused to load it.");
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 2u);
  EXPECT_EQ(prompts.boxes[1].text, "1 file transfer failed \n/s/later.nvp\nThe sampler refused to load it.");

  // A box the link left to the program comes once the operation is over, naming the files
  // that failed with the unit as the summary names failures: a reason they all share once,
  // the first five files, and every file under "Show Details".
  const std::string usb = "USB error 16 on Unit - it may have been unplugged ?";
  os->NoteUnitLost(lost);
  frame->UnitLostBox(lost, "Velmo", usb);
  EXPECT_EQ(prompts.boxes.size(), 2u) << "the operation goes on until the files that fail are known";
  std::string files;
  for (int i = 1; i <= 7; ++i) {
    const std::string path = "/s/take" + std::to_string(i) + ".wav";
    report(i % 2 ? lost : fake->Find(0, "Memory/Samples"), path, "Reading from the sampler failed.");
    files += (i > 1 ? "\n" : "") + path;
  }
  report(other, "/s/full.wav", "No space left on device");
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 4u);
  const CPrompt::Request& box = prompts.boxes[2];
  EXPECT_EQ(box.caption, "Velmo");
  EXPECT_EQ(box.text, usb + "\n\n7 file transfers failed \nReading from the sampler failed.\n\n" +
                          files.substr(0, files.find("/s/take6")) +
                          "... and 2 more (all of them under \"Show Details\").");
  EXPECT_EQ(box.details, files);
  EXPECT_EQ(prompts.boxes[3].text, "1 file transfer failed \n/s/full.wav\nNo space left on device");

  // Lost while nothing was moving: the box alone, once.
  frame->UnitLostBox(lost, "Velmo", usb);
  frame->DoIdle();
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 5u);
  EXPECT_EQ(prompts.boxes[4].text, usb);
}

// A unit lost in the middle of a save: its one box names every file that did not reach the
// computer in the save's order, the one in flight with why it failed, then those the save did
// not try once the unit had gone (the first five in the text, all of them in the details).
// Nothing of them reaches the ordinary summary, which still sums up another unit's failures,
// and a save stopped for any other reason skips its files without naming them: the summary says
// that the rest was not saved.
TEST(MainFrame, ALostUnitsBoxNamesTheFilesItsSaveDidNotTry) {
  auto frame = MakeFrame("Memory/\nMemory/Samples/", 2);
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  COSConnect* os = CHub::mpOSConnect;
  CNode* lost = fake->Device(0);
  CNode* samples = fake->Find(0, "Memory/Samples");
  CNode* other = fake->Device(1);
  ASSERT_TRUE(lost && samples && other);
  const std::string usb = "USB error 16 on Unit - it may have been unplugged ?";

  os->SetOverwriteFlag();  // a save starts
  EXPECT_FALSE(os->NotTriedWithLostUnit(samples, "/s/take0.wav")) << "nothing is lost yet";
  // The link ends in the middle of the second file, and so stops the save.
  os->SetAbortOpFlag(1);
  os->NoteUnitLost(lost);
  frame->UnitLostBox(lost, "Velmo", usb);
  ReportFailure(*frame, samples, "/s/take1.wav", "Reading from the sampler failed.");
  for (int i = 2; i <= 8; ++i)
    EXPECT_TRUE(os->NotTriedWithLostUnit(i % 2 ? samples : lost, "/s/take" + std::to_string(i) + ".wav"));
  // Another unit's files are stopped by the same flag, as they always were, and not named.
  EXPECT_FALSE(os->NotTriedWithLostUnit(other, "/s/other.wav"));
  ReportFailure(*frame, other, "/s/full.wav", "No space left on device");
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 2u);
  const std::string failed = "1 file transfer failed \n/s/take1.wav\nReading from the sampler failed.\n\n";
  const std::string notTried = "7 files were not tried once the sampler had gone:\n";
  EXPECT_EQ(prompts.boxes[0].text, usb + "\n\n" + failed + notTried +
                                       "/s/take2.wav\n/s/take3.wav\n/s/take4.wav\n/s/take5.wav\n"
                                       "... and 3 more (all of them under \"Show Details\").");
  EXPECT_EQ(prompts.boxes[0].details, failed + notTried +
                                          "/s/take2.wav\n/s/take3.wav\n/s/take4.wav\n/s/take5.wav\n"
                                          "/s/take6.wav\n/s/take7.wav\n/s/take8.wav");
  EXPECT_EQ(prompts.boxes[1].text,
            "1 file transfer failed \n/s/full.wav\nNo space left on device\nThe rest was not saved.");

  // Lost between two files: the files not tried alone.
  os->NoteUnitLost(lost);
  frame->UnitLostBox(lost, "Velmo", usb);
  EXPECT_TRUE(os->NotTriedWithLostUnit(samples, "/s/next.wav"));
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 3u);
  EXPECT_EQ(prompts.boxes[2].text, usb + "\n\n1 file was not tried once the sampler had gone:\n/s/next.wav");
  EXPECT_EQ(prompts.boxes[2].details, "");

  // The next save, stopped by the user's "Abort": nothing is lost, nothing named.
  os->SetOverwriteFlag();
  os->SetAbortOpFlag(1);
  EXPECT_FALSE(os->NotTriedWithLostUnit(samples, "/s/later.wav"));
  frame->DoIdle();
  EXPECT_EQ(prompts.boxes.size(), 3u);
}

// A failure says why; what fails because the user pressed Esc is no failure, and the run ends
// with at most one word that it was cancelled.
TEST(MainFrame, FailuresSayWhyAndACancelIsNoError) {
  auto frame = MakeFrame();
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  COSConnect* os = CHub::mpOSConnect;
  ASSERT_NE(os, nullptr);
  os->NoteTransferError("No space left on device");
  fake->ReportTransferFailed("/x/full.wav");
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, "1 file transfer failed \n/x/full.wav\nNo space left on device");

  os->NoteUserCancel();
  fake->ReportTransferFailed("/x/stopped.wav");
  fake->ReportTransferFailed("/x/never.wav");
  EXPECT_EQ(frame->FailedTransferCount(), 0);
  frame->DoIdle();
  EXPECT_EQ(prompts.boxes.size(), 1u) << "no box for a cancel";
  ASSERT_NE(frame->StatusBar(), nullptr);
  EXPECT_EQ(frame->StatusBar()->Message(), "Transfer cancelled");
  EXPECT_FALSE(os->UserCancelled()) << "the next operation starts afresh";
  fake->ReportTransferFailed("/y/later.wav");
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 2u);
  EXPECT_EQ(prompts.boxes[1].text, "1 file transfer failed \n/y/later.wav");
}

TEST(MainFrame, IdleDeletesOneFlaggedDevicePerPass) {
  auto frame = MakeFrame("Memory/\nMemory/Samples/", 3);
  IFakeDevice* fake = Fake();
  frame->DoIdle();  // the views show the devices and their folders
  fake->FlagDelete(0);
  fake->FlagDelete(2);
  fake->ClearLog();
  frame->DoIdle();
  EXPECT_EQ(fake->Device(0), nullptr);
  EXPECT_NE(fake->Device(2), nullptr);
  EXPECT_EQ(frame->TreeView()->SelectedNode(), frame->Hub()) << "the hub is selected after a deletion";
  EXPECT_EQ(Count(fake->Log(), "OnIdle"), 0) << "the pass ends with the deletion";
  frame->DoIdle();
  EXPECT_EQ(fake->Device(2), nullptr);
  frame->DoIdle();
  EXPECT_TRUE(Contains(fake->Log(), "OnIdle 1"));
  EXPECT_EQ(frame->TreeView()->ItemForNode(fake->Find(0, "Memory")), nullptr);
}

TEST(MainFrame, TimersReachTheDevicesExceptTheStatusTimer) {
  auto frame = MakeFrame("", 2);
  IFakeDevice* fake = Fake();
  frame->OnTimer(2);
  frame->OnTimer(3);
  frame->OnTimer(77);  // a plug-in's own timer
  frame->OnTimer(CMainFrame::kStatusTimer);
  const auto log = fake->Log();
  for (const char* line : {"OnTimer 0 2", "OnTimer 1 2", "OnTimer 0 3", "OnTimer 1 77"})
    EXPECT_TRUE(Contains(log, line)) << line;
  EXPECT_EQ(Count(log, "OnTimer 0 1000"), 0);
  frame->StartTimer(2, 50);
  EXPECT_EQ(frame->TimerInterval(2), 50) << "the same id restarts its timer";
}

TEST(MainFrame, StatusTextIsReplacedByReadyOnTheNextStatusTick) {
  auto frame = MakeFrame();
  frame->Hub()->mpOSConnect->OnStatusText("Loading Kick.wav");
  EXPECT_EQ(frame->StatusBar()->Message(), "Loading Kick.wav");
  EXPECT_TRUE(frame->IsTimerActive(CMainFrame::kStatusTimer));
  EXPECT_EQ(frame->TimerInterval(CMainFrame::kStatusTimer), 1000);
  frame->OnTimer(CMainFrame::kStatusTimer);
  EXPECT_EQ(frame->StatusBar()->Message(), "Ready");
}

// The units' transfer texts end in a line break: the pane shows them on its one line, and the
// bar keeps its height rather than growing for a second under the browser.
TEST(MainFrame, StatusTextsShowOnOneLine) {
  auto frame = MakeFrame();
  frame->resize(800, 600);
  frame->show();
  QApplication::processEvents();
  const int height = frame->StatusBar()->MessagePane()->sizeHint().height();
  frame->Hub()->mpOSConnect->OnStatusText("File upload transfer rate = 11531.2 k/s\n");
  QApplication::processEvents();
  EXPECT_EQ(frame->StatusBar()->Message(), "File upload transfer rate = 11531.2 k/s");
  EXPECT_EQ(frame->StatusBar()->MessagePane()->sizeHint().height(), height);
  frame->Hub()->mpOSConnect->OnStatusText("two\r\nlines");
  EXPECT_EQ(frame->StatusBar()->Message(), "two lines");
}

TEST(MainFrame, ProgressBarComesWithItsTextAndGoesAt100) {
  auto frame = MakeFrame();
  frame->resize(800, 600);
  frame->show();
  std::string first = "Saving";
  std::string later = "Other";
  frame->ShowProgress(10, nullptr);
  EXPECT_EQ(frame->ProgressBar(), nullptr) << "no text, nothing happens";
  frame->ShowProgress(10, &first);
  ASSERT_NE(frame->ProgressBar(), nullptr);
  EXPECT_EQ(frame->ProgressBar()->value(), 10);
  EXPECT_EQ(frame->StatusBar()->Message(), "Saving");
  const QRect pane = frame->StatusBar()->MessageRect();
  EXPECT_NEAR(frame->ProgressBar()->width(), pane.width() / 4, pane.width() / 20) << "a quarter of the pane";
  EXPECT_GT(frame->ProgressBar()->x(), pane.left());
  frame->ShowProgress(40, &later);
  EXPECT_EQ(frame->ProgressBar()->value(), 40);
  EXPECT_EQ(frame->StatusBar()->Message(), "Saving") << "later texts wait for the next bar";
  frame->ShowProgress(100, &later);
  EXPECT_EQ(frame->ProgressBar(), nullptr);
  EXPECT_EQ(frame->StatusBar()->Message(), " ");
  frame->ShowProgress(10, &later);
  ASSERT_NE(frame->ProgressBar(), nullptr);
  EXPECT_EQ(frame->StatusBar()->Message(), "Other");
}

TEST(MainFrame, FreeMemoryPaneFollowsTheSelectedDevice) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  fake->SetFreeMem(42, 17);
  frame->DoIdle();
  frame->TreeView()->SelectNode(fake->Find(0, "Memory"));
  frame->UpdateCommandUI();
  EXPECT_EQ(frame->StatusBar()->FreeMemPane()->text(), " Free mem : Wave 42% CPU 17%");
  EXPECT_TRUE(frame->IsCommandEnabled(CMainFrame::kCmdUpdateNode));
  EXPECT_FALSE(frame->IsCommandEnabled(CMainFrame::kCmdMeters)) << "meters belong to the older family";
  frame->TreeView()->SelectNode(frame->Hub());
  frame->UpdateCommandUI();
  EXPECT_EQ(frame->StatusBar()->FreeMemPane()->text(), "");
  // On the root, Refresh (which looks for the units again) stays available.
  EXPECT_TRUE(frame->IsCommandEnabled(CMainFrame::kCmdUpdateNode));
  EXPECT_FALSE(frame->IsCommandEnabled(CMainFrame::kCmdFrontPanel));
}

// An idle pass runs after every timer tick, several times a second: one that finds nothing
// changed paints nothing, with the free-memory pane shown or not.
TEST(MainFrame, AnIdlePassThatChangesNothingPaintsNothing) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  fake->SetFreeMem(42, 17);
  frame->show();
  frame->DoIdle();
  struct Paints : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::Paint;
      return false;
    }
  };
  for (CNode* selected : {static_cast<CNode*>(frame->Hub()), fake->Find(0, "Memory")}) {
    frame->TreeView()->SelectNode(selected);
    frame->DoIdle();
    // The views' own deferred layouts and paints of the selection come first: wait until
    // 200 ms pass with no paint (a loaded machine delivers them late).
    Paints paints;
    qApp->installEventFilter(&paints);
    QElapsedTimer settle, quiet;
    settle.start();
    quiet.start();
    for (int seen = 0; quiet.elapsed() < 200 && settle.elapsed() < 5000;) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      if (paints.n != seen) seen = paints.n, quiet.restart();
    }
    paints.n = 0;
    for (int i = 0; i < 5; ++i) {
      frame->DoIdle();
      QApplication::processEvents();
    }
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(paints.n, 0) << selected->GetName();
  }
}

TEST(MainFrame, DeviceCommandsGoToTheSelectedNodesDevice) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  frame->DoIdle();
  frame->TreeView()->SelectNode(fake->Find(0, "Memory"));
  fake->ClearLog();
  frame->OnCommand(CMainFrame::kCmdUpdateNode);
  frame->OnCommand(CMainFrame::kCmdFrontPanel);
  const auto log = fake->Log();
  EXPECT_TRUE(Contains(log, "Update Fake 0/Memory flag=1"));
  EXPECT_TRUE(Contains(log, "Menu Fake 0 3")) << "the newer family's front panel is its menu item 3";
}

TEST(MainFrame, ViewStyleCommandCyclesAndIsStored) {
  velmo::Profile::Data().WriteInt("Data", "View style", 0);
  auto frame = MakeFrame();
  int seen[4];
  for (int& s : seen) {
    frame->OnCommand(CMainFrame::kCmdViewStyle);
    s = frame->ViewStyle();
  }
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[1], 1);
  EXPECT_EQ(seen[2], 0);
  EXPECT_EQ(seen[3], 2);
  EXPECT_EQ(velmo::Profile::Data().GetInt("Data", "View style", -1), 2);
  velmo::Profile::Data().WriteInt("Data", "View style", 3);
  auto other = (frame.reset(), MakeFrame());
  EXPECT_EQ(other->ViewStyle(), 3);
  other->OnCommand(CMainFrame::kCmdViewStyle);
  EXPECT_EQ(other->ViewStyle(), 3) << "a style outside the cycle stays";
  // A stored value that names no style (a damaged or foreign file) is taken as none stored:
  // the list starts with large icons and the command goes on cycling.
  for (int damaged : {99, -1, 4}) {
    SCOPED_TRACE(damaged);
    velmo::Profile::Data().WriteInt("Data", "View style", damaged);
    auto next = (other.reset(), MakeFrame());
    EXPECT_EQ(next->ViewStyle(), 0);
    next->OnCommand(CMainFrame::kCmdViewStyle);
    EXPECT_EQ(next->ViewStyle(), 2);
    other = std::move(next);
  }
  other->close();
  EXPECT_EQ(velmo::Profile::Data().GetInt("Data", "View style", -1), 2)
      << "the style shown is stored as the window closes";

  // A first start that never changed the style stores none: the next start shows the same.
  velmo::Profile::Data().Remove("Data", "View style");
  other.reset();
  auto first = MakeFrame();
  first->close();
  EXPECT_FALSE(velmo::Profile::Data().Has("Data", "View style"));
  first.reset();
  EXPECT_EQ(MakeFrame()->ViewStyle(), 0);
  velmo::Profile::Data().WriteInt("Data", "View style", 0);
}

TEST(MainFrame, OptionsApplyLive) {
  auto frame = MakeFrame();
  frame->show();
  COSConnect* os = frame->Hub()->mpOSConnect;
  COptionsList* options = frame->Options();
  options->SetOption(COptionsList::kWarnDestructive, 0);
  EXPECT_EQ(os->GetWarnUser(), 0) << "overwrite questions are silenced at once";
  options->SetOption(COptionsList::kShowToolbar, 0);
  EXPECT_FALSE(frame->ToolBar()->isVisible());
  options->SetOption(COptionsList::kShowStatusBar, 0);
  EXPECT_FALSE(frame->StatusBar()->isVisible());
  EXPECT_EQ(velmo::Profile::App().GetInt("options", "show toolbar", -1), 0) << "written at once";
  options->SetOption(COptionsList::kShowToolbar, 1);
  options->SetOption(COptionsList::kShowStatusBar, 1);
  options->SetOption(COptionsList::kWarnDestructive, 1);
  EXPECT_TRUE(frame->ToolBar()->isVisible());
  EXPECT_EQ(os->GetWarnUser(), 1);
}

// The View menu's Toolbar and Status Bar are the same switches as the options of those names:
// what the menu hides stays hidden after a restart, and the Options dialog shows it so.
TEST(MainFrame, ViewMenuBarsAreTheOptionsOfTheirNames) {
  struct Bar {
    int command;
    int option;
    const char* name;
  };
  for (const Bar& bar : {Bar{CMainFrame::kCmdToolbar, COptionsList::kShowToolbar, "show toolbar"},
                         Bar{CMainFrame::kCmdStatusBar, COptionsList::kShowStatusBar, "show status bar"}}) {
    SCOPED_TRACE(bar.name);
    auto widgetOf = [&bar](CMainFrame* f) -> QWidget* {
      if (bar.command == CMainFrame::kCmdToolbar) return f->ToolBar();
      return f->StatusBar();
    };
    auto frame = MakeFrame();
    frame->show();
    QWidget* shown = widgetOf(frame.get());
    ASSERT_TRUE(shown->isVisible());
    frame->OnCommand(bar.command);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(frame->Options()->GetOption(bar.option), 0) << "the Options dialog shows it off";
    EXPECT_EQ(velmo::Profile::App().GetInt("options", bar.name, -1), 0) << "stored at once";
    auto next = (frame.reset(), MakeFrame());
    next->show();
    QWidget* again = widgetOf(next.get());
    EXPECT_FALSE(again->isVisible()) << "still hidden after a restart";
    next->OnCommand(bar.command);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(velmo::Profile::App().GetInt("options", bar.name, -1), 1);
  }
}

// The toolbar's pictures keep their colours on the light ground a window has by default, and
// stand out on a dark ground too, also when the desktop changes its colours while the window
// is open (and look as before once it is light again).
TEST(MainFrame, ToolbarPicturesStandOutOnTheWindowsGround) {
  auto frame = MakeFrame();
  const std::vector<int> commands = {CMainFrame::kCmdViewStyle,  CMainFrame::kCmdUp,         CMainFrame::kCmdBack,
                                     CMainFrame::kCmdUpdateNode, CMainFrame::kCmdSearch,     CMainFrame::kCmdFrontPanel,
                                     CMainFrame::kCmdMeters,     CMainFrame::kCmdDeleteCache};
  auto pictures = [&] {
    std::vector<QImage> out;
    for (int id : commands) out.push_back(frame->Action(id)->icon().pixmap(16, 16).toImage());
    return out;
  };
  const std::vector<QImage> light = pictures();
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(66, 66, 69));
  dark.setColor(QPalette::WindowText, QColor(255, 255, 255));
  for (const QPalette& palette : {dark, QPalette()}) {
    frame->setPalette(palette);
    const QColor ground = frame->palette().color(QPalette::Window);
    const std::vector<QImage> shown = pictures();
    for (size_t i = 0; i < commands.size(); ++i) {
      double best = 0;  // the picture's part that stands out most
      for (int y = 0; y < shown[i].height(); ++y)
        for (int x = 0; x < shown[i].width(); ++x) {
          const QColor c = shown[i].pixelColor(x, y);
          if (c.alpha() > 200) best = std::max(best, velmo::ContrastRatio(c, ground));
        }
      EXPECT_GE(best, 3.0) << "command " << commands[i] << " on " << ground.name().toStdString();
      if (!velmo::IsDarkGround(ground)) {
        EXPECT_EQ(shown[i], light[i]) << "command " << commands[i];
      }
    }
  }
}

// Right-clicking the bars hides none of them behind the option's back: the toolkit's own menu of
// the window's bars would hide the toolbar while "Show toolbar" stayed on, and it came back at
// the next start.
TEST(MainFrame, NoRightClickMenuHidesABarBehindItsOption) {
  auto frame = MakeFrame();
  frame->show();
  for (QWidget* bar : {static_cast<QWidget*>(frame->ToolBar()), static_cast<QWidget*>(frame->menuBar())}) {
    SCOPED_TRACE(bar->objectName().toStdString());
    bool menuShown = false;
    QTimer::singleShot(0, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        menuShown = true;
        popup->close();
      }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(bar->width() - 5, 5),
                            bar->mapToGlobal(QPoint(bar->width() - 5, 5)));
    QApplication::sendEvent(bar, &event);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menuShown);
    EXPECT_TRUE(frame->ToolBar()->isVisible());
    EXPECT_EQ(frame->Options()->GetOption(COptionsList::kShowToolbar), 1);
  }
}

// "Horizontal dial control" has one meaning whether it is changed in the Options dialog or read
// at the next start: on, the pots follow the pointer's straight movement; off, its angle round
// the dial.
TEST(MainFrame, HorizontalDialControlMeansTheSameLiveAndAfterARestart) {
  for (int on : {1, 0}) {
    SCOPED_TRACE(on);
    auto frame = MakeFrame();
    frame->Options()->SetOption(COptionsList::kHorizontalDial, static_cast<unsigned char>(on));
    EXPECT_EQ(CComCtrls::doRoundControl, on == 0) << "changed in the dialog";
    frame.reset();
    CComCtrls::doRoundControl = on != 0;
    auto next = MakeFrame();
    EXPECT_EQ(next->Options()->GetOption(COptionsList::kHorizontalDial), on);
    EXPECT_EQ(CComCtrls::doRoundControl, on == 0) << "read at the next start";
  }
}

TEST(MainFrame, SendBackQuestionRoutesTheFileToItsDevice) {
  auto frame = MakeFrame("", 2);
  IFakeDevice* fake = Fake();
  PromptRecorder prompts;
  prompts.answer = CPrompt::kNo;
  frame->OnWatchedFileChanged("/cache/Kick 01.wav", 1);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, "Kick 01.wav has been modified - transfer to Sampler ?");
  EXPECT_TRUE(prompts.boxes[0].topmost);
  EXPECT_EQ(Count(fake->Log(), "Send"), 0);
  prompts.answer = CPrompt::kYes;
  frame->OnWatchedFileChanged("/cache/Kick 01.wav", 1);
  EXPECT_TRUE(Contains(fake->Log(), "Send 1 /cache/Kick 01.wav"));
  EXPECT_EQ(Count(fake->Log(), "Send 0"), 0);
  // A sampler that is gone: the user is told instead of the file silently going nowhere.
  frame->OnWatchedFileChanged("/cache/Snare.wav", 9);
  EXPECT_EQ(prompts.boxes.back().text, "The sampler of Snare.wav is no longer connected");
  // The ID now belongs to another sampler (the units were enumerated again).
  frame->OnWatchedFileChanged("/cache/Hat.wav", 1, "Fake 7");
  EXPECT_EQ(prompts.boxes.back().text, "The sampler of Hat.wav is no longer connected");
  frame->OnWatchedFileChanged("/cache/Hat.wav", 1, "Fake 1", nullptr, eNodeW26Device);
  EXPECT_TRUE(Contains(fake->Log(), "Send 1 /cache/Hat.wav"));
  // A sampler whose link just failed stays in the tree until the next idle pass, which a
  // question open over the USB error's box waits for: it is gone all the same.
  fake->FlagDelete(1);
  fake->ClearLog();
  frame->OnWatchedFileChanged("/cache/Tom.wav", 1, "Fake 1", nullptr, eNodeW26Device);
  EXPECT_EQ(prompts.boxes.back().text, "The sampler of Tom.wav is no longer connected");
  EXPECT_EQ(Count(fake->Log(), "Send"), 0);
}

TEST(MainFrame, ClosingIsRefusedWhileADeviceIsBusy) {
  auto frame = MakeFrame("", 2);
  IFakeDevice* fake = Fake();
  frame->show();
  fake->SetBusy(1, true);
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  fake->SetBusy(1, false);
  EXPECT_TRUE(frame->close());
  const std::string placement = velmo::Profile::App().GetString("velmo", "mainfrm", "");
  EXPECT_EQ(placement.rfind("swp ", 0), 0u);
  EXPECT_EQ(placement.size(), 84u);
}

TEST(MainFrame, DestroyingTheFrameDeletesEveryNodeAndTheHub) {
  auto frame = MakeFrame("Memory/\nMemory/Samples/\nMemory/Samples/Kick.wav", 2);
  IFakeDevice* fake = Fake();
  frame->DoIdle();
  EXPECT_GT(fake->LiveNodes(), 0);
  frame.reset();
  EXPECT_EQ(fake->LiveNodes(), 0);
  EXPECT_EQ(CNode::mpHub, nullptr);
  EXPECT_EQ(CNode::nodeCount, 0u);
  EXPECT_EQ(COSConnect::GetHost(), nullptr);
}

TEST(MainFrame, PlacementTextRoundTrips) {
  QWidget w;
  w.setGeometry(10, 20, 290, 380);
  const std::string text = CMainFrame::PlacementText(&w);
  EXPECT_EQ(text, "swp 00000001-0000001-0000001-0000001-00000010000000000000010000000200000030000000400");
  QWidget other;
  ASSERT_TRUE(CMainFrame::ApplyPlacementText(&other, text));
  // Its title bar (a typical one: the window is not framed yet) comes down onto the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QMargins frame = CComCtrls::FrameMargins(nullptr);
  EXPECT_EQ(other.geometry(),
            QRect(std::max(10, screen.left() + frame.left()), std::max(20, screen.top() + frame.top()), 290, 380));
  WINDOWPLACEMENT wp;
  wp.rcNormalPosition = CRect(100, 120, 390, 500);
  ASSERT_TRUE(CMainFrame::ApplyPlacementText(&other, CComCtrls::PlacementToText(wp)));
  EXPECT_EQ(other.geometry(), QRect(100, 120, 290, 380));
  // A placement saved on a larger screen, or edited by hand to a huge window far away, opens
  // on the screen with its frame.
  ASSERT_TRUE(CMainFrame::ApplyPlacementText(&other,
                                             "swp 00000001-0000001-0000001-0000001-0000001"
                                             "00000000"
                                             "00000005"
                                             "00000005"
                                             "99999999"
                                             "99999999"));
  EXPECT_TRUE(screen.contains(other.geometry().marginsAdded(frame)))
      << other.geometry().width() << "x" << other.geometry().height();
  EXPECT_EQ(CMainFrame::PlacementText(&other).size(), 84u) << "what is saved back reads as a placement again";
  for (const char* bad : {"invalid", "swp 0000", "swp ",
                          "xyz 00000001-0000001-0000001-0000001-00000010000000000000010000000200000030000000400"})
    EXPECT_FALSE(CMainFrame::ApplyPlacementText(&other, bad)) << bad;
}

TEST(IdleDispatcher, RunsInTheOutermostLoopOnlyAndNeverInsideItself) {
  int passes = 0;
  int nestedRuns = 0;
  bool inNested = false;
  CIdleDispatcher* dispatcher = nullptr;
  QEventLoop outer;
  CIdleDispatcher idle(
      [&](int count) {
        if (count != 0) return;
        ++passes;
        if (inNested) ++nestedRuns;
        if (passes == 1) {
          // A box shown by the idle work: its loop must not start another pass.
          QEventLoop nested;
          inNested = true;
          QTimer::singleShot(30, &nested, &QEventLoop::quit);
          QTimer::singleShot(5, [] {});  // something happens inside the box
          nested.exec();
          inNested = false;
          EXPECT_FALSE(dispatcher->RunNow()) << "a pass inside a pass is refused";
          QTimer::singleShot(10, [] {});  // something happens after the box: another pass
        } else {
          outer.quit();
        }
      },
      nullptr);
  dispatcher = &idle;
  QTimer::singleShot(10, [] {});
  // However slow the machine, the loop ends (the expectations below then say what is missing).
  QTimer::singleShot(5000, &outer, &QEventLoop::quit);
  outer.exec();
  EXPECT_GE(passes, 2) << "the pass ran, and again after the nested loop's events";
  EXPECT_EQ(nestedRuns, 0);
  EXPECT_EQ(idle.Passes(), passes);
  EXPECT_FALSE(idle.RunNow()) << "outside the application's loop nothing runs";
}
