#pragma once
// The one surface of the newer family's front panel: the display mirror, soft keys, LED
// buttons, panel keys, data wheel and pots over the skin. Every press, turn and touch goes to
// the unit as a front-panel message; LEDs and pots show the panel state the unit sends with
// each display picture.
#include <array>
#include <cstddef>
#include <cstdint>

#include "controls/CControlSurface.h"

class CW26ScreenGrabCtrl;
class C3SLEDButton;
class CStripPotControl;
class CControl;

namespace VELMO_NS {

class CW26FrontPanelSurface : public CControlSurface {
 public:
  enum : UINT {
    kClose = 0,
    kFirstSoftKey = 1,
    kLastSoftKey = 6,
    kDisplay = 7,
    kFirstLedButton = 8,
    kLastPanelKey = 25,
    kDataWheel = 26,
    kFirstPot = 27,
    kLastPot = 34,
    kShiftLed = 35,
    kLed8 = 36,
    kLed9 = 37,
  };
  static constexpr size_t kPanelStateSize = 18;

  // The panel state the unit sends after each display picture (little-endian).
  struct PanelState {
    uint16_t leds = 0;
    std::array<int16_t, 8> pots{};
  };
  // False (and `out` untouched) when fewer than 18 bytes arrived.
  static bool DecodePanelState(const uint8_t* bytes, size_t length, PanelState& out);
  // The display page: the highest lit soft-key LED (bits 0 to 7), 0 when none is lit.
  static uint8_t PageOf(uint16_t leds);
  // The soft key (1 to 6) whose label lies under display column x; 0 between them.
  static int SoftKeyAt(int x);
  // The button code of a LED button or panel key (ids 8 to 25); 0 for other ids.
  static uint8_t KeyCode(UINT id);

  CW26FrontPanelSurface(CSurfaceContainer* container, CRect bounds);

  bool CreateControls() override;
  void OnControlChange(UINT id, int value) override;
  void OnActive(bool active) override;
  void DrawLabels(CDC* dc) override;

  void UpdateLEDs();
  void SetShiftLED(bool on);

  CW26ScreenGrabCtrl* GetDisplay() const { return mpDisplay; }
  uint16_t GetLEDBits() const { return mLEDBits; }
  uint8_t GetPage() const { return mPage; }

 private:
  // Sends one front-panel message built into an 80-byte buffer; answers the reply status.
  template <typename Build>
  uint8_t Send(Build build);

  // Shows the last panel state on the LEDs, the display page and the pots.
  void ApplyState();

  CW26ScreenGrabCtrl* mpDisplay = nullptr;
  PanelState mState;
  bool mHaveState = false;
  uint16_t mLEDBits = 0;
  uint8_t mPage = 0;
  std::array<C3SLEDButton*, 8> mSoftKeyLEDs{};
  std::array<CStripPotControl*, 8> mPots{};
};

}  // namespace VELMO_NS
