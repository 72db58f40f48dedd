// The "MIDI Files" folder and its items: listing, menus, drops, the older-protocol replies,
// saving to the computer and onto the unit's disks, and deleting several at once.
#include <filesystem>

#include "disks/CExtFolder.h"
#include "model/CMemMidiFolder.h"
#include "model/CMidiFile.h"
#include "PollFixture.h"
#include "TestEnv.h"
#include "framework/CVelmoException.h"
#include "platform/Profile.h"

namespace w26test {
namespace {

namespace fs = std::filesystem;

class MidiFiles : public PollFixture {
 protected:
  // The cast gives null both when the device has no folder of that type and when the folder is of
  // another class, so a null result can stand for a missing folder, as the pad model test below
  // uses it.
  w26::CMemMidiFolder* Midi() { return dynamic_cast<w26::CMemMidiFolder*>(Folder(eNodeMidiFilesFolder)); }
};

// A disk folder that records what it was asked to save.
class RecordingDiskFolder : public w26::CExtFolder {
 public:
  // The device is a parameter so that a test can build one folder belonging to the connected unit
  // and another belonging to a different device.
  explicit RecordingDiskFolder(w26::CW26Device* d) : CExtFolder(d, nullptr) { SetNodeType(eNodeExtFolder); }
  // std::to_string takes the unsigned char arguments as int, so kind 4 is recorded as the digit 4
  // and not as a control character.
  bool SaveFolderToDisk(unsigned char kind, unsigned char overwrite, unsigned char move) override {
    calls.push_back("folder " + std::to_string(kind) + " " + std::to_string(overwrite) + " " + std::to_string(move));
    return true;
  }
  // The handle is recorded in decimal: 0x0501 is 5 * 256 + 1, so Song.mid shows up as 1281.
  bool SaveItemToDisk(unsigned char kind, unsigned long handle, std::string name, unsigned char overwrite,
                      unsigned char move) override {
    calls.push_back("item " + std::to_string(kind) + " " + std::to_string(handle) + " " + name + " " +
                    std::to_string(overwrite) + " " + std::to_string(move));
    return true;
  }
  // Both kinds of save go into one list, so comparing it checks their order as well as their
  // arguments.
  std::vector<std::string> calls;
};

TEST_F(MidiFiles, FolderIsListedAtStartAndShownCollapsed) {
  // Added before Open, because the folder is listed there; a later item would show up after a
  // re-read.
  unit.AddItem(0x28, "Groove.mid", 0x0502).modified = true;
  Open();
  w26::CMemMidiFolder* midi = Midi();
  ASSERT_NE(midi, nullptr);
  EXPECT_EQ(Names(midi), (std::vector<std::string>{"Song.mid", "Groove.mid"}));
  EXPECT_FALSE(midi->IsExpanded());
  EXPECT_TRUE(midi->ShowInBrowser());
  EXPECT_EQ(midi->GetIconID(1), 20016u);
  EXPECT_EQ(midi->GetIconID(2), 20015u);
  auto* groove = dynamic_cast<w26::CMidiFile*>(Child(midi, "Groove.mid"));
  ASSERT_NE(groove, nullptr);
  EXPECT_TRUE(groove->IsModified());
  EXPECT_EQ(groove->GetHandle(), 0x0502u);
  EXPECT_EQ(groove->GetFileType(), FileTypeCode(".mid"));
  // Searched for anywhere in the list, since later steps of the start may put up texts of their
  // own.
  EXPECT_NE(std::find(ui.host.statusTexts.begin(), ui.host.statusTexts.end(), "Initialising midi file : Groove.mid"),
            ui.host.statusTexts.end());
  // The count covers the start and the expand together, so a second listing by either would make
  // it 2.
  EXPECT_EQ(unit.FramesFor(0x28, 0x02).size(), 1u);  // read once
}

TEST_F(MidiFiles, PadModelHasTheFolderOnlyWhenTheProfileSaysSoAndWithoutMarks) {
  unit.mModel = 2;
  unit.mOsMinor = 16;
  // The section is the name the unit reports, and the value has to be in place before Start, where
  // the folder is made or left out.
  velmo::Profile::App().WriteInt("W26 Test Unit", "Show midi folder", 1);
  ASSERT_NE(Start(), nullptr);
  w26::CMemMidiFolder* midi = Midi();
  ASSERT_NE(midi, nullptr);
  EXPECT_EQ(midi->ShowTagModifiedIcons(), 0);
  EXPECT_EQ(Names(midi), (std::vector<std::string>{"Song.mid"}));

  // The second start runs on a new hub, so the null below comes from the profile value 0 and not
  // from the state of the first start.
  NewHub();
  velmo::Profile::App().WriteInt("W26 Test Unit", "Show midi folder", 0);
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(Midi(), nullptr);
}

TEST_F(MidiFiles, MenusDependOnTheFolderHoldingFiles) {
  unit.mFolders[0x28].clear();
  Open();
  w26::CMemMidiFolder* midi = Midi();
  const char* texts[] = {"Refresh", "Delete All", "Save to PC ...", ""};
  for (unsigned short i = 0; i < 4; ++i) EXPECT_EQ(midi->GetMenuItemText(i), texts[i]);
  // On an empty folder Refresh alone gives flag 2; Delete All and Save to PC give 0, as does index
  // 3, which has no text.
  EXPECT_EQ((std::vector<unsigned short>{midi->GetMenuItemFlags(0, 0), midi->GetMenuItemFlags(1, 0),
                                         midi->GetMenuItemFlags(2, 0), midi->GetMenuItemFlags(3, 0)}),
            (std::vector<unsigned short>{2, 0, 0, 0}));
  // The item appears on the unit behind the browser's back, so the folder shows it, and the two
  // other commands change to 2, after Refresh has read the list again.
  unit.AddItem(0x28, "New.mid", 0x0503);
  midi->OnMenuCommand(0);  // Refresh
  EXPECT_EQ(Names(midi), (std::vector<std::string>{"New.mid"}));
  EXPECT_EQ((std::vector<unsigned short>{midi->GetMenuItemFlags(1, 0), midi->GetMenuItemFlags(2, 0)}),
            (std::vector<unsigned short>{2, 2}));
  CNode* file = midi->GetChild();
  EXPECT_EQ(file->GetMenuItemText(0), "Delete");
  EXPECT_EQ(file->GetMenuItemText(1), "Rename");
  EXPECT_EQ(file->GetMenuItemText(2), "");
  // An empty text does not imply flag 0: index 2 has no text and still gives 2, while index 3
  // gives 0.
  EXPECT_EQ((std::vector<unsigned short>{file->GetMenuItemFlags(0, 0), file->GetMenuItemFlags(2, 0),
                                         file->GetMenuItemFlags(3, 0)}),
            (std::vector<unsigned short>{2, 2, 0}));
  // Rename does not ask for a name itself: it hands the node to the application through the edit
  // label callback, which the fixture gathers in edited.
  file->OnMenuCommand(1);
  EXPECT_EQ(edited, (std::vector<CNode*>{file}));

  // Delete All asks first; a refusal sends nothing.
  ui.host.okCancelAnswers = {false, true};
  // The answers are used in order, so the first Delete All is refused and the second confirmed;
  // the frame count taken here lets both be checked against the same starting point.
  const size_t frames = unit.mFrames.size();
  midi->OnMenuCommand(1);
  EXPECT_EQ(unit.mFrames.size(), frames);
  midi->OnMenuCommand(1);
  // The whole folder goes with one request, not one per file.
  EXPECT_EQ(Bodies(frames), (std::vector<Bytes>{{0x28, 0x09}}));
}

TEST_F(MidiFiles, DropsAcceptedByTypeAndOnlyFromTheSameDevice) {
  Open();
  w26::CMemMidiFolder* midi = Midi();
  struct Case {
    uint32_t type;
    uchar accepted;
  };
  // The extensions pass in all upper or all lower case, so .Mid is refused, whereas MIDI and Midi
  // without a dot are both accepted.
  const Case cases[] = {
      {eNodeMidiFile, 1},        {FileTypeCode(".MID"), 1}, {FileTypeCode(".mid"), 1}, {FileTypeCode(".SET"), 1},
      {FileTypeCode(".set"), 1}, {FileTypeCode("MIDI"), 1}, {FileTypeCode("Midi"), 1}, {FileTypeCode(".wav"), 0},
      {eNodeSample, 0},          {FileTypeCode(".Mid"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(midi->CanAcceptDropType(c.type), c.accepted) << std::hex << c.type;
  // Files take no drops, not even of their own type; the folder is the target.
  EXPECT_EQ(midi->GetChild()->CanAcceptDropType(eNodeMidiFile), 0);

  RecordingDiskFolder own(device);
  // Declared before the folder that points to it, so it is destroyed after that folder.
  w26::CW26Device other;
  RecordingDiskFolder foreign(&other);
  EXPECT_EQ(midi->CanAcceptNodeDrop(&own, eWindowDropType{}), 1);
  EXPECT_EQ(midi->CanAcceptNodeDrop(&foreign, eWindowDropType{}), 0);
  // The folder's own file is refused although it is of the same device and its type passes the
  // type check above: the node check is stricter than the type check.
  EXPECT_EQ(midi->CanAcceptNodeDrop(midi->GetChild(), eWindowDropType{}), 0);
}

TEST_F(MidiFiles, DroppedOnADiskFolderTheyAreSavedThere) {
  Open();
  w26::CMemMidiFolder* midi = Midi();
  CNode* song = Child(midi, "Song.mid");
  RecordingDiskFolder own(device);
  w26::CW26Device other;
  RecordingDiskFolder foreign(&other);

  DropData drop;
  drop.mpTarget = &foreign;
  drop.mFlag = 1;
  // The target has the right class and node type, so the difference of device is what must stop
  // the save.
  song->OnDropped(&drop);
  EXPECT_TRUE(foreign.calls.empty());

  drop.mpTarget = &own;
  drop.mMove = 1;
  song->OnDropped(&drop);
  // The same drop data serves a single file and the whole folder: the file gives an item call with
  // its handle and name, the folder gives one folder call rather than one call per file.
  midi->OnDropped(&drop);
  EXPECT_EQ(own.calls, (std::vector<std::string>{"item 4 1281 Song.mid 1 1", "folder 4 1 1"}));
  // The folder's drop came after the file's and replaced its text, so the file's text is looked up
  // in the list and the folder's is expected last.
  EXPECT_NE(std::find(ui.host.statusTexts.begin(), ui.host.statusTexts.end(), "Saving midi file : Song.mid"),
            ui.host.statusTexts.end());
  EXPECT_EQ(LastStatus(), "Saving midi files");

  // Any other target: nothing.
  drop.mpTarget = Folder(eNodeSamplesFolder);
  // A samples folder is no disk folder, so the count stays at the two calls made above.
  song->OnDropped(&drop);
  midi->OnDropped(&drop);
  EXPECT_EQ(own.calls.size(), 2u);
}

TEST_F(MidiFiles, SavedToTheComputerByteForByteUnderASafeName) {
  unit.AddItem(0x28, "../../up.mid", 0x0502).data = Bytes(20000, 0x42);  // two blocks
  Open();
  saveDir = velmo::test::MakeTempDir("midi");
  // Marks where the save begins, so writes from the start and the listing are not taken for
  // transfer requests.
  const size_t raw = unit.mRawWrites.size();
  // Command 2 is the folder's Save to PC; it gets its destination through the callback that hands
  // out saveDir, so saveDir must be set first.
  Midi()->OnMenuCommand(2);
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(velmo::test::ReadFile(saveDir + "/Song.mid"), std::string(50, '\x55'));
  // The unit's name cannot lead out of the folder: exactly two files, both inside it.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(saveDir)) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 2u);
  // A directory is iterated in no fixed order, and the exact name made for the second file is left
  // open, so it is found as the one that is not Song.mid.
  const std::string other = names[0] == "Song.mid" ? names[1] : names[0];
  EXPECT_EQ(other.find('/'), std::string::npos);
  EXPECT_EQ(velmo::test::ReadFile(saveDir + "/" + other), std::string(20000, '\x42'));
  // The requests: 0x24 and the handle, big-endian.
  std::vector<Bytes> requests;
  // Empty writes are skipped before the first byte is looked at, since indexing an empty vector is
  // undefined.
  for (size_t i = raw; i < unit.mRawWrites.size(); ++i)
    if (!unit.mRawWrites[i].empty() && unit.mRawWrites[i][0] == 0x24) requests.push_back(unit.mRawWrites[i]);
  // One request per file in listing order, even for the file of two blocks: handle 0x0501 goes out
  // as 00 00 05 01.
  EXPECT_EQ(requests, (std::vector<Bytes>{{0x24, 0x00, 0x00, 0x05, 0x01}, {0x24, 0x00, 0x00, 0x05, 0x02}}));
}

TEST_F(MidiFiles, TransferTheUnitGivesUpIsAFailedSaveWithNoFileLeft) {
  Open();
  saveDir = velmo::test::MakeTempDir("midi");
  // Zero makes the transfer end at its first block, before a complete file could have arrived.
  unit.mGiveUpAtBlock = 0;
  auto* song = dynamic_cast<w26::CMidiFile*>(Child(Midi(), "Song.mid"));
  SaveToData data;
  std::string path = saveDir;
  data.mpPath = &path;
  // Called directly with a path, so neither the menu nor the destination callback takes part.
  song->SaveNodeAndChildrenTo(&data, 0);
  EXPECT_FALSE(fs::exists(saveDir + "/Song.mid"));
  // The failure is reported once, with the full path of the file and not just the folder.
  EXPECT_EQ(failed, (std::vector<std::string>{saveDir + "/Song.mid"}));
  EXPECT_EQ(song->Upload(nullptr), 0);
}

TEST_F(MidiFiles, DeleteSendsEachSelectedFileAndStopsAtEsc) {
  unit.AddItem(0x28, "Two.mid", 0x0502);
  unit.AddItem(0x28, "Three.mid", 0x0503);
  Open();
  w26::CMemMidiFolder* midi = Midi();
  // Two.mid stays unselected on purpose: the command is given on it, yet the selection decides
  // what is deleted.
  for (const char* n : {"Song.mid", "Three.mid"}) Child(midi, n)->SetSelected(1);
  CNode* two = Child(midi, "Two.mid");

  ui.host.okCancelAnswers = {false};
  size_t from = unit.mFrames.size();
  two->OnMenuCommand(0);
  EXPECT_EQ(unit.mFrames.size(), from);

  // The one scripted refusal is used up, so this second command goes through without a further
  // answer being scripted.
  two->OnMenuCommand(0);
  // The handle travels in groups of seven bits, lowest first: 0x0501 is 1281, or 10 * 128 + 1,
  // hence 01 0A 00 00. Two.mid, where the command was given, is not among the requests.
  EXPECT_EQ(Bodies(from),
            (std::vector<Bytes>{{0x28, 0x0B, 0x01, 0x0A, 0x00, 0x00}, {0x28, 0x0B, 0x03, 0x0A, 0x00, 0x00}}));
  EXPECT_EQ(Names(midi), (std::vector<std::string>{"Song.mid", "Two.mid", "Three.mid"}));  // until re-read

  // Esc after the first file: the rest stay.
  escapeAsked = 0;
  // The callback compares the count before raising it: the first question sees 0 and lets the file
  // go, the second sees 1 and reports Esc. The counter is reset because the deletion above may
  // have asked too.
  escapeAfter = 1;
  from = unit.mFrames.size();
  two->OnMenuCommand(0);
  EXPECT_EQ(Bodies(from).size(), 1u);
}

TEST_F(MidiFiles, OlderProtocolRepliesSetTheIndexOrAreRefused) {
  Open();
  w26::CMemMidiFolder* midi = Midi();
  struct Case {
    const char* what;
    Bytes reply;
    int index;  // -1: refused with the framework exception
  };
  const Bytes head{0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00, 'R'};
  // Builds each reply on a copy of the head, so the rows do not affect one another.
  auto with = [&](Bytes tail) {
    Bytes b = head;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  // The index is two seven-bit bytes, low one first: 05 01 gives 5 + 1 * 128 = 133, and 7F 7F
  // gives 127 + 127 * 128 = 16383. The rows share one folder and depend on their order: those
  // without effect expect the 16383 left by the row before them.
  const Case cases[] = {
      {"index", with({0x16, 0x20, 0x05, 0x01, 0xF7}), 133},
      {"index, high bits of the bytes ignored", with({0x16, 0x20, 0x7F, 0x7F, 0xF7}), 16383},
      {"accepted without effect", with({0x16, 0x10, 0xF7}), 16383},
      {"accepted without effect 0x11", with({0x16, 0x11, 0xF7}), 16383},
      {"accepted without effect 0x21", with({0x16, 0x21, 0xF7}), 16383},
      {"another section", with({0x14, 0x20, 0x05, 0x01, 0xF7}), -1},
      {"another operation", with({0x16, 0x30, 0xF7}), -1},
      {"index cut short", with({0x16, 0x20, 0x05}), -1},
      {"no section", head, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVelmoMsg msg(midi, 80, 0);
    // The case is const, so the message gets a copy of its own, which has to live until OnMessage
    // has read it.
    Bytes reply = c.reply;
    msg.SetReply(reply.data());
    msg.SetDataLen(static_cast<uint32_t>(reply.size()));
    msg.SetStatus('R');
    if (c.index < 0) {
      try {
        midi->OnMessage(&msg);
        ADD_FAILURE() << "accepted";
      } catch (const CVelmoException& e) {
        EXPECT_EQ(e.GetCode(), eNVErrUnhandledMessage);
        EXPECT_EQ(e.GetMessage(), "CWMemPrgFolder");
      }
    } else {
      // A reply without effect still counts as handled and returns 1, so the unchanged index is
      // what tells it from one that sets the index.
      EXPECT_EQ(midi->OnMessage(&msg), 1);
      EXPECT_EQ(midi->GetMidiIndex(), c.index);
    }
  }
}

}  // namespace
}  // namespace w26test
