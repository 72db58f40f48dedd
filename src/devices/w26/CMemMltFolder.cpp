/*
 * Lists the unit's multis, creates new ones and remembers which one is current. OnSyncCurrentItem
 * sets the current multi from a handle, ShowPartActivity passes the part activity to it, and
 * ForgetCurrentMulti and the destructor clear it, since it is a plain pointer to one of the
 * folder's items. Creation runs from the menu through a unique name and a dialog to a single
 * request to the unit.
 */
#include "CMemMltFolder.h"

#include <strings.h>

#include <vector>

#include "CExtFolder.h"
#include "CK34OSConnect.h"
#include "CMulti.h"
#include "CSaveDestination.h"
#include "CW26Device.h"
#include "CW26Msg.h"
#include "CW26SysEx.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"

namespace VELMO_NS {

CMemMltFolder::CMemMltFolder(CW26Device* device) : CFolderNode(device) {
  SetName("Multis");
  SetNodeType(eNodeMultisFolder);
  mSection = 0x18;
  SetCapabilityBits(kCapExpand | kCapDisclosure | kCapUpdateChildren | kCapUploadDir | kCapSearchSubFolders |
                    kCapShowTagModifiedIcons | kCapUpdateDuringLoadWithDeps);
  SetIconID(143);
}

CMemMltFolder::~CMemMltFolder() {
  // The multis go with the base; none of them is current from here on.
  mpCurrentMulti = nullptr;
}

uchar CMemMltFolder::Expand(uchar expand) { return ExpandList(expand); }

uchar CMemMltFolder::PostInit() {
  // The list is read once; the folder shows collapsed.
  Expand(1);
  Expand(0);
  return 1;
}

uint32_t CMemMltFolder::GetIconID(uchar kind) {
  if (kind == 1) return 143;
  if (kind == 2) return 20013;
  return mIconID;
}

uchar CMemMltFolder::CanAcceptDropType(uint32_t type) {
  // The codes are compared exactly, so both the upper-case and the lower-case extension are
  // listed.
  for (uint32_t code : {uint32_t(eNodeMulti), FileTypeCode(".NVM"), FileTypeCode(".nvm"), FileTypeCode("K34M")})
    if (type == code) return 1;
  return 0;
}

uchar CMemMltFolder::CanAcceptNodeDrop(CNode* node, eWindowDropType) {
  // The null test has to come first, as the node is asked for its device in the same condition.
  // Nodes of another unit are refused.
  if (!node || node->GetDeviceNode() != GetDeviceNode()) return 0;
  return (node->GetNodeType() == eNodeExtFile || node->GetNodeType() == eNodeExtFolder) ? 1 : 0;
}

CNode* CMemMltFolder::CreateFolderItem(std::string name, unsigned long handle) {
  return new CMulti(mpDevice, std::move(name), handle);
}

std::string CMemMltFolder::GetDataHeaders(unsigned short column) {
  switch (column) {
    case 0: return "Parts";
    case 1: return "Prog Num";
    default: return std::string();
  }
}

void CMemMltFolder::OnSyncCurrentItem(unsigned long handle) {
  // A handle that matches no item, or an item that is not a multi, leaves no current multi.
  mpCurrentMulti = dynamic_cast<CMulti*>(FindItemByHandle(handle));
}

void CMemMltFolder::ForgetCurrentMulti(CMulti* multi) {
  // Compared first, so that forgetting some other multi leaves the current one in place. A deleted
  // multi still held here would be called by ShowPartActivity.
  if (mpCurrentMulti == multi) mpCurrentMulti = nullptr;
}

void CMemMltFolder::ShowPartActivity() {
  if (mpCurrentMulti) mpCurrentMulti->SetPartLEDs(mPartActivity.data());
}

void CMemMltFolder::OnDropped(DropData* data) {
  if (!data || !data->mpTarget) return;
  const e_VelmoNodeType type = data->mpTarget->GetNodeType();
  if (type != eNodeExtFolder && type != eNodeExtDrive) return;
  auto* folder = dynamic_cast<CExtFolder*>(data->mpTarget);
  if (!folder) return;
  // Shown only after the target has proved to be a folder, so a refused drop leaves the status
  // text alone.
  if (mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText("Saving multi's");
  folder->SaveFolderToDisk(CExtFolder::kKindMultis, data->mFlag, data->mMove);
}

// Counts up from 1 until no child has the name. The digits replace the end of the base, so the
// length stays at 12: 7 gives "New Multi  7", 10 gives "New Multi 10" and 1000 gives "New
// Mult1000".
std::string CMemMltFolder::MakeUniqueName() {
  static const std::string kBase = "New Multi   ";  // the name's 12 characters, digits last
  for (unsigned n = 1;; ++n) {
    const std::string digits = std::to_string(n);
    // The size test keeps the subtraction from wrapping below zero; a number of 12 or more digits
    // would stand alone as the name.
    const std::string candidate =
        digits.size() >= kBase.size() ? digits : kBase.substr(0, kBase.size() - digits.size()) + digits;
    bool taken = false;
    // Case is ignored, so a name differing only in case counts as taken.
    for (CNode* c = mpChild; c && !taken; c = c->GetSibling())
      taken = strcasecmp(c->GetName().c_str(), candidate.c_str()) == 0;
    if (!taken) return candidate;
  }
}

void CMemMltFolder::CreateMulti(SNewMultiData* data) {
  if (!data || !mpDevice) return;
  // The dialog allows 1 to 128 parts; a count beyond that is none the unit could make.
  const unsigned parts = data->mNumParts > CMulti::kMaxParts ? CMulti::kMaxParts : data->mNumParts;
  // Copied because the builder takes a writable character pointer, which the caller's string
  // should not be exposed to.
  std::vector<char> name(data->mName.begin(), data->mName.end());
  name.push_back('\0');
  // The size already includes the terminating null: a name of 12 characters gives 80 + 13 = 93
  // bytes.
  CW26Msg msg(mpDevice->GetMaster(), this, 80 + static_cast<uint32_t>(name.size()));
  msg.SetDataLen(CW26SysEx::MakeNewMultiMsg(msg.GetData(), static_cast<uint8_t>(parts), name.data()));
  msg.Send();
}

std::string CMemMltFolder::GetMenuItemText(unsigned short index) {
  switch (index) {
    case 0: return "Refresh";
    case 1: return "Delete All";
    case 2: return "Save to PC ...";
    case 3: return "Create Multi ...";
    default: return std::string();
  }
}

unsigned short CMemMltFolder::GetMenuItemFlags(unsigned short index, uchar) {
  switch (index) {
    case 0:
    case 3: return 2;
    // Both commands act on the existing multis, so they answer 0 while the folder has no child.
    case 1:
    case 2: return mpChild ? 2 : 0;
    default: return 0;
  }
}

uchar CMemMltFolder::OnMenuCommand(unsigned short index) {
  COSConnect* os = CHub::mpOSConnect;
  switch (index) {
    case 0: Update(this, 1); break;
    case 1:
      // With no connection to ask through, the multis stay.
      if (os && os->GetConfirmation("Are you sure you want to do this ?")) DeleteAllItems();
      break;
    case 2: {
      CSaveDestination asked(this);
      // The destination is lent by address and must outlive the save; one that tests false skips
      // it.
      if (asked) SaveNodeAndChildrenTo(&asked.Data(), 0);
      break;
    }
    case 3: {
      CK34OSConnect* dialogs = mpDevice ? mpDevice->GetK34OSConnect() : nullptr;
      if (!dialogs) break;
      SNewMultiData data;
      // The dialog starts with a name that is free in this folder, and a request goes out only
      // when it answers yes.
      data.mName = MakeUniqueName();
      data.mNumParts = 0;
      if (dialogs->DoNewMultiDialog(&data)) CreateMulti(&data);
      break;
    }
    default: break;
  }
  return 1;
}

}  // namespace VELMO_NS
