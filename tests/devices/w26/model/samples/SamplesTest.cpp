// The samples of a unit's memory, end to end against the fake unit: the listing with its
// data columns, renames, deletes, sorting, saving to the computer and loading back, and the
// sample parameters read from and written to the unit.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <map>

#include "disks/CExtFolder.h"
#include "model/CMemSmpFolder.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CSample.h"
#include "editors/CSampleEditorCreator.h"
#include "model/CSampleParamList.h"
#include "DeviceFixture.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "devices/common/dialogs/CStopDlg.h"
#include "framework/CFile.h"
#include "framework/CSampleLengthParameter.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

namespace w26test {
namespace {

namespace fs = std::filesystem;
namespace V = fakew26::V;
using w26::CSample;
using w26::CSampleParamList;

// What the fake unit answers for one sample's parameters, by item id.
struct SampleValues {
  uint8_t type = 0;
  uint32_t length = 0;
  uint32_t rate = 44100;
  uint8_t bits = 16;
  uint8_t channels = 1;
  uint8_t pitch = 60;
  int tune = 0;
  uint8_t loop = 0;
  uint8_t regions = 0;
};

// The WAV file the unit writes of a sample: two bytes a sample up to 16 bits, three at 24.
uint32_t WavSize(const SampleValues& v) { return 144 + (v.bits > 16 ? 3u : 2u) * v.channels * v.length; }

class Samples : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    // A hub whose application side answers what the samples ask of it.
    hub.reset();
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&AppCallback, this);
    CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
    CSampleLengthParameter::SetDisplayTime(0);

    values[0x0401] = {0, 78, 44100, 16, 1, 36, 0, 0, 1};        // Kick: 300-byte file
    values[0x0402] = {0, 20000, 22050, 16, 2, 38, -250, 1, 2};  // Snare: 80144 bytes, stereo
    values[0x0403] = {1, 500, 96000, 24, 1, 42, 1200, 2, 0};    // Hat
    values[0x0404] = {0, 3000, 48000, 16, 2, 60, 50, 1, 4};     // Pad C3
    for (auto& item : unit.mFolders[0x1C]) {
      const SampleValues& v = values[item.handle];
      item.data.resize(WavSize(v));
      for (size_t i = 0; i < item.data.size(); ++i) item.data[i] = static_cast<uint8_t>(i * 7 + item.handle);
    }
    unit.mAnswerHook = [this](const Bytes& f) { return AnswerSampleParams(f); };
    saveDir = velmo::test::MakeTempDir("save");
  }

  // Answers a sample's parameter-list request from `values`, one typed value per group.
  std::optional<Bytes> AnswerSampleParams(const Bytes& f) {
    if (f.size() < 11 || f[4] != 0x60 || f[5] != 0x03) return std::nullopt;
    const uint32_t handle = f[6] | (f[7] << 7) | (f[8] << 14) | (f[9] << 21);
    if (!values.count(handle)) return std::nullopt;
    const SampleValues& v = values[handle];
    Bytes payload;
    for (size_t p = 10; p + 1 < f.size() - 1 && f[p] != 0; p += 1 + f[p]) {
      Bytes value;
      switch (f[p + 1]) {
        case 0x54: value = V::Byte(v.type); break;
        case 0x50: value = V::U28(v.length); break;
        case 0x51: value = V::U28(v.rate); break;
        case 0x52: value = V::Byte(v.bits); break;
        case 0x55: value = V::Byte(v.channels); break;
        case 0x24: value = V::Byte(v.pitch); break;
        case 0x25: value = V::Signed14(v.tune); break;
        case 0x26: value = V::Byte(v.loop); break;
        case 0x44: value = V::Byte(v.regions); break;
        default: value = V::Byte(0); break;
      }
      payload.insert(payload.end(), value.begin(), value.end());
    }
    return fakew26::ReplyFrame('R', 0x60, 0x03, payload);
  }

  static uint32_t AppCallback(e_VelmoAppCallBackMsg code, void* arg, void* context) {
    auto* self = static_cast<Samples*>(context);
    self->callbacks.push_back(code);
    switch (code) {
      case eCBLoadPlugins:
        static_cast<SPluginEntry*>(arg)[eDevW26] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
        return 0;
      case eCBGetSaveDestination:
        if (!self->saveDir.empty()) static_cast<SaveToData*>(arg)->mpPath = new std::string(self->saveDir);
        if (CHub::mpOSConnect) CHub::mpOSConnect->SetOverwriteFlag();
        return 0;
      case eCBIsEscapePressed: return self->escapeAfter >= 0 && self->escapeAsked++ >= self->escapeAfter ? 1 : 0;
      case eCBEnsureFolder: return 1;
      case eCBTransferFailed:
        if (auto* d = static_cast<VelmoDownloadData*>(arg); d && d->mpPath) self->failed.push_back(*d->mpPath);
        return 0;
      case eCBSortList:
      case eCBEditLabel: self->uiNodes.push_back(static_cast<CNode*>(arg)); return 0;
      default: return 0;
    }
  }

  void Open() {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(device->Expand(1), 1);
    // Lengths in samples (the device's preference may have switched the time display on).
    CSampleLengthParameter::SetDisplayTime(0);
    folder = dynamic_cast<w26::CMemSmpFolder*>(Child(device->GetChild(), "Samples"));
    ASSERT_NE(folder, nullptr);
  }
  CSample* Sample(const std::string& name) { return dynamic_cast<CSample*>(Child(folder, name)); }
  void Select(std::initializer_list<const char*> names) {
    for (CNode* n = folder->GetChild(); n; n = n->GetSibling()) n->SetSelected(0);
    for (const char* name : names) Sample(name)->SetSelected(1);
  }
  std::string File(const std::string& name) const { return saveDir + "/" + name; }
  std::string Contents(const std::string& path) const { return velmo::test::ReadFile(path); }
  std::string DataOf(uint32_t handle) {
    const fakew26::Item* it = unit.FindItem(0x1C, handle);
    return it ? std::string(it->data.begin(), it->data.end()) : std::string("<none>");
  }
  size_t Count(e_VelmoAppCallBackMsg code) const { return std::count(callbacks.begin(), callbacks.end(), code); }

  std::map<uint32_t, SampleValues> values;
  std::string saveDir;
  int escapeAfter = -1;  // Esc is reported from this question on (-1 never)
  int escapeAsked = 0;
  std::vector<std::string> failed;
  std::vector<CNode*> uiNodes;
  w26::CMemSmpFolder* folder = nullptr;
};

