/*
 * Holds what the file, folder and drive nodes of a disk share: reading the unit's replies, copying
 * one disk file to the computer, and the item menu. A menu call runs BeginMenu, which sums up the
 * selected siblings, then the entry of kMenu, then EndMenu, so the entries act on the selection
 * and not just on the node that was clicked. Requests name or number an item within the unit's
 * current folder, which is why loads select the parent folder first. Error replies pass through
 * ReportError to the device.
 */
#include "disks/CExtNode.h"

#include <cstdio>
#include <memory>

#include "framework/CBusyCursor.h"
#include "framework/CFile.h"
#include "model/CFolderNode.h"
#include "framework/CSaveDestination.h"
#include "framework/CVelmoException.h"

#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "model/CK34OSConnect.h"
#include "platform/Paths.h"
#include "framework/COSConnect.h"
#include "model/K34Module.h"
#include "framework/CSaveFile.h"
#include "platform/SaveNames.h"

namespace VELMO_NS {

namespace {
COSConnect* OS() { return CHub::mpOSConnect; }

// Climbs the parent links, so `root` itself counts as within; a null `node` gives false.
bool IsWithin(CNode* node, CNode* root) {
  for (CNode* n = node; n; n = n->GetParent())
    if (n == root) return true;
  return false;
}
}  // namespace

CExtNode::CExtNode(CK34Device* device, CExtDrive* drive) : mpDevice(device), mpDrive(drive) {
  mpResourceModule = PluginResourceModule();
  if (device) mDeviceID = device->GetDeviceID();
}

// Without a reply the result is an empty COlderReply, so callers can parse it without a null
// check.
COlderReply CExtNode::ReplyOf(const CVelmoMsg& msg) {
  const unsigned char* reply = msg.GetReply();
  if (!reply) return COlderReply(nullptr, 0, kK34Dialect);
  size_t len = msg.GetDataLen();
  // In the message's own buffer, a length of 0 or one beyond the buffer gives way to the buffer's
  // size: with 80 bytes, 0 and 200 both become 80, while 30 stays 30. A reply stored elsewhere
  // keeps its stated length.
  if (reply == msg.GetData() && (len == 0 || len > msg.GetBufferSize())) len = msg.GetBufferSize();
  return COlderReply(reply, len, kK34Dialect);
}

bool CExtNode::SendsExactly(const std::string& name, size_t maxChars) {
  return !name.empty() && EncodeOlderName(name, maxChars) == name;
}

// Accepts only names that SafePathComponent leaves as they are; saving a folder to the computer
// passes its name through the same function.
bool CExtNode::IsSafeDiskName(const std::string& name) {
  return !name.empty() && velmo::SafePathComponent(name) == name;
}

// Must run before the nodes of `list` are deleted, since it follows their sibling and parent
// links. Without it the device would go on pointing at a deleted folder or disk, even one several
// levels below `list`.
void CExtNode::ForgetCurrentWithin(CK34Device* device, CNode* list) {
  if (!device) return;
  for (CNode* n = list; n; n = n->GetSibling()) {
    if (IsWithin(device->GetCurrentDiskFolder(), n)) device->SetCurrentDiskFolder(nullptr);
    if (IsWithin(device->GetCurrentDisk(), n)) device->SetCurrentDisk(nullptr);
  }
}

// Does nothing for a status other than an error, so callers may use it after any request that was
// sent.
void CExtNode::ReportError(CVelmoMsg& msg) {
  if (mpDevice && msg.GetStatus() == COlderReply::kError) mpDevice->OnError(&msg);
}

// Hands the transfer to the master device, though the message carries the ID of this node's own
// device. The index travels as the item handle and the expected size as the data length.
bool CExtNode::ReceiveDiskFile(uint16_t index, uint32_t size, CFile* file) {
  CK34Device* master = mpDevice ? mpDevice->GetMaster() : nullptr;
  if (!master || !file) return false;
  CVelmoMsg msg(this, 80, 0);
  msg.SetKind(15);
  msg.SetDeviceID(mpDevice->GetDeviceID());
  msg.SetDataLen(size);
  msg.SetItemHandle(index);
  // The reply field holds the CFile pointer here, not reply bytes, so ReplyOf must not be used on
  // this message.
  msg.SetReply(reinterpret_cast<unsigned char*>(file));
  master->SendIOMessage(&msg, 0);
  return msg.GetStatus() == 'D';
}

// The index counts within the unit's current folder, so that folder must be selected before. The
// size the unit tells wins over `knownSize`; if it tells none, the copy still goes ahead with
// `knownSize`, which is 0 when a whole folder is saved.
bool CExtNode::CopyDiskFileTo(uint16_t index, uint32_t knownSize, const std::string& path) {
  uint32_t size = knownSize;
  CVelmoMsg ask(this, 80, 0);
  if (Send(ask, [&](uint8_t* b, size_t c) { return CK34Device::mSysExBuilder.MakeGetFileInfoMsg(b, c, index); })) {
    if (auto told = CNorvQ7750SysEx::ReadFileSize(ReplyOf(ask))) size = *told;
    else ReportError(ask);
  }
  // The file takes the place of one of its name only once it arrived whole.
  return SaveThroughReported(this, path, [&](CFile& file) { return ReceiveDiskFile(index, size, &file); });
}

void CExtNode::Status(const std::string& text) {
  if (OS()) OS()->OnStatusText(text);
}

// Also decides whether the menu offers Rename and Create Subfolder, as those write to the disk
// too.
uchar CExtNode::CanDelete() { return mpDrive && !mpDrive->IsEjected() && mpDrive->IsWritable() ? 1 : 0; }

uchar CExtNode::CanUpload() {
  if (!mpDrive || mpDrive == this || mpDrive->IsEjected()) return 0;
  const uint8_t format = mpDrive->GetFormat();
  return format >= 1 && format <= 3 ? 1 : 0;
}

uint8_t CExtNode::BuildSummary() {
  mSelectionSummary = 0;
  mpFirstSelected = nullptr;
  // Without a parent the walk starts at this node.
  CNode* first = mpParent ? mpParent->GetChild() : this;
  for (CNode* n = first; n; n = n->GetSibling()) {
    if (!n->IsSelected()) continue;
    if (!mpFirstSelected) mpFirstSelected = n;
    else mSelectionSummary |= kSumSeveral;
    if (auto* file = dynamic_cast<CExtFile*>(n)) {
      mSelectionSummary |= kSumFile;
      if (file->HasDependents()) mSelectionSummary |= kSumDependants;
    } else if (n->IsFolder()) {
      mSelectionSummary |= kSumFolder;
    }
    // Stopping early loses nothing: a node counts as file or folder, not both, so having both bits
    // means a second selected node has already set kSumSeveral.
    if ((mSelectionSummary & (kSumFolder | kSumFile | kSumDependants)) == (kSumFolder | kSumFile | kSumDependants))
      break;
  }
  return mSelectionSummary;
}

void CExtNode::SetSelected(uchar selected) {
  CNode::SetSelected(selected);
  BuildSummary();
}

void CExtNode::BeginMenu() {
  // The summary is made afresh: another sibling's selection may have changed since this
  // node last built it.
  if (BuildSummary() == 0 && !mpFirstSelected) {
    // With nothing selected, this node is selected for the length of the menu call, which also
    // rebuilds the summary for it. A summary of 0 alone does not prove that: one selected node
    // that is neither file nor folder gives 0 too.
    SetSelected(1);
    mSummaryMadeHere = 1;
  }
}

// Undoes only a selection made by BeginMenu; the user's own stays. A second call does nothing, as
// the mark is cleared first.
void CExtNode::EndMenu() {
  if (mSummaryMadeHere) {
    mSummaryMadeHere = 0;
    SetSelected(0);
  }
}

void CExtNode::SaveSelectedToPC() {
  CSaveDestination asked(this);
  if (!asked) return;
  SaveToData& data = asked.Data();
  std::string* chosen = data.mpPath;
  // Kept so that the path can be put back after each item: every save starts from the folder the
  // user chose, whatever the one before left in the shared string.
  const std::string folder = *chosen;
  for (CNode* n = mpParent ? mpParent->GetChild() : this; n; n = n->GetSibling()) {
    // Once the unit is lost, the files left are not tried but named in its box (what its
    // folders hold cannot be known any more).
    const bool lost = OS() && OS()->GetAbortOpFlag() && OS()->IsOfLostUnit(this);
    // An abort for another reason ends the loop; after a lost unit it goes on for the files, while
    // folders are passed over.
    if (EscapePressed() || (OS() && OS()->GetAbortOpFlag() && !lost)) break;
    if (!n->IsSelected()) continue;
    if (auto* file = dynamic_cast<CExtFile*>(n)) file->SaveToPC(&data);
    else if (auto* sub = dynamic_cast<CExtFolder*>(n); sub && !lost) sub->SaveNodeAndChildrenTo(&data, 0);
    *chosen = folder;
    if (!mpParent) break;
  }
}

void CExtNode::LoadSelected(bool withDependents) {
  CBusyCursor busy;
  auto* parent = dynamic_cast<CExtFolder*>(mpParent);
  if (!parent || !parent->SelectForChild()) return;
  for (CNode* n = parent->GetChild(); n; n = n->GetSibling()) {
    if (EscapePressed()) break;
    if (!n->IsSelected()) continue;
    if (auto* file = dynamic_cast<CExtFile*>(n)) {
      // The folder may have changed under a folder load before: make it current again.
      if (!parent->SelectForChild()) break;
      const std::string name = file->GetName();
      // The buffer grows with the name the request carries: 12 characters give 92 bytes.
      CVelmoMsg msg(file, static_cast<uint32_t>(80 + name.size()), 0);
      if (Send(msg, [&](uint8_t* b, size_t c) {
            return CK34Device::mSysExBuilder.MakeLoadFileMsg(b, c, name, withDependents ? 1 : 0);
          }))
        ReportError(msg);
    } else if (auto* folder = dynamic_cast<CExtFolder*>(n)) {
      // The result is not looked at, so a folder that fails does not keep the rest of the
      // selection from loading.
      folder->LoadToMemory();
    }
  }
  Status("Load Completed");
}

namespace {
// True for an empty selection as well; BeginMenu sees to it that something is selected.
bool One(const CExtNode& n) { return !(n.GetSelectionSummary() & CExtNode::kSumSeveral); }
unsigned short On(bool on) { return on ? kMenuOn : kMenuOff; }
}  // namespace

// The lines read the summary of the selected siblings (BeginMenu makes it).
constinit const ItemMenuLine<CExtNode> CExtNode::kMenu[] = {
    {.text = "Refresh",
     .flags = [](CExtNode& n, bool) { return On(n.mSelectionSummary & kSumFolder); },
     .run =
         [](CExtNode& n) {
           for (CNode* c = n.mpParent ? n.mpParent->GetChild() : &n; c; c = c->GetSibling()) {
             if (!c->IsSelected() || !c->IsFolder()) continue;
             // Update replaces the folder's children and not the folder itself, so the walk over
             // the siblings can go on.
             if (auto* folder = dynamic_cast<CExtFolder*>(c)) folder->Update(nullptr, 0);
             if (EscapePressed()) break;
           }
         }},
    {.text = "Delete",
     .flags = [](CExtNode& n, bool) { return On(n.mpFirstSelected && n.mpFirstSelected->CanDelete()); },
     .run =
         [](CExtNode& n) {
           // Fetched first, because the node may be gone by the time the parent is needed.
           CNode* parent = n.mpParent;
           if (OS() && OS()->GetConfirmation("Are you sure you want to do this ?")) {
             for (CNode* c = parent ? parent->GetChild() : &n; c; c = c->GetSibling()) {
               // Tested for each item, since the entry's flag looked at the first selected one
               // only.
               if (c->IsSelected() && c->CanDelete()) c->DeleteDeviceItem();
               if (EscapePressed()) break;
             }
           }
           // The parent's children are read again, this node among them: from here on nothing
           // of this node may be used, not even to undo a selection made for the menu.
           if (auto* folder = dynamic_cast<CExtFolder*>(parent)) folder->Update(nullptr, 0);
           else n.EndMenu();
         },
     .mayDeleteItem = true},
    {.text = "Save to PC ...",
     .flags = [](CExtNode& n, bool) { return On(n.mpFirstSelected && n.mpFirstSelected->CanUpload()); },
     .run = [](CExtNode& n) { n.SaveSelectedToPC(); }},
    {.text = "Load ", .flags = MenuAlways<CExtNode>, .run = [](CExtNode& n) { n.LoadSelected(false); }},
    {.text = "Load with Dependents",
     .flags = [](CExtNode& n, bool) { return On(n.mSelectionSummary & kSumDependants); },
     .run = [](CExtNode& n) { n.LoadSelected(true); }},
    {.text = "-"},
    {.text = "Rename",
     .flags = [](CExtNode& n, bool) { return On(n.CanDelete() && One(n)); },
     .run =
         [](CExtNode& n) {
           if (n.CanDelete() && One(n)) Callback(eCBEditLabel, &n);
         }},
    {.text = "Create Subfolder",
     .flags = [](CExtNode& n, bool) { return On(n.CanDelete() && (n.mSelectionSummary & kSumFolder) && One(n)); },
     .run =
         [](CExtNode& n) {
           if (auto* folder = dynamic_cast<CExtFolder*>(&n);
               folder && n.CanDelete() && (n.mSelectionSummary & kSumFolder) && One(n))
             folder->CreateSubfolder();
         }},
    {.text = "Audition ...",
     .flags =
         [](CExtNode& n, bool) {
           auto* file = dynamic_cast<CExtFile*>(n.mpFirstSelected);
           return On(One(n) && file && file->IsSampleFile());
         },
     .run =
         [](CExtNode& n) {
           auto* file = dynamic_cast<CExtFile*>(&n);
           if (!file || !file->IsSampleFile() || !One(n)) return;
           file->StartAudition();
           CK34Device* master = n.mpDevice ? n.mpDevice->GetMaster() : nullptr;
           // With no dialog to stop it from, the audition is ended at once.
           if (master && master->GetK34OSConnect()) master->GetK34OSConnect()->DoFileAuditionStopDlg(&n);
           else file->EndAudition();
         }},
};

std::string CExtNode::GetMenuItemText(unsigned short index) { return MenuText<CExtNode>(kMenu, *this, index); }

// BeginMenu and EndMenu enclose each query, so asking for flags leaves the selection as it was.
unsigned short CExtNode::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  BeginMenu();
  const unsigned short flags = MenuFlags<CExtNode>(kMenu, *this, index, fromEditor != 0);
  EndMenu();
  return flags;
}

uchar CExtNode::OnMenuCommand(unsigned short index) {
  BeginMenu();
  const bool mayDelete = MenuMayDeleteItem<CExtNode>(kMenu, index);
  MenuRun<CExtNode>(kMenu, *this, index);
  // After an entry that may delete items this object may no longer exist, so no member is touched;
  // such an entry has to call EndMenu itself where the node survives, as Delete does.
  if (!mayDelete) EndMenu();
  return 1;
}

}  // namespace VELMO_NS
