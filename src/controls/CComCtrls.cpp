#include "controls/CComCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "controls/CBitmapManager.h"
#include "controls/CContainerFrame.h"
#include "controls/CEditorList.h"
#include "controls/CFontManager.h"
#include "controls/CHiddenWnd.h"
#include "controls/CSmallText.h"
#include "platform/Profile.h"

int CComCtrls::mInstCnt = 0;
bool CComCtrls::doRoundControl = false;
CHiddenWnd* CComCtrls::sHiddenWnd = nullptr;
CEditorList* CComCtrls::sEditorList = nullptr;

namespace {
// The frame the window system reports around `window` (nothing before it is framed). It is
// asked of the window system itself: the widget's own frame is brought up to date only when
// the window moves, and a window framed where it was placed does not move.
QMargins ReportedFrame(const QWidget* window) {
  const QWindow* handle = window ? window->windowHandle() : nullptr;
  return handle ? handle->frameMargins() : QMargins();
}

// Waits on a window's first events for the window manager's frame, then keeps the
// framed window on the screen; gives up after a while (no window manager draws one).
class FrameWatcher : public QObject {
 public:
  explicit FrameWatcher(QWidget* window) : QObject(window), mWindow(window) {
    window->installEventFilter(this);
    QTimer::singleShot(5000, this, [this] { deleteLater(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The frame comes without an event of its own: the first paint after it sees it.
    if (watched != mWindow || mDone || event->type() == QEvent::Destroy) return false;
    const QMargins frame = ReportedFrame(mWindow);
    if (frame.isNull()) return false;  // not framed yet
    mDone = true;
    deleteLater();
    if (mWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return false;
    const QRect g = mWindow->geometry();
    // Larger than the window may be: a tiling window manager gave it a tile and places it
    // alone. It refuses the move, and the toolkit, which takes the size asked (cut to the
    // window's largest) for the window's own, would leave the rest of the tile unpainted.
    const QSize most = mWindow->maximumSize();
    if (g.width() > most.width() || g.height() > most.height()) return false;
    const QRect fit = CComCtrls::KeepOnScreen(CRect::From(g), frame).ToQRect();
    if (fit != g) QTimer::singleShot(0, mWindow, [w = mWindow, fit] { w->setGeometry(fit); });
    return false;
  }

 private:
  QWidget* mWindow;
  bool mDone = false;
};

// Kept until the process ends and never destroyed as statics: their Qt objects must not be
// torn down after Qt's own clean-up, and controls may hold them until the very end.
CFontManager* gFonts = nullptr;
CBitmapManager* gBitmaps = nullptr;
CSmallText* gSmallText = nullptr;
std::function<void(const std::string&)>& Handler() {
  static std::function<void(const std::string&)> h;
  return h;
}
}  // namespace

CComCtrls::CComCtrls() : mNumber(mInstCnt++) {}

CComCtrls::~CComCtrls() = default;

bool CComCtrls::Init() {
  if (sHiddenWnd) return true;
  if (!QApplication::instance()) return true;
  sHiddenWnd = new CHiddenWnd();
  sHiddenWnd->Create("Velmo editors");
  sEditorList = new CEditorList();
  sEditorList->Create("Editors ", sHiddenWnd);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { Shutdown(); });
  return true;
}

void CComCtrls::Shutdown() {
  if (sEditorList) {
    CEditorList* list = sEditorList;
    sEditorList = nullptr;
    list->SavePlacement();
    delete list;
  }
  if (sHiddenWnd) {
    CHiddenWnd* h = sHiddenWnd;
    sHiddenWnd = nullptr;
    delete h;
  }
  // Fonts, pictures and bitmap text stay: controls that still exist may hold them.
}

void CComCtrls::ShowEditorList(int show) {
  if (!sHiddenWnd) return;
  if (show) sHiddenWnd->Restore();
  else sHiddenWnd->Minimise();
}

int CComCtrls::IsEditorListVisible() { return sEditorList && sEditorList->isVisible() ? 1 : 0; }

int CComCtrls::PreTranslateMessage(const QEvent* event) {
  if (!event || event->type() != QEvent::KeyPress) return 0;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_F6 || key == Qt::Key_F10 ? 1 : 0;
}

void CComCtrls::SetPotControl(bool round) { doRoundControl = round; }

void CComCtrls::SetEditorSavePosition(bool save) { CContainerFrame::mSavePosition = save; }

std::string CComCtrls::PlacementToText(const WINDOWPLACEMENT& wp) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s %08d%08d%08d%08d%08d%08d%08d%08d%08d%08d", "swp", static_cast<int>(wp.showCmd),
                wp.ptMinPosition.x, wp.ptMinPosition.y, wp.ptMaxPosition.x, wp.ptMaxPosition.y,
                static_cast<int>(wp.flags), wp.rcNormalPosition.left, wp.rcNormalPosition.top,
                wp.rcNormalPosition.right, wp.rcNormalPosition.bottom);
  return buf;
}

bool CComCtrls::PlacementFromText(const std::string& text, WINDOWPLACEMENT& wp) {
  if (text.substr(0, text.find(' ')) != "swp") return false;
  if (text.size() <= 4) return true;
  int v[10];
  const int n = std::sscanf(text.c_str() + 4, "%8d%8d%8d%8d%8d%8d%8d%8d%8d%8d", &v[0], &v[1], &v[2], &v[3], &v[4],
                            &v[5], &v[6], &v[7], &v[8], &v[9]);
  int* fields[10] = {nullptr,
                     &wp.ptMinPosition.x,
                     &wp.ptMinPosition.y,
                     &wp.ptMaxPosition.x,
                     &wp.ptMaxPosition.y,
                     nullptr,
                     &wp.rcNormalPosition.left,
                     &wp.rcNormalPosition.top,
                     &wp.rcNormalPosition.right,
                     &wp.rcNormalPosition.bottom};
  for (int i = 0; i < n && i < 10; ++i) {
    if (i == 0) wp.showCmd = static_cast<UINT>(v[0]);
    else if (i == 5) wp.flags = static_cast<UINT>(v[5]);
    else *fields[i] = v[i];
  }
  return true;
}

int CComCtrls::WritePlacementToPrefs(const std::string& section, const std::string& entry, const WINDOWPLACEMENT& wp) {
  velmo::Profile::App().WriteString(section, entry, PlacementToText(wp));
  return 1;
}

int CComCtrls::ReadPlacementFromPrefs(const std::string& section, const std::string& entry, WINDOWPLACEMENT& wp) {
  const std::string text = velmo::Profile::App().GetString(section, entry, "invalid");
  if (text == "invalid") return 0;
  return PlacementFromText(text, wp) ? 1 : 0;
}

CRect CComCtrls::KeepOnScreen(const CRect& rect, const QMargins& frame) {
  CRect r = rect;
  r.NormalizeRect();
  return CRect::From(CContainerFrame::FitOnScreens(r.ToQRect(), frame));
}

void CComCtrls::RefitWhenFramed(QWidget* window) {
  if (window) new FrameWatcher(window);
}

QMargins CComCtrls::FrameMargins(const QWidget* window) {
  if (window) {
    if (const QMargins reported = ReportedFrame(window); !reported.isNull()) return reported;
    const QRect f = window->frameGeometry(), g = window->geometry();
    if (f != g) return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
  }
  return QMargins(4, 28, 4, 4);
}

CFontManager* CComCtrls::GetFontManager() {
  if (!gFonts) gFonts = new CFontManager();
  return gFonts;
}

bool CComCtrls::FontsMade() { return gFonts != nullptr; }

CBitmapManager* CComCtrls::GetBitmapManager() {
  if (!gBitmaps) gBitmaps = new CBitmapManager();
  return gBitmaps;
}

CSmallText* CComCtrls::GetSmallText() {
  if (!gSmallText) gSmallText = new CSmallText(LibraryModule());
  return gSmallText;
}

HINSTANCE CComCtrls::LibraryModule() { return velmo::BuiltinModule("NVComCtrls"); }

void CComCtrls::MessageBox(const std::string& text) {
  if (Handler()) return Handler()(text);
  if (QApplication::instance()) QMessageBox::warning(nullptr, "Velmo", QString::fromStdString(text));
}

void CComCtrls::SetMessageHandler(std::function<void(const std::string&)> handler) { Handler() = std::move(handler); }
