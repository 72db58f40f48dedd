#include "controls/CContainerFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QKeyEvent>
#include <QScreen>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CEditorList.h"
#include "controls/CHiddenWnd.h"
#include "framework/CNode.h"

bool CContainerFrame::mSavePosition = false;

namespace {
CRect ScreenRect() {
  if (const QScreen* s = QGuiApplication::primaryScreen()) return CRect::From(s->geometry());
  return CRect(0, 0, 1024, 768);
}

// The program's main window, whose screen new editor windows open on.
const QWidget* MainWindow() {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<const QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

// A frame like the main window's, for windows placed before the window manager framed them.
QMargins FrameOf(const QWidget* w) {
  if (!w) return CComCtrls::FrameMargins(nullptr);
  const QRect f = w->frameGeometry(), g = w->geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// New windows step down and right by this much from one that holds their place, which leaves
// its title bar in sight.
constexpr int kStep = 28;

long long AreaOf(const QRect& r) { return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height(); }

// Of the places lo..hi of a window `size` long on one axis, the end where it overlaps
// from..to least; of two ends that overlap as much, the far one. Between its ends the overlap
// rises, stays and falls again, so it is least at one of them.
int LeastOverlap(int lo, int hi, int size, int from, int to) {
  auto overlap = [&](int at) { return std::max(0, std::min(at + size, to) - std::max(at, from)); };
  return overlap(lo) < overlap(hi) ? lo : hi;
}

// The screen new windows open on: the main window's, else the primary one.
const QScreen* MainScreen() {
  const QWidget* main = MainWindow();
  const QScreen* screen = main ? main->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

// One axis of a window on a screen drawn at a scale factor, in device pixels. The desktop puts
// a window's inside at the device pixel nearest its place and makes it the nearest whole
// number of device pixels long, each rounded by itself, halves up: at 1.5, a window 500 long
// at 567 covers device pixels 851 to 1600, one past the end of a screen 1067 long (1600
// pixels). The lengths it reports (the screen's, the frame's) are its device lengths rounded
// the same way, so the frame is taken at the most and the area at the least device pixels
// they may be.
struct DeviceAxis {
  double factor;
  int origin;
  int Place(int v) const { return origin + qRound((v - origin) * factor); }
  int Length(int n) const { return qRound(n * factor); }
  // The most device pixels a length reported as `n` may be.
  int Most(int n) const { return static_cast<int>(std::ceil((n + 0.5) * factor + 1e-9)) - 1; }
  // The least device pixels a length reported as `n` may be.
  int Least(int n) const { return static_cast<int>(std::ceil((n - 0.5) * factor - 1e-9)); }

  // Brings the window's inside (`pos`, `size` long, its frame `before` and `after` it) with its
  // frame into the area's device pixels: moved in from the edges, then one pixel shorter at a
  // time while it does not fit.
  void Fit(int& pos, int& size, int before, int after, int areaPos, int areaSize) const {
    const int lo = origin + Most(areaPos - origin),
              hi = origin + std::max(0, Least(areaPos - origin)) + Least(areaSize);
    const int b = Most(before), a = Most(after);
    const auto start = [&](int p) { return Place(p) - b; };
    const auto end = [&](int p, int n) { return Place(p) + Length(n) + a; };
    for (;;) {
      while (start(pos) < lo) ++pos;
      while (end(pos, size) > hi && start(pos - 1) >= lo) --pos;
      if (end(pos, size) <= hi || size <= 1) return;
      --size;
    }
  }
};
}  // namespace

CContainerFrame::ScreenScale CContainerFrame::ScaleOf(const QScreen* screen) {
  if (!screen || !(screen->devicePixelRatio() > 0)) return {};
  return {screen->devicePixelRatio(), screen->geometry().topLeft()};
}

QRect CContainerFrame::FitInto(QRect client, const QMargins& frame, const QRect& area, const ScreenScale& scale) {
  int width = std::max(1, std::min(client.width(), area.width() - frame.left() - frame.right()));
  int height = std::max(1, std::min(client.height(), area.height() - frame.top() - frame.bottom()));
  int left = std::clamp(client.left(), area.left() + frame.left(),
                        std::max(area.left() + frame.left(), area.right() + 1 - frame.right() - width));
  int top = std::clamp(client.top(), area.top() + frame.top(),
                       std::max(area.top() + frame.top(), area.bottom() + 1 - frame.bottom() - height));
  // At a scale of 1 the device pixels are these and the window fits already.
  if (scale.factor != 1 && scale.factor > 0) {
    DeviceAxis{scale.factor, scale.origin.x()}.Fit(left, width, frame.left(), frame.right(), area.left(), area.width());
    DeviceAxis{scale.factor, scale.origin.y()}.Fit(top, height, frame.top(), frame.bottom(), area.top(), area.height());
  }
  return QRect(left, top, width, height);
}

QRect CContainerFrame::OpeningPlace(QSize client, const QMargins& frame, const QRect& area, const QRect& main,
                                    const std::vector<QRect>& titleBars) {
  // The window as large as the area lets it be; the places below are its frame's top left.
  const QSize size = FitInto(QRect(area.topLeft(), client), frame, area).size();
  const QSize outer = size.grownBy(frame);
  const QRect m = main.intersected(area);
  // A step down clears the tallest title bar.
  int step = std::max(kStep, frame.top());
  for (const QRect& bar : titleBars) step = std::max(step, bar.height());
  auto fits = [&outer](const QRect& room) { return room.width() >= outer.width() && room.height() >= outer.height(); };
  auto whole = [&outer](const QRect& room, QPoint at) { return room.contains(QRect(at, outer)); };
  // How badly a place hides the open windows' titles: how many title bars it hides for the
  // most part, then how many it covers at all (a panel's name may sit at either end of its bar).
  auto hides = [&](QPoint at) {
    const QRect r(at, outer);
    std::pair<int, int> n{0, 0};
    for (const QRect& bar : titleBars) {
      const long long covered = AreaOf(r.intersected(bar));
      n.first += 2 * covered > AreaOf(bar);
      n.second += covered > 0;
    }
    return n;
  };
  auto result = [&](QPoint at) { return QRect(at + QPoint(frame.left(), frame.top()), size); };

  // The rooms reach to the screen's edges: right of the main window from the top of the screen
  // to its bottom, below it from the left edge to the right one.
  QRect room = area;
  QPoint first = area.topLeft();
  if (!m.isEmpty()) {
    const QRect right(QPoint(m.right() + 1, area.top()), area.bottomRight());
    const QRect below(QPoint(area.left(), m.bottom() + 1), area.bottomRight());
    if (fits(right)) {
      room = right;
      first = QPoint(right.left(), std::clamp(m.top(), right.top(), right.bottom() + 1 - outer.height()));
    } else if (fits(below)) {
      room = below;
      first = QPoint(std::clamp(m.left(), below.left(), below.right() + 1 - outer.width()), below.top());
    } else {
      first =
          QPoint(LeastOverlap(area.left(), area.right() + 1 - outer.width(), outer.width(), m.left(), m.right() + 1),
                 LeastOverlap(area.top(), area.bottom() + 1 - outer.height(), outer.height(), m.top(), m.bottom() + 1));
    }
  }
  const std::pair<int, int> none{0, 0};
  for (QPoint at = first; whole(room, at); at += QPoint(step, step))
    if (hides(at) == none) return result(at);

  // Every place of the room, then of the whole area, on a grid through the first place: the
  // first that leaves every title bar in sight, in the order of how much of the main window
  // each covers and how far each lies from the first place; when none does, the one that
  // hides least.
  struct Place {
    long long covered, distance;
    QPoint at;
  };
  QPoint best = first;
  std::pair<int, int> least = hides(first);
  for (const QRect& r : {room, area}) {
    std::vector<Place> places;
    const int startX = first.x() - (first.x() - r.left()) / step * step;
    const int startY = first.y() - (first.y() - r.top()) / step * step;
    for (int y = startY; y + outer.height() <= r.bottom() + 1; y += step)
      for (int x = startX; x + outer.width() <= r.right() + 1; x += step) {
        const QPoint at(x, y), d = at - first;
        places.push_back({AreaOf(QRect(at, outer).intersected(m)),
                          static_cast<long long>(d.x()) * d.x() + static_cast<long long>(d.y()) * d.y(), at});
      }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
      return a.covered != b.covered ? a.covered < b.covered : a.distance < b.distance;
    });
    for (const Place& p : places) {
      const std::pair<int, int> h = hides(p.at);
      if (h == none) return result(p.at);
      if (h < least) least = h, best = p.at;
    }
    if (r == area) break;
  }
  return result(best);
}

QRect CContainerFrame::TitleBar(const QMargins& typical) const {
  const QRect f = frameGeometry(), g = geometry();
  if (g.top() > f.top()) return QRect(f.left(), f.top(), f.width(), g.top() - f.top());
  // Not framed yet: where its frame's title bar will be.
  if ((mTitleBar || windowFlags().testFlag(Qt::Tool)) && typical.top() > 0)
    return QRect(g.left() - typical.left(), g.top() - typical.top(), g.width() + typical.left() + typical.right(),
                 typical.top());
  // Without a frame (a panel that shows its name along its own top, or no window manager):
  // the strip along its top that a window one step further down leaves in sight.
  return QRect(g.left(), g.top(), g.width(), kStep);
}

QRect CContainerFrame::MainScreenArea(QMargins* frame) {
  if (frame) *frame = FrameOf(MainWindow());
  const QScreen* screen = MainScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect CContainerFrame::FitOnScreens(const QRect& client, const QMargins& frame) {
  const QScreen* screen = nullptr;
  long long best = 0;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->availableGeometry().intersected(client);
    const long long size = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
    if (size > best) best = size, screen = s;
  }
  if (best == 0) screen = MainScreen();
  return FitInto(client, frame, screen ? screen->availableGeometry() : MainScreenArea(), ScaleOf(screen));
}

CContainerFrame::CContainerFrame() : QWidget(nullptr), mView(this) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  mView.setFocusPolicy(Qt::NoFocus);
}

