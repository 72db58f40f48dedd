// Popup and folder menus: what a folder menu offers and which file a choice names, a folder
// that changes or loops while the menu is built or open, cancelled menus, and controls that
// go away while their menu is open.
#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <filesystem>

#include "controls/CCombo.h"
#include "controls/CDirectoryMenu.h"
#include "ControlsSupport.h"
#include "TestEnv.h"

namespace {

using namespace ctltest;
namespace fs = std::filesystem;

constexpr CRect kButton(0, 0, 20, 20);
const CPoint kOn(20, 30);

struct FolderMenus : ViewFixture {
  std::string root;
  void SetUp() override {
    ViewFixture::SetUp();
    root = velmo::test::MakeTempDir("presets");
    velmo::test::WriteFile(root + "/b.two.wav", "b");
    velmo::test::WriteFile(root + "/A.txt", "a");
    fs::create_directory(root + "/sub");
    velmo::test::WriteFile(root + "/sub/c.prg", "c");
  }
};

TEST_F(FolderMenus, MenuListsFilesWithoutExtensionAndAChoiceGivesTheFullPath) {
  auto* menu = Add(new CDirectoryMenu(kButton, root, 0));
  struct Case {
    const char* choice;
    std::string path;
  } cases[] = {{"c", root + "/sub/c.prg"}, {"b.two", root + "/b.two.wav"}, {"A", root + "/A.txt"}};
  int reports = 0;
  for (const Case& c : cases) {
    ChooseText(c.choice);
    Click(kOn);
    EXPECT_EQ(lastMenu, "A=1,b.two=2,sub>[c=3]");
    EXPECT_EQ(menu->GetPath(), c.path) << c.choice;
    EXPECT_EQ(surface->changes.size(), static_cast<size_t>(++reports));
    EXPECT_EQ(surface->changes.back(), (Change{menu->GetID(), 1}));
    EXPECT_EQ(view->GetPressedControl(), nullptr);
  }
  int counter = 1;
  EXPECT_EQ(CDirectoryMenu::GetPathFromID(root, &counter, 3), root + "/sub/c.prg");
  counter = 1;
  EXPECT_EQ(CDirectoryMenu::GetPathFromID(root, &counter, 4), "");
}

TEST_F(FolderMenus, CancelledOrUnknownChoicesAndEmptyFoldersKeepThePath) {
  auto* menu = Add(new CDirectoryMenu(kButton, root, 0));
  ChooseText("c");
  Click(kOn);
  const std::string chosen = menu->GetPath();
  choose = nullptr;  // cancelled
  Click(kOn);
  choose = [](const CPopupMenu&) -> UINT { return 99; };
  Click(kOn);
  EXPECT_EQ(menu->GetPath(), chosen);
  EXPECT_EQ(surface->changes.size(), 1u);
  EXPECT_EQ(view->GetPressedControl(), nullptr) << "a cancelled menu ends the press too";

  Fresh();
  auto* empty = Add(new CDirectoryMenu(kButton, velmo::test::MakeTempDir("empty"), 0));
  Click(kOn);
  EXPECT_EQ(lastMenu, "");
  EXPECT_EQ(empty->GetPath(), "");
  EXPECT_TRUE(surface->changes.empty());
}

TEST_F(FolderMenus, AFileAddedWhileTheMenuIsOpenDoesNotShiftTheChoice) {
  auto* menu = Add(new CDirectoryMenu(kButton, root, 0));
  choose = [this](const CPopupMenu& m) {
    velmo::test::WriteFile(root + "/0first.txt", "new");  // would be numbered 1 by a new walk
    return m.FindID("b.two");
  };
  Click(kOn);
  EXPECT_EQ(menu->GetPath(), root + "/b.two.wav");
}

TEST_F(FolderMenus, FolderLinksThatLoopAreWalkedOnce) {
  fs::create_directory_symlink(root, root + "/sub/back");
  fs::create_directory_symlink(root + "/sub", root + "/sub/again");
  auto* menu = Add(new CDirectoryMenu(kButton, root, 0));
  ChooseText("c");
  Click(kOn);
  EXPECT_EQ(lastMenu, "A=1,b.two=2,sub>[c=3]");
  EXPECT_EQ(menu->GetPath(), root + "/sub/c.prg");
}

TEST_F(FolderMenus, DeepFoldersStopAtTheDepthLimit) {
  std::string deep = root + "/sub";
  for (int i = 0; i < CDirectoryMenu::kMaxDepth + 4; ++i) {
    deep += "/d";
    fs::create_directory(deep);
    velmo::test::WriteFile(deep + "/a" + std::to_string(i) + ".x", "");
  }
  CPopupMenu menu;
  int next = 1;
  CDirectoryMenu::BuildMenu(root, &menu, &next, nullptr);
  // Folders are entered down to depth kMaxDepth - 1 (the root is depth 0, "sub" depth 1).
  EXPECT_EQ(next, 4 + CDirectoryMenu::kMaxDepth - 2);
  EXPECT_EQ(menu.FindID("a0"), 4u);
  CDirectoryMenu::BuildMenu("", &menu, &next, nullptr);  // nothing for an empty path
  CDirectoryMenu::BuildMenu(root, nullptr, &next, nullptr);
}

using ControlMenus = ViewFixture;

TEST_F(ControlMenus, AControlRemovedWhileItsMenuIsOpenGetsNoCommand) {
  static char a[] = "A", b[] = "B";
  static char* entries[] = {a, b};
  Add(new CCombo(CRect(0, 0, 40, 14), entries, 2, false, 0));
  choose = [this](const CPopupMenu& m) {
    Fresh();  // the editor rebuilt its page while the menu was open
    return m.FindID("B");
  };
  Down(CPoint(20, 26));
  EXPECT_EQ(menusShown, 1);
  EXPECT_TRUE(surface->changes.empty());
  EXPECT_EQ(view->GetPressedControl(), nullptr);
  Up(CPoint(20, 26));
}

TEST_F(ControlMenus, MenuItemsKeepTheirIdsAndSubMenusAreSearched) {
  CPopupMenu menu(60, true);
  menu.AppendItem(1, "One");
  CPopupMenu* sub = menu.AppendSubMenu("More", 48, false);
  sub->AppendItem(7, "Seven", false);
  menu.AppendItem(2, "Two");
  EXPECT_EQ(Describe(menu), "One=1,More>[Seven=7],Two=2");
  ASSERT_NE(menu.FindItem(7), nullptr);
  EXPECT_EQ(menu.FindItem(7)->text, "Seven");
  EXPECT_FALSE(menu.FindItem(7)->ownerDrawn);
  EXPECT_EQ(menu.FindItem(0), nullptr);
  EXPECT_EQ(menu.FindItem(3), nullptr);
  EXPECT_EQ(menu.MeasureItem(), CSize(60, 16));
  EXPECT_GT(menu.GetTextSize("Seven").cx, menu.GetTextSize("S").cx);
}

}  // namespace

