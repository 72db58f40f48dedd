// The context menus of the older family's device, memory root, memory folders, drives and
// disk entries, line by line in the states that change them, and what each line's command
// does: the requests it sends, what it asks of the shell and of the user, the dialog it
// opens. A line that moves, changes its text or its enabling, or runs another command fails
// here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "model/CK34Device.h"
#include "model/CMemRootNode.h"
#include "protocol/CUSBConnect.h"
#include "FakeK34Unit.h"
#include "HexBytes.h"
#include "ItemMenuDump.h"
#include "NodeMenuRun.h"
#include "K34UnitFixture.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using velmo::test::MenuDump;

namespace {

// Codes in the order the hub reported them. It is a global because HubCallback is a plain function
// without access to the fixture, and it grows through a whole test: Run takes its size first and
// prints only what came after.
std::vector<int> gCallbacks;

// Stands in for the shell. It answers 0 to whatever is reported and fills in nothing, so a command
// that asks the shell for something, such as the Save to PC ... lines with their callback 24, goes
// no further in these traces.
uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  // Codes that the plugin loader handles are left out of the record, so they appear in no trace.
  if (velmo::test::LoadK34Plugin(code, arg)) return 0;
  gCallbacks.push_back(code);
  return 0;
}

// Builds one small unit with known contents and a tree read from it, finds nodes by name, and
// turns the effects of a menu line into text. The node finders search the tree anew on each call,
// so they stay usable after a refresh or a delete has changed it, where a kept pointer might not.
// The traces depend on the contents set in SetUp: another program, sample, part or file there
// changes the requests and status texts expected below.
class K34NodeMenus : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    // The record outlives the fixture, so codes left by an earlier test in the same process have
    // to go before the hub starts reporting.
    gCallbacks.clear();
    StartHub(&HubCallback);
    unit.mPrograms = {{"Piano", 2, -1}, {"Bass", 1, -1}};
    // The 4 is the part count: a refresh of the multis sends 45 and 47 once for each part from 00
    // to 03.
    unit.mMultis = {{"Live", 4, -1}};
    unit.mSamples = {"Kick", "Snare"};
    unit.mMidiFiles = {"Song1"};
    // Set lists and scenes stay empty. The Scenes folder thereby covers the state without items,
    // where Delete All and Save to PC ... show 0/0.
    unit.mSetLists = {};
    unit.mScenes = {};
    // The first number is the drive's id, which requests carry in two 7-bit halves: 300 is 2 * 128
    // + 44 and appears as 02 2C, 301 appears as 02 2D. That tells in a trace which drive a request
    // is meant for.
    unit.mDrives = {{300, 5, 1, 1, 1, "HD"}, {301, 2, 3, 2, 1, "CD"}};
    unit.mFolders = {"Songs"};
    unit.mFiles = {{"KICK.WAV", 2048}, {"PIANO.NVP", 0}};
    // Reads the contents set above into the tree, so it has to follow them. The drive nodes are
    // looked up below the device, hence this step also comes before the one that expands HD.
    dev->Expand(1);
    // Puts Songs, KICK.WAV and PIANO.NVP below the drive, where OnHD looks for them. CD is left
    // unexpanded.
    Drive("HD")->Expand(1);
  }
  void TearDown() override { StopHub(); }

  // Looks at the direct children only and gives the first with exactly this name. A null parent
  // gives null, so a chained lookup such as OnHD on a drive that is not there ends in null instead
  // of a crash.
  static CNode* Named(CNode* parent, const std::string& name) {
    for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling())
      if (n->GetName() == name) return n;
    return nullptr;
  }
  // The memory root is the device's first child; the drives are children of the device as well,
  // which is why Drive searches dev and Folder searches here.
  CNode* Root() { return dev->GetChild(); }
  CNode* Folder(const char* name) { return Named(Root(), name); }
  // Null both when no child has the name and when the child found is no CExtDrive.
  CExtDrive* Drive(const char* name) { return dynamic_cast<CExtDrive*>(Named(dev, name)); }
  CNode* OnHD(const char* name) { return Named(Drive("HD"), name); }

  // What choosing line `index` of the node `find` answers does: each request sent, each
  // callback of the shell, each question and status text, then the dialogs it opened and the
  // lines it ticked or enabled.
  std::string Run(const std::function<CNode*()>& find, unsigned short index) {
    // The four logs run on through the whole test, so their sizes are noted before the command;
    // whatever lies beyond these marks afterwards is the work of this one line.
    const size_t frames = unit.SysExFrames().size(), callbacks = gCallbacks.size(), questions = host.questions.size(),
                 statuses = host.statusTexts.size();
    // Takes the lookup and not a node, so that the node can be found again once the command has
    // changed the tree. The dialogs and line changes it returns are held back and go to the end of
    // the trace.
    const std::string effects = velmo::test::RunMenuLine(find, index);
    std::string out;
    const auto sent = unit.SysExFrames();
    // Cuts six bytes from the front of the frame and one from its end, so a frame must have at
    // least seven. What is left starts with the section code and, on most requests, ends with a
    // checksum: the low seven bits of the sum of the bytes before it. 10 03 02 2C adds up to 41;
    // 10 2B with PIANO.NVP and its closing zero adds up to 2D4 in hex, which leaves 54. Requests
    // such as 2C 00 00 45 00 carry none.
    for (size_t i = frames; i < sent.size(); ++i)
      out += "> " + velmo::test::HexText(sent[i].data() + 6, sent[i].size() - 7) + "\n";
    // The trace is grouped by kind and not by time: requests, callbacks, questions, status texts,
    // then the rest. Within a group the order is pinned, between groups it is not. The question of
    // a Delete All is therefore printed below the requests that follow from the answer, and a
    // question asked too late would not show here.
    for (size_t i = callbacks; i < gCallbacks.size(); ++i) out += "callback " + std::to_string(gCallbacks[i]) + "\n";
    for (size_t i = questions; i < host.questions.size(); ++i) out += "? " + host.questions[i] + "\n";
    for (size_t i = statuses; i < host.statusTexts.size(); ++i) out += "status " + host.statusTexts[i] + "\n";
    return out + effects;
  }
};

