// Sample items of an older-family unit against the fake unit: what the unit reports becomes
// the list columns, renames and deletes reach the right sample, auditions and setters send
// their frames, samples are saved to the computer byte for byte (and failed saves leave no
// file), and the samples folder sorts by size and by rate.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34Device.h"
#include "model/CMemRootNode.h"
#include "model/CMemSmpFolder.h"
#include "framework/COSConnect.h"
#include "model/CSample.h"
#include "editors/CSamplePropertiesDlg.h"
#include "protocol/CUSBConnect.h"
#include "framework/CVelmoException.h"
#include "FakeK34Unit.h"
#include "TestEnv.h"
#include "platform/UsbTransport.h"
#include "FakeHost.h"
#include "K34UnitFixture.h"
#include "HexBytes.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;
namespace fs = std::filesystem;

namespace {

using velmo::test::Cat;
using velmo::test::Hex;
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Req(const Bytes& body) { return velmo::test::OlderRequest(body); }
Bytes Req(const std::string& hex) { return Req(Hex(hex)); }
Bytes N28(uint32_t v) {
  return {static_cast<uint8_t>((v >> 21) & 0x7F), static_cast<uint8_t>((v >> 14) & 0x7F),
          static_cast<uint8_t>((v >> 7) & 0x7F), static_cast<uint8_t>(v & 0x7F)};
}

// What the unit reports of one sample.
struct SampleData {
  uint8_t memType = 0, channels = 1;
  uint32_t length = 44100, rate = 44100;
  uint8_t root = 60, semiSign = 0, semi = 0, centSign = 0, cent = 0, mode = 1;
  Bytes Info() const { return Cat(Cat({memType, channels}, N28(length)), N28(rate)); }
  Bytes Settings() const {
    Bytes b = Cat(N28(1), N28(2));
    b.insert(b.end(), {root, semiSign, semi, centSign, cent, mode});
    return Cat(Cat(b, N28(3)), N28(4));
  }
};

bool gEscape = false;
std::string gSaveDir;
std::vector<std::string> gFailedSaves;
int gSortRequests = 0;

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  switch (code) {
    case eCBLoadPlugins: velmo::test::LoadK34Plugin(code, arg); return 0;
    case eCBIsEscapePressed: return gEscape ? 1 : 0;
    case eCBGetSaveDestination:
      if (!gSaveDir.empty()) static_cast<SaveToData*>(arg)->mpPath = new std::string(gSaveDir);
      return 0;
    case eCBTransferFailed: gFailedSaves.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath); return 0;
    case eCBSortList: ++gSortRequests; return 0;
    default: return 0;
  }
}

// A node below the unit that records the internal messages it is sent.
struct Listener : CK34Device {
  using CK34Device::CK34Device;
  uchar OnBroadcastMessage(CInternalMsg* msg) override {
    types.push_back(msg->GetType());
    if (msg->GetType() == eIntMsgSampleRenamed) {
      auto* names = static_cast<std::string*>(msg->GetData());
      renames.push_back(names[0] + ">" + names[1]);
    }
    return 1;
  }
  std::vector<uint32_t> types;
  std::vector<std::string> renames;
};

class K34Samples : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    gEscape = false;
    gSaveDir.clear();
    gFailedSaves.clear();
    gSortRequests = 0;
    StartHub(&HubCallback);
    // Sample info and settings come from `data`, by sample number.
    unit.AddResponder([this](const Bytes& r) -> std::optional<FakeK34Unit::Transfers> {
      const auto [section, op] = FakeK34Unit::Key(r);
      if (section != 0x2E || (op != 0x34 && op != 0x4B)) return std::nullopt;
      const size_t n = (size_t(r[7]) << 7) | r[8];
      if (n >= data.size()) return FakeK34Unit::Transfers{FakeK34Unit::ErrorReply(section, op, 4)};
      return FakeK34Unit::Transfers{
          FakeK34Unit::Reply('R', section, op, op == 0x34 ? data[n].Info() : data[n].Settings())};
    });
  }
  void TearDown() override { StopHub(); }
  // The unit holds these samples; Memory is expanded.
  CMemSmpFolder* Load(std::vector<std::string> names, std::vector<SampleData> d) {
    unit.mSamples = std::move(names);
    data = std::move(d);
    dev->Expand(1);
    auto* root = dynamic_cast<CMemRootNode*>(dev->GetChild());
    return dynamic_cast<CMemSmpFolder*>(CNode::FindFirstNode(eNodeSamplesFolder, root->GetChild()));
  }
  std::vector<CSample*> Items(CNode* folder) {
    std::vector<CSample*> out;
    for (CNode* n = folder->GetChild(); n; n = n->GetSibling())
      if (auto* s = dynamic_cast<CSample*>(n)) out.push_back(s);
    return out;
  }
  size_t Sent() const { return unit.SysExFrames().size(); }
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }

  std::vector<SampleData> data;
};

