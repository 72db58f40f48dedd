#pragma once
// The device fixture with a hub whose application side answers the save destination, Esc
// and failed-transfer callbacks, and small helpers to reach the memory folders.
#include <string>

#include "model/CFolderNode.h"
#include "protocol/CTransferErrorReporter.h"
#include "DeviceFixture.h"

namespace w26test {

class PollFixture : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    hub.reset();
    CHub::newDevID = 0;
    hub = std::make_unique<CHub>(&Callback, this);
    CHub::mpOSConnect->ConnectMainFrame(&mainWindow);
  }

  // Starts the unit and expands its device (memory folders listed).
  void Open() {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(device->Expand(1), 1);
  }
  w26::CFolderNode* Folder(e_VelmoNodeType type) { return device->GetFolderNodeFromType(type); }
  // One tick of the fast timer with the unit answering `word`.
  uchar Poll(uint32_t word) {
    unit.mPollWords.push_back(word);
    return device->CheckRefresh();
  }
  // Which memory folders carry the refresh flag, one bit per folder: 1 multis, 2 programs,
  // 4 samples, 8 MIDI files.
  unsigned Flags() {
    unsigned mask = 0, bit = 1;
    for (e_VelmoNodeType type : {eNodeMultisFolder, eNodeProgramsFolder, eNodeSamplesFolder, eNodeMidiFilesFolder}) {
      if (w26::CFolderNode* f = Folder(type); f && f->DoRefresh()) mask |= bit;
      bit <<= 1;
    }
    return mask;
  }
  // A request of the device (free CPU memory) answered with an error of `code`.
  void FailNextRequest(uint16_t code) {
    fakew26::Behaviour e;
    e.kind = fakew26::Behaviour::Error;
    e.code = code;
    unit.ScriptFor({0x04, 0x11}, e);
    EXPECT_EQ(device->GetFreeMem(eMemCPU), 0);
  }
  size_t Boxes() const { return ui.host.boxes.size(); }
  std::string LastStatus() const { return ui.host.statusTexts.empty() ? "" : ui.host.statusTexts.back(); }

  static uint32_t Callback(e_VelmoAppCallBackMsg code, void* arg, void* context) {
    auto* self = static_cast<PollFixture*>(context);
    switch (code) {
      case eCBGetSaveDestination:
        if (!self->saveDir.empty()) static_cast<SaveToData*>(arg)->mpPath = new std::string(self->saveDir);
        break;
      case eCBIsEscapePressed:
        // Esc goes down after `escapeAfter` questions.
        return self->escapeAsked++ >= self->escapeAfter ? 1 : 0;
      case eCBTransferFailed: self->failed.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath); break;
      case eCBEditLabel: self->edited.push_back(static_cast<CNode*>(arg)); break;
      case eCBEnsureFolder: return 1;
      default: break;
    }
    return HubCallback(code, arg, context);
  }

  std::string saveDir;
  unsigned escapeAsked = 0;
  unsigned escapeAfter = 1000;
  std::vector<std::string> failed;
  std::vector<CNode*> edited;
};

}  // namespace w26test
