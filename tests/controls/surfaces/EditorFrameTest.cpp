// An editor window end to end: made of a surface with a bound control, opened on a node,
// listed in the editor list, changing its parameter, hidden on close and placed again where
// it was.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "controls/CEditorList.h"
#include "ControlsSupport.h"
#include "DarkDesktop.h"
#include "platform/Profile.h"

namespace {

using namespace ctltest;

// A control that steps its value up on a left click and reports it.
class StepControl : public TestControl {
 public:
  using TestControl::TestControl;
  void OnLeftClick(UINT flags, CPoint p) override {
    TestControl::OnLeftClick(flags, p);
    SendValueToParent(value + 1);
    value += 1;
  }
};

class TestEditor : public CContainerFrame {
 public:
  explicit TestEditor(CIntParameter* param) : mpParam(param) {}
  bool CreateSurfaces() override {
    surface = new RecordingSurface(GetView(), CRect(0, 0, 300, 200), 0, true);
    GetView()->AddSurface(surface);
    closer = new TestControl(CRect(0, 0, 20, 20));
    surface->AddControl(closer);
    level = new StepControl(CRect(50, 50, 90, 70));
    surface->AddControl(level);
    level->SetParameter(mpParam);
    ++createSurfaces;
    return true;
  }
  void OnWindowClose() override { ++closes; }
  void OnRightClick(UINT, CPoint p) override { rightClicks.push_back(p); }
  void OnLeftClick(UINT, CPoint p) override { leftClicks.push_back(p); }
  void HandleKeyPress(UINT key, UINT, UINT, int down) override { keys.push_back({key, down}); }
  void OnReadSaveFlags() override { readFlags = GetSaveFlags(); }
  void OnActive(bool active) override { activations.push_back(active); }
  std::vector<bool> activations;
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD, CPoint p) override {
    dragPoints.push_back(p);
    return data && data->hasText() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  bool OnDrop(COleDataObject* data, DROPEFFECT, CPoint p) override {
    drops.push_back({data ? data->text().toStdString() : std::string(), p});
    return true;
  }
  std::vector<CPoint> dragPoints;
  std::vector<std::pair<std::string, CPoint>> drops;

  CIntParameter* mpParam;
  RecordingSurface* surface = nullptr;
  TestControl* closer = nullptr;
  StepControl* level = nullptr;
  int createSurfaces = 0, closes = 0;
  uint32_t readFlags = 0xFFFFFFFF;
  std::vector<CPoint> rightClicks, leftClicks;
  std::vector<std::pair<UINT, int>> keys;
};

// Window systems may keep a decorated window's frame on the screen, moving it by its frame
// width: positions are compared within that.
::testing::AssertionResult Near(const QRect& got, const QRect& want) {
  if (got.size() == want.size() && std::abs(got.x() - want.x()) <= 4 && std::abs(got.y() - want.y()) <= 4)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
}

struct Editors : ::testing::Test {
  TestDevice device{"UNIT A"};
  TestItem* item = nullptr;
  Param param{CParamVal(static_cast<unsigned char>(10))};
  void SetUp() override {
    CComCtrls::Init();
    CContainerFrame::mSavePosition = false;
    item = new TestItem("Prog 1", &device);
    velmo::Profile::App().RemoveSection("UNIT A");
  }
  void TearDown() override {
    CContainerFrame::mSavePosition = false;
    delete item;
  }
  void Open(TestEditor& e, CRect r = CRect(100, 120, 400, 320), bool titleBar = true) {
    e.CreateWnd(r, CRect(0, 0, 800, 600), "Prog 1", CComCtrls::LibraryModule(), item, 0, titleBar, false);
  }
  static CSurfaceContainer* View(TestEditor& e) { return e.GetView(); }
  static void Click(TestEditor& e, CPoint p) {
    e.GetView()->OnLButtonDown(MK_LBUTTON, p);
    e.GetView()->OnLButtonUp(0, p);
  }
  static int Row(const CContainerFrame* f) {
    CEditorList* list = CComCtrls::GetEditorList();
    for (int i = 0; i < list->RowCount(); ++i)
      if (list->RowFrame(i) == f) return i;
    return -1;
  }
};

TEST_F(Editors, AnEditorOpensOnItsNodeAndChangesItsParameter) {
  TestEditor e(&param.param);
  Open(e);
  ASSERT_TRUE(e.IsCreated());
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.GetNode(), item);
  EXPECT_EQ(View(e)->GetNode(), item);
  EXPECT_EQ(e.createSurfaces, 1);
  EXPECT_EQ(e.geometry().size(), QSize(300, 200));
  EXPECT_EQ(e.level->value, 10);  // reflects the parameter
  // Listed, shown.
  const int row = Row(&e);
  ASSERT_GE(row, 0);
  EXPECT_EQ(CComCtrls::GetEditorList()->RowText(row), "Prog 1");
  EXPECT_EQ(CComCtrls::GetEditorList()->RowState(row), 3);
  e.ReTitle("Prog 1 (renamed)");
  EXPECT_EQ(CComCtrls::GetEditorList()->RowText(row), "Prog 1 (renamed)");
  // A click changes the parameter through the control, and the surface hears of it.
  View(e)->OnActive(true);
  Click(e, CPoint(60, 60));
  EXPECT_EQ(static_cast<int>(param.param.GetParamVal().Get32bits()), 11);
  EXPECT_EQ(param.calls, 1);
  EXPECT_EQ(e.surface->changes, (std::vector<Change>{{1, 11}}));
  // The model changes the parameter: the editor re-reads it.
  param.param.SetIntValue(64, 0, 0);
  e.level->UpdateFromParameter();
  EXPECT_EQ(e.level->value, 64);
  // A second CreateWnd only shows the window.
  e.hide();
  Open(e, CRect(0, 0, 10, 10));
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.createSurfaces, 1);
  EXPECT_EQ(e.geometry().size(), QSize(300, 200));
}

