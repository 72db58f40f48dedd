// Options and settings stores, the file dialogs behind callbacks 24 and 27 and the sample
// editor picker, the About box's fade and the image combo's layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QTimer>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "AppTestSupport.h"
#include "app/CAboutDlg.h"
#include "app/CFindSampleEditorDlg.h"
#include "framework/CHub.h"
#include "app/CImageCombo.h"
#include "app/CLoadFromDlg.h"
#include "framework/COSConnect.h"
#include "app/COptionsDlg.h"
#include "app/COptionsList.h"
#include "app/CRegistryDataStore.h"
#include "app/CSaveToDlg.h"
#include "framework/CSaveDestination.h"
#include "app/MainFrm.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

using namespace apptest;

namespace {

// Runs dialogs of type D through `work` in place of the user; other dialogs are rejected.
template <class D>
struct DialogScript {
  explicit DialogScript(std::function<int(D&)> work) {
    CPrompt::SetDialogHook([work](QDialog& d) {
      auto* typed = dynamic_cast<D*>(&d);
      return typed ? work(*typed) : int(QDialog::Rejected);
    });
  }
  ~DialogScript() { CPrompt::SetDialogHook({}); }
};

}  // namespace

TEST(Options, ReadAsZeroOrOneAndWrittenBack) {
  velmo::Profile& p = velmo::Profile::App();
  p.RemoveSection("options");
  p.WriteInt("options", "Show toolbar", 5);
  p.WriteInt("options", "RUN DEMOS", 0);  // the older plug-in's spelling of the same value
  {
    COptionsList options;
    EXPECT_EQ(options.GetCount(), 7u);
    EXPECT_EQ(options.GetOption(COptionsList::kShowToolbar), 1);
    EXPECT_EQ(options.GetOption(COptionsList::kRunDemos), 0);
    EXPECT_EQ(options.GetOption(COptionsList::kHorizontalDial), 0) << "default";
    EXPECT_EQ(options.GetOption(COptionsList::kSaveEditorPositions), 1) << "default";
    EXPECT_EQ(options.Entry(5).mName, "Warn on destructive operations");
  }
  EXPECT_EQ(p.GetInt("options", "Show toolbar", -1), 1);
  EXPECT_EQ(p.GetInt("options", "Run demos", -1), 0);
  EXPECT_EQ(p.GetInt("options", "Horizontal dial control", -1), 0);
}

// The older plug-in writes "Run Demos" itself on a fresh profile; Options then shows what is
// stored (what the next Refresh does), and closing the program keeps it.
TEST(Options, ShowWhatOthersStoredMeanwhile) {
  velmo::Profile& p = velmo::Profile::App();
  p.RemoveSection("options");
  {
    COptionsList options;
    EXPECT_EQ(options.GetOption(COptionsList::kRunDemos), 1) << "default while nothing is stored";
    p.WriteInt("options", "Run Demos", 0);
    EXPECT_EQ(options.GetOption(COptionsList::kRunDemos), 0);
    COptionsDlg dlg(&options);
    EXPECT_EQ(dlg.List()->item(COptionsList::kRunDemos)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dlg.List()->item(COptionsList::kShowToolbar)->checkState(), Qt::Checked);
  }
  EXPECT_EQ(p.GetInt("options", "Run demos", -1), 0);
  EXPECT_EQ(p.GetInt("options", "Show toolbar", -1), 1) << "missing switches are written";
}

TEST(Options, DialogAppliesEachChangeAtOnce) {
  COptionsList options;
  std::vector<std::pair<int, int>> applied;
  options.SetApply([&](int i, uchar v) { applied.emplace_back(i, v); });
  COptionsDlg dlg(&options);
  ASSERT_EQ(dlg.List()->count(), 7);
  EXPECT_TRUE(applied.empty()) << "filling the list changes nothing";
  EXPECT_EQ(dlg.List()->item(5)->text(), "Warn on destructive operations");
  dlg.List()->item(5)->setCheckState(Qt::Unchecked);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], std::make_pair(5, 0));
  EXPECT_EQ(velmo::Profile::App().GetInt("options", "Warn on destructive operations", -1), 0);
  dlg.List()->item(5)->setCheckState(Qt::Checked);
}

