#include "editors/CK34ProgramEnvelopePage.h"

#include "controls/C4StageEnvCtrl.h"
#include "controls/CADSRCombo.h"
#include "controls/CADSREnvCtrl.h"
#include "model/CKeygroupData.h"
#include "model/CProgramData.h"
#include "framework/EnvelopePresets.h"

namespace VELMO_NS {

namespace {
constexpr auto K = EPageParam::kKeygroup;
constexpr auto Pot = EPageCtrl::kPot;
constexpr auto Custom = EPageCtrl::kCustom;
// The keygroup parameters of the envelopes: A, D, S, R of the two ADSR envelopes, and R1, L1,
// R2, L2, R3, L3, R4, L4 of the four-stage one; then the preset row each keeps.
constexpr int kAdsr1[4] = {20, 22, 23, 24};
constexpr int kAdsr2[4] = {28, 30, 31, 32};
constexpr int kFour[8] = {36, 44, 37, 45, 38, 46, 39, 47};
enum : int { kEditor1 = 1, kCombo1 = 6, kEditor2 = 7, kCombo2 = 12, kEditor3 = 13, kCombo3 = 18 };
enum : int { kRow1 = 48, kRow2 = 49, kRow3 = 50 };
}  // namespace

const SPageRow CK34ProgramEnvelopePage::kRows[18] = {
    {.id = 1, .kind = Custom, .rect = {41, 41, 149, 106}},
    {.id = 2, .kind = Pot, .rect = {15, 177, 43, 205}, .low = -100, .high = 100, .target = K, .param = 26},
    {.id = 3, .kind = Pot, .rect = {58, 177, 86, 205}, .low = -100, .high = 100, .target = K, .param = 21},
    {.id = 4, .kind = Pot, .rect = {101, 177, 129, 205}, .low = -100, .high = 100, .target = K, .param = 25},
    {.id = 5, .kind = Pot, .rect = {144, 177, 172, 205}, .low = -100, .high = 100, .target = K, .param = 27},
    {.id = 6, .kind = Custom, .rect = {56, 141, 136, 152}, .target = K, .param = kRow1},
    {.id = 7, .kind = Custom, .rect = {231, 41, 339, 106}},
    {.id = 8, .kind = Pot, .rect = {205, 177, 233, 205}, .low = -100, .high = 100, .target = K, .param = 34},
    {.id = 9, .kind = Pot, .rect = {248, 177, 276, 205}, .low = -100, .high = 100, .target = K, .param = 29},
    {.id = 10, .kind = Pot, .rect = {291, 177, 319, 205}, .low = -100, .high = 100, .target = K, .param = 33},
    {.id = 11, .kind = Pot, .rect = {334, 177, 362, 205}, .low = -100, .high = 100, .target = K, .param = 35},
    {.id = 12, .kind = Custom, .rect = {246, 141, 326, 152}, .target = K, .param = kRow2},
    {.id = 13, .kind = Custom, .rect = {421, 41, 529, 106}},
    {.id = 14, .kind = Pot, .rect = {395, 177, 423, 205}, .low = -100, .high = 100, .target = K, .param = 41},
    {.id = 15, .kind = Pot, .rect = {438, 177, 466, 205}, .low = -100, .high = 100, .target = K, .param = 40},
    {.id = 16, .kind = Pot, .rect = {481, 177, 509, 205}, .low = -100, .high = 100, .target = K, .param = 42},
    {.id = 17, .kind = Pot, .rect = {524, 177, 552, 205}, .low = -100, .high = 100, .target = K, .param = 43},
    {.id = 18, .kind = Custom, .rect = {436, 141, 516, 152}, .target = K, .param = kRow3},
};

CK34ProgramEnvelopePage::CK34ProgramEnvelopePage(CSurfaceContainer* container, CRect rect, UINT bitmapId,
                                                 CProgram* program)
    : CK34ProgramPage(container, rect, bitmapId, program, kRows, true) {}

CControl* CK34ProgramEnvelopePage::MakeCustom(const SPageRow& row) {
  switch (row.id) {
    case kEditor1:
    case kEditor2: return new CADSREnvCtrl(row.rect);
    case kEditor3: return new C4StageEnvCtrl(row.rect);
    case kCombo1:
    case kCombo2: {
      auto* combo = new CADSRCombo(row.rect, sADSRTemplate, 20, true, 0);
      combo->SetBitmapID(kComboBitmap);
      return combo;
    }
    case kCombo3: {
      auto* combo = new CFourStageCombo(row.rect, sFourStageEnvTemplate, 26, true, 0);
      combo->SetBitmapID(kComboBitmap);
      return combo;
    }
    default: return nullptr;
  }
}

void CK34ProgramEnvelopePage::UpdateCustom() {
  CKeygroupData* kg = CurrentKeygroup();
  if (!kg) return;
  auto v = [&](int type) { return static_cast<unsigned>(kg->GetParam(type)); };
  if (auto* e = dynamic_cast<CADSREnvCtrl*>(GetControl(kEditor1))) e->SetValues(v(20), v(22), v(23), v(24));
  if (auto* e = dynamic_cast<CADSREnvCtrl*>(GetControl(kEditor2))) e->SetValues(v(28), v(30), v(31), v(32));
  if (auto* e = dynamic_cast<C4StageEnvCtrl*>(GetControl(kEditor3)))
    e->SetValues(v(36), v(44), v(37), v(45), v(38), v(46), v(39), v(47));
  for (int id : {kCombo1, kCombo2, kCombo3})
    if (CControl* c = GetControl(id)) c->SetValue(kg->GetParam(Row(static_cast<UINT>(id))->param));
}

void CK34ProgramEnvelopePage::OnCustomChange(const SPageRow& row, int value) {
  CProgramData* data = Data();
  if (!data) return;
  auto set = [&](int type, int32_t v) { data->SetKeygroupParam(type, v, CProgramData::kCurrent); };
  auto user = [&](int presetParam, int comboId) {
    set(presetParam, 0);
    if (CControl* c = GetControl(comboId)) c->SetValue(0);
  };
  switch (row.id) {
    case kEditor1:
    case kEditor2: {
      auto* e = dynamic_cast<CADSREnvCtrl*>(GetControl(row.id));
      if (!e) return;
      const int* types = row.id == kEditor1 ? kAdsr1 : kAdsr2;
      const sADSRData* d = e->GetData();
      const int32_t values[4] = {d->A, d->D, d->S, d->R};
      for (int i = 0; i < 4; ++i) set(types[i], values[i]);
      if (row.id == kEditor1) user(kRow1, kCombo1);
      else user(kRow2, kCombo2);
      return;
    }
    case kEditor3: {
      auto* e = dynamic_cast<C4StageEnvCtrl*>(GetControl(row.id));
      if (!e) return;
      const s4StageData* d = e->GetData();
      const int32_t values[8] = {d->R1, d->L1, d->R2, d->L2, d->R3, d->L3, d->R4, d->L4};
      for (int i = 0; i < 8; ++i) set(kFour[i], values[i]);
      user(kRow3, kCombo3);
      return;
    }
    case kCombo1:
    case kCombo2: {
      // Row 0 ("USER") stands for values edited by hand: choosing it changes nothing.
      if (value < 1 || value >= 20) return;
      const SADSRTemplate& t = sADSRTemplate[value];
      const int* types = row.id == kCombo1 ? kAdsr1 : kAdsr2;
      const int32_t values[4] = {t.mAttack, t.mDecay, t.mSustain, t.mRelease};
      for (int i = 0; i < 4; ++i) set(types[i], values[i]);
      set(row.param, value);
      UpdateFromNode();
      return;
    }
    case kCombo3: {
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
