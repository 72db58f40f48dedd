// The older family's multi editor: strips copy their part's values in (clamped) and send each
// change through the part's setters, the program picker, gang-group replies moving the other
// strips, remaking the strips on a new part count, and file drops.
#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <map>
#include <sstream>

#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "controls/CComCtrls.h"
#include "controls/CFolderListCombo.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "editors/CK34MultiEditorFrame.h"
#include "model/CMemMltFolder.h"
#include "model/CMulti.h"
#include "controls/CMultiChanSlider.h"
#include "model/CMultiPart.h"
#include "controls/CNoteSelectCtrl.h"
#include "framework/COSConnect.h"
#include "controls/CPotControl.h"
#include "protocol/CUSBConnect.h"
#include "FakeK34Unit.h"
#include "TestEnv.h"
#include "platform/UsbTransport.h"
#include "FakeHost.h"
#include "K34UnitFixture.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Bytes = FakeK34Unit::Bytes;
using Strip = CK34MultiEditorSurface;

namespace {

// Builds the SysEx frame a test expects: six fixed header bytes, the body given as hex text, an
// optional checksum and the closing F7. The body therefore starts at index 6, which is the offset
// the fixture's responder reads from. The checksum is the low seven bits of the body's sum and
// leaves the header out: "2C 00 00 10 01 09" adds up to 0x46, so the frame ends in 46 F7. Pass
// false for requests that carry no checksum.
Bytes Req(const std::string& body, bool checksum = true) {
  Bytes f = {0xF0, 0x47, 0x5E, 0x20, 0x00, 0x00};
  unsigned sum = 0;
  std::istringstream in(body);
  std::string tok;
  while (in >> tok) {
    const auto b = static_cast<uint8_t>(std::stoul(tok, nullptr, 16));
    f.push_back(b);
    sum += b;
  }
  if (checksum) f.push_back(static_cast<uint8_t>(sum & 0x7F));
  f.push_back(0xF7);
  return f;
}

// Global because the hub takes a plain function that can't capture the fixture. SetUp puts it back
// to 0 so one test's drag source doesn't leak into the next.
int gDragFrom = 0;  // 0 no unit, 1 this unit

// Plugin loading gets the first look at each code. The drag question is answered 1 when a source
// is set and 0 otherwise, so with gDragFrom at 0 a drop counts as coming from no unit.
uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (velmo::test::LoadK34Plugin(code, arg)) return 0;
  if (code == eCBGetDragDevice) return gDragFrom && (!arg || gDragFrom == 1) ? 1 : 0;
  return 0;
}