// Every switch shows whole, without scrolling, in the desktop's usual font and in a large one.
TEST(Options, EverySwitchShowsWholeInTheDesktopsFont) {
  const QFont usual = QApplication::font();
  for (int points : {0, 18}) {
    QFont font = usual;
    if (points) font.setPointSize(points);
    QApplication::setFont(font);
    COptionsList options;
    COptionsDlg dlg(&options);
    dlg.show();
    QApplication::processEvents();
    QListWidget* list = dlg.List();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << points << " pt";
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << points << " pt";
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_LE(last.bottom(), list->viewport()->rect().bottom()) << points << " pt";
  }
  QApplication::setFont(usual);
}

TEST(RegistryDataStore, ReadsOnlyWhatIsAThirtyTwoBitNumber) {
  CRegistryDataStore store;
  ASSERT_TRUE(store.SetDword("File Watch", 0));
  uint32_t v = 77;
  EXPECT_TRUE(store.GetDword("File Watch", &v));
  EXPECT_EQ(v, 0u);
  for (const char* bad : {"abc", "-1", "4294967296", ""}) {
    velmo::Profile::Data().WriteString("Data", "Odd", bad);
    v = 77;
    EXPECT_FALSE(store.GetDword("Odd", &v)) << bad;
    EXPECT_EQ(v, 77u) << "the output is left alone";
  }
  EXPECT_FALSE(store.GetDword("Missing", &v));
  store.SetDword("File Watch", 1);
}

TEST(SaveToDialog, CallbackAsksForTheFolderAndKeepsTheBoxesForTheRun) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  const std::string dest = velmo::test::MakeTempDir("saveto");
  CNode* memory = fake->Find(0, "Memory");
  SaveToData data{memory, nullptr, 0, 1, 0};
  bool programsShown = true, samplesShown = false;
  QString title;
  {
    DialogScript<CSaveToDlg> script([&](CSaveToDlg& d) {
      title = d.windowTitle();
      programsShown = !d.SaveProgramsBox()->isHidden();
      samplesShown = !d.SaveSamplesBox()->isHidden();
      d.SaveSamplesBox()->setChecked(false);
      d.setDirectory(QString::fromStdString(dest));
      d.selectFile(QString::fromStdString(dest));
      d.accept();
      return int(QDialog::Accepted);
    });
    frame->Hub()->mpOSConnect->SetAbortOpFlag(1);
    EXPECT_EQ(frame->Hub()->DoCallback(eCBGetSaveDestination, &data), 0u);
  }
  EXPECT_EQ(title, "Saving : Fake 0\\Memory");
  EXPECT_FALSE(programsShown) << "a save without programs hides its box";
  EXPECT_TRUE(samplesShown);
  ASSERT_NE(data.mpPath, nullptr);
  EXPECT_EQ(*data.mpPath, dest);
  EXPECT_EQ(data.mSaveSamples, 0);
  EXPECT_EQ(data.mWarnOverwrite, 1);
  EXPECT_EQ(frame->Hub()->mpOSConnect->GetAbortOpFlag(), 0) << "a save starts a new batch";
  EXPECT_EQ(velmo::Profile::App().GetString("velmo", "save path", ""), dest);
  delete data.mpPath;

  // The next use shows the box as the user left it; Cancel gives no path.
  bool samplesChecked = true;
  SaveToData again{memory, nullptr, 1, 1, 1};
  {
    DialogScript<CSaveToDlg> script([&](CSaveToDlg& d) {
      samplesChecked = d.SaveSamplesBox()->isChecked();
      return int(QDialog::Rejected);
    });
    frame->Hub()->DoCallback(eCBGetSaveDestination, &again);
  }
  EXPECT_FALSE(samplesChecked);
  EXPECT_EQ(again.mpPath, nullptr);
  CSaveToDlg::sSaveSamples = 1;
}