// Feeds one reply frame to a sample's reply handler.
uchar Feed(CSample* s, uint8_t status, uint8_t section, uint8_t op, const Bytes& d) {
  const Bytes frame = FakeK34Unit::Reply(status, section, op, d);
  CVelmoMsg msg(s, 120, 1);
  std::copy(frame.begin(), frame.end(), msg.GetData());
  msg.SetReply(msg.GetData());
  msg.SetDataLen(static_cast<uint32_t>(frame.size()));
  return s->OnReply(&msg);
}

// ---- Reading and showing ----

TEST_F(K34Samples, ColumnsShowWhatTheUnitReports) {
  SampleData kick, pad, odd;
  kick.length = 441;  // 10 ms
  pad = {1, 2, 44100 * 65, 48000, 21, 1, 12, 0, 5, 3};
  pad.rate = 44100;
  odd = {7, 1, 4, 44100, 127, 0, 36, 1, 50, 9};
  CMemSmpFolder* folder = Load({"Kick", "Pad", "Odd"}, {kick, pad, odd});
  const auto items = Items(folder);
  ASSERT_EQ(items.size(), 3u);
  struct Case {
    const char* name;
    std::vector<std::string> columns;
    uint32_t icon;
  } const cases[] = {
      {"Kick", {"One Shot", "10.0ms", "44100", "C3", "+00", "+00", "RAM", ""}, 10009},
      {"Pad", {"Loop till Rel", "1m 5s", "44100", "A-1", "-12", "+05", "VIRTUAL", ""}, 10010},
      {"Odd", {"UNKNOWN MODE", "", "44100", "G8", "+36", "-50", "UNKNOWN TYPE", ""}, 10009},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(items[i]->GetName(), cases[i].name);
    for (unsigned short c = 0; c < 8; ++c) EXPECT_EQ(items[i]->GetDataString(c), cases[i].columns[c]) << c;
    EXPECT_EQ(items[i]->GetIconID(0), cases[i].icon);
  }
  // Each sample asked for its name, then both records, by its number.
  const auto frames = unit.SysExFrames();
  for (const char* body : {"0E 11 00 01", "2E 00 01 34", "2E 00 01 4B"})
    EXPECT_NE(std::find(frames.begin(), frames.end(), Req(body)), frames.end()) << body;
  EXPECT_EQ(items[1]->GetPosition(0), 1u);
  EXPECT_EQ(items[1]->GetPosition(3), 4u);
  EXPECT_EQ(folder->GetDataHeaders(1), "Length");
}

TEST_F(K34Samples, LengthTexts) {
  CSample s(dev);
  struct Case {
    uint32_t frames, rate;
    const char* text;
  } const cases[] = {
      {0, 44100, "N/A"},
      {441, 0, "N/A"},
      {4, 44100, ""},
      {10, 44100, "10 samps"},
      {300, 44100, "6.8ms"},
      {441, 44100, "10.0ms"},
      {20000, 44100, "453ms"},
      {30000, 44100, "0.68s"},
      {44100, 44100, "1.00s"},
      {44100 * 9, 44100, "9.00s"},
      {44100 * 12, 44100, "12.00s"},
      {44100 * 65, 44100, "1m 5s"},
      {44100 * 599, 44100, "9m 59s"},
      {44100 * 725, 44100, "12m5s"},
      {44100 * 3900, 44100, "1h5m"},
      // Hundredths of a second of a long sample at a high rate need more than 32 bits.
      {50000000, 96000, "8m 40s"},
      {0x0FFFFFFF, 1, "74h24m"},
  };
  for (const Case& c : cases) {
    Feed(&s, 'R', 0x2E, 0x32, N28(c.frames));
    Feed(&s, 'R', 0x2E, 0x33, N28(c.rate));
    EXPECT_EQ(s.GetLengthString(), c.text) << c.frames << " at " << c.rate;
  }
}

