/*
 * Sends disk requests for a node and checks the replies, runs the folder menu over the selected
 * siblings, and orders nodes for the list view. The menu depends on order: the text of its first
 * line computes the selection summary, and the flags of the lines read that stored result. Copies
 * to the computer record their outcomes in one tally shared by all nodes, which the outermost
 * CopyReport clears at its start and turns into a message at its end. A node selected only for the
 * menu's sake carries a mark, so that the selection can be taken back afterwards.
 */
#include "disks/CExtNode.h"

#include <strings.h>

#include <climits>

#include <algorithm>
#include <vector>

#include "framework/CBusyCursor.h"
#include "disks/CExtDrive.h"
#include "disks/CExtFile.h"
#include "disks/CExtFolder.h"
#include "framework/CSaveDestination.h"
#include "model/CW26Device.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoMsg.h"
#include "platform/Paths.h"

namespace VELMO_NS {

// Each reference is cleared only when it points at this very node, so deleting one node leaves a
// device that refers to another as it was.
CExtNode::~CExtNode() {
  if (!mpDevice) return;
  if (mpDevice->GetCurrentDiskFolder() == static_cast<CNode*>(this)) mpDevice->SetCurrentDiskFolder(nullptr);
  if (mpDevice->GetSelectedDrive() == static_cast<CNode*>(this)) mpDevice->SetSelectedDrive(nullptr);
  if (mpDevice->GetActiveDrive() == static_cast<CNode*>(this)) mpDevice->SetActiveDrive(nullptr);
}

CNode* CExtNode::GetDeviceNode() { return mpDevice; }

COlderProtocolSysEx& CExtNode::SysEx() {
  static COlderProtocolSysEx builder;
  return builder;
}

void CExtNode::StatusText(const std::string& text) {
  if (CNode::mpHub && CHub::mpOSConnect) CHub::mpOSConnect->OnStatusText(text);
}

uchar CExtNode::SendDiskRequest(CVelmoMsg& msg, int length, unsigned section, unsigned op) {
  if (length <= 0 || !mpDevice) return 0;
  msg.SetDataLen(static_cast<uint32_t>(length));
  mpDevice->SendIOMessage(&msg, 0);
  if (!msg.GetReply()) return 0;
  // The length passed to the parser never exceeds the buffer: a reported length of 300 with a
  // buffer of 256 bytes is read as 256.
  const uint32_t got = std::min(msg.GetDataLen(), msg.GetBufferSize());
  const COlderReply reply(msg.GetReply(), got, kW26Dialect);
  if (!reply.Valid() || reply.Section() != section || reply.Op() != op) return 0;
  return reply.Status();
}

void CExtNode::TellDevice(CVelmoMsg& msg) {
  if (mpDevice) mpDevice->OnError(&msg);
}

// ---------------------------------------------------------------------------------------
// Names and copies to the computer

bool CExtNode::IsUsableDiskName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The bytes are read as unsigned so that those from 0x80 up pass. As negative signed values they
  // would be below 0x20, and a name with an accented letter would be refused.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

bool CExtNode::MakeLocalPath(const std::string& dir, const std::string& unitName, std::string* path) {
  // The tests look at the name as the unit reported it, before any replacement. The limit counts
  // bytes, and a name of exactly NAME_MAX bytes passes. A refused name goes into the tally for the
  // closing message, and `path` is left unchanged.
  if (unitName.empty() || unitName == "." || unitName == ".." || unitName.size() > NAME_MAX) {
    RecordRefused(unitName);
    return false;
  }
  // One component that cannot leave `dir`: separators and control characters become '_'.
  std::string out = dir;
  if (!out.empty() && out.back() != '/') out += '/';
  out += velmo::SafePathComponent(unitName);
  *path = out;
  return true;
}

namespace {

// Outcomes gathered since the outermost CopyReport began. `depth` counts the reports now alive,
// and `device` is the one given to the outermost report.
struct CopyTally {
  int depth = 0;
  CNode* device = nullptr;
  unsigned copied = 0;
  unsigned failed = 0;
  std::vector<std::string> refused;
  bool stopped = false;
  bool told = false;
};
// One instance serves every node, so nested copies add to the same counts. Whatever is recorded
// while no report is alive stays until the next outermost report clears it.
CopyTally& Tally() {
  static CopyTally tally;
  return tally;
}

}  // namespace

// Only the step from depth 0 to 1 starts a new tally. A report made inside another raises the
// depth to 2 and leaves the counts and the device alone.
CExtNode::CopyReport::CopyReport(CNode* device) {
  CopyTally& t = Tally();
  if (t.depth++ == 0) {
    t = CopyTally{};
    // The reset has also zeroed the depth just raised. Left at 0, a nested report would take
    // itself for the outermost and wipe the counts.
    t.depth = 1;
    t.device = device;
  }
}

CExtNode::CopyReport::~CopyReport() {
  CopyTally& t = Tally();
  if (--t.depth > 0) return;
  COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr;
  // The menu's save loop can end early without calling RecordStopped, so a stop is also taken from
  // the abort flag.
  t.stopped = t.stopped || (os && os->GetAbortOpFlag());
  // A copy the user stopped with Esc ends quietly, unless something went wrong before it.
  if (t.stopped && os && os->UserCancelled() && !t.failed && t.refused.empty()) return;
  const std::string text = CopySummary();
  // With nothing copied, failed or refused there is neither a status text nor a box, even if the
  // copy was stopped.
  if (text.empty()) return;
  StatusText(text);
  // Whatever did not reach the computer is said plainly, not only in the status line, and
  // once: the failed files are in the summary of failed transfers, a lost unit has its own
  // box, and a stop told already is not told twice.
  const bool untoldStop = t.stopped && !t.failed && !t.told;
  // A refused name is enough for the box, while a stop needs it only if no file failed and nobody
  // was told. With 3 files copied, 1 failed, no name refused and a stop, the text therefore stays
  // in the status line.
  if (os && (untoldStop || !t.refused.empty()) && !os->IsOfLostUnit(t.device)) os->WarnUser(text);
}

void CExtNode::RecordCopy(bool copied, const std::string&) {
  if (copied) ++Tally().copied;
  else ++Tally().failed;
}

void CExtNode::RecordRefused(const std::string& name) { Tally().refused.push_back(name); }

void CExtNode::RecordStopped() { Tally().stopped = true; }

void CExtNode::RecordTold() { Tally().told = true; }

// Any status other than 'E' is reported as a missing answer, not just 0.
void CExtNode::ReportRefusedLoad(uchar status) {
  if (COSConnect* os = CNode::mpHub ? CHub::mpOSConnect : nullptr)
    os->NoteTransferError(status == 'E' ? "The sampler refused to load it." : "The sampler did not answer.");
  ReportTransferFailure(this, mName);
}

// Builds the text from the tally without changing it. With 2 files copied, 1 failed and the name
// ".." refused it reads: Copy to PC: 2 file(s) copied, 1 not copied, 1 name(s) that cannot be used
// here skipped: "..".
std::string CExtNode::CopySummary() {
  const CopyTally& t = Tally();
  if (!t.copied && !t.failed && t.refused.empty()) return {};
  std::string text = (t.stopped ? "Copy stopped: " : "Copy to PC: ") + std::to_string(t.copied) + " file(s) copied";
  if (t.failed) text += ", " + std::to_string(t.failed) + " not copied";
  if (!t.refused.empty()) {
    text += ", " + std::to_string(t.refused.size()) + " name(s) that cannot be used here skipped:";
    size_t shown = 0;
    for (const std::string& n : t.refused) {
      // At most eight names are listed. With ten refused, the ninth pass adds the dots and leaves
      // the loop, while the count written before still says 10.
      if (shown++ == 8) {
        text += " ...";
        break;
      }
      // Control bytes become '?' so that a name from the unit cannot break up the message; the
      // name is then cut to 64 bytes.
      std::string printable;
      for (unsigned char c : n) printable += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
      text += " \"" + printable.substr(0, 64) + "\"";
    }
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Rules

uchar CExtNode::CanDelete() {
  // The answer rests on the drive alone, not on the node. The menu also uses it to enable renaming
  // and creating a subfolder, which write to the disk as well.
  if (!mpDrive || mpDrive->IsEjected()) return 0;
  return mpDrive->IsWritable() ? 1 : 0;
}

uchar CExtNode::CanUpload() {
  // A drive node is its own mpDrive, and the second test keeps it from being saved as a whole.
  // Formats not listed in the switch are allowed.
  if (!mpDrive || static_cast<CNode*>(mpDrive) == this || mpDrive->IsEjected()) return 0;
  switch (mpDrive->GetFormat()) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
    case CExtDrive::kFormatNoBrowse: return 0;
    default: return 1;
  }
}

void CExtNode::SetSelected(uchar selected) { CNode::SetSelected(selected); }

// Walks the siblings and stores both the bits and the first selected node. This node counts even
// when it is not selected, so a menu opened on it has something to work on. A folder followed by a
// program file gives 2, then 2 + 1 + 4 + 8 = 15. Without a parent the result is 0 and there is no
// first node.
uchar CExtNode::SummariseSelection() {
  mSelectionSummary = 0;
  mpFirstSelected = nullptr;
  if (!mpParent) return 0;
  for (CNode* node = mpParent->GetChild(); node; node = node->GetSibling()) {
    if (!node->IsSelected() && node != this) continue;
    if (!mpFirstSelected) mpFirstSelected = node;
    else mSelectionSummary |= kSumSeveral;
    if (node->GetNodeType() == eNodeExtFile) {
      mSelectionSummary |= kSumFile;
      if (auto* file = dynamic_cast<CExtFile*>(node); file && file->IsProgramKind())
        mSelectionSummary |= kSumProgramFile;
    } else if (node->GetNodeType() == eNodeExtFolder) {
      mSelectionSummary |= kSumFolder;
    }
    // Nothing more can be learned once these three bits are set. kSumSeveral needs no test,
    // because a folder and a file are already two nodes.
    if ((mSelectionSummary & (kSumFolder | kSumFile | kSumProgramFile)) == (kSumFolder | kSumFile | kSumProgramFile))
      break;
  }
  return mSelectionSummary;
}

// ---------------------------------------------------------------------------------------
// Folder menu

void CExtNode::BeginTempSelection() {
  SetSelected(1);
  mTempSelected = 1;
}

// Does nothing unless BeginTempSelection set the mark, so it can be called after every command
// that leaves the node alive.
void CExtNode::EndTempSelection() {
  if (!mTempSelected) return;
  mTempSelected = 0;
  SetSelected(0);
}

namespace {
unsigned short On(bool on) { return on ? kMenuOn : kMenuOff; }
}  // namespace

// A folder's list sorts in three ways; a drive's does not.
template <short mode>
unsigned short CExtNode::FolderSortTicked(CExtNode& n, bool fromEditor) {
  return n.GetNodeType() == eNodeExtFolder ? MenuSortTicked<CExtNode, mode>(n, fromEditor) : kMenuOff;
}

// The lines read the summary of the selected siblings; the first line's text makes it.
constinit const ItemMenuLine<CExtNode> CExtNode::kMenu[] = {
    {.textOf =
         [](CExtNode& n) {
           n.SummariseSelection();
           return GetSharedText(eTxtRefresh);
         },
     .flags = [](CExtNode& n, bool) { return On(n.mSelectionSummary & kSumFolder); },
     .run =
         [](CExtNode& n) {
           // Each selected folder is read again (once each).
           for (CNode* node = n.Siblings(); node && !EscapePressed(); node = node->GetSibling())
             if (node->GetNodeType() == eNodeExtFolder && node->IsSelected()) node->Update(node, 1);
         }},
    {.textOf = MenuSharedText<CExtNode, eTxtDelete>,
     .flags = [](CExtNode& n, bool) { return On(n.mpFirstSelected && n.mpFirstSelected->CanDelete()); },
     .run =
         [](CExtNode& n) {
           CNode* parent = n.mpParent;
           // Without a services object the answer counts as no. The parent is refreshed below
           // whether or not the user agreed.
           const bool confirmed =
               CHub::mpOSConnect && CHub::mpOSConnect->GetConfirmation("Are you sure you want to do this ?");
           if (confirmed)
             for (CNode* node = n.Siblings(); node && !EscapePressed(); node = node->GetSibling())
               if (node->IsSelected() && node->CanDelete()) node->DeleteDeviceItem();
           // OnMenuCommand skips EndTempSelection for this line, so the mark is cleared here,
           // while the node still exists.
           n.mTempSelected = 0;
           // The parent's refresh replaces this node: nothing touches it afterwards.
           if (parent) parent->Update(nullptr, 0);
         },
     .mayDeleteItem = true},
    {.textOf = MenuSharedText<CExtNode, eTxtSaveToPC>,
     .flags = [](CExtNode& n, bool) { return On(n.mpFirstSelected && n.mpFirstSelected->CanUpload()); },
     .run =
         [](CExtNode& n) {
           CSaveDestination asked(&n);
           // Leaving here, before the CopyReport exists, means that a command without a
           // destination reports nothing.
           if (!asked) return;
           SaveToData& data = asked.Data();
           // The save calls work on the path inside `data`. This copy restores it after each item,
           // so that no item starts from a path the one before it left behind.
           const std::string destination = *data.mpPath;
           // Lives until the command ends, so one summary covers the whole selection, including
           // the reports nested inside folder saves.
           CopyReport report(n.mpDevice);
           for (CNode* node = n.Siblings(); node && !EscapePressed(); node = node->GetSibling()) {
             if (!node->IsSelected()) continue;
             data.mpNode = node;
             if (auto* file = dynamic_cast<CExtFile*>(node)) file->SaveToPC(&data);
             else if (node->GetNodeType() == eNodeExtFolder) node->SaveNodeAndChildrenTo(&data, 0);
             *data.mpPath = destination;
           }
         }},
    {.textOf = MenuSharedText<CExtNode, eTxtLoad>,
     .flags = MenuAlways<CExtNode>,
     .run =
         [](CExtNode& n) {
           // A file or folder the unit refuses is named with the reason in the summary of
           // failed transfers, and the load is not called completed.
           bool allLoaded = true;
           {
             // The enclosing block ends the busy cursor before the closing status text is set.
             CBusyCursor busy;
             auto* folder = dynamic_cast<CExtFolder*>(n.mpParent);
             if (folder && folder->OnFolderSelected()) {
               for (CNode* node = n.Siblings(); node && !EscapePressed(); node = node->GetSibling()) {
                 if (!node->IsSelected()) continue;
                 if (auto* file = dynamic_cast<CExtFile*>(node)) {
                   // The load stands to the left of && so that it runs even after an earlier
                   // failure. The other way round, one refused file would skip all later ones.
                   allLoaded = file->LoadOrReport(false) && allLoaded;
                 } else if (auto* sub = dynamic_cast<CExtFolder*>(node)) {
                   allLoaded = sub->LoadFolderToMemory() && allLoaded;
                   // The next file is loaded from the folder the menu was used in.
                   folder->OnFolderSelected();
                 }
               }
             }
           }
           StatusText(allLoaded ? "Load Completed" : "Load failed");
         }},
    {.textOf = MenuSharedText<CExtNode, eTxtSeparator>},
    {.textOf = MenuSharedText<CExtNode, eTxtRename>,
     .flags = [](CExtNode& n, bool) { return On(n.CanDelete() && !(n.mSelectionSummary & kSumSeveral)); },
     .run = [](CExtNode& n) { Callback(eCBEditLabel, &n); }},
    {.textOf = MenuSharedText<CExtNode, eTxtCreateSubfolder>,
     .flags =
         [](CExtNode& n, bool) {
           return On(n.CanDelete() && (n.mSelectionSummary & kSumFolder) && !(n.mSelectionSummary & kSumSeveral));
         },
     .run =
         [](CExtNode& n) {
           if (auto* folder = dynamic_cast<CExtFolder*>(&n); folder && n.GetNodeType() == eNodeExtFolder)
             folder->CreateSubfolder();
         }},
    {.textOf = MenuSharedText<CExtNode, eTxtSeparator>},
    {.textOf = MenuSharedText<CExtNode, eTxtSortAlphabetically>,
     .flags = FolderSortTicked<kSortByName>,
     .run = MenuSortBy<CExtNode, kSortByName>},
    {.textOf = MenuSharedText<CExtNode, eTxtSortByType>,
     .flags = FolderSortTicked<kSortByType>,
     .run = MenuSortBy<CExtNode, kSortByType>},
    {.textOf = MenuSharedText<CExtNode, eTxtSortBySize>,
     .flags = FolderSortTicked<kSortBySize>,
     .run = MenuSortBy<CExtNode, kSortBySize>},
};

std::string CExtNode::GetMenuItemText(unsigned short index) { return MenuText<CExtNode>(kMenu, *this, index); }

unsigned short CExtNode::GetMenuItemFlags(unsigned short index, uchar fromEditor) {
  if (!mpFirstSelected) BeginTempSelection();
  const unsigned short flags = MenuFlags<CExtNode>(kMenu, *this, index, fromEditor != 0);
  EndTempSelection();
  return flags;
}

uchar CExtNode::OnMenuCommand(unsigned short index) {
  // The commands skip siblings that are not selected, so a menu used on an unselected node must
  // select it first or it would be left out.
  if (!mpFirstSelected || !IsSelected()) BeginTempSelection();
  const bool mayDelete = MenuMayDeleteItem<CExtNode>(kMenu, index);
  MenuRun<CExtNode>(kMenu, *this, index);
  // After a line that may delete items this object may be gone, so only the local variable is read
  // here and no member is touched.
  if (!mayDelete) EndTempSelection();
  return 1;
}

CNode* CExtNode::Siblings() { return mpParent ? mpParent->GetChild() : this; }

// ---------------------------------------------------------------------------------------
// List order

std::string CExtNode::SortExtension(const std::string& name) {
  // "KICK.SND" gives ".SND", "a.b.c" gives ".c", and "README" gives "README".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot);
}

// A negative result puts this node before `other`, a positive one after it, and 0 means equal for
// the current mode. Names and extensions are compared without regard to case.
int32_t CExtNode::QSCompareNodes(CNode* other) {
  if (!other) return 0;
  const e_VelmoNodeType mine = GetNodeType(), theirs = other->GetNodeType();
  // Folders keep their listing order among themselves (an ordering must answer 0 for two
  // equal elements) and come before files.
  if (mine == eNodeExtFolder && theirs == eNodeExtFolder) return 0;
  const short mode = mpParent ? mpParent->GetQuickSortMode() : 0;
  // This comes before the folder test, so without a parent, or in any other mode, folders and
  // files all compare as equal.
  if (mode != kSortByName && mode != kSortBySize && mode != kSortByType) return 0;
  if (mine != theirs) return mine == eNodeExtFolder ? -1 : 1;
  auto clamp = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  const std::string a = GetName(), b = other->GetName();
  if (mode == kSortByName) return clamp(strcasecmp(a.c_str(), b.c_str()));
  if (mode == kSortBySize) {
    auto* fa = dynamic_cast<CExtFile*>(this);
    auto* fb = dynamic_cast<CExtFile*>(other);
    if (!fa || !fb) return clamp(strcasecmp(a.c_str(), b.c_str()));
    // Sorting by size groups by extension first: A.PRG with 900 bytes comes before B.SND with 10.
    // Size decides only within one extension, and equal sizes compare as equal whatever the names.
    const int ext = strcasecmp(SortExtension(a).c_str(), SortExtension(b).c_str());
    if (ext != 0) return clamp(ext);
    if (fa->GetSize() != fb->GetSize()) return fa->GetSize() > fb->GetSize() ? 1 : -1;
    return 0;
  }
  // Sorting by type uses the whole name to break ties between equal extensions.
  const int ext = strcasecmp(SortExtension(a).c_str(), SortExtension(b).c_str());
  if (ext != 0) return clamp(ext);
  return clamp(strcasecmp(a.c_str(), b.c_str()));
}

}  // namespace VELMO_NS
