// Files the user chose, read from disk by the older family, and what they make on the unit: an
// instrument (".ins") or earlier-editor program (".qxp") becomes a program whose keygroups are
// filled in from the file, a keygroup file (".nvg") replaces a keygroup or adds copies of it.
// Input: one scenario byte, the file's length (two bytes, high first), the file's bytes, then
// the unit's replies, each [length][bytes]; every request takes the next one (and every
// transfer: its status first), and once they run out the unit answers nothing. A file that
// cannot be read is refused with a reason; nothing may be read past the file or a reply, and
// no program may get more keygroups than it holds. For the first two kinds, bit 0x04 gives the
// unit its memory's programs folder, where the new program is looked up to take the file's
// values, and bit 0x08 loads the file onto a folder of one of the unit's disks instead, as it is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "disks/CExtDrive.h"
#include "disks/CExtFolder.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CKeygroupData.h"
#include "model/CMemPrgFolder.h"
#include "model/CMemRootNode.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "devices/common/imports/CSampleCellFile.h"
#include "devices/common/imports/CVOTAProgramFile.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"

using namespace k34;

namespace {

uint32_t Callback(e_VelmoAppCallBackMsg, void*, void*) { return 0; }

void CheckKeygroups(CProgram* program) {
  CProgramData* model = program ? program->GetProgramData() : nullptr;
  if (model && model->GetKeygroupCount() > 99) __builtin_trap();
}

// The file loaded onto a folder of one of the unit's disks, which takes it as it is.
void LoadOntoDisk(CK34Device* unit, std::string path) {
  CExtDrive* drive = fuzz::AddDrive(unit, 300);
  auto* folder = new CExtFolder(unit, 1, drive);
  drive->AddChild(folder);
  VelmoDownloadData load;
  load.mpPath = &path;
  load.mpDevice = folder;
  folder->LoadFile(&load, 1, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 1 << 16) return 0;
  const uint8_t scenario = data[0];
  size_t fileSize = size_t(data[1]) << 8 | data[2];
  if (fileSize > size - 3) fileSize = size - 3;
  const uint8_t* file = data + 3;
  const uint8_t* replies = file + fileSize;
  const size_t replySize = size - 3 - fileSize;

  CHub hub(&Callback, nullptr);
  auto* unit = fuzz::Attach(hub, new fuzz::FuzzUnit(replies, replySize));
  if ((scenario & 0x02) == 0 && (scenario & 0x04)) {
    auto* memory = new CMemRootNode(unit);
    unit->AddChild(memory);
    memory->AddChild(new CMemPrgFolder(unit));
  }
  try {
    switch (scenario & 0x03) {
      case 0: {
        CSampleCellFile ins(fuzz::WriteFile("Strings.ins", file, fileSize));
        const bool ok = ins.Read();
        if (!ok && ins.GetProblem().empty()) __builtin_trap();
        if (scenario & 0x08) LoadOntoDisk(unit, ins.GetPath());
        else if (ok) unit->CreateProgramFromINSFile(&ins);
        break;
      }
      case 1: {
        CVOTAProgramFile vota(fuzz::WriteFile("Brass.qxp", file, fileSize));
        const bool ok = vota.Read();
        if (!ok && vota.GetProblem().empty()) __builtin_trap();
        if (scenario & 0x08) LoadOntoDisk(unit, vota.GetPath());
        else if (ok) unit->CreateProgramFromVOTAFile(&vota);
        break;
      }
      default: {
        const std::string path = fuzz::WriteFile("Kick.nvg", file, fileSize);
        auto* program = new CProgram(unit);
        unit->AddChild(program);
        program->SetIndex(3);
        program->SetKeygroupCount(static_cast<unsigned short>(1 + (scenario >> 6)));
        CProgramData* model = program->GetProgramData();
        CFile in;
        if (!model || !in.Open(path, CFile::modeRead)) break;
        if (scenario & 0x01) {
          model->AddKeygroupsFromFile(&in, (scenario >> 2) & 0x0F);
        } else if (model->LoadKeygroupFromFile(&in, 1)) {
          const CKeygroupData* kg = model->GetKeygroup(1);
          if (!kg || kg->GetLowKey() > 127 || kg->GetHighKey() > 127) __builtin_trap();
        }
        CheckKeygroups(program);
        break;
      }
    }
  } catch (CVelmoException&) {
    // A request the unit refuses ends the operation; that is its answer.
  } catch (CFileException&) {
  }
  return 0;
}
