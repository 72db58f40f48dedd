// The context menus of the newer family's device, memory root, memory folders, drives and
// disk entries, line by line in the states that change them, and what each line's command
// does: the requests it sends, what it asks of the shell and of the user, the dialog it
// opens. A line that moves, changes its text or its enabling, or runs another command fails
// here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DiskFixture.h"
#include "HexBytes.h"
#include "ItemMenuDump.h"
#include "NodeMenuRun.h"
#include "disks/CExtDrive.h"
#include "model/CW26Device.h"

using velmo::test::MenuDump;

namespace w26test {
namespace {

// Starts a simulated unit with one extra drive, opens its tree and compares menus with expected
// text, either as a dump of the lines or as a trace of what one chosen line causes. Nodes are
// looked up by name at the moment a row needs them, starting from the device. Run hands such a
// lookup to the shared menu runner and joins what the unit, the shell callback and the UI host
// logged meanwhile into one string. Both tests walk a table over a single started device, so state
// left by one row is still there for the rows after it, and row order matters.
class W26NodeMenus : public w26disktest::Disks {
 protected:
  // The order here is fixed: the base fixture prepares the unit, the extra drive joins it, the
  // device starts, and only then can the tree be opened. The lookups below rely on both levels
  // being expanded.
  void SetUp() override {
    Disks::SetUp();
    // The drive has to be in the unit's list before Start and Expand read it, or Drive("Fixed")
    // would find no node. It gives the tests a second kind of drive: its menu has no Eject Disk
    // line, and its Create Subfolder line is dumped as 0/0 where the hard disk has 2/2.
    unit.mDrives.push_back({3, 5, 1, 0, 0, "Fixed", {}});
    // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so nothing below
    // dereferences a device that did not start.
    ASSERT_NE(Start(), nullptr);
    device->Expand(1);
    // Opening the hard disk as well is what lets OnDisk find Drums, Kick.wav and Piano.nvp. The
    // fixed disk stays unopened, since its rows use only the drive node itself.
    Named(device, "Hard Disk")->Expand(1);
    // Drops the callbacks logged while starting and expanding. Run also counts from its own
    // starting point, so its traces do not depend on this.
    callbacks.clear();
  }
  // Walks the direct children only, along the sibling chain, and answers the first whose name
  // matches exactly. A null parent skips the loop and gives null, so nested lookups such as OnDisk
  // pass a missing drive on as null instead of crashing.
  static CNode* Named(CNode* parent, const std::string& name) {
    for (CNode* n = parent ? parent->GetChild() : nullptr; n; n = n->GetSibling())
      if (n->GetName() == name) return n;
    return nullptr;
  }
  // Relies on the memory root being the device's first child. The drives are children of the
  // device too, which is why Drive searches the device while Folder searches this node.
  CNode* Root() { return device->GetChild(); }
  CNode* Folder(const char* name) { return Named(Root(), name); }
  CNode* Drive(const char* name) { return Named(device, name); }
  // Two lookups in a row, the drive under the device and then the entry under the drive. Entries
  // inside Drums are not reached, because Named does not descend.
  CNode* OnDisk(const char* name) { return Named(Drive("Hard Disk"), name); }