// ---- Listing and columns ----

TEST_F(Samples, ListedWithTheirSettingsInTheDataColumns) {
  Open();
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Kick", "Snare", "Hat", "Pad C3"}));
  EXPECT_EQ(folder->GetIconID(0), 147u);
  EXPECT_EQ(folder->GetIconID(2), 20011u);
  EXPECT_EQ(folder->GetFileType(), 5u);

  const std::vector<std::string> headers{"Mode", "Length", "Rate", "Pitch", "Tune", "Type", "Bits", ""};
  for (unsigned short c = 0; c < headers.size(); ++c) EXPECT_EQ(folder->GetDataHeaders(c), headers[c]) << c;

  struct Row {
    const char* name;
    std::vector<std::string> columns;  // Mode, Length, Rate, Pitch, Tune, Type, Bits
    uint32_t icon;
  };
  const Row rows[] = {
      {"Kick", {"NO LOOP", "78", "44100", "C 1", "+00.00", "RAM", "16"}, 20009},
      {"Snare", {"LOOP", "20000", "22050", "D 1", "-02.50", "RAM", "16"}, 20010},
      {"Hat", {"ONE SHOT", "500", "96000", "F#1", "+12.00", "VIRTUAL", "24"}, 20009},
      {"Pad C3", {"LOOP", "3000", "48000", "C 3", "+00.50", "RAM", "16"}, 20010},
  };
  for (const Row& r : rows) {
    CSample* s = Sample(r.name);
    ASSERT_NE(s, nullptr) << r.name;
    for (unsigned short c = 0; c < r.columns.size(); ++c) EXPECT_EQ(s->GetDataString(c), r.columns[c]) << r.name << c;
    EXPECT_EQ(s->GetDataString(7), "");
    EXPECT_EQ(s->GetIconID(0), r.icon) << r.name;
    EXPECT_EQ(s->GetNodeType(), eNodeSample);
    EXPECT_EQ(s->GetFileType(), FileTypeCode(".wav"));
    EXPECT_EQ(s->GetDefaultMenuItem(), 5);
  }

  // One request per sample asks for the nine parameters by handle, byte for byte.
  const auto reads = unit.FramesFor(0x60, 0x03);
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_EQ(Bytes(reads[0].begin() + 4, reads[0].end() - 1),
            (Bytes{0x60, 0x03, 0x01, 0x08, 0x00, 0x00, 0x01, 0x54, 0x01, 0x50, 0x01, 0x51,
                   0x01, 0x52, 0x01, 0x55, 0x01, 0x24, 0x01, 0x25, 0x01, 0x26, 0x01, 0x44}));
}

TEST_F(Samples, SizesAndDurationsFollowTheUnitsValuesWithoutOverflow) {
  struct Case {
    SampleValues v;
    uint32_t fileSize;
    float duration;
  };
  const Case cases[] = {
      {{0, 1000, 44100, 16, 2}, 4144, 1000.0f / 44100},
      {{0, 1000, 44100, 16, 1}, 2144, 1000.0f / 44100},
      {{0, 1000, 44100, 24, 2}, 6144, 1000.0f / 44100},  // three bytes a sample
      {{0, 1000, 44100, 24, 1}, 3144, 1000.0f / 44100},
      {{0, 1000, 44100, 0, 1}, 2144, 1000.0f / 44100},              // no depth: two bytes
      {{0, 1000, 0, 16, 1}, 2144, 0.0f},                            // no rate: no duration
      {{0, 1000, 44100, 16, 0}, 0, 1000.0f / 44100},                // no channel: unknown size
      {{0, 0x0FFFFFFF, 44100, 16, 127}, 0, 0x0FFFFFFF / 44100.0f},  // too large for a WAV file
      {{0, 0x0FFFFFFF, 44100, 16, 8}, 0, 0x0FFFFFFF / 44100.0f},    // would wrap in 32 bits
  };
  Open();
  CSample* kick = Sample("Kick");
  for (const Case& c : cases) {
    values[0x0401] = c.v;
    kick->SyncDataWithDevice();
    EXPECT_EQ(kick->GetFileSize(), c.fileSize) << c.v.length << " x " << int(c.v.channels);
    EXPECT_FLOAT_EQ(kick->GetDuration(), c.duration);
    EXPECT_EQ(kick->GetLength(), c.v.length);
  }
  // The length shows as time at the sample's own rate.
  values[0x0401] = {0, 66150, 44100, 16, 1};
  kick->SyncDataWithDevice();
  CSampleLengthParameter::SetDisplayTime(1);
  EXPECT_EQ(kick->GetDataString(1), "00m 01s 500ms");
  CSampleLengthParameter::SetDisplayTime(0);
}

