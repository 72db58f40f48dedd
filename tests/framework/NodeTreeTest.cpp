// The node tree: building, walking, finding, deleting, broadcasting, updating, selection and
// batch rename, and the defaults every node class inherits.
#include <type_traits>

#include "FakeHost.h"
#include "MemoryModule.h"
#include "TestNodes.h"

// Builds small trees of recording nodes and checks which nodes a tree operation reaches and in
// what order. A parent points to its first child and siblings form a chain; destroying a node also
// destroys its children and the siblings after it, while Delete() takes only the node and its
// sub-tree. Visiting order is read from the shared Trace() list, which is cleared before the step
// under test, and lifetimes from the static CNode::nodeCount, compared with its value at the
// start. The later tests add a hub whose callback records the calls that reach the application.
static_assert(!std::is_copy_constructible_v<CNode> && !std::is_copy_assignable_v<CNode>);
static_assert(!std::is_copy_constructible_v<CHub> && !std::is_copy_assignable_v<CHub>);
static_assert(!std::is_copy_constructible_v<CBaseDevice> && !std::is_copy_assignable_v<CBaseDevice>);
static_assert(!std::is_copy_constructible_v<CVelmoMsg> && !std::is_copy_assignable_v<CVelmoMsg>);

namespace {

// Builds parent -> children named by the given names; returns them in chain order.
std::vector<RecNode*> AddChildren(CNode* parent, std::initializer_list<const char*> names) {
  // The parent owns the nodes made here. The returned pointers only give access and dangle once
  // the node or its parent is deleted.
  std::vector<RecNode*> out;
  for (const char* n : names) {
    auto* node = new RecNode(n);
    parent->AddChild(node);
    out.push_back(node);
  }
  return out;
}

}  // namespace

TEST(NodeDefaults, FreshNodeAnswersTheHarmlessDefaults) {
  velmo::test::MemoryModule module("fake");
  velmo::ResourceModuleSwitch use(&module);
  CNode node;
  EXPECT_EQ(node.GetResourceModule(), &module);
  EXPECT_EQ(node.GetName(), "");
  EXPECT_EQ(node.GetNodeType(), eNodeNone);
  EXPECT_EQ(node.GetQuickSortMode(), -1);
  EXPECT_EQ(node.GetTreeItem(), CNode::kNoItem);
  EXPECT_EQ(node.GetListItem(), CNode::kNoItem);
  EXPECT_EQ(node.GetIconID(0), 156u);
  EXPECT_EQ(node.GetIconID(1), 156u);
  EXPECT_EQ(node.GetDefaultMenuItem(), -1);
  EXPECT_EQ(node.PostInit(), 1);
  EXPECT_EQ(node.OnBroadcastMessage(nullptr), 1);
  EXPECT_EQ(node.QSCompareNodes(&node), 1);
  // The return value is not the new state: Expand(1) answers 0 and still leaves the node expanded.
  EXPECT_EQ(node.Expand(1), 0);
  EXPECT_TRUE(node.IsExpanded());
  node.Expand(0);
  EXPECT_FALSE(node.IsExpanded());
  EXPECT_EQ(node.GetMenuItemText(0), "");
  EXPECT_EQ(node.GetDataHeaders(0), "");
  EXPECT_STREQ(node.GetLoadFilterStr(), "");
  EXPECT_EQ(node.GetStateBits(), 0u);
  EXPECT_EQ(node.GetCapabilityBits(), 0u);
  EXPECT_EQ(node.RouteMessage(nullptr), nullptr);
  EXPECT_EQ(node.GetFileType(), 0u);
}