TEST_F(Editors, ReleasingTheFirstControlHidesTheEditorAndKeepsItsPlacement) {
  {
    TestEditor e(&param.param);
    Open(e);
    View(e)->OnActive(true);
    e.setGeometry(150, 160, 320, 210);
    Click(e, CPoint(5, 5));
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(e.IsCreated());
    EXPECT_EQ(e.closes, 1);
    EXPECT_EQ(CComCtrls::GetEditorList()->RowState(Row(&e)), 1);
    // Saved under the device's name, even with the library switch off.
    EXPECT_EQ(velmo::Profile::App().GetString("UNIT A", "Prog 1 WP", ""),
              "swp 00000001-0000001-0000001-0000001-00000010000000000000150000001600000047000000370");
    // Closing through the window works the same.
    e.show();
    e.close();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.closes, 2);
  }
  // A new editor on the same node opens where the old one was, when positions are kept.
  CContainerFrame::mSavePosition = true;
  TestEditor again(&param.param);
  Open(again);
  EXPECT_TRUE(again.isVisible());
  EXPECT_TRUE(Near(again.geometry(), QRect(150, 160, 320, 210)));
  EXPECT_EQ(again.readFlags, 0u);
  // The window's own switch does the same without the library switch.
  CContainerFrame::mSavePosition = false;
  TestEditor third(&param.param);
  third.SetSavePlacement(true);
  Open(third);
  EXPECT_TRUE(Near(third.geometry(), QRect(150, 160, 320, 210)));
  // Without a kept placement it opens at its own size, wherever the cascade puts it.
  TestEditor plain(&param.param);
  Open(plain);
  EXPECT_EQ(plain.geometry().size(), QSize(300, 200));
}

TEST_F(Editors, SaveFlagsTravelWithThePlacement) {
  CContainerFrame::mSavePosition = true;
  {
    TestEditor e(&param.param);
    Open(e);
    e.SetSaveFlags(2);
  }  // destroyed while shown: saved
  TestEditor again(&param.param);
  Open(again);
  EXPECT_EQ(again.readFlags, 2u);
  EXPECT_EQ(again.GetSaveFlags(), 2u);
}

