/*
 * Builds the filter page's controls and keeps them matched to the current keygroup. UpdateFromNode
 * reads the triple flag from the filter list, re-aims the middle slot with its type names and
 * pictures, and then binds each control to its parameter. OnControlChange handles just the
 * controls that affect others: the triple button, the tune mode, the type combos and the play
 * trigger. The flag mSidesOff, set during the update, later tells DrawLabels whether to blank the
 * side slots.
 */
#include "editors/CW26ProgramFilterPage.h"

#include <algorithm>

#include "controls/CAlphaSwitch.h"
#include "controls/CAniPushButton.h"
#include "controls/CCombo.h"
#include "controls/CContinousEncoder.h"
#include "controls/CEditCtrl.h"
#include "controls/CImageStrip.h"
#include "model/CKeygroupFilterList.h"
#include "controls/CStripPotControl.h"
#include "framework/CIntParameter.h"
#include "framework/CParameterList.h"

namespace VELMO_NS {

namespace {

// The combos take writable char pointers while string literals are constant. The cast only
// satisfies the type, so nothing may write to these texts.
#define S(x) const_cast<char*>(x)
char* kAttenuation[] = {S("0dB"), S("6dB"), S("12dB"), S("18dB"), S("24dB"), S("30dB")};
// The position in this table is the type number: a chosen row goes straight to ShowType as the
// picture frame, so row 3, "1HP", shows frame 3. Order and count must match the picture strip and
// kShortTypes; the long table has the same tie to kLongTypes.
char* kShortTypeNames[] = {S("OFF"), S("2LP"), S("1BP"), S("1HP"), S("2HP"), S("NOTCH 1"), S("EQ"), S("EQ+")};
char* kLongTypeNames[] = {S("OFF"),       S("2-POLE LP"),  S("2-POLE LP+"), S("4-POLE LP"), S("4-POLE LP+"),
                          S("6-POLE LP"), S("2-POLE BP"),  S("2-POLE BP+"), S("4-POLE BP"), S("4-POLE BP+"),
                          S("6-POLE BP"), S("1-POLE HP"),  S("1-POLE HP+"), S("2-POLE HP"), S("2-POLE HP+"),
                          S("4-POLE HP"), S("4-POLE HP+"), S("6-POLE HP"),  S("LO<>HI"),    S("LO<>BAND"),
                          S("BAND<>HI"),  S("NOTCH 1"),    S("NOTCH 2"),    S("NOTCH 3"),   S("WIDE NOTCH"),
                          S("BI-NOTCH"),  S("PEAK 1"),     S("PEAK 2"),     S("PEAK 3"),    S("WIDE PEAK"),
                          S("BI-PEAK"),   S("PHASER 1"),   S("PHASER 2"),   S("BI-PHASE"),  S("VOWELISER")};
char* kOverrides[] = {S("MULTI"), S("OFF"), S("A"), S("B"), S("C"), S("D"), S("AB"), S("CD")};
#undef S

using P = EW26Param;

CCombo* TypeCombo(CRect r, bool longTypes, UINT bitmap) {
  auto* c =
      new CCombo(r, longTypes ? kLongTypeNames : kShortTypeNames,
                 longTypes ? unsigned(std::size(kLongTypeNames)) : unsigned(std::size(kShortTypeNames)), false, 0);
  c->SetOwnerDrawn(false);
  c->SetBitmapID(bitmap);
  return c;
}

CStripPotControl* Pot(CRect r, int lo, int hi, UINT strip, CRect box) {
  return new CStripPotControl(r, lo, hi, strip, 37, box, true, 0);
}

}  // namespace

CW26ProgramFilterPage::CW26ProgramFilterPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program)
    : CW26ProgramPage(view, bounds, bitmapId, program, kFilterPage) {}

// The cast answers null for a missing list as well as for one of another class, so callers need a
// single check.
CKeygroupFilterList* CW26ProgramFilterPage::FilterList() const {
  return dynamic_cast<CKeygroupFilterList*>(KeygroupList(8));
}

