// An older-family multi fed with whatever a unit might answer: part count, program-change
// number, name, each part's program and twelve values, part states. Input: one scenario
// byte, then replies, each [length][bytes]; every request takes the next one, and once they
// run out the unit answers nothing. The parts must stay within what a multi holds and the
// gang groups must stay proper lists whatever the replies hold.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/CK34Device.h"
#include "model/CMulti.h"
#include "model/CMultiPart.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "fuzz/FuzzUnit.h"

using namespace k34;

namespace {

void CheckGroups(CMulti* multi) {
  for (short g = 0; g < CMultiPart::kGroupCount; ++g) {
    unsigned n = 0;
    for (CMultiPart* p = multi->GetGroupHead(g); p; p = p->GetNextInGroup()) {
      if (p->GetGroup() != g || p->GetOwner() != multi || ++n > multi->GetPartCount()) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t scenario = data[0];
  fuzz::FuzzUnit unit(data + 1, size - 1);
  auto* multi = new CMulti(&unit);
  unit.AddChild(multi);
  try {
    multi->SetIndex(scenario & 0x40 ? 0x3FFF : 0);
    multi->PostInit();
    multi->SetActive(true);
    if (multi->GetPartCount() > 128) __builtin_trap();
    for (unsigned short i = 0; i < multi->GetPartCount(); ++i) {
      CMultiPart* p = multi->GetPart(i);
      if (!p) break;
      p->SetGroup(static_cast<short>((scenario >> 1) & 7) - 1 + (i & 1));
    }
    CheckGroups(multi);
    if (CMultiPart* p = multi->GetPart(0)) {
      p->SetLevel(scenario);
      p->SetTranspose(static_cast<uint8_t>(scenario * 3));
      p->SetMute(scenario & 1);
    }
    if (scenario & 1) multi->SyncDataWithDevice();  // may remake the parts
    CheckGroups(multi);
    (void)multi->GetDataString(0);
    (void)multi->GetDataString(1);
    if (scenario & 0x80) multi->DeleteDeviceItem();
  } catch (CVelmoException&) {
  }
  return 0;
}