TEST_F(Samples, RefusedOrMalformedParameterRepliesLeaveZerosAndNoCrash) {
  Open();
  CSample* kick = Sample("Kick");
  struct Case {
    const char* what;
    fakew26::Behaviour b;
  };
  fakew26::Behaviour error;
  error.kind = fakew26::Behaviour::Error;
  error.code = 2;
  fakew26::Behaviour wrongTypes;
  wrongTypes.kind = fakew26::Behaviour::Custom;
  wrongTypes.reply = fakew26::ReplyFrame('R', 0x60, 0x03, V::Text("not a number"));
  fakew26::Behaviour truncated;
  truncated.kind = fakew26::Behaviour::Raw;
  truncated.raw = {Bytes{0xF0, 0x47, 0x5F, 0x00, 'R', 0x60, 0x03, 0x04, 0x7F, 0xF7}};
  for (const Case& c : {Case{"error", error}, Case{"text", wrongTypes}, Case{"truncated", truncated}}) {
    kick->GetParamList()->Find(CSampleParamList::kNumChannels)->SetValueDirect(CParamVal(uint32_t(0)));
    kick->GetParamList()->Find(CSampleParamList::kLength)->SetValueDirect(CParamVal(uint32_t(0)));
    unit.ScriptFor({0x60, 0x03}, c.b);
    unit.mAnswerHook = nullptr;
    kick->SyncDataWithDevice();
    EXPECT_EQ(kick->GetNumChannels(), 0) << c.what;
    EXPECT_EQ(kick->GetFileSize(), 0u) << c.what;
  }
}

// ---- Rename and delete ----

TEST_F(Samples, RenamedAloneOrInABatchAndAnnounced) {
  Open();
  auto* probe = new ProbeNode();
  device->AddChild(probe);
  CSample* kick = Sample("Kick");
  kick->Rename("Kick 909");
  EXPECT_EQ(kick->GetName(), "Kick 909");
  EXPECT_EQ(unit.mFolders[0x1C][0].name, "Kick 909");
  ASSERT_EQ(probe->types.size(), 1u);
  EXPECT_EQ(probe->types[0], eIntMsgSampleRenamed);
  EXPECT_EQ(probe->texts[0], "Kick->Kick 909");

  // One selected: in-place editing; two: the batch rename names them in chain order.
  Select({"Hat"});
  EXPECT_EQ(Sample("Hat")->GetMenuItemText(2), "Rename");
  Sample("Hat")->OnMenuCommand(2);
  ASSERT_FALSE(uiNodes.empty());
  EXPECT_EQ(uiNodes.back(), Sample("Hat"));

  Select({"Hat", "Snare"});
  EXPECT_EQ(Sample("Hat")->GetMenuItemText(2), "Batch Rename ...");
  ui.host.renameAnswers.push_back({true, "Drum"});
  Sample("Hat")->OnMenuCommand(2);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Kick 909", "Drum-001", "Drum-002", "Pad C3"}));
  EXPECT_EQ(unit.mFolders[0x1C][1].name, "Drum-001");
  EXPECT_EQ(unit.mFolders[0x1C][2].name, "Drum-002");
}

TEST_F(Samples, MenusFollowTheSelectionAndTheFolderContents) {
  Open();
  struct Case {
    std::initializer_list<const char*> selected;
    unsigned short edit, audition;
  };
  for (const Case& c : {Case{{"Kick"}, 2, 2}, Case{{"Kick", "Hat"}, 0, 0}}) {
    Select(c.selected);
    CSample* kick = Sample("Kick");
    const std::vector<std::string> texts{"Refresh", "Delete", kick->GetMenuItemText(2), "Save to PC ...",
                                         "-",       "Edit",   "Audition ...",           "Properties ...",
                                         ""};
    for (unsigned short i = 0; i < texts.size(); ++i) EXPECT_EQ(kick->GetMenuItemText(i), texts[i]);
    const std::vector<unsigned short> flags{2, 2, 2, 2, 0, c.edit, c.audition, 2, 0};
    for (unsigned short i = 0; i < flags.size(); ++i) EXPECT_EQ(kick->GetMenuItemFlags(i, 0), flags[i]) << i;
  }
  const std::vector<std::string> folderTexts{
      "Refresh",      "Delete All",    "Save to PC ...",      "Purge", "-", "Sort Alphabetically",
      "Sort By Size", "Sort By Pitch", "Sort By Sample Rate", ""};
  for (unsigned short i = 0; i < folderTexts.size(); ++i) EXPECT_EQ(folder->GetMenuItemText(i), folderTexts[i]);
  EXPECT_EQ(folder->GetMenuItemFlags(1, 0), 2);
  EXPECT_EQ(folder->GetMenuItemFlags(2, 0), 2);

  // "Refresh" of a sample reads every selected sample again, in chain order.
  Select({"Pad C3", "Snare"});
  const size_t reads = unit.FramesFor(0x60, 0x03).size();
  values[0x0404].loop = 2;
  Sample("Pad C3")->OnMenuCommand(0);
  const auto again = unit.FramesFor(0x60, 0x03);
  ASSERT_EQ(again.size(), reads + 2);
  EXPECT_EQ(again[reads][6], 0x02);      // Snare's handle first
  EXPECT_EQ(again[reads + 1][6], 0x04);  // then Pad C3's
  EXPECT_EQ(Sample("Pad C3")->GetDataString(0), "ONE SHOT");

  // "Purge" after the question: the confirmation callback, then system query 25.
  ui.host.okCancelAnswers = {false, true};
  folder->OnMenuCommand(3);
  EXPECT_TRUE(unit.FramesFor(0x04, 25).empty());
  folder->OnMenuCommand(3);
  EXPECT_EQ(unit.FramesFor(0x04, 25).size(), 1u);
  EXPECT_EQ(Count(eCBOperationConfirmed), 1u);

  // "Delete All" after the question; the re-read empties the folder, and both commands that
  // need items are then disabled.
  ui.host.okCancelAnswers = {false, true};
  folder->OnMenuCommand(1);
  EXPECT_TRUE(unit.FramesFor(0x1C, 0x09).empty());
  folder->OnMenuCommand(1);
  EXPECT_EQ(unit.FramesFor(0x1C, 0x09).size(), 1u);
  folder->OnMenuCommand(0);
  EXPECT_EQ(folder->GetChild(), nullptr);
  EXPECT_EQ(folder->GetMenuItemFlags(1, 0), 0);
  EXPECT_EQ(folder->GetMenuItemFlags(2, 0), 0);
  EXPECT_EQ(folder->GetMenuItemFlags(3, 0), 2);
}