// A save that a failed file stops (the computer's disk is full) names that file and says that
// the rest was not saved, where the files it does not name would pass for saved.
TEST(SaveToDialog, AFailureThatStopsTheSaveSaysTheRestWasNotSaved) {
  auto frame = MakeFrame(
      "Memory/\nMemory/Samples/;caps=0x88\nMemory/Samples/Kick;type=.WAV;caps=0x8\n"
      "Memory/Samples/Full;type=.WAV;caps=0x8;upload=stop\nMemory/Samples/Snare;type=.WAV;caps=0x8\n");
  IFakeDevice* fake = Fake();
  const std::string dest = velmo::test::MakeTempDir("saveto");
  PromptRecorder prompts;
  DialogScript<CSaveToDlg> script([&](CSaveToDlg& d) {
    d.setDirectory(QString::fromStdString(dest));
    d.selectFile(QString::fromStdString(dest));
    d.accept();
    return int(QDialog::Accepted);
  });
  CSaveDestination::SaveTree(fake->Find(0, "Memory/Samples"));
  frame->DoIdle();
  EXPECT_TRUE(fs::exists(dest + "/Kick.WAV"));
  EXPECT_FALSE(fs::exists(dest + "/Snare.WAV"));
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, "1 file transfer failed \n" + dest + "/Full.WAV\nThe rest was not saved.");

  // The next save starts anew: a failure at its last file leaves no rest to tell of.
  prompts.boxes.clear();
  CSaveDestination::SaveTree(fake->Find(0, "Memory/Samples/Full"));
  frame->DoIdle();
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text, "1 file transfer failed \n" + dest + "/Full.WAV");
}

TEST(LoadFromDialog, ChosenFilesLoadIntoTheDevice) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  const std::string dir = velmo::test::MakeTempDir("load");
  velmo::test::WriteFile(dir + "/a.wav", "a");
  velmo::test::WriteFile(dir + "/b.wav", "b");
  for (int deps : {0, 1}) {
    fake->ClearLog();
    DialogScript<CLoadFromDlg> script([&](CLoadFromDlg& d) {
      d.LoadDependantsBox()->setChecked(deps != 0);
      d.setDirectory(QString::fromStdString(dir));
      d.selectFile("\"a.wav\" \"b.wav\"");
      static_cast<QDialog&>(d).accept();
      return d.result();
    });
    frame->Hub()->DoCallback(eCBLoadFilesToDevice, fake->Find(0, "Memory"));
    std::vector<std::string> expected;
    if (deps)
      expected = {"LoadFile Fake 0 " + dir + "/a.wav dev=Fake 0 count=0 index=0 deps=1 flag=1",
                  "LoadFile Fake 0 " + dir + "/b.wav dev=Fake 0 count=0 index=0 deps=1 flag=1"};
    else
      expected = {"LoadFile Fake 0 " + dir + "/a.wav dev=Fake 0 count=2 index=0 deps=0 flag=1",
                  "LoadFile Fake 0 " + dir + "/b.wav dev=Fake 0 count=2 index=1 deps=0 flag=1"};
    EXPECT_EQ(fake->Log(), expected) << "deps " << deps;
  }
  EXPECT_EQ(velmo::Profile::App().GetString("velmo", "load path", ""), dir);
}

// The dialog shows a name that is not UTF-8 on disk with a replacement character; choosing it
// loads that very file.
TEST(LoadFromDialog, AFileWhoseNameIsNotUtf8LoadsAsItIsOnDisk) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  const std::string dir = velmo::test::MakeTempDir("load");
  velmo::test::WriteFile(dir + "/caf\xE9.wav", "a");
  DialogScript<CLoadFromDlg> script([&](CLoadFromDlg& d) {
    d.LoadDependantsBox()->setChecked(false);
    d.setDirectory(QString::fromStdString(dir));
    d.selectFile(QString::fromUtf8("caf\xEF\xBF\xBD.wav"));  // as the dialog lists it
    static_cast<QDialog&>(d).accept();
    return d.result();
  });
  frame->Hub()->DoCallback(eCBLoadFilesToDevice, fake->Find(0, "Memory"));
  EXPECT_EQ(fake->Log(), std::vector<std::string>{"LoadFile Fake 0 " + dir +
                                                  "/caf\xE9.wav dev=Fake 0 count=1 index=0 deps=0 flag=1"});
}

