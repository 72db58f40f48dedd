// The one way every kind of memory item runs a menu command on itself and the selected items
// beside it: which items, in which order, and how Esc, a cancel and a failure end the run. The
// suite is built once for each family (VELMO_NS names the family it is built for).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "FakeHost.h"
#include "devices/common/model/CSelectedItems.h"

namespace {

int gEscapeAfter = -1;  // Esc reads as pressed once this many items were done (-1: never)
int gDone = 0;

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void*, void*) {
  if (code == eCBIsEscapePressed) return gEscapeAfter >= 0 && gDone >= gEscapeAfter ? 1 : 0;
  return 0;
}

struct Item : CNode {
  Item(const char* name, size_t n) { SetName(std::string(name, n)); }
  int throwCode = 0;  // thrown by DeleteDeviceItem when set
  int synced = 0, deleted = 0;
  void SyncDataWithDevice() override {
    ++synced;
    ++gDone;
  }
  uchar DeleteDeviceItem() override {
    if (throwCode) throw CVelmoException("test", 1, static_cast<e_NVErrorCodes>(throwCode), eNVLevelError);
    ++deleted;
    ++gDone;
    return 1;
  }
};
struct OtherKind : CNode {};

class SelectedItems : public ::testing::Test {
 protected:
  void SetUp() override {
    gEscapeAfter = -1;
    gDone = 0;
    hub = std::make_unique<CHub>(&HubCallback, nullptr);
    folder = std::make_unique<CNode>();
    Item** items[] = {&a, &b, &c, &d};
    for (size_t k = 0; k < 4; ++k) {
      *items[k] = new Item(&"abcd"[k], 1);  // "a" to "d"
      folder->AddChild(*items[k]);
    }
    other = new OtherKind();
    folder->AddChild(other);
    for (CNode* n : std::initializer_list<CNode*>{a, c, d, other}) n->SetSelected(1);
  }
  void TearDown() override {
    folder.reset();  // takes its items with it
    hub.reset();
  }
  ScopedFakeHost ui;
  std::unique_ptr<CHub> hub;
  std::unique_ptr<CNode> folder;
  Item *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
  OtherKind* other = nullptr;
};

TEST_F(SelectedItems, TheClickedItemAndTheSelectedOfItsKindInFolderOrder) {
  EXPECT_EQ(VELMO_NS::CSelectedItems<Item>(c).Items(), (std::vector<Item*>{a, c, d}));
  // The clicked item counts even when it is not selected, unless the command says otherwise.
  EXPECT_EQ(VELMO_NS::CSelectedItems<Item>(b).Items(), (std::vector<Item*>{a, b, c, d}));
  EXPECT_EQ(VELMO_NS::CSelectedItems<Item>(b, VELMO_NS::CSelectedItems<Item>::kSelectedOnly).Items(),
            (std::vector<Item*>{a, c, d}));
  // A command of the clicked item alone, selected or not; there is no walk for Esc to stop.
  EXPECT_EQ(VELMO_NS::CSelectedItems<Item>(c, VELMO_NS::CSelectedItems<Item>::kClickedOnly).Items(),
            (std::vector<Item*>{c}));
  gEscapeAfter = 0;
  EXPECT_TRUE(VELMO_NS::CSelectedItems<Item>(b, VELMO_NS::CSelectedItems<Item>::kClickedOnly).Sync());
  EXPECT_EQ((std::vector<int>{a->synced, b->synced, c->synced, d->synced}), (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(SelectedItems, EscCancelAndFailureEndTheRun) {
  struct Case {
    const char* what;
    int escapeAfter;
    int throwOnC;  // code thrown by item c
    bool whole;
    std::vector<int> deleted;  // of a, c, d
    size_t boxes;              // an unknown code shows the exception report's box
  } cases[] = {
      {"all", -1, 0, true, {1, 1, 1}, 0},
      {"Esc after the first", 1, 0, false, {1, 0, 0}, 0},
      {"Esc before the first", 0, 0, false, {0, 0, 0}, 0},
      {"a cancel ends it quietly", -1, eNVErrOpCancelled, false, {1, 0, 0}, 0},
      {"another error is reported", -1, eNVErrFirstUnknown, false, {1, 0, 0}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gDone = 0;
    gEscapeAfter = k.escapeAfter;
    a->deleted = c->deleted = d->deleted = 0;
    c->throwCode = k.throwOnC;
    ui.host.boxes.clear();
    ui.host.okCancelAnswers = {true};
    EXPECT_EQ(VELMO_NS::CSelectedItems<Item>(a).Delete(), k.whole);
    EXPECT_EQ((std::vector<int>{a->deleted, c->deleted, d->deleted}), k.deleted);
    EXPECT_EQ(ui.host.boxes.size(), k.boxes);
  }
}

TEST_F(SelectedItems, DeleteAsksFirstAndSyncDoesNot) {
  ui.host.okCancelAnswers = {false};
  EXPECT_FALSE(VELMO_NS::CSelectedItems<Item>(a).Delete());
  EXPECT_EQ(a->deleted + c->deleted + d->deleted, 0);
  ASSERT_EQ(ui.host.okCancelTexts.size(), 1u);
  EXPECT_EQ(ui.host.okCancelTexts[0], "Velmo|Are you sure you want to do this ?");
  EXPECT_TRUE(VELMO_NS::CSelectedItems<Item>(d).Sync());
  EXPECT_EQ((std::vector<int>{a->synced, b->synced, c->synced, d->synced}), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(ui.host.okCancelTexts.size(), 1u);
}

}  // namespace