TEST(NodeDefaults, EachCapabilityAccessorReadsOnlyItsOwnBit) {
  struct Row {
    int bit;
    uchar (*read)(CNode&);
  };
  const Row rows[] = {
      {0, [](CNode& n) { return n.CanRename(); }},
      {1, [](CNode& n) { return n.CanDelete(); }},
      {2, [](CNode& n) { return n.CanExpand(); }},
      {3, [](CNode& n) { return n.CanUpload(); }},
      {4, [](CNode& n) { return n.HasDisclosure(); }},
      {5, [](CNode& n) { return n.CanUpdateChildren(); }},
      {6, [](CNode& n) { return n.CanDownload(); }},
      {7, [](CNode& n) { return n.CanUploadDir(); }},
      {8, [](CNode& n) { return n.NeedsRefresh(); }},
      {9, [](CNode& n) { return n.CreateFoldersDuringTransfer(); }},
      {10, [](CNode& n) { return n.ShowSysIcon(); }},
      {11, [](CNode& n) { return n.IsFolderOnConnectedDrive(); }},
      {12, [](CNode& n) { return n.DoSearchSubFolders(); }},
      {14, [](CNode& n) { return n.CanAudition(); }},
      {15, [](CNode& n) { return n.IsConnectedDrive(); }},
      {16, [](CNode& n) { return n.ShowTagModifiedIcons(); }},
      {17, [](CNode& n) { return n.CanUpdateDuringLoadWithDeps(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bit);
    CNode node;
    // First come all bits but the row's own, then that bit alone: for bit 3 the masks are
    // 0xFFFFFFF7 and 0x8. An accessor that looked at a neighbouring bit would fail one of the two.
    node.SetCapabilityBits(~(1u << row.bit));
    EXPECT_EQ(row.read(node), 0);
    node.SetCapabilityBits(1u << row.bit);
    EXPECT_NE(row.read(node), 0);
    // A uchar holds at most 255, so bits 0 to 7 can come back as the mask itself, up to 128. From
    // bit 8 on the bare mask would be cut to 0, so those accessors are only asked for something
    // nonzero.
    if (row.bit <= 7) {
      EXPECT_EQ(row.read(node), 1u << row.bit);
    }
  }
  CNode node;
  // Bit 13 is missing from the table above because it works the other way round: set means hidden.
  // A node with no bits set is therefore shown.
  EXPECT_EQ(node.ShowInBrowser(), 1);
  node.SetShowInBroswer(0);
  EXPECT_EQ(node.GetCapabilityBits(), 1u << 13);
  EXPECT_EQ(node.ShowInBrowser(), 0);
  node.SetShowInBroswer(1);
  EXPECT_EQ(node.GetCapabilityBits(), 0u);
}

TEST(NodeDefaults, SharedTextTableHasTheMenuAndColumnTexts) {
  EXPECT_EQ(CNode::GetSharedText(eTxtSeparator), "-");
  EXPECT_EQ(CNode::GetSharedText(eTxtRefresh), "Refresh");
  EXPECT_EQ(CNode::GetSharedText(eTxtLoad), "Load ");
  EXPECT_EQ(CNode::GetSharedText(52), "Pad Editor...");
  EXPECT_EQ(CNode::GetSharedText(53), "Parts");
  EXPECT_EQ(CNode::GetSharedText(eColMultis), "Multi's");
  EXPECT_EQ(CNode::GetSharedText(eColDevice), "Device");
  EXPECT_EQ(CNode::GetSharedText(71), "Bits");
  EXPECT_EQ(CNode::GetSharedText(72), "");
}

TEST(NodeTree, AddChildGivesTheParentsDeviceIdExceptUnderTheHub) {
  // A plain node with the hub's type is enough here: the exception in AddChild goes by node type,
  // not by class.
  RecNode hubLike("hub", eNodeHub);
  RecNode folder("folder");
  folder.SetDeviceID(7);
  auto* a = new RecNode("a");
  a->SetDeviceID(3);
  hubLike.AddChild(a);
  EXPECT_EQ(a->GetDeviceID(), 3);
  auto* b = new RecNode("b");
  folder.AddChild(b);
  EXPECT_EQ(b->GetDeviceID(), 7);
  EXPECT_EQ(b->GetParent(), &folder);
  folder.AddChild(nullptr);  // nothing happens
  EXPECT_EQ(folder.GetChild(), b);
  EXPECT_EQ(b->GetSibling(), nullptr);
}

TEST(NodeTree, AddingAChainGivesOnlyItsFirstNodeTheParent) {
  RecNode parent("p");
  auto* first = new RecNode("c1");
  parent.AddChild(first);
  auto* x = new RecNode("x");
  auto* y = new RecNode("y");
  x->SetSibling(y);
  parent.AddChild(x);
  EXPECT_EQ(first->GetSibling(), x);
  EXPECT_EQ(x->GetSibling(), y);
  EXPECT_EQ(x->GetParent(), &parent);
  // y has no parent but still hangs in the parent's child chain and is deleted with it. Code that
  // climbs from such a node finds null at once.
  EXPECT_EQ(y->GetParent(), nullptr);
}

TEST(NodeTree, DeleteRemovesOnlyTheNodeAndItsSubTree) {
  const unsigned long before = CNode::nodeCount;
  {
    RecNode parent("p");
    auto kids = AddChildren(&parent, {"a", "b", "c"});
    AddChildren(kids[1], {"b1", "b2"});
    EXPECT_EQ(CNode::nodeCount, before + 6);
    kids[1]->Delete(1);
    EXPECT_EQ(CNode::nodeCount, before + 3);
    EXPECT_EQ(parent.GetChild(), kids[0]);
    EXPECT_EQ(kids[0]->GetSibling(), kids[2]);
    // There is no earlier sibling to relink here, so the parent's own child pointer has to move on
    // to c.
    kids[0]->Delete(1);  // the first child
    EXPECT_EQ(parent.GetChild(), kids[2]);
    EXPECT_EQ(CNode::nodeCount, before + 2);
  }
  EXPECT_EQ(CNode::nodeCount, before);
}

TEST(NodeTree, DeleteOperatorTakesTheFollowingSiblingsWithIt) {
  const unsigned long before = CNode::nodeCount;
  RecNode parent("p");
  auto kids = AddChildren(&parent, {"a", "b", "c"});
  // The cut comes first so that the parent's destruction at the end of the test cannot run from a
  // into the freed b. What is left to count is the parent and a.
  kids[0]->SetSibling(nullptr);  // keep "a" linked from the parent only
  delete kids[1];                // takes "c" with it
  EXPECT_EQ(CNode::nodeCount, before + 2);
}

TEST(NodeTree, DeleteOnANodeWithoutParentDeletesJustThatNode) {
  const unsigned long before = CNode::nodeCount;
  auto* lone = new RecNode("lone");
  AddChildren(lone, {"x", "y"});
  auto* keep = new RecNode("keep");
  lone->SetSibling(keep);
  // Delete has to let go of the sibling link before the node is destroyed, since destruction
  // follows it. Of the four nodes only keep remains.
  lone->Delete(1);
  EXPECT_EQ(CNode::nodeCount, before + 1);  // its sub-tree went, the sibling stays
  delete keep;
  EXPECT_EQ(CNode::nodeCount, before);
}

TEST(NodeTree, FindingByNameAndTypeAndDelinking) {
  RecNode root("root");
  auto kids = AddChildren(&root, {"Kick", "Snare", "kick"});
  kids[1]->SetNodeType(eNodeSample);
  auto grand = AddChildren(kids[0], {"deep"});
  grand[0]->SetNodeType(eNodeSample);
  EXPECT_EQ(root.GetChildItemByName("kick"), kids[2]);  // case counts
  EXPECT_EQ(root.GetChildItemByName("Kick"), kids[0]);
  EXPECT_EQ(root.GetChildItemByName("none"), nullptr);
  // Depth first: the first child's sub-tree comes before its sibling.
  EXPECT_EQ(CNode::FindFirstNode(eNodeSample, kids[0]), grand[0]);
  EXPECT_EQ(CNode::FindFirstNode(eNodeSample, kids[1]), kids[1]);
  EXPECT_EQ(CNode::FindFirstNode(eNodeMulti, &root), nullptr);
  EXPECT_EQ(CNode::FindFirstNode(eNodeMulti, nullptr), nullptr);

  // head is a local copy of the child pointer. GetNodeAndDelink changes that copy or an earlier
  // sibling's link, and the pointer inside root stays as it was.
  CNode* head = root.GetChild();
  CNode* found = CNode::GetNodeAndDelink(&head, "Snare");
  EXPECT_EQ(found, kids[1]);
  EXPECT_EQ(kids[0]->GetSibling(), kids[2]);
  EXPECT_EQ(found->GetSibling(), kids[2]);  // its own link is left
  // Cleared before the delete, because deleting found would otherwise take "kick" along while
  // "Kick" still points to it.
  found->SetSibling(nullptr);
  delete found;
  head = root.GetChild();
  EXPECT_EQ(CNode::GetNodeAndDelink(&head, "Kick"), kids[0]);
  EXPECT_EQ(head, kids[2]);
  EXPECT_EQ(CNode::GetNodeAndDelink(&head, "missing"), nullptr);
  // The parent still holds Kick -> kick (head was a copy), so root deletes both once.
  EXPECT_EQ(root.GetChild(), kids[0]);
}

TEST(NodeTree, NodePathStartsBelowTheHub) {
  RecNode hubLike("Velmo", eNodeHub);
  auto* dev = new RecNode("Unit A");
  hubLike.AddChild(dev);
  auto* mem = AddChildren(dev, {"Memory"})[0];
  auto* prog = AddChildren(mem, {"Programs"})[0];
  EXPECT_EQ(dev->GetNodePath(), "Unit A");
  EXPECT_EQ(prog->GetNodePath(), "Unit A\\Memory\\Programs");
}

TEST(NodeTree, BroadcastServesFollowingSiblingsFirstAndStopsWhereANodeSaysNo) {
  RecNode root("root");
  auto kids = AddChildren(&root, {"A", "B", "C"});
  AddChildren(kids[0], {"A1", "A2"});
  AddChildren(kids[1], {"B1"});
  AddChildren(kids[2], {"C1"});
  kids[1]->broadcastAnswer = 0;
  CInternalMsg msg(eIntMsgThemeChanged, nullptr);
  Trace().clear();
  kids[0]->BroadcastMessage(&msg);
  // A node first serves the siblings after it, then takes the message itself, then passes it to
  // its children by the same rule, so A2 comes before A1. B answers 0, which keeps the message
  // from B1 but does not stop A, served later.
  const std::vector<std::string> expected = {"bc C", "bc C1", "bc B", "bc A", "bc A2", "bc A1"};
  EXPECT_EQ(Trace(), expected);

  Trace().clear();
  kids[1]->BroadcastMessage(&msg);  // from B: C and B only, B keeps it from its children
  EXPECT_EQ(Trace(), (std::vector<std::string>{"bc C", "bc C1", "bc B"}));

  Trace().clear();
  root.broadcastAnswer = 0;
  root.BroadcastMessageToChildren(&msg);  // the root's answer does not matter here
  EXPECT_EQ(Trace().front(), "bc root");
  EXPECT_EQ(Trace().size(), 7u);
}

TEST(NodeTree, DoUpdateVisitsChildrenFirstAndSurvivesAnException) {
  ScopedFakeHost ui;
  RecNode root("root");
  auto kids = AddChildren(&root, {"A", "B"});
  AddChildren(kids[0], {"A1"});
  kids[0]->SetCapability(CNode::kCapUpdateChildren, true);
  // The exception must stay inside the walk: B, which comes after A, still has to be synced.
  kids[0]->onUpdateChildren = [] { VELMO_THROW(eNVErrUSBTimeout, eNVLevelError); };
  AddChildren(kids[1], {"B1"});
  Trace().clear();
  kids[0]->DoUpdate(1);
  // A1 (no child: no sync), A updates its children (and throws), B1, then B syncs.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"uc A", "sync B"}));
  Trace().clear();
  root.Update(nullptr, 1);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"sync root", "uc A", "sync B"}));
}

