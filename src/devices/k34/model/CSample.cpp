/*
 * Keeps a local picture of one sample held in the unit's memory. Requests go out through Send
 * under the sample's index, OnReply stores what the answers carry, and the list columns, sort
 * order and file size are worked out from those stored values. A setter changes its field only
 * after the unit has confirmed the request. Deleting and renaming act on the unit's current
 * sample, so both select this one first. After a successful delete the index becomes kNoItemIndex,
 * and Send then refuses further requests.
 */
#include "model/CSample.h"

#include <strings.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/CFile.h"
#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "model/CK34OSConnect.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "framework/CSaveDestination.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"
#include "model/ItemRename.h"
#include "platform/SaveNames.h"
#include "devices/common/model/CSelectedItems.h"

namespace VELMO_NS {

namespace {

// Indexed directly by the mode number the unit reports, so the order of the entries carries
// meaning.
const char* const kPlaybackModes[] = {"No Looping",    "One Shot",    "Loop in Rel",
                                      "Loop till Rel", "LIR->Retrig", "Play->Retrig"};
const char* const kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// May be null, so callers test the result before using it.
COSConnect* OS() { return CHub::mpOSConnect; }

// The decimal digits of v.
std::string Digits(uint64_t v) { return std::to_string(v); }

}  // namespace

// The name "--" and the mono icon stand in until the unit's answers reach OnReply.
CSample::CSample(CK34Device* master) : CK34Device(master) {
  mName = "--";
  mNodeType = eNodeSample;
  mCaps = kCapRename | kCapDelete | kCapUpload | kCapAudition;  // 0x400B
  mIconID = kIconMono;
}

uint32_t CSample::GetFileType() { return FileTypeCode(".wav"); }

// A true result says only that the request went out. Whether the unit carried it out is in
// msg.GetStatus() afterwards, which is why the setters test both.
template <typename F>
bool CSample::Send(CVelmoMsg& msg, F build) {
  if (mIndex == kNoItemIndex) return false;  // deleted on the unit: addresses nothing
  return SendK34Request(this, msg, build);
}

// ---- Reading the sample ----

uchar CSample::PostInit() {
  SyncDataWithDevice();
  return 1;
}

void CSample::SyncDataWithDevice() {
  // The name is asked for first so that the status text below can show it instead of the "--" set
  // by the constructor.
  RequestNameFromDevice();
  {
    std::string text = "Initialising sample : " + mName;
    K34StatusText(text);
  }
  const unsigned short index = mIndex;
  // One message object serves both requests. Their results are not tested here: values that arrive
  // are stored by OnReply, and without an answer the fields keep what they held.
  CVelmoMsg msg(this, 80, 1);
  Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSampleInfoMsg(b, c, index); });
  Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSampleSettingsMsg(b, c, index); });
}

void CSample::RequestNameFromDevice() {
  // This request goes through AskK34Name and not through Send, so it needs its own test for a
  // deleted item.
  if (mIndex == kNoItemIndex) return;
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 120, 1);
  AskK34Name(this, mName, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetSampleNameMsg(b, c, index); });
}

std::string CSample::ShownName(const std::string& unitName, unsigned short index) {
  // One character that is neither a space, a control character nor DEL is enough to keep the
  // unit's name unchanged. A name of three spaces at index 4 becomes "Sample 5".
  for (char c : unitName)
    if (c > 0x20 && c != 0x7F) return unitName;
  return "Sample " + std::to_string(index + 1u);
}

void CSample::SetChannels(uint8_t channels) {
  mChannels = channels;
  // Reached from both the single channel count reply and the full info reply, so either one can
  // switch the icon to stereo.
  if (mChannels > 1) mIconID = kIconStereo;
}

