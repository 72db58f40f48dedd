#pragma once
// The menu of an item as text, for pinning menus of both families line by line: the item sits
// under a folder with one sibling, alone or with the sibling selected as well.
#include <string>

#include "framework/CNode.h"

namespace velmo::test {

// "index text flags-from-browser/flags-from-editor" per line; a line with no text but flags
// still set shows as well (a menu ends at the first empty text, so it cannot be reached).
inline std::string MenuDump(CNode& item) {
  std::string out;
  for (unsigned short i = 0; i < 24; ++i) {
    const std::string text = item.GetMenuItemText(i);
    const unsigned short browser = item.GetMenuItemFlags(i, 0), editor = item.GetMenuItemFlags(i, 1);
    if (text.empty() && browser == 0 && editor == 0) continue;
    out += std::to_string(i) + " " + text + " " + std::to_string(browser) + "/" + std::to_string(editor) + "\n";
  }
  out += "default " + std::to_string(item.GetDefaultMenuItem()) + "\n";
  return out;
}

// The item under a folder with one sibling; `several` selects the sibling as well.
struct MenuSiblings {
  CNode folder;
  CNode* item;
  CNode* other;
  MenuSiblings(CNode* a, bool several) : item(a), other(new CNode) {
    folder.AddChild(item);
    folder.AddChild(other);
    item->SetSelected(1);
    other->SetSelected(several ? 1 : 0);
  }
};

}  // namespace velmo::test
