/*
 * Builds a hub, a tree view and a list view for a test and lets the test play both the user and
 * the device. FakeNode answers the views from plain fields and logs what they asked. Hub messages
 * go through Callback straight to the views, except a tree change, which only sets a flag that
 * Idle later turns into one rebuild. Warnings, confirmations and menus go to hooks that record the
 * text and answer from fixture fields, while drops arrive as signals and are collected. The nodes
 * made by Device, Folder and Item therefore reach the tree by way of a rebuild once Idle has run.
 */
#pragma once
// Small node trees under a real hub, shown by the real tree and list views, with the hub's
// callbacks routed to the views the way the main frame routes them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QImage>
#include <QPainter>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/CHub.h"
#include "app/CHubListView.h"
#include "app/CHubListViewModel.h"
#include "framework/CNode.h"
#include "app/CVelmoTreeView.h"
#include "app/CVelmoTreeViewIconCache.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "MemoryModule.h"

// A resource module whose icons are plain coloured squares, for ids it was told about.
class FakeModule : public velmo::test::MemoryModule {
 public:
  using MemoryModule::MemoryModule;
  QImage IconImage(int id, int size) const override {
    // Counted before the lookup, so a request for an unknown id, which gets a null image, counts
    // as a load too.
    ++loads;
    if (!ids.count(id)) return {};
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // The hue tells ids apart: id 10 gives 370 % 360 = 10. Two non-negative ids share a colour
    // only if they differ by a multiple of 360.
    img.fill(QColor::fromHsv((id * 37) % 360, 200, 200));
    return img;
  }
  // Only the presence of the key counts, so an id stored with false still has an icon.
  std::map<int, bool> ids;
  mutable int loads = 0;
};

// A node that records what the views asked of it and answers from its settings.
struct FakeNode : CNode {
  explicit FakeNode(std::string name, uint32_t caps = 0, e_VelmoNodeType type = eNodeNone) {
    SetName(std::move(name));
    SetCapabilityBits(caps);
    SetNodeType(type);
  }

  // Settings.
  bool folder = false;
  // Returned by Expand whatever happened, so a test that creates children in onExpand must set
  // this itself.
  uchar expandAnswer = 0;
  std::function<void(FakeNode*)> onExpand;  // e.g. create children
  std::vector<std::pair<std::string, unsigned short>> menu;
  short defaultItem = -1;
  std::vector<std::string> headers;
  std::vector<std::string> cells;
  int sortKey = 0;
  bool inconsistentCompare = false;
  std::vector<uint32_t> acceptTypes;
  bool acceptNodes = false;
  uchar deleteAnswer = 1;
  bool deleteItself = false;
  CNode* device = nullptr;
  uint32_t icon1 = kDefaultIconID, icon2 = kDefaultIconID, icon0 = kDefaultIconID;
  uint32_t fileType = 0;
  velmo::ResourceModule* module = nullptr;
  // Only reported through GetMaxNameLength; Rename does not cut a longer name.
  size_t maxName = 0;  // the longest name the unit keeps (0: no limit)

  // What happened.
  std::vector<int> expandCalls;
  std::vector<int> menuCommands;
  std::vector<std::string> renames;
  int deleteCalls = 0;
  int updateCalls = 0;
  int auditionStarts = 0, auditionEnds = 0;
  std::vector<CNode*> acceptAsked;

  void SetModule(velmo::ResourceModule* m) { mpResourceModule = m; }
  FakeNode* Add(FakeNode* child) {
    AddChild(child);
    return child;
  }

