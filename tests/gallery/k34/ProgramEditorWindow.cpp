// The older family's program editor ("Edit" on a program) on a program of the fake unit with
// four keygroups and a few values set on every page.
#include "editors/CK34ProgramEditorFrame.h"
#include "model/CKeygroupData.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "editors/CProgramEditorCreator.h"
#include "Gallery.h"
#include "K34Gallery.h"
#include "model/K34Module.h"

VELMO_GALLERY_WINDOW(CK34ProgramEditorFrame) {
  k34::CK34Device* device = k34gallery::Device();
  if (!device) return nullptr;
  auto& unit = k34gallery::Unit();
  unit.mPrograms = {{"Grand Piano", 4, 1}};
  unit.mSamples = {"Piano C3", "Piano C4"};
  if (!device->GetProgramThemeResource()) k34::RestoreProgramTheme(device);
  device->Expand(1);
  CNode* folder = CNode::FindFirstNode(eNodeProgramsFolder, device->GetChild());
  auto* program = folder ? dynamic_cast<k34::CProgram*>(folder->GetChild()) : nullptr;
  if (!program) return nullptr;
  program->OpenEditor();
  k34::CProgramData* data = program->GetProgramDataIfMade();
  k34::CProgramEditorCreator* creator = program->GetEditorCreator();
  if (!data || !creator || !creator->GetFrame()) return nullptr;
  // Program, LFO and keygroup values, so that the pots and lists show more than their rests.
  const int kProgramValues[][2] = {{12, -5}, {13, 20}, {22, 40}, {0, 90}, {1, -30},
                                   {15, 2},  {16, 12}, {7, 50},  {2, 1},  {4, 5}};
  for (const auto& v : kProgramValues) data->SetProgramParam(v[0], v[1]);
  const int kLfoValues[][2] = {{0, 60}, {1, 45}, {3, 2}, {13, 30}, {16, 5}, {25, 5}, {5, 70}, {18, -40}};
  for (const auto& v : kLfoValues) data->SetLFOParam(v[0], v[1]);
  if (k34::CKeygroupData* kg = data->GetKeygroup(k34::CProgramData::kCurrent)) {
    kg->SetParam(0, 48 | (72 << 7), false, false);
    const int kKeygroupValues[][2] = {{11, 70}, {12, 6},  {15, 3},  {6, 1},  {20, 10},
                                      {22, 60}, {23, 70}, {24, 35}, {26, 25}};
    for (const auto& v : kKeygroupValues) kg->SetParam(v[0], v[1], false, false);
    kg->SetZoneSampleName("Piano C3", 0, false, false);
    kg->SetZoneParam(1, 80, 0, false, false);
    kg->SetZoneParam(9, 127, 0, false, false);
    kg->SetZoneParam(9, 90, 1, false, false);
  }
  creator->GetFrame()->UpdateFromNode();
  return creator->GetFrame();
}