CContainerFrame::~CContainerFrame() {
  for (auto& [id, qtId] : mTimers) killTimer(qtId);
  mTimers.clear();
  if (IsWindowVisible() && (mSavePosition || mSavePlacement)) SavePlacement();
  if (CEditorList* list = CComCtrls::GetEditorList()) list->DeleteWindow(this);
  mView.CloseValEdit();
}

bool CContainerFrame::PlacementKey(std::string& section, std::string& entry) const {
  if (!mpNode) return false;
  CNode* device = mpNode->GetDeviceNode();
  if (!device) return false;
  section = device->GetName();
  entry = mPlacementEntry.empty() ? mpNode->GetName() + " WP" : mPlacementEntry;
  return true;
}

bool CContainerFrame::ReadPlacement(CNode* node, WINDOWPLACEMENT& wp) const {
  if (!node || !(mSavePosition || mSavePlacement) || !node->GetDeviceNode()) return false;
  const std::string entry = mPlacementEntry.empty() ? node->GetName() + " WP" : mPlacementEntry;
  if (!CComCtrls::ReadPlacementFromPrefs(node->GetDeviceNode()->GetName(), entry, wp)) return false;
  // A rectangle too small to be a window is taken as no placement, as the main window takes it.
  return wp.rcNormalPosition.Width() >= CComCtrls::kMinPlacedSize &&
         wp.rcNormalPosition.Height() >= CComCtrls::kMinPlacedSize;
}

