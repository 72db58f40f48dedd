// Panel and program themes: the packs found beside the program and in the user's folder, the
// program-theme menu, the choice kept in the profile under the unit's name, the broadcasts
// that tell open editors, and the built-in pictures behind every pack.
#include <algorithm>
#include <QDir>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "DeviceFixture.h"
#include "TestEnv.h"
#include "controls/CComCtrls.h"
#include "controls/CPictureCache.h"
#include "controls/CPictureWarmer.h"
#include "model/W26Themes.h"
#include "platform/Paths.h"
#include "platform/ResourceModule.h"

namespace fs = std::filesystem;

namespace w26test {
namespace {

class Themes : public DeviceFixture {
 protected:
  void SetUp() override {
    if (const char* bin = std::getenv("VELMO_BIN_DIR")) savedBin = bin;
    programDir = velmo::test::MakeTempDir("bin");
    setenv("VELMO_BIN_DIR", programDir.c_str(), 1);
    fs::remove_all(velmo::Paths::DataDir() + "/Themes");
    fs::remove_all(velmo::Paths::DataDir() + "/ProgramThemes");
    DeviceFixture::SetUp();
  }
  void TearDown() override {
    DeviceFixture::TearDown();
    if (savedBin) setenv("VELMO_BIN_DIR", savedBin->c_str(), 1);
    else unsetenv("VELMO_BIN_DIR");
  }
  // A pack as a folder (folders and .rcc files are read alike); with a picture of `id`
  // when `id` is not 0.
  static std::string Pack(const std::string& dir, const std::string& name, int id = 0) {
    const std::string path = dir + "/" + name;
    fs::create_directories(path + "/bitmap");
    if (id) {
      QImage image(7, 5, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::green);
      image.save(QString::fromStdString(path + "/bitmap/" + std::to_string(id) + ".png"));
    }
    return path;
  }
  std::string PanelDir() const { return programDir + "/Themes/W26"; }
  std::string ProgramThemeDir() const { return programDir + "/ProgramThemes/w26"; }
  static std::string UserDir(const std::string& sub) { return velmo::Paths::DataDir() + "/" + sub; }
  std::string Saved(const char* key) const { return velmo::Profile::App().GetString(device->GetName(), key, "(none)"); }
  // The device with a probe below it that records broadcasts.
  ProbeNode* StartWithProbe() {
    EXPECT_NE(Start(), nullptr);
    auto* probe = new ProbeNode();
    device->AddChild(probe);
    return probe;
  }