TEST_F(Editors, WindowsWithoutPlacementOpenFullyOnTheScreenCascaded) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Whatever rectangle the creator asks for (far off, negative), the window opens whole on
  // the screen at its own size, each one cascaded from the one before.
  const CRect asked[] = {CRect(area.width() + 500, 100, area.width() + 800, 300), CRect(-50, -20, 250, 180),
                         CRect(100, 120, 400, 320)};
  std::vector<std::unique_ptr<TestEditor>> editors;
  for (const CRect& r : asked) {
    editors.push_back(std::make_unique<TestEditor>(&param.param));
    Open(*editors.back(), r);
    const QRect g = editors.back()->geometry();
    EXPECT_EQ(g.size(), QSize(r.Width(), r.Height()));
    EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y();
  }
  for (size_t i = 1; i < editors.size(); ++i)
    EXPECT_NE(editors[i]->geometry().topLeft(), editors[i - 1]->geometry().topLeft());
}

TEST_F(Editors, PlacementsOffTheScreenAreBroughtBack) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  CContainerFrame::mSavePosition = true;
  // A saved placement far off every screen, or across an edge, comes back whole with its size.
  const CRect saved[] = {CRect(5000, 5000, 5300, 5100), CRect(-400, -300, -100, -200),
                         CRect(area.width() - 100, 10, area.width() + 200, 110)};
  for (const CRect& r : saved) {
    WINDOWPLACEMENT wp;
    wp.rcNormalPosition = r;
    CComCtrls::WritePlacementToPrefs("UNIT A", "Prog 1 WP", wp);
    TestEditor e(&param.param);
    Open(e);
    const QRect g = e.geometry();
    EXPECT_EQ(g.size(), QSize(300, 100));
    EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y();
    e.hide();
  }
}

// A stored placement too small to be a window (a damaged or hand-edited profile) would open
// the editor as a sliver without a title bar to grab: it opens as if none were stored.
TEST_F(Editors, APlacementTooSmallToUseIsIgnored) {
  CContainerFrame::mSavePosition = true;
  const CRect saved[] = {CRect(100, 100, 101, 101), CRect(100, 100, 140, 400), CRect(100, 100, 500, 110)};
  for (const CRect& r : saved) {
    WINDOWPLACEMENT wp;
    wp.rcNormalPosition = r;
    CComCtrls::WritePlacementToPrefs("UNIT A", "Prog 1 WP", wp);
    for (bool titleBar : {true, false}) {
      TestEditor e(&param.param);
      Open(e, CRect(100, 120, 400, 320), titleBar);
      EXPECT_EQ(e.geometry().size(), QSize(300, 200)) << r.Width() << "x" << r.Height() << " title bar " << titleBar;
      EXPECT_TRUE(e.isVisible());
      e.hide();
    }
  }
}

// The show command of a stored placement comes from the profile too: whatever it says, an
// editor the user opens shows, where the placement puts it.
TEST_F(Editors, AnEditorOpensShownWhateverShowCommandIsStored) {
  CContainerFrame::mSavePosition = true;
  for (const char* text : {"swp 00000000-0000001-0000001-0000001-00000010000000000000150000001600000047000000370",
                           "swp 00000099-0000001-0000001-0000001-00000010000000000000150000001600000047000000370"}) {
    velmo::Profile::App().WriteString("UNIT A", "Prog 1 WP", text);
    TestEditor e(&param.param);
    Open(e);
    EXPECT_TRUE(e.isVisible()) << text;
    EXPECT_FALSE(e.isMinimized()) << text;
    EXPECT_TRUE(Near(e.geometry(), QRect(150, 160, 320, 210))) << text;
  }
}