void CContainerFrame::PlaceWithoutPlacement(QSize size) {
  QMargins frame;
  const QRect area = MainScreenArea(&frame);
  const QMargins typical = frame;
  if (!mTitleBar && !windowFlags().testFlag(Qt::Tool)) frame = QMargins();
  const QWidget* main = MainWindow();
  // The main window and the editors open now keep their titles in sight.
  std::vector<QRect> titleBars;
  if (main) {
    const QRect f = main->frameGeometry();
    titleBars.push_back(QRect(f.left(), f.top(), f.width(), main->geometry().top() - f.top()));
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (const auto* open = qobject_cast<const CContainerFrame*>(w); open && open != this && open->isVisible())
      titleBars.push_back(open->TitleBar(typical));
  // The place is found in the screen's coordinates; on a screen drawn at a fractional scale it
  // may cross the edge by a device pixel, which fitting it once more takes back.
  setGeometry(FitInto(OpeningPlace(size, frame, area, main ? main->frameGeometry() : QRect(), titleBars), frame, area,
                      ScaleOf(MainScreen())));
}

void CContainerFrame::SavePlacement() {
  std::string section, entry;
  if (!PlacementKey(section, entry)) return;
  WINDOWPLACEMENT wp;
  GetWindowPlacement(wp);
  wp.flags = mSaveFlags;
  CComCtrls::WritePlacementToPrefs(section, entry, wp);
}

bool CContainerFrame::CreateWnd(CRect rect, CRect maxRect, CString title, HINSTANCE module, CNode* node, UINT bitmapId,
                                bool titleBar, bool canMaximise) {
  mCanMaximise = canMaximise;
  WINDOWPLACEMENT wp;
  const bool saved = ReadPlacement(node, wp);
  if (rect.left < 0) rect.OffsetRect(-rect.left, 0);
  if (rect.top < 0) rect.OffsetRect(0, -rect.top);
  mpNode = node;
  if (mCreated) {
    show();
    if (CEditorList* list = CComCtrls::GetEditorList()) list->ItemChanged(this, 0);
    return false;
  }
  mMaxRect = maxRect;
  CHiddenWnd* hidden = CComCtrls::GetHiddenWnd();
  if (!hidden) return false;
  hidden->RestoreIfMinimised();
  const CRect screen = ScreenRect();
  if (rect.Width() > screen.Width()) rect.right = rect.left + screen.Width();

  Qt::WindowFlags flags = Qt::Window;
  if (titleBar) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowCloseButtonHint;
    if (canMaximise) flags |= Qt::WindowMaximizeButtonHint;
  } else {
    flags |= Qt::FramelessWindowHint;
  }
  setWindowFlags(flags);
  setWindowTitle(QString::fromStdString(title));
  setGeometry(rect.ToQRect());
  if (maxRect.Width() > 0 && maxRect.Height() > 0) setMaximumSize(maxRect.Width(), maxRect.Height());
  mCreated = true;
  mView.Create(this, CRect(0, 0, rect.Width(), rect.Height()), title, module, node, bitmapId, titleBar);
  mTitleBar = titleBar;
  // The frame it is placed for is the main window's; a maximised main window has lost its side
  // and bottom borders, which this window will have: once framed, it fits with its own frame.
  if (titleBar) CComCtrls::RefitWhenFramed(this);
  if (saved) {
    QMargins frame;
    MainScreenArea(&frame);
    QRect n = wp.rcNormalPosition.ToQRect();
    // A window without a title bar has no frame to resize it by: it keeps its own size, and
    // only where it stood is taken from the placement.
    if (!titleBar) {
      n.setSize(QSize(rect.Width(), rect.Height()));
      frame = QMargins();
    }
    wp.rcNormalPosition = CRect::From(FitOnScreens(n, frame));
    mSaveFlags = wp.flags;
    OnReadSaveFlags();
    wp.flags = 0;
    SetWindowPlacement(wp);
  } else {
    PlaceWithoutPlacement(QSize(rect.Width(), rect.Height()));
    Show(true, false);
  }
  if (CEditorList* list = CComCtrls::GetEditorList()) list->AddWindow(this);
  return false;
}

