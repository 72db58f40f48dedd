// The scoped guards: the wait cursor and the save destination are given back on every way
// out of a scope, a throw included; a catch-all can say what it caught.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/CBusyCursor.h"
#include "framework/CSaveDestination.h"
#include "framework/CVelmoException.h"
#include "framework/CaughtException.h"
#include "FakeHost.h"
#include "TestNodes.h"

namespace {

// Lets a test play the application's part when a save destination is asked for. The callback is
// installed only after the base has made the hub, so requests raised while the hub is built get 0
// and do not count. It captures this and is kept in a static, which the base's TearDown clears
// before the fixture goes.
struct Guards : HubFixture {
  ScopedFakeHost ui;
  std::string chosen;  // the folder the application answers; empty: the user cancelled
  SaveToData asked;    // what the application was asked, as it arrived
  int destinations = 0;

  void SetUp() override {
    HubFixture::SetUp();
    answer = [this](e_VelmoAppCallBackMsg code, void* arg) -> uint32_t {
      if (code != eCBGetSaveDestination) return 0;
      auto* data = static_cast<SaveToData*>(arg);
      // Copied before the path is filled in, so asked shows the request and not the answer.
      asked = *data;
      ++destinations;
      // The string is handed over with the request; no test deletes it, because the guard has to.
      if (!chosen.empty()) data->mpPath = new std::string(chosen);
      return 0;
    };
  }
};

}  // namespace

TEST_F(Guards, BusyCursorShowsForTheScopeAndIsRestoredOnAThrow) {
  {
    CBusyCursor busy;
    EXPECT_EQ(ui.host.cursor, std::vector<bool>{true});
  }
  EXPECT_EQ(ui.host.cursor, (std::vector<bool>{true, false}));

  // Starts a new record, so the true and false below come from the scope that throws.
  ui.host.cursor.clear();
  EXPECT_THROW(
      {
        CBusyCursor busy;
        throw std::runtime_error("unit gone");
      },
      std::runtime_error);
  EXPECT_EQ(ui.host.cursor, (std::vector<bool>{true, false})) << "the wait cursor must not stay on";
}

TEST_F(Guards, BusyCursorWithoutServicesDoesNothing) {
  delete hub;  // takes the services object with it
  // TearDown deletes hub again, which is harmless only for a null pointer.
  hub = nullptr;
  ASSERT_EQ(CHub::mpOSConnect, nullptr);
  { CBusyCursor busy; }
  EXPECT_TRUE(ui.host.cursor.empty());
}

TEST_F(Guards, SaveDestinationAsksWithTheNodeAndFlagsAndOwnsTheAnswer) {
  RecNode node("Kick");
  chosen = "/tmp/out";
  {
    CSaveDestination destination(&node, 1, 1);
    ASSERT_TRUE(destination);
    EXPECT_EQ(destinations, 1);
    EXPECT_EQ(asked.mpNode, &node);
    EXPECT_EQ(asked.mSavePrograms, 1);
    EXPECT_EQ(asked.mSaveSamples, 1);
    ASSERT_NE(destination.Data().mpPath, nullptr);
    EXPECT_EQ(*destination.Data().mpPath, "/tmp/out");
    EXPECT_EQ(destination.Data().mpNode, &node);
  }
}

TEST_F(Guards, CancelledSaveDestinationIsEmptyAndAThrowFreesTheAnswer) {
  RecNode node("Kick");
  {
    // chosen is still empty here, so the callback leaves mpPath alone, which is how a cancel
    // looks.
    CSaveDestination cancelled(&node);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(cancelled.Data().mpPath, nullptr);
  }
  chosen = "/tmp/out";
  EXPECT_THROW(
      {
        CSaveDestination destination(&node);
        ASSERT_TRUE(destination);
        throw std::runtime_error("disk full");
      },
      std::runtime_error);
  // One request from the cancelled guard and one from the guard left by the throw.
  EXPECT_EQ(destinations, 2);
}

TEST_F(Guards, SaveDestinationWithoutAHubIsEmpty) {
  delete hub;
  hub = nullptr;
  RecNode node("Kick");
  // A folder is on offer, so an empty guard can only come from the absent hub and not from a
  // cancel.
  chosen = "/tmp/out";
  CSaveDestination destination(&node);
  EXPECT_FALSE(destination);
  EXPECT_EQ(destinations, 0);
}

TEST(CaughtException, SaysWhatACatchAllCaught) {
  struct Row {
    const char* name;
    // A function and not a stored exception, so that each row can throw a different type, even a
    // plain int.
    std::function<void()> raise;
    std::string said;
  };
  const Row rows[] = {
      {"framework", [] { throw CVelmoException("USBManager", 212, eNVErrUSBReadFailed, eNVLevelError); },
       std::string("code 16 (") + CVelmoException::GetErrorText(eNVErrUSBReadFailed) + ") from USBManager:212"},
      {"standard", [] { throw std::runtime_error("disk full"); }, "disk full"},
      {"other", [] { throw 7; }, "unknown exception"},
  };
  for (const Row& row : rows) {
    std::string said;
    try {
      row.raise();
    } catch (...) {
      said = DescribeCaughtException();
    }
    EXPECT_EQ(said, row.said) << row.name;
  }
  // Called outside a handler, where no exception is current.
  EXPECT_EQ(DescribeCaughtException(), "no exception");
}
