/*
 * Hosts the editor of one program: a header, a page selector and five pages, in a window that can
 * collapse to the header alone. GetPage builds a page when it is first shown and keeps it in
 * mpPages, while BuiltPage looks one up without building it. Finished requests arrive at
 * OnProgramMessage, which passes them to the header, the zone page and the unit's pad editor.
 * During a drag the header and the zone page record the target under the pointer; OnDrop reads
 * those targets, carries out the drop and then clears them.
 */
#include "editors/CW26ProgramEditorFrame.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "devices/common/protocol/SentFileNames.h"
#include "controls/CControl.h"
#include "model/CK34Prefs.h"
#include "devices/common/editors/CKeygroupDataSource.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "editors/CW26PadEditorFrame.h"
#include "editors/CW26ProgramHeaderSurface.h"
#include "editors/CW26ProgramPage.h"
#include "editors/CW26ProgramPageSelector.h"
#include "model/W26Module.h"
#include "model/W26Themes.h"
#include "devices/common/editors/EditorWindowFactory.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/Paths.h"
#include "platform/LocalPaths.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW(CW26ProgramEditorFrame);

namespace {

// The upper-cased last four characters of a path.
std::string Tail4(const std::string& path) {
  // A path shorter than four characters is taken whole, so the subtraction cannot wrap; an empty
  // path gives an empty tail, which matches no file type.
  std::string t = path.size() >= 4 ? path.substr(path.size() - 4) : path;
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// The local files of a drop (none for a node drag).
std::vector<std::string> DroppedFiles(COleDataObject* data) {
  std::vector<std::string> files;
  if (!data) return files;
  if (const CKeygroupDataSource* own = CKeygroupDataSource::FromMime(data)) {
    files.push_back(own->FilePath());  // known without writing the file
    return files;
  }
  return velmo::ReadDroppedUrls(data).local;
}

// Whether the path lies in the folder where the program writes the files of browser drags:
// only those copies are removed after a drop.
bool IsScratchCopy(const std::string& path) { return velmo::Paths::IsBelow(path, velmo::Paths::UploadCacheDir()); }

}  // namespace

CW26ProgramEditorFrame::CW26ProgramEditorFrame() = default;

CW26ProgramEditorFrame::~CW26ProgramEditorFrame() = default;

// Pages are numbered from 1, so page 5 is slot 4. Null means either a number out of range or a
// page not built yet, and callers have to test for it.
CW26ProgramPage* CW26ProgramEditorFrame::BuiltPage(int page) const {
  return page >= 1 && page <= 5 ? mpPages[page - 1] : nullptr;
}

CW26ProgramPage* CW26ProgramEditorFrame::GetPage(int page) {
  if (page < 1 || page > 5) return nullptr;
  // A reference to the slot, so the page made below is stored for later calls. No page is built
  // without a program or while the window is being destroyed.
  CW26ProgramPage*& p = mpPages[page - 1];
  if (!p && mpProgram && !mDestroying) {
    p = CW26ProgramPage::Create(page, GetView(), mpProgram);
    if (p) GetView()->AddSurface(p);
  }
  return p;
}

bool CW26ProgramEditorFrame::CreateSurfaces() {
  // Cleared first, so that a failure below leaves null, which the other handlers test before they
  // act.
  mpProgram = nullptr;
  CNode* node = GetNode();
  if (!node || node->GetNodeType() != eNodeProgram) return false;
  mpProgram = dynamic_cast<CProgram*>(node);
  if (!mpProgram) return false;
  CSurfaceContainer* view = GetView();

  auto add = [view](CControlSurface* s) {
    if (s) view->AddSurface(s);
    return s;
  };
  mpHeader = static_cast<CW26ProgramHeaderSurface*>(add(new CW26ProgramHeaderSurface(
      view, CRect(0, 0, kWidth, kHeaderHeight), CW26ProgramHeaderSurface::kBackground, mpProgram)));
  // The pages are made when first shown (GetPage): opening builds the shown one only.
  mpPageSelector = static_cast<CW26ProgramPageSelector*>(add(new CW26ProgramPageSelector(
      view, CRect(0, kHeaderHeight, 60, kExpandedHeight), CW26ProgramPageSelector::kBackground, mpProgram)));

  // The large icon and the small one (the title bar's), each when the plug-in has it.
  if (velmo::ResourceModule* own = PluginResourceModule()) {
    QIcon icon;
    const QImage small = own->IconImage(int(kSmallIcon), 16);
    if (!small.isNull()) icon.addPixmap(QPixmap::fromImage(small));
    const QImage large = own->IconImage(int(kLargeIcon), 32);
    if (!large.isNull()) icon.addPixmap(QPixmap::fromImage(large));
    if (!icon.isNull()) setWindowIcon(icon);
  }
  if (mpPageSelector) mpPageSelector->SetPage(1);
  // Attached after the header and the selector exist, so a message finds them in place. The second
  // argument comes back as the context that OnProgramMessage casts to this class.
  mpProgram->AttachUICallback(&CW26ProgramEditorFrame::OnProgramMessage, this);
  return true;
}

void CW26ProgramEditorFrame::ShowPage(int page) {
  // Painting is held back because the loop can show the new page before it hides the old one: page
  // 4 becomes visible before page 3 is hidden.
  setUpdatesEnabled(false);
  for (int number : {4, 3, 1, 2, 5}) {
    // Only the requested page may be built here; the others are hidden if they exist.
    CW26ProgramPage* p = number == page ? GetPage(number) : BuiltPage(number);
    if (!p) continue;
    const bool show = number == page;
    // OnHide runs while the page still counts as visible, and not for pages that were hidden
    // already.
    if (!show && p->IsVisible()) p->OnHide();
    p->SetVisible(show);
    // The page is read anew each time it is shown, so changes made while it was hidden appear.
    if (show) p->UpdateFromNode();
  }
  mShownPage = page;
  setUpdatesEnabled(true);
  GetView()->viewport()->update();
}

void CW26ProgramEditorFrame::OnWindowClose() {
  // Only a page that was made can be showing: asking for the others would build them.
  for (int number = 1; number <= CW26ProgramPage::kPageCount; ++number)
    if (CW26ProgramPage* p = BuiltPage(number); p && p->IsVisible()) p->OnHide();
}

void CW26ProgramEditorFrame::UpdateFromNode() {
  // Those of these pages that were built drop their parameters before the base class refreshes the
  // surfaces.
  for (int number : {3, 4, 1})
    if (CW26ProgramPage* p = BuiltPage(number)) p->ClearAllParams();
  CContainerFrame::UpdateFromNode();
}

void CW26ProgramEditorFrame::UpdateSizes() {
  const int h = mExpanded ? kExpandedHeight : kHeaderHeight;
  GetView()->SetScrollSizes(CSize(kWidth, h));
  SetMaxSize(CRect(0, 0, kWidth, h));
}

void CW26ProgramEditorFrame::SetExpanded(int expand) {
  setUpdatesEnabled(false);
  mExpanded = expand != 0;
  NoteShownWhole(mExpanded);
  if (!mExpanded) {
    // The height to return to is kept at one pixel more than the header at least, so expanding
    // again always shows more than the header.
    mExpandedHeight = std::max(height(), kHeaderHeight + 1);
    UpdateSizes();
    resize(width(), kHeaderHeight);
    if (mpHeader) mpHeader->SetBounds(CRect(0, 0, kWidth, kHeaderHeight));
  } else {
    // The larger maximum size has to be in force before the window grows.
    UpdateSizes();
    resize(width(), mExpandedHeight);
  }
  // The button is set here too, because the state can come from the saved flags and not from a
  // click.
  if (mpHeader)
    if (CControl* collapse = mpHeader->GetControl(CW26ProgramHeaderSurface::kCollapse))
      collapse->SetValue(mExpanded ? 1 : 0);
  setUpdatesEnabled(true);
  GetView()->viewport()->update();
}

void CW26ProgramEditorFrame::OnReadSaveFlags() { SetExpanded(ShowsWhole(GetSaveFlags()) ? 1 : 0); }

void CW26ProgramEditorFrame::OnNodeRenamed(const CNode* node) {
  // Renames of other nodes are ignored; the header's name field is updated here, while the title
  // is handled in OnProgramMessage.
  if (!node || node != mpProgram || !mpHeader) return;
  if (CControl* name = mpHeader->GetControl(CW26ProgramHeaderSurface::kName)) {
    name->SetValue(mpProgram->GetName());
    name->Redraw();
  }
}

void CW26ProgramEditorFrame::UpdateEditModeButtons() {
  if (mpHeader) mpHeader->UpdateEditModeButtons();
}

uint32_t CW26ProgramEditorFrame::OnProgramMessage(CVelmoMsg* message, void* context) {
  auto* self = static_cast<CW26ProgramEditorFrame*>(context);
  auto* msg = dynamic_cast<CW26Msg*>(message);
  if (!self || !msg || self->mDestroying) return 1;
  const uchar section = msg->GetChangeSection();
  // A rename: the new name, and still " [active] " when the program is the unit's current one.
  if ((section == 0x62 || section == 0x14) && msg->GetChangeItem() == 0x0D && self->mpProgram)
    self->ReTitle(self->ShownTitle());
  if (self->mpHeader) CW26ProgramHeaderSurface::OnRequestDone(msg, self->mpHeader);
  if (CW26ProgramPage* zone = self->ZonePage()) zone->OnRequestDone(msg);
  // A program editor in the background forwards nothing to the pad editor. OnProgramEditorMessage
  // then checks that the message belongs to the map shown there.
  if (self->isActiveWindow() && self->mpProgram)
    if (CW26PadEditorFrame* pads = CW26PadEditorFrame::ForDevice(self->mpProgram->GetDevice()))
      CW26PadEditorFrame::OnProgramEditorMessage(msg, pads);
  return 1;
}

void CW26ProgramEditorFrame::HandleKeyPress(UINT key, UINT, UINT flags, int down) {
  if (!mpProgram) return;
  CProgramData* data = mpProgram->GetProgramData();
  // 0 stands for no program data, since keygroups count from 1.
  const unsigned short current = data ? data->GetCurrentKeygroup() : 0;
  switch (key) {
    case VK_SPACE:
      mSpaceHeld = down != 0;
      // Bit 14 is set when the key was already down, so holding the space bar starts the sound
      // once.
      if (down && (flags & (1u << 14))) return;  // auto-repeat
      // The press passes 100 and the release 0; OnActive sends the same 0 when the release cannot
      // arrive here.
      if (CW26Device* device = mpProgram->GetDevice())
        device->AuditionProgramInCurrentMulti(mpProgram, 60, down ? 100 : 0);
      return;
    case VK_LEFT:
      // This test also covers missing data, as current is then 0, so data can be used below.
      if (!down || current <= 1) return;
      data->SetCurrentKeygroup(static_cast<unsigned short>(current - 1));
      UpdateFromNode();
      return;
    case VK_RIGHT:
      // On the last keygroup, say 4 of 4, 5 > 4 ends the move; there is no wrap to the first.
      if (!down || !data || current + 1 > mpProgram->GetNumKeygroups()) return;
      data->SetCurrentKeygroup(static_cast<unsigned short>(current + 1));
      UpdateFromNode();
      return;
    default: return;
  }
}

void CW26ProgramEditorFrame::OnActive(bool active) {
  if (mDestroying || !mpProgram) return;
  CW26Device* device = mpProgram->GetDevice();
  if (active) {
    if (device && device->GetPrefs() && device->GetPrefs()->GetValue(CK34Prefs::kProgramEditorsActivate))
      mpProgram->SetCurrentOnSampler();
  } else if (mSpaceHeld) {
    mSpaceHeld = false;
    if (device) device->AuditionProgramInCurrentMulti(mpProgram, 60, 0);
  }
}

bool CW26ProgramEditorFrame::FromThisUnit() const {
  return mpProgram && CNode::mpHub && CNode::mpHub->DoCallback(eCBGetDragDevice, mpProgram) != 0;
}

DROPEFFECT CW26ProgramEditorFrame::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  if (!mpProgram || !data) return DROPEFFECT_NONE;
  CW26ProgramPage* zonePage = ZonePage();
  if (CNode* node = CHub::GetDraggedNode(data, mpProgram)) {
    // For a node the zone page is asked first and the header second; for a .wav file below it is
    // the other way round. Whichever accepts, the program must also agree to take the node.
    DROPEFFECT effect =
        zonePage && zonePage->IsVisible() ? zonePage->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
    if (effect == DROPEFFECT_NONE && mpHeader) effect = mpHeader->TrackDragOver(data, keyState, point, false);
    if (effect != DROPEFFECT_NONE && mpProgram->CanAcceptNodeDrop(node, eDropOnEditor)) return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
  }
  const std::vector<std::string> files = DroppedFiles(data);
  // Several files at once are refused, as the drop would handle the first one alone.
  if (files.size() != 1) return DROPEFFECT_NONE;
  const std::string tail = Tail4(files.front());
  if (tail == ".WAV") {
    DROPEFFECT effect = mpHeader ? mpHeader->TrackDragOver(data, keyState, point, false) : DROPEFFECT_NONE;
    if (effect == DROPEFFECT_NONE && zonePage && zonePage->IsVisible())
      effect = zonePage->OnDragOver(data, keyState, point);
    return effect;
  }
  // A .WKG file is offered to the header alone, with the last argument set to true to tell it from
  // a sample.
  if (tail == ".WKG") return mpHeader ? mpHeader->TrackDragOver(data, keyState, point, true) : DROPEFFECT_NONE;
  return DROPEFFECT_NONE;
}