// Sorts a reply by its operation code into the matching field. Some codes carry one value, while
// 0x34 and 0x4B carry a whole block, so the same field can be filled by two routes. A reply from
// another section or with an unlisted code throws.
uchar CSample::OnReply(CVelmoMsg* msg) {
  if (!msg || !msg->GetReply()) return 0;
  const COlderReply r = ReplyIn(msg);
  if (r.Section() != kSecSamples && r.Section() != kSecSample) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  // Every value is taken only when the reply really holds it: a short reply changes nothing.
  switch (r.Op()) {
    case 0x11:
      // A blank name is replaced by one made from mIndex, so the index has to be set before the
      // name is requested.
      if (auto name = r.Name(0)) mName = ShownName(*name, mIndex);
      break;
    case 0x30:
      if (auto v = r.Byte(0)) mMemoryType = *v;
      break;
    case 0x31:
      if (auto v = r.Byte(0)) SetChannels(*v);
      break;
    case 0x32:
      if (auto v = r.Number28(0)) mLength = *v;
      break;
    case 0x33:
      if (auto v = r.Number28(0)) mSampleRate = *v;
      break;
    case 0x34:
      // The block is taken as a whole or not at all, so length and rate from one reply stay
      // together.
      if (auto info = CNorvQ7750SysEx::ReadSampleInfo(r)) {
        mMemoryType = info->memoryType;
        mLength = info->length;
        mSampleRate = info->rate;
        SetChannels(info->channels);
      }
      break;
    case 0x40:
    case 0x41:
    case 0x49:
    case 0x4A: {
      static constexpr uint8_t kOps[4] = {0x40, 0x41, 0x49, 0x4A};
      // The place of the code in kOps is the slot in mPositions: 0x49 is third and fills slot 2.
      // The settings block under 0x4B fills the same four slots.
      for (unsigned i = 0; i < 4; ++i)
        if (kOps[i] == r.Op())
          if (auto v = r.Number28(0)) mPositions[i] = *v;
      break;
    }
    case 0x42:
      if (auto v = r.Byte(0)) mRootNote = *v;
      break;
    case 0x43:
      if (auto v = r.SignMagnitude(0)) mSemitoneTune = static_cast<int16_t>(*v);
      break;
    case 0x44:
      if (auto v = r.SignMagnitude(0)) mCentTune = static_cast<int16_t>(*v);
      break;
    case 0x4B:
      if (auto s = CNorvQ7750SysEx::ReadSampleSettings(r)) {
        for (unsigned i = 0; i < 4; ++i) mPositions[i] = s->position[i];
        mRootNote = s->rootNote;
        mSemitoneTune = static_cast<int16_t>(s->semitone);
        mCentTune = static_cast<int16_t>(s->cent);
        mPlaybackMode = s->playbackMode;
      }
      break;
    default: VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  }
  return 1;
}

// Accepts a confirmation without changing any field. The caller that sent the request reads the
// message's status and stores the new value itself.
uchar CSample::OnDone(CVelmoMsg* msg) {
  if (!msg || !msg->GetReply()) return 0;
  const COlderReply r = ReplyIn(msg);
  if (r.Section() != kSecSamples && r.Section() != kSecSample) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  return 1;
}

// ---- Texts ----

std::string CSample::GetPlaybackModeString() const {
  // The bound is taken from the table, so a mode number beyond it gives the fallback text and does
  // not read past the end.
  return mPlaybackMode < std::size(kPlaybackModes) ? kPlaybackModes[mPlaybackMode] : "UNKNOWN MODE";
}

std::string CSample::GetMemoryTypeString() const {
  if (mMemoryType == 0) return "RAM";
  if (mMemoryType == 1) return "VIRTUAL";
  return "UNKNOWN TYPE";
}

