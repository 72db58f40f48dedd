// Instrument (".ins") and earlier-editor program (".qxp") files the user chose, loaded onto a
// newer-family unit: read from disk, then a program of the file's name and keygroup count is
// made. Input: one scenario byte, the file's length (two bytes, high first), the file's bytes,
// then the unit's replies, each [length][bytes]; every request takes the next one (and every
// transfer: its status first), and once they run out the unit answers nothing. A file that
// cannot be read is refused with a reason and changes nothing on the unit; nothing may be read
// past the file or a reply. Bits 0x30 pick where the file is loaded (the unit, its memory, its
// programs folder, a folder of one of its disks) and bits 0xC0 its kind (the two above, a
// sample, a program, a MIDI file). With bit 0x04 the file is a keygroup file the user dropped
// on a program instead: it replaces a keygroup or is appended, and a keygroup is received from
// the unit into a file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "disks/CExtDrive.h"
#include "disks/CExtFolder.h"
#include "framework/CFile.h"
#include "framework/CHub.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "framework/COSConnect.h"
#include "model/CW26Device.h"
#include "devices/common/imports/CSampleCellFile.h"
#include "devices/common/imports/CVOTAProgramFile.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"

using namespace w26;

namespace {

uint32_t Callback(e_VelmoAppCallBackMsg, void*, void*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > 1 << 16) return 0;
  const uint8_t scenario = data[0];
  size_t fileSize = size_t(data[1]) << 8 | data[2];
  if (fileSize > size - 3) fileSize = size - 3;
  CHub hub(&Callback, nullptr);
  auto* unit = fuzz::Attach(hub, new fuzz::FuzzUnit(data + 3 + fileSize, size - 3 - fileSize, true));
  if (scenario & 4) {
    const std::string path = fuzz::WriteFile("Bass.wkg", data + 3, fileSize);
    auto* program = new CProgram(unit, "Piano", 0x2001);
    unit->AddChild(program);
    try {
      program->PostInit();
      program->LoadProgramData();
      if (CProgramData* model = program->GetProgramData()) {
        CFile in;
        if (in.Open(path, CFile::modeRead)) model->LoadKeygroupFile(&in, 1);
        if (in.Open(path, CFile::modeRead)) model->AddKeygroupsFromFile(&in, scenario >> 4);
        if (model->GetNumKeygroups() > CProgram::kMaxKeygroups) __builtin_trap();
        model->ReceiveKeygroupToFile(path + ".out", 1, false);
      }
    } catch (CVelmoException&) {
    }
    return 0;
  }
  static const char* const kNames[] = {nullptr, "Kick.wav", "Piano.nvp", "Song.mid"};
  const char* name = kNames[scenario >> 6];
  std::string path = fuzz::WriteFile(name ? name : scenario & 1 ? "Brass.qxp" : "Strings.ins", data + 3, fileSize);
  // Straight through the reader too, so that its answer can be checked.
  // Straight from the bytes as well (this plug-in's copy of the readers): the same answer.
  const std::span<const uint8_t> bytes(data + 3, fileSize);
  if (name) {
    // Sent as it is: the unit judges it.
  } else if (scenario & 1) {
    CVOTAProgramFile vota(path), direct(path);
    const bool ok = vota.Read();
    if (!ok && vota.GetProblem().empty()) __builtin_trap();
    if (direct.ReadBytes(bytes) != ok) __builtin_trap();
  } else {
    CSampleCellFile ins(path), direct(path);
    const bool ok = ins.Read();
    if (!ok && ins.GetProblem().empty()) __builtin_trap();
    if (direct.ReadBytes(bytes) != ok) __builtin_trap();
  }
  try {
    const unsigned where = scenario >> 4 & 3;
    // The memory's folders, the programs folder among them.
    if ((scenario & 2) || where == 1 || where == 2) unit->Expand(1);
    CNode* memory = CNode::FindFirstNode(eNodeMemRoot, unit->GetChild());
    CNode* target = unit;
    if (where == 1) target = memory;
    if (where == 2 && memory) target = CNode::FindFirstNode(eNodeProgramsFolder, memory->GetChild());
    if (where == 3) {
      auto* drive = new CExtDrive(unit, 300, 5, "HD", 1, 0, 1);
      unit->AddChild(drive);
      target = new CExtFolder(unit, 301, drive);
      drive->AddChild(target);
    }
    VelmoDownloadData load;
    load.mpPath = &path;
    load.mpDevice = unit;
    if (target) target->LoadFile(&load, 0, 0);
  } catch (CVelmoException&) {
    // A request the unit refuses ends the load; that is its answer.
  }
  return 0;
}