void CW26ProgramEditorFrame::OnDragLeave() {
  // Both targets are reset, because OnDrop reads them and would otherwise act on a place the
  // pointer has left.
  if (mpHeader) mpHeader->ClearDragTargets();
  if (CW26ProgramPage* zone = ZonePage()) zone->dropZone = -1;
}

bool CW26ProgramEditorFrame::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  if (!mpProgram) return true;
  const bool browserDrag = CNode::mpHub && CNode::mpHub->DoCallback(eCBGetDragDevice, nullptr) != 0;
  const bool fromThisUnit = FromThisUnit();
  if (CHub::mpOSConnect) CHub::mpOSConnect->SetOverwriteFlag();
  CProgramData* programData = mpProgram->GetProgramData();
  CW26ProgramPage* zonePage = ZonePage();
  // Drop zones count from 1, and values of 0 or less mean none. A value of 3 is therefore passed
  // on below as zone 2.
  const signed char pageZone = zonePage ? zonePage->dropZone : -1;
  const signed char headerZone = mpHeader ? mpHeader->dropZone : -1;
  const bool keyHighlighted = mpHeader && mpHeader->HasHighlightedKey();

  if (CNode* node = CHub::GetDraggedNode(data, mpProgram)) {
    // The bytes have two layouts. With a key highlighted, byte 2 is its note and byte 3 the move
    // flag; otherwise byte 0 is the current keygroup and byte 1 the zone. Note 60 dropped as a
    // move gives {0, 0, 60, 1}; the third zone of keygroup 5 gives {5, 2, 0, 0}.
    uint8_t details[4] = {0, 0, 0, 0};
    if (keyHighlighted) {
      details[2] = static_cast<uint8_t>(mpHeader->GetHighlightNote());
      details[3] = effect == DROPEFFECT_MOVE ? 1 : 0;
    } else {
      details[0] = static_cast<uint8_t>(programData ? programData->GetCurrentKeygroup() : 0);
      // The zone page's target wins over the header's for a node; for a file the header's comes
      // first.
      if (pageZone > 0) details[1] = static_cast<uint8_t>(pageZone - 1);
      else if (headerZone > 0) details[1] = static_cast<uint8_t>(headerZone - 1);
    }
    DropData drop;
    drop.mpTarget = mpProgram;
    drop.mMove = 0;
    drop.mFlag = 0;
    drop.mpDetails = details;
    node->OnDropped(&drop);
  } else {
    const std::vector<std::string> files = DroppedFiles(data);
    const std::string path = files.empty() ? std::string() : files.front();
    const std::string tail = Tail4(path);
    if (tail == ".WAV" && programData) {
      bool loaded = true;
      // A file from this program's own unit is not sent again; the assignment below finds it by
      // name.
      if (!fromThisUnit) {
        CW26Device* device = mpProgram->GetDevice();
        std::string p = path;
        VelmoDownloadData download;
        download.mpPath = &p;
        download.mpDevice = device;
        // A missing device counts as a failed load, so nothing is assigned.
        loaded = device && device->LoadFile(&download, effect == DROPEFFECT_MOVE ? 1 : 0, 1);
      }
      if (loaded) {
        // The item the unit made of the file: a long name is cut as the link sends it.
        const std::string name = UnitItemNameOfFile(path);
        // A highlighted key makes a new keygroup for the sample; a zone target changes the current
        // keygroup. With neither, the sample is loaded but not assigned.
        if (keyHighlighted)
          programData->AddKeygroupForSample(name, static_cast<uchar>(mpHeader->GetHighlightNote()),
                                            effect == DROPEFFECT_MOVE ? 1 : 0);
        else if (headerZone > 0)
          programData->AssignSampleToKeygroup(name, static_cast<uchar>(headerZone - 1), CProgramData::kCurrent);
        else if (pageZone > 0)
          programData->AssignSampleToKeygroup(name, static_cast<uchar>(pageZone - 1), CProgramData::kCurrent);
      }
      // A browser drag hands over a copy in the program's scratch folder: that copy goes.
      if (browserDrag && IsScratchCopy(path)) {
        // With an error_code a failed removal is ignored instead of throwing.
        std::error_code ec;
        std::filesystem::remove(path, ec);
      }
    } else if (tail == ".WKG" && mpHeader) {
      mpHeader->OnDrop(data, effect, point);
    }
  }
  // The pages and the header are refreshed after every kind of drop. The targets are cleared last,
  // since the header's own OnDrop runs before this point.
  UpdateFromNode();
  if (mpHeader) mpHeader->ClearDragTargets();
  if (zonePage) zonePage->dropZone = -1;
  return true;
}

}  // namespace VELMO_NS
