/*
 * Lays out the six pages of a program window, folds them down to the main page and back, and
 * routes drops to the program. OnDragOver judges a drag and moves the keyboard's drop mark; OnDrop
 * then reads the marked key from the keyboard page, so the two share that state. mUnfolded ties
 * the rest together: it sets the view size and page visibility and decides whether drags are
 * taken. The pages are created in CreateSurfaces, and later code checks their pointers because
 * events can come without them.
 */
#include "editors/CK34ProgramEditorFrame.h"

#include <QIcon>
#include <filesystem>

#include "devices/common/protocol/SentFileNames.h"
#include "model/CFolderNode.h"
#include "framework/CHub.h"
#include "model/CK34Device.h"
#include "editors/CK34ProgramEnvelopePage.h"
#include "editors/CK34ProgramFilterPage.h"
#include "editors/CK34ProgramKeyboardPage.h"
#include "editors/CK34ProgramLfoPage.h"
#include "editors/CK34ProgramMainPage.h"
#include "editors/CK34ProgramZonePage.h"
#include "framework/COSConnect.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "controls/CSurfaceContainer.h"
#include "framework/CVelmoMsg.h"
#include "editors/K34DropFiles.h"
#include "model/K34Module.h"
#include "platform/ResourceModule.h"
#include "devices/common/editors/EditorWindowFactory.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW(CK34ProgramEditorFrame);

namespace {
constexpr const char* kNodesFormat = "application/x-velmo-nodes";

// Gives a null icon when there is no resource module, which the caller tests with isNull.
QIcon PluginIcon(UINT id) {
  velmo::ResourceModule* module = PluginResourceModule();
  return module ? module->Icon(static_cast<int>(id)) : QIcon();
}
}  // namespace

CK34ProgramEditorFrame::CK34ProgramEditorFrame() = default;

CK34ProgramEditorFrame::~CK34ProgramEditorFrame() = default;

bool CK34ProgramEditorFrame::CreateSurfaces() {
  // The node type is checked before the cast, and either failure ends the creation before any page
  // is made.
  CNode* node = mView.GetNode();
  if (!node || node->GetNodeType() != eNodeProgram) return false;
  mpProgram = dynamic_cast<CProgram*>(node);
  if (!mpProgram) return false;
  // Neighbouring pages overlap by one or two pixels: this one ends at y = 94 while the keyboard
  // page starts at 92. Change the rectangles together, or gaps appear between the pages.
  mpMain = new CK34ProgramMainPage(&mView, CRect(0, 0, 766, 94), 13500, mpProgram);
  mView.AddSurface(mpMain);
  mpKeyboard = new CK34ProgramKeyboardPage(&mView, CRect(0, 92, 766, 152), 13501, mpProgram);
  mView.AddSurface(mpKeyboard);
  mpFilter = new CK34ProgramFilterPage(&mView, CRect(0, 151, 382, 316), 13502, mpProgram);
  mView.AddSurface(mpFilter);
  mpLfo = new CK34ProgramLfoPage(&mView, CRect(382, 151, 766, 316), 13503, mpProgram);
  mView.AddSurface(mpLfo);
  mpZone = new CK34ProgramZonePage(&mView, CRect(0, 314, 194, 548), 13504, mpProgram);
  mView.AddSurface(mpZone);
  mpEnvelope = new CK34ProgramEnvelopePage(&mView, CRect(193, 314, 766, 548), 13506, mpProgram);
  mView.AddSurface(mpEnvelope);
  // The sizes of the small icon are added to the big one, so one QIcon holds both and Qt can pick
  // the best match. If the big one is missing, the small sizes alone still make an icon.
  QIcon icon = PluginIcon(kBigIcon);
  const QIcon small = PluginIcon(kSmallIcon);
  if (!small.isNull())
    for (const QSize& s : small.availableSizes()) icon.addPixmap(small.pixmap(s));
  if (!icon.isNull()) setWindowIcon(icon);
  // Attached after the pages have been built, with this frame as the context that OnProgramMessage
  // casts back.
  mpProgram->AttachUICallback(&CK34ProgramEditorFrame::OnProgramMessage, this);
  UpdateScrollSizes();
  return true;
}

void CK34ProgramEditorFrame::UpdateScrollSizes() {
  // Reads mUnfolded, so callers must set that first. The same height serves as scroll size and
  // maximum size: 546 unfolded, 104 folded.
  const int h = mUnfolded ? kUnfoldedHeight : kFoldedHeight;
  mView.SetScrollSizes(CSize(kWidth, h));
  SetMaxSize(CRect(0, 0, kWidth, h));
}

