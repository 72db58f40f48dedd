// The newer family's front panel: PC keys to panel keys, the panel state the unit sends with
// each display picture, and the window on the fake unit with its controls driven by id and
// the frames it sends checked byte for byte.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <filesystem>

#include "controls/CComCtrls.h"
#include "editors/CFrontPanelCreator.h"
#include "editors/CW26FrontPanelFrame.h"
#include "editors/CW26FrontPanelSurface.h"
#include "controls/CW26ScreenGrabCtrl.h"
#include "controls/CStripPotControl.h"
#include "controls/CButtonBase.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "DeviceFixture.h"
#include "TestEnv.h"
#include "devices/common/editors/PanelKeys.h"
#include "platform/Paths.h"

namespace w26test {
namespace {

using w26::CW26FrontPanelFrame;
using w26::CW26FrontPanelSurface;
namespace keys = w26::panelkeys;

TEST(W26PanelKeys, PcKeysMapToPanelCodes) {
  struct Case {
    UINT vk;
    bool shift;
    uint32_t code;
  } cases[] = {
      {'A', false, 0x61},
      {'A', true, 0x41},
      {'Z', false, 0x7A},
      {'7', false, 0x37},
      {keys::kNumpad0 + 7, false, 0x37},
      {VK_BACK, false, 0x08},
      {VK_TAB, false, 0x09},
      {VK_RETURN, false, 0x0D},
      {VK_ESCAPE, false, 0x1B},
      {VK_SPACE, false, 0x20},
      {VK_DELETE, false, 0x7F},
      {VK_ADD, false, 0x2B},
      {keys::kOemPlus, false, 0x2B},
      {keys::kOemMinus, false, 0x2D},
      {VK_DECIMAL, false, 0x2E},
      {VK_LEFT, false, 0x101},
      {VK_DOWN, false, 0x104},
      {VK_INSERT, false, 0x110},
      {VK_NEXT, false, 0x123},
      {VK_F1, false, 0x201},
      {VK_F6, false, 0x206},
      {VK_F12, false, 0x20C},
      {VK_SHIFT, true, 0x301},
      {VK_MENU, false, 0x303},
      {keys::kPause, false, 0x305},
      // Not on the panel.
      {VK_F1 + 6, false, 0},
      {VK_F1 + 10, false, 0},
      {VK_MULTIPLY, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CW26FrontPanelFrame::PanelKeyCode(c.vk, c.shift), c.code) << std::hex << c.vk;
  EXPECT_EQ(CW26FrontPanelFrame::ModifierWord(true, false, false), 1u);
  EXPECT_EQ(CW26FrontPanelFrame::ModifierWord(false, true, true), 6u);
}

TEST(W26PanelState, DecodesLedsAndSignedPotsAndRefusesShortStates) {
  const uint8_t bytes[18] = {0x24, 0x05, 0xFF, 0x03, 0x00, 0x00, 0xFF, 0xFF, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  CW26FrontPanelSurface::PanelState s;
  ASSERT_TRUE(CW26FrontPanelSurface::DecodePanelState(bytes, 18, s));
  EXPECT_EQ(s.leds, 0x0524);
  EXPECT_EQ(s.pots[0], 1023);
  EXPECT_EQ(s.pots[2], -1);
  EXPECT_EQ(s.pots[3], 8);
  CW26FrontPanelSurface::PanelState untouched;
  EXPECT_FALSE(CW26FrontPanelSurface::DecodePanelState(bytes, 17, untouched));
  EXPECT_EQ(untouched.leds, 0);
  // The display page is the highest lit soft-key LED.
  EXPECT_EQ(CW26FrontPanelSurface::PageOf(0x0024), 5);
  EXPECT_EQ(CW26FrontPanelSurface::PageOf(0x0004), 2);
  EXPECT_EQ(CW26FrontPanelSurface::PageOf(0x0700), 0);
  // Soft-key label bands along the bottom of the display.
  for (auto [x, key] : {std::pair{3, 1}, {20, 1}, {39, 1}, {41, 0}, {44, 2}, {163, 4}, {245, 6}, {246, 0}, {2, 0}})
    EXPECT_EQ(CW26FrontPanelSurface::SoftKeyAt(x), key) << x;
}

TEST(W26ThemeMenu, ListsTheLastFoundFirstWithIdsInSearchOrder) {
  const auto items = CW26FrontPanelFrame::ThemeMenu({"/t/a.rcc", "/t/b.rcc", "/t/c"});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].title, "c");
  EXPECT_EQ(items[0].id, 1002u);
  EXPECT_EQ(items[2].title, "a");
  EXPECT_EQ(items[2].id, 1000u);
}

class W26FrontPanel : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    CComCtrls::Init();
    keys::SetModifierSource([this] { return mods; });
    ASSERT_NE(Start(), nullptr);
    // The display answers every picture request (a unit that does not would end the link).
    unit.OnRaw({0x01}, {Bytes(1860, 0), Bytes(18, 0)});
    device->OnMenuCommand(3);
    ASSERT_NE(device->GetFrontPanel(), nullptr);
    frame = device->GetFrontPanel()->GetFrame();
    ASSERT_NE(frame, nullptr);
    surface = frame->GetSurface();
    ASSERT_NE(surface, nullptr);
  }
  void TearDown() override {
    keys::SetModifierSource({});
    CW26FrontPanelFrame::SetMenuRunner({});
    DeviceFixture::TearDown();
  }
  // Panel frames (section 0x2C) sent since `from`.
  std::vector<Bytes> Panel(size_t from) const {
    std::vector<Bytes> out;
    for (const Bytes& b : Bodies(from))
      if (!b.empty() && b[0] == 0x2C) out.push_back(b);
    return out;
  }
  bool Lit(UINT id) const { return static_cast<CButtonBase*>(surface->ControlAt(static_cast<int>(id)))->GetState(); }
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  // No panel theme pack lies beside the program.
  velmo::test::OwnProgramDir programDir;
  CW26FrontPanelFrame* frame = nullptr;
  CW26FrontPanelSurface* surface = nullptr;
};

