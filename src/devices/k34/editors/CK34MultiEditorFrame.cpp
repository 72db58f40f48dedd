/*
 * Shows the parts of a multi as strips of controls and keeps the two in step. A user's change
 * enters through OnControlChange and goes to the part's setters, while replies arrive in the
 * static callbacks, which cast their context pointer back to the strip or the frame. The bytes of
 * a reply only decide what to refresh; the values shown are read from the model. A strip asks
 * GetPart for its part whenever it needs it and copes with getting none. The frame rebuilds its
 * strips only when the part count has changed.
 */
#include "editors/CK34MultiEditorFrame.h"

#include <algorithm>
#include <cstdio>

#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "controls/CFolderListCombo.h"
#include "controls/CGroupCtrl.h"
#include "model/CK34Prefs.h"
#include "controls/CLEDCtrl.h"
#include "model/CMulti.h"
#include "controls/CMultiChanSlider.h"
#include "model/CMultiPart.h"
#include "controls/CNoteSelectCtrl.h"
#include "controls/CPotControl.h"
#include "model/CProgram.h"
#include "controls/CSurfaceContainer.h"
#include "model/K34Module.h"
#include "framework/CHub.h"
#include "framework/CVelmoMsg.h"
#include "framework/DebugLog.h"
#include "platform/ResourceModule.h"
#include "devices/common/editors/EditorWindowFactory.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW(CK34MultiEditorFrame);