TEST_F(Editors, WindowsOfOneNodeKeepTheirOwnPlacements) {
  CContainerFrame::mSavePosition = true;
  {
    // A panel without title bar and a second window of the same node (like a device's front
    // panel and its meters), each closed at a place and size of its own.
    TestEditor panel(&param.param), meters(&param.param);
    meters.SetPlacementEntry("UNIT A Meters WP");
    Open(panel, CRect(0, 0, 400, 300), false);
    Open(meters, CRect(0, 0, 200, 100));
    panel.setGeometry(50, 60, 400, 300);
    meters.setGeometry(500, 400, 250, 150);
    panel.OnClose();
    meters.OnClose();
  }
  TestEditor panel(&param.param), meters(&param.param);
  meters.SetPlacementEntry("UNIT A Meters WP");
  Open(panel, CRect(0, 0, 400, 300), false);
  Open(meters, CRect(0, 0, 200, 100));
  EXPECT_TRUE(Near(panel.geometry(), QRect(50, 60, 400, 300)));
  EXPECT_TRUE(Near(meters.geometry(), QRect(500, 400, 250, 150)));
  // A placement of another size under the panel's entry (as the meters once wrote it) moves
  // the panel but leaves its size: it has no frame to be resized by.
  WINDOWPLACEMENT wp;
  wp.rcNormalPosition = CRect(70, 80, 270, 180);
  CComCtrls::WritePlacementToPrefs("UNIT A", "Prog 1 WP", wp);
  TestEditor again(&param.param);
  Open(again, CRect(0, 0, 400, 300), false);
  EXPECT_TRUE(Near(again.geometry(), QRect(70, 80, 400, 300)));
}

TEST_F(Editors, TitlesFollowTheirDevicesNewName) {
  TestEditor program(&param.param), meters(&param.param), other(&param.param);
  Open(program);
  Open(meters);
  Open(other);
  program.ReTitle("Prog 1 [UNIT A]");
  meters.ReTitle("UNIT A   Meters");
  other.ReTitle("UNIT AB [x]");  // another name that merely starts the same
  CContainerFrame::DeviceRenamed(&device, "UNIT A", "Studio");
  EXPECT_EQ(program.GetTitle(), "Prog 1 [Studio]");
  EXPECT_EQ(meters.GetTitle(), "Studio   Meters");
  EXPECT_EQ(other.GetTitle(), "UNIT AB [x]");
  EXPECT_EQ(CComCtrls::GetEditorList()->RowText(Row(&program)), "Prog 1 [Studio]");
}

TEST_F(Editors, AWindowWithoutPlacementOpensBesideTheMainWindow) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QMainWindow main;
  main.setGeometry(area.left(), area.top(), area.width() / 3, area.height() / 2);
  main.show();
  TestEditor e(&param.param);
  Open(e, CRect(0, 0, 200, 100));
  const QRect g = e.frameGeometry();
  EXPECT_FALSE(g.intersects(main.frameGeometry())) << g.x() << "," << g.y();
  EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y();
}

// Too large for the room beside the main window, a window covers as little of it as it can:
// not its menus, toolbar and tree at its top left.
TEST_F(Editors, ALargeWindowOpensWhereItCoversLeastOfTheMainWindow) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QMainWindow main;
  main.setGeometry(area.left() + area.width() / 4, area.top() + area.height() / 4, area.width() / 2, area.height() / 2);
  main.show();
  TestEditor e(&param.param);
  Open(e, CRect(0, 0, area.width() * 2 / 5, area.height() * 2 / 5));
  const QRect g = e.frameGeometry(), m = main.frameGeometry();
  EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y();
  EXPECT_FALSE(g.intersects(QRect(m.topLeft(), m.size() * 0.6))) << g.x() << "," << g.y();
}