// Opens the editor on the three-part multi "Live" of a fake unit. Tests note Sent() before an
// action and then compare the frames from that position on, so the traffic of the setup stays out
// of the comparison.
class K34MultiEditor : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    gDragFrom = 0;
    CComCtrls::Init();
    StartHub(&HubCallback);
    unit.mPrograms = {{"Piano", 2, -1}, {"Bass", 1, -1}};
    unit.mMultis = {{"Live", 3, -1}};
    // Each part gets slightly different values so that a mix-up between strips shows: the level is
    // 60 + p, so parts 0, 1 and 2 have 60, 61 and 62. Transpose starts at 36 and the key range at
    // 21 to 108; later tests count from these numbers.
    for (uint8_t p = 0; p < 3; ++p) values[p] = {p, 0, 0, uint8_t(60 + p), 2, 64, 1, 40, 50, 36, 21, 108};
    // Installed before the device is expanded and the editor is made, so that part requests from
    // either find an answer. The map is looked up at the time of each request.
    unit.AddResponder([this](const Bytes& r) -> std::optional<FakeK34Unit::Transfers> {
      // The length test must come first: r[10], the part index, exists only in frames of at least
      // 11 bytes.
      if (r.size() < 11 || r[6] != 0x2C) return std::nullopt;
      const uint8_t op = r[9];
      // The same name is returned whatever part is asked for; no test here depends on a part's
      // program name.
      if (op == 0x45) return FakeK34Unit::Transfers{FakeK34Unit::Reply('R', 0x2C, 0x45, {'P', 'i', 'a', 'n', 'o', 0})};
      if (op == 0x47 && values.count(r[10]))
        return FakeK34Unit::Transfers{FakeK34Unit::Reply('R', 0x2C, 0x47, values[r[10]])};
      return std::nullopt;
    });
    ASSERT_TRUE(dev->Expand(1));
    multis = dynamic_cast<CMemMltFolder*>(CNode::FindFirstNode(eNodeMultisFolder, dev->GetChild()));
    ASSERT_NE(multis, nullptr);
    live = dynamic_cast<CMulti*>(multis->GetChildItemByName("Live"));
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live->GetPartCount(), 3);
    frame = std::make_unique<CK34MultiEditorFrame>();
    // Three strips of 50 pixels fill the width of 150, so the last one starts at x = 100. The drop
    // test relies on this.
    frame->CreateWnd(CRect(40, 40, 190, 562), CRect(0, 0, 150, 522), "Live", nullptr, live, 0, true, false);
  }
  void TearDown() override {
    // The frame goes before the hub stops, because its destruction still reaches into the model to
    // take its callbacks off the multi and the parts.
    frame.reset();
    StopHub();
  }
  size_t Sent() const { return unit.SysExFrames().size(); }
  // Takes a count obtained earlier from Sent() and returns copies of the frames added since,
  // oldest first.
  std::vector<Bytes> SentSince(size_t from) const {
    const auto all = unit.SysExFrames();
    return std::vector<Bytes>(all.begin() + static_cast<long>(from), all.end());
  }
  Strip* S(size_t i) { return dynamic_cast<Strip*>(frame->GetStrip(i)); }
  int Level(size_t i) { return dynamic_cast<CMultiChanSlider*>(S(i)->GetControl(Strip::kLevel))->GetOutput(); }
  int Pot(size_t i, UINT id) { return dynamic_cast<CPotControl*>(S(i)->GetControl(int(id)))->GetOutput(); }

  // Replies to the value request, keyed by part index. A part without an entry gets no answer from
  // this responder.
  std::map<uint8_t, Bytes> values;
  CMemMltFolder* multis = nullptr;
  CMulti* live = nullptr;
  std::unique_ptr<CK34MultiEditorFrame> frame;
};

TEST_F(K34MultiEditor, StripsShowTheirPartAndSendEveryChangeThroughItsSetter) {
  ASSERT_EQ(frame->GetStripCount(), 3u);
  EXPECT_EQ(frame->GetView()->GetTotalSize(), CSize(150, 521));
  EXPECT_EQ(S(2)->GetBounds(), CRect(100, 0, 150, 672));
  EXPECT_EQ(Level(1), 61);
  EXPECT_EQ(dynamic_cast<CCombo*>(S(1)->GetControl(Strip::kChan))->GetSelection(), 1u);
  // In the expected bodies the fourth byte selects the setter, the fifth is the part index (1) and
  // the last is the value in hex, so level 100 ends in 64. The two level requests have no
  // checksum. Transpose 36 and the notes 21 and 108 equal what the part already holds, so an
  // unchanged value must be sent too.
  struct Case {
    UINT id;
    int value;
    Bytes frame;
  } cases[] = {
      {Strip::kChan, 9, Req("2C 00 00 10 01 09")},      {Strip::kLevel, 100, Req("2C 00 00 13 01 64", false)},
      {Strip::kOutput, 2, Req("2C 00 00 14 01 02")},    {Strip::kPan, 64, Req("2C 00 00 15 01 40")},
      {Strip::kFXChan, 3, Req("2C 00 00 16 01 03")},    {Strip::kFXLevel, 80, Req("2C 00 00 17 01 50", false)},
      {Strip::kFineTune, 50, Req("2C 00 00 18 01 32")}, {Strip::kTranspose, 36, Req("2C 00 00 19 01 24")},
      {Strip::kLoNote, 21, Req("2C 00 00 1A 01 15")},   {Strip::kHiNote, 108, Req("2C 00 00 1B 01 6C")},
  };
  for (const Case& c : cases) {
    const size_t from = Sent();
    S(1)->OnControlChange(c.id, c.value);
    ASSERT_FALSE(SentSince(from).empty()) << c.id;
    // Compares just the first frame, which leaves room for follow-up requests after the change.
    EXPECT_EQ(SentSince(from)[0], c.frame) << c.id;
  }
}

