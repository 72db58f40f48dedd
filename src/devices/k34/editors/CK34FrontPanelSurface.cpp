/*
 * Turns clicks and turns on the drawn panel into messages for the unit and shows the LED state
 * that comes back with each display picture. CreateControls builds the controls, and
 * OnControlChange sorts their changes by id: the display's value updates the LEDs, the wheel sends
 * steps, and ids with a key code send a press or release. Everything sent goes through SendPanel,
 * whose reply status decides what follows. The frame that owns the surface switches the display
 * off while its game runs, and DrawLabels then paints the game.
 */
#include "editors/CK34FrontPanelSurface.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/CButtonBase.h"
#include "controls/CComCtrls.h"
#include "controls/CFontManager.h"
#include "model/CK34Device.h"
#include "editors/CK34FrontPanelFrame.h"
#include "controls/CRotaryEncoder.h"
#include "controls/CScreenGrabCtrl.h"
#include "editors/CSnakeGame.h"
#include "controls/CSurfaceContainer.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "devices/common/editors/PanelKeys.h"

namespace VELMO_NS {
namespace {

// LED buttons, ids 18 to 25, left to right: the LED bit each shows (and sends as 0x40 + bit).
constexpr std::array<uint8_t, 8> kLedBits = {4, 0, 2, 3, 1, 5, 6, 7};
constexpr std::array<int, 8> kLedLeft = {28, 74, 120, 166, 212, 258, 304, 352};
struct Key {
  CRect rect;
  UINT bitmap;
  unsigned code;
};
// Panel keys, ids 27 to 36.
constexpr std::array<Key, 10> kKeys = {{{CRect(432, 142, 458, 162), 12009, 0x64},
                                        {CRect(486, 142, 512, 162), 12009, 0x65},
                                        {CRect(459, 186, 485, 206), 12010, 0x67},
                                        {CRect(432, 224, 458, 244), 12009, 0x6A},
                                        {CRect(486, 224, 512, 244), 12009, 0x6B},
                                        {CRect(432, 264, 458, 284), 12009, 0x68},
                                        {CRect(486, 264, 512, 284), 12009, 0x69},
                                        {CRect(420, 323, 446, 343), 12009, 0x6C},
                                        {CRect(456, 323, 482, 343), 12009, 0x6D},
                                        {CRect(492, 323, 518, 343), 12009, 0x6E}}};

}  // namespace

// Soft key ids 1 to 16 give 0x48 to 0x57. Id 18 takes kLedBits[0] = 4 and gives 0x44; id 32 takes
// kKeys[5] and gives 0x68, the SHIFT code. The order of both tables is therefore part of the id
// scheme.
unsigned CK34FrontPanelSurface::KeyCode(UINT id) {
  if (id >= kFirstSoftKey && id <= kLastSoftKey) return id + 0x47;
  if (id >= kFirstLedButton && id <= kLastLedButton) return 0x40u + kLedBits[id - kFirstLedButton];
  if (id >= kFirstKey && id <= kUser3) return kKeys[id - kFirstKey].code;
  return 0;
}

CK34FrontPanelSurface::CK34FrontPanelSurface(CSurfaceContainer* container, CRect bounds)
    : CControlSurface(container, bounds, 0, true) {}

// No control is given an id here; the order of the AddControl calls matches the id enum, so a
// control added or moved must keep the two in step.
bool CK34FrontPanelSurface::CreateControls() {
  AddControl(new CPushButton(CRect(496, 10, 522, 30), 12011, true));
  for (int i = 0; i < 8; ++i) {
    const int y = 46 + 30 * i;
    AddControl(new CFButton(CRect(18, y, 142, y + 16), CRect(22, y, 42, y + 16), 0));
  }
  for (int i = 0; i < 8; ++i) {
    const int y = 46 + 30 * i;
    AddControl(new CFButton(CRect(272, y, 398, y + 16), CRect(372, y, 392, y + 16), 0));
  }
  mpDisplay = new CScreenGrabCtrl(CRect(46, 38, 366, 278));
  AddControl(mpDisplay);
  for (size_t i = 0; i < kLedBits.size(); ++i) {
    auto* led = new CLEDButton(CRect(kLedLeft[i], 320, kLedLeft[i] + 35, 350), 12012, true);
    // Stored by LED bit, not by position: the leftmost button goes to mLEDs[4], so UpdateLEDs can
    // walk the byte bit by bit.
    mLEDs[kLedBits[i]] = led;
    AddControl(led);
  }
  AddControl(new CRotaryEncoder(CRect(435, 48, 512, 124), 12008));
  for (const Key& key : kKeys) {
    auto* button = new CPushButton(key.rect, key.bitmap, true);
    if (key.code == kShiftCode) mpShiftKey = button;
    AddControl(button);
  }
  UpdateLEDs();
  return true;
}

void CK34FrontPanelSurface::OnControlChange(UINT id, int value) {
  auto& sx = CK34Device::mSysExBuilder;
  CNode* node = GetNode();
  if (id == kDisplay) {
    const auto leds = static_cast<uint8_t>(value);
    // Until the LED buttons exist the byte is not remembered, so the same byte arriving later
    // still counts as a change.
    if (leds != mLEDBits && mLEDs[0]) {
      mLEDBits = leds;
      UpdateLEDs();
    }
    return;
  }
  if (id == kDataWheel) {
    if (!node || value == 0) return;
    const uint8_t status = SendPanel(node, [&](uint8_t* b, size_t c) { return sx.MakePanelWheelMsg(b, c, value); });
    // An accepted turn asks for a new picture at once, without waiting for the next timed grab.
    if (status == 'D' && mpDisplay) mpDisplay->RequestScreenGrab();
    return;
  }
  const unsigned code = KeyCode(id);
  // Ids without a key code, such as the close button's 0, send nothing.
  if (!code) return;
  const unsigned pressed = value != 0 ? 1 : 0;
  if (id < kUser1) {
    SendPanel(node, [&](uint8_t* b, size_t c) { return sx.MakePanelKeyMsg(b, c, code, pressed); });
    return;
  }
  // User keys 1 to 3 take the PC's Shift key as the panel's SHIFT around them.
  const bool shift = panelkeys::CurrentModifiers().testFlag(Qt::ShiftModifier);
  // SHIFT must go down before the user key and, further below, come up after it, so that it
  // encloses the whole press.
  if (pressed && shift) SendPanel(node, [&](uint8_t* b, size_t c) { return sx.MakePanelKeyMsg(b, c, kShiftCode, 1); });
  std::string bytes;
  const uint8_t status = SendPanel(node, [&](uint8_t* b, size_t c) {
    const int n = sx.MakePanelKeyMsg(b, c, code, pressed);
    // Room for two hex digits, the space and the terminator, as in "6C ".
    char hex[4];
    for (int i = 0; i < n; ++i) {
      std::snprintf(hex, sizeof hex, "%X ", b[i]);
      bytes += hex;
    }
    return n;
  });
  DebugLog::Out(">>> User %u %s\n%s\nreply  = %s\n", id - kUser1 + 1, pressed ? "down" : "up", bytes.c_str(),
                status == 'D' ? "Done" : "Error");
  if (!pressed && shift) SendPanel(node, [&](uint8_t* b, size_t c) { return sx.MakePanelKeyMsg(b, c, kShiftCode, 0); });
  if (status == 'E') DebugLog::Out("!! Keypress failed\n");
}

void CK34FrontPanelSurface::UpdateLEDs() {
  // With mLEDBits 0x11, bits 0 and 4 light the second and the first button from the left.
  for (size_t i = 0; i < mLEDs.size(); ++i)
    if (mLEDs[i]) mLEDs[i]->SetState((mLEDBits >> i) & 1);
}

void CK34FrontPanelSurface::EnableDisplay(bool enable) {
  if (!mpDisplay) return;
  mpDisplay->Enable(enable);
  mpDisplay->Redraw();
}

void CK34FrontPanelSurface::OnActive(bool active) {
  if (mpDisplay) mpDisplay->OnActive(active);
  // The title's colour depends on the active state, so the whole surface is redrawn.
  Redraw();
}

void CK34FrontPanelSurface::DrawLabels(CDC* dc) {
  CSurfaceContainer* view = GetContainer();
  CContainerFrame* window = view ? view->GetFrame() : nullptr;
  if (!dc || !window) return;
  view->DrawLabel(dc, CRect(46, 20, 240, 34), window->GetTitle(), CComCtrls::GetFontManager()->GetBigArial(), 0,
                  view->IsActive() ? 0xFFFFFF : 0xC0C0C0, 0, 0, false, false);
  // Drawn last, so the game lies over the title and is painted only while one is running.
  if (auto* panel = dynamic_cast<CK34FrontPanelFrame*>(window))
    if (CSnakeGame* game = panel->GetGame()) game->Draw(dc);
}

}  // namespace VELMO_NS