TEST(NodeTree, InitialiseNewNodeRunsPostInitOnceParentsFirst) {
  RecNode root("root");
  auto kids = AddChildren(&root, {"A", "B"});
  AddChildren(kids[0], {"A1"});
  AddChildren(kids[1], {"B1"});
  Trace().clear();
  CNode::InitialiseNewNode(&root, 0);
  // Each node comes before its children, but the siblings after it and their sub-trees come before
  // those children too: A, then B with B1, and A1 last. PostInit can count on its ancestors being
  // done, not on the children of an earlier sibling.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"init root", "init A", "init B", "init B1", "init A1"}));
  EXPECT_TRUE(kids[1]->IsInitialised());
  AddChildren(kids[0], {"A2"});
  Trace().clear();
  CNode::InitialiseNewNode(&root, 0);
  // The second pass gets to A2 through nodes that are already initialised and does not run
  // PostInit on them again, so it can be repeated after nodes are added.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"init A2"}));
}

TEST(NodeTree, TagModifyAndActiveNode) {
  RecNode a("a"), b("b");
  a.SetTagged(0);
  EXPECT_EQ(a.tagged, 0);  // same value: nothing happens
  a.SetTagged(5);
  EXPECT_EQ(a.tagged, 1);
  EXPECT_TRUE(a.IsTagged());
  a.ToggleTaggedBit();
  EXPECT_FALSE(a.IsTagged());
  EXPECT_EQ(a.tagged, 2);
  a.SetModified(1);
  EXPECT_TRUE(a.IsModified());

  a.SetActiveNode(1);
  b.SetActiveNode(1);
  EXPECT_FALSE(a.IsActiveNode());
  EXPECT_TRUE(b.IsActiveNode());
}