TEST_F(K34MultiEditor, ValuesOutsideTheControlsRangesShowClamped) {
  CMultiPart* p = live->GetPart(0);
  struct Case {
    short level, transpose;
    int shownLevel, shownTranspose;
  } cases[] = {{-5, -3, 0, 0}, {130, 90, 100, 72}, {55, 40, 55, 40}};
  // The delta is worked out from the part's present level, so each case lands on its target
  // whatever the last one left: from 60, a delta of -65 gives -5. The strip then shows 0, while
  // 130 shows as 100. The last case lies in range and proves that the controls come back from
  // their limits.
  for (const Case& c : cases) {
    p->ApplyDelta(CMultiPart::kDeltaLevel, short(c.level - p->GetLevel()));
    p->ApplyDelta(CMultiPart::kDeltaTranspose, short(c.transpose - p->GetTranspose()));
    S(0)->UpdateFromNode();
    EXPECT_EQ(Level(0), c.shownLevel) << c.level;
    EXPECT_EQ(Pot(0, Strip::kTranspose), c.shownTranspose) << c.transpose;
  }
}

TEST_F(K34MultiEditor, AGangedChangeMovesTheOtherStripsOfTheGroup) {
  // The strips at index 0 and 1 join the group and index 2 stays out. The comment below counts
  // strips and parts from 1.
  S(0)->OnControlChange(Strip::kGroup, 2);
  S(1)->OnControlChange(Strip::kGroup, 2);
  ASSERT_EQ(live->GetPart(1)->GetGroup(), 2);
  // Strip 1 moves by +10: part 2 follows, and its strip shows it from the unit's reply.
  S(0)->OnControlChange(Strip::kLevel, 70);
  // The group shares the change, not the value: 60 to 70 is +10, so 61 becomes 71 and keeps its
  // distance.
  EXPECT_EQ(live->GetPart(1)->GetLevel(), 71);
  EXPECT_EQ(Level(1), 71);
  EXPECT_EQ(Level(2), 62);  // not in the group
  // The unit's reply to a ganged value moves that strip's control; a pan reply moves nothing.
  live->GetPart(2)->ApplyDelta(CMultiPart::kDeltaTranspose, 5);
  EXPECT_EQ(Pot(2, Strip::kTranspose), 41);
  live->GetPart(2)->SetPan(10);
  EXPECT_EQ(Pot(2, Strip::kPan), 64);
  // Replies are read only as far as they go.
  CVelmoMsg shortReply(live->GetPart(2), 80, 1);
  shortReply.SetDataLen(8);
  // The message's own buffer serves as the reply, so the callback can be tried without any traffic
  // from the unit.
  shortReply.SetReply(shortReply.GetData());
  EXPECT_EQ(Strip::OnPartMessage(&shortReply, S(2)), 1u);
  EXPECT_EQ(Strip::OnPartMessage(nullptr, S(2)), 0u);
}