// A unit that refuses a chosen file stops the rest: the one summary names the file, why, and
// that the rest was not sent.
TEST(LoadFromDialog, AFailureThatStopsTheBatchSaysTheRestWasNotSent) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  fake->SetLoadThrows("bad");
  fake->SetLoadFailureStops(true);
  const std::string dir = velmo::test::MakeTempDir("load");
  for (const char* n : {"a.wav", "b_bad.wav", "c.wav"}) velmo::test::WriteFile(dir + "/" + n, "x");
  PromptRecorder prompts;
  DialogScript<CLoadFromDlg> script([&](CLoadFromDlg& d) {
    d.setDirectory(QString::fromStdString(dir));
    d.selectFile("\"a.wav\" \"b_bad.wav\" \"c.wav\"");
    static_cast<QDialog&>(d).accept();
    return d.result();
  });
  frame->Hub()->mpOSConnect->SetOverwriteFlag();  // as "Load from PC ..." starts a batch
  frame->Hub()->DoCallback(eCBLoadFilesToDevice, fake->Find(0, "Memory"));
  frame->DoIdle();
  EXPECT_EQ(Count(fake->Log(), "LoadFile"), 2);
  EXPECT_EQ(Count(fake->Log(), "Skipped"), 0) << "nothing is offered once the batch stopped";
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text,
            "1 file transfer failed \n" + dir + "/b_bad.wav\nA File transfer failed.\nThe rest was not sent.");
}

// A unit lost in the middle of the chosen files: its one box names the file in flight and every
// file after it, which were not tried, as a save to the computer names them.
TEST(LoadFromDialog, ALostUnitsBoxNamesTheFilesNotTried) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  fake->SetLoadThrows("lost");
  fake->SetLoadFailureStops(true);
  fake->SetLoadLosesUnit(true);
  const std::string dir = velmo::test::MakeTempDir("load");
  for (const char* n : {"a.wav", "b_lost.wav", "c.wav", "d.wav"}) velmo::test::WriteFile(dir + "/" + n, "x");
  PromptRecorder prompts;
  DialogScript<CLoadFromDlg> script([&](CLoadFromDlg& d) {
    d.setDirectory(QString::fromStdString(dir));
    d.selectFile("\"a.wav\" \"b_lost.wav\" \"c.wav\" \"d.wav\"");
    static_cast<QDialog&>(d).accept();
    return d.result();
  });
  frame->Hub()->mpOSConnect->SetOverwriteFlag();
  frame->Hub()->DoCallback(eCBLoadFilesToDevice, fake->Find(0, "Memory"));
  frame->DoIdle();
  EXPECT_EQ(Count(fake->Log(), "LoadFile"), 2);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.boxes[0].text,
            "USB error 16 on Fake 0 - it may have been unplugged ?\n\n1 file transfer failed \n" + dir +
                "/b_lost.wav\nA File transfer failed.\n\n" + "2 files were not tried once the sampler had gone:\n" +
                dir + "/c.wav\n" + dir + "/d.wav");
}

// The node's load filter is a list of texts each ended by a 0: the dialog offers every pair of
// it, the first chosen, and every file besides.
TEST(LoadFromDialog, OffersTheNodesFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"Memory/;filter=K34 Files (*.nvm,*.wav)|*.nvm,*.wav|Program Files (*.nvp)|*.nvp|All Files (*.*)|*.*",
       {"K34 Files (*.nvm *.wav)", "Program Files (*.nvp)", "All Files (*)"}},
      {"Memory/;filter=Samples|*.wav,*.aif", {"Samples (*.wav *.aif)", "All Files (*)"}},
      {"Memory/;filter=Samples", {"All Files (*)"}},  // a label without its patterns
      {"Memory/", {"All Files (*)"}},
  };
  for (const Case& c : cases) {
    auto frame = MakeFrame(c.filter);
    QStringList shown;
    QString chosen;
    {
      DialogScript<CLoadFromDlg> script([&](CLoadFromDlg& d) {
        shown = d.nameFilters();
        chosen = d.selectedNameFilter();
        return int(QDialog::Rejected);
      });
      frame->Hub()->DoCallback(eCBLoadFilesToDevice, Fake()->Find(0, "Memory"));
    }
    EXPECT_EQ(shown, c.expected) << c.filter;
    EXPECT_EQ(chosen, c.expected.front()) << c.filter;
  }
}