TEST(NodeTree, HugeFolderIsBuiltWalkedAndDeletedWithoutRecursionAlongTheChain) {
  constexpr int kItems = 100000;
  const unsigned long before = CNode::nodeCount;
  auto* folder = new RecNode("folder");
  // The first items one by one, the rest as one chain added at once.
  for (int i = 0; i < 100; ++i) folder->AddChild(new CNode);
  CNode* head = new CNode;
  CNode* tail = head;
  // Starting at 1 counts head in: 100 + 99,900 nodes, and the folder itself makes the + 1 below.
  // Appending at tail keeps the building linear.
  for (int i = 1; i < kItems - 100; ++i) {
    auto* n = new CNode;
    tail->SetSibling(n);
    tail = n;
  }
  folder->AddChild(head);
  EXPECT_EQ(CNode::nodeCount, before + kItems + 1);

  struct Counter : CNode {
    int* seen;
    explicit Counter(int* s) : seen(s) {}
    uchar OnBroadcastMessage(CInternalMsg*) override {
      ++*seen;
      return 1;
    }
  };
  int seen = 0;
  // The Counter sits at the far end of the chain, so a count of exactly 1 shows that the broadcast
  // got past all the other siblings and met it once. The chain owns it, and it goes with the
  // folder.
  tail->SetSibling(new Counter(&seen));
  CInternalMsg msg(eIntMsgSampleListChanged, nullptr);
  Trace().clear();
  folder->BroadcastMessage(&msg);
  EXPECT_EQ(seen, 1);
  // One stack frame per sibling would mean some 100,000 nested calls, which can overflow an
  // ordinary stack, so these operations must not recurse along the chain.
  folder->DoUpdate(1);
  CNode::InitialiseNewNode(folder, 0);
  EXPECT_EQ(CNode::FindFirstNode(eNodeMulti, folder), nullptr);
  folder->Dump(0);
  EXPECT_EQ(folder->GetChild()->GetSibling()->GetParent(), folder);
  EXPECT_EQ(folder->HasMoreThanOneSelectedSibling(), 0);
  delete folder;
  EXPECT_EQ(CNode::nodeCount, before);
}