namespace {

// The interactive menu itself, answered by the keyboard once it is open.
TEST(RealMenu, ShowsTheItemsAndSubMenusAndAnswersTheChosenId) {
  CPopupMenu::TrackHook() = nullptr;
  CPopupMenu menu(60, false);
  menu.AppendItem(1, "One");
  CPopupMenu* sub = menu.AppendSubMenu("More", 48, false);
  sub->AppendItem(7, "Seven & eight", false);
  menu.AppendItem(2, "Two");
  QStringList seen;
  bool found = false;
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    found = true;
    QAction* two = nullptr;
    for (QAction* a : popup->actions()) {
      seen << a->text();
      if (a->menu())
        for (QAction* s : a->menu()->actions()) seen << ">" + s->text();
      if (a->text() == "Two") two = a;
    }
    popup->setActiveAction(two);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(popup, &enter);
  });
  // Never hang: whatever is still open goes after two seconds.
  QTimer::singleShot(2000, [] {
    if (QWidget* w = QApplication::activePopupWidget()) w->close();
  });
  EXPECT_EQ(menu.Track(CPoint(10, 10)), 2u);
  EXPECT_TRUE(found);
  EXPECT_EQ(seen, (QStringList{"One", "More", ">Seven && eight", "Two"}));
}

// A menu with nothing in it (the effects editor's preset menu over an empty folder) is not
// shown: shown, it would sit as an empty box and take the user's next click.
TEST(RealMenu, AnEmptyMenuIsNotShown) {
  CPopupMenu::TrackHook() = nullptr;
  CPopupMenu menu(60, false);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activePopupWidget()) shown = true, w->close();
  });
  EXPECT_EQ(menu.Track(CPoint(10, 10)), 0u);
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
}

