#pragma once
// The front-panel mirror of one older-family unit: the shared front-panel window (skin, theme
// menu, re-title) holding the panel surface. PC keys become panel key, wheel and character
// messages; Esc turns the display into a small game and back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/CScreenGrabCtrl.h"
#include "devices/common/editors/CFrontPanelFrameBase.h"

namespace VELMO_NS {

class CK34FrontPanelSurface;
class CSnakeGame;

class CK34FrontPanelFrame : public CFrontPanelFrameBase {
 public:
  static constexpr UINT kGameTimer = 1;
  // The game's tick: the pace its speeds were made for.
  static constexpr UINT kGameTickMs = 16;
  static constexpr CRect kGameRect{110, 60, 302, 252};

  // What a PC key does on the unit.
  struct KeyAction {
    enum Kind { kNone, kKey, kWheel, kChar } kind = kNone;
    int value = 0;  // key code, wheel steps or character
    bool operator==(const KeyAction&) const = default;
  };
  static KeyAction MapKey(UINT virtualKey, bool shift, bool down);
  // Whether a typed character may go to the unit (7-bit only).
  static bool Sendable(unsigned character) { return character < 0x80; }
  // Where the game's random numbers come from (the C library's when not set).
  static void SetGameRandom(std::function<int()> random);

  explicit CK34FrontPanelFrame(CFrontPanelCreator* creator);
  ~CK34FrontPanelFrame() override;

  bool CreateSurfaces() override;
  void HandleKeyPress(UINT key, UINT repeat, UINT flags, int down) override;
  void HandleCharInput(UINT ch, UINT repeat, UINT flags) override;
  void DoTimer() override;
  // The device's timer tick: the display grabs, unless its own timer read it within the last
  // kDeviceTickSkipMs.
  virtual void OnTimer();
  static constexpr unsigned kDeviceTickSkipMs = CScreenGrabCtrl::kGrabPeriodMs * 3 / 2;

  CK34FrontPanelSurface* GetSurface() const { return mpSurface; }
  CSnakeGame* GetGame() const { return mpGame.get(); }
  bool IsKeypadDigitHeld() const { return mKeypadDigitHeld; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ToggleGame();
  CK34FrontPanelSurface* mpSurface = nullptr;
  std::unique_ptr<CSnakeGame> mpGame;
  bool mKeypadDigitHeld = false;
};

}  // namespace VELMO_NS