bool CContainerFrame::CreateWnd2(CRect rect, CRect maxRect, CString title, HINSTANCE, CNode* node, UINT, bool,
                                 bool canMaximise) {
  mCanMaximise = canMaximise;
  mpNode = node;
  if (mCreated) {
    show();
    return false;
  }
  mMaxRect = maxRect;
  CHiddenWnd* hidden = CComCtrls::GetHiddenWnd();
  if (!hidden) return false;
  hidden->RestoreIfMinimised();
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromStdString(title));
  setGeometry(rect.ToQRect());
  mCreated = true;
  mTitleBar = true;
  mView.hide();
  CComCtrls::RefitWhenFramed(this);  // placed for the main window's frame too, as an editor is
  WINDOWPLACEMENT wp;
  if (ReadPlacement(node, wp)) {
    QMargins frame;
    MainScreenArea(&frame);
    setGeometry(FitOnScreens(wp.rcNormalPosition.ToQRect(), frame));
  } else {
    PlaceWithoutPlacement(QSize(rect.Width(), rect.Height()));
  }
  Show(true, false);
  if (CEditorList* list = CComCtrls::GetEditorList()) list->AddWindow(this);
  return false;
}

bool CContainerFrame::CreateSurfaces() { return false; }
void CContainerFrame::OnResourceHandleChange() { mView.OnResourceHandleChange(); }
void CContainerFrame::OnRefresh() {}

