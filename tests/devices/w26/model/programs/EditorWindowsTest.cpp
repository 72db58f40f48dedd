// The model opens editor windows only through the maker the editors layer hands it as the
// plug-in starts: what a program's "Edit" asks of it, and "Edit" with no maker in place, which
// must not pass for done.
#include <memory>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "editors/CProgramEditorCreator.h"
#include "model/EditorWindows.h"

namespace w26test {
namespace {

// Records every call of the model, in order, on one log.
struct Log {
  std::vector<std::string> calls;
};

class RecordingProgramEditor : public w26::CProgramEditorWindow {
 public:
  explicit RecordingProgramEditor(Log* log) : mLog(log) {}
  void Show(w26::CProgram* program, bool show) override {
    mLog->calls.push_back("show " + program->GetName() + " " + std::to_string(show));
  }
  bool IsWindowOpen() const override { return true; }
  void SetActive(bool active) override { mLog->calls.push_back("active " + std::to_string(active)); }
  void UpdateFromNode() override { mLog->calls.push_back("update"); }
  void OnResourceHandleChange() override { mLog->calls.push_back("theme"); }
  void UpdateSharedModeButtons() override { mLog->calls.push_back("modes"); }

 private:
  Log* mLog;
};

class RecordingWindows : public w26::CEditorWindows {
 public:
  explicit RecordingWindows(Log* log) : mLog(log) {}
  std::unique_ptr<w26::CProgramEditorWindow> NewProgramEditor() override {
    mLog->calls.push_back("new program editor");
    return std::make_unique<RecordingProgramEditor>(mLog);
  }
  std::unique_ptr<w26::CMultiEditorWindow> NewMultiEditor() override { return nullptr; }
  std::unique_ptr<w26::CSampleEditorWindow> NewSampleEditor() override { return nullptr; }
  std::unique_ptr<w26::CFrontPanelWindow> NewFrontPanel() override { return nullptr; }
  std::unique_ptr<w26::CPadEditorWindow> NewPadEditor() override { return nullptr; }
  void ForgetPad(w26::CW26Device*, w26::CPad*) override {}

 private:
  Log* mLog;
};

class EditorWindows : public ProgramFixture {
 protected:
  void TearDown() override {
    w26::CEditorWindows::Set(&w26::PluginEditorWindows());
    ProgramFixture::TearDown();
  }
  // Outlive the programs, which may still call their window as the unit goes.
  Log log;
  RecordingWindows windows{&log};
};

TEST_F(EditorWindows, InitHandsTheEditorsLayersMakerOver) {
  w26::CEditorWindows::Set(nullptr);
  Init();
  EXPECT_EQ(w26::CEditorWindows::Get(), &w26::PluginEditorWindows());
  Open();
  w26::CProgram* piano = Program("Piano");
  piano->ShowEditor();
  // The window the model asked for is the creator the editors layer made.
  ASSERT_NE(piano->GetEditorCreator(), nullptr);
  EXPECT_EQ(static_cast<w26::CProgramEditorWindow*>(piano->GetEditorCreator()), piano->GetEditorWindow());
  EXPECT_TRUE(piano->GetEditorCreator()->IsShown());
}

TEST_F(EditorWindows, EditAsksTheMakerOnceAndTheWindowFollowsTheProgram) {
  w26::CEditorWindows::Set(&windows);
  Open();
  w26::CProgram* piano = Program("Piano");
  piano->ShowEditor();
  piano->ShowEditor();
  piano->OnSetCurrent(1);
  // The second "Edit" reads the program again, which the open window shows.
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{"new program editor", "show Piano 1", "update", "show Piano 1", "active 1"}));
}

TEST_F(EditorWindows, EditWithoutAMakerIsAFatalErrorAndOpensNothing) {
  Open();
  w26::CEditorWindows::Set(nullptr);
  w26::CProgram* piano = Program("Piano");
  // "Edit" stays offered: its failure is told, not hidden.
  EXPECT_EQ(piano->GetMenuItemFlags(5, 0), 2);
  piano->OnMenuCommand(5);
  EXPECT_EQ(piano->GetEditorWindow(), nullptr);
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "Fatal exception in Velmo");
  EXPECT_EQ(ui.host.quits.size(), 1u);
  EXPECT_NE(COSConnect::GetFatalExitCode(), 0);
  COSConnect::ResetFatalExitCode();
}

}  // namespace
}  // namespace w26test