TEST_F(K34Samples, RepliesThatDoNotHoldTheirValuesChangeNothing) {
  CSample s(dev);
  SampleData d;
  d.channels = 2;
  Feed(&s, 'R', 0x2E, 0x34, d.Info());
  Feed(&s, 'R', 0x2E, 0x4B, d.Settings());
  const std::vector<std::string> before = {s.GetDataString(1), s.GetDataString(3)};
  // Cut records and single values without their bytes.
  SampleData other;
  other.length = 5, other.root = 30;
  const Bytes info = other.Info(), settings = other.Settings();
  Feed(&s, 'R', 0x2E, 0x34, Bytes(info.begin(), info.end() - 1));
  Feed(&s, 'R', 0x2E, 0x4B, Bytes(settings.begin(), settings.end() - 1));
  Feed(&s, 'R', 0x2E, 0x32, {0x01, 0x02});
  Feed(&s, 'R', 0x2E, 0x42, {});
  EXPECT_EQ((std::vector<std::string>{s.GetDataString(1), s.GetDataString(3)}), before);
  EXPECT_EQ(s.GetChannels(), 2);
  // Single values, and the sign byte of the tunings.
  Feed(&s, 'R', 0x2E, 0x43, {1, 7});
  Feed(&s, 'R', 0x2E, 0x44, {0, 33});
  Feed(&s, 'R', 0x2E, 0x42, {72});
  EXPECT_EQ(s.GetDataString(4), "-07");
  EXPECT_EQ(s.GetDataString(5), "+33");
  EXPECT_EQ(s.GetDataString(3), "C4");
  // Other sections and ops are not the sample's.
  for (auto [section, op] : {std::pair<uint8_t, uint8_t>{0x2E, 0x50}, {0x0A, 0x11}}) {
    try {
      Feed(&s, 'R', section, op, {0});
      ADD_FAILURE() << "no exception";
    } catch (const CVelmoException& e) {
      EXPECT_EQ(e.GetCode(), eNVErrUnhandledMessage);
    }
  }
}

TEST_F(K34Samples, ExpectedSaveSizeNeverWraps) {
  CSample s(dev);
  EXPECT_EQ(s.GetExpectedFileSize(), 0u);  // nothing known yet
  struct Case {
    uint8_t channels;
    uint32_t frames, size;
  } const cases[] = {{1, 1000, 2144},
                     {2, 20000, 80144},
                     {0, 1000, 0},
                     // 2 x 16 x 2^28 bytes do not fit 32 bits: unknown, not a small wrapped size.
                     {16, 0x0FFFFFFF, 0},
                     {127, 0x0FFFFFFF, 0}};
  for (const Case& c : cases) {
    SampleData d;
    d.channels = c.channels;
    d.length = c.frames;
    Feed(&s, 'R', 0x2E, 0x34, d.Info());
    EXPECT_EQ(s.GetExpectedFileSize(), c.size) << int(c.channels) << " x " << c.frames;
  }
}

TEST_F(K34Samples, NoteNamesBothWays) {
  const std::pair<uint8_t, const char*> names[] = {{60, "C3"}, {21, "A-1"}, {34, "A#0"}, {127, "G8"}, {0, "C-2"}};
  for (auto [note, name] : names) EXPECT_EQ(GetNoteName(note), name);
  const std::pair<const char*, uint8_t> parsed[] = {{"C3", 60}, {"A#0", 34}, {"G8", 127}, {"F#1", 42},
                                                    {"B#3", 0}, {"E#3", 0},  {"H3", 0},   {"C", 0},
                                                    {"", 0},    {"c3", 0},   {"D#", 0}};
  for (auto [text, note] : parsed) EXPECT_EQ(GetNoteFromName(text), note) << text;
}

// ---- Rename, delete, audition, setters ----

