#pragma once
// A node's context menu as one table: each line's text, when it is enabled (or ticked) and what
// choosing it does, in menu order. Every node of the plug-ins with a menu of its own (memory
// items, memory folders and roots, devices, drives and disk entries) answers GetMenuItemText,
// GetMenuItemFlags, GetDefaultMenuItem and OnMenuCommand from the line at the index the views
// ask for, so a line's text, enabling and command sit together and cannot slip apart by one.
#include <span>
#include <string>

#include "devices/common/model/CSelectedItems.h"
#include "framework/CHub.h"
#include "framework/CSaveDestination.h"
#include "platform/SaveNames.h"

namespace VELMO_NS {

// A line's flags as the views read them: value 2 enabled, value 1 ticked.
inline constexpr unsigned short kMenuOff = 0;
inline constexpr unsigned short kMenuOn = 2;
inline constexpr unsigned short kMenuTicked = 3;

template <class Item>
struct ItemMenuLine {
  // The line's text; "-" draws a separator, and the views end a menu at the first empty text.
  const char* text = "";
  // The text while other items beside this one are selected as well (null: the same text).
  const char* batchText = nullptr;
  // A text made from the item's state, in place of `text`.
  std::string (*textOf)(Item& item) = nullptr;
  // The line's flags; `fromEditor` is set when an editor window asks (null: off).
  unsigned short (*flags)(Item& item, bool fromEditor) = nullptr;
  // What choosing the line does (null: nothing).
  void (*run)(Item& item) = nullptr;
  // The line a double click on the item runs.
  bool isDefault = false;
  // The command may delete the item (a disk entry whose folder is read again): nothing of the
  // item may be used once it ran.
  bool mayDeleteItem = false;
};

template <class Item>
using ItemMenu = std::span<const ItemMenuLine<Item>>;

// The flags most lines share.
template <class Item>
unsigned short MenuAlways(Item&, bool) {
  return kMenuOn;
}
// Only while no other item beside this one is selected.
template <class Item>
unsigned short MenuAlone(Item& item, bool) {
  return item.HasMoreThanOneSelectedSibling() ? kMenuOff : kMenuOn;
}
// Only from the browser, not from an editor window.
template <class Item>
unsigned short MenuInBrowser(Item&, bool fromEditor) {
  return fromEditor ? kMenuOff : kMenuOn;
}
// Only from an editor window.
template <class Item>
unsigned short MenuInEditor(Item&, bool fromEditor) {
  return fromEditor ? kMenuOn : kMenuOff;
}
// Only once the node's children exist (a memory root's folders, say).
template <class Item>
unsigned short MenuWhenExpanded(Item& item, bool) {
  return item.IsExpanded() ? kMenuOn : kMenuOff;
}

// The commands most items share, on the items they act on (see CSelectedItems).
// "Edit": for this item alone and from the browser only; ticked while the item's editor window
// (the member `editor` points at) is open.
template <class Item, auto editor>
unsigned short MenuEditTicked(Item& item, bool fromEditor) {
  if (fromEditor || item.HasMoreThanOneSelectedSibling()) return kMenuOff;
  auto* window = item.*editor;
  return window && window->IsWindowOpen() ? kMenuTicked : kMenuOn;
}

// A text of the framework's shared table of menu texts.
template <class Item, unsigned text>
std::string MenuSharedText(Item&) {
  return CNode::GetSharedText(text);
}

// A line that sorts the node's list: ticked while the list is sorted so; choosing it sorts the
// list in the browser.
template <class Item, short mode>
unsigned short MenuSortTicked(Item& item, bool) {
  return item.GetQuickSortMode() == mode ? kMenuTicked : kMenuOn;
}
template <class Item, short mode>
void MenuSortBy(Item& item) {
  item.SetQuickSortMode(mode);
  if (CNode::mpHub) CNode::mpHub->DoCallback(eCBSortList, &item);
}

template <class Item, auto which = CSelectedItems<Item>::kClickedToo>
void MenuRefresh(Item& item) {
  CSelectedItems<Item>(&item, which).Sync();
  item.RefreshView();
}
template <class Item, auto which = CSelectedItems<Item>::kClickedToo>
void MenuDelete(Item& item) {
  CSelectedItems<Item>(&item, which).Delete();
}
template <class Item>
void MenuRename(Item& item) {
  CSelectedItems<Item>::Rename(&item);
}

// "Save to PC ...": asks once where to, then saves every selected item there the way a save
// of its folder would.
template <class Item>
void MenuSaveSelected(Item& item) {
  CSaveDestination asked(&item);
  if (!asked) return;
  SaveToData& data = asked.Data();
  velmo::SaveSession session;
  CSelectedItems<Item>(&item).Run([&data](Item* each) { each->SaveNodeTo(&data); });
}

// The lines a unit's memory root offers once its folders exist, in both families: the whole
// memory saved to the computer, and files from the computer loaded into it (whatever is there
// already overwritten without asking each time).
template <class Root>
inline constexpr ItemMenuLine<Root> kRootSaveLine = {
    .text = "Save to PC ...", .flags = MenuWhenExpanded<Root>, .run = [](Root& r) { CSaveDestination::SaveTree(&r); }};
template <class Root>
inline constexpr ItemMenuLine<Root> kRootLoadLine = {
    .text = "Load from PC ...", .flags = MenuWhenExpanded<Root>, .run = [](Root& r) {
      if (COSConnect* os = CHub::mpOSConnect) os->SetOverwriteFlag();
      if (CNode::mpHub) CNode::mpHub->DoCallback(eCBLoadFilesToDevice, &r);
    }};

template <class Item>
std::string MenuText(ItemMenu<Item> menu, Item& item, unsigned short index) {
  if (index >= menu.size()) return {};
  const ItemMenuLine<Item>& line = menu[index];
  if (line.textOf) return line.textOf(item);
  if (line.batchText && item.HasMoreThanOneSelectedSibling()) return line.batchText;
  return line.text;
}

template <class Item>
unsigned short MenuFlags(ItemMenu<Item> menu, Item& item, unsigned short index, bool fromEditor) {
  if (index >= menu.size() || !menu[index].flags) return kMenuOff;
  return menu[index].flags(item, fromEditor);
}

template <class Item>
short MenuDefault(ItemMenu<Item> menu) {
  for (size_t i = 0; i < menu.size(); ++i)
    if (menu[i].isDefault) return static_cast<short>(i);
  return -1;
}

template <class Item>
bool MenuMayDeleteItem(ItemMenu<Item> menu, unsigned short index) {
  return index < menu.size() && menu[index].mayDeleteItem;
}

// Runs the line's command; an index past the table does nothing.
template <class Item>
unsigned char MenuRun(ItemMenu<Item> menu, Item& item, unsigned short index) {
  if (index < menu.size() && menu[index].run) menu[index].run(item);
  return 1;
}

}  // namespace VELMO_NS
