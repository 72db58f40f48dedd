// The newer family's items asked about what they hold, every answer from the fuzz input: a
// program's keygroups, its zones' sample names (when its samples follow it from a folder), its
// data as its editor reads it with the current keygroup's zones read again, and its pads'
// notes up to a bank, a multi's part count and its parts' program names (when its programs
// follow it), the current multi and program the unit reports, and the part activity a
// notification leaves for the current multi, the part states and modulation routing read
// again, and the unit's change reports that have memory folders read again, and drops between
// the memory and a disk of the unit. Input: one scenario byte, then (for the current items,
// with bit 0x04) four 4-byte poll answers, (with bit 0x08) 20 bytes that the drops take their
// type codes and targets from, then replies, each [length][bytes]; every request takes the
// next one, and once they run out the unit answers nothing. Nothing may be read past a reply
// and no keygroup count may pass what a program holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "model/CMemMltFolder.h"
#include "model/CModMatrixData.h"
#include "model/CMidiFile.h"
#include "model/CMulti.h"
#include "model/CSample.h"
#include "framework/COSConnect.h"
#include "model/CPad.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CW26Device.h"
#include "fuzz/FuzzUnit.h"

using namespace w26;

namespace {

uint32_t Callback(e_VelmoAppCallBackMsg, void*, void*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 14) return 0;
  const uint8_t scenario = data[0];
  CHub hub(&Callback, nullptr);
  CHub::mpOSConnect->SetWarnUser(0);
  const bool currents = (scenario & 0x03) >= 2;
  const size_t polls = (currents && (scenario & 0x04)) ? std::min<size_t>(16, size - 1) : 0;
  const size_t drops = (currents && (scenario & 0x08)) ? std::min<size_t>(20, size - 1 - polls) : 0;
  auto* unit = new fuzz::FuzzUnit(data + 1 + polls + drops, size - 1 - polls - drops, true);
  hub.AddChild(unit);
  const std::string missing = "/nonexistent/velmo-fuzz";
  try {
    switch (scenario & 0x03) {
      case 0: {
        // With the memory read first, the samples folder is there for the zones' samples.
        if (scenario & 0x08) {
          unit->Expand(1);
          if (CNode* memory = CNode::FindFirstNode(eNodeMemRoot, unit->GetChild())) memory->Expand(1);
        }
        auto* program = new CProgram(unit, "Piano", 0x2000 + (scenario >> 4));
        unit->AddChild(program);
        program->PostInit();  // its own parameters, read as the programs folder reads a new one
        if (CModMatrixData* matrix = program->GetModMatrix()) matrix->ReadRouting();
        program->SyncKeygroups(scenario & 0x04);
        if (program->GetNumKeygroups() > CProgram::kMaxKeygroups) __builtin_trap();
        program->LoadDependantFiles(missing);
        std::string path = missing;
        SaveToData save{program, &path, 0, 1, 0};
        program->SaveSamplesToFolder(&save);  // the zones' sample names
        // The program's data read as its editor reads it, the current keygroup's zones read
        // again, then the notes of the program's pads up to a bank and the zones of the
        // keygroups that bank's pads play.
        program->LoadProgramData();
        if (CProgramData* model = program->GetProgramData()) model->RequestCurrentZones();
        CPad pads(program);
        pads.LoadBank(static_cast<unsigned char>((scenario >> 4) % CPad::kBanks));
        break;
      }
      case 1: {
        auto* multi = new CMulti(unit, "Band", 0x1000 + (scenario >> 4));
        unit->AddChild(multi);
        multi->LoadDependantFiles(missing);  // the parts' program names
        multi->ReadPartStates();
        break;
      }
      default: {
        unit->Expand(1);
        unit->CheckCurrents();
        CNode* memory = CNode::FindFirstNode(eNodeMemRoot, unit->GetChild());
        if (memory) memory->Expand(1);
        unit->CheckCurrents();
        CNode* folder = memory ? CNode::FindFirstNode(eNodeMultisFolder, memory->GetChild()) : nullptr;
        if (auto* multis = dynamic_cast<CFolderNode*>(folder))
          if (uint8_t* activity = multis->GetPartActivityBuffer()) {
            // What the unit's notification leaves in the folder's buffer, for the current multi.
            fuzz::ReplyFeed& feed = unit->Feed();
            const size_t n = std::min(feed.RestSize(), CMemMltFolder::kActivityBytes);
            std::memcpy(activity, feed.Rest(), n);
            multis->ShowPartActivity();
          }
        if (drops) {
          // Items of each kind and a writable drive with a folder and a file, beside the memory
          // the replies made.
          unit->AddChild(new CProgram(unit, "Piano", 0x2001));
          unit->AddChild(new CMulti(unit, "Band", 0x1001));
          unit->AddChild(new CSample(unit, "Kick", 0x3001));
          unit->AddChild(new CMidiFile(unit, "Song", 0x4001));
          auto* drive = new CExtDrive(unit, 300, 5, "HD", 1, 0, 1);
          unit->AddChild(drive);
          drive->AddChild(new CExtFolder(unit, 301, drive));
          drive->AddChild(new CExtFile(unit, 302, drive));
          fuzz::DropAround(unit, data + 1 + polls, drops);
        }
        if (polls) {
          // What changed is read again once the unit goes quiet, at the next idle pass.
          unit->AnswerPolls(data + 1, polls);
          for (int i = 0; i < 4; ++i) unit->CheckRefresh();
          unit->OnIdle();
        }
        break;
      }
    }
  } catch (CVelmoException&) {
    // A request the unit refuses ends the operation; that is its answer.
  }
  return 0;
}
