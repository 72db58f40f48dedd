/*
 * Turns a list of pack paths into menu items, runs the menu and maps the picked action back to a
 * command id, and separately re-titles a window from a message. The id travels as the action's
 * data.
 */
#include "devices/common/editors/PanelThemeMenu.h"

#include <QAction>
#include <QMenu>
#include <filesystem>

#include "controls/CContainerFrame.h"
#include "framework/CNode.h"
#include "framework/CVelmoMsg.h"

namespace VELMO_NS {

// Inserting at the front reverses the order while each id keeps its path's index: base 100 with
// paths a, b gives b (101), then a (100).
std::vector<PanelThemeItem> PanelThemeMenu(const std::vector<std::string>& paths, UINT commandBase) {
  std::vector<PanelThemeItem> items;
  for (size_t i = 0; i < paths.size(); ++i)
    items.insert(items.begin(), {commandBase + static_cast<UINT>(i), std::filesystem::path(paths[i]).stem().string()});
  return items;
}

UINT RunPanelThemeMenu(QWidget* parent, const std::vector<PanelThemeItem>& items, QPoint global,
                       const PanelMenuRunner& runner) {
  QMenu menu(parent);
  // Nothing to choose: say so instead of failing.
  if (items.empty()) menu.addAction("No panel themes installed")->setEnabled(false);
  for (const PanelThemeItem& item : items) menu.addAction(QString::fromStdString(item.title))->setData(item.id);
  QAction* chosen = runner ? runner(menu, global) : menu.exec(global);
  // The placeholder is disabled and carries no data, so it answers 0 like a dismissed menu, even
  // when a runner returns it.
  return chosen && chosen->isEnabled() && chosen->data().isValid() ? chosen->data().toUInt() : 0;
}

uint32_t RetitleOnNameChange(CVelmoMsg* msg, CContainerFrame* frame) {
  if (!msg || !frame) return 0;
  const unsigned char* data = msg->GetData();
  // Byte 8 is the last one tested, hence a length above 8.
  if (data && msg->GetDataLen() > 8 && data[7] == 2 && data[8] == 2) {
    if (CNode* node = frame->GetNode()) frame->ReTitle(node->GetName());
    frame->update();
  }
  return 1;
}

}  // namespace VELMO_NS