std::string CSample::GetLengthString() const {
  const uint64_t L = mLength, R = mSampleRate;
  // Either value is 0 until the unit has reported it, and a zero rate would also divide by zero
  // below.
  if (L == 0 || R == 0) return "N/A";
  char text[32];
  // Under ten seconds the text is cut from the digits of v without rounding, and the size of v
  // decides where the point goes. At 44100 Hz, 441 frames give v = 100 and "10.0ms", 22050 frames
  // give 5000 and "0.50s", and 66150 frames give 15000 and "1.50s".
  if (L < 10 * R) {
    // Tenths of a millisecond.
    const uint64_t v = static_cast<uint64_t>(static_cast<double>(L) * 10000.0 / static_cast<double>(R));
    const std::string d = Digits(v);
    if (v == 0) return "";
    // Below one millisecond the frame count is shown instead: 30 frames at 44100 Hz give v = 6 and
    // "30 samps".
    if (v < 10) return Digits(L) + " samps";
    if (v < 100) std::snprintf(text, sizeof text, "%c.%cms", d[0], d[1]);
    else if (v < 1000) std::snprintf(text, sizeof text, "%c%c.%cms", d[0], d[1], d[2]);
    else if (v < 5000) std::snprintf(text, sizeof text, "%c%c%cms", d[0], d[1], d[2]);
    else if (v < 10000) std::snprintf(text, sizeof text, "0.%c%cs", d[0], d[1]);
    else if (v < 100000) std::snprintf(text, sizeof text, "%c.%c%cs", d[0], d[1], d[2]);
    else return "";
    return text;
  }
  if (L < 600 * R) {
    // Hundredths of a second, worked out in 64 bits: long samples at high rates would wrap.
    const uint64_t c = L * 100 / R;
    if (c < 6000) {
      // L is at least 10 * R here, so c lies between 1000 and 5999 and has exactly the four digits
      // used: 1234 becomes "12.34s".
      const std::string d = Digits(c);
      std::snprintf(text, sizeof text, "%c%c.%c%cs", d[0], d[1], d[2], d[3]);
      return text;
    }
    // From one minute up the hundredths are dropped: c = 6550 gives s = 65 and "1m 5s".
    const uint64_t s = c / 100;
    return Digits(s / 60) + "m " + Digits(s % 60) + "s";
  }
  // Ten minutes and longer. 754 seconds give "12m34s"; from an hour on the seconds are dropped as
  // well, so 5025 seconds give "1h23m".
  const uint64_t s = L / R;
  if (s < 3600) return Digits(s / 60) + "m" + Digits(s % 60) + "s";
  const uint64_t h = s / 3600;
  const uint64_t m = (s - h * 3600) / 60;
  return Digits(h).substr(0, 2) + "h" + Digits(m) + "m";
}

std::string CSample::GetDataString(unsigned short column) {
  char text[16];
  switch (column) {
    case 0: return GetPlaybackModeString();
    case 1: return GetLengthString();
    case 2: return std::to_string(mSampleRate);
    case 3: return GetNoteName(mRootNote);
    // The format forces a sign and at least two digits: 5 shows as "+05", 0 as "+00" and -3 as
    // "-03".
    case 4: std::snprintf(text, sizeof text, "%+.2d", static_cast<int>(mSemitoneTune)); return text;
    case 5: std::snprintf(text, sizeof text, "%+.2d", static_cast<int>(mCentTune)); return text;
    case 6: return GetMemoryTypeString();
    default: return "";
  }
}

std::string GetNoteName(uint8_t note) {
  char text[16];
  // Integer division gives the octave and the remainder the name: 127 is 10 * 12 + 7, so it reads
  // "G8".
  std::snprintf(text, sizeof text, "%s%d", kNoteNames[note % 12], note / 12 - 2);
  return text;
}

uint8_t GetNoteFromName(const std::string& text) {
  const std::string t = text.substr(0, 8);
  if (t.empty()) return 0;
  // Semitones above C, because the octave number changes at C and not at A.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  const char letter = t[0];
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kSemitone[letter - 'A'];
  size_t at = 1;
  // B and E take no sharp here. The '#' then stays unread, fails the digit test below and the
  // result is 0.
  if (at < t.size() && t[at] == '#' && letter != 'B' && letter != 'E') {
    ++semitone;
    ++at;
  }
  if (at >= t.size() || t[at] < '0' || t[at] > '9') return 0;
  // Undoes the octave offset of GetNoteName: "A#0" gives 12 * (0 + 2) + 10 = 34. The largest
  // possible result, from "B9", is 143 and still fits the return type.
  return static_cast<uint8_t>(12 * (t[at] - '0' + 2) + semitone);
}

