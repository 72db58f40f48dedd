/*
 * Builds the panel's controls and links them with the unit in both directions. User actions arrive
 * in OnControlChange, which picks the message and hands its builder to Send. The display reports a
 * new picture through the same method; its panel state is then decoded into mState and shown by
 * ApplyState. Control ids tie it together: they follow the order in which CreateControls adds the
 * controls, and the tables and range tests here rely on that order.
 */
#include "editors/CW26FrontPanelSurface.h"

#include <algorithm>

#include "controls/CButtonBase.h"
#include "framework/CNode.h"
#include "controls/CRotaryEncoder.h"
#include "controls/CStripPotControl.h"
#include "controls/CSurfaceContainer.h"
#include "protocol/CW26Msg.h"
#include "controls/CW26ScreenGrabCtrl.h"
#include "protocol/CW26SysEx.h"

namespace VELMO_NS {
namespace {

// LED button i (ids 8 to 15) shows LED bit kLedBitOfButton[i].
constexpr std::array<uint8_t, 8> kLedBitOfButton = {0, 4, 1, 5, 2, 6, 3, 7};
// In id order, upper row first. With the table above, the upper row shows bits 0, 4, 1, 5 and the
// lower row 2, 6, 3, 7.
constexpr std::array<CRect, 8> kLedButtonRects = {
    CRect(315, 181, 341, 199), CRect(357, 181, 383, 199), CRect(399, 181, 425, 199), CRect(441, 181, 467, 199),
    CRect(340, 213, 366, 231), CRect(382, 213, 408, 231), CRect(424, 213, 450, 231), CRect(466, 213, 492, 231)};
// The place of an entry in kPanelKeys sets its id, and through the id its button code, so
// reordering the entries needs the same change in kKeyCodes.
struct PanelKey {
  CRect rect;
  UINT bitmap;
};
// Panel keys, ids 16 to 25.
constexpr std::array<PanelKey, 10> kPanelKeys = {{{CRect(488, 182, 514, 200), 13808},
                                                  {CRect(552, 138, 578, 156), 13810},
                                                  {CRect(592, 138, 618, 156), 13809},
                                                  {CRect(536, 172, 562, 190), 13807},
                                                  {CRect(575, 172, 601, 190), 13807},
                                                  {CRect(614, 172, 640, 190), 13807},
                                                  {CRect(523, 44, 545, 99), 13803},
                                                  {CRect(617, 44, 639, 99), 13804},
                                                  {CRect(553, 14, 608, 35), 13805},
                                                  {CRect(553, 107, 608, 128), 13806}}};
// Button codes of ids 8 to 25.
constexpr std::array<uint8_t, 18> kKeyCodes = {0x17, 0x13, 0x16, 0x12, 0x15, 0x11, 0x14, 0x10, 0x07,
                                               0x1A, 0x19, 0x08, 0x09, 0x0A, 0x0D, 0x0E, 0x0F, 0x0C};
}  // namespace

// Two LED bytes and eight two-byte pots make the 18 bytes; the last pot lies in bytes 16 and 17.
// Bytes 0x01, 0x04 at the start give leds 0x0401, which is bits 0 and 10.
bool CW26FrontPanelSurface::DecodePanelState(const uint8_t* b, size_t length, PanelState& out) {
  if (!b || length < kPanelStateSize) return false;
  out.leds = static_cast<uint16_t>(b[0] | (b[1] << 8));
  for (size_t i = 0; i < 8; ++i)
    out.pots[i] = static_cast<int16_t>(static_cast<uint16_t>(b[2 + 2 * i] | (b[3 + 2 * i] << 8)));
  return true;
}

// The loop goes upwards and keeps the last hit: 0x12 has bits 1 and 4 set and gives page 4. Bits 8
// and up are ignored.
uint8_t CW26FrontPanelSurface::PageOf(uint16_t leds) {
  uint8_t page = 0;
  for (uint8_t i = 0; i < 8; ++i)
    if (leds & (1u << i)) page = i;
  return page;
}

// Both ends of a band belong to it: x = 44 gives key 2, while x = 41 falls in a gap and gives 0.
int CW26FrontPanelSurface::SoftKeyAt(int x) {
  static constexpr int kBands[6][2] = {{3, 39}, {44, 79}, {84, 121}, {126, 163}, {168, 203}, {208, 245}};
  for (int k = 0; k < 6; ++k)
    if (x >= kBands[k][0] && x <= kBands[k][1]) return k + 1;
  return 0;
}

// Id 16, the first panel key, reads entry 8 and gives 0x07. Soft keys are not in the table; their
// ids are sent as they are.
uint8_t CW26FrontPanelSurface::KeyCode(UINT id) {
  return id >= kFirstLedButton && id <= kLastPanelKey ? kKeyCodes[id - kFirstLedButton] : 0;
}

CW26FrontPanelSurface::CW26FrontPanelSurface(CSurfaceContainer* container, CRect bounds)
    : CControlSurface(container, bounds, 0, true) {}

// The order of the AddControl calls must match the id enum: close, six soft keys, display, eight
// LED buttons, ten panel keys, wheel, eight pots and three indicators fill ids 0 to 37.
bool CW26FrontPanelSurface::CreateControls() {
  AddControl(new CAlphaPushButton(CRect(620, 4, 640, 24), 12011, true));
  for (int x : {40, 123, 206, 289, 372, 455}) AddControl(new CAlphaPushButton(CRect(x, 140, x + 26, 158), 13807, true));
  mpDisplay = new CW26ScreenGrabCtrl(CRect(16, 13, 512, 133));
  AddControl(mpDisplay);
  for (size_t i = 0; i < kLedButtonRects.size(); ++i) {
    auto* led = new C3SLEDButton(kLedButtonRects[i], 13802, true);
    // Stored by LED bit, not by position, so UpdateLEDs can index with the bit number: the second
    // button goes into slot 4.
    mSoftKeyLEDs[kLedBitOfButton[i]] = led;
    AddControl(led);
  }
  for (const PanelKey& key : kPanelKeys) AddControl(new CAlphaPushButton(key.rect, key.bitmap, true));
  AddControl(new CRotaryEncoder(CRect(538, 29, 623, 113), 12008));
  for (size_t i = 0; i < mPots.size(); ++i) {
    const int x = 18 + 34 * static_cast<int>(i);
    mPots[i] = new CStripPotControl(CRect(x, 194, x + 30, 226), 0, 128, 12021, 37, CRect(), false, 0);
    AddControl(mPots[i]);
  }
  for (auto [rect, bitmap] : {std::pair{CRect(606, 207, 642, 227), 13811u}, std::pair{CRect(518, 24, 534, 34), 13812u},
                              std::pair{CRect(518, 110, 534, 120), 13812u}}) {
    auto* led = new CAlphaPushButton(rect, bitmap, true);
    AddControl(led);
    led->Enable(false);  // indicators: clicks do nothing
  }
  // The first picture arrived while the controls were being made: show its state now.
  if (mHaveState) ApplyState();
  return true;
}

// Answers 0 when there is no node, no device or the builder wrote nothing, so a caller testing for
// a certain status also covers a message that was never sent.
template <typename Build>
uint8_t CW26FrontPanelSurface::Send(Build build) {
  CNode* node = GetNode();
  CNode* device = node ? node->GetDeviceNode() : nullptr;
  if (!device) return 0;
  CW26Msg msg(device, device, 80);
  msg.SetDataLen(build(msg.GetData()));
  if (msg.GetDataLen() == 0) return 0;
  msg.Send();
  return msg.GetReplyStatus();
}

void CW26FrontPanelSurface::OnControlChange(UINT id, int value) {
  // Until the display is made, changes reported by the other controls are dropped.
  if (!mpDisplay) return;
  if (id >= kFirstSoftKey && id <= kLastSoftKey) {
    Send([&](uint8_t* b) { return CW26SysEx::MakePanelButtonMsg(b, id, value != 0, 0); });
  } else if (id >= kFirstLedButton && id <= kLastPanelKey) {
    Send([&](uint8_t* b) { return CW26SysEx::MakePanelButtonMsg(b, KeyCode(id), value != 0, 0); });
  } else if (id == kDataWheel) {
    if (!GetNode() || value == 0) return;
    // Clamped before narrowing: a turn of 200 becomes 127, where a bare cast would turn it into
    // -56 and reverse the direction.
    const auto steps = static_cast<int8_t>(std::clamp(value, -127, 127));
    if (Send([&](uint8_t* b) { return CW26SysEx::MakePanelWheelMsg(b, steps, 0); }) == 'D')
      mpDisplay->RequestScreenGrab();
  } else if (id >= kFirstPot && id <= kLastPot) {
    // The pot's 0 to 128 becomes 0 to 1024; ApplyState shifts right by 3 to come back, so 64 is
    // sent as 512 and shown as 64 again.
    const auto level = static_cast<uint16_t>(std::clamp(value, 0, 128) * 8);
    Send([&](uint8_t* b) { return CW26SysEx::MakePanelControlMsg(b, id - kFirstPot, level, 0); });
  } else if (id == kDisplay && value == -1) {
    const CPoint at = mpDisplay->GetMouseCoords();
    if (at.y > 50) {
      // The soft-key labels along the bottom of the display press their key (the unit
      // releases it by itself).
      if (const int key = SoftKeyAt(at.x))
        Send([&](uint8_t* b) { return CW26SysEx::MakePanelButtonMsg(b, static_cast<uint32_t>(key), 1, 0); });
    } else {
      // Negative coordinates become 0, as -1 would wrap to 65535 in the unsigned type.
      const auto x = static_cast<uint16_t>(std::max(0, at.x)), y = static_cast<uint16_t>(std::max(0, at.y));
      Send([&](uint8_t* b) { return CW26SysEx::MakePanelLCDClickMsg(b, x, y, 0); });
    }
  } else if (id == kDisplay && value == 1) {
    // Value 1 from the display means a picture has arrived. If the panel state is too short, the
    // last one stays on show.
    const CVelmoMsg& msg = mpDisplay->GetMessage();
    if (!DecodePanelState(mpDisplay->GetFrontPanelData(), std::min(msg.GetDataLen(), msg.GetBufferSize()), mState))
      return;
    mHaveState = true;
    ApplyState();
  }
}

void CW26FrontPanelSurface::ApplyState() {
  mLEDBits = mState.leds;
  UpdateLEDs();
  // A negative reading ends at 0 and one above 1024 at 128.
  for (size_t i = 0; i < mPots.size(); ++i)
    if (mPots[i]) mPots[i]->SetValue(std::clamp(mState.pots[i] >> 3, 0, 128));
}

// Also sets the display page, and tells the display about it just when it differs from the last
// one.
void CW26FrontPanelSurface::UpdateLEDs() {
  if (CControl* c = ControlAt(kShiftLed)) c->SetValue((mLEDBits >> 10) & 1);
  if (CControl* c = ControlAt(kLed8)) c->SetValue((mLEDBits >> 8) & 1);
  if (CControl* c = ControlAt(kLed9)) c->SetValue((mLEDBits >> 9) & 1);
  for (size_t i = 0; i < mSoftKeyLEDs.size(); ++i)
    if (mSoftKeyLEDs[i]) mSoftKeyLEDs[i]->SetState(mLEDBits & (1u << i));
  const uint8_t page = PageOf(mLEDBits);
  if (page != mPage && mpDisplay) mpDisplay->SetPage(page);
  mPage = page;
}

// Changes the lamp but not mLEDBits, so the next panel state from the unit overrules it with bit
// 10.
void CW26FrontPanelSurface::SetShiftLED(bool on) {
  if (CControl* c = ControlAt(kShiftLed)) c->SetValue(on ? 1 : 0);
}

void CW26FrontPanelSurface::OnActive(bool active) {
  if (mpDisplay) mpDisplay->OnActive(active);
  Redraw();
}

void CW26FrontPanelSurface::DrawLabels(CDC*) {}

}  // namespace VELMO_NS
