#pragma once
// What a menu command of one memory item acts on, and the one way every kind of item of both
// families runs it: the clicked item and the selected items of its kind beside it, in their
// folder's order (or the clicked item alone, for a command that acts on it only). Esc before
// an item of such a walk stops it; a cancel (code 20) ends it quietly; any other framework
// error ends it too and goes to the services' exception report (the failure itself was told
// to the user where it happened). What was done before the stop stays done.
#include <functional>
#include <vector>

#include "framework/CHub.h"
#include "framework/CNode.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

template <class Item>
class CSelectedItems {
 public:
  // Whether the clicked item counts when it is not selected itself (an item outside a folder
  // always counts), or is the only item whatever else is selected.
  enum Clicked { kClickedToo, kSelectedOnly, kClickedOnly };

  explicit CSelectedItems(Item* clicked, Clicked which = kClickedToo) {
    if (which == kClickedOnly) {
      // No walk for Esc to stop.
      mItems.push_back(clicked);
      mStopOnEsc = false;
      return;
    }
    CNode* parent = clicked->GetParent();
    for (CNode* n = parent ? parent->GetChild() : clicked; n; n = n->GetSibling()) {
      if ((n == clicked && (which == kClickedToo || !parent)) || n->IsSelected())
        if (auto* item = dynamic_cast<Item*>(n)) mItems.push_back(item);
      if (!parent) break;
    }
  }

  const std::vector<Item*>& Items() const { return mItems; }

  // Runs `act` on each item in turn; true when it went through all of them.
  bool Run(const std::function<void(Item*)>& act) const {
    try {
      for (Item* item : mItems) {
        if (mStopOnEsc && CNode::EscapePressed()) return false;
        act(item);
      }
      return true;
    } catch (CVelmoException& e) {
      if (e.GetCode() != eNVErrOpCancelled && CHub::mpOSConnect) CHub::mpOSConnect->OnException(&e);
      return false;
    }
  }

  // "Refresh": each item reads its data from the unit again.
  bool Sync() const {
    return Run([](Item* item) { item->SyncDataWithDevice(); });
  }

  // "Delete", after the user agreed to the question.
  bool Delete() const {
    COSConnect* os = CHub::mpOSConnect;
    if (!os || !os->GetConfirmation("Are you sure you want to do this ?")) return false;
    return Run([](Item* item) { item->DeleteDeviceItem(); });
  }

  // "Rename": the batch rename dialog for several items, else the name edited in place.
  static void Rename(Item* clicked) {
    if (clicked->HasMoreThanOneSelectedSibling()) clicked->DoBatchRename();
    else if (CNode::mpHub) CNode::mpHub->DoCallback(eCBEditLabel, clicked);
  }

 private:
  std::vector<Item*> mItems;
  bool mStopOnEsc = true;
};

}  // namespace VELMO_NS