TEST_F(K34Samples, RenameReachesTheRightSampleAndTellsTheUnit) {
  struct Case {
    const char* to;
    std::vector<Bytes> frames;  // after the select
    std::string shown;
  } const cases[] = {
      {"Boom", {Req(Cat(Hex("0E 09"), Cat(Text("Boom"), {0})))}, "Boom"},
      // Only the letter case changes: the unit takes a temporary name first.
      {"SNARE",
       {Req(Cat(Hex("0E 09"), Cat(Text("#B#S#B#H#H#"), {0}))), Req(Cat(Hex("0E 09"), Cat(Text("SNARE"), {0})))},
       "SNARE"},
      // The unit stores seven-bit names: the node shows what the unit stored.
      {"Caf\xC3\xA9", {Req(Cat(Hex("0E 09"), Cat(Text("Caf_"), {0})))}, "Caf_"},
  };
  CMemSmpFolder* folder = Load({"Kick", "Snare"}, {{}, {}});
  auto* listener = new Listener(dev);
  dev->AddChild(listener);
  CSample* snare = Items(folder)[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    unit.mSamples = {"Kick", "Snare"};
    snare->SetName("Snare");
    listener->renames.clear();
    const size_t from = Sent();
    snare->Rename(c.to);
    std::vector<Bytes> expected = {Req("0E 06 00 01")};
    expected.insert(expected.end(), c.frames.begin(), c.frames.end());
    EXPECT_EQ(SentSince(from), expected);
    EXPECT_EQ(snare->GetName(), c.shown);
    EXPECT_EQ(unit.mSamples, (std::vector<std::string>{"Kick", c.shown}));
    EXPECT_EQ(listener->renames, (std::vector<std::string>{"Snare>" + c.shown}));
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(K34Samples, RefusedRenameKeepsTheNameOnTheUnitAndTheNode) {
  CMemSmpFolder* folder = Load({"Kick", "Snare"}, {{}, {}});
  auto* listener = new Listener(dev);
  dev->AddChild(listener);
  CSample* snare = Items(folder)[1];
  // A case-only rename whose final step the unit refuses: the temporary name is taken back.
  unit.Script(0x0E, 0x09, {FakeK34Unit::Reply('D', 0x0E, 0x09)});
  unit.Script(0x0E, 0x09, {FakeK34Unit::ErrorReply(0x0E, 0x09, 5)});
  const size_t from = Sent();
  snare->Rename("snare");
  const auto sent = SentSince(from);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[3], Req(Cat(Hex("0E 09"), Cat(Text("Snare"), {0}))));
  EXPECT_EQ(snare->GetName(), "Snare");
  EXPECT_EQ(unit.mSamples[1], "Snare");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "Couldn't rename the sample, possibly due to invalid characters in the name");
  // A sample the unit cannot select is not renamed: that would rename the current one.
  unit.mSamples.pop_back();
  snare->Rename("Other");
  EXPECT_EQ(unit.mSamples, (std::vector<std::string>{"Kick"}));
  EXPECT_EQ(snare->GetName(), "Snare");
  EXPECT_TRUE(listener->renames.empty());
}

TEST_F(K34Samples, DeleteFromTheMenuDeletesTheSelectedSamplesInOrder) {
  CMemSmpFolder* folder = Load({"Kick", "Snare", "Hat", "Clap"}, {{}, {}, {}, {}});
  auto items = Items(folder);
  items[1]->SetSelected(1);
  items[3]->SetSelected(1);
  host.okCancelAnswer = false;
  items[1]->OnMenuCommand(1);
  EXPECT_EQ(unit.mSamples.size(), 4u);
  host.okCancelAnswer = true;
  items[1]->OnMenuCommand(1);
  EXPECT_EQ(host.questions.back(), "Are you sure you want to do this ?");
  EXPECT_EQ(unit.mSamples, (std::vector<std::string>{"Kick", "Hat"}));
  EXPECT_EQ(items[2]->GetIndex(), 1);  // moved down with the unit's list
  // A sample the unit no longer has is not deleted in place of another.
  unit.mSamples = {"Kick"};
  const size_t from = Sent();
  EXPECT_FALSE(items[2]->DeleteDeviceItem());
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("0E 06 00 01")}));
  EXPECT_EQ(unit.mSamples, (std::vector<std::string>{"Kick"}));
}