bool CW26ProgramFilterPage::CreateControls() {
  CW26ProgramPage::CreateControls();
  mTriple = new CAniPushButton(CRect(164, 6, 195, 20), 13875, 32, true, true);
  AddControl(mTriple);
  auto* atten = new CCombo(CRect(78, 244, 127, 259), kAttenuation, unsigned(std::size(kAttenuation)), false, 0);
  AddNamed(atten, P::kFilterAttenuation);
  atten->SetOwnerDrawn(false);
  atten->SetBitmapID(13876);
  const CRect types[3] = {{10, 38, 59, 53}, {70, 38, 138, 53}, {144, 38, 193, 53}};
  const CRect pictures[3] = {{14, 60, 55, 87}, {83, 60, 124, 87}, {147, 60, 188, 87}};
  const int potX[3] = {12, 83, 146};
  for (int s = 0; s < 3; ++s) {
    const bool middle = s == 1;
    Slot& slot = mSlots[s];
    slot.type = TypeCombo(types[s], middle, middle ? 13877 : 13876);
    AddNamed(slot.type, P::kFilterMode, s);
    // The strip is given the number of its last frame, 34 for the 35 long types and 7 for the 8
    // short ones, which agrees with the limit in ShowType.
    slot.picture = new CImageStrip(pictures[s], 42, (middle ? kLongTypes : kShortTypes) - 1,
                                   middle ? kLongPictures : kShortPictures);
    AddControl(slot.picture);
    // Dials and value boxes hang on the slot's x: for the middle slot, x = 83 puts the dial at
    // 83..125 and its box at 88..122.
    const int x = potX[s];
    slot.resonance = Pot(CRect(x, 174, x + 42, 216), 0, 64, 13830, CRect(x + 5, 209, x + 39, 225));
    AddNamed(slot.resonance, P::kFilterResonance, s);
    slot.cutoff = Pot(CRect(x, 110, x + 42, 152), 0, 100, 13830, CRect(x + 5, 145, x + 39, 161));
    AddNamed(slot.cutoff, P::kFilterCutoff, s);
  }
  AddNamed(Pot(CRect(222, 36, 264, 78), 0, 255, 13830, CRect(227, 71, 261, 87)), P::kLevel);
  AddNamed(Pot(CRect(222, 108, 264, 150), 0, 64, 13831, CRect(227, 143, 261, 159)), P::kPolyphony);
  AddNamed(new CEditCtrl(CRect(232, 178, 264, 192), true, 0, true), P::kMuteGroup);
  mTuneMode = new CAniPushButton(CRect(330, 24, 344, 38), 13900, 14, true, true);
  AddControl(mTuneMode);
  // The semitone pot and the fine encoder share one value box and one parameter, so one of them is
  // disabled at a time. The page opens with the fine encoder in use, until SetTuneMode swaps them.
  semitoneTune =
      new CStripTransposeControl(CRect(303, 36, 345, 78), -36, 36, 13832, 37, CRect(305, 71, 345, 87), true, 0);
  AddNamed(semitoneTune, P::kTune, kSemitoneInstance);
  semitoneTune->Enable(false);
  fineTune = new CContinousEncoder(CRect(310, 43, 340, 77), 13904, 16, CRect(305, 71, 345, 87), true);
  AddNamed(fineTune, P::kTune, kFineTuneInstance);
  AddNamed(Pot(CRect(389, 36, 431, 78), 0, 255, 13830, CRect(394, 71, 428, 87)), P::kFxSendLevel);
  auto* fx = new CCombo(CRect(386, 112, 435, 127), kOverrides, unsigned(std::size(kOverrides)), false, 0);
  AddNamed(fx, P::kFxOverride);
  fx->SetOwnerDrawn(false);
  AddNamed(new CAlphaSwitch(CRect(334, 182, 346, 214), 13903, 3), P::kPlayTrigger);
  AddNamed(Pot(CRect(389, 162, 431, 204), 0, 129, 13830, CRect(394, 197, 428, 213)), P::kTriggerVelocity);
  UpdateFromNode();
  return true;
}

void CW26ProgramFilterPage::ShowType(int s, int type) {
  CImageStrip* picture = s >= 0 && s < 3 ? mSlots[s].picture : nullptr;
  if (!picture) return;
  // A type the unit sent beyond the pictures shows the last one, never a frame outside them.
  const int frames = s == 1 ? mMiddleFrames : kShortTypes;
  // With 8 frames the last is number 7, so a type of 20 shows frame 7, and a negative type shows
  // frame 0.
  picture->SetValue(std::clamp(type, 0, frames - 1));
}

// The picture has no parameter of its own, so it takes its frame from the mode parameter just
// bound. If the list has no such parameter, the picture stays as it was.
void CW26ProgramFilterPage::BindSlot(int s, CParameterList* list) {
  if (CIntParameter* mode = Bind(P::kFilterMode, list, s)) ShowType(s, mode->GetValue().Get32bits());
  Bind(P::kFilterCutoff, list, s);
  Bind(P::kFilterResonance, list, s);
}