TEST_F(Samples, DeleteSendsOneRequestPerSelectedSampleAfterTheQuestion) {
  Open();
  Select({"Snare", "Pad C3"});
  ui.host.okCancelAnswers = {false};
  Sample("Snare")->OnMenuCommand(1);
  EXPECT_TRUE(unit.FramesFor(0x1C, 0x0B).empty());

  Sample("Snare")->OnMenuCommand(1);  // the fake host confirms
  const auto deletes = unit.FramesFor(0x1C, 0x0B);
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(Bytes(deletes[0].begin() + 4, deletes[0].end() - 1), (Bytes{0x1C, 0x0B, 0x02, 0x08, 0x00, 0x00}));
  EXPECT_EQ(Bytes(deletes[1].begin() + 4, deletes[1].end() - 1), (Bytes{0x1C, 0x0B, 0x04, 0x08, 0x00, 0x00}));
  // The nodes go when the folder is read again.
  folder->OnMenuCommand(0);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"Kick", "Hat"}));

  // Esc stops the walk before the next sample.
  Select({"Kick", "Hat"});
  escapeAfter = 1;
  escapeAsked = 0;
  Sample("Kick")->OnMenuCommand(1);
  EXPECT_EQ(unit.FramesFor(0x1C, 0x0B).size(), 3u);
}

// ---- Sorting ----

TEST_F(Samples, SortCommandsOrderByNameSizePitchAndRate) {
  Open();
  struct Case {
    unsigned short command;
    short mode;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {5, 1, {"Hat", "Kick", "Pad C3", "Snare"}},
      {6, 3, {"Kick", "Hat", "Pad C3", "Snare"}},
      {7, 6, {"Kick", "Snare", "Hat", "Pad C3"}},
      {8, 5, {"Snare", "Kick", "Pad C3", "Hat"}},  // 96000 Hz after 44100 Hz
  };
  for (const Case& c : cases) {
    uiNodes.clear();
    folder->OnMenuCommand(c.command);
    EXPECT_EQ(folder->GetQuickSortMode(), c.mode);
    ASSERT_EQ(uiNodes.size(), 1u);
    EXPECT_EQ(uiNodes[0], folder);
    for (unsigned short i = 5; i <= 8; ++i) EXPECT_EQ(folder->GetMenuItemFlags(i, 0), i == c.command ? 3 : 2);
    std::vector<CNode*> nodes;
    for (CNode* n = folder->GetChild(); n; n = n->GetSibling()) nodes.push_back(n);
    std::stable_sort(nodes.begin(), nodes.end(), [](CNode* a, CNode* b) { return a->QSCompareNodes(b) < 0; });
    std::vector<std::string> names;
    for (CNode* n : nodes) names.push_back(n->GetName());
    EXPECT_EQ(names, c.order) << c.mode;
  }
  // Names compare in natural order, without case; reverse mode swaps them; size by time.
  Sample("Kick")->Rename("sample 10");
  Sample("Hat")->Rename("Sample 9");
  folder->SetQuickSortMode(1);
  EXPECT_EQ(Sample("Sample 9")->QSCompareNodes(Sample("sample 10")), -1);
  folder->SetQuickSortMode(2);
  EXPECT_EQ(Sample("Sample 9")->QSCompareNodes(Sample("sample 10")), 1);
  folder->SetQuickSortMode(3);
  CSampleLengthParameter::SetDisplayTime(1);
  // 500 frames at 96000 Hz (5.2 ms) last longer than 78 at 44100 Hz (1.8 ms).
  EXPECT_EQ(Sample("Sample 9")->QSCompareNodes(Sample("sample 10")), 1);
  CSampleLengthParameter::SetDisplayTime(0);
  folder->SetQuickSortMode(9);
  EXPECT_EQ(Sample("Sample 9")->QSCompareNodes(Sample("sample 10")), 0);
}

// ---- Saving to the computer and loading back ----