TEST_F(W26FrontPanel, OpensAsTheUnitsShapedPanelNamedAfterIt) {
  EXPECT_TRUE(frame->IsCreated());
  EXPECT_EQ(frame->GetTitle(), device->GetName());
  EXPECT_EQ(frame->width(), 652);
  EXPECT_EQ(frame->height(), 244);
  EXPECT_FALSE(frame->HasTitleBar());
  EXPECT_EQ(surface->GetControlCount(), 38);
  // The skin's key colour is cut away: its corner is outside, its middle inside.
  EXPECT_FALSE(frame->mask().isEmpty());
  EXPECT_FALSE(frame->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(frame->mask().contains(QPoint(326, 122)));
  EXPECT_EQ(device->GetUICallbackContext(), frame);
}

TEST_F(W26FrontPanel, ControlsSendTheirPanelMessages) {
  struct Case {
    UINT id;
    int value;
    Bytes body;  // empty: nothing is sent
  } cases[] = {
      {1, 1, {0x2C, 0x01, 0x01}},                 // soft key 1 pressed
      {6, 0, {0x2C, 0x02, 0x06}},                 // soft key 6 released
      {8, 1, {0x2C, 0x01, 0x17}},                 // LED button of LED bit 0
      {15, 0, {0x2C, 0x02, 0x10}},                // LED button of LED bit 7
      {25, 1, {0x2C, 0x01, 0x0C}},                // the last panel key
      {27, 64, {0x2C, 0x04, 0x00, 0x00, 0x04}},   // pot 0 at 64: 512
      {34, 128, {0x2C, 0x04, 0x07, 0x7F, 0x07}},  // pot 7 at 128: clamped to 1023
      {26, -3, {0x2C, 0x03, 0x01, 0x03}},         // data wheel back 3
      {26, 2, {0x2C, 0x03, 0x00, 0x02}},
      {26, 0, {}},  // no step, no message
      {0, 1, {}},   // close button
      {35, 1, {}},  // an indicator
  };
  for (const Case& c : cases) {
    const size_t from = unit.mFrames.size();
    surface->OnControlChange(c.id, c.value);
    const auto sent = Panel(from);
    if (c.body.empty()) EXPECT_TRUE(sent.empty()) << c.id;
    else EXPECT_EQ(sent, std::vector<Bytes>{c.body}) << c.id;
  }
}

TEST_F(W26FrontPanel, DisplayClicksPressSoftKeysOrTouchTheScreen) {
  CW26ScreenGrabCtrl* display = surface->GetDisplay();
  auto click = [&](int x, int y) {
    const size_t from = unit.mFrames.size();
    display->OnLeftClick(0, CPoint(16 + 2 * x, 13 + 2 * y));
    return Panel(from);
  };
  EXPECT_EQ(click(20, 55), std::vector<Bytes>{Bytes({0x2C, 0x01, 0x01})});  // press, no release
  EXPECT_TRUE(click(41, 55).empty());
  EXPECT_EQ(click(20, 30), std::vector<Bytes>{Bytes({0x2C, 0x20, 0x14, 0x00, 0x1E, 0x00})});
  EXPECT_EQ(click(247, 50), std::vector<Bytes>{Bytes({0x2C, 0x20, 0x77, 0x01, 0x32, 0x00})});
}

TEST_F(W26FrontPanel, PcKeysSendOneDownAndOneUpWithTheirModifiers) {
  auto press = [&](UINT vk, UINT flags, int down) {
    const size_t from = unit.mFrames.size();
    frame->HandleKeyPress(vk, 1, flags, down);
    return Panel(from);
  };
  EXPECT_EQ(press('A', 0, 1), std::vector<Bytes>{Bytes({0x2C, 0x10, 0x61, 0x00, 0x00, 0x00})});
  EXPECT_TRUE(press('A', keys::kRepeatFlag, 1).empty());  // held: no more downs
  EXPECT_EQ(press('A', 0xC000, 0), std::vector<Bytes>{Bytes({0x2C, 0x11, 0x61, 0x00, 0x00, 0x00})});
  mods = Qt::ShiftModifier;
  EXPECT_EQ(press('A', 0, 1), std::vector<Bytes>{Bytes({0x2C, 0x10, 0x41, 0x00, 0x01, 0x00})});
  EXPECT_TRUE(Lit(CW26FrontPanelSurface::kShiftLed));  // the PC's Shift shows
  mods = Qt::ControlModifier;
  EXPECT_EQ(press('A', 0, 1), std::vector<Bytes>{Bytes({0x2C, 0x10, 0x61, 0x00, 0x02, 0x00})});
  EXPECT_TRUE(press(VK_F1 + 7, 0, 1).empty());  // F8 is not on the panel

  // F6 reaches the unit only as a release.
  mods = Qt::NoModifier;
  size_t from = unit.mFrames.size();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_F6, Qt::NoModifier);
  QApplication::sendEvent(frame, &down);
  QApplication::sendEvent(frame, &up);
  EXPECT_EQ(Panel(from), std::vector<Bytes>{Bytes({0x2C, 0x11, 0x06, 0x04, 0x00, 0x00})});
  // Tab and Shift+Tab are panel keys, not a move of the keyboard focus.
  for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    mods = m;
    from = unit.mFrames.size();
    const int key = m == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab;
    QKeyEvent tabDown(QEvent::KeyPress, key, m);
    QKeyEvent tabUp(QEvent::KeyRelease, key, m);
    QApplication::sendEvent(frame, &tabDown);
    QApplication::sendEvent(frame, &tabUp);
    const uint8_t shift = m == Qt::ShiftModifier ? 1 : 0;
    EXPECT_EQ(Panel(from), (std::vector<Bytes>{Bytes({0x2C, 0x10, 0x09, 0x00, shift, 0x00}),
                                               Bytes({0x2C, 0x11, 0x09, 0x00, shift, 0x00})}))
        << shift;
  }
  mods = Qt::NoModifier;
  // Keypad digits type the digit.
  from = unit.mFrames.size();
  QKeyEvent kp(QEvent::KeyPress, Qt::Key_4, Qt::KeypadModifier, "4");
  QApplication::sendEvent(frame, &kp);
  EXPECT_EQ(Panel(from), std::vector<Bytes>{Bytes({0x2C, 0x10, 0x34, 0x00, 0x00, 0x00})});
}