uint32_t CK34ProgramEditorFrame::OnProgramMessage(CVelmoMsg* msg, void* context) {
  auto* frame = static_cast<CK34ProgramEditorFrame*>(context);
  // A frame being destroyed ignores replies, since re-titling would touch a window on its way out.
  if (!frame || !msg || !msg->GetReply() || !frame->mpProgram || frame->mDestroying) return 1;
  const COlderReply r = ReplyIn(msg);
  // A program-name reply (checked whole: a short reply has no section or op to read).
  if (r.Valid() && (r.Section() == 0x0A || r.Section() == 0x2A) && r.Op() == 0x09 && frame->mView.GetNode())
    frame->ReTitle(frame->BaseTitle());
  return 1;
}

void CK34ProgramEditorFrame::OnActive(bool active) {
  if (mDestroying || !active || !mpProgram) return;
  CK34Device* device = mpProgram->GetMaster();
  if (device && device->DoProgramEditorsAutoActivate()) mpProgram->SetCurrentOnSampler();
}

void CK34ProgramEditorFrame::OnDoubleClick() { SetUnfolded(!mUnfolded); }

void CK34ProgramEditorFrame::OnReadSaveFlags() { SetUnfolded(ShowsWhole(GetSaveFlags())); }

void CK34ProgramEditorFrame::OnMaximize(bool on) {
  // The window manager's maximise of a folded window unfolds it to its remembered height.
  if (on != mUnfolded && IsCreated()) return SetUnfolded(on);
  // Reached when the state already matches or the window is not created yet. Only the flag and the
  // page visibility are brought in line, with no change of size.
  NoteShownWhole(on);
  mUnfolded = on;
  for (CControlSurface* page : {static_cast<CControlSurface*>(mpKeyboard), static_cast<CControlSurface*>(mpFilter),
                                static_cast<CControlSurface*>(mpLfo), static_cast<CControlSurface*>(mpZone),
                                static_cast<CControlSurface*>(mpEnvelope)})
    if (page) page->SetVisible(on);
  mView.viewport()->update();
}

void CK34ProgramEditorFrame::SetUnfolded(bool unfolded) {
  // Set before UpdateScrollSizes, which takes the height from it.
  mUnfolded = unfolded;
  NoteShownWhole(unfolded);
  int h;
  if (unfolded) {
    h = mUnfoldedHeight;
  } else {
    // The current height is kept before shrinking, so a window folded at 400 comes back at 400 and
    // not at the full 546.
    mUnfoldedHeight = height();
    h = kFoldedHeight;
  }
  // The limits change before the resize, because the maximum set for a folded window is 104, less
  // than the height being restored.
  UpdateScrollSizes();
  resize(width(), h);
  // Folded, the main page fills the whole 104 pixels; unfolded, it gives up ten of them to the
  // keyboard page below.
  if (mpMain) mpMain->SetBounds(CRect(0, 0, kWidth, unfolded ? 94 : 104));
  for (CControlSurface* page : {static_cast<CControlSurface*>(mpKeyboard), static_cast<CControlSurface*>(mpFilter),
                                static_cast<CControlSurface*>(mpLfo), static_cast<CControlSurface*>(mpZone),
                                static_cast<CControlSurface*>(mpEnvelope)})
    if (page) page->SetVisible(unfolded);
  // Hidden pages were not kept up to date while folded.
  if (unfolded && mpProgram) UpdateFromNode();
  mView.viewport()->update();
}

// Reads mpProgram without a check, so callers must have made sure there is one, as both drag
// handlers do.
bool CK34ProgramEditorFrame::IsOwnNodeDrag(COleDataObject* data) const {
  if (!data->hasFormat(kNodesFormat)) return false;
  // Nodes of another unit go as the files they are rendered to (see CHub::GetDraggedNode); a
  // drag of nodes no longer in the tree stays one of nodes, which drops nothing.
  CNode* node = DraggedNode(data);
  return !node || node->GetDeviceNode() == mpProgram->GetDeviceNode();
}

void CK34ProgramEditorFrame::OnDragLeave() {
  if (mpKeyboard) mpKeyboard->ClearDropHighlights();
}

