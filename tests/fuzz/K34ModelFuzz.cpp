// The older family's items asked about what they hold, every answer from the fuzz input: a
// program's keygroup count and its zones' sample names (when its samples follow it from a
// folder), a multi's part count and its parts' program names (when its programs follow it),
// the current multi and program the unit reports, the effects board's layout and values, and a
// disk folder's file and folder lists while it is copied to the computer. Input: one scenario byte, then replies, each
// [length][bytes]; every request takes the next one, and once they run out the unit answers
// nothing. Nothing may be read past a reply, no keygroup count may pass what a program holds,
// and the copy must write nothing outside its destination.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "disks/CExtDrive.h"
#include "disks/CExtFolder.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CMF60.h"
#include "model/CMemMltFolder.h"
#include "model/CMulti.h"
#include "framework/CParameter.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"

using namespace k34;

namespace {

// A disk folder copied to a fresh folder; afterwards nothing but that folder may exist beside
// it.
void CopyFolder(CK34Device* unit, uint8_t scenario) {
  namespace fs = std::filesystem;
  static const std::string root = fuzz::Folder() + "/copies";
  std::error_code ec;
  const std::string dest = root + "/dest";
  fs::remove_all(dest, ec);
  fs::create_directories(dest, ec);
  CExtDrive* drive = fuzz::AddDrive(unit, 300, (scenario & 0x80) ? 2 : 5);
  drive->Expand(1);  // the unit says whether a disk is in the drive
  std::string path = dest;
  SaveToData save{drive, &path, 0, 0, 0};
  drive->SaveNodeAndChildrenTo(&save, 0);
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() != "dest") __builtin_trap();
  fs::remove_all(dest, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 14) return 0;
  const uint8_t scenario = data[0];
  CHub hub(&fuzz::HubCallback, nullptr);
  CHub::mpOSConnect->SetWarnUser(0);
  auto* unit = new fuzz::FuzzUnit(data + 1, size - 1);
  hub.AddChild(unit);
  const std::string missing = fuzz::Folder() + "/missing";
  try {
    switch (scenario & 0x07) {
      case 0:
      case 1: {
        auto* program = new CProgram(unit);
        unit->AddChild(program);
        program->SetIndex(scenario & 0x40 ? 0x3FFF : 2);
        program->SyncKeygroups(scenario & 1);
        if (program->GetProgramData() && program->GetProgramData()->GetKeygroupCount() > 99) __builtin_trap();
        program->LoadDependantFiles(missing);  // the zones' sample names
        if (scenario & 0x08) program->SetCurrentOnSampler();
        break;
      }
      case 2:
      case 3: {
        auto* multi = new CMulti(unit);
        unit->AddChild(multi);
        multi->SetIndex(scenario & 0x40 ? 0x3FFF : 1);
        multi->LoadDependantFiles(missing);  // the parts' program names
        if (scenario & 0x08) multi->SetCurrentOnSampler();
        break;
      }
      case 4:
      case 5: {
        unit->Expand(1);
        unit->CheckCurrents();
        CNode* memory = CNode::FindFirstNode(eNodeMemRoot, unit->GetChild());
        CNode* folder = memory ? CNode::FindFirstNode(eNodeMultisFolder, memory->GetChild()) : nullptr;
        if (auto* multis = dynamic_cast<CMemMltFolder*>(folder)) {
          // What the unit's notification leaves in the folder's buffer, for the current multi.
          fuzz::ReplyFeed& feed = unit->Feed();
          const size_t n =
              feed.RestSize() < CMemMltFolder::kNotificationSize ? feed.RestSize() : CMemMltFolder::kNotificationSize;
          std::memcpy(multis->GetNotificationBuffer(), feed.Rest(), n);
          multis->OnNotification();
        }
        break;
      }
      case 6: {
        // The effects board: its channels and modules as the unit reports them, then every
        // value read back, each of which must stay within its parameter's range.
        CMF60 fx(unit);
        fx.SyncWithHardware();
        auto check = [](CParameter* list) {
          for (CParameter* p = list; p; p = p->GetNextParameter())
            if (p->GetValue().l < p->GetMinValue().l || p->GetValue().l > p->GetMaxValue().l) __builtin_trap();
        };
        for (CEffectChannel* c = fx.GetChannelList(); c; c = c->GetNextChannel()) {
          check(c->GetParameterList());
          for (CEffectModule* m = c->GetModuleList(); m; m = m->GetNextModule()) check(m->GetParameterList());
        }
        break;
      }
      default: CopyFolder(unit, scenario); break;
    }
  } catch (CVelmoException&) {
    // A request the unit refuses ends the operation; that is its answer.
  }
  return 0;
}