// The keys of the digit row are the panel's number keys whatever the layout types on them or
// whether Shift is held: a French layout types "&" on the 1 key and the digit only with Shift,
// and Shift may go up before the key does. Key codes as X and Wayland give them (10 is the 1
// key, 19 the 0 key).
TEST_F(W26FrontPanel, DigitRowKeysSendTheirDigitOnAnyLayoutAndWithShift) {
  struct Case {
    const char* what;
    int downKey;
    Qt::KeyboardModifiers downMods;
    const char* downText;
    int upKey;
    Qt::KeyboardModifiers upMods;
    quint32 scanCode;
    uint8_t digit, shift;
  } cases[] = {
      {"French 1 key alone", Qt::Key_Ampersand, Qt::NoModifier, "&", Qt::Key_Ampersand, Qt::NoModifier, 10, '1', 0},
      {"French 1 key with Shift, Shift up first", Qt::Key_1, Qt::ShiftModifier, "1", Qt::Key_Ampersand, Qt::NoModifier,
       10, '1', 1},
      {"French 0 key with Shift", Qt::Key_0, Qt::ShiftModifier, "0", Qt::Key_0, Qt::ShiftModifier, 19, '0', 1},
      {"US Shift+1", Qt::Key_Exclam, Qt::ShiftModifier, "!", Qt::Key_Exclam, Qt::ShiftModifier, 10, '1', 1},
      {"US 7", Qt::Key_7, Qt::NoModifier, "7", Qt::Key_7, Qt::NoModifier, 16, '7', 0},
      // The release is named "-" by the layout once Shift is up: it ends the 6 pressed.
      {"French 6 key with Shift, Shift up first", Qt::Key_6, Qt::ShiftModifier, "6", Qt::Key_Minus, Qt::NoModifier, 15,
       '6', 1},
  };
  for (const Case& c : cases) {
    const size_t from = unit.mFrames.size();
    mods = c.downMods;
    QKeyEvent down(QEvent::KeyPress, c.downKey, c.downMods, c.scanCode, 0, 0, c.downText);
    QApplication::sendEvent(frame, &down);
    mods = c.upMods;
    QKeyEvent up(QEvent::KeyRelease, c.upKey, c.upMods, c.scanCode, 0, 0);
    QApplication::sendEvent(frame, &up);
    EXPECT_EQ(Panel(from), (std::vector<Bytes>{Bytes({0x2C, 0x10, c.digit, 0x00, c.shift, 0x00}),
                                               Bytes({0x2C, 0x11, c.digit, 0x00, uint8_t(c.upMods ? 1 : 0), 0x00})}))
        << c.what;
  }
  // A character of the digit row that is a panel key of its own stays that key: "-" on the
  // French 6 key.
  mods = Qt::NoModifier;
  const size_t from = unit.mFrames.size();
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, 15, 0, 0, "-");
  QApplication::sendEvent(frame, &minus);
  EXPECT_EQ(Panel(from), std::vector<Bytes>{Bytes({0x2C, 0x10, 0x2D, 0x00, 0x00, 0x00})});
}

