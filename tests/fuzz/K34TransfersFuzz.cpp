// The older family's items saved to the computer, every transfer and every request answered
// from the fuzz input: a program (with its zones' samples when asked), a multi (with its parts'
// programs when asked), a sample, a MIDI file, a scene, a set list and the unit's settings.
// Input: one scenario byte, then replies, each [length][bytes]; every request and every transfer
// takes the next one (a transfer's first byte is its status, 'D' when the item came whole, and
// the rest what the link wrote to the file), and once they run out the unit answers nothing.
// Whatever comes, a file that the save leaves in its folder holds exactly what a whole transfer
// brought: a broken transfer leaves no file, and nothing is written outside the folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "fuzz/FuzzProcess.h"
#include "fuzz/FuzzUnit.h"
#include "model/CK34Device.h"
#include "model/CMidiFile.h"
#include "model/CMulti.h"
#include "model/CProgram.h"
#include "model/CSample.h"
#include "model/CScene.h"
#include "model/CSetList.h"

using namespace k34;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 14) return 0;
  const uint8_t scenario = data[0];
  const std::string dest = fuzz::EmptyFolder("saved");

  CHub hub(&fuzz::HubCallback, nullptr);
  auto* unit = fuzz::Attach(hub, new fuzz::FuzzUnit(data + 1, size - 1));
  CK34Device* item = nullptr;
  switch (scenario & 0x07) {
    case 0: item = new CProgram(unit); break;
    case 1: item = new CMulti(unit); break;
    case 2: item = new CSample(unit); break;
    case 3: item = new CMidiFile(unit); break;
    case 4: item = new CScene(unit); break;
    case 5: item = new CSetList(unit); break;
    default: break;  // the unit's own settings
  }
  CNode* node = unit;
  if (item) {
    unit->AddChild(item);
    item->SetIndex(static_cast<unsigned short>(scenario >> 5));
    item->SetName("Item");
    node = item;
  }
  std::string path = dest;
  SaveToData save{node, &path, static_cast<uchar>(scenario >> 3 & 1), static_cast<uchar>(scenario >> 4 & 1), 0};
  try {
    if (auto* multi = dynamic_cast<CMulti*>(item)) multi->SaveTo(&save);
    else node->SaveNodeTo(&save);
  } catch (CVelmoException&) {
    // A request the unit refuses ends the save; that is its answer.
  }
  fuzz::CheckSavedFiles(dest, unit->LastTransfer().whole);
  return 0;
}
