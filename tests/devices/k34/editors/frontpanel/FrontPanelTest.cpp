// The older family's front panel: its key table, and the window on the fake unit with keys,
// characters, the User keys around SHIFT, the LED byte of each display picture, the game
// switch and the creator's check mark, each frame checked byte for byte.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QThread>

#include "controls/CSurfaceContainer.h"

#include "controls/CButtonBase.h"
#include "editors/CFrontPanelCreator.h"
#include "editors/CK34FrontPanelFrame.h"
#include "editors/CK34FrontPanelSurface.h"
#include "framework/CInternalMsg.h"
#include "editors/CMultiEditorCreator.h"
#include "controls/CScreenGrabCtrl.h"
#include "editors/CSnakeGame.h"
#include "PanelFixture.h"
#include "TestEnv.h"

namespace k34panel {
namespace {

using k34::CK34FrontPanelFrame;
using k34::CK34FrontPanelSurface;
using Action = CK34FrontPanelFrame::KeyAction;
namespace keys = k34::panelkeys;

TEST(K34PanelKeys, PcKeysMapToPanelKeysWheelStepsAndCharacters) {
  struct Case {
    UINT vk;
    bool shift, down;
    Action action;
  } cases[] = {
      {VK_F1, false, true, {Action::kKey, 0x48}},
      {VK_F1 + 2, true, true, {Action::kKey, 0x52}},
      {VK_F1 + 7, false, false, {Action::kKey, 0x4F}},
      {VK_F1 + 10, false, true, {Action::kKey, 0x52}},
      {VK_F1 + 15, true, true, {Action::kKey, 0x57}},
      {keys::kNumpad0 + 5, false, true, {Action::kKey, 0x4D}},
      {keys::kNumpad0 + 9, false, false, {Action::kKey, 0x51}},
      {'X', false, true, {Action::kKey, 0x40}},
      {'B', false, true, {Action::kKey, 0x41}},
      {0x5A, false, true, {Action::kKey, 0x44}},
      {keys::kOemComma, false, true, {Action::kKey, 0x47}},
      {VK_LEFT, false, false, {Action::kKey, 0x64}},
      {VK_RIGHT, false, true, {Action::kKey, 0x65}},
      {VK_ADD, false, true, {Action::kWheel, 1}},
      {VK_ADD, false, false, {}},
      {VK_SUBTRACT, false, true, {Action::kWheel, -1}},
      {VK_DELETE, false, true, {Action::kChar, 0x7F}},
      {VK_DELETE, false, false, {}},
      {'A', false, true, {}},
      {'7', false, true, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CK34FrontPanelFrame::MapKey(c.vk, c.shift, c.down), c.action) << std::hex << c.vk << " " << c.down;
}

TEST(K34MultiEditorRects, OpensWideEnoughForEveryPart) {
  for (auto [parts, width] : {std::pair<unsigned short, int>{20, 1000}, {4, 200}, {128, 6400}}) {
    const auto r = k34::CMultiEditorCreator::WindowRects(parts, 15);
    EXPECT_EQ(r.visible.Width(), width + 15);
    EXPECT_EQ(r.maximum.Width(), width + 15);
    EXPECT_EQ(r.visible.top, 0);
    EXPECT_EQ(r.visible.Height(), 522 + 15);
  }
}

class K34FrontPanel : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    dev->OnMenuCommand(1);  // "Show Front Panel ..."
    ASSERT_NE(dev->GetFrontPanel(), nullptr);
    frame = dev->GetFrontPanel()->GetFrame();
    ASSERT_NE(frame, nullptr);
    surface = frame->GetSurface();
    ASSERT_NE(surface, nullptr);
  }
  std::vector<Bytes> Key(int qtKey, Qt::KeyboardModifiers m, const QString& text, bool release = true) {
    const size_t from = Sent();
    QKeyEvent down(QEvent::KeyPress, qtKey, m, text);
    QApplication::sendEvent(frame, &down);
    if (release) {
      QKeyEvent up(QEvent::KeyRelease, qtKey, m, text);
      QApplication::sendEvent(frame, &up);
    }
    return SentSince(from);
  }
  // No panel theme pack lies beside the program.
  velmo::test::OwnProgramDir programDir;
  CK34FrontPanelFrame* frame = nullptr;
  CK34FrontPanelSurface* surface = nullptr;
};

TEST_F(K34FrontPanel, OpensShapedWithTheUnitsNameAndTicksTheMenu) {
  EXPECT_TRUE(frame->IsCreated());
  EXPECT_EQ(frame->GetTitle(), "Studio");
  EXPECT_EQ(frame->width(), 540);
  EXPECT_EQ(frame->height(), 368);
  EXPECT_EQ(surface->GetControlCount(), 37);
  EXPECT_FALSE(frame->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(frame->mask().contains(QPoint(270, 180)));
  EXPECT_EQ(dev->GetMenuItemFlags(1, 0), 3);
  frame->OnClose();
  EXPECT_EQ(dev->GetMenuItemFlags(1, 0), 2);
  dev->OnMenuCommand(1);
  EXPECT_EQ(dev->GetFrontPanel()->GetFrame(), frame);
  EXPECT_EQ(dev->GetMenuItemFlags(1, 0), 3);
}

TEST_F(K34FrontPanel, ControlsSendTheirKeyCodes) {
  struct Case {
    UINT id;
    int value;
    std::vector<Bytes> sent;
  } cases[] = {
      {1, 1, {KeyDown(0x48)}},
      {16, 0, {KeyUp(0x57)}},
      {18, 1, {KeyDown(0x44)}},
      {19, 1, {KeyDown(0x40)}},
      {25, 0, {KeyUp(0x47)}},
      {27, 1, {KeyDown(0x64)}},
      {29, 1, {KeyDown(0x67)}},
      {32, 1, {KeyDown(0x68)}},
      {33, 0, {KeyUp(0x69)}},
      {26, -3, {Panel({0x03, 0x01, 0x03})}},
      {26, 0, {}},
      {0, 1, {}},
  };
  for (const Case& c : cases) {
    const size_t from = Sent();
    surface->OnControlChange(c.id, c.value);
    EXPECT_EQ(SentSince(from), c.sent) << c.id;
  }
}

TEST_F(K34FrontPanel, UserKeysTakeThePcShiftAsThePanelShift) {
  mods = Qt::ShiftModifier;
  size_t from = Sent();
  surface->OnControlChange(35, 1);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{KeyDown(0x68), KeyDown(0x6D)}));
  from = Sent();
  surface->OnControlChange(35, 0);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{KeyUp(0x6D), KeyUp(0x68)}));
  mods = Qt::NoModifier;
  from = Sent();
  surface->OnControlChange(35, 0);
  EXPECT_EQ(SentSince(from), std::vector<Bytes>{KeyUp(0x6D)});
}

