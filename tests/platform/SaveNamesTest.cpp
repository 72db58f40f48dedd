// File names within one save to the computer: names that become the same file get " (2)",
// " (3)" ..., an item keeps the file it got, and a new save starts afresh.
#include <gtest/gtest.h>

#include "platform/SaveNames.h"

namespace {

TEST(SaveNames, LaterNamesOfTheSameFileAreNumberedBeforeTheExtension) {
  std::vector<std::string> used;
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"Pad/C3.wav", "Pad_C3.wav"},
      {"Pad_C3.wav", "Pad_C3 (2).wav"},
      {"Pad\\C3.wav", "Pad_C3 (3).wav"},
      {"Bass", "Bass"},
      {"Bass", "Bass (2)"},
      {".hidden", ".hidden"},
      {".hidden", ".hidden (2)"},
      {"", "_"},
      {"..", "_ (2)"},
      {"Pad_C3 (2).wav", "Pad_C3 (2) (2).wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(velmo::UniqueComponent(c.name, used), c.file) << c.name;
  EXPECT_EQ(used.size(), std::size(cases));
}

TEST(SaveNames, OneSaveKeepsItemsApartAndTheNextStartsAfresh) {
  int a = 0, b = 0, c = 0;
  // Outside a save nothing changes.
  EXPECT_EQ(velmo::DistinctSavePath("/d/Kick.wav", &a), "/d/Kick.wav");
  EXPECT_EQ(velmo::DistinctSavePath("/d/Kick.wav", &b), "/d/Kick.wav");
  {
    velmo::SaveSession save;
    EXPECT_EQ(velmo::DistinctSavePath("/d/Kick.wav", &a), "/d/Kick.wav");
    EXPECT_EQ(velmo::DistinctSavePath("/d/Kick.wav", &b), "/d/Kick (2).wav");
    EXPECT_EQ(velmo::DistinctSavePath("/e/Kick.wav", &b), "/e/Kick.wav");  // another folder
    {
      velmo::SaveSession inner;  // a save inside the save shares its names
      EXPECT_EQ(velmo::DistinctSavePath("/d/Kick.wav", &c), "/d/Kick (3).wav");
    }
    // An item saved again (a sample two programs use) keeps its file.
    EXPECT_EQ(velmo::DistinctSavePath("/d/Kick.wav", &b), "/d/Kick (2).wav");
    EXPECT_EQ(velmo::DistinctSavePath("/d/Kick.wav", &c), "/d/Kick (3).wav");
    EXPECT_EQ(velmo::DistinctSavePath("/d/Kick (2).wav", &a), "/d/Kick.wav");
  }
  velmo::SaveSession next;
  EXPECT_EQ(velmo::DistinctSavePath("/d/Kick.wav", &b), "/d/Kick.wav");
}

}  // namespace
