// Program files of other editors (".ins" instrument files and ".qxp" program files) loaded
// onto a newer-family unit: each becomes an empty keygroup program of the file's name and
// keygroup count, an existing program of that name is replaced only when the user agrees, a
// file of more keygroups than the program is made with says so, and a damaged file is named in
// a warning and changes nothing on the unit.
#include <algorithm>
#include <array>
#include <vector>

#include "ProgramFixture.h"
#include "TestEnv.h"
#include "devices/common/imports/CSampleCellFile.h"
#include "devices/common/imports/CVOTAProgramFile.h"
#include "devices/common/imports/ImportFiles.h"

namespace w26test {
namespace {

using velmo::test::FileBytes;

class ProgramImport : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    dir = velmo::test::MakeTempDir("import");
  }
  std::string Write(const std::string& name, const FileBytes& bytes) {
    const std::string path = dir + "/" + name;
    velmo::test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  // Loads the file as a drop on the unit's memory does.
  uchar Load(std::string path) {
    VelmoDownloadData data;
    data.mpPath = &path;
    data.mpDevice = device->GetChild();  // "Memory"
    return device->LoadFile(&data, 1, 1);
  }
  static FileBytes Vota(size_t keygroups) {
    std::array<uint8_t, 116> header{};
    std::vector<std::array<uint8_t, 192>> records(keygroups);
    for (auto& r : records) velmo::test::OldName(r.data() + 34, "KICK");
    return velmo::test::VotaFile(header, records);
  }
  static FileBytes Ins(size_t keygroups) {
    std::vector<std::pair<int, int>> keys;
    for (size_t i = 0; i < keygroups; ++i) keys.push_back({36 + int(i), 0});
    return velmo::test::InsFile({"KICK.AIF"}, keys);
  }
  static Bytes Create(unsigned keygroups, const std::string& name) {
    Bytes b{0x14, 0x40, uint8_t(keygroups & 0x7F), uint8_t(keygroups >> 7)};
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0x00);
    return b;
  }
  std::vector<std::string> ProgramsOnUnit() const {
    std::vector<std::string> out;
    for (const auto& it : unit.mFolders.at(0x14)) out.push_back(it.name);
    return out;
  }
  std::string dir;
};

TEST_F(ProgramImport, EachFileBecomesAnEmptyProgramOfItsNameAndKeygroupCount) {
  Open();
  const std::string longName(40, 'L');
  struct Case {
    const char* what;
    std::string file;
    FileBytes bytes;
    Bytes sent;
  };
  const Case cases[] = {
      {"program file", "Vox Pad.qxp", Vota(3), Create(3, "Vox Pad")},
      {"upper-case extension", "Lead.QXP", Vota(1), Create(1, "Lead")},
      {"instrument file", "Drums.ins", Ins(5), Create(5, "Drums")},
      {"upper-case instrument", "Kit.INS", Ins(2), Create(2, "Kit")},
      {"name kept as the unit keeps it", longName + ".ins", Ins(1), Create(1, longName.substr(0, 32))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = unit.mFrames.size();
    const size_t files = unit.mReceived.size();
    EXPECT_EQ(Load(Write(c.file, c.bytes)), 1);
    EXPECT_EQ(Bodies(from), std::vector<Bytes>{c.sent});
    EXPECT_EQ(unit.mReceived.size(), files);  // the file itself never goes to the unit
    const std::string name(c.sent.begin() + 4, c.sent.end() - 1);
    EXPECT_EQ(ProgramsOnUnit().back(), name);
  }
  EXPECT_TRUE(ui.host.boxes.empty());
  EXPECT_TRUE(ui.host.okCancelTexts.empty());
  // The programs appear with the folder's next listing.
  folder->UpdateFolder(0);
  EXPECT_NE(Program("Vox Pad"), nullptr);
  EXPECT_NE(Program("Drums"), nullptr);
}

TEST_F(ProgramImport, AProgramOfTheSameNameIsReplacedOnlyWhenTheUserAgrees) {
  Open();
  const std::string path = Write("Piano.qxp", Vota(2));
  const size_t count = ProgramsOnUnit().size();

  ui.host.okCancelAnswers = {false};
  size_t from = unit.mFrames.size();
  EXPECT_EQ(Load(path), 0);
  EXPECT_EQ(ui.host.okCancelTexts.back(), "Velmo|Do you want to overwrite the program : Piano");
  EXPECT_TRUE(Bodies(from).empty());
  EXPECT_EQ(ProgramsOnUnit().size(), count);

  ui.host.okCancelAnswers = {true};
  from = unit.mFrames.size();
  EXPECT_EQ(Load(path), 1);
  EXPECT_EQ(Bodies(from), (std::vector<Bytes>{Cat({{0x14, 0x0B}, H(0x0301)}), Create(2, "Piano")}));
  const std::vector<std::string> after = ProgramsOnUnit();
  EXPECT_EQ(std::count(after.begin(), after.end(), "Piano"), 1);

  // A program the unit will not delete is not doubled.
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x14, 0x0B}, refuse);
  folder->UpdateFolder(0);
  ui.host.okCancelAnswers = {true};
  from = unit.mFrames.size();
  EXPECT_EQ(Load(path), 0);
  const std::vector<Bytes> sent = Bodies(from);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 2), (Bytes{0x14, 0x0B}));
}