TEST_F(K34FrontPanel, TypedKeysSendKeysAndSevenBitCharacters) {
  EXPECT_EQ(Key(Qt::Key_X, Qt::NoModifier, "x"), (std::vector<Bytes>{KeyDown(0x40), Char('x'), KeyUp(0x40)}));
  // A keypad digit sends its key only, never its character.
  EXPECT_EQ(Key(Qt::Key_5, Qt::KeypadModifier, "5"), (std::vector<Bytes>{KeyDown(0x4D), KeyUp(0x4D)}));
  EXPECT_FALSE(frame->IsKeypadDigitHeld());
  // Delete sends its character once, from its key.
  EXPECT_EQ(Key(Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F))), std::vector<Bytes>{Char(0x7F)});
  // Keypad + turns the wheel by one on its key-down only.
  EXPECT_EQ(Key(Qt::Key_Plus, Qt::KeypadModifier, "+"), (std::vector<Bytes>{Panel({0x03, 0x00, 0x01}), Char('+')}));
  // Characters past 7 bits are not sent.
  EXPECT_TRUE(Key(Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9))).empty());
  size_t from = Sent();
  frame->HandleCharInput(0xE9, 1, 0);
  frame->HandleCharInput(0x263A, 1, 0);
  EXPECT_EQ(SentSince(from).size(), 0u);
  // F6 reaches the unit only as its release.
  EXPECT_EQ(Key(Qt::Key_F6, Qt::NoModifier, ""), std::vector<Bytes>{KeyUp(0x4D)});
  // The SHIFT key shows the PC's Shift.
  mods = Qt::ShiftModifier;
  EXPECT_EQ(Key(Qt::Key_F3, Qt::ShiftModifier, "", false), std::vector<Bytes>{KeyDown(0x52)});
  EXPECT_TRUE(surface->GetShiftKey()->GetState());
}

