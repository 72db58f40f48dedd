// The context menus of the older family's memory items, line by line: the text and the flags
// from the browser and from an editor, alone and with a sibling selected too, and the line a
// double click runs. A line that moves, changes its text or its enabling fails here.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/CMidiFile.h"
#include "model/CMulti.h"
#include "framework/CNode.h"
#include "model/CProgram.h"
#include "model/CSample.h"
#include "model/CScene.h"
#include "model/CSetList.h"

using namespace k34;

namespace {

// "text flags-from-browser/flags-from-editor" per line, one line per row, to the first empty
// text; a line past it with flags still set shows as well (it cannot be reached, but moved).
std::string Dump(CNode& item) {
  std::string out;
  for (unsigned short i = 0; i < 24; ++i) {
    const std::string text = item.GetMenuItemText(i);
    const unsigned short browser = item.GetMenuItemFlags(i, 0), editor = item.GetMenuItemFlags(i, 1);
    if (text.empty() && browser == 0 && editor == 0) continue;
    out += std::to_string(i) + " " + text + " " + std::to_string(browser) + "/" + std::to_string(editor) + "\n";
  }
  out += "default " + std::to_string(item.GetDefaultMenuItem()) + "\n";
  return out;
}

// The item under a folder with one sibling; `several` selects the sibling as well.
struct Siblings {
  CNode folder;
  CNode* item;
  CNode* other;
  Siblings(CNode* a, bool several) : item(a), other(new CNode) {
    folder.AddChild(item);
    folder.AddChild(other);
    item->SetSelected(1);
    other->SetSelected(several ? 1 : 0);
  }
};

struct Row {
  const char* kind;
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
      Siblings s(row.make().release(), several);
      EXPECT_EQ(Dump(*s.item), several ? row.several : row.alone) << row.kind << (several ? ", several" : ", alone");
    }
  }
}

}  // namespace