TEST_F(W26FrontPanel, PanelStateFromTheUnitLightsLedsSetsPotsAndThePage) {
  std::vector<uint8_t> state = {0x24, 0x04};  // LED bits 2, 5 and 10 (SHIFT)
  for (int pot : {1023, 0, 512, 8, 0, 0, 0, 0}) {
    state.push_back(static_cast<uint8_t>(pot & 0xFF));
    state.push_back(static_cast<uint8_t>(pot >> 8));
  }
  unit.OnRaw({0x01}, {Bytes(1860, 0x0F), state});
  surface->GetDisplay()->RequestScreenGrab();
  EXPECT_EQ(surface->GetLEDBits(), 0x0424);
  EXPECT_EQ(surface->GetPage(), 5);
  EXPECT_EQ(surface->GetDisplay()->GetGrabInterval(), 50);
  EXPECT_TRUE(Lit(CW26FrontPanelSurface::kShiftLed));
  EXPECT_FALSE(Lit(CW26FrontPanelSurface::kLed8));
  EXPECT_TRUE(Lit(12));  // LED bit 2
  EXPECT_TRUE(Lit(11));  // LED bit 5
  EXPECT_FALSE(Lit(8));  // LED bit 0
  auto pot = [&](int i) {
    return static_cast<CStripPotControl*>(surface->ControlAt(CW26FrontPanelSurface::kFirstPot + i))->GetOutput();
  };
  EXPECT_EQ(pot(0), 127);
  EXPECT_EQ(pot(2), 64);
  EXPECT_EQ(pot(3), 1);
}