// ---- Sorting ----

double CSample::GetDuration() const {
  // A zero rate must not reach the division. Samples without these values count as 0 seconds and
  // so come first when sorted by shortest duration.
  if (mSampleRate == 0 || mChannels == 0) return 0.0;
  return static_cast<double>(mLength) / static_cast<double>(mSampleRate);
}

// The parent folder holds the sort mode, so a node without a parent, or one compared with
// something other than a sample, counts as equal.
int32_t CSample::QSCompareNodes(CNode* other) {
  auto* sample = dynamic_cast<CSample*>(other);
  if (!sample || !mpParent) return 0;
  auto order = [](auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); };
  switch (mpParent->GetQuickSortMode()) {
    // Both indexes are 16 bits wide and widened first, so this difference cannot overflow.
    case 0: return static_cast<int32_t>(mIndex) - static_cast<int32_t>(sample->mIndex);
    case 1: return strcasecmp(mName.c_str(), sample->mName.c_str());
    case 2: return strcasecmp(sample->mName.c_str(), mName.c_str());
    case 3: return order(GetDuration(), sample->GetDuration());
    case 4: return order(sample->GetDuration(), GetDuration());
    // Rates are 28-bit values: compared, not subtracted, so that no difference wraps.
    case 5: return order(mSampleRate, sample->mSampleRate);
    default: return 0;
  }
}

// ---- Setters ----

void CSample::SetPlaybackMode(uint8_t mode) {
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetSamplePlaybackModeMsg(b, c, index, mode); }))
    return;
  // A request that went out may still be refused. In that case the old mode stays and the view is
  // left alone.
  if (msg.GetStatus() != COlderReply::kDone) return;
  mPlaybackMode = mode;
  RefreshView();
}

void CSample::SetRootNote(uint8_t note) {
  // Values outside the range are dropped before anything is sent, so the unit and the field both
  // keep the old note.
  if (note < 21 || note > 127) return;
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetSampleRootNoteMsg(b, c, index, note); }))
    return;
  if (msg.GetStatus() != COlderReply::kDone) return;
  mRootNote = note;
  RefreshView();
}

void CSample::SetSemitoneTune(int8_t semitones) {
  if (semitones < -36 || semitones > 36) return;
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetSampleSemitoneMsg(b, c, index, semitones); }))
    return;
  // The field follows the unit's confirmation, not the request, so the tuning column shows what
  // the unit accepted.
  if (msg.GetStatus() != COlderReply::kDone) return;
  mSemitoneTune = semitones;
  RefreshView();
}

void CSample::SetCentTune(int8_t cents) {
  if (cents < -50 || cents > 50) return;
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetSampleCentMsg(b, c, index, cents); })) return;
  if (msg.GetStatus() != COlderReply::kDone) return;
  mCentTune = cents;
  RefreshView();
}

// ---- Audition ----

void CSample::StartAudition() {
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeStartSampleAuditionMsg(b, c, index); });
}

void CSample::EndAudition() {
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeStopSampleAuditionMsg(b, c, index); });
}

// The sound is started before the dialog opens. Without a service object there is no dialog to end
// it, so it is stopped straight away.
void CSample::AuditionWithStopDlg() {
  StartAudition();
  CK34OSConnect* services = GetK34OSConnect();
  if (services) services->DoAuditionStopDlg(this);  // ends the audition when it closes
  else EndAudition();
}

void CSample::ShowProperties() {
  if (CK34OSConnect* services = GetK34OSConnect()) services->DoSamplePropertiesDlg(this);
}

