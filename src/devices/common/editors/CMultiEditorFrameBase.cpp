/*
 * Runs a window with one strip per part of a multi. MakeStrips takes the multi from the view,
 * builds the strips and attaches the callback, and the destructor undoes this in reverse. Strips
 * keep no part pointer but ask the frame for its multi, so mpMulti has to be set before the first
 * strip is made and stay set until the last is deleted. Clicks and drops arrive as view points,
 * become strip indexes through StripAt, and end in a node command, a node drop or AssignProgram,
 * which the derived frame supplies.
 */
#include "devices/common/editors/CMultiEditorFrameBase.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cctype>

#include "devices/common/protocol/SentFileNames.h"
#include "controls/CControlSurface.h"
#include "devices/common/editors/CMultiStripBase.h"
#include "platform/TitleBar.h"
#include "controls/CSurfaceContainer.h"
#include "editors/EditorTraits.h"
#include "framework/CHub.h"
#include "framework/CNode.h"
#include "framework/COSConnect.h"
#include "platform/ResourceModule.h"
#include "platform/LocalPaths.h"

namespace VELMO_NS {

namespace {

// Compares the last four characters without regard to case, so "Bass.nvp" passes and
// "Bass.nvp.bak" does not. The cast to unsigned char keeps toupper defined for bytes above 127, as
// in UTF-8 names.
bool IsProgramFile(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".NVP";
}

// Where a browser drag comes from: 0 from no unit, 1 from the multi's own unit, 2 from another.
int DragSource(CNode* multi) {
  // The first call, with no node, asks whether any unit is the source; the second asks about this
  // multi. With a null multi a drag from a unit counts as 2.
  CHub* hub = CNode::mpHub;
  if (!hub || !hub->DoCallback(eCBGetDragDevice, nullptr)) return 0;
  return multi && hub->DoCallback(eCBGetDragDevice, multi) ? 1 : 2;
}

}  // namespace

CMultiEditorFrameBase::MenuRunner& CMultiEditorFrameBase::MenuHook() {
  static MenuRunner hook;
  return hook;
}

CMultiEditorFrameBase::CMultiEditorFrameBase() {
  mView.SetEmptyColour(RGB(25, 27, 31));
  // A window wider than its strips (widened for its title) shows the strips' panel right of
  // the last one, not a dark band.
  mView.SetEmptyLikeSurfaces(true);
}

CMultiEditorFrameBase::~CMultiEditorFrameBase() {
  // Activation notices that arrive while the window goes do nothing; the strips go while the
  // frame can still answer them, and the multi forgets this frame's callback.
  mDestroying = true;
  // Must run while mpMulti is still set: each strip's destructor looks up its part through this
  // frame to take its callback off.
  DeleteStrips();
  // The context check leaves the callback alone if another owner has attached its own since.
  if (mpMulti && mpMulti->GetUICallbackContext() == this) mpMulti->AttachUICallback(nullptr, nullptr);
}

// The view first drops its note of the control under the mouse, which belongs to a strip about to
// go. Each strip leaves the array before it is deleted, so the array never holds a dead pointer.
void CMultiEditorFrameBase::DeleteStrips() {
  mView.ClearControlWithMouse();
  auto& surfaces = mView.GetSurfaceArray();
  while (!surfaces.empty()) {
    CControlSurface* s = surfaces.back();
    surfaces.pop_back();
    delete s;
  }
}

bool CMultiEditorFrameBase::MakeStrips(int scrollHeight, std::initializer_list<int> icons,
                                       VelmoUICallback multiCallback) {
  mpMulti = nullptr;
  mView.SetHScrollStep(CMultiStripBase::kStripWidth);
  CMulti* multi = dynamic_cast<CMulti*>(mView.GetNode());
  if (!multi || multi->GetNodeType() != eNodeMulti) return false;
  // Set before the NewStrip calls below, because a strip reaches its part through GetMulti.
  mpMulti = multi;
  const unsigned short count = multi->GetPartCount();
  // The width follows the part count: 16 parts at 50 pixels make 800.
  mView.SetScrollSizes(CSize(CMultiStripBase::kStripWidth * count, scrollHeight));
  for (unsigned short i = 0; i < count; ++i) mView.AddSurface(NewStrip(i));
  mPartCount = count;

  if (velmo::ResourceModule* own = PluginResourceModule()) {
    QIcon icon;
    // Merges the sizes of all the given icons into one window icon. If none yields a pixmap, the
    // window keeps the icon it had.
    for (int id : icons) {
      const QIcon one = own->Icon(id);
      for (const QSize& size : one.availableSizes()) icon.addPixmap(one.pixmap(size));
    }
    if (!icon.isNull()) setWindowIcon(icon);
  }
  multi->AttachUICallback(multiCallback, this);
  return true;
}

// A remake would delete the strip whose control is still on the call stack. With 16 strips shown
// and 32 parts now in the multi, it is queued and the caller must stop; with equal counts the
// answer is false and the caller goes on. Passing `this` as the timer's context drops the call if
// the window is gone by then.
bool CMultiEditorFrameBase::PutOffRemake(std::function<void()> again) {
  CMulti* multi = GetMulti();
  if (!InStripCall() || !multi || mPartCount == multi->GetPartCount()) return false;
  QTimer::singleShot(0, this, std::move(again));
  return true;
}

CMultiPart* CMultiEditorFrameBase::StripPart(size_t strip) {
  CMultiStripBase* s = GetStrip(strip);
  return s ? s->GetPart() : nullptr;
}

size_t CMultiEditorFrameBase::GetStripCount() { return mView.GetSurfaceArray().size(); }

CMultiStripBase* CMultiEditorFrameBase::GetStrip(size_t index) {
  auto& surfaces = mView.GetSurfaceArray();
  return index < surfaces.size() ? dynamic_cast<CMultiStripBase*>(surfaces[index]) : nullptr;
}

std::string CMultiEditorFrameBase::BaseTitle() const {
  if (!mpMulti) return std::string();
  CNode* device = mpMulti->GetDeviceNode();
  // Without a device the brackets stay empty, as in "Live []".
  return mpMulti->GetName() + " [" + (device ? device->GetName() : std::string()) + "]";
}

CMulti* CMultiEditorFrameBase::GetMulti() const { return dynamic_cast<CMulti*>(mpMulti); }

unsigned short CMultiEditorFrameBase::MultiPartCount() const {
  CMulti* multi = GetMulti();
  return multi ? multi->GetPartCount() : 0;
}

bool CMultiEditorFrameBase::StripHasPart(size_t strip) {
  CMultiStripBase* s = GetStrip(strip);
  return s && s->HasPart();
}

void CMultiEditorFrameBase::SetPartLEDs(const unsigned char* activity, size_t count) {
  if (!activity) return;
  // The shorter of the two lengths wins, so neither the activity bytes nor the strips are read
  // past their end.
  const size_t n = std::min(count, GetStripCount());
  for (size_t i = 0; i < n; ++i)
    if (CMultiStripBase* s = GetStrip(i)) s->SetLED(activity[i]);
}

void CMultiEditorFrameBase::SetActive(bool active) {
  std::string title = BaseTitle();
  if (active) {
    title += " [active] ";
  } else {
    for (size_t i = 0; i < GetStripCount(); ++i)
      if (CMultiStripBase* s = GetStrip(i)) s->SetLED(0);
  }
  mActiveShown = active;
  ReTitle(title);
  FitTitle();
}

// Widens but never shrinks the window: at width 400 with 520 needed it becomes 520, while at 800
// only the minimum changes. The maximum is raised before the resize, which would otherwise be cut
// to it.
void CMultiEditorFrameBase::FitTitle() {
  if (!IsCreated()) return;
  const int need = velmo::TitleFitWidth(*this);
  setMinimumWidth(need);
  if (maximumWidth() < need) setMaximumWidth(need);
  if (width() < need) resize(need, height());
}

void CMultiEditorFrameBase::changeEvent(QEvent* e) {
  CContainerFrame::changeEvent(e);
  if (e->type() == QEvent::WindowTitleChange) FitTitle();
}

unsigned short CMultiEditorFrameBase::StripAt(CPoint point) {
  const int i = PtToSurfaceIndex(point);
  return i < 0 ? kNoStrip : static_cast<unsigned short>(i);
}

// ---- Node menu ----

std::vector<CMultiEditorFrameBase::MenuEntry> CMultiEditorFrameBase::NodeMenu() const {
  std::vector<MenuEntry> entries;
  if (!mpMulti) return entries;
  // The node menus are short; the bound only guards against a node that never ends its list.
  for (unsigned short i = 0; i < 256; ++i) {
    std::string text = mpMulti->GetMenuItemText(i);
    if (text.empty()) break;
    entries.push_back({std::move(text), mpMulti->GetMenuItemFlags(i, 1)});
  }
  return entries;
}

void CMultiEditorFrameBase::OnRightClick(UINT, CPoint point) {
  if (!mpMulti) return;
  // Noted before NodeMenu is called, since the multi's entries may depend on the strip that was
  // clicked.
  NoteContextPart(StripAt(point));
  mMenuItemCount = 0;
  const CPoint scroll = mView.GetDeviceScrollPosition();
  // The point includes the scroll position, which the viewport does not: x 730 scrolled by 500 is
  // 230 on the viewport.
  const QPoint global = mView.viewport()->mapToGlobal(QPoint(point.x - scroll.x, point.y - scroll.y));
  const CPoint screen(global.x(), global.y());
  const std::vector<MenuEntry> entries = NodeMenu();
  mMenuItemCount = static_cast<unsigned short>(entries.size());
  UINT chosen = 0;
  if (MenuHook()) {
    chosen = MenuHook()(entries, screen);
  } else {
    QMenu menu(this);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].text == "-") {
        menu.addSeparator();
        continue;
      }
      QAction* a = menu.addAction(QString::fromStdString(entries[i].text));
      // Separators use up a number too, so ids match the node's own indexes: in "Copy", "-",
      // "Paste", the last has id 3 and reaches the node as 2. Id 0 stays free for no choice.
      a->setData(static_cast<int>(i + 1));
      a->setEnabled((entries[i].flags & 2) != 0);
      if (entries[i].flags & 1) {
        a->setCheckable(true);
        a->setChecked(true);
      }
    }
    QPointer<CMultiEditorFrameBase> alive(this);
    QAction* a = menu.exec(global);
    if (!alive) return;
    chosen = a ? static_cast<UINT>(a->data().toInt()) : 0;
  }
  // The command may delete the multi and this window with it: nothing is touched after it.
  if (chosen) {
    OnCommand(chosen, 0);
    return;
  }
  mMenuItemCount = 0;
}

