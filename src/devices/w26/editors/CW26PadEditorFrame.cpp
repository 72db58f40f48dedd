/*
 * Shows one pad map in a window with a single control surface and turns drags onto its pads into
 * sample assignments. The frame keeps a plain pointer to the map, and the surface reads the map
 * back through the frame, so the pointer has to be set before a refresh. A drop first finds the
 * pad under the pointer, then either hands a dragged node its target or loads a .wav file into the
 * unit and assigns the item made of it. A static list of the editors lets ForDevice find the
 * window of a given unit.
 */
#include "editors/CW26PadEditorFrame.h"

#include <QUrl>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "devices/common/protocol/SentFileNames.h"
#include "model/CPad.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "editors/CW26PadEditorSurface.h"
#include "model/W26Module.h"
#include "devices/common/editors/EditorWindowFactory.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/Paths.h"
#include "platform/ResourceModule.h"
#include "platform/LocalPaths.h"

namespace VELMO_NS {

VELMO_EDITOR_WINDOW(CW26PadEditorFrame);

namespace {

// A function static, so the list exists by the time the first constructor registers itself.
std::vector<CW26PadEditorFrame*>& OpenEditors() {
  static std::vector<CW26PadEditorFrame*> editors;
  return editors;
}

// The one local file of a file drag whose name ends in ".wav" (any case); empty otherwise.
std::string SingleWav(COleDataObject* data) {
  const velmo::DroppedUrls urls = velmo::ReadDroppedUrls(data);
  // One local file beside a link that is not local is refused as well: both conditions must hold.
  if (urls.local.size() != 1 || !urls.notLocal.isEmpty()) return {};
  std::string path = urls.local.front();
  // With fewer than four characters, size() - 4 would wrap round and substr would throw.
  if (path.size() < 4) return {};
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == ".WAV" ? path : std::string();
}

// "PE", the map's name and its unit's, the title of the pad editor.
std::string TitleFor(const CPad& map, CW26Device* device) {
  return "PE " + map.GetName() + " [" + (device ? device->GetName() : std::string()) + "]";
}

// Only the copies the program wrote for browser drags are removed after a drop.
bool IsScratchCopy(const std::string& path) { return velmo::Paths::IsBelow(path, velmo::Paths::UploadCacheDir()); }

}  // namespace

CW26PadEditorFrame::CW26PadEditorFrame() { OpenEditors().push_back(this); }

CW26PadEditorFrame::~CW26PadEditorFrame() {
  // From here on ForDevice passes this window over and OnActive does nothing.
  mClosing = true;
  auto& editors = OpenEditors();
  editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
}

// An editor that is registered but not yet created, or already closing, does not count, so null
// can come back while the object still exists.
CW26PadEditorFrame* CW26PadEditorFrame::ForDevice(CW26Device* device) {
  if (!device) return nullptr;
  for (CW26PadEditorFrame* f : OpenEditors())
    if (f->GetNode() == device && f->IsCreated() && !f->mClosing) return f;
  return nullptr;
}

CW26Device* CW26PadEditorFrame::GetDevice() const { return dynamic_cast<CW26Device*>(GetNode()); }

unsigned char CW26PadEditorFrame::GetCurrentBank() { return mpSurface ? mpSurface->GetCurrentBank() : 0; }

bool CW26PadEditorFrame::CreateSurfaces() {
  CSurfaceContainer* view = GetView();
  view->SetScrollSizes(CSize(kWidth, kHeight));
  mpSurface = new CW26PadEditorSurface(view, CRect(0, 0, kWidth, kHeight), CW26PadEditorSurface::kBackground, this);
  view->AddSurface(mpSurface);
  if (velmo::ResourceModule* own = PluginResourceModule()) {
    const QIcon icon = own->Icon(int(kIcon));
    if (!icon.isNull()) setWindowIcon(icon);
  }
  return true;
}

void CW26PadEditorFrame::SetCurrentPad(CPad* map) {
  const bool visible = IsWindowVisible();
  if (visible) setUpdatesEnabled(false);
  if (map) {
    // Set before RefreshAll, because RefreshPad fetches the map through GetCurrentPad and not from
    // the argument. With null the map and title stay, and RefreshAll returns after setting the
    // bank buttons.
    mpMap = map;
    ReTitle(TitleFor(*map, GetDevice()));
  }
  if (mpSurface) mpSurface->RefreshAll(map);
  if (visible) {
    setUpdatesEnabled(true);
    GetView()->viewport()->repaint();
  }
}

void CW26PadEditorFrame::OnNodeRenamed(const CNode* node) {
  if (node && mpMap && mpMap->GetProgram() == node) ReTitle(TitleFor(*mpMap, GetDevice()));
}

void CW26PadEditorFrame::ForgetPad(CPad* map) {
  if (!map || map != mpMap) return;
  mpMap = nullptr;
}

// Entry is accepted without a look at the data; OnDragOver then decides by content and position.
DROPEFFECT CW26PadEditorFrame::OnDragEnter(QWidget*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }

DROPEFFECT CW26PadEditorFrame::OnDragOver(COleDataObject* data, DWORD, CPoint point) {
  if (!data || !mpSurface || !mpMap) return DROPEFFECT_NONE;
  CW26PadEditorSurface::HitRecord record;
  CProgram* program = mpMap->GetProgram();
  // A node drag is settled inside this block and does not fall through to the file test.
  // PadHitTest answers 0 unless a program's map is shown, so both kinds of drag are refused on the
  // other maps.
  if (CNode* node = CHub::GetDraggedNode(data, program)) {
    if (program && mpSurface->PadHitTest(point, record) && program->CanAcceptNodeDrop(node, eDropOnEditor))
      return DROPEFFECT_MOVE;
    return DROPEFFECT_NONE;
  }
  if (!SingleWav(data).empty() && mpSurface->PadHitTest(point, record)) return DROPEFFECT_MOVE;
  return DROPEFFECT_NONE;
}

bool CW26PadEditorFrame::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  const bool browserDrag = CNode::mpHub && CNode::mpHub->DoCallback(eCBGetDragDevice, nullptr) != 0;
  if (CHub::mpOSConnect) CHub::mpOSConnect->SetOverwriteFlag();
  CProgram* program = mpMap ? mpMap->GetProgram() : nullptr;
  CW26PadEditorSurface::HitRecord record;
  // 0 stands for no surface, no program or no zone field under the point, which is why mpSurface
  // and program need no further test below.
  const UINT pad = mpSurface && program ? mpSurface->PadHitTest(point, record) : 0;
  if (!pad) return true;
  if (CNode* node = CHub::GetDraggedNode(data, program)) {
    // The keygroup byte is the pad's note plus one: a drop on the third zone of a pad with note 36
    // gives {37, 2, 0, 0}. The array lasts as long as this block.
    uint8_t details[4] = {record.keygroup, record.zone, 0, 0};
    DropData drop;
    drop.mpTarget = program;
    drop.mpDetails = details;
    node->OnDropped(&drop);
  } else if (const std::string path = SingleWav(data); !path.empty()) {
    // A file dragged from the program's own unit is not loaded again; it goes straight to the
    // assignment by name.
    const bool fromThisUnit = CNode::mpHub && CNode::mpHub->DoCallback(eCBGetDragDevice, program) != 0;
    bool loaded = true;
    if (!fromThisUnit) {
      CW26Device* device = program->GetDevice();
      std::string p = path;
      VelmoDownloadData download;
      download.mpPath = &p;
      download.mpDevice = device;
      loaded = device && device->LoadFile(&download, effect == DROPEFFECT_MOVE ? 1 : 0, 1);
    }
    // A failed load skips the assignment, but the scratch copy below is removed either way.
    if (loaded)
      if (CProgramData* programData = program->GetProgramData())
        programData->AssignSampleToKeygroup(UnitItemNameOfFile(path), record.zone, record.keygroup);
    if (browserDrag && IsScratchCopy(path)) {
      // The error_code form keeps a failed removal from throwing out of the drop.
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  }
  mpSurface->RefreshPad(pad);
  return true;
}

void CW26PadEditorFrame::OnActive(bool active) {
  CProgram* program = mpMap ? mpMap->GetProgram() : nullptr;
  if (mClosing || !program) return;
  if (active) {
    // The edit mode is one value shared by the whole class of programs, so it is saved here and
    // put back when the window loses activation.
    mSavedEditMode = CProgram::mKeygroupEditMode;
    program->SetKeygroupEditMode(0);
  } else {
    program->SetKeygroupEditMode(static_cast<uchar>(mSavedEditMode));
  }
}

uint32_t CW26PadEditorFrame::OnProgramEditorMessage(CW26Msg* message, CW26PadEditorFrame* frame) {
  if (!message || !frame || !frame->mpMap || !frame->mpSurface) return 1;
  CProgram* program = frame->mpMap->GetProgram();
  // Replies for a program other than the one whose map is shown are ignored.
  if (!program || message->GetTarget() != program) return 1;
  frame->mpSurface->OnProgramMessage(message, frame->mpMap);
  return 1;
}

}  // namespace VELMO_NS