// ---- With a hub: callbacks, selection, batch rename, refresh ----

using NodeWithHub = HubFixture;

TEST_F(NodeWithHub, CallbacksReachTheApplication) {
  RecNode node("n");
  node.RefreshView();
  node.InformUISelectNode();
  CNode::TreeChanged();
  CVelmoMsg msg;
  node.SendIOMessage(&msg, 0);
  // A null message is dropped before the callback, so the two sends count as one.
  node.SendIOMessage(nullptr, 0);
  EXPECT_EQ(Count(eCBRefreshView), 1);
  EXPECT_EQ(Count(eCBSelectNode), 1);
  EXPECT_EQ(Count(eCBTreeChanged), 1);
  EXPECT_EQ(Count(eCBSendIOMessage), 1);
  calls.clear();
  node.SetTagged(1);
  node.SetTagged(1);
  EXPECT_EQ(Count(eCBRefreshView), 1);
  {
    RecNode gone("gone");
    (void)gone;
  }
  ASSERT_EQ(Count(eCBNodeDeleted), 1);
}

TEST_F(NodeWithHub, NoCallbackReachesTheApplicationWithoutHub) {
  delete hub;
  hub = nullptr;
  calls.clear();
  RecNode node("n");
  node.RefreshView();
  CNode::TreeChanged();
  EXPECT_TRUE(calls.empty());
  // Put back while node still exists, so its destructor at the end of the body runs with a hub
  // again.
  hub = new CHub(&AppCallback, this);
}