TEST_F(ProgramImport, AFileOfMoreKeygroupsThanTheImportMakesSaysWhatWasLeftOut) {
  Open();
  // An instrument's keygroups past what the import makes are named once the program is made;
  // a file that comes whole says nothing.
  struct Case {
    const char* file;
    FileBytes bytes;
    Bytes sent;
    std::string told;  // "" when nothing is said
  };
  const Case cases[] = {
      {"Whole.ins", Ins(127), Create(127, "Whole"), ""},
      {"Big.ins", Ins(200), Create(127, "Big"),
       "The program Big was made with the first 127 of the 200 keygroups in its file, the most Velmo reads from an "
       "instrument file."},
      {"OneOver.ins", Ins(128), Create(127, "OneOver"),
       "The program OneOver was made with the first 127 of the 128 keygroups in its file, the most Velmo reads "
       "from an instrument file."},
      {"Full.qxp", Vota(128), Create(128, "Full"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const size_t from = unit.mFrames.size();
    const size_t boxes = ui.host.boxes.size();
    EXPECT_EQ(Load(Write(c.file, c.bytes)), 1);
    EXPECT_EQ(Bodies(from), std::vector<Bytes>{c.sent});
    if (c.told.empty()) {
      EXPECT_EQ(ui.host.boxes.size(), boxes);
    } else {
      ASSERT_EQ(ui.host.boxes.size(), boxes + 1);
      EXPECT_EQ(ui.host.boxes.back().text, c.told);
    }
  }
}

TEST_F(ProgramImport, DamagedFilesAreNamedInAWarningAndChangeNothing) {
  Open();
  FileBytes shortVota = Vota(2);
  shortVota.resize(shortVota.size() - 30);
  FileBytes notRiff = Ins(2);
  notRiff[0] = 'X';
  FileBytes manyKeygroups = Vota(1);
  manyKeygroups[11] = 200;  // a count beyond any program
  struct Case {
    std::string file;
    FileBytes bytes;
    std::string warning;  // how the warning starts
  };
  const Case cases[] = {
      {"Cut.qxp", shortVota, "Invalid VOTA file\n\nCut.qxp: "},
      {"Many.qxp", manyKeygroups, "Invalid VOTA file\n\nMany.qxp: "},
      {"Empty.qxp", {}, "Invalid VOTA file\n\nEmpty.qxp: "},
      {"Odd.ins", notRiff, "Invalid instrument file\n\nOdd.ins: "},
      {"Nothing.ins", {}, "Invalid instrument file\n\nNothing.ins: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const size_t from = unit.mFrames.size();
    const size_t boxes = ui.host.boxes.size();
    EXPECT_EQ(Load(Write(c.file, c.bytes)), 0);
    EXPECT_TRUE(Bodies(from).empty());
    ASSERT_EQ(ui.host.boxes.size(), boxes + 1);
    EXPECT_EQ(ui.host.boxes.back().text.rfind(c.warning, 0), 0u) << ui.host.boxes.back().text;
    EXPECT_GT(ui.host.boxes.back().text.size(), c.warning.size());  // and says what is wrong
  }
  EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed), 0);

  // A file the unit does not make a program of is a failed load of the batch.
  fakew26::Behaviour refuse;
  refuse.kind = fakew26::Behaviour::Error;
  unit.ScriptFor({0x14, 0x40}, refuse);
  EXPECT_EQ(Load(Write("Refused.ins", Ins(1))), 0);
  EXPECT_EQ(std::count(callbacks.begin(), callbacks.end(), eCBTransferFailed), 1);

  // Files that were never read make nothing.
  w26::CVOTAProgramFile unread(dir + "/Cut.qxp");
  w26::CSampleCellFile unreadIns(dir + "/Odd.ins");
  const size_t from = unit.mFrames.size();
  EXPECT_FALSE(device->CreateProgramFromVOTAFile(&unread));
  EXPECT_FALSE(device->CreateProgramFromINSFile(&unreadIns));
  EXPECT_FALSE(device->CreateProgramFromVOTAFile(nullptr));
  EXPECT_TRUE(Bodies(from).empty());
}

}  // namespace
}  // namespace w26test