TEST_F(Samples, SavedAsWavFilesByteForByteAndLoadedBack) {
  unit.mFolders[0x1C][0].modified = true;  // Kick
  unit.mFolders[0x1C][1].modified = true;  // Snare
  // The unit's sample a playable WAV, so that it may go back to the unit.
  const std::string snare = velmo::test::WavOfDataBytes(80100);
  unit.mFolders[0x1C][1].data.assign(snare.begin(), snare.end());
  Open();
  ASSERT_TRUE(Sample("Kick")->IsModified());
  Select({"Kick", "Snare"});
  Sample("Kick")->OnMenuCommand(3);

  // Each selected sample is fetched by handle with its expected size, and written whole.
  EXPECT_EQ(Contents(File("Kick.wav")), DataOf(0x0401));
  EXPECT_EQ(Contents(File("Snare.wav")), DataOf(0x0402));
  EXPECT_EQ(Contents(File("Snare.wav")).size(), 80144u);  // several blocks
  EXPECT_FALSE(fs::exists(File("Hat.wav")));
  EXPECT_FALSE(Sample("Kick")->IsModified());
  EXPECT_FALSE(Sample("Snare")->IsModified());
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(unit.mAcks, std::vector<uint8_t>(unit.mAcks.size(), 0x00));

  // Loaded back into the unit, the same bytes arrive under the same name.
  std::string path = File("Snare.wav");
  VelmoDownloadData load;
  load.mpPath = &path;
  load.mpDevice = folder;
  load.mFileCount = 1;
  CVelmoMsg msg(folder, 80, 0);
  msg.SetKind(13);
  msg.SetDeviceID(device->GetDeviceID());
  msg.SetReply(reinterpret_cast<unsigned char*>(&load));
  device->SendIOMessage(&msg, 0);
  EXPECT_EQ(msg.GetStatus(), 'D');
  ASSERT_EQ(unit.mReceived.size(), 1u);
  EXPECT_EQ(unit.mReceived[0].command, 0x20);
  EXPECT_EQ(unit.mReceived[0].name, "Snare.wav");
  EXPECT_EQ(std::string(unit.mReceived[0].data.begin(), unit.mReceived[0].data.end()), DataOf(0x0402));
}

// A 24-bit sample's file is half as long again as a 16-bit one of the same length: it arrives
// whole, mono or stereo.
TEST_F(Samples, TwentyFourBitSamplesArriveWhole) {
  Open();
  CSample* sample = Sample("Hat");
  ASSERT_NE(sample, nullptr);
  Select({"Hat"});
  for (uint8_t channels : {1, 2}) {
    SCOPED_TRACE(int(channels));
    values[0x0403] = {1, 20000, 96000, 24, channels, 42, 1200, 2, 0};
    fakew26::Item* hat = unit.FindItem(0x1C, 0x0403);
    ASSERT_NE(hat, nullptr);
    hat->data.resize(WavSize(values[0x0403]));
    for (size_t i = 0; i < hat->data.size(); ++i) hat->data[i] = static_cast<uint8_t>(i * 11 + channels);
    sample->SyncDataWithDevice();
    EXPECT_EQ(sample->GetDataString(1), "20000");
    EXPECT_EQ(sample->GetDataString(6), "24");
    EXPECT_EQ(sample->GetFileSize(), hat->data.size());
    unit.mAcks.clear();
    sample->OnMenuCommand(3);
    ASSERT_TRUE(fs::exists(File("Hat.wav"))) << "the transfer was refused";
    EXPECT_EQ(Contents(File("Hat.wav")), DataOf(0x0403));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(unit.mAcks, std::vector<uint8_t>(unit.mAcks.size(), 0x00));
    fs::remove(File("Hat.wav"));
  }
}

// A sample loaded from an ordinary WAV file shows the length the file holds at every depth,
// in the list and in its own settings (those the sample editor shows), and comes back whole.
TEST_F(Samples, LoadedSamplesShowTheLengthTheirFileHolds) {
  constexpr uint32_t kFrames = 1000;
  struct Case {
    const char* name;
    int bits, channels;
  };
  const Case cases[] = {{"Mono16", 16, 1}, {"Stereo16", 16, 2}, {"Mono24", 24, 1}, {"Stereo24", 24, 2}};
  for (const Case& c : cases) {
    const std::string wav = velmo::test::WavBytes(kFrames, c.channels, 48000, c.bits, true);
    ASSERT_NE(unit.LoadFile(std::string(c.name) + ".wav", Bytes(wav.begin(), wav.end())), nullptr);
  }
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSample* sample = Sample(c.name);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetDataString(1), "1000");
    EXPECT_EQ(sample->GetDataString(6), std::to_string(c.bits));
    EXPECT_EQ(sample->GetParamList()->GetParamValString(CSampleParamList::kSection, CSampleParamList::kLength), "1000");
    EXPECT_EQ(sample->GetFileSize(), 144u + kFrames * c.channels * c.bits / 8);
    EXPECT_EQ(sample->GetIconID(0), c.channels > 1 ? 20010u : 20009u);
    Select({c.name});
    sample->OnMenuCommand(3);
    const fakew26::Item* item = unit.FindItemAnywhere(sample->GetHandle());
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(fs::exists(File(std::string(c.name) + ".wav")));
    EXPECT_EQ(Contents(File(std::string(c.name) + ".wav")), std::string(item->data.begin(), item->data.end()));
  }
  EXPECT_TRUE(failed.empty());
}

TEST_F(Samples, FolderSavesEverySampleAndUnitNamesStayInsideTheFolder) {
  unit.mFolders[0x1C][2].name = "../../escape";
  unit.mFolders[0x1C][3].name = "Pad/C3";
  Open();
  folder->OnMenuCommand(2);
  const std::vector<std::string> files = velmo::test::FileNames(saveDir);
  ASSERT_EQ(files.size(), 4u);
  for (const std::string& f : files) EXPECT_EQ(f.find('/'), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(saveDir).parent_path().parent_path() / "escape.wav"));
  EXPECT_EQ(Contents(File("Kick.wav")), DataOf(0x0401));

  // Saved again over those files, a sample the unit fails to send keeps its earlier copy.
  unit.mGiveUpAtBlock = 1;
  unit.mFolders[0x1C][0].data.assign(unit.mFolders[0x1C][0].data.size(), 0x33);
  folder->OnMenuCommand(2);
  EXPECT_NE(Contents(File("Kick.wav")), DataOf(0x0401));
  EXPECT_EQ(Contents(File("Kick.wav")).size(), DataOf(0x0401).size());
  size_t count = 0;
  for (const auto& e : fs::directory_iterator(saveDir)) {
    EXPECT_NE(e.path().filename().string().rfind(".velmo-", 0), 0u);  // nothing of the failed save is left
    ++count;
  }
  EXPECT_EQ(count, 4u);
  unit.mGiveUpAtBlock.reset();

  // The item menu's save uses the same safe names.
  const std::string second = velmo::test::MakeTempDir("save2");
  saveDir = second;
  Select({"../../escape"});
  Sample("../../escape")->OnMenuCommand(3);
  count = 0;
  for (const auto& e : fs::directory_iterator(second)) {
    ++count;
    EXPECT_EQ(Contents(e.path().string()), DataOf(0x0403));
  }
  EXPECT_EQ(count, 1u);
  EXPECT_FALSE(fs::exists(fs::path(second).parent_path().parent_path() / "escape.wav"));
}

