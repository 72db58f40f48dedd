// An older-family program's parameter model fed with whatever a unit might answer: keygroup
// counts, record values, zone values and names, refusals. Input: a scenario byte, a keygroup
// count byte, then replies, each [length][bytes]; every request takes the next one, and once
// they run out the unit answers nothing. The model must hold at most 99 keygroups, its
// current keygroup must be one of them (or 0 with none), keys must lie on the keyboard and
// zone names within their 32 bytes, whatever the replies hold.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/CK34Device.h"
#include "model/CKeygroupData.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "fuzz/FuzzUnit.h"

using namespace k34;

namespace {

void Check(CProgramData* data) {
  const unsigned n = data->GetKeygroupCount();
  if (n > 99 || data->GetCurrentKeygroup() > n || (n > 0 && data->GetCurrentKeygroup() == 0)) __builtin_trap();
  for (unsigned k = 1; k <= n; ++k) {
    CKeygroupData* kg = data->GetKeygroup(static_cast<int>(k));
    if (!kg || kg->GetIndex() != k - 1 || kg->GetLowKey() > 127 || kg->GetHighKey() > 127) __builtin_trap();
    for (int z = 0; z < 4; ++z)
      if (kg->GetZoneSampleName(z).size() > 32) __builtin_trap();
  }
  if (data->GetKeygroup(0) || data->GetKeygroup(static_cast<int>(n) + 1)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t scenario = data[0];
  fuzz::FuzzUnit unit(data + 2, size - 2);
  auto* program = new CProgram(&unit);
  unit.AddChild(program);
  try {
    program->SetIndex(scenario & 0x40 ? 0x3FFF : 3);
    program->SetKeygroupCount(data[1]);
    CProgramData* model = program->GetProgramData();
    Check(model);
    model->SetEditAll(scenario & 1);
    model->SetCurrentKeygroup(scenario >> 4);
    model->SetKeygroupParam(scenario % 51, scenario * 300 - 20000, -1);
    model->SetZoneParam(scenario % 13, -scenario * 70, (scenario >> 2) & 3, -1);
    model->SetProgramParam(scenario % 30, scenario * 1000);
    model->SetLFOParam(scenario % 26, -scenario);
    Check(model);
    if (scenario & 2) model->DuplicateKeygroup(scenario >> 3, 1);
    if (scenario & 4) model->AddKeygroupForSample("Sample", scenario, scenario & 8);
    model->UpdateKeygroupCount(scenario & 0x10);
    Check(model);
    model->SelectKeygroupForNote(scenario & 0x7F);
    model->CopyKeygroup(-1);
    model->PasteKeygroup(static_cast<int>(model->GetKeygroupCount()));
    (void)model->SendProgramToSampler();
    Check(model);
  } catch (CVelmoException&) {
  }
  return 0;
}
