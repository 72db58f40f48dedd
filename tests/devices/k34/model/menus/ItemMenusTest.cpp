// The context menus of the older family's memory items, line by line: the text and the flags
// from the browser and from an editor, alone and with a sibling selected too, and the line a
// double click runs. A line that moves, changes its text or its enabling fails here.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/CMidiFile.h"
#include "model/CMulti.h"
#include "ItemMenuDump.h"
#include "framework/CNode.h"
#include "model/CProgram.h"
#include "model/CSample.h"
#include "model/CScene.h"
#include "model/CSetList.h"

using namespace k34;

namespace {

using Siblings = velmo::test::MenuSiblings;
using velmo::test::MenuDump;

// One item kind and the two dumps its menu must give. In a dump line the first number is the flags
// as the browser asks for them and the second those for an editor, so Delete 2/0 is enabled in the
// browser only.
struct Row {
  const char* kind;
  // A plain function pointer, so the lambdas in the table may capture nothing. Each call makes a
  // fresh item, which keeps the selection of one run out of the next.
  std::unique_ptr<CNode> (*make)();
  const char* alone;
  const char* several;
};

const Row kRows[] = {
    {"sample", [] { return std::unique_ptr<CNode>(new CSample(nullptr)); },
     "0 Refresh 2/2\n"
     "1 Delete 2/2\n"
     "2 Rename 2/2\n"
     "3 Save to PC ... 2/2\n"
     "4 - 0/0\n"
     "5 Edit 2/2\n"
     "6 Audition ... 2/2\n"
     "7 Properties ... 2/2\n"
     "default 5\n",
     "0 Refresh 2/2\n"
     "1 Delete 2/2\n"
     "2 Batch Rename ... 2/2\n"
     "3 Save to PC ... 2/2\n"
     "4 - 0/0\n"
     "5 Edit 0/0\n"
     "6 Audition ... 0/0\n"
     "7 Properties ... 0/0\n"
     "default 5\n"},
    {"program", [] { return std::unique_ptr<CNode>(new CProgram(nullptr)); },
     "0 Refresh 2/2\n"
     "1 Delete 2/0\n"
     "2 Rename 2/0\n"
     "3 Save to PC ... 2/2\n"
     "4 - 0/0\n"
     "5 Edit 2/0\n"
     "6 Make Active 2/2\n"
     "7 - 0/0\n"
     "8 Create New Keygroups ... 2/2\n"
     "9 Delete Current Keygroup 0/0\n"
     "10 Copy Current Keygroup 0/0\n"
     "11 Paste Keygroup 0/0\n"
     "12 Duplicate Keygroup 0/0\n"
     "13 - 0/0\n"
     "14 Search ... 0/2\n"
     "default -1\n",
     "0 Refresh 2/2\n"
     "1 Delete 2/0\n"
     "2 Batch Rename ... 2/0\n"
     "3 Save to PC ... 2/2\n"
     "4 - 0/0\n"
     "5 Edit 0/0\n"
     "6 Make Active 0/0\n"
     "7 - 0/0\n"
     "8 Create New Keygroups ... 2/2\n"
     "9 Delete Current Keygroup 0/0\n"
     "10 Copy Current Keygroup 0/0\n"
     "11 Paste Keygroup 0/0\n"
     "12 Duplicate Keygroup 0/0\n"
     "13 - 0/0\n"
     "14 Search ... 0/2\n"
     "default -1\n"},
    {"multi", [] { return std::unique_ptr<CNode>(new CMulti(nullptr)); },
     "0 Refresh 2/2\n"
     "1 Delete 2/0\n"
     "2 Rename 2/0\n"
     "3 Save to PC ... 2/2\n"
     "4 - 0/0\n"
     "5 Edit 2/0\n"
     "6 Make Active 2/2\n"
     "7 Effects ... 2/2\n"
     "default 5\n",
     "0 Refresh 2/2\n"
     "1 Delete 2/0\n"
     "2 Batch Rename ... 2/0\n"
     "3 Save to PC ... 2/2\n"
     "4 - 0/0\n"
     "5 Edit 0/0\n"
     "6 Make Active 0/0\n"
     "7 Effects ... 2/2\n"
     "default 5\n"},
    {"midi file", [] { return std::unique_ptr<CNode>(new CMidiFile(nullptr)); },
     "0 Delete 2/2\n"
     "1 Rename 2/2\n"
     "default -1\n",
     "0 Delete 2/2\n"
     "1 Rename 2/2\n"
     "default -1\n"},
    {"scene", [] { return std::unique_ptr<CNode>(new CScene(nullptr)); },
     "0 Delete 2/2\n"
     "1 Rename 2/2\n"
     "default -1\n",
     "0 Delete 2/2\n"
     "1 Rename 2/2\n"
     "default -1\n"},
    {"set list", [] { return std::unique_ptr<CNode>(new CSetList(nullptr)); },
     "0 Delete 2/2\n"
     "1 Rename 2/2\n"
     "default -1\n",
     "0 Delete 2/2\n"
     "1 Rename 2/2\n"
     "default -1\n"},
};

TEST(K34ItemMenus, EveryItemKindKeepsItsLinesTextsAndFlags) {
  for (const Row& row : kRows) {
    for (bool several : {false, true}) {
      // The unique_ptr is a temporary that dies at the end of this declaration; without release()
      // it would delete the item before MenuDump reads it.
      Siblings s(row.make().release(), several);
      // A mismatch does not end the loop, and the message names kind and state, so one run shows
      // each dump that changed.
      EXPECT_EQ(MenuDump(*s.item), several ? row.several : row.alone)
          << row.kind << (several ? ", several" : ", alone");
    }
  }
}

}  // namespace