// The rows share one tree and run from top to bottom, so what a row's before step changes is still
// in force for the rows after it. In the dumps 2 is an enabled line and 3 one that is ticked as
// well, as on Sort Alphabetically, the order in force at the start.
TEST_F(K34NodeMenus, EveryNodeKindKeepsItsLinesTextsAndFlags) {
  struct Row {
    const char* what;
    // std::function, because the lambdas capture the fixture to reach dev and the lookups; a plain
    // function pointer could not hold them.
    std::function<CNode*()> node;
    // Brings the tree into the state the row is about, just before the dump. It is called for each
    // row, so a row without preparation needs an empty lambda: calling an empty std::function
    // throws.
    std::function<void()> before;
    const char* dump;
  };
  // Collapsing the memory root turns only its Save to PC ... and Load from PC ... lines to 0/0.
  // Nothing expands it again, and the folder rows below still look up their nodes under it, so
  // they rely on a collapse leaving the children in place.
  const Row rows[] = {
      {"device", [&] { return dev; }, [] {},
       "0 Refresh 2/2\n"
       "1 Show Front Panel ... 2/2\n"
       "2 Show Meters ... 2/2\n"
       "3 Lock Front Panel 2/2\n"
       "4 Scan disks 2/2\n"
       "5 Preferences ... 2/2\n"
       "default -1\n"},
      {"memory", [&] { return Root(); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Load from PC ... 2/2\n"
       "default -1\n"},
      {"memory collapsed", [&] { return Root(); }, [&] { Root()->Expand(0); },
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 0/0\n"
       "3 Load from PC ... 0/0\n"
       "default -1\n"},
      {"multis", [&] { return Folder("Multis"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Create Multi ... 2/2\n"
       "default 3\n"},
      {"programs", [&] { return Folder("Programs"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Create Program ... 2/2\n"
       "4 - 0/0\n"
       "5 Sort By Index 2/2\n"
       "6 Sort Alphabetically 3/3\n"
       "default 3\n"},
      {"samples", [&] { return Folder("Samples"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 - 0/0\n"
       "4 Sort By Index 2/2\n"
       "5 Sort Alphabetically 3/3\n"
       "6 Sort By Size 2/2\n"
       "7 Sort By Sample Rate 2/2\n"
       "default -1\n"},
      {"midi files", [&] { return Folder("MIDI Files"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "default -1\n"},
      {"scenes, none", [&] { return Folder("Scenes"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 0/0\n"
       "2 Save to PC ... 0/0\n"
       "default -1\n"},
      {"hard disk", [&] { return Drive("HD"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Create Subfolder 2/2\n"
       "default -1\n"},
      {"cd", [&] { return Drive("CD"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Create Subfolder 0/0\n"
       "2 Eject Disk 2/2\n"
       "default -1\n"},
      {"disk folder", [&] { return OnHD("Songs"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Load  2/2\n"
       "4 Load with Dependents 0/0\n"
       "5 - 0/0\n"
       "6 Rename 2/2\n"
       "7 Create Subfolder 2/2\n"
       "8 Audition ... 0/0\n"
       "default -1\n"},
      {"sample file", [&] { return OnHD("KICK.WAV"); }, [] {},
       "0 Refresh 0/0\n"
       "1 Delete 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Load  2/2\n"
       "4 Load with Dependents 0/0\n"
       "5 - 0/0\n"
       "6 Rename 2/2\n"
       "7 Create Subfolder 0/0\n"
       "8 Audition ... 2/2\n"
       "default 4\n"},
      {"program file", [&] { return OnHD("PIANO.NVP"); }, [] {},
       "0 Refresh 0/0\n"
       "1 Delete 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Load  2/2\n"
       "4 Load with Dependents 2/2\n"
       "5 - 0/0\n"
       "6 Rename 2/2\n"
       "7 Create Subfolder 0/0\n"
       "8 Audition ... 0/0\n"
       "default 4\n"},
      {"sample file with a folder", [&] { return OnHD("KICK.WAV"); },
       [&] {
         // With a folder selected too, the sample file's menu gains Refresh, which it lacks alone,
         // and loses Rename and Audition ... . Nothing takes the selection back, so this row
         // belongs after those that expect a single entry.
         OnHD("KICK.WAV")->SetSelected(1);
         OnHD("Songs")->SetSelected(1);
       },
       "0 Refresh 2/2\n"
       "1 Delete 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Load  2/2\n"
       "4 Load with Dependents 0/0\n"
       "5 - 0/0\n"
       "6 Rename 0/0\n"
       "7 Create Subfolder 0/0\n"
       "8 Audition ... 0/0\n"
       "default 4\n"},
  };
  for (const Row& row : rows) {
    row.before();
    // The result of the lookup is dereferenced unchecked, so the node of a new row has to exist in
    // the tree that SetUp builds.
    EXPECT_EQ(MenuDump(*row.node()), row.dump) << row.what;
  }
}

TEST_F(K34NodeMenus, EveryLineRunsItsOwnCommand) {
  // Answers the confirmation with OK, so that the deleting lines get as far as their requests.
  host.okCancelAnswer = true;
  struct Row {
    const char* what;
    std::function<CNode*()> node;
    unsigned short index;
    // The complete effect of the line, not an excerpt: an extra request, callback or status text
    // fails the row just as a lost one does.
    const char* trace;
  };
  const Row rows[] = {
      {"device", [&] { return dev; }, 0,
       "> 0C 40 4C\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 44 70\n"
       "> 2C 00 00 41 6D\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 45 00\n"
       "> 2C 00 00 47 00\n"
       "> 2C 00 00 45 01\n"
       "> 2C 00 00 47 01\n"
       "> 2C 00 00 45 02\n"
       "> 2C 00 00 47 02\n"
       "> 2C 00 00 45 03\n"
       "> 2C 00 00 47 03\n"
       "> 0A 10 1A\n"
       "> 0A 06 00 00 10\n"
       "> 0A 13 1D\n"
       "> 0A 06 00 01 11\n"
       "> 0A 13 1D\n"
       "> 0A 06 00 00 10\n"
       "> 0A 13 1D\n"
       "> 2A 00 00 14 3E\n"
       "> 3C 00 00 11 01 00 00\n"
       "> 0A 06 00 01 11\n"
       "> 0A 13 1D\n"
       "> 2A 00 01 14 3F\n"
       "> 3C 00 01 11 01 00 00\n"
       "> 2C 00 00 45 00\n"
       "> 2C 00 00 45 01\n"
       "> 2C 00 00 45 02\n"
       "> 2C 00 00 45 03\n"
       "> 0E 10 1E\n"
       "> 0E 11 00 00 1F\n"
       "> 0E 11 00 01 20\n"
       "> 0E 11 00 00 1F\n"
       "> 2E 00 00 34 62\n"
       "> 2E 00 00 4B 79\n"
       "> 0E 11 00 01 20\n"
       "> 2E 00 01 34 63\n"
       "> 2E 00 01 4B 7A\n"
       "> 16 10 26\n"
       "> 16 20 36\n"
       "> 16 11 00 00 27\n"
       "> 14 10 24\n"
       "> 0A 10 1A\n"
       "> 0C 40 4C\n"
       "> 0E 10 1E\n"
       "> 02 30 32\n"
       "> 02 31 33\n"
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 10 20\n"
       "> 10 12 22\n"
       "> 10 20 30\n"
       "> 10 22 32\n"
       "> 10 23 00 00 33\n"
       "> 10 23 00 01 34\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 7\n"
       "callback 1\n"
       "callback 1\n"
       "callback 7\n"
       "callback 7\n"
       "callback 7\n"
       "callback 1\n"
       "callback 1\n"
       "callback 1\n"
       "status Initialising multi : Live\n"
       "status \n"
       "status Initialising program : Piano\n"
       "status \n"
       "status Initialising program : Bass\n"
       "status \n"
       "status Initialising sample : Kick\n"
       "status Initialising sample : Snare\n"
       "status Initialising midi file : Song1\n"
       "status Getting File List\n"
       "status Adding File : KICK.WAV\n"
       "status Adding File : PIANO.NVP\n"},
      {"device", [&] { return dev; }, 1, ""},
      {"device", [&] { return dev; }, 2, "line 2 2>3\n"},
      {"device", [&] { return dev; }, 3,
       "> 02 11 01 14\n"
       "callback 1\n"
       "line 3 2>3\n"},
      {"device", [&] { return dev; }, 4, "> 10 01 11\n"},
      {"device", [&] { return dev; }, 5,
       "callback 1\n"
       "dialog K34 properties\n"},
      {"device", [&] { return dev; }, 6, ""},
      {"memory", [&] { return Root(); }, 0,
       "> 0A 10 1A\n"
       "> 0C 40 4C\n"
       "> 0E 10 1E\n"
       "> 02 30 32\n"
       "> 02 31 33\n"
       "> 0C 40 4C\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 44 70\n"
       "> 2C 00 00 41 6D\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 45 00\n"
       "> 2C 00 00 47 00\n"
       "> 2C 00 00 45 01\n"
       "> 2C 00 00 47 01\n"
       "> 2C 00 00 45 02\n"
       "> 2C 00 00 47 02\n"
       "> 2C 00 00 45 03\n"
       "> 2C 00 00 47 03\n"
       "> 0A 10 1A\n"
       "> 0A 06 00 00 10\n"
       "> 0A 13 1D\n"
       "> 0A 06 00 01 11\n"
       "> 0A 13 1D\n"
       "> 0A 06 00 00 10\n"
       "> 0A 13 1D\n"
       "> 2A 00 00 14 3E\n"
       "> 3C 00 00 11 01 00 00\n"
       "> 0A 06 00 01 11\n"
       "> 0A 13 1D\n"
       "> 2A 00 01 14 3F\n"
       "> 3C 00 01 11 01 00 00\n"
       "> 2C 00 00 45 00\n"
       "> 2C 00 00 45 01\n"
       "> 2C 00 00 45 02\n"
       "> 2C 00 00 45 03\n"
       "> 0E 10 1E\n"
       "> 0E 11 00 00 1F\n"
       "> 0E 11 00 01 20\n"
       "> 0E 11 00 00 1F\n"
       "> 2E 00 00 34 62\n"
       "> 2E 00 00 4B 79\n"
       "> 0E 11 00 01 20\n"
       "> 2E 00 01 34 63\n"
       "> 2E 00 01 4B 7A\n"
       "> 16 10 26\n"
       "> 16 20 36\n"
       "> 16 11 00 00 27\n"
       "> 14 10 24\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 7\n"
       "callback 1\n"
       "callback 1\n"
       "status Initialising multi : Live\n"
       "status \n"
       "status Initialising program : Piano\n"
       "status \n"
       "status Initialising program : Bass\n"
       "status \n"
       "status Initialising sample : Kick\n"
       "status Initialising sample : Snare\n"
       "status Initialising midi file : Song1\n"},
      {"memory", [&] { return Root(); }, 2, "callback 24\n"},
      {"memory", [&] { return Root(); }, 3, "callback 27\n"},
      {"memory", [&] { return Root(); }, 4, ""},
      {"multis", [&] { return Folder("Multis"); }, 0,
       "> 0C 40 4C\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 44 70\n"
       "> 2C 00 00 41 6D\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 43 6F\n"
       "> 2C 00 00 45 00\n"
       "> 2C 00 00 47 00\n"
       "> 2C 00 00 45 01\n"
       "> 2C 00 00 47 01\n"
       "> 2C 00 00 45 02\n"
       "> 2C 00 00 47 02\n"
       "> 2C 00 00 45 03\n"
       "> 2C 00 00 47 03\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 1\n"
       "status Initialising multi : Live\n"
       "status \n"},
      {"multis", [&] { return Folder("Multis"); }, 1,
       "> 0C 06 00 00 12\n"
       "> 0C 08 14\n"
       "? Are you sure you want to do this ?\n"
       "status Deleting multi : Live\n"},
      {"multis", [&] { return Folder("Multis"); }, 2, "callback 24\n"},
      {"multis", [&] { return Folder("Multis"); }, 3, "dialog New Multi\n"},
      {"multis", [&] { return Folder("Multis"); }, 4, ""},
      {"programs", [&] { return Folder("Programs"); }, 0,
       "> 0A 10 1A\n"
       "> 0A 06 00 00 10\n"
       "> 0A 13 1D\n"
       "> 0A 06 00 01 11\n"
       "> 0A 13 1D\n"
       "> 0A 06 00 00 10\n"
       "> 0A 13 1D\n"
       "> 2A 00 00 14 3E\n"
       "> 3C 00 00 11 01 00 00\n"
       "> 0A 06 00 01 11\n"
       "> 0A 13 1D\n"
       "> 2A 00 01 14 3F\n"
       "> 3C 00 01 11 01 00 00\n"
       "callback 6\n"
       "callback 6\n"
       "callback 1\n"
       "status Initialising program : Piano\n"
       "status \n"
       "status Initialising program : Bass\n"
       "status \n"},
      {"programs", [&] { return Folder("Programs"); }, 1,
       "> 0A 06 00 00 10\n"
       "> 0A 08 12\n"
       "> 0A 06 00 00 10\n"
       "> 0A 08 12\n"
       "? Are you sure you want to do this ?\n"
       "status Deleting program : Piano\n"
       "status Deleting program : Bass\n"},
      {"programs", [&] { return Folder("Programs"); }, 2, "callback 24\n"},
      {"programs", [&] { return Folder("Programs"); }, 3, "dialog New Program\n"},
      {"programs", [&] { return Folder("Programs"); }, 4, ""},
      {"programs", [&] { return Folder("Programs"); }, 5,
       "callback 15\n"
       "line 5 2>3\n"
       "line 6 3>2\n"},
      {"programs", [&] { return Folder("Programs"); }, 6,
       "callback 15\n"
       "line 5 3>2\n"
       "line 6 2>3\n"},
      {"programs", [&] { return Folder("Programs"); }, 7, ""},
      {"samples", [&] { return Folder("Samples"); }, 0,
       "> 0E 10 1E\n"
       "> 0E 11 00 00 1F\n"
       "> 0E 11 00 01 20\n"
       "> 0E 11 00 00 1F\n"
       "> 2E 00 00 34 62\n"
       "> 2E 00 00 4B 79\n"
       "> 0E 11 00 01 20\n"
       "> 2E 00 01 34 63\n"
       "> 2E 00 01 4B 7A\n"
       "callback 1\n"
       "status Initialising sample : Kick\n"
       "status Initialising sample : Snare\n"},
      {"samples", [&] { return Folder("Samples"); }, 1,
       "> 0E 06 00 00 14\n"
       "> 0E 08 16\n"
       "> 0E 06 00 00 14\n"
       "> 0E 08 16\n"
       "? Are you sure you want to do this ?\n"
       "status Deleting sample : Kick\n"
       "status Deleting sample : Snare\n"},
      {"samples", [&] { return Folder("Samples"); }, 2, "callback 24\n"},
      {"samples", [&] { return Folder("Samples"); }, 3, ""},
      {"samples", [&] { return Folder("Samples"); }, 4,
       "callback 15\n"
       "line 4 2>3\n"
       "line 5 3>2\n"},
      {"samples", [&] { return Folder("Samples"); }, 5,
       "callback 15\n"
       "line 4 3>2\n"
       "line 5 2>3\n"},
      {"samples", [&] { return Folder("Samples"); }, 6,
       "callback 15\n"
       "line 5 3>2\n"
       "line 6 2>3\n"},
      {"samples", [&] { return Folder("Samples"); }, 7,
       "callback 15\n"
       "line 6 3>2\n"
       "line 7 2>3\n"},
      {"samples", [&] { return Folder("Samples"); }, 8, ""},
      {"midi files", [&] { return Folder("MIDI Files"); }, 0,
       "> 16 10 26\n"
       "> 16 20 36\n"
       "> 16 11 00 00 27\n"
       "callback 7\n"
       "callback 1\n"
       "callback 1\n"
       "status Initialising midi file : Song1\n"},
      {"midi files", [&] { return Folder("MIDI Files"); }, 1,
       "> 16 06 00 00 1C\n"
       "> 16 08 1E\n"
       "callback 16\n"
       "? Are you sure you want to do this ?\n"
       "status Deleting midi file : Song1\n"},
      {"midi files", [&] { return Folder("MIDI Files"); }, 2, "callback 24\n"},
      {"midi files", [&] { return Folder("MIDI Files"); }, 3, ""},
      {"scenes", [&] { return Folder("Scenes"); }, 0,
       "> 14 10 24\n"
       "callback 1\n"},
      {"scenes", [&] { return Folder("Scenes"); }, 1, "? Are you sure you want to do this ?\n"},
      {"scenes", [&] { return Folder("Scenes"); }, 2, "callback 24\n"},
      {"scenes", [&] { return Folder("Scenes"); }, 3, ""},
      {"disk folder", [&] { return OnHD("Songs"); }, 0,
       "callback 1\n"
       "callback 25\n"},
      {"disk folder", [&] { return OnHD("Songs"); }, 2, "callback 24\n"},
      {"disk folder", [&] { return OnHD("Songs"); }, 3,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 15 53 6F 6E 67 73 00 2F\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Loading folder Songs\n"
       "status Load Completed\n"
       "status Load Completed\n"},
      {"disk folder", [&] { return OnHD("Songs"); }, 4,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 15 53 6F 6E 67 73 00 2F\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Loading folder Songs\n"
       "status Load Completed\n"
       "status Load Completed\n"},
      {"disk folder", [&] { return OnHD("Songs"); }, 5, ""},
      {"disk folder", [&] { return OnHD("Songs"); }, 6, "callback 21\n"},
      {"disk folder", [&] { return OnHD("Songs"); }, 7,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 13 53 6F 6E 67 73 00 2D\n"
       "status opening folder Songs\n"
       "dialog New Folder\n"},
      {"disk folder", [&] { return OnHD("Songs"); }, 8, ""},
      {"disk folder", [&] { return OnHD("Songs"); }, 9, ""},
      {"sample file", [&] { return OnHD("KICK.WAV"); }, 3,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 2A 4B 49 43 4B 2E 57 41 56 00 78\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Load Completed\n"},
      {"sample file", [&] { return OnHD("KICK.WAV"); }, 4,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 2B 4B 49 43 4B 2E 57 41 56 00 79\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Load Completed\n"},
      {"sample file", [&] { return OnHD("KICK.WAV"); }, 6, "callback 21\n"},
      {"sample file", [&] { return OnHD("KICK.WAV"); }, 8,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 30 00 00 40\n"
       "> 10 31 00 00 41\n"
       "dialog \n"},
      {"program file", [&] { return OnHD("PIANO.NVP"); }, 4,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 2B 50 49 41 4E 4F 2E 4E 56 50 00 54\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Load Completed\n"},
      {"disk folder", [&] { return OnHD("Songs"); }, 1,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 17 53 6F 6E 67 73 00 31\n"
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 10 20\n"
       "> 10 20 30\n"
       "> 10 22 32\n"
       "> 10 23 00 00 33\n"
       "> 10 23 00 01 34\n"
       "callback 1\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "callback 7\n"
       "callback 7\n"
       "callback 7\n"
       "callback 1\n"
       "? Are you sure you want to do this ?\n"
       "status Deleting folder : Songs\n"
       "status Getting File List\n"
       "status Adding File : KICK.WAV\n"
       "status Adding File : PIANO.NVP\n"},
      {"hard disk", [&] { return Drive("HD"); }, 0,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "> 10 10 20\n"
       "> 10 20 30\n"
       "> 10 22 32\n"
       "> 10 23 00 00 33\n"
       "> 10 23 00 01 34\n"
       "callback 7\n"
       "callback 7\n"
       "callback 1\n"
       "status Getting File List\n"
       "status Adding File : KICK.WAV\n"
       "status Adding File : PIANO.NVP\n"},
      {"hard disk", [&] { return Drive("HD"); }, 1,
       "> 10 03 02 2C 41\n"
       "> 10 13 00 23\n"
       "dialog New Folder\n"},
      {"hard disk", [&] { return Drive("HD"); }, 2, ""},
      {"hard disk", [&] { return Drive("HD"); }, 3, ""},
      {"cd", [&] { return Drive("CD"); }, 1,
       "> 10 02 02 2D 41\n"
       "status Selecting drive\n"
       "status Drive selected\n"
       "dialog New Folder\n"},
      {"cd", [&] { return Drive("CD"); }, 2,
       "> 10 0D 02 2D 01 4D\n"
       "line 2 2>0\n"},
      {"cd, ejected", [&] { return Drive("CD"); }, 1,
       "> 10 03 02 2D 42\n"
       "> 10 13 00 23\n"
       "dialog New Folder\n"},
      {"cd, ejected", [&] { return Drive("CD"); }, 0, "callback 1\n"},
      {"memory", [&] { return Root(); }, 1,
       "> 02 32 34\n"
       "? Are you sure you want to do this ?\n"},
  };
  for (const Row& row : rows) {
    // Ends the whole test when a node is missing. Going on would dereference null inside the run,
    // and the later rows build on this one's effects anyway.
    ASSERT_NE(row.node(), nullptr) << row.what;
    // A wrong trace does not stop the loop, though the rows after it may then fail only because
    // the state differs; start with the first row reported. The index in the message tells apart
    // rows that share a name.
    EXPECT_EQ(Run(row.node, row.index), row.trace) << row.what << " " << row.index;
  }
}

}  // namespace
