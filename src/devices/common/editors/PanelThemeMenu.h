#pragma once
// What both families' front-panel windows share: the right-click menu of installed panel
// themes and the re-title on the unit's name-change notice.
#include <functional>
#include <string>
#include <vector>

#include "controls/ControlTypes.h"

class CContainerFrame;
class CVelmoMsg;
class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace VELMO_NS {

struct PanelThemeItem {
  UINT id;
  std::string title;
};

// The theme menu of these packs (in search order): the last found first, each id the
// command base plus the pack's place in the search order, each title the pack's file stem.
std::vector<PanelThemeItem> PanelThemeMenu(const std::vector<std::string>& paths, UINT commandBase);

// Shows the menu of `items` at the global point (a disabled "No panel themes installed" when
// there are none) through `runner` when one is set, and answers the chosen command (0: none).
using PanelMenuRunner = std::function<QAction*(QMenu& menu, QPoint global)>;
UINT RunPanelThemeMenu(QWidget* parent, const std::vector<PanelThemeItem>& items, QPoint global,
                       const PanelMenuRunner& runner);

// A UI-callback message that is the unit's name-change notice re-titles the window with its
// node's name and repaints it; bytes past the message's end are never read. 0 without a
// message or window, 1 otherwise.
uint32_t RetitleOnNameChange(CVelmoMsg* msg, CContainerFrame* frame);

}  // namespace VELMO_NS
