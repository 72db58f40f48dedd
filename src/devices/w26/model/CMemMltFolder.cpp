/*
 * Supplies the table that describes the multis folder to CFolderNode and adds what the table
 * cannot express: following the current multi and asking the unit for a new one. The current multi
 * is a borrowed pointer to a child of this folder, set from a handle and dropped through
 * ForgetCurrentMulti. Creating runs from the menu through a free name and the dialog to a single
 * request; no node is added here.
 */
#include "model/CMemMltFolder.h"

#include <strings.h>

#include <vector>

#include "disks/CExtFolder.h"
#include "model/CK34OSConnect.h"
#include "model/CMulti.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"

namespace VELMO_NS {

namespace {

constexpr uint32_t kDropFiles[] = {FileTypeCode(".NVM"), FileTypeCode(".nvm"), FileTypeCode("K34M")};
const char* const kHeaders[] = {"Parts", "Prog Num"};
constinit const ItemMenuLine<CFolderNode> kMenu[] = {
    kFolderRefreshLine,
    kFolderDeleteAllLine,
    kFolderSaveLine,
    {.text = "Create Multi ...",
     .flags = MenuAlways<CFolderNode>,
     .run = [](CFolderNode& f) { static_cast<CMemMltFolder&>(f).CreateMultiFromMenu(); }},
};

const CFolderNode::ListKind kMultis = {
    .name = "Multis",
    .nodeType = eNodeMultisFolder,
    .section = 0x18,
    .capabilities = CNode::kCapExpand | CNode::kCapDisclosure | CNode::kCapUpdateChildren | CNode::kCapUploadDir |
                    CNode::kCapSearchSubFolders | CNode::kCapShowTagModifiedIcons | CNode::kCapUpdateDuringLoadWithDeps,
    .icon = 143,
    .openIcon = 20013,
    .fileType = 6,
    .itemType = eNodeMulti,
    .dropFiles = kDropFiles,
    .diskKind = CExtFolder::kKindMultis,
    .saveStatus = "Saving multi's",
    .headers = kHeaders,
    .menu = kMenu,
    .makeItem = &CFolderNode::MakeItem<CMulti>};

}  // namespace

CMemMltFolder::CMemMltFolder(CW26Device* device) : CFolderNode(device, kMultis) {}

CMemMltFolder::~CMemMltFolder() {
  // The multis go with the base; none of them is current from here on.
  mpCurrentMulti = nullptr;
}

// A handle that leads to no CMulti leaves null here, so the previous multi does not stay current
// by mistake.
void CMemMltFolder::OnSyncCurrentItem(unsigned long handle) {
  mpCurrentMulti = dynamic_cast<CMulti*>(FindItemByHandle(handle));
}

// Has to run before a current multi is destroyed, or ShowPartActivity would call through a
// dangling pointer. Any other multi leaves the pointer as it is.
void CMemMltFolder::ForgetCurrentMulti(CMulti* multi) {
  if (mpCurrentMulti == multi) mpCurrentMulti = nullptr;
}

void CMemMltFolder::ShowPartActivity() {
  if (mpCurrentMulti) mpCurrentMulti->SetPartLEDs(mPartActivity.data());
}

std::string CMemMltFolder::MakeUniqueName() {
  static const std::string kBase = "New Multi   ";  // the name's 12 characters, digits last
  for (unsigned n = 1;; ++n) {
    // The digits replace the tail of the base, so the length stays 12: 7 gives "New Multi  7", 12
    // gives "New Multi 12" and 1000 gives "New Mult1000". The size test keeps the subtraction from
    // wrapping below zero.
    const std::string digits = std::to_string(n);
    const std::string candidate =
        digits.size() >= kBase.size() ? digits : kBase.substr(0, kBase.size() - digits.size()) + digits;
    bool taken = false;
    for (CNode* c = mpChild; c && !taken; c = c->GetSibling())
      taken = strcasecmp(c->GetName().c_str(), candidate.c_str()) == 0;
    if (!taken) return candidate;
  }
}

void CMemMltFolder::CreateMulti(SNewMultiData* data) {
  if (!data || !mpDevice || !COSConnect::IsValidName(data->mName)) return;
  // The dialog allows 1 to 128 parts; a count beyond that is none the unit could make.
  const unsigned parts = data->mNumParts > CMulti::kMaxParts ? CMulti::kMaxParts : data->mNumParts;
  // The builder takes a writable, zero-terminated text, hence the copy. The name is not shortened
  // here, so the message buffer grows with it: 12 characters and the zero make 80 + 13 = 93 bytes.
  std::vector<char> name(data->mName.begin(), data->mName.end());
  name.push_back('\0');
  CW26Msg msg(mpDevice->GetMaster(), this, 80 + static_cast<uint32_t>(name.size()));
  msg.SetDataLen(CW26SysEx::MakeNewMultiMsg(msg.GetData(), static_cast<uint8_t>(parts), name.data()));
  msg.Send();
}

void CMemMltFolder::CreateMultiFromMenu() {
  CK34OSConnect* dialogs = mpDevice ? mpDevice->GetK34OSConnect() : nullptr;
  if (!dialogs) return;
  SNewMultiData data;
  data.mName = MakeUniqueName();
  data.mNumParts = 0;
  // The dialog works on data in place; when it answers no, nothing is sent.
  if (dialogs->DoNewMultiDialog(&data)) CreateMulti(&data);
}

}  // namespace VELMO_NS