  // Collapses are logged as well, as 0. On expanding, onExpand runs after the base class and
  // before the answer, so children it creates are there when the caller gets the result.
  uchar Expand(uchar expand) override {
    expandCalls.push_back(expand);
    CNode::Expand(expand);
    if (expand && onExpand) onExpand(this);
    return expandAnswer;
  }
  uchar IsFolder() override { return folder ? 1 : 0; }
  // Menu, header and cell lookups share one rule: an index past the end gives an empty string, and
  // flags of 0.
  std::string GetMenuItemText(unsigned short i) override { return i < menu.size() ? menu[i].first : std::string(); }
  unsigned short GetMenuItemFlags(unsigned short i, uchar) override { return i < menu.size() ? menu[i].second : 0; }
  short GetDefaultMenuItem() override { return defaultItem; }
  uchar OnMenuCommand(unsigned short i) override {
    menuCommands.push_back(i);
    return 1;
  }
  std::string GetDataHeaders(unsigned short c) override { return c < headers.size() ? headers[c] : std::string(); }
  std::string GetDataString(unsigned short c) override { return c < cells.size() ? cells[c] : std::string(); }
  int32_t QSCompareNodes(CNode* other) override {
    // The answer depends on the address of the other node alone, so a against b and b against a
    // can both give -1. This breaks the ordering a sort relies on, which is the point of the
    // setting.
    if (inconsistentCompare) return (reinterpret_cast<uintptr_t>(other) >> 4) % 3 == 0 ? -1 : 1;
    // Every node compared must be a FakeNode, as the cast is unchecked. Keys 3 and 5 give -2; keep
    // them small enough for the difference to fit.
    return sortKey - static_cast<FakeNode*>(other)->sortKey;
  }
  size_t GetMaxNameLength() override { return maxName; }
  void Rename(std::string name) override {
    renames.push_back(name);
    SetName(name);
    RefreshView();
  }
  uchar CanAcceptDropType(uint32_t type) override {
    for (uint32_t t : acceptTypes)
      if (t == type) return 1;
    return 0;
  }
  uchar CanAcceptNodeDrop(CNode* n, eWindowDropType) override {
    // Logged before answering, so refused nodes are in the list too.
    acceptAsked.push_back(n);
    return acceptNodes ? 1 : 0;
  }
  CNode* GetDeviceNode() override { return device; }
  uint32_t GetFileType() override { return fileType; }
  // Kind 0 and kind 1 have their own icon; every other kind gets icon2.
  uint32_t GetIconID(uchar kind) override { return kind == 0 ? icon0 : (kind == 1 ? icon1 : icon2); }
  uchar DeleteDeviceItem() override {
    ++deleteCalls;
    if (deleteItself) {
      // The constant returned after this means that no member is read once Delete has run;
      // deleteAnswer plays no part here.
      Delete(1);
      return 1;
    }
    return deleteAnswer;
  }
  void Update(CNode* node, uchar flag) override { ++updateCalls; }
  void StartAudition() override { ++auditionStarts; }
  void EndAudition() override { ++auditionEnds; }
};

constexpr uint32_t kFolderCaps = CNode::kCapExpand;
constexpr uint32_t kItemCaps = CNode::kCapRename | CNode::kCapDelete | CNode::kCapAudition | CNode::kCapUpload;

// A drag over a view's viewport as the windowing system delivers it: enter, then move.
struct DragVerdict {
  bool accepted;
  Qt::DropAction action;
};
// The enter has to come first, since Qt passes moves on to the widget that accepted it. The
// verdict is the move's alone, and both copy and move are offered, so the action tells which one
// was chosen.
inline DragVerdict DragOver(QWidget* viewport, const QPoint& pos, const QMimeData* mime,
                            Qt::KeyboardModifiers mods = {}) {
  QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, mods);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, mods);
  QApplication::sendEvent(viewport, &move);
  return {move.isAccepted(), move.dropAction()};
}
inline void DropOn(QWidget* viewport, const QPoint& pos, const QMimeData* mime, Qt::KeyboardModifiers mods = {}) {
  // The drop needs the enter and move before it, but is sent whatever verdict they got.
  DragOver(viewport, pos, mime, mods);
  QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, mods);
  QApplication::sendEvent(viewport, &drop);
}

