#pragma once
// The front-panel mirror of one newer-family unit: a borderless window cut out of its skin,
// holding the panel surface (display, keys, LEDs, data wheel, pots). PC keys become panel key
// messages, a right click offers the installed panel themes, and the window re-titles itself
// when the unit is renamed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CContainerFrame.h"
#include "devices/common/editors/PanelThemeMenu.h"

class CVelmoMsg;
class QMenu;
class QAction;

namespace VELMO_NS {

class CFrontPanelCreator;
class CW26FrontPanelSurface;

class CW26FrontPanelFrame : public CContainerFrame {
 public:
  static constexpr UINT kThemeCommandBase = 1000;
  static constexpr COLORREF kKeyColour = 0xFF00FF;
  static constexpr COLORREF kKeyTolerance = 0x000100;

  explicit CW26FrontPanelFrame(CFrontPanelCreator* creator);
  ~CW26FrontPanelFrame() override;

  bool CreateSurfaces() override;
  void OnResourceHandleChange() override;
  void OnWindowClose() override;
  void HandleKeyPress(UINT key, UINT repeat, UINT flags, int down) override;
  void OnRightClick(UINT flags, CPoint point) override;
  bool OnCommand(UINT id, int code) override;

  // The panel key code of a PC key (0: the key is not mapped).
  static uint32_t PanelKeyCode(UINT virtualKey, bool shift);
  // The modifier word of a key message: bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
  static uint32_t ModifierWord(bool shift, bool ctrl, bool alt);
  // The theme menu of these packs (in search order): the last found first, each id naming
  // the pack's place in the search order.
  using ThemeItem = PanelThemeItem;
  static std::vector<ThemeItem> ThemeMenu(const std::vector<std::string>& paths);
  // The device's UI callback: re-titles the window when the unit reports a new name.
  static uint32_t UICallback(CVelmoMsg* msg, void* context);

  // Shows a popup menu at a global point and answers the chosen action (null: none); tests
  // and headless runs install their own.
  using MenuRunner = PanelMenuRunner;
  static void SetMenuRunner(MenuRunner runner);

  CW26FrontPanelSurface* GetSurface() const { return mpSurface; }
  CFrontPanelCreator* GetCreator() const { return mpCreator; }
  unsigned GetThemeCount() const { return mThemeCount; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;

 private:
  void DetachFromNode();
  CW26FrontPanelSurface* mpSurface = nullptr;
  CFrontPanelCreator* mpCreator = nullptr;
  unsigned mThemeCount = 0;
  CNode* mpAttached = nullptr;
};

}  // namespace VELMO_NS
