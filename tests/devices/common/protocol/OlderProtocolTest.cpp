// The older-protocol requests both families send, written once: the same builder in the newer
// family's dialect (numbers low 7 bits first, a saved item named by its 28-bit handle) and in
// the older family's (numbers high 7 bits first, a saved item named by its 14-bit number).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HexBytes.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"

using namespace w26;

namespace {

using Build = std::function<int(COlderProtocolSysEx&, uint8_t*, size_t)>;

struct Case {
  const char* name;
  Build build;
  const char* newer;  // the frame in the newer family's dialect
  const char* older;  // in the older family's; nullptr: the same bytes
};

std::string Built(const OlderDialect& dialect, const Build& build) {
  COlderProtocolSysEx sx(dialect);
  uint8_t b[128];
  const int n = build(sx, b, sizeof b);
  return n > 0 ? velmo::test::HexText(b, static_cast<size_t>(n)) : std::string("none");
}

TEST(OlderProtocol, EveryRequestByteForByteInBothDialects) {
  using S = COlderProtocolSysEx;
  const Case cases[] = {
      {"GetCurrentSampleIndex", [](S& s, uint8_t* b, size_t c) { return s.MakeGetCurrentSampleIndexMsg(b, c); },
       "F0 47 5E 20 00 00 0E 13 21 F7", nullptr},
      {"RescanDisks", [](S& s, uint8_t* b, size_t c) { return s.MakeRescanDisksMsg(b, c); },
       "F0 47 5E 20 00 00 10 01 11 F7", nullptr},
      {"SelectDrive", [](S& s, uint8_t* b, size_t c) { return s.MakeSelectDriveMsg(b, c, 200); },
       "F0 47 5E 20 00 00 10 02 48 01 5B F7", "F0 47 5E 20 00 00 10 02 01 48 5B F7"},
      {"TestDrive", [](S& s, uint8_t* b, size_t c) { return s.MakeTestDriveMsg(b, c, 200); },
       "F0 47 5E 20 00 00 10 03 48 01 5C F7", "F0 47 5E 20 00 00 10 03 01 48 5C F7"},
      {"GetDriveCount", [](S& s, uint8_t* b, size_t c) { return s.MakeGetDriveCountMsg(b, c); },
       "F0 47 5E 20 00 00 10 04 14 F7", nullptr},
      {"GetDriveList", [](S& s, uint8_t* b, size_t c) { return s.MakeGetDriveListMsg(b, c); },
       "F0 47 5E 20 00 00 10 05 15 F7", nullptr},
      {"EjectDrive", [](S& s, uint8_t* b, size_t c) { return s.MakeEjectDriveMsg(b, c, 200, 1); },
       "F0 47 5E 20 00 00 10 0D 48 01 01 67 F7", "F0 47 5E 20 00 00 10 0D 01 48 01 67 F7"},
      {"GetFolderCount", [](S& s, uint8_t* b, size_t c) { return s.MakeGetFolderCountMsg(b, c); },
       "F0 47 5E 20 00 00 10 10 20 F7", nullptr},
      {"GetFolderList", [](S& s, uint8_t* b, size_t c) { return s.MakeGetFolderListMsg(b, c); },
       "F0 47 5E 20 00 00 10 12 22 F7", nullptr},
      {"OpenTopFolder", [](S& s, uint8_t* b, size_t c) { return s.MakeOpenFolderMsg(b, c, ""); },
       "F0 47 5E 20 00 00 10 13 00 23 F7", nullptr},
      {"DeleteFolder", [](S& s, uint8_t* b, size_t c) { return s.MakeDeleteFolderMsg(b, c, "A"); },
       "F0 47 5E 20 00 00 10 17 41 00 68 F7", nullptr},
      {"RenameFolder", [](S& s, uint8_t* b, size_t c) { return s.MakeRenameFolderMsg(b, c, "A", "B"); },
       "F0 47 5E 20 00 00 10 18 41 00 42 00 2B F7", nullptr},
      {"GetFileList", [](S& s, uint8_t* b, size_t c) { return s.MakeGetFileListMsg(b, c); },
       "F0 47 5E 20 00 00 10 22 32 F7", nullptr},
      {"GetFileInfo", [](S& s, uint8_t* b, size_t c) { return s.MakeGetFileInfoMsg(b, c, 300); },
       "F0 47 5E 20 00 00 10 23 2C 02 61 F7", "F0 47 5E 20 00 00 10 23 02 2C 61 F7"},
      {"FindFile", [](S& s, uint8_t* b, size_t c) { return s.MakeFindFileMsg(b, c, "A"); },
       "F0 47 5E 20 00 00 10 24 41 00 75 F7", nullptr},
      {"Delete", [](S& s, uint8_t* b, size_t c) { return s.MakeDeleteMsg(b, c, "A"); },
       "F0 47 5E 20 00 00 10 29 41 00 7A F7", nullptr},
      {"LoadFileWithDependants", [](S& s, uint8_t* b, size_t c) { return s.MakeLoadFileMsg(b, c, "A", 1); },
       "F0 47 5E 20 00 00 10 2B 41 00 7C F7", nullptr},
      {"SaveItem", [](S& s, uint8_t* b, size_t c) { return s.MakeSaveItemMsg(b, c, 5, 2, 0, 0); },
       "F0 47 5E 20 00 00 10 2C 05 00 00 00 02 00 00 43 F7", "F0 47 5E 20 00 00 10 2C 00 05 02 00 00 43 F7"},
      {"SaveItemLarge", [](S& s, uint8_t* b, size_t c) { return s.MakeSaveItemMsg(b, c, 0x0ABCDEF, 3, 1, 1); },
       "F0 47 5E 20 00 00 10 2C 6F 1B 2F 05 03 01 01 7F F7", "none"},
      {"SaveItems", [](S& s, uint8_t* b, size_t c) { return s.MakeSaveItemsMsg(b, c, 2, 1, 0); },
       "F0 47 5E 20 00 00 10 2D 02 01 00 40 F7", nullptr},
      {"AuditionStart", [](S& s, uint8_t* b, size_t c) { return s.MakeAuditionFileMsg(b, c, 300, 1); },
       "F0 47 5E 20 00 00 10 30 2C 02 6E F7", "F0 47 5E 20 00 00 10 30 02 2C 6E F7"},
      {"AuditionStop", [](S& s, uint8_t* b, size_t c) { return s.MakeAuditionFileMsg(b, c, 300, 0); },
       "F0 47 5E 20 00 00 10 31 2C 02 6F F7", "F0 47 5E 20 00 00 10 31 02 2C 6F F7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Built(kW26Dialect, c.build), c.newer) << c.name;
    EXPECT_EQ(Built(kK34Dialect, c.build), c.older ? c.older : c.newer) << c.name;
  }
}

TEST(OlderProtocol, TheDefaultDialectIsThePluginsOwn) {
  COlderProtocolSysEx sx;
  EXPECT_TRUE(sx.Dialect().itemHandle28);
  EXPECT_FALSE(sx.Dialect().numberHighFirst);
}

TEST(OlderProtocol, NamesAreCutOrRefusedByTheirField) {
  COlderProtocolSysEx sx;
  uint8_t b[128];
  // A 59-character folder name is cut to 58; a file name too long for the buffer is refused.
  EXPECT_EQ(sx.MakeCreateFolderMsg(b, sizeof b, std::string(59, 'x')), 11 + 58);
  EXPECT_EQ(sx.MakeFindFileMsg(b, sizeof b, std::string(200, 'x')), 0);
  EXPECT_EQ(sx.MakeSaveItemMsg(b, sizeof b, 0x10000000, 1, 0, 0), 0);
}

TEST(OlderProtocol, RepliesLowBitsFirstInTheNewerDialect) {
  const uint8_t err[] = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'E', 0x10, 0x2C, 0x04, 0x04, 0xF7};
  EXPECT_EQ(*COlderReply(err, sizeof err).ErrorCode(), 0x204);  // the file exists
  EXPECT_EQ(*COlderReply(err, sizeof err, kK34Dialect).ErrorCode(), 0x204);
  const uint8_t two[] = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'R', 0x10, 0x20, 0x01, 0x02, 0xF7};
  EXPECT_EQ(*COlderReply(two, sizeof two).Number14(), 0x101);
  EXPECT_EQ(*COlderReply(two, sizeof two, kK34Dialect).Number14(), 0x82);
}

}  // namespace

#include "devices/common/protocol/SentFileNames.h"

// A file's name as the link sends it, and the item the unit names after it: folders of either
// separator go, the name is cut to 58 characters, and the extension left after the cut goes.
TEST(SentFileNames, TheNameSentAndTheItemTheUnitMakesOfIt) {
  const std::string l58(58, 'L');
  struct Row {
    std::string path, sent, item;
  } rows[] = {
      {"/home/u/Kick.wav", "Kick.wav", "Kick"},
      {"C:\\Samples\\Snare.WAV", "Snare.WAV", "Snare"},
      {"Hat.Open.wav", "Hat.Open.wav", "Hat.Open"},
      {"/s/" + l58 + ".wav", l58, l58},       // the extension is cut off
      {"/s/" + l58 + "Extra.nvp", l58, l58},  // and the rest of the name
      {"/s/" + std::string(56, 'L') + ".wav", std::string(56, 'L') + ".w", std::string(56, 'L')},  // part of it
      {"Song", "Song", "Song"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(SentFileName(row.path), row.sent);
    EXPECT_EQ(UnitItemNameOfFile(row.path), row.item);
  }
}
