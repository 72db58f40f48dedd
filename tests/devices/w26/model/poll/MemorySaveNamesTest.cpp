// Memory folders saved to the computer: two items whose names make the same file name keep
// a file each (the later one gets " (2)"), through the folders' own saves, the plain item
// save the MIDI files use, and a save of selected items. A program's own "Save to PC ..."
// saves that program, whatever the browser has selected.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/CSample.h"
#include "PollFixture.h"
#include "TestEnv.h"

namespace w26test {
namespace {

namespace fs = std::filesystem;

class MemorySaveNames : public PollFixture {
 protected:
  std::map<std::string, std::string> Saved() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(saveDir))
      out[e.path().filename().string()] = velmo::test::ReadFile(e.path().string());
    return out;
  }
  static std::string Data(size_t n, char c) { return std::string(n, c); }
};

TEST_F(MemorySaveNames, ItemsWhoseNamesMakeOneFileNameKeepAFileEach) {
  unit.AddItem(0x1C, "Pad/C3", 0x0405).data = Bytes(300, 0x21);
  unit.AddItem(0x1C, "Pad_C3", 0x0406).data = Bytes(300, 0x22);
  unit.AddItem(0x28, "a/b.mid", 0x0502).data = Bytes(60, 0x31);
  unit.AddItem(0x28, "a_b.mid", 0x0503).data = Bytes(70, 0x32);
  Open();
  struct Case {
    const char* what;
    e_VelmoNodeType folder;
    std::map<std::string, std::string> files;
  };
  const Case cases[] = {
      {"samples",
       eNodeSamplesFolder,
       {{"Kick.wav", Data(300, 0x01)},
        {"Snare.wav", Data(300, 0x02)},
        {"Hat.wav", Data(300, 0x03)},
        {"Pad C3.wav", Data(300, 0x04)},
        {"Pad_C3.wav", Data(300, 0x21)},
        {"Pad_C3 (2).wav", Data(300, 0x22)}}},
      {"MIDI files",
       eNodeMidiFilesFolder,
       {{"Song.mid", Data(50, 0x55)}, {"a_b.mid", Data(60, 0x31)}, {"a_b (2).mid", Data(70, 0x32)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    saveDir = velmo::test::MakeTempDir("names");
    ASSERT_NE(Folder(c.folder), nullptr);
    Folder(c.folder)->OnMenuCommand(2);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(Saved(), c.files);
  }

  // Saved again into the same folder, each item goes to the file it had: a new save does not
  // number against the files already there.
  Folder(eNodeMidiFilesFolder)->OnMenuCommand(2);
  EXPECT_EQ(Saved().size(), 3u);

  // The selected items of a folder are one save too.
  saveDir = velmo::test::MakeTempDir("names");
  CNode* samples = Folder(eNodeSamplesFolder);
  CNode* first = Child(samples, "Pad/C3");
  ASSERT_NE(first, nullptr);
  Child(samples, "Pad_C3")->SetSelected(1);
  first->SetSelected(1);
  first->OnMenuCommand(3);
  EXPECT_EQ(Saved(),
            (std::map<std::string, std::string>{{"Pad_C3.wav", Data(300, 0x21)}, {"Pad_C3 (2).wav", Data(300, 0x22)}}));
}

// A program's "Save to PC ..." chosen where the program is not selected in the browser (the
// menu of its editor window): the dialog named that program, so that program is saved, with
// the programs selected beside it.
TEST_F(MemorySaveNames, AProgramsOwnSaveSavesThatProgram) {
  Open();
  CNode* programs = Folder(eNodeProgramsFolder);
  ASSERT_NE(programs, nullptr);
  programs->Expand(1);
  struct Case {
    const char* selected;  // selected in the browser beside the program asked ("" for none)
    std::vector<std::string> files;
  };
  const Case cases[] = {{"", {"Piano"}}, {"Strings", {"Piano", "Strings"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    for (CNode* n = programs->GetChild(); n; n = n->GetSibling()) n->SetSelected(n->GetName() == c.selected);
    saveDir = velmo::test::MakeTempDir("own");
    CNode* piano = Child(programs, "Piano");
    ASSERT_NE(piano, nullptr);
    ASSERT_EQ(piano->GetMenuItemText(3), "Save to PC ...");
    piano->OnMenuCommand(3);
    EXPECT_TRUE(failed.empty());
    std::vector<std::string> stems;
    for (const auto& [name, bytes] : Saved()) stems.push_back(fs::path(name).stem().string());
    EXPECT_EQ(stems, c.files);
  }
}

}  // namespace
}  // namespace w26test
