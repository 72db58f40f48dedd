// The newer family's items saved to the computer, every transfer and every request answered
// from the fuzz input: a program (with its zones' samples when asked), a multi (with its parts'
// programs when asked), a sample, a MIDI file and the unit's settings, each with the memory read
// first when asked, so that the samples and programs that follow have their folders.
// Input: one scenario byte, then replies, each [length][bytes]; every request and every transfer
// takes the next one (a transfer's first byte is its status, 'D' when the item came whole, and
// the rest what the link wrote to the file), and once they run out the unit answers nothing.
// Whatever comes, a file that the save leaves in its folder holds exactly what a whole transfer
// brought, and an item that came without a byte leaves no file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"
#include "model/CMidiFile.h"
#include "model/CMulti.h"
#include "model/CProgram.h"
#include "model/CSample.h"
#include "model/CW26Device.h"

using namespace w26;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 14) return 0;
  const uint8_t scenario = data[0];
  const std::string dest = fuzz::EmptyFolder("saved");

  CHub hub(&fuzz::HubCallback, nullptr);
  auto* unit = fuzz::Attach(hub, new fuzz::FuzzUnit(data + 1, size - 1, true));
  std::string path = dest;
  SaveToData save{nullptr, &path, static_cast<uchar>(scenario >> 3 & 1), static_cast<uchar>(scenario >> 4 & 1), 0};
  const unsigned long handle = scenario >> 5;
  try {
    if (scenario & 0x80) {
      // The memory first: the folders the zones' samples and the parts' programs are found in.
      unit->Expand(1);
      if (CNode* memory = CNode::FindFirstNode(eNodeMemRoot, unit->GetChild())) memory->Expand(1);
    }
    // The item of the kind asked for, saved as Save to PC saves it.
    auto add = [&](auto* item) {
      unit->AddChild(item);
      save.mpNode = item;
      return item;
    };
    switch (scenario & 0x07) {
      case 0: add(new CProgram(unit, "Piano", 0x2000 + handle))->SaveToFolder(&save); break;
      case 1: add(new CMulti(unit, "Band", 0x1000 + handle))->SaveToFolder(&save); break;
      case 2: add(new CSample(unit, "Kick", 0x3000 + handle))->SaveNodeTo(&save); break;
      case 3: add(new CMidiFile(unit, "Song", 0x4000 + handle))->SaveNodeTo(&save); break;
      default:
        save.mpNode = unit;
        unit->SaveNodeTo(&save);
        break;
    }
  } catch (CVelmoException&) {
    // A request the unit refuses ends the save; that is its answer.
  }
  fuzz::CheckSavedFiles(dest, unit->LastTransfer().whole);
  // Items refuse what came without a byte; the unit's settings are taken as they come.
  std::error_code ec;
  if ((scenario & 0x07) <= 3)
    for (fs::recursive_directory_iterator it(dest, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && it->file_size() == 0) __builtin_trap();
  return 0;
}