  // What choosing line `index` of the node `find` answers does: each request sent, each
  // callback of the shell, each question and status text, then the dialogs it opened and the
  // lines it ticked or enabled.
  std::string Run(const std::function<CNode*()>& find, unsigned short index) {
    // The logs keep growing over the whole test, so their sizes are taken before the command runs
    // and each loop below starts there. With 40 frames already logged and 2 sent by this line,
    // only frames 40 and 41 are printed.
    const size_t frames = unit.mFrames.size(), calls = callbacks.size(), questions = ui.host.questions.size(),
                 statuses = ui.host.statusTexts.size();
    // This must run between taking the sizes and reading the logs. It gets the lookup rather than
    // a node pointer, so the node can be found again if the command replaces or removes it. Its
    // result is held back and added last.
    const std::string effects = velmo::test::RunMenuLine(find, index);
    std::string out;
    // The trace is grouped by kind, not by time. Order is kept within requests, callbacks,
    // questions and status texts, but not between them: in the purge rows the question is printed
    // below the request, which does not mean it was asked afterwards.
    for (size_t i = frames; i < unit.mFrames.size(); ++i) {
      const Bytes& f = unit.mFrames[i];
      // Leaves out the first four bytes and the last one, so a 7-byte frame prints as two bytes,
      // such as "18 01". The subtraction is unsigned, so a logged frame must have at least five
      // bytes.
      out += "> " + velmo::test::HexText(f.data() + 4, f.size() - 5) + "\n";
    }
    // Callback codes are printed in decimal, while the bytes of the requests above are
    // hexadecimal.
    for (size_t i = calls; i < callbacks.size(); ++i) out += "callback " + std::to_string(callbacks[i]) + "\n";
    for (size_t i = questions; i < ui.host.questions.size(); ++i) out += "? " + ui.host.questions[i] + "\n";
    // An empty status text is still logged and printed, as "status " with its trailing space. The
    // expected traces contain such lines, for example after each "Initialising program", and the
    // space there must be kept.
    for (size_t i = statuses; i < ui.host.statusTexts.size(); ++i) out += "status " + ui.host.statusTexts[i] + "\n";
    // An empty result means that the line sent nothing, called nothing, asked nothing, showed no
    // status and had no effect reported by the menu runner. Rows with the trace "" check exactly
    // that.
    return out + effects;
  }
};

// Only builds and dumps menus, without choosing a line. Each dump is compared as a whole, so an
// added, missing or moved line shows up even when the other lines are unchanged.
TEST_F(W26NodeMenus, EveryNodeKindKeepsItsLinesTextsAndFlags) {
  struct Row {
    const char* what;
    // Called only when its row is reached, after that row's before step, so it sees the tree as
    // the earlier rows left it.
    std::function<CNode*()> node;
    // Puts the tree into the state the row is about, and is empty where the state at hand will do.
    // Nothing undoes it afterwards.
    std::function<void()> before;
    // One text line per menu line: its index, its text and two state numbers, then the default
    // line's index, or -1. Comparing rows shows the values in use: 0/0 on separators and
    // unavailable lines, 2/2 on ordinary ones, 3/3 on the current sort order. The double space in
    // "3 Load  2/2" belongs there, because the line's own text ends with a space.
    const char* dump;
  };
  const Row rows[] = {
      {"device", [&] { return device; }, [] {},
       "0 Refresh 2/2\n"
       "1 Scan disks 2/2\n"
       "2 Preferences ... 2/2\n"
       "3 Show Front Panel ... 2/2\n"
       "4 Lock Front Panel 2/2\n"
       "default -1\n"},
      {"memory", [&] { return Root(); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Load from PC ... 2/2\n"
       "4 - 0/0\n"
       "5 Purge Unused Items 2/2\n"
       "6 Tag Unused Items 2/2\n"
       "7 Untag all Items 2/2\n"
       "8 Delete Tagged Items 2/2\n"
       "default -1\n"},
      {"memory collapsed", [&] { return Root(); }, [&] { Root()->Expand(0); },
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 0/0\n"
       "3 Load from PC ... 0/0\n"
       "4 - 0/0\n"
       "5 Purge Unused Items 2/2\n"
       "6 Tag Unused Items 2/2\n"
       "7 Untag all Items 0/0\n"
       "8 Delete Tagged Items 0/0\n"
       "default -1\n"},
      {"multis", [&] { return Folder("Multis"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Create Multi ... 2/2\n"
       "default -1\n"},
      {"programs", [&] { return Folder("Programs"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Create Program ... 2/2\n"
       "4 Purge 2/2\n"
       "5 - 0/0\n"
       "6 Sort Alphabetically 3/3\n"
       "7 Sort By Type 2/2\n"
       "default -1\n"},
      {"samples", [&] { return Folder("Samples"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Purge 2/2\n"
       "4 - 0/0\n"
       "5 Sort Alphabetically 3/3\n"
       "6 Sort By Size 2/2\n"
       "7 Sort By Pitch 2/2\n"
       "8 Sort By Sample Rate 2/2\n"
       "default -1\n"},
      {"midi files", [&] { return Folder("MIDI Files"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete All 2/2\n"
       "2 Save to PC ... 2/2\n"
       "default -1\n"},
      {"hard disk", [&] { return Drive("Hard Disk"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Create Subfolder 2/2\n"
       "2 Eject Disk 2/2\n"
       "default -1\n"},
      {"fixed disk", [&] { return Drive("Fixed"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Create Subfolder 0/0\n"
       "default -1\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, [] {},
       "0 Refresh 2/2\n"
       "1 Delete 2/2\n"
       "2 Save to PC ... 2/2\n"
       "3 Load  2/2\n"
       "4 - 0/0\n"
       "5 Rename 2/2\n"
       "6 Create Subfolder 2/2\n"
       "7 - 0/0\n"
       "8 Sort Alphabetically 2/2\n"
       "9 Sort By Type 3/3\n"
       "10 Sort By Size 2/2\n"
       "default -1\n"},
      {"sample file", [&] { return OnDisk("Kick.wav"); }, [] {},
       "0 Delete 2/2\n"
       "1 Save to PC ... 2/2\n"
       "2 Load  2/2\n"
       "3 Load with Dependents 0/0\n"
       "4 - 0/0\n"
       "5 Rename 2/2\n"
       "default 3\n"},
      {"program file", [&] { return OnDisk("Piano.nvp"); }, [] {},
       "0 Delete 2/2\n"
       "1 Save to PC ... 2/2\n"
       "2 Load  2/2\n"
       "3 Load with Dependents 0/0\n"
       "4 - 0/0\n"
       "5 Rename 2/2\n"
       "default 3\n"},
      {"sample file with a folder", [&] { return OnDisk("Kick.wav"); },
       [&] {
         OnDisk("Kick.wav")->SetSelected(1);
         OnDisk("Drums")->SetSelected(1);
       },
       "0 Delete 2/2\n"
       "1 Save to PC ... 2/2\n"
       "2 Load  2/2\n"
       "3 Load with Dependents 0/0\n"
       "4 - 0/0\n"
       "5 Rename 0/0\n"
       "default 3\n"},
  };
  for (const Row& row : rows) {
    // Must come before the lookup and the dump, as both depend on the state it sets.
    row.before();
    // A mismatch is reported with the row's label and the loop goes on, so one changed menu does
    // not hide the others. The node is dereferenced directly, so each lookup in the table has to
    // name a node that exists at that point.
    EXPECT_EQ(MenuDump(*row.node()), row.dump) << row.what;
  }
}

// Runs the chosen lines one after another on the same device, including the ones that delete and
// eject. A trace is therefore right only for its place in the table; moving a row can change what
// it and later rows produce.
TEST_F(W26NodeMenus, EveryLineRunsItsOwnCommand) {
  // Has the UI host accept the OK/Cancel questions, so that the delete and purge commands go on to
  // send their requests and the traces show both the question and its result.
  ui.host.okCancelAnswer = true;
  struct Row {
    const char* what;
    // A lookup rather than a pointer, because the whole table is built before the first command
    // runs, and refreshing or deleting may change the nodes in between.
    std::function<CNode*()> node;
    // Position in the menu, counted from 0 with separators included. Several rows go one past the
    // end, such as 5 on the device, whose last line is 4, and expect nothing to happen. A 0/0 line
    // is not always silent: index 3 on Kick.wav still sends a load request, while index 1 on the
    // fixed disk does nothing.
    unsigned short index;
    const char* trace;
  };
  const Row rows[] = {
      {"device", [&] { return device; }, 0,
       "> 18 01\n"
       "> 18 02 03\n"
       "> 63 03 01 04 00 00 01 0F\n"
       "> 63 03 01 04 00 00 01 03 01 08\n"
       "> 63 03 02 04 00 00 01 0F\n"
       "> 63 03 02 04 00 00 01 03 01 08\n"
       "> 14 01\n"
       "> 14 02 03\n"
       "> 61 07 01 06 00 00 00 01 02\n"
       "> 62 03 01 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 61 07 02 06 00 00 00 01 02\n"
       "> 62 03 02 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 61 07 03 06 00 00 00 01 02\n"
       "> 62 03 03 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 1C 01\n"
       "> 1C 02 03\n"
       "> 60 03 01 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 02 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 03 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 04 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 28 01\n"
       "> 28 02 03\n"
       "> 14 01\n"
       "> 18 01\n"
       "> 1C 01\n"
       "> 04 10\n"
       "> 04 11\n"
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 10 20\n"
       "> 00 00 10 12 22\n"
       "> 00 00 10 20 30\n"
       "> 00 00 10 22 32\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 1\n"
       "callback 1\n"
       "callback 7\n"
       "callback 7\n"
       "callback 7\n"
       "callback 1\n"
       "callback 1\n"
       "callback 1\n"
       "callback 1\n"
       "status Initialising multi : Multi One\n"
       "status \n"
       "status Initialising multi : Multi Two\n"
       "status \n"
       "status Initialising program : Piano\n"
       "status \n"
       "status Initialising program : Strings\n"
       "status \n"
       "status Initialising program : Bass\n"
       "status \n"
       "status Initialising midi file : Song.mid\n"
       "status Getting File List\n"
       "status Adding File : Piano.nvp\n"
       "status Adding File : Kick.wav\n"},
      {"device", [&] { return device; }, 1, "> 00 00 10 01 11\n"},
      {"device", [&] { return device; }, 2,
       "> 06 07 01\n"
       "dialog K34 properties\n"},
      {"device", [&] { return device; }, 3,
       "line 2 2>3\n"
       "line 3 2>3\n"},
      {"device", [&] { return device; }, 4,
       "> 06 10 01\n"
       "callback 1\n"
       "line 4 2>3\n"},
      {"device", [&] { return device; }, 5, ""},
      {"memory", [&] { return Root(); }, 0,
       "> 14 01\n"
       "> 18 01\n"
       "> 1C 01\n"
       "> 04 10\n"
       "> 04 11\n"
       "> 18 01\n"
       "> 18 02 03\n"
       "> 63 03 01 04 00 00 01 0F\n"
       "> 63 03 01 04 00 00 01 03 01 08\n"
       "> 63 03 02 04 00 00 01 0F\n"
       "> 63 03 02 04 00 00 01 03 01 08\n"
       "> 14 01\n"
       "> 14 02 03\n"
       "> 61 07 01 06 00 00 00 01 02\n"
       "> 62 03 01 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 61 07 02 06 00 00 00 01 02\n"
       "> 62 03 02 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 61 07 03 06 00 00 00 01 02\n"
       "> 62 03 03 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 1C 01\n"
       "> 1C 02 03\n"
       "> 60 03 01 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 02 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 03 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 04 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 28 01\n"
       "> 28 02 03\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 1\n"
       "callback 1\n"
       "status Initialising multi : Multi One\n"
       "status \n"
       "status Initialising multi : Multi Two\n"
       "status \n"
       "status Initialising program : Piano\n"
       "status \n"
       "status Initialising program : Strings\n"
       "status \n"
       "status Initialising program : Bass\n"
       "status \n"
       "status Initialising midi file : Song.mid\n"},
      {"memory", [&] { return Root(); }, 2, "callback 24\n"},
      {"memory", [&] { return Root(); }, 3, "callback 27\n"},
      {"memory", [&] { return Root(); }, 4, ""},
      {"memory", [&] { return Root(); }, 5,
       "> 04 19 01\n"
       "> 04 19 00\n"
       "? Are you sure you want to do this ?\n"},
      {"memory", [&] { return Root(); }, 6,
       "> 18 0E 00 00 01\n"
       "> 14 0E 00 00 01\n"
       "> 1C 0E 00 00 01\n"
       "> 04 1A 01\n"
       "> 14 01\n"
       "> 14 02 03\n"
       "> 62 03 01 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 62 03 02 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 62 03 03 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 04 1A 00\n"
       "> 1C 01\n"
       "> 1C 02 03\n"
       "callback 1\n"},
      {"memory", [&] { return Root(); }, 7,
       "> 18 0E 00 00 01\n"
       "> 18 01\n"
       "> 18 02 03\n"
       "> 63 03 01 04 00 00 01 0F\n"
       "> 63 03 01 04 00 00 01 03 01 08\n"
       "> 63 03 02 04 00 00 01 0F\n"
       "> 63 03 02 04 00 00 01 03 01 08\n"
       "> 14 0E 00 00 01\n"
       "> 14 01\n"
       "> 14 02 03\n"
       "> 62 03 01 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 62 03 02 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 62 03 03 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 1C 0E 00 00 01\n"
       "> 1C 01\n"
       "> 1C 02 03\n"
       "callback 1\n"
       "status Initialising multi : Multi One\n"
       "status \n"
       "status Initialising multi : Multi Two\n"
       "status \n"},
      {"memory", [&] { return Root(); }, 8,
       "> 18 18 01\n"
       "> 14 18 01\n"
       "> 1C 18 01\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "? Are you sure you want to do this ?\n"},
      {"memory", [&] { return Root(); }, 9, ""},
      {"multis", [&] { return Folder("Multis"); }, 0,
       "> 18 01\n"
       "> 18 02 03\n"
       "> 63 03 01 04 00 00 01 0F\n"
       "> 63 03 01 04 00 00 01 03 01 08\n"
       "> 63 03 02 04 00 00 01 0F\n"
       "> 63 03 02 04 00 00 01 03 01 08\n"
       "callback 1\n"
       "status Initialising multi : Multi One\n"
       "status \n"
       "status Initialising multi : Multi Two\n"
       "status \n"},
      {"multis", [&] { return Folder("Multis"); }, 2, "callback 24\n"},
      {"multis", [&] { return Folder("Multis"); }, 3, "dialog New Multi\n"},
      {"multis", [&] { return Folder("Multis"); }, 4, ""},
      {"programs", [&] { return Folder("Programs"); }, 0,
       "> 14 01\n"
       "> 14 02 03\n"
       "> 61 07 01 06 00 00 00 01 02\n"
       "> 62 03 01 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 61 07 02 06 00 00 00 01 02\n"
       "> 62 03 02 06 00 00 01 09 01 08 01 03 01 04\n"
       "> 61 07 03 06 00 00 00 01 02\n"
       "> 62 03 03 06 00 00 01 09 01 08 01 03 01 04\n"
       "callback 6\n"
       "callback 6\n"
       "callback 6\n"
       "callback 1\n"
       "status Initialising program : Piano\n"
       "status \n"
       "status Initialising program : Strings\n"
       "status \n"
       "status Initialising program : Bass\n"
       "status \n"},
      {"programs", [&] { return Folder("Programs"); }, 2, "callback 24\n"},
      {"programs", [&] { return Folder("Programs"); }, 3, "dialog New Program\n"},
      {"programs", [&] { return Folder("Programs"); }, 4,
       "> 04 19 01\n"
       "callback 16\n"
       "? Are you sure you want to do this ?\n"},
      {"programs", [&] { return Folder("Programs"); }, 5, ""},
      {"programs", [&] { return Folder("Programs"); }, 6, "callback 15\n"},
      {"programs", [&] { return Folder("Programs"); }, 7,
       "callback 15\n"
       "line 6 3>2\n"
       "line 7 2>3\n"},
      {"programs", [&] { return Folder("Programs"); }, 8, ""},
      {"samples", [&] { return Folder("Samples"); }, 0,
       "> 1C 01\n"
       "> 1C 02 03\n"
       "> 60 03 01 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 02 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 03 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "> 60 03 04 08 00 00 01 54 01 50 01 51 01 52 01 55 01 24 01 25 01 26 01 44\n"
       "callback 1\n"
       "callback 1\n"},
      {"samples", [&] { return Folder("Samples"); }, 2, "callback 24\n"},
      {"samples", [&] { return Folder("Samples"); }, 3,
       "> 04 19 00\n"
       "callback 16\n"
       "? Are you sure you want to do this ?\n"},
      {"samples", [&] { return Folder("Samples"); }, 4, ""},
      {"samples", [&] { return Folder("Samples"); }, 5, "callback 15\n"},
      {"samples", [&] { return Folder("Samples"); }, 6,
       "callback 15\n"
       "line 5 3>2\n"
       "line 6 2>3\n"},
      {"samples", [&] { return Folder("Samples"); }, 7,
       "callback 15\n"
       "line 6 3>2\n"
       "line 7 2>3\n"},
      {"samples", [&] { return Folder("Samples"); }, 8,
       "callback 15\n"
       "line 7 3>2\n"
       "line 8 2>3\n"},
      {"samples", [&] { return Folder("Samples"); }, 9, ""},
      {"midi files", [&] { return Folder("MIDI Files"); }, 0,
       "> 28 01\n"
       "> 28 02 03\n"
       "callback 1\n"
       "status Initialising midi file : Song.mid\n"},
      {"midi files", [&] { return Folder("MIDI Files"); }, 2, "callback 24\n"},
      {"midi files", [&] { return Folder("MIDI Files"); }, 3, ""},
      {"midi files", [&] { return Folder("MIDI Files"); }, 1,
       "> 28 09\n"
       "? Are you sure you want to do this ?\n"},
      {"samples", [&] { return Folder("Samples"); }, 1,
       "> 1C 09\n"
       "? Are you sure you want to do this ?\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 0,
       "callback 25\n"
       "callback 1\n"
       "callback 25\n"
       "callback 25\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 2, "callback 24\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 3,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 15 44 72 75 6D 73 00 30\n"
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Loading folder Drums\n"
       "status Load Completed\n"
       "status Load Completed\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 4, ""},
      {"disk folder", [&] { return OnDisk("Drums"); }, 5, "callback 21\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 6,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 13 44 72 75 6D 73 00 2E\n"
       "status opening folder Drums\n"
       "dialog New Folder\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 7, ""},
      {"disk folder", [&] { return OnDisk("Drums"); }, 8,
       "callback 15\n"
       "line 8 2>3\n"
       "line 9 3>2\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 9,
       "callback 15\n"
       "line 8 3>2\n"
       "line 9 2>3\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 10,
       "callback 15\n"
       "line 9 3>2\n"
       "line 10 2>3\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 11, ""},
      {"sample file", [&] { return OnDisk("Kick.wav"); }, 1, "callback 24\n"},
      {"sample file", [&] { return OnDisk("Kick.wav"); }, 2,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 2A 4B 69 63 6B 2E 77 61 76 00 38\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Loading :Kick.wav\n"
       "status Load Completed\n"},
      {"sample file", [&] { return OnDisk("Kick.wav"); }, 3,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 2B 4B 69 63 6B 2E 77 61 76 00 39\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Loading :Kick.wav\n"
       "status Load Completed\n"},
      {"sample file", [&] { return OnDisk("Kick.wav"); }, 4, ""},
      {"sample file", [&] { return OnDisk("Kick.wav"); }, 5, "callback 21\n"},
      {"sample file", [&] { return OnDisk("Kick.wav"); }, 6, ""},
      {"program file", [&] { return OnDisk("Piano.nvp"); }, 3,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 2B 50 69 61 6E 6F 2E 6E 76 70 00 34\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "status Loading :Piano.nvp\n"
       "status Load Completed\n"},
      {"sample file", [&] { return OnDisk("Kick.wav"); }, 0,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 29 4B 69 63 6B 2E 77 61 76 00 37\n"
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 10 20\n"
       "> 00 00 10 12 22\n"
       "> 00 00 10 20 30\n"
       "> 00 00 10 22 32\n"
       "callback 25\n"
       "callback 25\n"
       "callback 25\n"
       "callback 7\n"
       "callback 7\n"
       "callback 7\n"
       "callback 1\n"
       "? Are you sure you want to do this ?\n"
       "status Deleting file : Kick.wav\n"
       "status Getting File List\n"
       "status Adding File : Piano.nvp\n"},
      {"disk folder", [&] { return OnDisk("Drums"); }, 1,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 29 44 72 75 6D 73 00 44\n"
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 10 20\n"
       "> 00 00 10 20 30\n"
       "> 00 00 10 22 32\n"
       "callback 25\n"
       "callback 1\n"
       "callback 25\n"
       "callback 7\n"
       "callback 7\n"
       "callback 1\n"
       "? Are you sure you want to do this ?\n"
       "status Deleting folder : Drums\n"
       "status Getting File List\n"
       "status Adding File : Piano.nvp\n"},
      {"hard disk", [&] { return Drive("Hard Disk"); }, 0,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "> 00 00 10 10 20\n"
       "> 00 00 10 20 30\n"
       "> 00 00 10 22 32\n"
       "callback 7\n"
       "callback 1\n"
       "status Getting File List\n"
       "status Adding File : Piano.nvp\n"},
      {"hard disk", [&] { return Drive("Hard Disk"); }, 1,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "dialog New Folder\n"},
      {"hard disk", [&] { return Drive("Hard Disk"); }, 3, ""},
      {"fixed disk", [&] { return Drive("Fixed"); }, 1, ""},
      {"fixed disk", [&] { return Drive("Fixed"); }, 2, ""},
      {"hard disk", [&] { return Drive("Hard Disk"); }, 2,
       "> 00 00 10 0D 01 00 01 1F\n"
       "line 1 2>0\n"
       "line 2 2>0\n"},
      {"hard disk, ejected", [&] { return Drive("Hard Disk"); }, 1,
       "> 00 00 10 03 01 00 14\n"
       "> 00 00 10 13 00 23\n"
       "dialog New Folder\n"},
      {"memory", [&] { return Root(); }, 1,
       "> 04 18\n"
       "callback 16\n"
       "? Are you sure you want to do this ?\n"},
  };
  // The table is walked strictly from top to bottom. The effect of the deletions can be followed
  // in the file lists: the device refresh adds Piano.nvp and Kick.wav, while refreshes after
  // Kick.wav is deleted add only Piano.nvp.
  for (const Row& row : rows) {
    // Fatal, unlike the comparison below: without its node a line cannot be run, and the remaining
    // rows would start from a state they do not expect. A lookup gives null when an earlier row
    // removed the entry or the name is not in the tree.
    ASSERT_NE(row.node(), nullptr) << row.what;
    // Passes the lookup itself on to Run. The index is part of the message because many rows share
    // a label, so "samples 7" identifies the failing row where "samples" alone would not.
    EXPECT_EQ(Run(row.node, row.index), row.trace) << row.what << " " << row.index;
  }
}

}  // namespace
}  // namespace w26test
