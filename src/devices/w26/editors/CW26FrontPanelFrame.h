#pragma once
// The front-panel mirror of one newer-family unit: the shared front-panel window (skin, theme
// menu, re-title) holding the panel surface (display, keys, LEDs, data wheel, pots). PC keys
// become panel key messages.
#include <cstdint>

#include "devices/common/editors/CFrontPanelFrameBase.h"

namespace VELMO_NS {

class CW26FrontPanelSurface;

class CW26FrontPanelFrame : public CFrontPanelFrameBase {
 public:
  explicit CW26FrontPanelFrame(CFrontPanelCreator* creator);
  ~CW26FrontPanelFrame() override;

  bool CreateSurfaces() override;
  void HandleKeyPress(UINT key, UINT repeat, UINT flags, int down) override;

  // The panel key code of a PC key (0: the key is not mapped).
  static uint32_t PanelKeyCode(UINT virtualKey, bool shift);
  // The modifier word of a key message: bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
  static uint32_t ModifierWord(bool shift, bool ctrl, bool alt);
  CW26FrontPanelSurface* GetSurface() const { return mpSurface; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CW26FrontPanelSurface* mpSurface = nullptr;
};

}  // namespace VELMO_NS
