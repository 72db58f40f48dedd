/*
 * Keeps one node per multi of the unit and a pointer to the unit's current one. Opening the folder
 * asks for the count, links the numbered nodes and then asks for the current multi, which
 * SetCurrentMulti looks up among those nodes. mpCurrentMulti points into the child list without
 * owning anything, so ForgetMulti must clear it when that multi goes. The pointer also decides who
 * gets a notification block and which multi the device's SyncMF60Editor is given.
 */
#include "model/CMemMltFolder.h"

#include "framework/CBusyCursor.h"
#include "framework/CHub.h"
#include "model/CK34OSConnect.h"
#include "model/CMulti.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"

namespace VELMO_NS {

namespace {
// One description of the count request and its reply, used by both Expand and GetNumItemsInFolder
// so that they ask the same way.
const CFolderNode::ListKind kMultis = {
    [](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetMultiCountMsg(b, c); }, kSecMultis, 0x40,
    "Deleting multi : "};
}  // namespace

constinit const ItemMenuLine<CFolderNode> CMemMltFolder::kMenu[] = {
    kFolderRefreshLine,
    kFolderDeleteAllLine,
    kFolderSaveLine,
    {.text = "Create Multi ...",
     .flags = MenuAlways<CFolderNode>,
     .run = [](CFolderNode& f) { static_cast<CMemMltFolder&>(f).CreateMulti(); },
     .isDefault = true},
};

CMemMltFolder::CMemMltFolder(CK34Device* master) : CFolderNode(master) {
  mName = "Multis";
  mNodeType = eNodeMultisFolder;
  mIconID = 143;
  mClosedIconID = 143;
  mOpenIconID = 10013;
  mDropKind = {{eNodeMulti, FileTypeCode(".nvm"), FileTypeCode(".NVM"), FileTypeCode("K34M")}, 1, "Saving multi's"};
  mMenu = kMenu;
  mDeleteStatus = kMultis.deleteStatus;
}

CMemMltFolder::~CMemMltFolder() {
  // The multis go while the folder is still whole: each tells it that it is leaving.
  CNode* children = mpChild;
  // Unhooked before the delete, so a leaving multi cannot reach its dying siblings through
  // mpChild.
  mpChild = nullptr;
  delete children;
  mpCurrentMulti = nullptr;
}

uchar CMemMltFolder::Expand(uchar expand) {
  CNode::Expand(expand);
  if (mpChild || !expand) return 0;
  // OnReply writes the count only when a reply holds a number, so an older one is cleared first.
  mItemCount = 0;
  const unsigned short count = ReadItemCount(kMultis);
  if (count == 0) return 1;
  CBusyCursor busy;
  CNode* tail = nullptr;
  LinkIndexedItems<CMulti>(count, tail);
  FinishNewItems();
  // Last, because the current multi can only be marked once its node is linked.
  SyncCurrentMulti();
  return 1;
}

unsigned short CMemMltFolder::GetNumItemsInFolder() { return ReadItemCount(kMultis); }

std::string CMemMltFolder::GetIndexedFolderItemName(unsigned short index) {
  return RequestItemName([&](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetMultiNameMsg(b, c, index); },
                         kSecMulti, 0x43);
}

CNode* CMemMltFolder::CreateFolderItem() { return new CMulti(GetMaster()); }

uchar CMemMltFolder::OnReply(CVelmoMsg* msg) {
  const COlderReply r = ReplyIn(msg);
  if (r.Section() != kSecMultis && r.Section() != kSecMulti) VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  switch (r.Op()) {
    case 0x40:
      if (auto count = r.Number14(0)) mItemCount = CapCount(*count);
      break;
    case 0x42:
    case 0x43:
    case 0x51: break;
    default: VELMO_THROW(eNVErrUnhandledMessage, eNVLevelError);
  }
  return 1;
}

void CMemMltFolder::CreateMulti() {
  CK34OSConnect* service = GetK34OSConnect();
  if (!service) return;
  SNewItemData data;
  data.mName = ProposeMultiName();
  data.mCount = 0;
  // A dialog that answers anything but 1, or an invalid name, ends here with nothing sent.
  if (service->DoNewMultiDlg(&data) != 1 || !COSConnect::IsValidName(data.mName)) return;
  CVelmoMsg msg(this, 80, 1);
  const unsigned parts = data.mCount <= 2 ? data.mCount : 0;  // 0: 32 parts, 1: 64, 2: 128
  // Sent first: the create message carries only the name, so the size has to be set by then.
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeSetNewMultiPartsMsg(b, c, parts); });
  SendK34Request(this, msg, [&](uint8_t* b, size_t c) { return mSysExBuilder.MakeCreateMultiMsg(b, c, data.mName); });
}

std::string CMemMltFolder::GetDataHeaders(unsigned short column) {
  switch (column) {
    case 0: return "Parts";
    case 1: return "Prog Num";
    default: return "";
  }
}

void CMemMltFolder::OnNotification() {
  if (mpCurrentMulti) mpCurrentMulti->OnNotification(mNotification);
}

void CMemMltFolder::SyncCurrentMulti() {
  CVelmoMsg msg(this, 80, 0);
  if (!SendK34Request(this, msg, [](uint8_t* b, size_t c) { return mSysExBuilder.MakeGetCurrentMultiMsg(b, c); }))
    return;
  // Only a real answer names a multi: without one the request's own bytes would.
  if (auto number = CNorvQ7750SysEx::ReadNumber(ReplyIn(&msg), kSecMultis, 0x42)) SetCurrentMulti(*number);
}

void CMemMltFolder::SetCurrentMulti(unsigned short number) {
  const int mode = GetPlayMode();
  // Multi 5 reported again while it is current changes nothing and leaves the editor alone.
  // Outside mode 0 the walk always runs, to clear every mark.
  if (mode == 0 && mpCurrentMulti && mpCurrentMulti->GetIndex() == number) return;
  // Stays null when no node has the number, and the editor is then given null too.
  mpCurrentMulti = nullptr;
  for (CNode* n = mpChild; n; n = n->GetSibling()) {
    auto* multi = dynamic_cast<CMulti*>(n);
    if (!multi) continue;
    if (mode == 0 && multi->GetIndex() == number) {
      multi->SetActive(true);
      mpCurrentMulti = multi;
    } else {
      multi->SetActive(false);
    }
  }
  if (CK34Device* master = GetMaster()) master->SyncMF60Editor(mpCurrentMulti);
}

void CMemMltFolder::ForgetMulti(CMulti* multi) {
  if (multi && multi == mpCurrentMulti) mpCurrentMulti = nullptr;
}

}  // namespace VELMO_NS