void CSample::EditInSampleEditor() {
  if (OS()) OS()->EditNode(this);
}

// ---- Delete and rename ----

uchar CSample::DeleteDeviceItem() {
  // Kept in a local because the following nodes are renumbered from it, while mIndex itself is
  // cleared at the end.
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectSampleMsg(b, c, index); })) return 0;
  // Deleting acts on the unit's current sample: when this one could not be selected, that
  // would be another sample.
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  // This request carries no index and relies on the selection just confirmed, so no other
  // selection may come between the two.
  SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentSampleMsg(b, c); });
  if (msg.GetStatus() != COlderReply::kDone) return 0;
  // Reached only after the unit confirmed the delete. The other nodes' numbers are adjusted first,
  // then this node gives up its own so that later requests through Send go nowhere.
  ShiftIndexesAfterDelete(this, index);
  mIndex = kNoItemIndex;
  return 1;
}

// Carries no index: the caller must have selected the sample first, as Rename does.
bool CSample::RenameCurrent(const std::string& name) {
  CVelmoMsg msg(this, 80, 1);
  if (!SendK34Request(this, msg,
                      [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameCurrentSampleMsg(b, c, name); }))
    return false;
  return msg.GetStatus() == COlderReply::kDone;
}

void CSample::Rename(std::string name) {
  // A name that shows nothing would leave an item nobody can find or tell apart.
  if (!COSConnect::IsValidName(name)) return RefreshView();
  // The unit stores the name encoded and cut: the node shows it the same way.
  mPendingName = CNorvQ7750SysEx::UnitName(name);
  const unsigned short index = mIndex;
  CVelmoMsg msg(this, 80, 1);
  if (!Send(msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectSampleMsg(b, c, index); })) return;
  // The old name is needed twice after this point, for the rename itself and for the announcement,
  // so mName changes last.
  const std::string oldName = mName;
  if (RenameSelectedItem(msg, oldName, mPendingName, [this](const std::string& n) { return RenameCurrent(n); })) {
    AnnounceItemRename(this, eIntMsgSampleRenamed, oldName, mPendingName);
    mName = mPendingName;
  } else {
    WarnUser("Couldn't rename the sample, possibly due to invalid characters in the name", 0);
  }
  // Redraws after success and failure alike, so the list shows mName, which still holds the old
  // name when the rename failed.
  RefreshView();
}

// ---- Saving to the computer ----

uint32_t CSample::GetExpectedFileSize() const {
  // A frame takes two bytes for each channel: 44100 stereo frames give 2 * 2 * 44100 + 144 =
  // 176544 bytes.
  if (mChannels == 0) return 0;  // not known yet
  // In 64 bits: a 28-bit length times the channel count does not fit 32.
  const uint64_t size = 2ull * mChannels * mLength + kWavHeaderSize;
  return size <= 0xFFFFFFFFull ? static_cast<uint32_t>(size) : 0;
}

// The message's reply pointer carries the CFile here, not reply bytes, hence the cast. The file
// must stay open and alive until SendIOMessage returns. The length passed along is 0 when the size
// is unknown.
uchar CSample::Upload(CFile* file) {
  CK34Device* master = GetMaster();
  if (!master || !file || mIndex == kNoItemIndex) return 0;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(5);
  msg.SetDeviceID(GetDeviceID());
  msg.SetItemHandle(mIndex);
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  msg.SetDataLen(GetExpectedFileSize());
  msg.SetData2(this);
  master->SendIOMessage(&msg, 0);
  // Only an item that arrived whole counts as saved.
  return msg.GetStatus() == COlderReply::kDone ? 1 : 0;
}

std::string CSample::SaveFilePath(const std::string& folder) {
  // Two items whose names make the same file name in one save keep both files.
  return velmo::DistinctSavePath(CK34OSConnect::MakeFilePath(folder, GetName(), eNodeSample), this);
}