TEST_F(W26FrontPanel, AShortPanelStateChangesNothing) {
  unit.OnRaw({0x01}, {Bytes(1860, 0), Bytes{0xFF, 0x00, 0x01}});
  surface->GetDisplay()->RequestScreenGrab();
  EXPECT_EQ(surface->GetLEDBits(), 0);
  EXPECT_EQ(surface->GetPage(), 0);
}

TEST_F(W26FrontPanel, RenameNotificationRetitlesAndShortMessagesAreNotRead) {
  // The name changes underneath (the device's own SetName would retitle the window at once).
  device->CBaseDevice::SetName("Renamed Unit");
  CVelmoMsg shortMsg(device, 80, 0);
  shortMsg.GetData()[7] = 2;
  shortMsg.GetData()[8] = 2;
  shortMsg.SetDataLen(8);  // bytes 7 and 8 are not part of it
  EXPECT_EQ(CW26FrontPanelFrame::UICallback(&shortMsg, frame), 1u);
  EXPECT_NE(frame->GetTitle(), "Renamed Unit");
  shortMsg.SetDataLen(10);
  EXPECT_EQ(CW26FrontPanelFrame::UICallback(&shortMsg, frame), 1u);
  EXPECT_EQ(frame->GetTitle(), "Renamed Unit");
  EXPECT_EQ(CW26FrontPanelFrame::UICallback(nullptr, frame), 0u);
}

TEST_F(W26FrontPanel, RightClickWithoutThemesOffersADisabledEntryAndNoFailure) {
  QStringList shown;
  CW26FrontPanelFrame::SetMenuRunner([&](QMenu& menu, QPoint) -> QAction* {
    for (QAction* a : menu.actions()) shown << a->text() + (a->isEnabled() ? "" : " (off)");
    return menu.actions().value(0);
  });
  frame->OnRightClick(0, CPoint(100, 100));
  EXPECT_EQ(shown, QStringList{"No panel themes installed (off)"});
  EXPECT_EQ(frame->GetThemeCount(), 0u);
  EXPECT_TRUE(frame->OnCommand(1000, 0));  // no menu open: ignored, still handled
  EXPECT_NE(device->GetThemeResource(), nullptr);
}

// A pack removed from the theme folders while the theme menu is open: picking another pack
// there still installs that pack (not the one now in its place in the folders), and picking the
// removed one is told, the theme in use staying.
TEST_F(W26FrontPanel, APackRemovedWhileTheThemeMenuIsOpen) {
  const std::string folder = velmo::Paths::DataDir() + "/Themes/W26";
  std::string pick;
  CW26FrontPanelFrame::SetMenuRunner([&](QMenu& menu, QPoint) -> QAction* {
    std::filesystem::remove_all(folder + "/A.rcc");
    for (QAction* a : menu.actions())
      if (a->text().toStdString() == pick) return a;
    return nullptr;
  });
  struct Case {
    const char* pick;
    const char* installed;  // the theme in use afterwards
    const char* told;       // the box's text, or null for none
  };
  for (const Case& c : {Case{"B", "B", nullptr},
                        Case{"A", "B", "The theme pack \"A\" is no longer installed. The theme in use stays."}}) {
    SCOPED_TRACE(c.pick);
    for (const char* name : {"A.rcc", "B.rcc"}) std::filesystem::create_directories(folder + "/" + name + "/bitmap");
    ui.host.boxes.clear();
    pick = c.pick;
    frame->OnRightClick(0, CPoint(100, 100));
    ASSERT_NE(device->GetThemeResource(), nullptr);
    EXPECT_EQ(device->GetThemeResource()->Name(), c.installed);
    std::vector<std::string> told;
    for (const auto& box : ui.host.boxes) told.push_back(box.text);
    EXPECT_EQ(told, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
  }
  std::filesystem::remove_all(folder);
}

TEST_F(W26FrontPanel, DeletingThePanelDetachesItFromTheDevice) {
  CInternalMsg remove(eIntMsgDeleteFrontPanel, nullptr);
  device->OnBroadcastMessage(&remove);
  EXPECT_EQ(device->GetFrontPanel(), nullptr);
  EXPECT_EQ(device->GetUICallback(), nullptr);
  // A reply routed afterwards reaches no window.
  w26::CW26Msg msg(device, device, 80);
  msg.SetDataLen(w26::CW26SysEx::MakePanelButtonMsg(msg.GetData(), 1, 1, 0));
  msg.Send();
}

}  // namespace
}  // namespace w26test
