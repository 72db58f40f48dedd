/*
 * Shows a multi as a row of strips, one per part, and keeps them in step with the device.
 * CreateControls binds a strip's controls to its part's parameter list. Finished messages come
 * back through OnPartMessage, which updates the controls concerned, and through OnMultiMessage,
 * which renews the title or calls Rebuild. A program choice runs the other way, from the picker
 * through OnControlChange to the part. Rebuild makes new strips when the part count has changed
 * and otherwise refreshes those it has.
 */
#include "editors/CW26MultiEditorFrame.h"

#include <QApplication>
#include <QStyle>

#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "controls/CEditCtrl.h"
#include "controls/CFolderListCombo.h"
#include "controls/CGroupCtrl.h"
#include "controls/CLEDCtrl.h"
#include "model/CMulti.h"
#include "controls/CMultiChanSlider.h"
#include "model/CMultiPart.h"
#include "model/CMultiPartParamList.h"
#include "controls/CNoteSelectCtrl.h"
#include "controls/CPotControl.h"
#include "model/CProgram.h"
#include "controls/CSurfaceContainer.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "model/W26Module.h"
#include "framework/CHub.h"
#include "framework/CIntParameter.h"
#include "framework/DebugLog.h"
#include "platform/ResourceModule.h"
#include "devices/common/editors/EditorWindowFactory.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW(CW26MultiEditorFrame);