TEST_F(K34Samples, RefreshRereadsTheSelectedSamplesAndTheMenuFollowsTheSelection) {
  CMemSmpFolder* folder = Load({"Kick", "Snare", "Hat"}, {{}, {}, {}});
  auto items = Items(folder);
  struct Case {
    bool otherSelected;
    const char* renameText;
    unsigned short singleFlags;  // of Edit, Audition and Properties
  } const cases[] = {{false, "Rename", 2}, {true, "Batch Rename ...", 0}};
  for (const Case& c : cases) {
    items[2]->SetSelected(c.otherSelected);
    items[0]->SetSelected(1);
    EXPECT_EQ(items[0]->GetMenuItemText(2), c.renameText);
    for (unsigned short i : {0, 1, 2, 3}) EXPECT_EQ(items[0]->GetMenuItemFlags(i, 0), 2) << i;
    for (unsigned short i : {5, 6, 7}) EXPECT_EQ(items[0]->GetMenuItemFlags(i, 0), c.singleFlags) << i;
    EXPECT_EQ(items[0]->GetMenuItemFlags(4, 0), 0);
  }
  // The unit's samples changed: Refresh re-reads the selected ones only.
  data[0].rate = data[1].rate = data[2].rate = 22050;
  unit.mSamples = {"Kick2", "Snare2", "Hat2"};
  items[0]->OnMenuCommand(0);
  EXPECT_EQ(items[0]->GetName(), "Kick2");
  EXPECT_EQ(items[0]->GetDataString(2), "22050");
  EXPECT_EQ(items[1]->GetName(), "Snare");
  EXPECT_EQ(items[1]->GetDataString(2), "44100");
  EXPECT_EQ(items[2]->GetName(), "Hat2");
  // A demo unit's sample cannot go to a sample editor: Edit is greyed, the rest stays.
  items[2]->SetSelected(0);
  dev->SetDemoMode(1);
  EXPECT_EQ(items[0]->GetMenuItemFlags(5, 0), 0);
  EXPECT_EQ(items[0]->GetMenuItemFlags(7, 0), 2);
  dev->SetDemoMode(0);
}

TEST_F(K34Samples, AuditionStartsAndTheStopPopupEndsIt) {
  CMemSmpFolder* folder = Load({"Kick", "Snare"}, {{}, {}});
  CSample* snare = Items(folder)[1];
  const size_t from = Sent();
  QTimer::singleShot(0, [] {
    QWidget* dlg = QApplication::activeModalWidget();
    ASSERT_NE(dlg, nullptr);
    for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
      b->click();
      return;
    }
    dlg->close();
  });
  snare->OnMenuCommand(6);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("2E 00 01 0A"), Req("2E 00 01 0B")}));
  EXPECT_EQ(snare->GetMenuItemText(6), "Audition ...");
  EXPECT_EQ(snare->GetDefaultMenuItem(), 5);
}

TEST_F(K34Samples, SettersSendInRangeValuesAndKeepOnlyWhatTheUnitTook) {
  CMemSmpFolder* folder = Load({"Kick"}, {{}});
  CSample* s = Items(folder)[0];
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<Bytes> frames;
    unsigned short column;
    std::string shown;
  } const cases[] = {
      {"root 20", [s] { s->SetRootNote(20); }, {}, 3, "C3"},
      {"root 21", [s] { s->SetRootNote(21); }, {Req("2E 00 00 22 15")}, 3, "A-1"},
      {"semi 37", [s] { s->SetSemitoneTune(37); }, {}, 4, "+00"},
      {"semi -12", [s] { s->SetSemitoneTune(-12); }, {Req("2E 00 00 23 01 0C")}, 4, "-12"},
      {"cent -51", [s] { s->SetCentTune(-51); }, {}, 5, "+00"},
      {"cent 50", [s] { s->SetCentTune(50); }, {Req("2E 00 00 24 00 32")}, 5, "+50"},
      {"mode 3", [s] { s->SetPlaybackMode(3); }, {Req("2E 00 00 28 03")}, 0, "Loop till Rel"},
  };
  for (const Case& c : cases) {
    const size_t from = Sent();
    c.set();
    EXPECT_EQ(SentSince(from), c.frames) << c.what;
    EXPECT_EQ(s->GetDataString(c.column), c.shown) << c.what;
  }
  // A refused change leaves the value as it was.
  unit.Script(0x2E, 0x22, {FakeK34Unit::ErrorReply(0x2E, 0x22, 5)});
  s->SetRootNote(100);
  EXPECT_EQ(s->GetRootNote(), 21);
}

// ---- Saving to the computer ----