// The digit row types characters: the one the layout types when the unit takes it (Shift
// included), else the key's digit (a French layout types letters the unit has no character
// for on four of its keys without Shift). Key codes as X gives them (10 is the 1 key, 19 the 0
// key).
TEST_F(K34FrontPanel, DigitRowKeysSendTheirCharacterOrElseTheirDigit) {
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers held;
    const char* text;
    quint32 scanCode;
    uint8_t sent;
  } cases[] = {
      {"French 2 key alone", Qt::Key_Eacute, Qt::NoModifier, "\u00e9", 11, '2'},
      {"French 7 key alone", Qt::Key_Egrave, Qt::NoModifier, "\u00e8", 16, '7'},
      {"French 9 key alone", Qt::Key_Ccedilla, Qt::NoModifier, "\u00e7", 18, '9'},
      {"French 0 key alone", Qt::Key_Agrave, Qt::NoModifier, "\u00e0", 19, '0'},
      {"French 1 key alone", Qt::Key_Ampersand, Qt::NoModifier, "&", 10, '&'},
      {"French 2 key with Shift", Qt::Key_2, Qt::ShiftModifier, "2", 11, '2'},
      {"US 1", Qt::Key_1, Qt::NoModifier, "1", 10, '1'},
      {"US Shift+1", Qt::Key_Exclam, Qt::ShiftModifier, "!", 10, '!'},
      {"US Shift+0", Qt::Key_ParenRight, Qt::ShiftModifier, ")", 19, ')'},
  };
  for (const Case& c : cases) {
    mods = c.held;
    const size_t from = Sent();
    QKeyEvent down(QEvent::KeyPress, c.key, c.held, c.scanCode, 0, 0, QString::fromUtf8(c.text));
    QApplication::sendEvent(frame, &down);
    QKeyEvent up(QEvent::KeyRelease, c.key, c.held, c.scanCode, 0, 0);
    QApplication::sendEvent(frame, &up);
    EXPECT_EQ(SentSince(from), std::vector<Bytes>{Char(c.sent)}) << c.what;
  }
  mods = Qt::NoModifier;
  // A letter of another key (no key code of the digit row) still sends nothing.
  const size_t from = Sent();
  QKeyEvent other(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, 47, 0, 0, QString::fromUtf8("\u00e9"));
  QApplication::sendEvent(frame, &other);
  EXPECT_TRUE(SentSince(from).empty());
}

TEST_F(K34FrontPanel, LedByteOfEachPictureLightsTheLeds) {
  unit.mDisplayLeds = 0x11;  // bits 0 and 4
  QThread::msleep(CK34FrontPanelFrame::kDeviceTickSkipMs + 10);
  dev->OnTimer(2);  // the device's tick asks the panel for a picture: none was read this period
  EXPECT_EQ(surface->GetLEDBits(), 0x11);
  auto lit = [&](UINT id) { return static_cast<CButtonBase*>(surface->ControlAt(static_cast<int>(id)))->GetState(); };
  EXPECT_TRUE(lit(18));   // LED bit 4
  EXPECT_TRUE(lit(19));   // LED bit 0
  EXPECT_FALSE(lit(20));  // LED bit 2
  // A click lights a LED locally; the same byte again leaves it, a new one relights all.
  static_cast<CButtonBase*>(surface->ControlAt(20))->SetState(true);
  surface->OnControlChange(CK34FrontPanelSurface::kDisplay, 0x11);
  EXPECT_TRUE(lit(20));
  surface->OnControlChange(CK34FrontPanelSurface::kDisplay, 0x01);
  EXPECT_FALSE(lit(20));
  EXPECT_FALSE(lit(18));
}