// Started from a launcher, the process's current folder is the root: with no folder stored
// yet (or one that is gone, or not named from the root) the dialogs open at the user's home,
// and after a use at the folder used.
TEST(FileDialogs, SaveAndLoadOpenAtHomeFirstAndThenAtTheLastFolderUsed) {
  auto frame = MakeFrame("Memory/");
  IFakeDevice* fake = Fake();
  const std::string home = QDir::homePath().toStdString();
  const std::string used = velmo::test::MakeTempDir("used");
  velmo::test::WriteFile(used + "/a.wav", "a");
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path("/");
  struct Case {
    const char* label;
    const char* key;
    std::optional<std::string> stored;
    std::string opens;
  };
  const std::vector<Case> cases{
      {"save, nothing stored", "save path", std::nullopt, home},
      {"save, folder gone", "save path", used + "/gone", home},
      {"save, relative", "save path", "tmp", home},
      {"save, last used", "save path", used, used},
      {"load, nothing stored", "load path", std::nullopt, home},
      {"load, folder gone", "load path", used + "/gone", home},
      {"load, last used", "load path", used, used},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    velmo::Profile::App().Remove("velmo", c.key);
    if (c.stored) velmo::Profile::App().WriteString("velmo", c.key, *c.stored);
    std::string opened;
    CPrompt::SetDialogHook([&](QDialog& d) {
      opened = static_cast<QFileDialog&>(d).directory().absolutePath().toStdString();
      return int(QDialog::Rejected);
    });
    if (std::string(c.key) == "save path") {
      SaveToData data{fake->Find(0, "Memory"), nullptr, 1, 1, 1};
      frame->Hub()->DoCallback(eCBGetSaveDestination, &data);
    } else {
      frame->Hub()->DoCallback(eCBLoadFilesToDevice, fake->Find(0, "Memory"));
    }
    CPrompt::SetDialogHook({});
    EXPECT_EQ(opened, c.opens);
  }
  std::filesystem::current_path(cwd);
}

TEST(SampleEditorDialog, SystemAssociationAnswersOkWithAnEmptyName) {
  auto frame = MakeFrame();
  velmo::Profile::App().WriteString("velmo", "Sample editor path", "/usr/bin/editor");
  QString current;
  {
    DialogScript<CFindSampleEditorDlg> script([&](CFindSampleEditorDlg& d) {
      current = d.CurrentEdit()->text();
      d.SystemButton()->click();
      return d.result();
    });
    frame->OnCommand(CMainFrame::kCmdChooseEditor);
  }
  EXPECT_EQ(current, "/usr/bin/editor");
  EXPECT_EQ(frame->SampleEditorPath(), "");
  EXPECT_EQ(velmo::Profile::App().GetString("velmo", "Sample editor path", "x"), "");
  CFindSampleEditorDlg dlg{QString()};
  EXPECT_EQ(dlg.CurrentEdit()->text(), "System association");
}

// The chooser opens beside the editor chosen last (a user changing it looks there first), and
// at the home folder while none is chosen or the chosen one's folder has gone.
TEST(SampleEditorDialog, OpensBesideTheEditorChosenLast) {
  const std::string dir = velmo::test::MakeTempDir("editors");
  velmo::test::WriteFile(dir + "/wave-editor", "#!/bin/sh\n");
  const struct {
    std::string chosen;
    QString opens;
  } cases[] = {{dir + "/wave-editor", QString::fromStdString(dir)},
               {"", QDir::homePath()},
               {dir + "/gone/wave-editor", QDir::homePath()}};
  for (const auto& c : cases) {
    velmo::Profile::App().WriteString("velmo", "Sample editor path", c.chosen);
    auto frame = MakeFrame();
    QString folder;
    {
      DialogScript<CFindSampleEditorDlg> script([&](CFindSampleEditorDlg& d) {
        folder = d.Folder();
        d.reject();
        return d.result();
      });
      frame->OnCommand(CMainFrame::kCmdChooseEditor);
    }
    EXPECT_EQ(folder.toStdString(), c.opens.toStdString()) << c.chosen;
    EXPECT_EQ(frame->SampleEditorPath(), c.chosen) << "a cancel keeps the editor";
  }
}