TEST_F(NodeWithHub, HasMoreThanOneSelectedSiblingCountsAndStopsOnEsc) {
  RecNode parent("p");
  auto kids = AddChildren(&parent, {"a", "b", "c"});
  RecNode orphan("o");
  EXPECT_EQ(orphan.HasMoreThanOneSelectedSibling(), 0);
  kids[1]->SetSelected(1);
  EXPECT_EQ(kids[0]->HasMoreThanOneSelectedSibling(), 0);
  kids[2]->SetSelected(1);
  EXPECT_EQ(kids[0]->HasMoreThanOneSelectedSibling(), 1);
  // With Esc reported as pressed the count is given up and the answer is 0 although two siblings
  // are selected. A 0 can therefore also mean a count that was broken off.
  answer = [](e_VelmoAppCallBackMsg code, void*) -> uint32_t { return code == eCBIsEscapePressed; };
  EXPECT_EQ(kids[0]->HasMoreThanOneSelectedSibling(), 0);
  kids[0]->ClearSelectedSiblings();
  EXPECT_FALSE(kids[1]->IsSelected() || kids[2]->IsSelected());
}

TEST_F(NodeWithHub, BatchRenameNumbersTheSelectedSiblingsInChainOrder) {
  ScopedFakeHost ui;
  RecNode parent("p");
  auto kids = AddChildren(&parent, {"s1", "s2", "s3", "s4", "s5"});
  for (int i : {0, 2, 4}) kids[i]->SetSelected(1);
  ui.host.renameAnswers.push_back({true, "Pad"});
  kids[2]->DoBatchRename();
  // The proposal is the name of the node the call was made on, but the numbering follows the
  // chain: s1 becomes Pad-001 and s3 only Pad-002.
  EXPECT_EQ(ui.host.renameProposals, std::vector<std::string>{"s3"});
  EXPECT_EQ(kids[0]->renamed, std::vector<std::string>{"Pad-001"});
  EXPECT_TRUE(kids[1]->renamed.empty());
  EXPECT_EQ(kids[2]->renamed, std::vector<std::string>{"Pad-002"});
  EXPECT_EQ(kids[4]->renamed, std::vector<std::string>{"Pad-003"});
  EXPECT_EQ(ui.host.cursor, (std::vector<bool>{true, false}));
  EXPECT_EQ(Count(eCBRefreshView), 1);

  ui.host.renameAnswers.push_back({false, "Other"});  // Cancel: nothing happens
  kids[0]->DoBatchRename();
  EXPECT_EQ(kids[0]->renamed.size(), 1u);

  // The base leaves room for "-001" within the shortest name a renamed item keeps; a base that
  // shows nothing renames nothing.
  kids[0]->maxName = 32;
  kids[2]->maxName = 12;
  kids[1]->maxName = 5;  // not selected
  ui.host.renameAnswers.push_back({true, "  "});
  kids[0]->DoBatchRename();
  // The shortest limit among the selected items is 12, and the 4 characters of "-001" bring it
  // down to 8. s2 with its 5 is not selected; counting it would give 1.
  EXPECT_EQ(ui.host.renameLimits.back(), 8u);
  EXPECT_EQ(kids[0]->renamed.size(), 1u);
  // Without any limit the base has none either.
  for (RecNode* k : kids) k->maxName = 0;
  ui.host.renameAnswers.push_back({false, ""});
  kids[0]->DoBatchRename();
  // 0 stands for no limit, so the 4 is not taken off it; in an unsigned count that would wrap to a
  // huge number.
  EXPECT_EQ(ui.host.renameLimits.back(), 0u);
}

TEST_F(NodeWithHub, RefreshDeletesEveryChildThenExpands) {
  ScopedFakeHost ui;
  const unsigned long before = CNode::nodeCount;
  RecNode folder("f");
  AddChildren(&folder, {"a", "b", "c"});
  folder.Refresh();
  EXPECT_EQ(folder.GetChild(), nullptr);
  EXPECT_TRUE(folder.IsExpanded());
  // Only the folder is left, because expanding it here creates no new children.
  EXPECT_EQ(CNode::nodeCount, before + 1);
  EXPECT_EQ(Count(eCBNodeDeleted), 3);
  EXPECT_EQ(ui.host.cursor, (std::vector<bool>{true, false}));
}
