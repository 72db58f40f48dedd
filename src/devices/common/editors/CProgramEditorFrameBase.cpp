#include "devices/common/editors/CProgramEditorFrameBase.h"

#include <QAction>
#include <QMenu>

#include "controls/CSurfaceContainer.h"
#include "editors/EditorTraits.h"
#include "platform/ResourceModule.h"

namespace VELMO_NS {

CProgramEditorFrameBase::MenuRunner& CProgramEditorFrameBase::RunMenu() {
  static MenuRunner runner;
  return runner;
}

CProgramEditorFrameBase::~CProgramEditorFrameBase() {
  mDestroying = true;
  if (mpProgram && mpProgram->GetUICallbackContext() == this) mpProgram->AttachUICallback(nullptr, nullptr);
  mpProgram = nullptr;
}

std::string CProgramEditorFrameBase::BaseTitle() const {
  CNode* device = mpProgram ? mpProgram->GetDeviceNode() : nullptr;
  return (mpProgram ? mpProgram->GetName() : std::string()) + " [" + (device ? device->GetName() : std::string()) + "]";
}

void CProgramEditorFrameBase::SetActive(bool active) {
  mActiveShown = active;
  if (!mpProgram || !IsCreated() || mDestroying) return;
  ReTitle(ShownTitle());
}

std::string CProgramEditorFrameBase::ShownTitle() const { return BaseTitle() + (mActiveShown ? " [active] " : ""); }

void CProgramEditorFrameBase::BuildThemeMenu(QMenu& menu) {
  // The packs in the folders as the menu opens: one copied in or removed while the program runs
  // shows or goes without a restart. Only the folders are listed (no pack is opened), and the
  // ids stay those of this menu until the next one opens.
  BuildProgramThemeMenu();
  const std::vector<ProgramThemeItem>& themes = ProgramThemeMenu();
  for (const ProgramThemeItem& item : themes) menu.addAction(QString::fromStdString(item.title))->setData(item.id);
  if (themes.empty()) menu.addAction(QStringLiteral("No program themes installed"))->setEnabled(false);
}

void CProgramEditorFrameBase::BuildNodeMenu(QMenu& menu) {
  mMenuItemCount = 0;
  if (!mpProgram) return;
  unsigned short i = 0;
  for (;; ++i) {
    const std::string text = mpProgram->GetMenuItemText(i);
    if (text.empty()) break;
    if (text == "-") {
      menu.addSeparator();
      continue;
    }
    const unsigned short flags = mpProgram->GetMenuItemFlags(i, 1);
    QAction* a = menu.addAction(QString::fromStdString(text));
    a->setData(static_cast<UINT>(i + 1));
    a->setEnabled((flags & 2) != 0);
    if (flags & 1) {
      a->setCheckable(true);
      a->setChecked(true);
    }
  }
  mMenuItemCount = i;
}

void CProgramEditorFrameBase::TrackMenu(QMenu& menu, CPoint viewPoint) {
  const CPoint client = viewPoint - mView.GetDeviceScrollPosition();
  const QPoint global = mView.viewport()->mapToGlobal(QPoint(client.x, client.y));
  UINT id = 0;
  if (const MenuRunner& run = RunMenu()) {
    id = run(menu, global);
  } else if (QAction* chosen = menu.exec(global)) {
    id = chosen->data().toUInt();
  }
  if (id) OnCommand(id, 0);
}

// The view hands clicks over in view coordinates (its scroll position already added).
void CProgramEditorFrameBase::OnLeftClick(UINT, CPoint point) {
  mMenuItemCount = 0;
  if (!mThemeHotspot.PtInRect(point)) return;
  QMenu menu(this);
  BuildThemeMenu(menu);
  TrackMenu(menu, point);
}

void CProgramEditorFrameBase::OnRightClick(UINT, CPoint point) {
  mMenuItemCount = 0;
  if (!mpProgram) return;
  QMenu menu(this);
  // The spot is looked for where it shows: the click less the scroll position.
  if (mThemeHotspot.PtInRect(point - mView.GetDeviceScrollPosition())) BuildThemeMenu(menu);
  else BuildNodeMenu(menu);
  TrackMenu(menu, point);
}

bool CProgramEditorFrameBase::OnCommand(UINT id, int code) {
  if (!IsCreated()) return false;
  if (code != 0) return true;
  if (id >= 1 && id <= mMenuItemCount) {
    mMenuItemCount = 0;
    if (mpProgram) mpProgram->OnMenuCommand(static_cast<unsigned short>(id - 1));
    return true;
  }
  auto* device = mpProgram ? dynamic_cast<EditorTraits::Device*>(mpProgram->GetDeviceNode()) : nullptr;
  // A theme that loads nothing leaves the current one in place.
  if (device)
    if (std::shared_ptr<velmo::ResourceModule> theme = OnProgramThemeCommand(id, device))
      device->SetProgramThemeResource(std::move(theme));
  return true;
}

DROPEFFECT CProgramEditorFrameBase::OnDragEnter(QWidget*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }

}  // namespace VELMO_NS
