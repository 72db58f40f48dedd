#pragma once
// What both families' front-panel windows share: a borderless window cut out of its skin (the
// skin's key colour is transparent), a view that never scrolls, the right-click menu of the
// installed panel themes, the re-title when the unit is renamed, and the key releases that go
// to the unit as key-ups. The families' frames add their surface and what a PC key does.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "controls/CContainerFrame.h"
#include "devices/common/editors/PanelThemeMenu.h"

class CVelmoMsg;

namespace VELMO_NS {

class CFrontPanelCreator;

class CFrontPanelFrameBase : public CContainerFrame {
 public:
  static constexpr UINT kThemeCommandBase = 1000;
  // The skin's colour that is cut out of the window, and how far a pixel may differ from it.
  static constexpr COLORREF kKeyColour = 0xFF00FF;
  static constexpr COLORREF kKeyTolerance = 0x000100;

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

  explicit CFrontPanelFrameBase(CFrontPanelCreator* creator);
  ~CFrontPanelFrameBase() override;

  void OnResourceHandleChange() override;
  void OnWindowClose() override;
  void OnRightClick(UINT flags, CPoint point) override;
  bool OnCommand(UINT id, int code) override;

  CFrontPanelCreator* GetCreator() const { return mpCreator; }
  unsigned GetThemeCount() const { return static_cast<unsigned>(mThemePaths.size()); }

 protected:
  // The first part of the families' CreateSurfaces: the view stops scrolling and the window
  // takes the device's UI callback.
  void PrepareView();
  // A key release goes to HandleKeyPress as a key-up (auto-repeats are not releases), as the
  // key its press was taken as (RememberPress): a modifier let go between the two can make the
  // layout name the key otherwise, and the unit would be left with the key held down.
  void keyReleaseEvent(QKeyEvent* e) override;
  // Notes that the press of the physical key of `e` went to HandleKeyPress as `vk`.
  void RememberPress(const QKeyEvent& e, UINT vk);

 private:
  std::map<quint32, UINT> mPressedKeys;  // by the window system's key code
  void DetachFromNode();
  CFrontPanelCreator* mpCreator = nullptr;
  std::vector<std::string> mThemePaths;  // the packs the theme menu lists while it is open
  CNode* mpAttached = nullptr;
};

}  // namespace VELMO_NS
