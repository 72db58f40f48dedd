#include "model/CScene.h"

#include "model/CFolderNode.h"

namespace VELMO_NS {

namespace {
const SSequenceItemKind kKind{eNodeScene,
                              3004,
                              "Initialising scene : ",
                              kSecScenes,
                              0x11,
                              0x09,
                              8,
                              FileTypeCode(".asc"),
                              "Couldn't rename the playsheet, possibly due to invalid characters in the name"};
}  // namespace

CScene::CScene(CK34Device* master) : CSequenceItem(master, kKind) {}

int CScene::BuildNameRequest(uint8_t* buffer, size_t capacity, unsigned short index) {
  return mSysExBuilder.MakeGetSceneNameMsg(buffer, capacity, index);
}

bool CScene::DeleteOnUnit(CVelmoMsg& msg, unsigned short index) {
  // Deleting acts on the unit's current item: an item that could not be selected is not there.
  return ActOnSelected(
      msg, false, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectSceneMsg(b, c, index); },
      [](uint8_t* b, size_t c) { return mSysExBuilder.MakeDeleteCurrentSceneMsg(b, c); });
}

bool CScene::RenameOnUnit(CVelmoMsg& msg, unsigned short index, const std::string& name) {
  // Renaming acts on the unit's current item: when this one could not be selected, no other
  // item is renamed.
  return ActOnSelected(
      msg, true, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSelectSceneMsg(b, c, index); },
      [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeRenameCurrentSceneMsg(b, c, name); });
}

void CScene::ShiftFollowing(unsigned short deleted) { ShiftIndexesAfterDelete(this, deleted); }

}  // namespace VELMO_NS