// Editors opened one after another while the others stay open: none hides most of the title of
// one opened before it, also once the steps down and right have run out of room.
TEST_F(Editors, EditorsOpenedInTurnKeepTheTitlesBeforeThemInSight) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QMainWindow main;
  main.setGeometry(area.left(), area.top(), area.width() / 3, area.height() / 2);
  main.show();
  std::vector<std::unique_ptr<TestEditor>> editors;
  for (int n = 0; n < 16; ++n) {
    editors.push_back(std::make_unique<TestEditor>(&param.param));
    Open(*editors.back(), CRect(0, 0, area.width() / 3, area.height() / 3));
    const QRect g = editors.back()->frameGeometry();
    EXPECT_TRUE(area.contains(g)) << n;
    for (int i = 0; i < n; ++i) {
      const QRect title = editors[size_t(i)]->TitleBar(QMargins());
      const QRect hidden = g.intersected(title);
      EXPECT_LE(2 * hidden.width() * hidden.height(), title.width() * title.height())
          << "editor " << n << " hides the title of editor " << i;
    }
  }
}

TEST_F(Editors, AHugeSavedPlacementIsKeptToTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  WINDOWPLACEMENT wp;
  wp.rcNormalPosition = CRect(10, 10, 99999999, 99999999);
  CComCtrls::WritePlacementToPrefs("UNIT A", "Prog 1 WP", wp);
  CContainerFrame::mSavePosition = true;
  TestEditor saved(&param.param);
  saved.CreateWnd(CRect(100, 120, 400, 320), CRect(), "Prog 1", CComCtrls::LibraryModule(), item, 0, true, false);
  const QRect g = saved.geometry();
  EXPECT_LE(g.width(), screen.width());
  EXPECT_LE(g.height(), screen.height());
  EXPECT_TRUE(screen.adjusted(-4, -4, 4, 4).contains(g))
      << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
}

// Showing an editor the user minimised opens it again ("Edit" or "Effects ..." on its item):
// a window left minimised would make the command look as if it did nothing.
TEST_F(Editors, ShowingAMinimisedEditorOpensItAgain) {
  TestEditor e(&param.param);
  Open(e);
  e.setWindowState(e.windowState() | Qt::WindowMinimized);
  ASSERT_TRUE(e.isMinimized());
  e.Show(true, false);
  EXPECT_TRUE(e.isVisible());
  EXPECT_FALSE(e.isMinimized());
  // Hiding leaves a minimised window's state alone.
  e.setWindowState(e.windowState() | Qt::WindowMinimized);
  e.Show(false, false);
  EXPECT_TRUE(e.windowState() & Qt::WindowMinimized);
}

TEST_F(Editors, ClicksWhereNoControlTakesThemGoToTheFrame) {
  TestEditor e(&param.param);
  Open(e);
  View(e)->OnActive(true);
  e.closer->wantsRight = false;
  View(e)->OnRButtonDown(MK_RBUTTON, CPoint(5, 5));
  EXPECT_EQ(e.rightClicks, std::vector<CPoint>{CPoint(5, 5)});
  View(e)->OnRButtonUp(0, CPoint(5, 5));  // right-button up on the close control: hides too
  EXPECT_FALSE(e.isVisible());
  e.Show(true, false);
  Click(e, CPoint(200, 150));
  EXPECT_EQ(e.leftClicks, std::vector<CPoint>{CPoint(200, 150)});
}

TEST_F(Editors, AClickOnAnInactiveEditorOnlyActivatesIt) {
  TestEditor e(&param.param);
  Open(e);
  View(e)->OnActive(false);
  Click(e, CPoint(60, 60));
  EXPECT_TRUE(e.level->clicks.empty());
  EXPECT_EQ(param.calls, 0);
}

TEST_F(Editors, AFramelessEditorIsDraggedByItsBackground) {
  TestEditor e(&param.param);
  Open(e, CRect(100, 100, 400, 300), false);
  View(e)->OnActive(true);
  const QPoint before = e.pos();
  View(e)->OnLButtonDown(MK_LBUTTON, CPoint(200, 150));
  View(e)->OnMouseMoveAt(MK_LBUTTON, CPoint(230, 170));
  View(e)->OnLButtonUp(0, CPoint(230, 170));
  EXPECT_EQ(e.pos(), before + QPoint(30, 20));
  EXPECT_TRUE(e.leftClicks.empty());
}

