/*
 * Edits the three envelopes of the current keygroup, each with a graphic editor, four modulation
 * pots and a preset combo. The row table describes all the controls; MakeCustom builds those that
 * are not pots, UpdateCustom copies the program data into them, and OnCustomChange writes edits
 * back. Shape and preset number are stored as separate parameters, so both directions have to keep
 * them in agreement: a hand edit resets the preset, and choosing a preset overwrites the shape.
 */
#include "editors/CK34ProgramEnvelopePage.h"

#include "controls/C4StageEnvCtrl.h"
#include "controls/CADSRCombo.h"
#include "controls/CADSREnvCtrl.h"
#include "model/CKeygroupData.h"
#include "model/CProgramData.h"
#include "framework/EnvelopePresets.h"

namespace VELMO_NS {

namespace {
constexpr auto Pot = EPageCtrl::kPot;
constexpr auto Custom = EPageCtrl::kCustom;
using enum EK34Param;
// The keygroup parameters of the envelopes: A, D, S, R of the two ADSR envelopes, and R1, L1,
// R2, L2, R3, L3, R4, L4 of the four-stage one. Each envelope's preset combo shows the preset
// row its envelope keeps.
constexpr EK34Param kAdsr1[4] = {kAmpAttack, kAmpDecay, kAmpSustain, kAmpRelease};
// The order attack, decay, sustain, release is shared with the value arrays below, which are
// matched to these tables by index alone.
constexpr EK34Param kAdsr2[4] = {kFilterEnvAttack, kFilterEnvDecay, kFilterEnvSustain, kFilterEnvRelease};
// Rate and level alternate, stage by stage, in the same order that SetValues and the value arrays
// use.
constexpr EK34Param kFour[8] = {kAuxEnvRate1, kAuxEnvLevel1, kAuxEnvRate2, kAuxEnvLevel2,
                                kAuxEnvRate3, kAuxEnvLevel3, kAuxEnvRate4, kAuxEnvLevel4};
// The envelope editors show several parameters each and name none.
enum : int { kEditor1 = 1, kEditor2, kEditor3 };
}  // namespace

// Three groups of six rows, one per envelope: editor, four pots, preset combo. Each group repeats
// the one before it 190 pixels further right, as with the editors at x = 41, 231 and 421. Editor
// rows carry a tag and the others a parameter, and the code below tells them apart by that.
const SPageRow CK34ProgramEnvelopePage::kRows[18] = {
    {.kind = Custom, .rect = {41, 41, 149, 106}, .tag = kEditor1},
    {.kind = Pot, .rect = {15, 177, 43, 205}, .low = -100, .high = 100, .param = EK34Param::kAmpAttackMod},
    {.kind = Pot, .rect = {58, 177, 86, 205}, .low = -100, .high = 100, .param = EK34Param::kAmpLevelMod},
    {.kind = Pot, .rect = {101, 177, 129, 205}, .low = -100, .high = 100, .param = EK34Param::kAmpDecayMod},
    {.kind = Pot, .rect = {144, 177, 172, 205}, .low = -100, .high = 100, .param = EK34Param::kAmpReleaseMod},
    {.kind = Custom, .rect = {56, 141, 136, 152}, .param = kAmpEnvPreset},
    {.kind = Custom, .rect = {231, 41, 339, 106}, .tag = kEditor2},
    {.kind = Pot, .rect = {205, 177, 233, 205}, .low = -100, .high = 100, .param = EK34Param::kFilterEnvAttackMod},
    {.kind = Pot, .rect = {248, 177, 276, 205}, .low = -100, .high = 100, .param = EK34Param::kFilterEnvLevelMod},
    {.kind = Pot, .rect = {291, 177, 319, 205}, .low = -100, .high = 100, .param = EK34Param::kFilterEnvDecayMod},
    {.kind = Pot, .rect = {334, 177, 362, 205}, .low = -100, .high = 100, .param = EK34Param::kFilterEnvReleaseMod},
    {.kind = Custom, .rect = {246, 141, 326, 152}, .param = kFilterEnvPreset},
    {.kind = Custom, .rect = {421, 41, 529, 106}, .tag = kEditor3},
    {.kind = Pot, .rect = {395, 177, 423, 205}, .low = -100, .high = 100, .param = EK34Param::kAuxEnvAttackMod},
    {.kind = Pot, .rect = {438, 177, 466, 205}, .low = -100, .high = 100, .param = EK34Param::kAuxEnvLevelMod},
    {.kind = Pot, .rect = {481, 177, 509, 205}, .low = -100, .high = 100, .param = EK34Param::kAuxEnvDecayMod},
    {.kind = Pot, .rect = {524, 177, 552, 205}, .low = -100, .high = 100, .param = EK34Param::kAuxEnvReleaseMod},
    {.kind = Custom, .rect = {436, 141, 516, 152}, .param = kAuxEnvPreset},
};

CK34ProgramEnvelopePage::CK34ProgramEnvelopePage(CSurfaceContainer* container, CRect rect, UINT bitmapId,
                                                 CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, true) {}

CControl* CK34ProgramEnvelopePage::MakeCustom(const SPageRow& row) {
  // Editors are recognised by tag first; rows without one of these tags go on to the switch on the
  // parameter. A row that fits neither gets no control.
  switch (row.tag) {
    case kEditor1:
    case kEditor2: return new CADSREnvCtrl(row.rect);
    case kEditor3: return new C4StageEnvCtrl(row.rect);
    default: break;
  }
  switch (row.param) {
    case kAmpEnvPreset:
    case kFilterEnvPreset: {
      // The count of 20 covers row 0 as well, and OnCustomChange tests against the same number.
      // Both must change when the template table grows, as must the 26 of the four-stage combo.
      auto* combo = new CADSRCombo(row.rect, sADSRTemplate, 20, true, 0);
      combo->SetBitmapID(kComboBitmap);
      return combo;
    }
    case kAuxEnvPreset: {
      auto* combo = new CFourStageCombo(row.rect, sFourStageEnvTemplate, 26, true, 0);
      combo->SetBitmapID(kComboBitmap);
      return combo;
    }
    default: return nullptr;
  }
}

void CK34ProgramEnvelopePage::UpdateCustom() {
  CProgramData* data = Data();
  // Without a current keygroup there are no envelope values to read, so the controls keep what
  // they show.
  if (!data || !CurrentKeygroup()) return;
  auto v = [&](EK34Param p) { return static_cast<unsigned>(data->Get(p)); };
  // Tagged returns a general control, so the cast both finds the right type and skips an editor
  // that does not exist.
  if (auto* e = dynamic_cast<CADSREnvCtrl*>(Tagged(kEditor1)))
    e->SetValues(v(kAdsr1[0]), v(kAdsr1[1]), v(kAdsr1[2]), v(kAdsr1[3]));
  if (auto* e = dynamic_cast<CADSREnvCtrl*>(Tagged(kEditor2)))
    e->SetValues(v(kAdsr2[0]), v(kAdsr2[1]), v(kAdsr2[2]), v(kAdsr2[3]));
  if (auto* e = dynamic_cast<C4StageEnvCtrl*>(Tagged(kEditor3)))
    e->SetValues(v(kFour[0]), v(kFour[1]), v(kFour[2]), v(kFour[3]), v(kFour[4]), v(kFour[5]), v(kFour[6]),
                 v(kFour[7]));
  for (EK34Param preset : {kAmpEnvPreset, kFilterEnvPreset, kAuxEnvPreset})
    if (CControl* c = Control(preset)) c->SetValue(data->Get(preset));
}

void CK34ProgramEnvelopePage::OnCustomChange(const SPageRow& row, int value) {
  CProgramData* data = Data();
  if (!data) return;
  auto set = [&](EK34Param p, int32_t v) { data->Set(p, v); };
  // Values edited by hand: the envelope's preset becomes row 0 ("USER").
  auto user = [&](EK34Param preset) {
    set(preset, 0);
    // The combo is set directly, because a hand edit does not refresh the whole page.
    if (CControl* c = Control(preset)) c->SetValue(0);
  };
  switch (row.tag) {
    case kEditor1:
    case kEditor2: {
      auto* e = dynamic_cast<CADSREnvCtrl*>(Tagged(row.tag));
      if (!e) return;
      // One case serves both ADSR envelopes; the tag picks the parameter table here and the
      // matching preset below.
      const EK34Param* params = row.tag == kEditor1 ? kAdsr1 : kAdsr2;
      const sADSRData* d = e->GetData();
      // All four values are copied before the first Set, so nothing a Set triggers in the editor
      // can mix old values with new ones.
      const int32_t values[4] = {d->A, d->D, d->S, d->R};
      for (int i = 0; i < 4; ++i) set(params[i], values[i]);
      user(row.tag == kEditor1 ? kAmpEnvPreset : kFilterEnvPreset);
      return;
    }
    case kEditor3: {
      auto* e = dynamic_cast<C4StageEnvCtrl*>(Tagged(row.tag));
      if (!e) return;
      const s4StageData* d = e->GetData();
      // Laid out like kFour, with R1 going to kAuxEnvRate1, L1 to kAuxEnvLevel1 and so on.
      const int32_t values[8] = {d->R1, d->L1, d->R2, d->L2, d->R3, d->L3, d->R4, d->L4};
      for (int i = 0; i < 8; ++i) set(kFour[i], values[i]);
      user(kAuxEnvPreset);
      return;
    }
    default: break;
  }
  switch (row.param) {
    case kAmpEnvPreset:
    case kFilterEnvPreset: {
      // Row 0 ("USER") stands for values edited by hand: choosing it changes nothing.
      if (value < 1 || value >= 20) return;
      // The bounds check above must come first, since the value indexes the table directly: 1 to
      // 19 are usable. The shape is written before the preset number, and the closing
      // UpdateFromNode then redraws the editor from the stored values.
      const SADSRTemplate& t = sADSRTemplate[value];
      const EK34Param* params = row.param == kAmpEnvPreset ? kAdsr1 : kAdsr2;
      const int32_t values[4] = {t.mAttack, t.mDecay, t.mSustain, t.mRelease};
      for (int i = 0; i < 4; ++i) set(params[i], values[i]);
      set(row.param, value);
      UpdateFromNode();
      return;
    }
    case kAuxEnvPreset: {
      // Works like the ADSR case, with 1 to 25 as the usable rows.
      if (value < 1 || value >= 26) return;
      const SFourStageEnvTemplate& t = sFourStageEnvTemplate[value];
      const int32_t values[8] = {t.mRate1, t.mLevel1, t.mRate2, t.mLevel2, t.mRate3, t.mLevel3, t.mRate4, t.mLevel4};
      for (int i = 0; i < 8; ++i) set(kFour[i], values[i]);
      set(row.param, value);
      UpdateFromNode();
      return;
    }
    default: return;
  }
}

}  // namespace VELMO_NS