  std::optional<std::string> savedBin;
  std::string programDir;
};

TEST_F(Themes, ProgramThemeMenuListsPacksLastFoundFirstAndCommandsAreChecked) {
  ASSERT_NE(Start(), nullptr);
  Pack(ProgramThemeDir(), "a.wpt");
  Pack(ProgramThemeDir(), "b.wpt");
  Pack(UserDir("ProgramThemes/w26"), "c.wpt");
  Pack(ProgramThemeDir(), "skip.rcc");
  velmo::test::WriteFile(ProgramThemeDir() + "/notes.txt", "x");
  velmo::test::WriteFile(ProgramThemeDir() + "/broken.wpt", "not a resource file");
  w26::BuildProgramThemeMenu();
  std::vector<std::pair<unsigned, std::string>> menu;
  for (const auto& item : w26::ProgramThemeMenu()) menu.emplace_back(item.id, item.title);
  const std::vector<std::pair<unsigned, std::string>> expected{{1003, "c"}, {1002, "broken"}, {1001, "b"}, {1000, "a"}};
  EXPECT_EQ(menu, expected);

  // A later enumeration leaves the menu and its ids as they are.
  Pack(ProgramThemeDir(), "d.wpt");
  w26::BuildProgramThemeMenuOnce();
  EXPECT_EQ(w26::ProgramThemeMenu().size(), 4u);

  struct Case {
    unsigned id;
    const char* loads;  // null: nothing loads and the profile keeps its value
  };
  for (const Case& c :
       {Case{999, nullptr}, Case{1004, nullptr}, Case{1002, nullptr}, Case{1003, "c"}, Case{1000, "a"}}) {
    SCOPED_TRACE(c.id);
    const std::string before = Saved("program theme");
    auto module = w26::OnProgramThemeCommand(c.id, device);
    if (!c.loads) {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(Saved("program theme"), before);
      continue;
    }
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Name(), c.loads);
    EXPECT_EQ(Saved("program theme"), c.loads);
  }
}

TEST_F(Themes, ProgramThemeIsRestoredFromTheProfileOrFallsBackToNorv) {
  ASSERT_NE(Start(), nullptr);
  Pack(ProgramThemeDir(), "b.wpt");
  Pack(programDir + "/ProgramThemes", "evil.wpt");  // outside the theme folder
  velmo::ResourceModule* builtin = velmo::BuiltinModule("W26Program");
  struct Case {
    const char* saved;   // null: no value in the profile
    const char* module;  // the pack's name, null for the built-in "norv"
    const char* name;    // the device's program theme name afterwards
  };
  for (const Case& c : {Case{nullptr, nullptr, "invalid"}, Case{"b", "b", "b"}, Case{"gone", nullptr, "gone"},
                        Case{"../evil", nullptr, "../evil"}, Case{"..", nullptr, ".."}}) {
    SCOPED_TRACE(c.saved ? c.saved : "(absent)");
    velmo::Profile::App().RemoveSection(device->GetName());
    if (c.saved) velmo::Profile::App().WriteString(device->GetName(), "program theme", c.saved);
    w26::RestoreProgramTheme(device);
    ASSERT_NE(device->GetProgramThemeResource(), nullptr);
    if (c.module) {
      EXPECT_EQ(device->GetProgramThemeResource()->Name(), c.module);
    } else {
      EXPECT_EQ(device->GetProgramThemeResource(), builtin);
    }
    EXPECT_EQ(device->GetProgramThemeName(), c.name);
  }
  // An installed "norv" pack is preferred to the built-in one.
  Pack(UserDir("ProgramThemes/w26"), "norv.wpt");
  velmo::Profile::App().RemoveSection(device->GetName());
  w26::RestoreProgramTheme(device);
  EXPECT_NE(device->GetProgramThemeResource(), builtin);
  EXPECT_EQ(device->GetProgramThemeResource()->Name(), "norv");
  EXPECT_TRUE(ui.host.boxes.empty());
}

TEST_F(Themes, PanelThemeIsRestoredOnlyFromThePanelThemeFolders) {
  ASSERT_NE(Start(), nullptr);
  const std::string a = Pack(PanelDir(), "A.rcc");
  const std::string b = Pack(UserDir("Themes/W26"), "B.rcc");
  const std::string outside = Pack(velmo::test::MakeTempDir("elsewhere"), "Evil.rcc");
  EXPECT_EQ(w26::PanelThemePaths(), (std::vector<std::string>{a, b}));
  struct Case {
    const char* label;
    std::optional<std::string> saved;
    const char* module;
    std::string name;
  };
  const std::vector<Case> cases{
      {"absent", std::nullopt, "A", "invalid"},
      {"second pack", b, "B", b},
      {"missing pack", PanelDir() + "/Gone.rcc", "A", PanelDir() + "/Gone.rcc"},
      {"outside the folders", outside, "A", outside},
      {"folder itself", PanelDir() + "/..", "A", PanelDir() + "/.."},
      {"relative", std::string("Themes/W26/A.rcc"), "A", "Themes/W26/A.rcc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    velmo::Profile::App().RemoveSection(device->GetName());
    if (c.saved) velmo::Profile::App().WriteString(device->GetName(), "theme", *c.saved);
    w26::RestorePanelTheme(device);
    ASSERT_NE(device->GetThemeResource(), nullptr);
    EXPECT_EQ(device->GetThemeResource()->Name(), c.module);
    EXPECT_EQ(device->GetThemeName(), c.name);
  }
  // No pack anywhere: the built-in default panel theme.
  fs::remove_all(a);
  fs::remove_all(b);
  velmo::Profile::App().RemoveSection(device->GetName());
  w26::RestorePanelTheme(device);
  EXPECT_EQ(device->GetThemeResource(), velmo::BuiltinModule("W26Panel"));
}

// A damaged pack the profile names, or one with a picture far larger than the built-in one it
// stands over, gives way to another theme for the run, and the user is told once which pack
// was refused and why, however often the unit starts; the profile goes on naming it, so that
// the user's choice comes back once the pack is repaired. A missing pack says nothing, and a
// missing panel pack gives way for good: the profile then names the pack that stands in.
TEST_F(Themes, ARefusedPackNamedInTheProfileIsToldOnceWithItsReasonAndStaysTheChoice) {
  ASSERT_NE(Start(), nullptr);
  const std::string a = Pack(PanelDir(), "A.rcc");
  const std::string badPanel = PanelDir() + "/Bad.rcc";
  const std::string badProgram = ProgramThemeDir() + "/bad.wpt";
  fs::create_directories(ProgramThemeDir());
  velmo::test::WriteFile(badPanel, "this file is no resource file at all");
  velmo::test::WriteFile(badProgram, std::string("qres\0\0\0\3", 8));
  // A skin with one column more than twice the built-in one's, and twice its rows.
  const QSize skin = velmo::BuiltinModule("W26Panel")->ImageSize(12020);
  ASSERT_FALSE(skin.isEmpty());
  const std::string huge = Pack(PanelDir(), "Huge.rcc");
  QImage large(2 * skin.width() + 1, 2 * skin.height(), QImage::Format_RGB32);
  large.fill(Qt::gray);
  ASSERT_TRUE(large.save(QString::fromStdString(huge + "/bitmap/12020.png")));
  const std::string hugeWhy = "its picture 12020 is " + std::to_string(large.width()) + " x " +
                              std::to_string(large.height()) + " pixels, more than 4 times the " +
                              std::to_string(skin.width()) + " x " + std::to_string(skin.height()) +
                              " of the built-in picture it stands over";
  struct Case {
    const char* key;
    std::string saved;
    std::string told;    // empty: no box
    std::string stored;  // the value afterwards
  };
  const std::vector<Case> cases{
      {"theme", badPanel,
       "The theme pack \"" + badPanel + "\" was refused: it is not a resource file. Another theme is used.", badPanel},
      {"theme", huge, "The theme pack \"" + huge + "\" was refused: " + hugeWhy + ". Another theme is used.", huge},
      {"program theme", "bad",
       "The theme pack \"" + badProgram +
           "\" was refused: it is shorter than a resource-file header. Another theme is used.",
       "bad"},
      {"theme", PanelDir() + "/Gone.rcc", "", a},
      {"program theme", "gone", "", "gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    ui.host.boxes.clear();
    velmo::Profile::App().RemoveSection(device->GetName());
    velmo::Profile::App().WriteString(device->GetName(), c.key, c.saved);
    for (int start = 0; start < 2; ++start) w26::RestoreProgramTheme(device);
    EXPECT_EQ(device->GetThemeResource()->Name(), "A");
    ASSERT_NE(device->GetProgramThemeResource(), nullptr);
    EXPECT_EQ(device->GetProgramThemeResource(), velmo::BuiltinModule("W26Program"));
    std::vector<std::string> boxes;
    for (const auto& b : ui.host.boxes) boxes.push_back(b.caption + "|" + b.text);
    EXPECT_EQ(boxes, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Velmo|" + c.told});
    EXPECT_EQ(Saved(c.key), c.stored);
  }
}

// A unit with no theme stored (its first start) takes the first pack found; a damaged one is
// told once, in the words for a pack another theme stands in for, and nothing is stored.
TEST_F(Themes, ADamagedFirstPackWithNoThemeStoredIsToldOnce) {
  ASSERT_NE(Start(), nullptr);
  fs::create_directories(PanelDir());
  const std::string bad = PanelDir() + "/Default.rcc";
  velmo::test::WriteFile(bad, "this file is no resource file at all");
  velmo::Profile::App().RemoveSection(device->GetName());
  ui.host.boxes.clear();
  w26::RestorePanelTheme(device);
  EXPECT_EQ(device->GetThemeResource(), velmo::BuiltinModule("W26Panel"));
  EXPECT_EQ(Saved("theme"), "(none)");
  std::vector<std::string> boxes;
  for (const auto& b : ui.host.boxes) boxes.push_back(b.caption + "|" + b.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Velmo|The theme pack \"" + bad +
                                             "\" was refused: it is not a resource file. Another theme is used."}));
}

// The pictures decoded ahead for a unit are those of the windows it opens, from the themes it
// installed: the pad-based model's pad editor in place of the front panel; nothing a window
// of the unit does not show (the panel theme's copies of the sample editor's pictures, the
// control library's bitmap text).
TEST_F(Themes, PicturesDecodedAheadAreThoseOfTheWindowsTheUnitOpens) {
  struct Case {
    uint8_t model;
    std::vector<int> panelAhead, panelNot, programAhead, programNot;
  };
  const std::vector<Case> cases{{0, {12020, 13000, 13811}, {13830, 13950}, {13800, 13853, 13950}, {13970, 13974}},
                                {2, {13000}, {12020, 13811, 13830}, {13800, 13970, 13974}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.model));
    NewHub();
    unit.mModel = c.model;
    unit.mOsMinor = 16;
    // Packs of their own for each unit (over the built-in pictures): the unit's decoded
    // pictures are its own.
    const std::string tag = std::to_string(c.model);
    Pack(PanelDir(), "Panel" + tag + ".rcc");
    ASSERT_NE(Start(), nullptr);
    velmo::Profile::App().WriteString(device->GetName(), "theme", PanelDir() + "/Panel" + tag + ".rcc");
    Pack(ProgramThemeDir(), "p" + tag + ".wpt");
    velmo::Profile::App().WriteString(device->GetName(), "program theme", "p" + tag);
    w26::RestoreProgramTheme(device);
    ASSERT_EQ(device->GetThemeResource()->Name(), "Panel" + tag);
    ASSERT_EQ(device->GetProgramThemeResource()->Name(), "p" + tag);
    CPictureWarmer::Start();
    ASSERT_TRUE(CPictureWarmer::WaitIdle(60000));
    CPictureCache& cache = CPictureCache::Instance();
    for (int id : c.panelAhead) EXPECT_TRUE(cache.Has(device->GetThemeResource(), id)) << id;
    for (int id : c.panelNot) EXPECT_FALSE(cache.Has(device->GetThemeResource(), id)) << id;
    for (int id : c.programAhead) EXPECT_TRUE(cache.Has(device->GetProgramThemeResource(), id)) << id;
    for (int id : c.programNot) EXPECT_FALSE(cache.Has(device->GetProgramThemeResource(), id)) << id;
    EXPECT_TRUE(cache.Has(CComCtrls::LibraryModule(), 11036));  // the program editor's keyboard
    EXPECT_FALSE(cache.Has(CComCtrls::LibraryModule(), 171));
  }
}

// What each window reads as it opens is queued ahead of the program editor's other pages, which
// the user turns to only once it is open; a window's first picture read (the front panel's
// skin) comes first of its own.
TEST_F(Themes, EveryWindowsOpeningPicturesAreDecodedBeforeThePagesTurnedToLater) {
  CPictureWarmer::Stop();  // nothing decoded meanwhile: the queue is read as the unit left it
  unit.mModel = 0;
  ASSERT_NE(Start(), nullptr);
  const std::vector<int> queued = CPictureWarmer::Queued();
  CPictureWarmer::Stop();
  auto at = [&](int id) {
    const auto it = std::find(queued.begin(), queued.end(), id);
    EXPECT_NE(it, queued.end()) << id;
    return it - queued.begin();
  };
  EXPECT_LT(at(13800), at(12020));                    // the program editor's header before any other window's
  for (int opening : {12020, 12008, 13000, 13950}) {  // front panel, multi and sample editors
    for (int later : {13853, 13880, 13890}) EXPECT_LT(at(opening), at(later)) << opening << " " << later;
  }
  EXPECT_LT(at(12020), at(12008));
}

TEST_F(Themes, ChoicesAreKeptInTheProfileAndBroadcastToTheDevicesNodes) {
  const std::string a = Pack(PanelDir(), "A.rcc");
  const std::string b = Pack(PanelDir(), "B.rcc");
  velmo::test::WriteFile(PanelDir() + "/C.rcc", "not a resource file");
  Pack(ProgramThemeDir(), "x.wpt");
  ProbeNode* probe = StartWithProbe();
  ASSERT_NE(device->GetThemeResource(), nullptr);
  EXPECT_EQ(device->GetThemeResource()->Name(), "A");

  auto chosen = w26::SelectPanelTheme(1, device);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(device->GetThemeResource(), chosen.get());
  EXPECT_EQ(device->GetThemeName(), b);
  EXPECT_EQ(Saved("theme"), b);
  EXPECT_EQ(probe->types, std::vector<uint32_t>{eIntMsgThemeChanged});

  // Indexes beyond the packs, and a pack that does not open, change nothing.
  for (int index : {-1, 2, 3}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(w26::SelectPanelTheme(index, device), nullptr);
    EXPECT_EQ(device->GetThemeResource(), chosen.get());
    EXPECT_EQ(Saved("theme"), b);
  }
  EXPECT_EQ(w26::SelectPanelTheme(0, nullptr), nullptr);
  EXPECT_EQ(probe->types.size(), 1u);

  w26::BuildProgramThemeMenu();
  auto program = w26::OnProgramThemeCommand(1000, device);
  ASSERT_NE(program, nullptr);
  device->SetProgramThemeResource(program);
  EXPECT_EQ(device->GetProgramThemeResource(), program.get());
  EXPECT_EQ(probe->types, (std::vector<uint32_t>{eIntMsgThemeChanged, eIntMsgProgramThemeChanged}));

  // The next start of the unit restores both.
  hub.reset();
  NewHub();
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(device->GetThemeResource()->Name(), "B");
  EXPECT_EQ(device->GetThemeName(), b);
  EXPECT_EQ(device->GetProgramThemeResource()->Name(), "x");
  EXPECT_EQ(device->GetProgramThemeName(), "x");
}

// A damaged pack the user picks from the front panel's or the program editor's theme menu is
// not installed: the theme in use stays, and the user is told which pack was refused and why,
// each time it is picked (the choice is what the user just did, not what a start put back).
TEST_F(Themes, ARefusedPackChosenFromAMenuIsToldEachTimeAndTheThemeInUseStays) {
  Pack(PanelDir(), "A.rcc");
  const std::string bad = PanelDir() + "/B.rcc";
  velmo::test::WriteFile(bad, "this file is no resource file at all");
  const std::string badProgram = ProgramThemeDir() + "/bad.wpt";
  fs::create_directories(ProgramThemeDir());
  velmo::test::WriteFile(badProgram, "this file is no resource file at all");
  ASSERT_NE(Start(), nullptr);
  w26::BuildProgramThemeMenu();
  velmo::ResourceModule* panel = device->GetThemeResource();
  velmo::ResourceModule* program = device->GetProgramThemeResource();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(program, nullptr);
  ui.host.boxes.clear();
  for (int pick = 0; pick < 2; ++pick) {
    EXPECT_EQ(w26::SelectPanelTheme(1, device), nullptr);
    EXPECT_EQ(w26::OnProgramThemeCommand(1000, device), nullptr);
  }
  EXPECT_EQ(device->GetThemeResource(), panel);
  EXPECT_EQ(device->GetProgramThemeResource(), program);
  EXPECT_EQ(Saved("program theme"), "(none)");
  const std::string why = "\" was refused: it is not a resource file. The theme in use stays.";
  const std::string told[] = {"Velmo|The theme pack \"" + bad + why, "Velmo|The theme pack \"" + badProgram + why};
  std::vector<std::string> boxes;
  for (const auto& b : ui.host.boxes) boxes.push_back(b.caption + "|" + b.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{told[0], told[1], told[0], told[1]}));