class K34SampleSave : public K34Samples {
 protected:
  void SetUp() override {
    K34Samples::SetUp();
    dir = velmo::test::MakeTempDir("k34smp");
    gSaveDir = dir;
  }
  std::vector<std::string> Files() const { return velmo::test::FileNames(dir); }
  static Bytes Pattern(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + seed);
    return b;
  }
  std::string dir;
};

TEST_F(K34SampleSave, SelectedSamplesAreSavedByteForByte) {
  SampleData stereo;
  stereo.channels = 2;
  stereo.length = 20000;
  CMemSmpFolder* folder = Load({"Kick", "Snare", "../Hat"}, {{}, stereo, {}});
  const Bytes snare = Pattern(2 * 2 * 20000 + 144, 3), hat = Pattern(40000, 9);
  unit.mItems[{0x21, 1}] = snare;
  unit.mItems[{0x21, 2}] = hat;
  auto items = Items(folder);
  items[2]->SetSelected(1);
  const size_t raw = unit.RawCommands().size();
  items[1]->OnMenuCommand(3);
  // One request per sample, by its number.
  const auto raws = unit.RawCommands();
  std::vector<Bytes> requests;
  for (size_t i = raw; i < raws.size(); ++i)
    if (raws[i].size() == 3) requests.push_back(raws[i]);
  EXPECT_EQ(requests, (std::vector<Bytes>{{0x21, 0, 1}, {0x21, 0, 2}}));
  // A name from the unit stays one file inside the folder.
  const auto files = Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1], "Snare.wav");
  EXPECT_EQ(files[0].find('/'), std::string::npos);
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Snare.wav"), std::string(snare.begin(), snare.end()));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/" + files[0]), std::string(hat.begin(), hat.end()));
  EXPECT_TRUE(gFailedSaves.empty());
  EXPECT_EQ(items[1]->GetExpectedFileSize(), snare.size());
}

TEST_F(K34SampleSave, FailedSaveLeavesNoFileAndKeepsAnOldOne) {
  CMemSmpFolder* folder = Load({"Kick", "Snare"}, {{}, {}});
  auto items = Items(folder);
  unit.mItems[{0x21, 0}] = {};
  unit.mItems[{0x21, 1}] = {};
  // The unit sends nothing for Kick: no file that looks saved, and the failure is reported.
  SaveToData data;
  std::string path = dir;
  data.mpPath = &path;
  EXPECT_FALSE(items[0]->SaveTo(&data));
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(gFailedSaves, (std::vector<std::string>{dir + "/Kick.wav"}));
  // An existing Snare.wav the user agreed to overwrite survives a failed save untouched.
  velmo::test::WriteFile(dir + "/Snare.wav", "old sample");
  EXPECT_FALSE(items[1]->SaveTo(&data));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Snare.wav"}));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Snare.wav"), "old sample");
  // A sample deleted on the unit asks for nothing.
  unit.mItems[{0x21, 0}] = Pattern(100, 1);
  items[0]->DeleteDeviceItem();
  const size_t raw = unit.RawCommands().size();
  EXPECT_FALSE(items[0]->SaveTo(&data));
  EXPECT_EQ(unit.RawCommands().size(), raw);
}

TEST_F(K34SampleSave, FolderSaveSavesEverySampleAndReportsTheOneThatFailed) {
  CMemSmpFolder* folder = Load({"Kick", "Snare", "Hat"}, {{}, {}, {}});
  const Bytes kick = Pattern(5000, 1), hat = Pattern(300, 2);
  unit.mItems[{0x21, 0}] = kick;
  unit.mItems[{0x21, 1}] = {};
  unit.mItems[{0x21, 2}] = hat;
  velmo::test::WriteFile(dir + "/Snare.wav", "old sample");
  folder->OnMenuCommand(2);
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Kick.wav"), std::string(kick.begin(), kick.end()));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Snare.wav"), "old sample");  // the unit sent nothing for it
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Hat.wav"), std::string(hat.begin(), hat.end()));
  EXPECT_EQ(Files(), (std::vector<std::string>{"Hat.wav", "Kick.wav", "Snare.wav"}));
  EXPECT_EQ(gFailedSaves, (std::vector<std::string>{dir + "/Snare.wav"}));
}