TEST_F(Samples, FailedSaveWritesNothingKeepsEarlierCopyAndMarkAndIsReported) {
  unit.mFolders[0x1C][1].modified = true;  // Snare
  Open();
  CSample* snare = Sample("Snare");
  SaveToData data;
  std::string dir = saveDir;
  data.mpPath = &dir;

  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(saveDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  // The unit gives up in the middle of the transfer: nothing is written, and an earlier
  // copy the user agreed to replace is still there.
  unit.mGiveUpAtBlock = 2;
  EXPECT_EQ(snare->SaveToFolder(&data), 0);
  EXPECT_TRUE(listing().empty());
  velmo::test::WriteFile(File("Snare.wav"), "old");
  EXPECT_EQ(snare->SaveToFolder(&data), 0);
  EXPECT_EQ(Contents(File("Snare.wav")), "old");
  EXPECT_EQ(listing(), std::vector<std::string>{"Snare.wav"});
  EXPECT_TRUE(snare->IsModified());
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0], File("Snare.wav"));

  // Once the batch was ended (the abort flag), the next save ends as cancelled, writing
  // nothing; a new batch saves again.
  CHub::mpOSConnect->SetAbortOpFlag(1);
  EXPECT_THROW(
      {
        try {
          snare->SaveToFolder(&data);
        } catch (const CVelmoException& e) {
          EXPECT_EQ(e.GetCode(), eNVErrOpCancelled);
          throw;
        }
      },
      CVelmoException);
  EXPECT_EQ(Contents(File("Snare.wav")), "old");
  unit.mGiveUpAtBlock.reset();
  CHub::mpOSConnect->SetOverwriteFlag();
  EXPECT_EQ(snare->SaveToFolder(&data), 1);
  EXPECT_EQ(Contents(File("Snare.wav")), DataOf(0x0402));
  EXPECT_FALSE(snare->IsModified());

  // A folder that cannot take the file.
  std::string missing = saveDir + "/no/such/folder";
  data.mpPath = &missing;
  EXPECT_EQ(Sample("Hat")->SaveToFolder(&data), 0);
  EXPECT_EQ(failed.size(), 3u);

  // The overwrite question answered no keeps the file as it was.
  velmo::test::WriteFile(File("Hat.wav"), "old");
  data.mpPath = &dir;
  data.mWarnOverwrite = 1;
  ui.host.overwriteAnswers = {COSHost::kOverwriteNo};
  EXPECT_EQ(Sample("Hat")->SaveToFolder(&data), 1);
  EXPECT_EQ(Contents(File("Hat.wav")), "old");
}

TEST_F(Samples, EditHandsTheWholeSampleToTheExternalEditorOrNothing) {
  ui.host.cacheDir = velmo::test::MakeTempDir("cache");
  unit.mFolders[0x1C][1].modified = true;  // Snare
  Open();
  Select({"Snare"});
  Sample("Snare")->OnMenuCommand(5);
  EXPECT_EQ(Contents(ui.host.cacheDir + "/Snare.wav"), DataOf(0x0402));
  EXPECT_FALSE(Sample("Snare")->IsModified());

  // A transfer the unit gives up leaves no file for the editor to open.
  unit.mGiveUpAtBlock = 1;
  Select({"Hat"});
  Sample("Hat")->OnMenuCommand(5);
  EXPECT_FALSE(fs::exists(ui.host.cacheDir + "/Hat.wav"));

  // A unit in demo mode is never asked.
  unit.mGiveUpAtBlock.reset();
  device->SetDemoMode(1);
  Select({"Kick"});
  Sample("Kick")->OnMenuCommand(5);
  EXPECT_FALSE(fs::exists(ui.host.cacheDir + "/Kick.wav"));
}

TEST_F(Samples, EscEndsASaveWithOpCancelledAndNothingWritten) {
  Open();
  Select({"Kick", "Snare"});
  escapeAfter = 0;
  Sample("Kick")->OnMenuCommand(3);
  EXPECT_FALSE(fs::exists(File("Kick.wav")));
  EXPECT_FALSE(fs::exists(File("Snare.wav")));
  EXPECT_TRUE(unit.mAcks.empty());
}

// ---- Parameters ----