void CContainerFrame::UpdateFromNode() {
  auto& surfaces = mView.GetSurfaceArray();
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i] && surfaces[i]->IsVisible()) surfaces[i]->UpdateFromNode();
}

void CContainerFrame::SetCurrent(bool) {}
void CContainerFrame::OnWindowClose() {}
void CContainerFrame::HandleKeyPress(UINT, UINT, UINT, int) {}
void CContainerFrame::HandleCharInput(UINT, UINT, UINT) {}
DROPEFFECT CContainerFrame::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
bool CContainerFrame::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return true; }
void CContainerFrame::OnDragLeave() {}
DROPEFFECT CContainerFrame::OnDragEnter(QWidget*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }
void CContainerFrame::OnActive(bool) {}
void CContainerFrame::OnRightClick(UINT, CPoint) {}
void CContainerFrame::OnDoubleClick() {}
bool CContainerFrame::OnCommand(UINT, int) { return false; }
void CContainerFrame::OnMaximize(bool) {}
void CContainerFrame::OnLeftClick(UINT, CPoint) {}
void CContainerFrame::OnReadSaveFlags() {}
void CContainerFrame::DoTimer() {}
void CContainerFrame::OnNodeRenamed(const CNode*) {}

void CContainerFrame::Show(bool show, bool topMost) {
  if (!mCreated) return;
  mTopMost = topMost;
  const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  if (onTop != topMost) setWindowFlag(Qt::WindowStaysOnTopHint, topMost);  // hides the window
  setVisible(show);
  // A window shown comes to the front and takes the keyboard, also one that was already open
  // behind others: "Edit" on an item whose editor is buried shows that editor.
  if (show) {
    // A window the user minimised opens again too: a command that shows it must show it.
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
  }
  if (CEditorList* list = CComCtrls::GetEditorList()) list->ItemChanged(this, 0);
}

void CContainerFrame::ReTitle(CString title) {
  setWindowTitle(QString::fromStdString(title));
  if (CEditorList* list = CComCtrls::GetEditorList()) list->RenameItem(this);
}

CString CContainerFrame::GetTitle() const { return windowTitle().toStdString(); }

CControlSurface* CContainerFrame::PtToSurface(CPoint viewPoint) {
  const int i = PtToSurfaceIndex(viewPoint);
  return i < 0 ? nullptr : mView.GetSurfaceArray()[static_cast<size_t>(i)];
}

int CContainerFrame::PtToSurfaceIndex(CPoint viewPoint) {
  auto& surfaces = mView.GetSurfaceArray();
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i] && surfaces[i]->GetBounds().PtInRect(viewPoint)) return static_cast<int>(i);
  return -1;
}

void CContainerFrame::ForEachListed(const std::function<void(CContainerFrame&)>& visit) {
  CEditorList* list = CComCtrls::GetEditorList();
  if (!list) return;
  for (int row = 0; row < list->RowCount(); ++row)
    if (CContainerFrame* frame = list->RowFrame(row)) visit(*frame);
}

bool CContainerFrame::ReplaceLeadingName(std::string& title, const std::string& oldName, const std::string& newName) {
  if (title.compare(0, oldName.size(), oldName) != 0 || (title.size() > oldName.size() && title[oldName.size()] != ' '))
    return false;
  title.replace(0, oldName.size(), newName);
  return true;
}

void CContainerFrame::DeviceRenamed(const CNode* device, const std::string& oldName, const std::string& newName) {
  if (!device || oldName.empty() || oldName == newName) return;
  const std::string bracketed = "[" + oldName + "]";
  ForEachListed([&](CContainerFrame& frame) {
    if (!frame.GetNode() || frame.GetNode()->GetDeviceNode() != device) return;
    std::string title = frame.GetTitle();
    if (const size_t at = title.rfind(bracketed); at != std::string::npos)
      title.replace(at, bracketed.size(), "[" + newName + "]");
    else if (!ReplaceLeadingName(title, oldName, newName)) return;
    frame.ReTitle(title);
  });
}

void CContainerFrame::NodeRenamed(const CNode* node, const std::string& oldName, const std::string& newName) {
  if (!node || oldName.empty() || oldName == newName) return;
  ForEachListed([&](CContainerFrame& frame) {
    std::string title = frame.GetTitle();
    if (frame.GetNode() == node && ReplaceLeadingName(title, oldName, newName)) frame.ReTitle(title);
    frame.OnNodeRenamed(node);
  });
}