TEST_F(Editors, F6AndF10NeverReachTheEditor) {
  TestEditor e(&param.param);
  Open(e);
  for (Qt::Key k : {Qt::Key_F6, Qt::Key_F10, Qt::Key_A, Qt::Key_Space}) {
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(&e, &down);
    QApplication::sendEvent(&e, &up);
  }
  const std::vector<std::pair<UINT, int>> want{{'A', 1}, {'A', 0}, {VK_SPACE, 1}, {VK_SPACE, 0}};
  EXPECT_EQ(e.keys, want);
  QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  EXPECT_EQ(CComCtrls::PreTranslateMessage(&f10), 1);
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(CComCtrls::PreTranslateMessage(&f5), 0);
}

TEST_F(Editors, TheEditorListShowsHidesAndPinsWindows) {
  CEditorList* list = CComCtrls::GetEditorList();
  TestEditor a(&param.param), b(&param.param);
  Open(a);
  Open(b);
  const int ra = Row(&a), rb = Row(&b);
  ASSERT_GE(ra, 0);
  ASSERT_GE(rb, 0);
  // The state picture of a shown window toggles always-on-top.
  list->ClickRow(ra, true);
  EXPECT_TRUE(a.IsTopMost());
  EXPECT_EQ(list->RowState(ra), 4);
  // The text hides and shows, keeping always-on-top.
  list->ClickRow(ra, false);
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(list->RowState(ra), 2);
  list->ClickRow(ra, true);  // hidden: only refreshed
  EXPECT_TRUE(a.IsTopMost());
  EXPECT_EQ(list->RowState(ra), 2);
  list->ClickRow(ra, false);
  EXPECT_TRUE(a.isVisible());
  EXPECT_EQ(list->RowState(ra), 4);
  // Hiding the list hides every editor; showing it brings back those that were shown.
  b.Show(false, false);
  CComCtrls::ShowEditorList(0);
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(CComCtrls::IsEditorListVisible(), 0);
  CComCtrls::ShowEditorList(1);
  EXPECT_TRUE(a.isVisible());
  EXPECT_FALSE(b.isVisible());
  EXPECT_EQ(CComCtrls::IsEditorListVisible(), 1);
  list->SetListTopMost(true);
  EXPECT_TRUE(list->IsListTopMost());
  list->SetListTopMost(false);
}

// The pin is a stored picture made for a light ground; on a dark desktop its needle must still
// stand out from the list's ground, pinned or not, also when the colours change while it shows.
TEST_F(Editors, TheEditorListsPinShowsOnTheListsGround) {
  CEditorList* list = CComCtrls::GetEditorList();
  for (bool pinned : {false, true}) {
    for (const QPalette& palette : {QPalette(), velmo::test::DarkDesktop()}) {
      list->SetListTopMost(pinned);  // drawn for the colours before
      list->setPalette(palette);     // and drawn again for these
      const QColor ground = list->palette().color(QPalette::Active, QPalette::Window);
      EXPECT_GE(velmo::test::NeedleContrast(list->PinButton()->icon(), ground), 3.0)
          << (pinned ? "pinned, ground " : "free, ground ") << ground.name().toStdString();
    }
  }
  list->setPalette(QPalette());
  list->SetListTopMost(false);
}