TEST_F(Samples, ParameterChangesAreSentByHandleAndTheRowRefreshed) {
  Open();
  CSample* snare = Sample("Snare");
  CSampleParamList* list = snare->GetParamList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetID(), CSampleParamList::kListID);
  EXPECT_EQ(CIntParameter::CountParameters(list->GetParameterList()), 9u);

  struct Case {
    uint8_t item;
    uint32_t value;
    Bytes group;  // len, item, the value in its tag's payload form
  };
  const Case cases[] = {
      {CSampleParamList::kLoopMode, 2, {0x02, 0x26, 0x02}},
      {CSampleParamList::kTune, uint32_t(-1200), {0x04, 0x25, 0x01, 0x30, 0x09}},  // signed 14-bit as read
      {CSampleParamList::kPitch, 61, {0x02, 0x24, 0x3D}},
  };
  for (const Case& c : cases) {
    const size_t refreshes = Count(eCBRefreshView);
    list->Find(c.item)->SetIntValue(c.value, 1, 0);
    Bytes expected{0x60, 0x02, 0x02, 0x08, 0x00, 0x00};
    expected.insert(expected.end(), c.group.begin(), c.group.end());
    EXPECT_EQ(Bodies().back(), expected) << int(c.item);
    EXPECT_GT(Count(eCBRefreshView), refreshes);
  }
  EXPECT_EQ(snare->GetDataString(0), "ONE SHOT");
  EXPECT_EQ(snare->GetDataString(4), "-12.00");
}

TEST_F(Samples, WholeListWrittenInOneFrameEvenWithWideValues) {
  Open();
  CSampleParamList* list = Sample("Kick")->GetParamList();
  // Every value 32-bit wide: the frame is longer than a default request buffer.
  for (CIntParameter* p = list->GetParameterList(); p; p = p->GetNextParameter())
    p->SetValueDirect(CParamVal::Raw32(0x0FFFFFFF));
  EXPECT_EQ(list->WriteToDevice(), 1);
  const Bytes body = Bodies().back();
  Bytes expected{0x60, 0x02, 0x01, 0x08, 0x00, 0x00};
  for (uint8_t item : {0x54, 0x50, 0x51, 0x52, 0x55, 0x24, 0x25, 0x26, 0x44}) {
    Bytes group{0x00, item};
    const Bytes wide = V::U32(0x0FFFFFFF);  // the payload after its type byte
    group.insert(group.end(), wide.begin() + 1, wide.end());
    group[0] = static_cast<uint8_t>(group.size() - 1);
    expected.insert(expected.end(), group.begin(), group.end());
  }
  EXPECT_EQ(body, expected);
  EXPECT_GT(body.size() + 5, 80u);

  // And read back from the unit as it answers.
  EXPECT_EQ(list->ReadFromDevice(), 1);
  EXPECT_EQ(Sample("Kick")->GetLength(), 78u);
}

// ---- Audition, editor, replies, drops ----

TEST_F(Samples, AuditionEditorAndBroadcasts) {
  Open();
  CSample* hat = Sample("Hat");
  hat->StartAudition();
  EXPECT_EQ(Bodies().back(), (Bytes{0x60, 0x00, 0x03, 0x08, 0x00, 0x00, 0x02, 0x40, 0x7F}));
  hat->EndAudition();
  EXPECT_EQ(Bodies().back(), (Bytes{0x60, 0x00, 0x03, 0x08, 0x00, 0x00, 0x01, 0x41}));

  // "Audition ..." plays the sample until the Stop popup is clicked.
  const size_t from = unit.mFrames.size();
  size_t whileShown = 0;
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !dynamic_cast<w26::CStopDlg*>(w)) continue;
      whileShown = unit.mFrames.size() - from;
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(w, &press);
    }
  });
  clicker.start(5);
  Select({"Hat"});
  hat->OnMenuCommand(6);
  clicker.stop();
  EXPECT_EQ(whileShown, 1u);
  ASSERT_EQ(Bodies(from).size(), 2u);
  EXPECT_EQ(Bodies(from)[0][7], 0x40);
  EXPECT_EQ(Bodies(from)[1][7], 0x41);

  EXPECT_EQ(hat->GetEditorCreator(), nullptr);
  hat->OnMenuCommand(7);
  ASSERT_NE(hat->GetEditorCreator(), nullptr);
  EXPECT_TRUE(hat->GetEditorCreator()->IsShown());
  EXPECT_EQ(hat->GetEditorCreator()->GetSample(), hat);
  hat->SyncDataWithDevice();
  EXPECT_EQ(hat->GetEditorCreator()->GetUpdateCount(), 1u);

  CInternalMsg stop(static_cast<e_NVIntMsgTypes>(16), nullptr);
  CInternalMsg other(eIntMsgThemeChanged, nullptr);
  EXPECT_EQ(hat->OnBroadcastMessage(&stop), 0);
  EXPECT_EQ(hat->OnBroadcastMessage(&other), 1);
  EXPECT_EQ(folder->OnBroadcastMessage(&stop), 1);

  // A re-read of the folder tells the device's nodes that the sample list changed.
  auto* probe = new ProbeNode();
  device->AddChild(probe);
  folder->OnMenuCommand(0);
  EXPECT_NE(std::find(probe->types.begin(), probe->types.end(), eIntMsgSampleListChanged), probe->types.end());
}

TEST_F(Samples, RoutedOlderProtocolRepliesAreCheckedBySectionAndItem) {
  Open();
  struct Case {
    uint8_t section, item;
    bool ok;
    long line;
  };
  for (const Case& c :
       {Case{14, 16, true, 0}, Case{14, 17, true, 0}, Case{14, 20, false, 104}, Case{15, 16, false, 109}}) {
    CVelmoMsg msg(folder, 80, 0);
    unsigned char* d = msg.GetData();
    d[7] = c.section;
    d[8] = c.item;
    msg.SetReply(d);
    if (c.ok) {
      EXPECT_EQ(folder->OnReply(&msg), 1);
      continue;
    }
    try {
      folder->OnReply(&msg);
      ADD_FAILURE() << int(c.section) << "/" << int(c.item);
    } catch (const CVelmoException& e) {
      EXPECT_EQ(e.GetCode(), eNVErrUnhandledMessage);
      EXPECT_EQ(e.GetLine(), c.line);
    }
  }
}