TEST_F(K34FrontPanel, DisplayIsReadOncePerPeriodAndPaintedOnlyWhenItChanged) {
  CScreenGrabCtrl* display = surface->GetDisplay();
  CSurfaceContainer* view = frame->GetView();
  auto reads = [&] {  // display reads: the one-byte order 01 (the device's tick sends others)
    size_t n = 0;
    for (const Bytes& r : unit.RawCommands()) n += r.size() == 1 && r[0] == 0x01;
    return n;
  };
  // The device's tick right after the display's own read asks for nothing more.
  display->OnTimer(0);
  const size_t afterOwn = reads();
  dev->OnTimer(2);
  EXPECT_EQ(reads(), afterOwn);
  // A tick after more than a period without a read asks for one.
  QThread::msleep(CK34FrontPanelFrame::kDeviceTickSkipMs + 10);
  dev->OnTimer(2);
  EXPECT_EQ(reads(), afterOwn + 1);
  // A still picture is not painted again; a changed one is, on the event loop's next pass.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  frame->show();
  QApplication::processEvents();
  display->OnTimer(0);  // takes any change of colours the window's showing brought
  QApplication::processEvents();
  view->viewport()->installEventFilter(&counter);
  const QImage before = display->GetPicture().ToImage();
  display->OnTimer(0);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);
  unit.mDisplay[0] ^= 0xFF;
  display->OnTimer(0);
  QApplication::processEvents();
  EXPECT_GE(counter.paints, 1);
  EXPECT_NE(display->GetPicture().ToImage(), before);
  view->viewport()->removeEventFilter(&counter);
}

TEST_F(K34FrontPanel, EscTogglesTheGameOnItsReleaseAndTheGameTakesTheKeys) {
  // The character Esc types goes to the unit; its release starts the game.
  EXPECT_EQ(Key(Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B))), std::vector<Bytes>{Char(0x1B)});
  ASSERT_NE(frame->GetGame(), nullptr);
  EXPECT_FALSE(surface->GetDisplay()->IsEnabled());
  EXPECT_TRUE(frame->GetGame()->IsOver());
  // Keys go to the game, nothing to the unit.
  EXPECT_TRUE(Key(Qt::Key_P, Qt::NoModifier, "p").empty());
  EXPECT_FALSE(frame->GetGame()->IsOver());
  EXPECT_TRUE(Key(Qt::Key_X, Qt::NoModifier, "x").empty());
  // Holding Esc does nothing until it is released.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
  QApplication::sendEvent(frame, &down);
  EXPECT_NE(frame->GetGame(), nullptr);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(frame, &up);
  EXPECT_EQ(frame->GetGame(), nullptr);
  EXPECT_TRUE(surface->GetDisplay()->IsEnabled());
}

TEST_F(K34FrontPanel, RightClickWithoutThemesShowsADisabledEntry) {
  QStringList shown;
  CK34FrontPanelFrame::SetMenuRunner([&](QMenu& menu, QPoint) -> QAction* {
    for (QAction* a : menu.actions()) shown << a->text() + (a->isEnabled() ? "" : " (off)");
    return nullptr;
  });
  frame->OnRightClick(0, CPoint(10, 10));
  CK34FrontPanelFrame::SetMenuRunner({});
  EXPECT_EQ(shown, QStringList{"No panel themes installed (off)"});
  EXPECT_NE(dev->GetThemeResource(), nullptr);
}

TEST_F(K34FrontPanel, DeletingThePanelDetachesItsCallbackFromTheDevice) {
  EXPECT_EQ(dev->GetUICallbackContext(), frame);
  CInternalMsg remove(eIntMsgDeleteFrontPanel, nullptr);
  dev->OnBroadcastMessage(&remove);
  EXPECT_EQ(dev->GetFrontPanel(), nullptr);
  EXPECT_EQ(dev->GetUICallback(), nullptr);
}

}  // namespace
}  // namespace k34panel