namespace {

// The casts fit the combo's parameter type; these are still literals and must not be written to.
// The entry counts of these tables are passed by hand in CreateControls, so a new entry needs a
// new count there.
char* kOutputs[] = {const_cast<char*>("L-R"), const_cast<char*>("1-2"), const_cast<char*>("3-4"),
                    const_cast<char*>("5-6"), const_cast<char*>("7-8"), const_cast<char*>("L"),
                    const_cast<char*>("R"),   const_cast<char*>("1"),   const_cast<char*>("2"),
                    const_cast<char*>("3"),   const_cast<char*>("4"),   const_cast<char*>("5"),
                    const_cast<char*>("6"),   const_cast<char*>("7"),   const_cast<char*>("8")};
char* kFXChans[] = {const_cast<char*>("OFF"), const_cast<char*>("A"),  const_cast<char*>("B"), const_cast<char*>("C"),
                    const_cast<char*>("D"),   const_cast<char*>("AB"), const_cast<char*>("CD")};
char* kPriorities[] = {const_cast<char*>("LOW"), const_cast<char*>("NORM"), const_cast<char*>("HIGH"),
                       const_cast<char*>("HOLD")};

// "1A" .. "16A", "1B" .. "16B".
char** MidiChannels() {
  // Static, so the returned rows stay valid after the call; each call writes the same text again.
  // Row 17 gives 17 % 16 + 1 = 2 and B, so "2B". The longest name, "16B", fills its four bytes
  // with the terminator.
  static char names[32][4];
  static char* rows[32];
  for (int i = 0; i < 32; ++i) {
    std::snprintf(names[i], sizeof names[i], "%d%c", i % 16 + 1, i < 16 ? 'A' : 'B');
    rows[i] = names[i];
  }
  return rows;
}

// A control that was not made for lack of its parameter is skipped.
void UpdateControl(CControlSurface* s, UINT id) {
  if (CControl* c = s->GetControl(static_cast<int>(id))) c->UpdateFromParameter();
}

// The section and item a finished request changed. A request by the multi's handle is
// answered with the command in the item's place, so the request names what it changed;
// otherwise the reply's own bytes tell.
uchar ChangedSection(const CW26Msg& msg) {
  return msg.GetChangeSection() != CW26Msg::kNoChange ? msg.GetChangeSection() : msg.GetReplySection();
}
// Tests the section as well, not the item, so section and item are taken from the same source.
uchar ChangedItem(const CW26Msg& msg) {
  return msg.GetChangeSection() != CW26Msg::kNoChange ? msg.GetChangeItem() : msg.GetReplyItem();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Strip

CW26MultiEditorSurface::CW26MultiEditorSurface(CW26MultiEditorFrame* frame, CSurfaceContainer* container, CRect bounds,
                                               UINT bitmapId, unsigned partIndex)
    : CMultiStripBase(frame, container, bounds, bitmapId, partIndex, 546) {}

// Fails without a part or its list, before any control is added. The order of the calls below sets
// the control ids.
bool CW26MultiEditorSurface::CreateControls() {
  velmo::ResourceModuleSwitch keep(velmo::CurrentResourceModule());
  // Cleared before the early return, so a failed build leaves no pointer to an earlier LED.
  mpLED = nullptr;
  CMultiPart* part = GetPart();
  CMultiPartParamList* list = part ? part->GetPartList() : nullptr;
  if (!part || !list) return false;

  // Control rectangles are in strip coordinates: adding a control moves it onto the strip.
  auto at = [](int l, int t, int r, int b) { return CRect(l, t, r, b); };
  // Adds a control bound to item `item` of the part's list; without the parameter the
  // control is not made at all, and the ids after it move up, as the unit's list decides.
  auto bound = [&](unsigned char item, auto make) {
    CIntParameter* p = list->Find(item);
    if (!p) return;
    CControl* c = make(p);
    // First onto the strip, then bound, then updated: the update reads the parameter, so it has to
    // follow the binding for the control to start with the current value.
    AddControl(c);
    c->SetParameter(p, list);
    c->UpdateFromParameter();
  };

  // A one-pixel button outside the strip's upper left corner: it takes the first place in the
  // control order without being seen.
  AddControl(new CPushButton(CRect(-20, -20, -19, -19), 0, true));
  bound(CMultiPartParamList::kItemLevel,
        [&](CIntParameter*) { return new CAlphaMultiChanSlider(at(17, 404, 36, 526), 0, 255, 13001, 1, true); });
  // Solo and mute are added in any case (bound when the list has them).
  auto toggle = [&](unsigned char item, CRect r, UINT bitmap) {
    // Unlike in bound, the button is added before the parameter is looked up, so a missing solo or
    // mute does not move the ids after it.
    CControl* c = new CAlphaToggleButton(r, bitmap, true);
    AddControl(c);
    if (CIntParameter* p = list->Find(item)) {
      c->SetParameter(p, list);
      c->UpdateFromParameter();
    }
  };
  toggle(CMultiPartParamList::kItemSolo, at(3, 374, 27, 398), 13003);
  toggle(CMultiPartParamList::kItemMute, at(26, 374, 50, 398), 13002);
  bound(CMultiPartParamList::kItemBalance, [&](CIntParameter* p) {
    return new CPanControl(at(10, 342, 38, 370), p->GetMinValue(), p->GetMaxValue(), 13200);
  });
  bound(CMultiPartParamList::kItemOutput,
        [&](CIntParameter*) { return new CCombo(at(8, 314, 42, 328), kOutputs, 15, false, 0); });
  bound(CMultiPartParamList::kItemFXLevel,
        [&](CIntParameter*) { return new CPotControl(at(10, 235, 38, 263), 31, 255, 13200); });
  // Tuning gets two controls on one parameter, fine steps from -49 to 50 here and semitones from
  // -36 to 36 below. A change of the item must therefore update both, as OnPartMessage does.
  bound(CMultiPartParamList::kItemTuning,
        [&](CIntParameter*) { return new CFineTuneControl(at(10, 184, 38, 212), -49, 50, 13200); });
  bound(CMultiPartParamList::kItemTuning,
        [&](CIntParameter*) { return new CTransposeControl(at(10, 141, 38, 169), -36, 36, 13200); });
  bound(CMultiPartParamList::kItemFXChan,
        [&](CIntParameter*) { return new CCombo(at(8, 279, 42, 293), kFXChans, 7, false, 0); });
  bound(CMultiPartParamList::kItemChan,
        [&](CIntParameter*) { return new CCombo(at(8, 107, 42, 121), MidiChannels(), 32, false, 0); });
  bound(CMultiPartParamList::kItemLoNote,
        [&](CIntParameter*) { return new CNoteSelectCtrl(at(2, 19, 24, 33), true, 0); });
  bound(CMultiPartParamList::kItemHiNote,
        [&](CIntParameter*) { return new CNoteSelectCtrl(at(25, 19, 47, 33), true, 0); });
  bound(CMultiPartParamList::kItemGroup, [&](CIntParameter*) { return new CAlphaGroupCtrl(at(1, 398, 16, 526)); });
  mpLED = new CLEDCtrl(at(4, 532, 13, 557));
  AddControl(mpLED);
  // Without a multi the picker is still made, with a null folder, so the controls after it keep
  // their places.
  CMulti* multi = mpFrame ? mpFrame->GetMulti() : nullptr;
  const int w = kStripWidth;
  // The picker's name reads upwards from its foot: a foot below the strip put the name's first
  // letters under the window's scroll bar, where they never showed.
  AddControl(
      new CW26ProgramFolderListCombo(at(w - 15, 424, w - 2, kHeight), multi ? multi->GetRelativeFolder() : nullptr, 0));
  char** priorities = kPriorities;
  bound(CMultiPartParamList::kItemPriority,
        [&](CIntParameter*) { return new CCombo(at(9, 76, 44, 90), priorities, 4, false, 0); });
  bound(CMultiPartParamList::kItemProgNum,
        [&](CIntParameter*) { return new CEditCtrl(at(9, 48, 43, 62), false, 0, true); });

  // The part's messages are asked for once the controls exist. mBuilt must be set before Refresh,
  // which does nothing while it is false.
  AttachToPart(&CW26MultiEditorSurface::OnPartMessage);
  mBuilt = true;
  Refresh();
  return true;
}

// The picker has its own step after the loop because its text is the part's name, set here
// directly.
void CW26MultiEditorSurface::Refresh() {
  if (!mBuilt) return;
  for (int i = 0; i < GetControlCount(); ++i)
    if (CControl* c = ControlAt(i)) c->UpdateFromParameter();
  CMultiPart* part = GetPart();
  if (CControl* picker = GetControl(kPicker); picker && part) picker->SetValue(part->GetName());
}

void CW26MultiEditorSurface::OnControlChange(UINT id, int value) {
  // Held until the method returns, so it covers the SetProgramName calls below, whose answers may
  // lead to a rebuild of the strips.
  CMultiEditorFrameBase::StripCall busy(mpFrame);
  CMulti* multi = mpFrame ? mpFrame->GetMulti() : nullptr;
  CMultiPart* part = GetPart();
  // The picker is the one control handled here. Reports made before the strip is complete are
  // ignored too.
  if (!multi || !part || id != kPicker || !mBuilt) return;
  auto* picker = dynamic_cast<CW26ProgramFolderListCombo*>(GetControl(kPicker));
  CNode* programs = multi->GetRelativeFolder();
  // Values 0 to 2 are the picker's commands: search the program folder, clear the part's program,
  // open the program's editor. Other values mean that a program was chosen from the list.
  switch (value) {
    case 0:
      if (CNode::mpHub && programs) CNode::mpHub->DoCallback(eCBSearchInNode, programs);
      return;
    case 1:
      part->SetProgramName(std::string());
      // The picker shows what the part plays now, not the program it was cleared of.
      if (CControl* again = GetControl(kPicker))
        if (CMultiPart* now = GetPart()) again->SetValue(now->GetName());
      return;
    case 2:
      // The program is found by the part's name in the folder; with no folder or no match, nothing
      // opens.
      if (auto* program = programs ? dynamic_cast<CProgram*>(programs->GetChildItemByName(part->GetName())) : nullptr)
        program->ShowEditor();
      return;
    default:
      if (CNode* chosen = picker ? picker->GetCurrentNode() : nullptr) {
        // A copy, since the name is used again after SetProgramName, when neither the part nor the
        // picker can be taken as unchanged.
        const std::string name = chosen->GetName();
        part->SetProgramName(name);
        // The part may be rebuilt by what the unit answered: the picker is looked up again.
        if (CControl* again = GetControl(kPicker)) again->SetValue(name);
      }
      return;
  }
}

// Static, as it is called with the strip as context. Messages of another type or section leave the
// strip alone and still answer 1; 0 is answered just for a null message or strip.
uint32_t CW26MultiEditorSurface::OnPartMessage(CVelmoMsg* msg, void* context) {
  auto* strip = static_cast<CW26MultiEditorSurface*>(context);
  auto* w26 = dynamic_cast<CW26Msg*>(msg);
  if (!msg || !strip) return 0;
  if (!w26 || ChangedSection(*w26) != CMultiPartParamList::kSection) return 1;
  switch (ChangedItem(*w26)) {
    case CMulti::kItemPartProgram:
      // Another program touches more than one control, so the whole strip is read again, with the
      // picker's name.
      strip->Refresh();
      UpdateControl(strip, kProgNum);
      break;
    case CMultiPartParamList::kItemChan: UpdateControl(strip, kChan); break;
    case CMultiPartParamList::kItemLevel: UpdateControl(strip, kLevel); break;
    case CMultiPartParamList::kItemOutput: UpdateControl(strip, kOutput); break;
    case CMultiPartParamList::kItemBalance: UpdateControl(strip, kBalance); break;
    case CMultiPartParamList::kItemFXChan: UpdateControl(strip, kFXChan); break;
    case CMultiPartParamList::kItemFXLevel: UpdateControl(strip, kFXLevel); break;
    case CMultiPartParamList::kItemTuning:
      UpdateControl(strip, kTranspose);
      UpdateControl(strip, kFineTune);
      break;
    case CMultiPartParamList::kItemLoNote: UpdateControl(strip, kLoNote); break;
    case CMultiPartParamList::kItemHiNote: UpdateControl(strip, kHiNote); break;
    case CMultiPartParamList::kItemPriority: UpdateControl(strip, kPriority); break;
    case CMultiPartParamList::kItemProgNum: UpdateControl(strip, kProgNum); break;
    case CMultiPartParamList::kItemGroup: UpdateControl(strip, kGroup); break;
    default: break;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// Frame

void CW26MultiEditorFrame::AssignProgram(size_t strip, const std::string& name) {
  if (CMultiPart* part = StripPart(strip)) part->SetProgramName(name);
}

// The strip's index serves as the part number; OnActive puts it back to kNoPart when the window
// becomes inactive.
void CW26MultiEditorFrame::NoteContextPart(unsigned short strip) {
  if (CMulti* multi = GetMulti()) multi->SetCurrentPart(strip);
}

CSize CW26MultiEditorFrame::MaxClientSize(unsigned parts) {
  // The scroll bar's width is added in both directions, so that bars leave the strips uncovered;
  // 16 stands in when there is no style to ask. Two parts need twice the strip width plus one bar.
  const int bar = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
  return CSize(kStripWidth * static_cast<int>(parts) + bar, kHeight + bar);
}

// Strip i starts where strip i - 1 ends, so the strips lie side by side without gaps.
CMultiStripBase* CW26MultiEditorFrame::NewStrip(unsigned short i) {
  const CRect bounds(kStripWidth * i, 0, kStripWidth * (i + 1), kHeight);
  return new CW26MultiEditorSurface(this, &mView, bounds, kStripBitmap, i);
}

bool CW26MultiEditorFrame::CreateSurfaces() {
  return MakeStrips(kHeight, {157, 20021}, &CW26MultiEditorFrame::OnMultiMessage);
}

void CW26MultiEditorFrame::Rebuild() {
  CMulti* multi = GetMulti();
  if (!multi) return;
  // When the base puts the work off, this call changes nothing and the lambda runs it later.
  // DeleteStrips below could otherwise destroy a strip whose OnControlChange is still running.
  if (PutOffRemake([this] { Rebuild(); })) return;
  const bool visible = IsWindowVisible();
  if (visible) setUpdatesEnabled(false);
  // With the same number of parts the strips are kept and just refreshed, which also saves the
  // resize.
  if (mPartCount != multi->GetPartCount()) {
    DeleteStrips();
    CreateSurfaces();
    // Worked out after the strips are made anew, and set as the limit before the resize, which
    // could not grow the window past the old maximum.
    const CSize max = MaxClientSize(mPartCount);
    SetMaxSize(CRect(0, 0, max.cx, max.cy));
    if (visible) {
      // Painting is on for the resize alone, then off again until the strips have been refreshed.
      setUpdatesEnabled(true);
      resize(max.cx, max.cy);
      setUpdatesEnabled(false);
    }
    FitTitle();
  }
  // Covers kept and new strips alike; one that failed to build returns from Refresh at once.
  for (size_t i = 0; i < GetStripCount(); ++i)
    if (auto* s = dynamic_cast<CW26MultiEditorSurface*>(GetStrip(i))) s->Refresh();
  if (visible) {
    setUpdatesEnabled(true);
    update();
    mView.viewport()->update();
  }
}

uint32_t CW26MultiEditorFrame::OnMultiMessage(CVelmoMsg* msg, void* context) {
  auto* frame = static_cast<CW26MultiEditorFrame*>(context);
  auto* w26 = dynamic_cast<CW26Msg*>(msg);
  if (!frame || !w26) return 1;
  const uchar section = ChangedSection(*w26), item = ChangedItem(*w26);
  // Messages of other sections do not concern the frame and are answered with 1 like the rest.
  if (section != 0x63 && section != 0x1B && section != 0x18) return 1;
  CMulti* multi = frame->GetMulti();
  if (item == 0x0D && multi && frame->mView.GetNode()) {
    // The title is built from BaseTitle each time, so the star of the current multi goes away
    // again and never doubles.
    frame->ReTitle(frame->BaseTitle() + (multi->IsCurrent() ? " *" : ""));
  } else if (item == CMulti::kItemPartStates) {
    // The updates flag does not count nested calls: Rebuild may already have switched it on.
    // Switching it on again afterwards is needed for the cases where Rebuild returns early or
    // finds the window hidden.
    frame->setUpdatesEnabled(false);
    frame->Rebuild();
    frame->setUpdatesEnabled(true);
    frame->update();
  }
  return 1;
}

void CW26MultiEditorFrame::OnActive(bool active) {
  // While the window is being destroyed, a change of activation must not reach the multi.
  if (mDestroying) return;
  CMulti* multi = GetMulti();
  if (!multi) return;
  if (!active) {
    multi->SetCurrentPart(CMulti::kNoPart);
    return;
  }
  CW26Device* device = multi->GetDevice();
  // Opening or clicking an editor makes its multi current on the unit just when the device has
  // this option on; otherwise activation changes nothing.
  if (device && device->DoMultiEditorsAutoActivate()) {
    DebugLog::Out(" %s  active\n", multi->GetName().c_str());
    multi->SetCurrentOnSampler();
  }
}

}  // namespace VELMO_NS