void CContainerFrame::SetMaxSize(CRect maxRect) {
  mMaxRect = maxRect;
  if (maxRect.Width() > 0 && maxRect.Height() > 0) setMaximumSize(maxRect.Width(), maxRect.Height());
}

void CContainerFrame::OnClose() {
  SavePlacement();
  hide();
  if (CEditorList* list = CComCtrls::GetEditorList()) list->ItemChanged(this, 0);
  OnWindowClose();
}

void CContainerFrame::GetWindowPlacement(WINDOWPLACEMENT& wp) const {
  wp.length = sizeof(WINDOWPLACEMENT);
  wp.flags = 0;
  wp.showCmd = isMinimized() ? SW_SHOWMINIMIZED : isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  // Where a minimised or maximised window sits is up to the window manager here.
  wp.ptMinPosition = CPoint(-1, -1);
  wp.ptMaxPosition = CPoint(-1, -1);
  const QRect g = (isMinimized() || isMaximized()) ? normalGeometry() : geometry();
  wp.rcNormalPosition = CRect::From(g.isValid() ? g : geometry());
}

void CContainerFrame::SetWindowPlacement(const WINDOWPLACEMENT& wp) {
  const CRect& n = wp.rcNormalPosition;
  if (n.Width() > 0 && n.Height() > 0) setGeometry(n.ToQRect());
  // A placement is applied when the user opens the editor: it shows, also when the stored show
  // command (a profile value) would hide it.
  switch (wp.showCmd) {
    case SW_SHOWMINIMIZED: showMinimized(); break;
    // An editor is never maximised by the window system (its own OnMaximize decides what a
    // larger layout is), so a maximised placement opens normally.
    default: show(); break;
  }
}

void CContainerFrame::SetTimer(UINT id, UINT milliseconds) {
  KillTimer(id);
  mTimers[id] = startTimer(static_cast<int>(milliseconds));
}

void CContainerFrame::KillTimer(UINT id) {
  auto it = mTimers.find(id);
  if (it == mTimers.end()) return;
  killTimer(it->second);
  mTimers.erase(it);
}

UINT CContainerFrame::VirtualKey(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<UINT>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<UINT>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<UINT>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
  }
}

void CContainerFrame::closeEvent(QCloseEvent* e) {
  // Closing only hides the editor; the window lives until its creator deletes it.
  e->ignore();
  OnClose();
}

void CContainerFrame::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  mView.setGeometry(0, 0, width(), height());
}

void CContainerFrame::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange) {
    const bool active = isActiveWindow();
    if (active == mActive) return;
    mActive = active;
    OnActive(active);
    mView.OnActive(active);
  } else if (e->type() == QEvent::WindowStateChange && isMaximized()) {
    // Maximising is the editor's own business: the request goes to OnMaximize only.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    OnMaximize(true);
  }
}

void CContainerFrame::keyPressEvent(QKeyEvent* e) {
  const UINT vk = VirtualKey(e->key());
  if (vk == VK_F6 || vk == VK_F10) return e->accept();  // swallowed
  const UINT flags = e->isAutoRepeat() ? (1u << 14) : 0u;
  if (vk) HandleKeyPress(vk, 1, flags, 1);
  const QString text = e->text();
  if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F)
    HandleCharInput(text[0].unicode(), 1, flags);
  e->accept();
}

void CContainerFrame::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return e->accept();
  const UINT vk = VirtualKey(e->key());
  if (vk == VK_F6 || vk == VK_F10) return e->accept();
  if (vk) HandleKeyPress(vk, 1, 0xC000, 0);
  e->accept();
}

void CContainerFrame::timerEvent(QTimerEvent* e) {
  for (const auto& [id, qtId] : mTimers)
    if (qtId == e->timerId()) return DoTimer();
  QWidget::timerEvent(e);
}

void CContainerFrame::wheelEvent(QWheelEvent* e) {
  const QPoint p = mView.viewport()->mapFrom(this, e->position().toPoint());
  mView.OnWheelTurned(0, e->angleDelta(), CPoint(p.x(), p.y()));
  e->accept();
}