void CW26ProgramFilterPage::UpdateFromNode() {
  SetRedraw(false);
  if (CurrentKeygroup()) {
    CKeygroupFilterList* filter = FilterList();
    // A keygroup without a filter list is treated as single-filter mode.
    const bool triple = filter && filter->GetTripleFilter();
    if (mTriple) mTriple->SetValue(triple ? 1 : 0);
    BindSlot(0, KeygroupList(9));
    BindSlot(2, KeygroupList(11));
    mSidesOff = !triple;
    for (int s : {0, 2})
      for (CControl* c : {static_cast<CControl*>(mSlots[s].type), static_cast<CControl*>(mSlots[s].picture),
                          static_cast<CControl*>(mSlots[s].resonance), static_cast<CControl*>(mSlots[s].cutoff)})
        if (c) c->Enable(triple);
    Slot& middle = mSlots[1];
    // List number, frame count, picture strip and type names have to change together, because a
    // type number means a different filter in the short and the long table.
    mMiddleList = triple ? 10 : 8;
    mMiddleFrames = triple ? kShortTypes : kLongTypes;
    if (middle.picture) middle.picture->ChangeImage(mMiddleFrames - 1, triple ? kShortPictures : kLongPictures);
    if (middle.type) {
      if (triple) middle.type->SetMenuStrs(kShortTypeNames, unsigned(std::size(kShortTypeNames)));
      else middle.type->SetMenuStrs(kLongTypeNames, unsigned(std::size(kLongTypeNames)));
      middle.type->SetBitmapID(triple ? 13876 : 13877);
    }
    // Must follow the swap above, since BindSlot ends in ShowType, which limits to mMiddleFrames.
    // With the short count still set, long type 20 would show frame 7 instead of 20.
    BindSlot(1, KeygroupList(mMiddleList));

    CParameterList* main = KeygroupList(6);
    for (EW26Param param :
         {P::kFilterAttenuation, P::kLevel, P::kPolyphony, P::kMuteGroup, P::kFxSendLevel, P::kFxOverride})
      Bind(param, main);
    // Two controls show kTune, so the instance number tells Bind which of them is meant.
    Bind(P::kTune, main, kFineTuneInstance);
    Bind(P::kTune, main, kSemitoneInstance);
    CIntParameter* trigger = Bind(P::kPlayTrigger, main);
    // The velocity pot is enabled for trigger value 1 alone, the same rule OnControlChange
    // applies. If the trigger parameter is not found, the pot keeps its state.
    if (CControl* velocity = Control(P::kTriggerVelocity); velocity && trigger)
      velocity->Enable(trigger->GetValue().Get32bits() == 1);
    Bind(P::kTriggerVelocity, main);
    RereadAll();
  }
  SetRedraw(true);
}

void CW26ProgramFilterPage::DrawLabels(CDC* dc) {
  if (!mSidesOff) return;
  for (const CRect& area : kSideSlotAreas) ClearToPanel(dc, area, kPlainColumn);
}

// Both controls edit the same parameter, so the semitone pot rereads it on each switch and does
// not go on showing a value the fine encoder has since changed.
void CW26ProgramFilterPage::SetTuneMode(bool semitones) {
  if (fineTune) fineTune->Enable(!semitones);
  if (semitoneTune) {
    semitoneTune->Enable(semitones);
    semitoneTune->UpdateFromParameter();
  }
  Redraw();
}

void CW26ProgramFilterPage::OnControlChange(UINT id, int value) {
  CControl* changed = GetControl(int(id));
  if (!changed) return;
  if (changed == mTriple) {
    // The flag is written first because UpdateFromNode reads it back from the list to decide the
    // layout.
    if (CKeygroupFilterList* filter = FilterList()) filter->SetTripleFilter(value ? 1 : 0);
    UpdateFromNode();
    return;
  }
  if (changed == mTuneMode) return SetTuneMode(value == 1);
  // The picture is not bound to a parameter, so it has to be moved along with the type chosen in
  // its slot's combo.
  for (int s = 0; s < 3; ++s)
    if (changed == mSlots[s].type) return ShowType(s, value);
  if (changed == Control(P::kPlayTrigger)) {
    if (CControl* velocity = Control(P::kTriggerVelocity)) {
      velocity->Enable(value == 1);
      velocity->UpdateFromParameter();
    }
  }
  // Every other control wrote its parameter.
}

}  // namespace VELMO_NS