  // A damaged pack of the default program theme's name gives way to the built-in theme, and the
  // box says that another theme came in, not that the one in use stays.
  const std::string badDefault = ProgramThemeDir() + "/norv.wpt";
  velmo::test::WriteFile(badDefault, "this file is no resource file at all");
  w26::BuildProgramThemeMenu();
  ui.host.boxes.clear();
  const auto standIn = w26::OnProgramThemeCommand(1001, device);  // "bad", then "norv"
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn.get(), velmo::BuiltinModule("W26Program"));
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text,
            "The theme pack \"" + badDefault + "\" was refused: it is not a resource file. Another theme is used.");
}

// A pack that went from its folder while the program-theme menu was open, then picked there, is
// named in a box (the pick would otherwise do nothing without a word); the theme in use stays.
TEST_F(Themes, APackGoneSinceTheMenuOpenedIsToldWhenPicked) {
  Pack(ProgramThemeDir(), "gone.wpt");
  ASSERT_NE(Start(), nullptr);
  w26::BuildProgramThemeMenu();
  velmo::ResourceModule* program = device->GetProgramThemeResource();
  fs::remove_all(ProgramThemeDir() + "/gone.wpt");
  ui.host.boxes.clear();
  EXPECT_EQ(w26::OnProgramThemeCommand(1000, device), nullptr);
  EXPECT_EQ(device->GetProgramThemeResource(), program);
  EXPECT_EQ(Saved("program theme"), "(none)");
  ASSERT_EQ(ui.host.boxes.size(), 1u);
  EXPECT_EQ(ui.host.boxes[0].text, "The theme pack \"gone\" is no longer installed. The theme in use stays.");
}

TEST_F(Themes, PicturesAPackLacksComeFromTheBuiltInTheme) {
  velmo::ResourceModule* builtin = velmo::BuiltinModule("W26Panel");
  const QStringList files = QDir(":/velmo/W26Panel/bitmap").entryList({"*.png"});
  ASSERT_GE(files.size(), 2);
  const int own = QFileInfo(files[0]).baseName().toInt();
  const int lacking = QFileInfo(files[1]).baseName().toInt();
  Pack(PanelDir(), "Partial.rcc", own);
  ASSERT_NE(Start(), nullptr);
  velmo::ResourceModule* theme = device->GetThemeResource();
  ASSERT_NE(theme, nullptr);
  ASSERT_NE(theme, builtin);
  EXPECT_EQ(theme->Image(own).size(), QSize(7, 5));
  EXPECT_FALSE(builtin->Image(lacking).isNull());
  EXPECT_EQ(theme->Image(lacking), builtin->Image(lacking));
}

}  // namespace
}  // namespace w26test