TEST_F(K34SampleSave, EscCancelsBeforeAnythingIsWritten) {
  CMemSmpFolder* folder = Load({"Kick"}, {{}});
  unit.mItems[{0x21, 0}] = Pattern(100, 1);
  SaveToData data;
  std::string path = dir;
  data.mpPath = &path;
  gEscape = true;
  try {
    Items(folder)[0]->SaveTo(&data);
    ADD_FAILURE() << "no exception";
  } catch (const CVelmoException& e) {
    EXPECT_EQ(e.GetCode(), eNVErrOpCancelled);
  }
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(gFailedSaves.empty());
}

TEST_F(K34SampleSave, NamesThatMakeOneFileNameKeepAFileEachInOneSave) {
  CMemSmpFolder* folder = Load({"Pad/C3", "Pad_C3", "Pad\\C3"}, {{}, {}, {}});
  const Bytes a = Pattern(300, 1), b = Pattern(400, 2), c = Pattern(500, 3);
  unit.mItems[{0x21, 0}] = a;
  unit.mItems[{0x21, 1}] = b;
  unit.mItems[{0x21, 2}] = c;
  folder->OnMenuCommand(2);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Pad_C3 (2).wav", "Pad_C3 (3).wav", "Pad_C3.wav"}));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Pad_C3.wav"), std::string(a.begin(), a.end()));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Pad_C3 (2).wav"), std::string(b.begin(), b.end()));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Pad_C3 (3).wav"), std::string(c.begin(), c.end()));
  EXPECT_TRUE(gFailedSaves.empty());

  // The selected samples are one save too.
  dir = velmo::test::MakeTempDir("k34smp");
  gSaveDir = dir;
  auto items = Items(folder);
  items[2]->SetSelected(1);
  items[1]->OnMenuCommand(3);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Pad_C3 (2).wav", "Pad_C3.wav"}));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Pad_C3.wav"), std::string(b.begin(), b.end()));
  EXPECT_EQ(velmo::test::ReadFile(dir + "/Pad_C3 (2).wav"), std::string(c.begin(), c.end()));
}

// ---- The folder's sort orders ----

TEST_F(K34Samples, FolderSortsBySizeAndRate) {
  SampleData a, b, c, d;
  a.length = 3 * 22050, a.rate = 22050;   // 3 s at 22050
  b.length = 2 * 96000, b.rate = 96000;   // 2 s at 96000: more frames, shorter
  c.length = 10 * 44100, c.rate = 44100;  // 10 s
  d.length = 1000, d.rate = 0;            // no rate: no duration
  CMemSmpFolder* folder = Load({"A", "B", "C", "D"}, {a, b, c, d});
  auto items = Items(folder);
  struct Case {
    unsigned short menu;
    short mode;
    const char* order;
  } const cases[] = {{6, 3, "DBAC"}, {7, 5, "DACB"}, {4, 0, "ABCD"}, {5, 1, "ABCD"}};
  for (const Case& k : cases) {
    const size_t from = Sent();
    const int sorts = gSortRequests;
    folder->OnMenuCommand(k.menu);
    EXPECT_EQ(folder->GetQuickSortMode(), k.mode);
    EXPECT_EQ(gSortRequests, sorts + 1);
    EXPECT_EQ(Sent(), from);  // sorting asks the unit nothing
    EXPECT_EQ(folder->GetMenuItemFlags(k.menu, 0), 3);
    auto sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](CSample* x, CSample* y) { return x->QSCompareNodes(y) < 0; });
    std::string order;
    for (CSample* s : sorted) order += s->GetName();
    EXPECT_EQ(order, k.order) << k.mode;
  }
}

}  // namespace