namespace {

// Only the pointers are copied, so the names must outlive the combos, as string literals do. The
// const_cast merely fits the table to a char** parameter; nothing may write through its rows. Each
// call allocates a new table, which is why callers hold the result in a static.
char** Rows(std::initializer_list<const char*> names) {
  // The combos keep the row table: one static table per call site.
  auto* rows = new char*[names.size()];
  size_t i = 0;
  for (const char* n : names) rows[i++] = const_cast<char*>(n);
  return rows;
}

// The row index is the value the part stores: 0 to 7 are the pairs and 8 to 23 the single outputs,
// so value 9 shows "2". The row count 24 given to the combo in CreateControls must match this
// list.
char** Outputs() {
  static char** rows = Rows({"1-2", "3-4", "5-6", "7-8", "9-10", "11-12", "13-14", "15-16", "1",  "2",  "3",  "4",
                             "5",   "6",   "7",   "8",   "9",    "10",    "11",    "12",    "13", "14", "15", "16"});
  return rows;
}
char** FXChannels() {
  static char** rows = Rows({"OFF", "FX1", "FX2", "RV3", "RV4"});
  return rows;
}
// Rows 0 to 15 read "1A" to "16A" and rows 16 to 31 "1B" to "16B". The longest name is three
// characters and a terminator, which just fills its four bytes. Every call writes the same text
// into the same static storage, so tables handed out earlier stay valid.
char** MidiChannels() {
  static char names[32][4];
  static char* rows[32];
  for (int i = 0; i < 32; ++i) {
    std::snprintf(names[i], sizeof names[i], "%d%c", i % 16 + 1, i < 16 ? 'A' : 'B');
    rows[i] = names[i];
  }
  return rows;
}

int Clamp(int value, int top) { return std::clamp(value, 0, top); }

// Byte `at` of a message's reply, when the reply is that long.
bool ReplyByte(const CVelmoMsg* msg, uint32_t at, uint8_t* out) {
  // The output byte is written only on success, so callers must test the result before they use
  // it.
  const unsigned char* reply = msg ? msg->GetReply() : nullptr;
  if (!reply) return false;
  // The data length is the first limit, and a reply inside the buffer is also cut to the bytes
  // left there. With a 64-byte buffer, a reply starting at offset 60 and a length of 10, the limit
  // becomes 4, so index 3 is read and index 4 refused.
  uint32_t length = msg->GetDataLen();
  const unsigned char* data = msg->GetData();
  // A reply in the message's own buffer never reaches past it.
  if (data && reply >= data && reply < data + msg->GetBufferSize())
    length = std::min<uint32_t>(length, msg->GetBufferSize() - static_cast<uint32_t>(reply - data));
  if (at >= length) return false;
  *out = reply[at];
  return true;
}

// An id without a control is skipped, so callers need no check of their own.
void SetControl(CControlSurface* s, UINT id, int value) {
  if (CControl* c = s->GetControl(static_cast<int>(id))) c->SetValue(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Strip

CK34MultiEditorSurface::CK34MultiEditorSurface(CK34MultiEditorFrame* frame, CSurfaceContainer* container, CRect bounds,
                                               UINT bitmapId, unsigned partIndex)
    : CMultiStripBase(frame, container, bounds, bitmapId, partIndex, 506) {}

bool CK34MultiEditorSurface::CreateControls() {
  mpLED = nullptr;
  // Control rectangles are in strip coordinates: adding a control moves it onto the strip.
  auto at = [](int l, int t, int r, int b) { return CRect(l, t, r, b); };
  // Controls are added in the order of the enum in the header, and none is given an id here. This
  // button lies outside the strip and takes place 0, so the slider comes to 1 (kLevel) and the
  // folder combo, added last, to 15 (kPicker). Inserting or moving a call shifts every later
  // control away from its id.
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));
  AddControl(new CMultiChanSlider(at(17, 367, 36, 489), 0, 100, 13001, 1, true));
  AddControl(new CToggleButton(at(14, 323, 35, 335), 13003, true));
  AddControl(new CToggleButton(at(14, 346, 35, 358), 13002, true));
  AddControl(new CPanControl(at(10, 279, 38, 307), 14, 114, 13200));
  AddControl(new CCombo(at(8, 253, 42, 267), Outputs(), 24, false, 0));
  AddControl(new CPotControl(at(10, 176, 38, 204), 0, 100, 13200));
  AddControl(new CFineTuneControl(at(10, 127, 38, 155), 0, 100, 13200));
  AddControl(new CTransposeControl(at(10, 85, 38, 113), 0, 72, 13200));
  AddControl(new CCombo(at(8, 219, 42, 233), FXChannels(), 5, false, 0));
  AddControl(new CCombo(at(8, 52, 42, 66), MidiChannels(), 32, false, 0));
  AddControl(new CNoteSelectCtrl(at(2, 19, 24, 33), true, 0));
  AddControl(new CNoteSelectCtrl(at(25, 19, 47, 33), true, 0));
  AddControl(new CGroupCtrl(at(2, 371, 17, 489)));
  mpLED = new CLEDCtrl(at(5, 493, 14, 518));
  AddControl(mpLED);
  // Without a multi the folder combo is still made, with a null folder, so the places of the
  // controls stay the same.
  CMulti* multi = mpFrame ? mpFrame->GetMulti() : nullptr;
  const int w = kStripWidth;
  AddControl(new CProgramFolderListCombo(at(w - 15, 369, w - 2, 517), multi ? multi->GetRelativeFolder() : nullptr, 0));
  // The callback is attached once the controls exist, so a reply has something to set. The fill
  // that follows gives them their first values.
  AttachToPart(&CK34MultiEditorSurface::OnPartMessage);
  UpdateFromNode();
  return true;
}

void CK34MultiEditorSurface::UpdateFromNode() {
  QWidget* view = mpContainer;
  // Painting is held back while the controls are set one by one, then switched on again and
  // followed by a single Redraw. The two calls must stay paired on every path, or the view would
  // stay frozen.
  if (view) view->setUpdatesEnabled(false);
  if (CMultiPart* p = GetPart()) {
    SetControl(this, kLevel, Clamp(p->GetLevel(), 100));
    SetControl(this, kPan, p->GetPan());
    SetControl(this, kFXLevel, Clamp(p->GetFXLevel(), 100));
    SetControl(this, kFineTune, Clamp(p->GetFineTune(), 100));
    SetControl(this, kTranspose, Clamp(p->GetTranspose(), 72));
    SetControl(this, kSolo, p->GetSolo());
    SetControl(this, kMute, p->GetMute());
    SetControl(this, kOutput, p->GetOutput());
    SetControl(this, kFXChan, p->GetFXChannel());
    SetControl(this, kChan, p->GetMidiChannel());
    SetControl(this, kLoNote, p->GetLowNote());
    SetControl(this, kHiNote, p->GetHighNote());
    // The picker is set by program name, unlike the other controls, which take numbers.
    if (CControl* picker = GetControl(kPicker)) picker->SetValue(p->GetName());
  }
  if (view) view->setUpdatesEnabled(true);
  Redraw();
}

void CK34MultiEditorSurface::OnControlChange(UINT id, int value) {
  CMultiEditorFrameBase::StripCall busy(mpFrame);
  CMulti* multi = mpFrame ? mpFrame->GetMulti() : nullptr;
  CMultiPart* p = GetPart();
  if (!multi || !p) return;
  // Part setters take one byte, so the value is narrowed once here. The group and picker cases use
  // the full value instead.
  const auto byte = static_cast<uint8_t>(value);
  switch (id) {
    case kLevel: p->SetLevel(byte); break;
    case kSolo: p->SetSolo(byte); break;
    case kMute: p->SetMute(byte); break;
    case kPan: p->SetPan(byte); break;
    case kOutput: p->SetOutput(byte); break;
    case kFXLevel: p->SetFXLevel(byte); break;
    case kFineTune: p->SetFineTune(byte); break;
    case kTranspose: p->SetTranspose(byte); break;
    case kFXChan: p->SetFXChannel(byte); break;
    case kChan: p->SetMidiChannel(byte); break;
    // The unit never takes a key range whose low note lies above its high note: the moved end
    // stops at the other one, and the field shows where it stopped.
    case kLoNote: {
      // With a high note of 60, a request for 72 stores 60 and the field is set back to 60. A
      // request for 48 is stored as it is and the field is left alone.
      const uint8_t low = std::min(byte, p->GetHighNote());
      p->SetLowNote(low);
      if (low != byte) SetControl(this, kLoNote, low);
      break;
    }
    case kHiNote: {
      const uint8_t high = std::max(byte, p->GetLowNote());
      p->SetHighNote(high);
      if (high != byte) SetControl(this, kHiNote, high);
      break;
    }
    case kGroup: p->SetGroup(static_cast<short>(value)); break;
    // The first rows of the picker are commands: 0 asks the hub to search in the program folder, 1
    // sets program 0, and 2 opens the editor of the part's program. Row 3 has no action, and
    // programs start at row 4.
    case kPicker: {
      CNode* programs = multi->GetRelativeFolder();
      if (value == 0) {
        if (CNode::mpHub && programs) CNode::mpHub->DoCallback(eCBSearchInNode, programs);
      } else if (value == 1) {
        p->SetProgram(0);
        UpdateFromNode();
      } else if (value == 2) {
        // The program is looked up by the part's stored name, so nothing opens when the folder has
        // no such item or the item is not a program.
        if (auto* program = programs ? dynamic_cast<CProgram*>(programs->GetChildItemByName(p->GetName())) : nullptr)
          program->OpenEditor();
      } else if (value >= 4) {
        // Row 4 becomes program 1, row 5 program 2 and so on, because 0 is kept for the command in
        // row 1.
        p->SetProgram(static_cast<uint8_t>(value - 3));
        if (CControl* picker = GetControl(kPicker)) picker->SetValue(p->GetName());
      }
      break;
    }
    default: break;
  }
}

uint32_t CK34MultiEditorSurface::OnPartMessage(CVelmoMsg* msg, void* context) {
  auto* strip = static_cast<CK34MultiEditorSurface*>(context);
  if (!msg || !strip) return 0;
  uint8_t section = 0, op = 0;
  // A reply needs at least nine bytes to have both a section and an op. Shorter ones and other
  // sections are left alone, yet still return 1; only a null message or strip returns 0.
  if (!ReplyByte(msg, 7, &section) || !ReplyByte(msg, 8, &op) || section != 0x2C) return 1;
  CMultiPart* p = strip->GetPart();
  if (!p) return 1;
  switch (op) {
    case 0x13: SetControl(strip, kLevel, Clamp(p->GetLevel(), 100)); break;
    case 0x17: SetControl(strip, kFXLevel, Clamp(p->GetFXLevel(), 100)); break;
    case 0x18: SetControl(strip, kFineTune, Clamp(p->GetFineTune(), 100)); break;
    case 0x19: SetControl(strip, kTranspose, Clamp(p->GetTranspose(), 72)); break;
    default: break;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// Frame

void CK34MultiEditorFrame::AssignProgram(size_t strip, const std::string& name) {
  // A strip without a part ignores the assignment.
  if (CMultiPart* part = StripPart(strip)) part->SetProgramByName(name);
}

// Strips lie edge to edge: strip 0 starts at x = 0, and each one starts where its left neighbour
// ends. The index is also the part index the strip is built with.
CMultiStripBase* CK34MultiEditorFrame::NewStrip(unsigned short i) {
  const CRect bounds(kStripWidth * i, 0, kStripWidth * (i + 1), CK34MultiEditorSurface::kHeight);
  return new CK34MultiEditorSurface(this, &mView, bounds, kStripBitmap, i);
}

bool CK34MultiEditorFrame::CreateSurfaces() {
  return MakeStrips(kScrollHeight, {157, 10021}, &CK34MultiEditorFrame::OnMultiMessage);
}

void CK34MultiEditorFrame::UpdateFromNode() {
  CMulti* multi = GetMulti();
  if (!multi) return;
  // Deleting strips while one of them is still handling a change would pull the object from under
  // its own call. When the remake is put off, this method leaves at once, and the function passed
  // in runs the whole update again.
  if (PutOffRemake([this] { UpdateFromNode(); })) return;
  if (mPartCount != multi->GetPartCount()) {
    DeleteStrips();
    CreateSurfaces();
  }
  // Freshly made strips are filled here along with kept ones, so both cases end with current
  // values.
  for (size_t i = 0; i < GetStripCount(); ++i)
    if (CMultiStripBase* s = GetStrip(i)) s->UpdateFromNode();
}

uint32_t CK34MultiEditorFrame::OnMultiMessage(CVelmoMsg* msg, void* context) {
  auto* frame = static_cast<CK34MultiEditorFrame*>(context);
  uint8_t section = 0, op = 0;
  if (!msg || !msg->GetReply()) return 0;
  if (!ReplyByte(msg, 7, &section) || !ReplyByte(msg, 8, &op)) return 1;
  CMulti* multi = frame ? frame->GetMulti() : nullptr;
  if (section == 0x0C && op == 0x30 && multi && frame->mView.GetNode())
    frame->ReTitle(frame->BaseTitle() + (multi->IsActive() ? " *" : ""));
  return 1;
}

void CK34MultiEditorFrame::OnActive(bool active) {
  // Only gaining focus counts, and a window being torn down must not touch its multi any more.
  if (mDestroying || !active) return;
  CMulti* multi = GetMulti();
  CK34Device* master = multi ? multi->GetMaster() : nullptr;
  CK34Prefs* prefs = master ? master->GetPrefs() : nullptr;
  // Making the multi current on the unit depends on a preference; without a device or its
  // preferences nothing is sent.
  if (prefs && prefs->GetValue(CK34Prefs::kMultiEditorsActivate)) {
    DebugLog::Out(" %s  active\n", multi->GetName().c_str());
    multi->SetCurrentOnSampler();
  }
}

}  // namespace VELMO_NS