DROPEFFECT CK34ProgramEditorFrame::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  // A folded window refuses all drags, since the pages that would take them are hidden.
  if (!data || !mpProgram || !mpKeyboard || !mUnfolded) return DROPEFFECT_NONE;
  const bool inZone = mpZone && mpZone->GetBounds().PtInRect(point);
  if (IsOwnNodeDrag(data)) {
    // Over the zone page a node drag counts as a copy without asking the keyboard; elsewhere the
    // keyboard decides. In both cases the program must also accept the node.
    DROPEFFECT effect = DROPEFFECT_COPY;
    if (!inZone) effect = mpKeyboard->CheckDrop(data, keyState, point, false);
    if (effect == DROPEFFECT_NONE) return DROPEFFECT_NONE;
    CNode* node = DraggedNode(data);
    return node && mpProgram->CanAcceptNodeDrop(node, eDropOnEditor) ? effect : DROPEFFECT_NONE;
  }
  const std::vector<std::string> files = DroppedFiles(data);
  if (files.size() != 1) return DROPEFFECT_NONE;
  if (HasExtension(files[0], ".WAV")) {
    // The keyboard is asked even over the zone page, and only its refusal there is turned into a
    // copy. The last argument is true just for keygroup files.
    const DROPEFFECT effect = mpKeyboard->CheckDrop(data, keyState, point, false);
    if (effect == DROPEFFECT_NONE && inZone) return DROPEFFECT_COPY;
    return effect;
  }
  if (HasExtension(files[0], ".NVG")) return mpKeyboard->CheckDrop(data, keyState, point, true);
  return DROPEFFECT_NONE;
}

bool CK34ProgramEditorFrame::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  if (!mpProgram || !mpKeyboard || !data) return true;
  CHub* hub = CNode::mpHub;
  const bool fromAnyDevice = hub && hub->DoCallback(eCBGetDragDevice, nullptr) != 0;
  const bool fromThisDevice = hub && hub->DoCallback(eCBGetDragDevice, mpProgram) != 0;
  if (COSConnect* os = CHub::mpOSConnect) os->SetOverwriteFlag();
  const bool move = effect == DROPEFFECT_MOVE;
  // Read before ClearDropHighlights at the end. Zero means that no key was hit, and the drop then
  // goes to the current zone of the current keygroup.
  const int key = mpKeyboard->GetDropNote();
  CProgramData* programData = mpProgram->GetProgramDataIfMade();
  const int keygroup = programData ? programData->GetCurrentKeygroup() : 0;
  // The page counts zones from 1 and the program from 0, so zone 2 is passed on as 1.
  const int zone = mpZone ? mpZone->GetCurrentZone() - 1 : 0;

  if (IsOwnNodeDrag(data)) {
    if (CNode* node = DraggedNode(data)) {
      // Bytes 0 and 1 name the keygroup and zone. A drop on a key clears them and fills the other
      // two instead: key 48 with a move gives 0, 0, 60, 1. The block is a local, so the pointer in
      // the drop data holds only during the OnDropped call.
      uint8_t block[4] = {static_cast<uint8_t>(keygroup), static_cast<uint8_t>(zone), 0, 0};
      if (key) {
        block[0] = 0;
        block[1] = 0;
        block[2] = static_cast<uint8_t>(key + 12);
        block[3] = move ? 1 : 0;
      }
      DropData drop;
      drop.mpTarget = mpProgram;
      drop.mMove = 0;
      drop.mpDetails = block;
      node->OnDropped(&drop);
    }
  } else if (const std::vector<std::string> files = DroppedFiles(data); files.size() == 1) {
    const std::string& path = files[0];
    if (HasExtension(path, ".WAV")) {
      // A sample dragged from this program's own unit is already there, so it is assigned without
      // loading. Any other file must load first, and a failed load assigns nothing.
      bool loaded = fromThisDevice;
      if (!fromThisDevice) {
        // The load takes a pointer to a string it may change, so it gets a copy; the path itself
        // is needed again for the item name and the removal.
        std::string file = path;
        VelmoDownloadData load;
        load.mpPath = &file;
        load.mpDevice = mpProgram->GetDeviceNode();
        loaded = mpProgram->LoadFile(&load, 1, move ? 1 : 0) != 0;
      }
      if (loaded) {
        // The item the unit made of the file: a long name is cut as the link sends it.
        const std::string name = UnitItemNameOfFile(path);
        if (key) mpProgram->AddKeygroupForSample(name, key + 12, move);
        else mpProgram->SetZoneSampleName(name, zone, keygroup);
      }
      // A file exported for the drag is removed again; nothing outside the program's own
      // export folders is ever deleted.
      if (fromAnyDevice && IsOwnExportedFile(path)) {
        // With an error code the removal does not throw, and a file that cannot be removed is
        // simply left. This step runs whether or not the load succeeded.
        std::error_code ec;
        std::filesystem::remove(path, ec);
      }
    } else if (HasExtension(path, ".NVG")) {
      mpKeyboard->OnDrop(data, effect, point);
    }
  }
  // Runs after every drop that got past the first check, even one that changed nothing, so the
  // pages and the keyboard marks end in a known state.
  UpdateFromNode();
  mpKeyboard->ClearDropHighlights();
  return true;
}

}  // namespace VELMO_NS