TEST_F(K34MultiEditor, SoloAndMuteLightUpWithTheStateTheUnitReports) {
  for (UINT id : {Strip::kSolo, Strip::kMute}) {
    auto* button = dynamic_cast<CButtonBase*>(S(1)->GetControl(int(id)));
    ASSERT_NE(button, nullptr) << id;
    // A click flips the button, the part sends the change and reads the parts' states back.
    button->OnLeftButtonUp(CPoint());
    EXPECT_TRUE(button->GetState()) << id;
    EXPECT_EQ(id == Strip::kSolo ? live->GetPart(1)->GetSolo() : live->GetPart(1)->GetMute(), 1) << id;
    EXPECT_FALSE(dynamic_cast<CButtonBase*>(S(0)->GetControl(int(id)))->GetState()) << id;
    // The second click also switches the state off again, so the mute round doesn't start with
    // solo still lit.
    button->OnLeftButtonUp(CPoint());
    EXPECT_FALSE(button->GetState()) << id;
  }
}

TEST_F(K34MultiEditor, TheKeyRangesLowNoteNeverPassesItsHighNote) {
  CMultiPart* p = live->GetPart(1);
  auto field = [&](UINT id) { return dynamic_cast<CNoteSelectCtrl*>(S(1)->GetControl(int(id))); };
  // The cases build on each other and must keep their order. The first leaves the range at 108 to
  // 108, which is why a high note of 60 is then held at 108; lowering the low note to 48 makes
  // room for the high note of 72. The frame carries the limited value, not the chosen one.
  struct Case {
    UINT id;
    int value;
    Bytes sent;
    int low, high;
  } cases[] = {
      // Low note 21, high note 108 (the fixture's values).
      {Strip::kLoNote, 120, Req("2C 00 00 1A 01 6C"), 108, 108},  // stops at the high note
      {Strip::kHiNote, 60, Req("2C 00 00 1B 01 6C"), 108, 108},   // stops at the low note
      {Strip::kLoNote, 48, Req("2C 00 00 1A 01 30"), 48, 108},    // inside the range: as chosen
      {Strip::kHiNote, 72, Req("2C 00 00 1B 01 48"), 48, 72},
  };
  for (const Case& c : cases) {
    const size_t from = Sent();
    field(c.id)->SetValue(c.value);  // the field moves, then tells its strip
    S(1)->OnControlChange(c.id, c.value);
    ASSERT_FALSE(SentSince(from).empty()) << c.value;
    EXPECT_EQ(SentSince(from)[0], c.sent) << c.value;
    EXPECT_EQ(p->GetLowNote(), c.low) << c.value;
    EXPECT_EQ(p->GetHighNote(), c.high) << c.value;
    // Both fields are read back, since the one just set to 120 has to return to 108 along with the
    // model.
    EXPECT_EQ(field(Strip::kLoNote)->GetValue(), c.low) << c.value;
    EXPECT_EQ(field(Strip::kHiNote)->GetValue(), c.high) << c.value;
  }
}

TEST_F(K34MultiEditor, PickerAssignsProgramNumbersAndClears) {
  CControl* picker = S(2)->GetControl(Strip::kPicker);
  size_t from = Sent();
  // Picker values are not program numbers: 4 goes out as number 0, behind the part index 2.
  // Clearing uses a different request that ends with the part index.
  picker->SendValueToParent(4);  // the first program of the list
  ASSERT_FALSE(SentSince(from).empty());
  EXPECT_EQ(SentSince(from)[0], Req("2C 00 00 32 02 00 00", false));
  from = Sent();
  picker->SendValueToParent(1);  // Clear
  ASSERT_FALSE(SentSince(from).empty());
  EXPECT_EQ(SentSince(from)[0], Req("2C 00 00 34 02", false));
}