TEST_F(K34Samples, ASampleWithoutAVisibleNameShowsAStandIn) {
  CMemSmpFolder* folder = Load({"Kick", "", " \x01"}, {{}, {}, {}});
  std::vector<std::string> names;
  for (CSample* s : Items(folder)) names.push_back(s->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Kick", "Sample 2", "Sample 3"}));
  // Reading the folder again keeps the same nodes.
  CSample* second = Items(folder)[1];
  folder->UpdateFolder(false);
  EXPECT_EQ(Items(folder)[1], second);
}

// ---- Properties dialog ----

TEST_F(K34Samples, PropertiesDialogShowsTheSampleAndSendsOnlyWhatFitsItsRanges) {
  SampleData kick;
  kick.semi = 5;
  kick.mode = 3;
  kick.rate = 22050;
  CMemSmpFolder* folder = Load({"KICK 1"}, {kick});
  CSample* s = Items(folder)[0];
  {
    CSamplePropertiesDlg dlg(nullptr, s);
    EXPECT_EQ(dlg.windowTitle(), "KICK 1   Properties");
    auto text = [&](const char* name) {
      if (auto* e = dlg.findChild<QLineEdit*>(name)) return e->text();
      if (auto* l = dlg.findChild<QLabel*>(name)) return l->text();
      return dlg.findChild<QComboBox*>(name)->currentText();
    };
    EXPECT_EQ(text("loopMode"), "Loop till Rel");
    EXPECT_EQ(dlg.findChild<QComboBox*>("loopMode")->count(), 6);
    EXPECT_EQ(text("pitch"), "C3");
    EXPECT_EQ(text("semitone"), "+05");
    EXPECT_EQ(text("fineTune"), "+00");
    EXPECT_EQ(text("rate"), "22050");
    EXPECT_EQ(text("memoryType"), "RAM");
    EXPECT_EQ(text("length"), QString::fromStdString(s->GetLengthString()));
    if (const char* shots = std::getenv("VELMO_SHOT_DIR"))  // a picture of the dialog to look at
      dlg.grab().save(QString::fromLatin1(shots) + "/sample-properties.png");

    // Typed values: loop mode by its exact name, a lower-case pitch, an empty fine tune.
    dlg.findChild<QComboBox*>("loopMode")->setCurrentIndex(1);
    dlg.findChild<QLineEdit*>("pitch")->setText("c#3");
    dlg.findChild<QLineEdit*>("semitone")->setText(" -12x");
    dlg.findChild<QLineEdit*>("fineTune")->setText("");
    const size_t from = Sent();
    dlg.accept();
    EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Req("2E 00 00 28 01"), Req("2E 00 00 23 01 0C"),
                                                   Req("2E 00 00 24 01 00"), Req("2E 00 00 22 3D")}));
    EXPECT_EQ(s->GetRootNote(), 61);
  }
  {
    // Numbers outside the ranges are not wrapped into them; "C-1" and "G9" change no note.
    struct Case {
      const char *semi, *fine, *pitch;
    } const cases[] = {{"-250", "290", "C-1"}, {"37", "-51", "G9"}, {"99999999999", "+-3", "X"}};
    for (const Case& c : cases) {
      CSamplePropertiesDlg dlg(nullptr, s);
      dlg.findChild<QLineEdit*>("semitone")->setText(c.semi);
      dlg.findChild<QLineEdit*>("fineTune")->setText(c.fine);
      dlg.findChild<QLineEdit*>("pitch")->setText(c.pitch);
      const size_t from = Sent();
      dlg.accept();
      const auto sent = SentSince(from);
      // Only the loop mode (unchanged text, sent again) and, for "+-3", a fine tune of 0.
      for (const Bytes& f : sent) {
        const uint8_t op = FakeK34Unit::Key(f).second;
        EXPECT_TRUE(op == 0x28 || (op == 0x24 && std::string(c.fine) == "+-3")) << c.semi << " op " << int(op);
      }
      EXPECT_EQ(s->GetRootNote(), 61);
    }
  }
  {
    // The caption names the sample whole: the dialog is wider than its title in the title
    // bar's bold face, with room left for the window's icon and buttons, where the title bar
    // of a dialog as narrow as its fields cut the name short.
    s->SetName("SYNTH LEAD C#3 X");
    CSamplePropertiesDlg dlg(nullptr, s);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int text = QFontMetrics(bold).horizontalAdvance(dlg.windowTitle());
    EXPECT_GE(dlg.minimumWidth(), text + 3 * 16) << dlg.windowTitle().toStdString();
    dlg.show();
    EXPECT_GE(dlg.width(), dlg.minimumWidth());
    dlg.hide();
  }
  // Without a sample the dialog stays empty, and OK changes nothing.
  CSamplePropertiesDlg empty(nullptr, nullptr);
  EXPECT_EQ(empty.findChild<QComboBox*>("loopMode")->count(), 0);
  const size_t from = Sent();
  empty.accept();
  EXPECT_EQ(Sent(), from);
}