bool CMultiEditorFrameBase::OnCommand(UINT id, int code) {
  // Ids are valid only for the menu last shown. The count is cleared before the command runs, so
  // the same id sent again does nothing.
  if (code == 0 && id >= 1 && id < static_cast<UINT>(mMenuItemCount) + 1 && mpMulti) {
    // The command may delete the multi, and this window with it: nothing is touched after.
    mMenuItemCount = 0;
    mpMulti->OnMenuCommand(static_cast<unsigned short>(id - 1));
    return true;
  }
  mMenuItemCount = 0;
  return true;
}

// ---- Drag and drop ----

bool CMultiEditorFrameBase::ControlHeld(DWORD keyState) {
  // Either source is enough: the key state passed with the drag or the keyboard as it is now.
  return (keyState & MK_CONTROL) != 0 ||
         (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != Qt::NoModifier;
}

std::vector<std::string> CMultiEditorFrameBase::ProgramFiles(COleDataObject* data) {
  std::vector<std::string> files;
  for (std::string& path : velmo::ReadDroppedUrls(data).local)
    if (IsProgramFile(path)) files.push_back(std::move(path));
  return files;
}

DROPEFFECT CMultiEditorFrameBase::OnDragOver(COleDataObject* data, DWORD keyState, CPoint) {
  if (!mpMulti || !data) return DROPEFFECT_NONE;
  const DROPEFFECT accepted = ControlHeld(keyState) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  const std::vector<CNode*> nodes = CNode::mpHub ? CNode::mpHub->DraggedNodes(data) : std::vector<CNode*>();
  // Browser nodes take precedence; the file list is looked at only when the drag carries none.
  if (!nodes.empty()) {
    CNode* node = nodes.front();  // an editor takes the first node dropped
    return node && mpMulti->CanAcceptNodeDrop(node, eDropOnEditor) ? accepted : DROPEFFECT_NONE;
  }
  if (ProgramFiles(data).empty()) return DROPEFFECT_NONE;
  // Program files from the computer, or from this multi's own unit.
  return DragSource(mpMulti) == 2 ? DROPEFFECT_NONE : accepted;
}

bool CMultiEditorFrameBase::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
  if (!mpMulti || !data) return true;
  const int source = DragSource(mpMulti);
  if (COSConnect* os = CHub::mpOSConnect) os->SetOverwriteFlag();
  unsigned short strip = StripAt(point);
  const bool move = effect == DROPEFFECT_MOVE;

  const std::vector<CNode*> nodes = CNode::mpHub ? CNode::mpHub->DraggedNodes(data) : std::vector<CNode*>();
  if (!nodes.empty()) {
    CNode* node = nodes.front();  // an editor takes the first node dropped
    if (node) {
      DropData drop;
      drop.mpTarget = mpMulti;
      drop.mMove = move ? 1 : 0;
      drop.mFlag = 0;
      // Points at a local variable, so it holds only during OnDropped. It may be kNoStrip when the
      // drop missed the strips.
      drop.mpDetails = &strip;
      node->OnDropped(&drop);
    }
  } else if (source != 2 && strip != kNoStrip && StripHasPart(strip)) {
    const std::vector<std::string> files = ProgramFiles(data);
    // Capped so that the 16-bit counter below cannot wrap.
    const uint16_t n = static_cast<uint16_t>(std::min<size_t>(files.size(), 0xFFFF));
    CNode* device = mpMulti->GetDeviceNode();
    size_t at = strip;
    // Files fill consecutive strips from the one under the pointer. Three files dropped on the
    // third of four strips fill strips 2 and 3 (counted from 0), and the third file is not loaded.
    // Files from the multi's own unit skip the load and are just assigned.
    for (uint16_t i = 0; i < n; ++i) {
      if (source == 0) {
        // From the computer: the file goes into the unit first; a failure ends the drop.
        std::string path = files[i];
        VelmoDownloadData load;
        load.mpPath = &path;
        load.mpDevice = mpMulti;
        load.mFileCount = n;
        load.mFileIndex = i;
        // Leaves before AssignProgram, so the strip keeps its program; files assigned earlier
        // stay, and AfterDrop still runs.
        if (!device || !device->LoadFile(&load, move ? 1 : 0, 1)) break;
      }
      // The item the unit made of the file: a long name is cut as the link sends it.
      AssignProgram(at, UnitItemNameOfFile(files[i]));
      ++at;
      if (at >= GetStripCount() || !StripHasPart(at)) break;
    }
  }
  AfterDrop();
  return true;
}

}  // namespace VELMO_NS