TEST(AboutBox, FadeRisesSlowlyAndAnInterruptedFadeGoesOnFromWhereItStopped) {
  CAboutDlg::FadeAlpha() = 70;
  std::vector<int> alphas;
  {
    CAboutDlg about;
    about.StartFade();
    while (about.Fading() && alphas.size() < 100) {
      about.Tick();
      alphas.push_back(CAboutDlg::FadeAlpha());
    }
  }
  const std::vector<int> expected = {70, 70, 70, 70, 70, 70, 70, 70, 70, 71, 72, 73, 74,  75,  76, 77,
                                     78, 79, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98, 100, 103, 70};
  EXPECT_EQ(alphas, expected);

  {
    CAboutDlg about;
    about.StartFade();
    for (int i = 0; i < 24; ++i) about.Tick();
  }
  EXPECT_EQ(CAboutDlg::FadeAlpha(), 90) << "closed during the fade";
  CAboutDlg next;
  next.StartFade();
  next.Tick();
  EXPECT_EQ(CAboutDlg::FadeAlpha(), 90) << "the next fade starts from there";
  CAboutDlg::FadeAlpha() = 70;
}

TEST(AboutBox, AKeyClosesThePopup) {
  auto frame = MakeFrame();
  frame->ShowAboutPopup();
  ASSERT_NE(frame->AboutPopup(), nullptr);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QApplication::sendEvent(frame.get(), &key);
  EXPECT_EQ(frame->AboutPopup(), nullptr);
}

// The picture comes whole from the program's pictures, its three texts drawn in: showing it
// matches no font. Dark text pixels stand in each text's place on the light band.
TEST(AboutBox, ThePictureIsTheBuiltInOneWithItsTextsDrawnIn) {
  const velmo::ResourceModule* own = velmo::BuiltinModule("Velmo");
  ASSERT_NE(own, nullptr);
  const QImage built = own->Image(CAboutDlg::kPictureId);
  ASSERT_EQ(built.size(), QSize(CAboutDlg::kWidth, CAboutDlg::kHeight));
  auto ink = [&built](const QRect& r) {
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) dark += qGray(built.pixel(x, y)) < 100;
    return dark;
  };
  EXPECT_GT(ink(QRect(8, 142, 100, 16)), 40) << "the version";
  EXPECT_GT(ink(QRect(8, 158, 70, 16)), 40) << "the date";
  EXPECT_GT(ink(QRect(86, 158, 100, 16)), 30) << "the platform";
  EXPECT_EQ(ink(QRect(160, 142, 90, 14)), 0) << "the band is light where no text stands";

  CAboutDlg about;
  about.StartFade();
  about.Tick();
  EXPECT_EQ(about.Picture().convertToFormat(QImage::Format_RGB32), built.convertToFormat(QImage::Format_RGB32));
}

// At start-up the splash shows once the main window has painted and the loop has nothing left
// to do; a key (or anything else that closes the popup) before then keeps it from showing.
TEST(AboutBox, TheStartUpSplashWaitsForTheWindowsFirstIdlePass) {
  auto idle = [] {
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
  };
  {
    auto frame = MakeFrame();
    ASSERT_NE(frame->Options()->GetOption(COptionsList::kShowSplash), 0);
    EXPECT_EQ(frame->AboutPopup(), nullptr) << "not on the way to the first paint";
    frame->show();
    idle();
    EXPECT_NE(frame->AboutPopup(), nullptr);
  }
  auto frame = MakeFrame();
  frame->CloseAboutPopup();
  frame->show();
  idle();
  EXPECT_EQ(frame->AboutPopup(), nullptr);
}

TEST(ImageCombo, IconIsIndentedByDepthInTheListOnly) {
  const QRect item(0, 0, 200, 18);
  EXPECT_EQ(CImageCombo::IconRect(item, 3, true), QRect(48, 0, 16, 16));
  EXPECT_EQ(CImageCombo::IconRect(item, 3, false), QRect(0, 0, 16, 16));
  EXPECT_EQ(CImageCombo::TextRect(item, 3, true).left(), 66);
  EXPECT_EQ(CImageCombo::TextRect(item, 0, false).left(), 18);
  CImageCombo combo;
  combo.AddEntry(FolderEntry{nullptr, 2});
  EXPECT_EQ(combo.EntryAt(0).depth, 2);
  EXPECT_EQ(combo.EntryAt(5).node, nullptr);
}