uchar CSample::SaveTo(SaveToData* data) {
  if (!data || !data->mpPath) return 0;
  const std::string path = SaveFilePath(*data->mpPath);
  // The order of these tests matters: a lost unit ends this item with 0, a cancel throws and so
  // leaves the whole operation, and only then is the question about overwriting put to the user.
  if (OS() && OS()->NotTriedWithLostUnit(this, path)) return 0;
  if ((OS() && OS()->GetAbortOpFlag()) || EscapePressed()) VELMO_THROW(eNVErrOpCancelled, eNVLevelError);
  // Declining to overwrite returns 1, so the caller does not take the user's choice for a failed
  // save.
  if (OS() && !OS()->DoOverwriteFile(path, data->mWarnOverwrite)) return 1;

  return SaveItemFile(this, path);
}

// ---- Menu ----

constinit const ItemMenuLine<CSample> CSample::kMenu[] = {
    {.text = "Refresh", .flags = MenuAlways<CSample>, .run = MenuRefresh<CSample>},
    {.text = "Delete", .flags = MenuAlways<CSample>, .run = MenuDelete<CSample>},
    {.text = "Rename", .batchText = "Batch Rename ...", .flags = MenuAlways<CSample>, .run = MenuRename<CSample>},
    {.text = "Save to PC ...", .flags = MenuAlways<CSample>, .run = MenuSaveSelected<CSample>},
    {.text = "-"},
    // A demo unit has no audio to hand out: its samples' Edit is greyed rather than doing
    // nothing when chosen.
    {.text = "Edit",
     .flags =
         [](CSample& s, bool fromEditor) {
           if (s.GetMaster() && s.GetMaster()->IsDemoMode()) return static_cast<unsigned short>(kMenuOff);
           return MenuAlone<CSample>(s, fromEditor);
         },
     .run =
         [](CSample& s) {
           // Tested again here so that the action does not depend on the flags having been checked
           // first.
           if (s.GetMaster() && s.GetMaster()->IsDemoMode()) return;
           s.EditInSampleEditor();
         },
     .isDefault = true},
    {.text = "Audition ...", .flags = MenuAlone<CSample>, .run = [](CSample& s) { s.AuditionWithStopDlg(); }},
    {.text = "Properties ...", .flags = MenuAlone<CSample>, .run = [](CSample& s) { s.ShowProperties(); }},
};

// This and the next three methods work from the one table, so a line's text, flags and action stay
// matched when lines are added or moved.
std::string CSample::GetMenuItemText(unsigned short index) { return MenuText<CSample>(kMenu, *this, index); }

unsigned short CSample::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  return MenuFlags<CSample>(kMenu, *this, index, fromEditor != 0);
}

short CSample::GetDefaultMenuItem() { return MenuDefault<CSample>(kMenu); }

uchar CSample::OnMenuCommand(unsigned short index) { return MenuRun<CSample>(kMenu, *this, index); }

void CSample::OnDropped(DropData* drop) {
  // The sample exists only in its own unit's memory, so a target on another unit is ignored.
  if (!drop || !drop->mpTarget || drop->mpTarget->GetDeviceNode() != GetDeviceNode()) return;
  if (drop->mpTarget->GetNodeType() == eNodeProgram) {
    auto* program = dynamic_cast<CProgram*>(drop->mpTarget);
    const auto* d = static_cast<const uint8_t*>(drop->mpDetails);
    if (!program || !d) return;
    // A note in d[2] asks for a keygroup at that note; 0 there means a zone was hit. Details of 2,
    // 1, 0 set zone 1 of keygroup 2, while 0xFF in the first byte is passed on as -1.
    if (d[2] != 0) program->AddKeygroupForSample(mName, d[2], d[3] != 0);
    else program->SetZoneSampleName(mName, d[1], d[0] == 0xFF ? -1 : d[0]);
    return;
  }
  SaveMemoryItemOnDrop(this, drop, 3, mIndex, "Saving sample : ");
}

}  // namespace VELMO_NS