class RecordingFolder : public w26::CExtFolder {
 public:
  RecordingFolder(w26::CW26Device* device) : CExtFolder(device, nullptr) { SetNodeType(eNodeExtFolder); }
  bool SaveItemToDisk(unsigned char kind, unsigned long handle, std::string name, unsigned char overwrite,
                      unsigned char move) override {
    items.push_back({kind, static_cast<uint32_t>(handle), name, overwrite, move});
    return true;
  }
  bool SaveFolderToDisk(unsigned char kind, unsigned char overwrite, unsigned char move) override {
    folders.push_back({kind, 0, "", overwrite, move});
    return true;
  }
  struct Call {
    unsigned char kind;
    uint32_t handle;
    std::string name;
    unsigned char overwrite, move;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> items, folders;
};

TEST_F(Samples, DropsOntoADiskOfTheSameUnitOnly) {
  Open();
  RecordingFolder own(device);
  RecordingFolder foreign(nullptr);
  CSample* hat = Sample("Hat");

  DropData drop;
  drop.mpTarget = &foreign;
  hat->OnDropped(&drop);
  EXPECT_TRUE(foreign.items.empty());

  drop.mpTarget = &own;
  drop.mFlag = 1;
  drop.mMove = 1;
  hat->OnDropped(&drop);
  ASSERT_EQ(own.items.size(), 1u);
  EXPECT_EQ(own.items[0], (RecordingFolder::Call{3, 0x0403, "Hat", 1, 1}));
  EXPECT_EQ(ui.host.statusTexts.back(), "Saving sample : Hat");

  folder->OnDropped(&drop);
  ASSERT_EQ(own.folders.size(), 1u);
  EXPECT_EQ(own.folders[0], (RecordingFolder::Call{3, 0, "", 1, 1}));
  EXPECT_EQ(ui.host.statusTexts.back(), "Saving samples");

  // What the folder takes.
  EXPECT_EQ(folder->CanAcceptNodeDrop(&own, eDropOnBrowser), 1);
  EXPECT_EQ(folder->CanAcceptNodeDrop(&foreign, eDropOnBrowser), 0);
  for (uint32_t t : {uint32_t(eNodeSample), FileTypeCode("AIFF"), FileTypeCode(".wav"), FileTypeCode("WAVE")})
    EXPECT_EQ(folder->CanAcceptDropType(t), 1);
  for (uint32_t t : {uint32_t(eNodeProgram), FileTypeCode(".nvp"), FileTypeCode(".mid")})
    EXPECT_EQ(folder->CanAcceptDropType(t), 0);
  EXPECT_EQ(hat->CanAcceptDropType(eNodeSample), 0);
}

TEST_F(Samples, DropsOntoAProgramFromItsEditorGiveAZoneTheSample) {
  unit.mParams[{0x62, 9}] = V::Byte(2);  // every program has two keygroups
  unit.mParams[{0x61, 4}] = V::Byte(0);  // each spanning the whole keyboard
  unit.mParams[{0x61, 5}] = V::Byte(127);
  Open();
  CSample* hat = Sample("Hat");
  auto* piano = dynamic_cast<w26::CProgram*>(Child(Child(device->GetChild(), "Programs"), "Piano"));
  ASSERT_NE(piano, nullptr);
  w26::CProgram foreign(nullptr, "Elsewhere", 0x0301);
  uint8_t zone1OfKeygroup2[4] = {2, 1, 0, 0};
  uint8_t noZone[4] = {2, 5, 0, 0};
  auto sentName = [&](size_t from) {
    for (const Bytes& b : Bodies(from))
      if (std::search(b.begin(), b.end(), std::begin("Hat"), std::end("Hat") - 1) != b.end()) return true;
    return false;
  };

  // Nothing before the program's keygroup data was read, from the browser, onto another
  // device's program, or for a zone a keygroup does not have.
  struct Case {
    CNode* target;
    void* details;
    bool loaded;
  };
  for (const Case& c : {Case{piano, zone1OfKeygroup2, false}, Case{piano, nullptr, true},
                        Case{&foreign, zone1OfKeygroup2, true}, Case{piano, noZone, true}}) {
    if (c.loaded) piano->LoadProgramData();
    const size_t from = unit.mFrames.size();
    DropData drop;
    drop.mpTarget = c.target;
    drop.mpDetails = c.details;
    hat->OnDropped(&drop);
    EXPECT_FALSE(sentName(from));
  }

  const size_t from = unit.mFrames.size();
  DropData drop;
  drop.mpTarget = piano;
  drop.mpDetails = zone1OfKeygroup2;
  hat->OnDropped(&drop);
  EXPECT_TRUE(sentName(from));
  ASSERT_NE(piano->GetProgramData()->GetZoneSampleParam(1, 2), nullptr);
  EXPECT_EQ(std::string(piano->GetProgramData()->GetZoneSampleParam(1, 2)->GetText()), "Hat");

  // Dropped on a note, into the keygroup that already covers it: its first zone.
  uint8_t onNote60[4] = {0, 0, 60, 1};
  drop.mpDetails = onNote60;
  Sample("Kick")->OnDropped(&drop);
  ASSERT_NE(piano->GetProgramData()->GetZoneSampleParam(0, 1), nullptr);
  EXPECT_EQ(std::string(piano->GetProgramData()->GetZoneSampleParam(0, 1)->GetText()), "Kick");
}

}  // namespace
}  // namespace w26test
