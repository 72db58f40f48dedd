/*
 * Shows the current keygroup's three envelope lists in graphic editors and pairs each editor with
 * a preset combo. UpdateFromNode carries the lists and their stored preset rows into the controls,
 * and OnControlChange goes the other way, storing the chosen row in the list and copying the row's
 * numbers into the editor. The list that receives the row is taken from the editor instead of
 * being looked up again, so row and numbers belong to the same list. The first UpdateFromNode
 * comes at the end of CreateControls, once the controls it fills exist.
 */
#include "editors/CW26ProgramEnvelopePage.h"

#include "controls/C4StageEnvCtrl.h"
#include "controls/CADSRCombo.h"
#include "controls/CADSREnvCtrl.h"
#include "controls/CAniPushButton.h"
#include "controls/CButtonBase.h"
#include "controls/CCombo.h"
#include "model/CKeygroupAmpEnvList.h"
#include "model/CKeygroupEnvList.h"
#include "framework/EnvelopePresets.h"

namespace VELMO_NS {

namespace {

// Both counts come from the tables themselves and limit the combos as well as the row checks in
// OnControlChange, so a longer table needs no change here.
constexpr unsigned kAdsrRows = sizeof(sADSRTemplate) / sizeof(sADSRTemplate[0]);
constexpr unsigned kFourStageRows = sizeof(sFourStageEnvTemplate) / sizeof(sFourStageEnvTemplate[0]);

// Indexes the table without a check, so the caller must have limited the row to 0..kFourStageRows
// - 1 first.
void ApplyFourStage(C4StageEnvCtrl* env, int row) {
  const SFourStageEnvTemplate& t = sFourStageEnvTemplate[row];
  env->SetValues(t.mRate1, t.mLevel1, t.mRate2, t.mLevel2, t.mRate3, t.mLevel3, t.mRate4, t.mLevel4);
}

}  // namespace

CW26ProgramEnvelopePage::CW26ProgramEnvelopePage(CSurfaceContainer* view, CRect bounds, UINT bitmapId,
                                                 CProgram* program)
    : CW26ProgramPage(view, bounds, bitmapId, program, kEnvelopePage) {}

// A null list fails both casts and gives 0, which is also the answer for a list whose first row
// was chosen; callers cannot tell the two apart.
unsigned short CW26ProgramEnvelopePage::PresetIndexOf(CParameterList* list) {
  if (auto* amp = dynamic_cast<CKeygroupAmpEnvList*>(list)) return amp->GetPresetIndex();
  if (auto* env = dynamic_cast<CKeygroupEnvList*>(list)) return env->GetPresetIndex();
  return 0;
}

void CW26ProgramEnvelopePage::SetPresetIndexOf(CParameterList* list, unsigned short index) {
  if (auto* amp = dynamic_cast<CKeygroupAmpEnvList*>(list)) amp->SetPresetIndex(index);
  if (auto* env = dynamic_cast<CKeygroupEnvList*>(list)) env->SetPresetIndex(index);
}

// The editors' links forget a list that goes away, so these never answer a freed list.
CParameterList* CW26ProgramEnvelopePage::AmpList() const { return ampEnv ? ampEnv->GetParamList() : nullptr; }
CParameterList* CW26ProgramEnvelopePage::Env2List() const { return env2 ? env2->GetParamList() : nullptr; }
CParameterList* CW26ProgramEnvelopePage::Env3List() const { return env3 ? env3->GetParamList() : nullptr; }

bool CW26ProgramEnvelopePage::CreateControls() {
  CW26ProgramPage::CreateControls();
  ampEnv = new CADSREnvCtrl(CRect(44, 52, 192, 132));
  AddControl(ampEnv);  // 1
  env2 = new C4StageEnvCtrl(CRect(280, 52, 428, 132));
  AddControl(env2);  // 2
  env3 = new C4StageEnvCtrl(CRect(516, 52, 664, 132));
  AddControl(env3);                                                                                           // 3
  // Added under its parameter because UpdateFromNode binds it by kAmpAttackHold, while the three
  // editors are given whole lists.
  AddNamed(new CAniPushButton(CRect(128, 186, 142, 200), 13900, 14, true, true), EW26Param::kAmpAttackHold);  // 4
  ampPresets = new CADSRCombo(CRect(76, 163, 156, 174), sADSRTemplate, kAdsrRows, true, 0);
  AddControl(ampPresets);  // 5
  env2Presets = new CFourStageCombo(CRect(312, 163, 392, 174), sFourStageEnvTemplate, kFourStageRows, true, 0);
  AddControl(env2Presets);  // 6
  env3Presets = new CFourStageCombo(CRect(548, 163, 628, 174), sFourStageEnvTemplate, kFourStageRows, true, 0);
  AddControl(env3Presets);  // 7
  UpdateFromNode();
  return true;
}

// Without a current keygroup the controls keep what they last showed. Each list is tested together
// with its own control, so one missing list leaves the other envelopes working.
void CW26ProgramEnvelopePage::UpdateFromNode() {
  SetRedraw(false);
  CParameterList* amp = KeygroupList(12);
  CParameterList* e2 = KeygroupList(13);
  CParameterList* e3 = KeygroupList(14);
  if (CurrentKeygroup()) {
    if (e2 && env2) env2->AttachParamList(e2);
    if (amp && ampEnv) ampEnv->AttachParamList(amp);
    if (e3 && env3) env3->AttachParamList(e3);
    if (amp && ampPresets) ampPresets->SetValue(int(PresetIndexOf(amp)));
    if (e2 && env2Presets) env2Presets->SetValue(int(PresetIndexOf(e2)));
    if (e3 && env3Presets) env3Presets->SetValue(int(PresetIndexOf(e3)));
    Bind(EW26Param::kAmpAttackHold, amp);
    RereadAll();
  }
  SetRedraw(true);
}

void CW26ProgramEnvelopePage::OnControlChange(UINT id, int value) {
  CControl* changed = GetControl(int(id));
  if (!changed) return;
  if (changed == ampPresets) {
    CParameterList* list = AmpList();
    // The value indexes the preset table below, so a row outside it must end here, before the list
    // remembers it. A non-null list also proves that ampEnv exists, because AmpList answers null
    // without the editor.
    if (!list || value < 0 || unsigned(value) >= kAdsrRows) return;
    SetPresetIndexOf(list, static_cast<unsigned short>(value));
    const SADSRTemplate& t = sADSRTemplate[value];
    ampEnv->SetValues(t.mAttack, t.mDecay, t.mSustain, t.mRelease);
    return;
  }
  if (changed == env2Presets || changed == env3Presets) {
    // One flag picks both the list and the editor, so a preset chosen for one four-stage envelope
    // cannot reach the other.
    const bool second = changed == env2Presets;
    CParameterList* list = second ? Env2List() : Env3List();
    if (!list || value < 0 || unsigned(value) >= kFourStageRows) return;
    SetPresetIndexOf(list, static_cast<unsigned short>(value));
    ApplyFourStage(second ? env2 : env3, value);
  }
  // The editors and the hold button write their parameters themselves.
}

}  // namespace VELMO_NS