TEST_F(K34MultiEditor, ANewPartCountRemakesTheStripsWithTheirCallbacks) {
  // Valid only until the refresh below, which replaces the parts.
  CMultiPart* old = live->GetPart(0);
  EXPECT_EQ(old->GetUICallbackContext(), frame->GetStrip(0));
  unit.mMultis[0].parts = 2;
  live->OnMenuCommand(0);  // refresh: new parts
  ASSERT_EQ(live->GetPartCount(), 2);
  frame->UpdateFromNode();
  ASSERT_EQ(frame->GetStripCount(), 2u);
  // Parts hold a plain pointer to their strip, so remade strips must be registered again, and the
  // pointers must be gone once the frame is.
  for (unsigned short i = 0; i < 2; ++i) EXPECT_EQ(live->GetPart(i)->GetUICallbackContext(), frame->GetStrip(i));
  frame.reset();
  for (unsigned short i = 0; i < 2; ++i) EXPECT_EQ(live->GetPart(i)->GetUICallback(), nullptr);
  EXPECT_EQ(live->GetUICallback(), nullptr);
}

TEST_F(K34MultiEditor, DroppedProgramFilesOnTheLastStripStopAfterOne) {
  const std::string dir = velmo::test::MakeTempDir("k34drops");
  gDragFrom = 1;  // from this unit: assigned by name without loading
  QMimeData data;
  QList<QUrl> urls;
  // The second name has its extension in capitals, so it isn't passed over merely for its
  // spelling. The content can be a dummy because the files aren't loaded.
  for (const char* n : {"Organ.nvp", "Pad.NVP"}) {
    velmo::test::WriteFile(dir + "/" + n, "x");
    urls << QUrl::fromLocalFile(QString::fromStdString(dir + "/" + n));
  }
  data.setUrls(urls);
  // x = 110 falls in the last strip (100 to 150), so the first file goes to part 2 and there is no
  // further strip for the second.
  EXPECT_EQ(frame->OnDragOver(&data, 0, CPoint(110, 100)), DROPEFFECT_COPY);
  const size_t from = Sent();
  EXPECT_TRUE(frame->OnDrop(&data, DROPEFFECT_COPY, CPoint(110, 100)));
  const auto sent = SentSince(from);
  ASSERT_FALSE(sent.empty());
  // The name is sent without its extension and ends with a zero byte: 4F 72 67 61 6E 00 is
  // "Organ".
  EXPECT_EQ(sent[0], Req("2C 00 00 33 02 4F 72 67 61 6E 00", false));
  // Names travel as plain characters, so a text search through the raw frames would find the
  // second file's name.
  for (const Bytes& f : sent) EXPECT_EQ(std::string(f.begin(), f.end()).find("Pad"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(K34MultiEditor, ARenameOfTheCurrentMultiRetitlesAndActivationMakesItCurrent) {
  // The rename notice is put together by hand and given straight to the callback, with the
  // message's buffer again acting as its reply. The second message has no reply set and must come
  // back as 0.
  CVelmoMsg msg(live, 80, 1);
  const Bytes rename = FakeK34Unit::Reply('D', 0x0C, 0x30);
  std::copy(rename.begin(), rename.end(), msg.GetData());
  msg.SetDataLen(uint32_t(rename.size()));
  msg.SetReply(msg.GetData());
  ASSERT_TRUE(live->IsActive());
  EXPECT_EQ(CK34MultiEditorFrame::OnMultiMessage(&msg, frame.get()), 1u);
  EXPECT_EQ(frame->windowTitle().toStdString(), "Live [" + dev->GetName() + "] *");
  CVelmoMsg empty(live, 80, 1);
  EXPECT_EQ(CK34MultiEditorFrame::OnMultiMessage(&empty, frame.get()), 0u);
  // Activation makes the multi current on the unit (the preference is on by default): the
  // request bracket opens; the multi is current already, so nothing is selected.
  size_t from = Sent();
  frame->OnActive(true);
  ASSERT_FALSE(SentSince(from).empty());
  EXPECT_EQ(SentSince(from)[0], Req("02 20 22", false));
  from = Sent();
  frame->OnActive(false);
  EXPECT_EQ(Sent(), from);
}

}  // namespace
