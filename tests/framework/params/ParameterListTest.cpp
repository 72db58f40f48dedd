/*
 * Takes a parameter list through building, rebuilding and destruction, and checks what lookups,
 * observers and refs see at each stage. TestList always builds the same four parameters, but the
 * second one's value is the build number, which tells a new chain from the freed one. A rebuild
 * frees the old chain first, and that is when observers are told and refs must let go of their
 * pointer.
 */
#include <gtest/gtest.h>

#include "framework/CParameterList.h"
#include "framework/CPanParameter.h"

namespace {

int gLive = 0;
// Counts live parameters so that tests see every one deleted exactly once.
class CountedParam : public CIntParameter {
 public:
  // A null head starts a new chain; otherwise the base constructor appends the parameter to the
  // head's chain.
  CountedParam(unsigned char section, unsigned char item, unsigned char value, CIntParameter* head)
      : CIntParameter(CParamVal(value), nullptr, 0, 127, section, item, nullptr, nullptr, head) {
    ++gLive;
  }
  ~CountedParam() override { --gLive; }
};

class TestList : public CParameterList {
 public:
  TestList() : CParameterList(ParamListID{7}) {}
  unsigned char CreateParameters() override {
    // Must come before the new chain is set, so that the old parameters are freed and observers
    // hear of it.
    DestroyParameters();
    ++mBuilds;
    CIntParameter* head = new CountedParam(1, 1, 10, nullptr);
    // The result of new is not kept, since the chain now holds the parameter and frees it later.
    new CountedParam(1, 2, mBuilds, head);
    new CountedParam(0x63, 5, 30, head);
    new CountedParam(1, 2, 99, head);  // same ids as the second: never found
    SetParameterList(head);
    return 1;
  }
  unsigned char ReadFromDevice() override { return 1; }
  unsigned char WriteToDevice() override { return 1; }
  // The pan parameter is not a CountedParam, so gLive does not include it.
  void AddPan() {
    AddParameter(new CPanParameter(CParamVal((unsigned char)50), nullptr, 0, 100, 2, 2, nullptr, nullptr, nullptr));
  }
  void Clear() { DestroyParameters(); }
  unsigned char mBuilds = 0;
};

class Recorder : public CParameterListObserver {
 public:
  void OnParametersFreed(CParameterList*) override { ++freed; }
  void OnParameterListDestroyed(CParameterList*) override { ++destroyed; }
  int freed = 0, destroyed = 0;
};

}  // namespace

TEST(ParameterList, TextsByLowBytesOfSectionAndId) {
  TestList list;
  EXPECT_EQ(list.GetParamValString(1, 1), "");  // empty chain
  list.CreateParameters();
  EXPECT_EQ(list.GetID(), 7u);
  EXPECT_EQ(list.GetParamValString(1, 1), "10");
  EXPECT_EQ(list.GetParamValString(1, 2), "1");  // the first of two with the same ids
  // Only the low bytes count: 0x163 becomes 0x63 and 0x105 becomes 5, the ids of the third
  // parameter.
  EXPECT_EQ(list.GetParamValString(0x163, 0x105), "30");
  EXPECT_EQ(list.GetParamValString(9, 9), "");
  list.AddPan();
  EXPECT_EQ(list.GetParamValString(2, 2), "MID");
  EXPECT_EQ(CIntParameter::CountParameters(list), 5u);
}

TEST(ParameterList, RebuildsAndDestructionFreeEachParameterOnce) {
  {
    TestList list;
    list.CreateParameters();
    EXPECT_EQ(gLive, 4);
    list.CreateParameters();
    // Still 4, not 8: the second build deleted the first four.
    EXPECT_EQ(gLive, 4);
  }
  EXPECT_EQ(gLive, 0);
}

TEST(ParameterList, BoundUsersHearOfRebuildsAndTheEnd) {
  auto* list = new TestList;
  Recorder rec;
  list->AddObserver(&rec);
  list->AddObserver(&rec);  // registered once
  const uint64_t g0 = list->GetGeneration();
  list->CreateParameters();  // nothing freed yet
  EXPECT_EQ(rec.freed, 0);
  const uint64_t g1 = list->GetGeneration();
  // The generation changes even on a first build that freed nothing, so a stored number shows
  // whether the chain is still the same.
  EXPECT_NE(g1, g0);
  list->CreateParameters();
  // One notice, although the observer was added twice.
  EXPECT_EQ(rec.freed, 1);
  EXPECT_NE(list->GetGeneration(), g1);
  delete list;
  // Deleting the list frees the second chain, which adds one freed notice to the single destroyed
  // notice.
  EXPECT_EQ(rec.freed, 2);
  EXPECT_EQ(rec.destroyed, 1);
}

TEST(ParameterList, ParameterRefFollowsRebuildsAndNeverDangles) {
  auto* list = new TestList;
  CParameterRef ref(list, 1, 2);
  EXPECT_EQ(ref.Get(), nullptr);  // not created yet
  list->CreateParameters();
  CIntParameter* first = ref.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetParamVal().Get32bits(), 1);
  list->CreateParameters();  // the old chain is freed: the ref finds the new parameter
  CIntParameter* second = ref.Get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetParamVal().Get32bits(), 2);
  // The list is still alive here, so the ref gives null for now and finds the parameter again
  // after the next build.
  list->Clear();
  EXPECT_EQ(ref.Get(), nullptr);
  list->CreateParameters();
  EXPECT_NE(ref.Get(), nullptr);
  delete list;
  // The ref outlives its list and must have dropped both pointers when the list went.
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(ref.GetList(), nullptr);
  // A ref that goes first unregisters itself.
  auto* list2 = new TestList;
  list2->CreateParameters();
  {
    CParameterRef shortLived(list2, 1, 1);
    EXPECT_NE(shortLived.Get(), nullptr);
  }
  list2->CreateParameters();  // would call the dead ref if it had stayed registered
  delete list2;
}