// Owner-drawn items as wide as a narrow combo: when a text does not fit in the menu's font, the
// items take the narrow face, all of them (the list reads in one font), and the text shows whole;
// one too long even so is elided; a list whose texts all fit keeps the menu's own font.
TEST(RealMenu, OwnerDrawnItemsTooWideTakeTheNarrowFace) {
  CPopupMenu::TrackHook() = nullptr;
  CPopupMenu menu(36, true);
  for (const char* text : {"NONE", "!WHEEL", "A NAME FAR TOO LONG FOR ANY FIELD"}) menu.AppendItem(1, text, true);
  struct Seen {
    QString text;
    QFont font;
    bool ownFont;  // the action has a font of its own, not the menu's
  };
  std::vector<Seen> seen;
  QFont menuFont;
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    menuFont = popup->font();
    for (QAction* a : popup->actions())
      seen.push_back({a->text(), a->font().resolveMask() ? a->font() : menuFont, a->font().resolveMask() != 0});
    popup->close();
  });
  QTimer::singleShot(2000, [] {
    if (QWidget* w = QApplication::activePopupWidget()) w->close();
  });
  menu.Track(CPoint(10, 10));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, "NONE");
  EXPECT_EQ(seen[0].font, seen[1].font) << "one font for the whole list";
  EXPECT_EQ(seen[2].font, seen[1].font);
  EXPECT_EQ(seen[1].text, "!WHEEL");
  EXPECT_TRUE(seen[1].ownFont);
  EXPECT_NE(QFontInfo(seen[1].font).family(), QFontInfo(menuFont).family());
  EXPECT_LE(QFontMetrics(seen[1].font).horizontalAdvance(seen[1].text), 36);
  EXPECT_TRUE(seen[2].text.endsWith(QChar(0x2026))) << seen[2].text.toStdString();
  EXPECT_LE(QFontMetrics(seen[2].font).horizontalAdvance(seen[2].text), 36);
}

// The loop modes of a sample in a 52-pixel combo: one of them needs the narrow face, so all do.
// A list whose texts all fit draws in the menu's own font.
TEST(RealMenu, ALoopModeListReadsInOneFont) {
  CPopupMenu::TrackHook() = nullptr;
  auto fontsOf = [](CPopupMenu& menu) {
    std::vector<QFont> fonts;
    QTimer::singleShot(0, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!popup) return;
      for (QAction* a : popup->actions()) fonts.push_back(a->font().resolveMask() ? a->font() : popup->font());
      popup->close();
    });
    QTimer::singleShot(2000, [] {
      if (QWidget* w = QApplication::activePopupWidget()) w->close();
    });
    menu.Track(CPoint(10, 10));
    return fonts;
  };
  CPopupMenu loops(52, false);
  for (const char* text : {"NO LOOP", "LOOP", "ONE SHOT"}) loops.AppendItem(1, text, true);
  const std::vector<QFont> fonts = fontsOf(loops);
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[0], fonts[2]);
  EXPECT_EQ(fonts[1], fonts[2]);
  EXPECT_LE(QFontMetrics(fonts[2]).horizontalAdvance("ONE SHOT"), 52);
  CPopupMenu wide(200, false);
  for (const char* text : {"NO LOOP", "ONE SHOT"}) wide.AppendItem(1, text, true);
  const std::vector<QFont> plain = fontsOf(wide);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0], plain[1]);
  EXPECT_NE(QFontInfo(plain[0]).family(), QFontInfo(fonts[0]).family()) << "no narrow face where all fit";
}

}  // namespace