// A double-click on a row's text is one click: the window it hid or showed with the first
// press stays so, rather than coming back (or going) with the second.
TEST_F(Editors, ADoubleClickOnAnEditorListRowShowsOrHidesItsWindowOnce) {
  CEditorList* list = CComCtrls::GetEditorList();
  auto* rows = list->findChild<QListWidget*>();
  ASSERT_NE(rows, nullptr);
  TestEditor a(&param.param);
  Open(a);
  const int ra = Row(&a);
  ASSERT_GE(ra, 0);
  const QRect r = rows->visualItemRect(rows->item(ra));
  const QPointF onText(r.left() + 40, r.center().y());
  auto doubleClick = [&] {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(t, onText, rows->viewport()->mapToGlobal(onText), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(rows->viewport(), &e);
    }
  };
  a.Show(false, false);
  doubleClick();
  EXPECT_TRUE(a.isVisible());
  EXPECT_EQ(list->RowState(ra), 3);
  doubleClick();
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(list->RowState(ra), 1);
}

TEST_F(Editors, DropsReachTheFrameInViewCoordinates) {
  TestEditor e(&param.param);
  Open(e);
  CSurfaceContainer* v = View(e);
  v->SetScrollSizes(CSize(600, 400));
  v->ScrollToPosition(CPoint(40, 30));
  ASSERT_EQ(v->GetDeviceScrollPosition(), CPoint(40, 30));
  QMimeData text, empty;
  text.setText("Kick.wav");
  QWidget* port = v->viewport();
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(QPoint(20, 15), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(e.dragPoints.back(), CPoint(60, 45));
  QDragMoveEvent refused(QPoint(20, 15), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &refused);
  EXPECT_FALSE(refused.isAccepted());
  QDropEvent drop(QPointF(25, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &drop);
  ASSERT_EQ(e.drops.size(), 1u);
  EXPECT_EQ(e.drops[0].first, "Kick.wav");
  EXPECT_EQ(e.drops[0].second, CPoint(65, 35));
}

TEST_F(Editors, ControlsAreHitInViewCoordinatesWhileScrolledAndStepsSnap) {
  TestEditor e(&param.param);
  Open(e);
  CSurfaceContainer* v = View(e);
  v->OnActive(true);
  v->SetScrollSizes(CSize(600, 400));
  v->ScrollToPosition(CPoint(40, 30));
  Click(e, CPoint(20, 30));  // view (60, 60): the level control
  ASSERT_EQ(e.level->clicks.size(), 1u);
  EXPECT_EQ(e.level->clicks[0], CPoint(60, 60));
  v->SetHScrollStep(25);
  v->ScrollToPosition(CPoint(60, 0));
  EXPECT_EQ(v->GetDeviceScrollPosition().x, 50);
  EXPECT_EQ(v->ResizeParent(false).cx, e.width() + 600 - v->viewport()->width());
}

// A view narrower than its strips (a multi of many parts on a small screen) scrolls in whole
// strips, but its end is always reached: the last strip shows whole, by the scroll bar's arrow,
// its end key or a drag of its thumb, wherever the width leaves the end between two steps.
TEST_F(Editors, TheEndOfAStepScrolledViewIsReachedWhateverItsWidth) {
  TestEditor e(&param.param);
  Open(e);
  CSurfaceContainer* v = View(e);
  v->SetHScrollStep(50);
  QScrollBar* bar = v->horizontalScrollBar();
  for (int width : {6400, 6410, 6425, 6449}) {
    v->SetScrollSizes(CSize(width, 100));
    QApplication::processEvents();
    const int end = width - v->viewport()->width();
    ASSERT_EQ(bar->maximum(), end) << width;
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(v->GetDeviceScrollPosition().x, end) << width;
    bar->setValue(0);
    for (int i = 0; i < 200 && bar->value() < end; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(v->GetDeviceScrollPosition().x, end) << width;
    // Anywhere short of the end, a position stays a whole number of steps.
    bar->setValue(end - 1);
    EXPECT_EQ(v->GetDeviceScrollPosition().x % 50, 0) << width;
  }
}

TEST_F(Editors, WindowActivationReachesTheFrameTheViewAndTheSurfaces) {
  TestEditor e(&param.param);
  Open(e);
  e.activateWindow();
  QApplication::processEvents();
  if (!e.isActiveWindow()) GTEST_SKIP() << "this platform does not activate windows";
  EXPECT_FALSE(e.activations.empty());
  EXPECT_TRUE(e.activations.back());
  EXPECT_TRUE(View(e)->IsActive());
  EXPECT_FALSE(e.surface->activations.empty());
  EXPECT_TRUE(e.surface->activations.back());
}

// A box that pops up while a button is held on a control (a unit lost, a question of a transfer)
// takes the release: the toolkit hands no mouse event to the window the box blocks. The press
// ends as the editor loses the mouse, and the pointer coming back without a button moves no
// control (a knob followed it, sending each value to the unit).
TEST_F(Editors, ABoxPoppingUpDuringAPressEndsThePress) {
  TestEditor e(&param.param);
  Open(e);
  e.activateWindow();
  QApplication::processEvents();
  if (!e.isActiveWindow()) GTEST_SKIP() << "this platform does not activate windows";
  QWindow* window = e.windowHandle();
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(60, 60));
  ASSERT_EQ(View(e)->GetPressedControl(), e.level);
  {
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.activateWindow();
    QApplication::processEvents();
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(60, 60));
  }
  e.activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(e.level->ups, 1);
  EXPECT_EQ(View(e)->GetPressedControl(), nullptr);
  e.level->moves.clear();
  QTest::mouseMove(window, QPoint(200, 150));
  EXPECT_TRUE(e.level->moves.empty());
}

TEST_F(Editors, ADeletedEditorLeavesTheList) {
  CEditorList* list = CComCtrls::GetEditorList();
  const int before = list->RowCount();
  auto* e = new TestEditor(&param.param);
  Open(*e);
  EXPECT_EQ(list->RowCount(), before + 1);
  delete e;
  EXPECT_EQ(list->RowCount(), before);
}

// A screen reader walks a view's parts by index, with counts it may have read before the window
// changed: an index outside the parts answers nothing (it used to crash the program).
TEST_F(Editors, AScreenReaderAskingAViewForAPartPastItsEndGetsNothing) {
  TestEditor e(&param.param);
  Open(e);
  CSurfaceContainer* v = View(e);
  QAccessibleInterface* view = QAccessible::queryAccessibleInterface(v);
  ASSERT_NE(view, nullptr);
  struct Case {
    CSize content;
    int parts;  // the viewport, and a scroll bar each way once the content is larger
  };
  for (const Case& c : {Case{CSize(100, 100), 1}, Case{CSize(900, 700), 3}, Case{CSize(50, 50), 1}}) {
    const int before = view->childCount();
    v->SetScrollSizes(c.content);
    QApplication::processEvents();
    SCOPED_TRACE(testing::Message() << c.content.cx << "x" << c.content.cy << ", " << before << " parts before");
    ASSERT_EQ(view->childCount(), c.parts);
    QAccessibleInterface* first = view->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object(), v->viewport());
    EXPECT_EQ(view->indexOfChild(first), 0);
    for (int i = 1; i < c.parts; ++i) ASSERT_NE(view->child(i), nullptr) << i;
    // Past the end, also where the count read before the change still reaches.
    for (int i : {-1, c.parts, before, before + 1, c.parts + 100})
      if (i < 0 || i >= c.parts) EXPECT_EQ(view->child(i), nullptr) << i;
  }
}

TEST_F(Editors, WithoutAnEditorsWindowNothingIsCreatedAndAToolWindowHasNoView) {
  CComCtrls::Shutdown();
  TestEditor none(&param.param);
  Open(none);
  EXPECT_FALSE(none.IsCreated());
  EXPECT_EQ(none.createSurfaces, 0);
  CComCtrls::Init();
  TestEditor tool(&param.param);
  tool.CreateWnd2(CRect(10, 10, 210, 110), CRect(), "Tool", nullptr, item, 0, true, false);
  EXPECT_TRUE(tool.IsCreated());
  EXPECT_TRUE(tool.isVisible());
  EXPECT_EQ(tool.createSurfaces, 0);
  EXPECT_GE(Row(&tool), 0);
}

}  // namespace