// A hub with a tree view and a list view wired like the main frame wires them.
class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hooks are static, so each SetUp points them at the fixture of the running test.
    CVelmoTreeViewIconCache::WarnHook() = [this](const QString& t) { warnings.push_back(t.toStdString()); };
    CHubListView::ConfirmHook() = [this](QWidget*, const QString& t) {
      confirmations.push_back(t.toStdString());
      return confirmAnswer;
    };
    CVelmoTreeView::MenuExecHook() = [this](QMenu& menu, const QPoint&) -> QAction* {
      menuShown = true;
      // Holds the last menu only, whereas menuShown stays true until a test clears it.
      menuTexts.clear();
      QAction* pick = nullptr;
      for (QAction* a : menu.actions()) {
        menuTexts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        // The text must match exactly, including any ampersand. With no match the menu closes
        // without a choice; with duplicates the last one wins.
        if (!a->isSeparator() && a->text().toStdString() == menuPick) pick = a;
      }
      return pick;
    };
    // Static state, which a previous test in the same process could have left set.
    CHubListView::SetF1Held(false);
    hub = std::make_unique<CHub>(&ViewFixture::Callback, this);
    hub->SetFolderOpen(1);  // as after the hub's first expansion
    tree = std::make_unique<CVelmoTreeView>();
    list = std::make_unique<CHubListView>();
    tree->SetListView(list.get());
    list->SetTreeView(tree.get());
    list->InitList();
    list->SetViewStyle(CHubListView::eStyleDetails);
    // Both views push into the same two vectors, so a recorded drop does not tell which view it
    // came from.
    QObject::connect(tree.get(), &CVelmoTreeView::NodeDropped,
                     [this](const PendingNodeDrop& d) { nodeDrops.push_back(d); });
    QObject::connect(tree.get(), &CVelmoTreeView::FileDropped,
                     [this](const PendingFileDrop& d) { fileDrops.push_back(d); });
    QObject::connect(list.get(), &CHubListView::NodeDropped,
                     [this](const PendingNodeDrop& d) { nodeDrops.push_back(d); });
    QObject::connect(list.get(), &CHubListView::FileDropped,
                     [this](const PendingFileDrop& d) { fileDrops.push_back(d); });
    tree->resize(300, 400);
    list->resize(500, 400);
  }

  void TearDown() override {
    // The hub goes while both views still exist, because Callback hands its messages to them.
    // Resetting the tree first would make Callback drop those messages.
    tree->DetachHub();
    hub.reset();
    list.reset();
    tree.reset();
  }

  static uint32_t Callback(e_VelmoAppCallBackMsg code, void* arg, void* ctx) {
    auto* f = static_cast<ViewFixture*>(ctx);
    // The hub is created before the tree, so a message sent in between finds no view and is
    // answered with 0.
    if (!f || !f->tree) return 0;
    auto* node = static_cast<CNode*>(arg);
    switch (code) {
      case eCBTreeChanged: f->treeChanged = true; break;
      case eCBRefreshView: f->tree->RefreshNode(node); break;
      case eCBNodeDeleted: f->tree->RemoveNode(node); break;
      case eCBSelectNode: f->tree->SelectNode(node); break;
      case eCBSortList:
        if (f->list) f->list->SortItems(node);
        break;
      // Reports only whether there is a drag device, as 1 or 0: a 64-bit pointer would not fit the
      // 32-bit result.
      case eCBGetDragDevice: return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f->tree->GetDragDevice()) != 0);
      default: break;
    }
    return 0;
  }

  // The idle pass's part that concerns the views.
  void Idle() {
    if (treeChanged) {
      // Cleared before the rebuild, so a change reported during it stays pending for the next
      // Idle.
      treeChanged = false;
      tree->RebuildTree();
    }
  }

  FakeNode* Device(const std::string& name) {
    auto* d = new FakeNode(name, kFolderCaps, eNodeW26Device);
    d->device = d;
    hub->AddChild(d);
    return d;
  }
  // Gives the ability to expand but leaves the folder field false, so IsFolder answers 0 until the
  // test sets it. The device is copied from the parent after Add; a later change to the parent's
  // does not carry over.
  FakeNode* Folder(FakeNode* parent, const std::string& name) {
    auto* f = parent->Add(new FakeNode(name, kFolderCaps));
    f->device = parent->device;
    return f;
  }
  FakeNode* Item(FakeNode* parent, const std::string& name, uint32_t caps = kItemCaps) {
    auto* i = parent->Add(new FakeNode(name, caps));
    i->device = parent->device;
    return i;
  }

  std::unique_ptr<CHub> hub;
  std::unique_ptr<CVelmoTreeView> tree;
  std::unique_ptr<CHubListView> list;
  bool treeChanged = false;
  std::vector<std::string> warnings, confirmations, menuTexts;
  bool confirmAnswer = true;
  bool menuShown = false;
  std::string menuPick;
  std::vector<PendingNodeDrop> nodeDrops;
  std::vector<PendingFileDrop> fileDrops;
};
