#include "controls/CSurfaceContainer.h"

#include <QScopeGuard>

#include "controls/CDIB.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointingDevice>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "controls/CControl.h"
#include "controls/CControlSurface.h"
#include "controls/CSmallText.h"
#include "controls/CValueEdit.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"

namespace {
UINT gLastKeyFlags = 0;

UINT Flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  gLastKeyFlags = f & (MK_SHIFT | MK_CONTROL);
  return f;
}

CPoint At(const QPointF& p) { return CPoint(static_cast<int>(p.x()), static_cast<int>(p.y())); }

// What a screen reader sees of a view: its viewport, then the scroll bars and the corner that
// show. The toolkit's own interface for a scroll area hands out whatever lies past the end of
// that list when asked for an index beyond it, and the program crashed: a screen reader asks
// so with a count it read before a scroll bar went away as the window grew. Here an index
// outside the list answers nothing.
class CSurfaceContainerAccessible : public QAccessibleWidget {
 public:
  explicit CSurfaceContainerAccessible(CSurfaceContainer* view) : QAccessibleWidget(view, QAccessible::Client) {}
  int childCount() const override { return static_cast<int>(Parts().size()); }
  QAccessibleInterface* child(int index) const override {
    const QWidgetList parts = Parts();
    if (index < 0 || index >= parts.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(parts.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    QWidget* part = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
    return part ? static_cast<int>(Parts().indexOf(part)) : -1;
  }

 private:
  QWidgetList Parts() const {
    QWidgetList parts;
    const auto* view = static_cast<const QAbstractScrollArea*>(widget());
    if (!view) return parts;
    if (view->viewport()) parts.append(view->viewport());
    for (const QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
      if (bar && bar->isVisible() && bar->parentWidget()) parts.append(bar->parentWidget());
    if (view->cornerWidget() && view->cornerWidget()->isVisible()) parts.append(view->cornerWidget());
    return parts;
  }
};

QAccessibleInterface* AccessibleView(const QString&, QObject* object) {
  auto* view = qobject_cast<CSurfaceContainer*>(object);
  return view ? new CSurfaceContainerAccessible(view) : nullptr;
}
}  // namespace

UINT CSurfaceContainer::LastKeyFlags() { return gLastKeyFlags; }

CSurfaceContainer::CSurfaceContainer(QWidget* parent) : QAbstractScrollArea(parent) {
  // Installed once the application exists, so that it is asked before the toolkit's own.
  static const bool accessibleViewInstalled = (QAccessible::installFactory(AccessibleView), true);
  (void)accessibleViewInstalled;
  setFrameShape(QFrame::NoFrame);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAcceptDrops(true);
  setAcceptDrops(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Scroll-bar arrows become wheel steps while a control takes the wheel.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderSingleStepAdd) {
      if (ScrollStep(true, action == QAbstractSlider::SliderSingleStepSub ? 1 : -1))
        verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
    } else if (mpHover || mpWheelClaimer) {
      verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
    }
  });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
    if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderSingleStepAdd) {
      if (ScrollStep(false, action == QAbstractSlider::SliderSingleStepSub ? 1 : -1))
        horizontalScrollBar()->setSliderPosition(horizontalScrollBar()->value());
    } else if (mpHover || mpWheelClaimer) {
      horizontalScrollBar()->setSliderPosition(horizontalScrollBar()->value());
    }
  });
  // Horizontal positions snap to multiples of the step, but the end stays reachable: a width
  // that leaves it between two steps would otherwise hide part of the last strip for good.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    QScrollBar* bar = horizontalScrollBar();
    if (mHScrollStep > 1 && v % mHScrollStep && v != bar->maximum()) bar->setValue(v - v % mHScrollStep);
  });
  hide();
}

CSurfaceContainer::~CSurfaceContainer() {
  if (mpValEdit) {
    CValueEdit* e = mpValEdit;
    mpValEdit = nullptr;
    e->MarkClosed();
    delete e;
  }
  for (auto& [id, t] : mTimers) delete t;
  mTimers.clear();
  if (mpBackground) CComCtrls::GetBitmapManager()->DeleteBitmap(mpBackground);
  mpBackground = nullptr;
  while (!mSurfaces.empty()) {
    CControlSurface* s = mSurfaces.back();
    mSurfaces.pop_back();
    delete s;
  }
  for (CControlSurface* s : mKnownSurfaces) s->DetachContainer();
  mKnownSurfaces.clear();
  mpPressed = mpHover = mpWheelClaimer = nullptr;
}

bool CSurfaceContainer::Create(CContainerFrame* frame, CRect rect, CString, HINSTANCE module, CNode* node,
                               UINT bitmapId, bool titleBar) {
  mpFrame = frame;
  if (mCreated) {
    show();
    return false;
  }
  mBounds = rect;
  mpModule = module;
  mpNode = node;
  mBitmapID = bitmapId;
  mTitleBar = titleBar;
  setGeometry(rect.ToQRect());
  mCreated = true;
  show();
  if (bitmapId) mpBackground = CComCtrls::GetBitmapManager()->CreateBitmap(bitmapId, module, false);
  mCaptionHeight = titleBar ? style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
  SetScrollSizes(CSize(rect.Width(), rect.Height()));
  if (mpFrame) {
    mpFrame->OnResourceHandleChange();
    mpFrame->CreateSurfaces();
  }
  return true;
}

void CSurfaceContainer::OnControlChange(UINT, int) {}
void CSurfaceContainer::OnResourceHandleChange() {}

void CSurfaceContainer::OnActive(bool active) {
  mActive = active;
  if (!active) {
    // The window that takes over (a box of the program, another program) gets the release: the
    // press ends here, or a key held on a unit stayed down, a note went on sounding and a knob
    // followed the pointer, its button up, once the editor was active again. A window the
    // press itself opened ends it once the press's handler has returned: its release's own
    // work (a second reload, say) must not run inside the first.
    if (mPressHandlers) mPressLostMeanwhile = true;
    else ReleasePressed(PointerInView());
    mWindowDrag = false;
    mDragOffsetX = mDragOffsetY = -1;
    // A control whose drag ended without its release (a leave came first) left the pointer hidden.
    if (mCursorHidden) {
      viewport()->setCursor(mSavedCursor);
      mCursorHidden = false;
    }
  }
  if (!active && mpHover && QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
  for (size_t i = 0; i < mSurfaces.size(); ++i)
    if (mSurfaces[i]) mSurfaces[i]->OnActive(active);
}

DWORD CSurfaceContainer::GetStyleBits() { return 0; }

void CSurfaceContainer::DrawLabels(CDC* dc) {
  for (size_t i = 0; i < mSurfaces.size(); ++i)
    if (mSurfaces[i] && mSurfaces[i]->IsVisible()) mSurfaces[i]->DrawLabels(dc);
}

DROPEFFECT CSurfaceContainer::OnDragEnter(QWidget* source, COleDataObject* data, DWORD keyState, CPoint point) {
  return mpFrame ? mpFrame->OnDragEnter(source, data, keyState, point) : DROPEFFECT_NONE;
}

int CSurfaceContainer::AddSurface(CControlSurface* surface) {
  if (!surface) return 0;
  mSurfaces.push_back(surface);
  surface->CreateControls();
  return 0;
}

void CSurfaceContainer::SetResourceHandle(HINSTANCE module) {
  mpModule = module;
  for (size_t i = 0; i < mSurfaces.size(); ++i)
    if (mSurfaces[i]) mSurfaces[i]->OnResourceHandleChange();
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  if (mpBackground) bm->DeleteBitmap(mpBackground);
  mpBackground = mBitmapID ? bm->CreateBitmap(mBitmapID, module, false) : nullptr;
  OnResourceHandleChange();
  viewport()->update();
}

void CSurfaceContainer::Show(bool show) {
  if (mCreated) setVisible(show);
}

CControl* CSurfaceContainer::CtrlHitTest(CPoint viewPoint) {
  for (CControlSurface* s : mSurfaces)
    if (s && s->IsVisible() && s->GetBounds().PtInRect(viewPoint)) return s->CtrlHitTest(viewPoint);
  return nullptr;
}

void CSurfaceContainer::ClearControlWithMouse() {
  mpHover = nullptr;
  mpPressed = nullptr;
}

void CSurfaceContainer::SetValEdit(CValueEdit* edit) {
  if (mpValEdit && mpValEdit != edit) CloseValEdit();
  mpValEdit = edit;
}

void CSurfaceContainer::CloseValEdit() {
  CValueEdit* e = mpValEdit;
  if (!e) return;
  mpValEdit = nullptr;
  // The box may be closing from inside its own key or focus handler: it stops completing now
  // and goes once control has left it.
  e->MarkClosed();
  e->DetachOwner();
  e->hide();
  e->deleteLater();
}

void CSurfaceContainer::FinishValEdit() {
  if (mpValEdit) mpValEdit->Complete();
  CloseValEdit();
}

void CSurfaceContainer::SetTimer(unsigned short milliseconds, UINT id) {
  QTimer*& t = mTimers[id];
  if (!t) {
    t = new QTimer(this);
    connect(t, &QTimer::timeout, this, [this, id] { FireTimer(id); });
  }
  t->start(milliseconds);
}

void CSurfaceContainer::KillTimer(UINT id) {
  auto it = mTimers.find(id);
  if (it == mTimers.end()) return;
  it->second->stop();
}

bool CSurfaceContainer::HasTimer(UINT id) const {
  auto it = mTimers.find(id);
  return it != mTimers.end() && it->second->isActive();
}

int CSurfaceContainer::TimerInterval(UINT id) const {
  auto it = mTimers.find(id);
  return it != mTimers.end() && it->second->isActive() ? it->second->interval() : -1;
}

void CSurfaceContainer::FireTimer(UINT id) {
  // A surface's timer work may add or remove surfaces: walk by index.
  for (size_t i = 0; i < mSurfaces.size(); ++i)
    if (mSurfaces[i] && mSurfaces[i]->IsVisible()) mSurfaces[i]->OnTimer(id);
}

void CSurfaceContainer::DrawLabel(CDC* dc, CRect r, CString text, CFont* font, DWORD fillColour, DWORD textColour,
                                  int centred, int fill, bool bottom, bool right) {
  if (!dc) return;
  const CFont* oldFont = dc->GetFont();
  const int oldMode = dc->GetBkMode();
  const COLORREF oldText = dc->GetTextColor();
  dc->SelectFont(font);
  dc->SetBkMode(velmo::TRANSPARENT);
  dc->SetTextColor(textColour);
  if (fill) dc->FillSolidRect(r, fillColour);
  unsigned flags = DT_SINGLELINE | DT_NOPREFIX;
  if (bottom) flags |= DT_LEFT | DT_BOTTOM;
  else flags |= (centred ? DT_CENTER : right ? DT_RIGHT : DT_LEFT) | DT_WORD_ELLIPSIS;
  dc->DrawText(text, r, flags);
  dc->SelectFont(oldFont);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
}

void CSurfaceContainer::DrawMonoLabel(CDC* dc, CRect r, CString text, UINT) {
  if (CSmallText* st = CComCtrls::GetSmallText()) st->DrawMonoText(dc, text, r);
}

void CSurfaceContainer::ComposeInto(QImage& img, CRect visible, CRect clip) {
  CDC dc(&img);
  dc.SetViewportOrg(CPoint(-visible.left, -visible.top));
  dc.IntersectClipRect(clip);
  dc.FillSolidRect(visible, EmptyFill());
  if (mpBackground) mpBackground->Draw(&dc, visible.left, visible.top, 0, 0, visible.Width(), visible.Height());
  const CRect box = dc.GetClipBox();
  for (size_t i = 0; i < mSurfaces.size(); ++i) {
    CControlSurface* s = mSurfaces[i];
    if (s && s->IsVisible() && s->GetBounds().Intersects(box)) s->OnPaint(&dc, box);
  }
}

COLORREF CSurfaceContainer::EmptyFill() const {
  if (!mEmptyLikeSurfaces || mSurfaces.empty() || !mSurfaces[0] || !mSurfaces[0]->GetBackground()) return mEmptyColour;
  const QImage& picture = mSurfaces[0]->GetBackground()->GetBits();
  if (picture.width() < 1 || picture.height() < 2) return mEmptyColour;
  const QColor c(picture.pixel(picture.width() / 2, 1));
  return RGB(c.red(), c.green(), c.blue());
}

QImage CSurfaceContainer::Compose() {
  const QSize size = viewport()->size();
  QImage img(size.width() > 0 ? size : QSize(1, 1), QImage::Format_RGB32);
  const CPoint s = GetDeviceScrollPosition();
  const CRect visible(s.x, s.y, s.x + img.width(), s.y + img.height());
  ComposeInto(img, visible, visible);
  return img;
}

void CSurfaceContainer::RedrawRect(CRect viewRect) {
  ++mRedrawCount;
  const CPoint s = GetDeviceScrollPosition();
  const QRect r = (viewRect - s).ToQRect();
  if (mPainting || !viewport()->isVisible()) viewport()->update(r);
  else viewport()->repaint(r);
}

void CSurfaceContainer::paintEvent(QPaintEvent* e) {
  const QSize size = viewport()->size();
  if (size.isEmpty()) return;
  if (mPaintBuffer.size() != size) mPaintBuffer = QImage(size, QImage::Format_RGB32);
  if (mPaintBuffer.isNull()) return;  // no picture, nothing copied
  const CPoint s = GetDeviceScrollPosition();
  const CRect visible(s.x, s.y, s.x + size.width(), s.y + size.height());
  // Only the paint's rectangle is composed and copied: what lies outside it in the buffer is
  // left from earlier paints and never shown.
  mPainting = true;
  ComposeInto(mPaintBuffer, visible, CRect::From(e->rect()) + s);
  mPainting = false;
  QPainter p(viewport());
  p.drawImage(e->rect(), mPaintBuffer, e->rect());
}

bool CSurfaceContainer::ActivationClick(CPoint viewPoint) {
  if (!mActive && mTitleBar && CtrlHitTest(viewPoint)) {
    if (mpFrame) {
      mpFrame->activateWindow();
      mpFrame->raise();
    }
    return true;
  }
  if (!mActive) OnActive(true);
  return false;
}

void CSurfaceContainer::DropHover(CPoint viewPoint) {
  if (mpHover && CtrlHitTest(viewPoint) != mpHover) {
    CControl* old = mpHover;
    mpHover = nullptr;
    old->OnMouseLeave();
    SetArrowCursor();
  }
}

QPoint CSurfaceContainer::GlobalOf(CPoint client) const { return viewport()->mapToGlobal(client.ToQPoint()); }

void CSurfaceContainer::OnMouseMoveAt(UINT flags, CPoint client) {
  if (!mActive) return;
  if (mWindowDrag) {
    if (mpFrame) mpFrame->move(GlobalOf(client) - QPoint(mDragOffsetX, mDragOffsetY));
    return;
  }
  const CPoint pt = ToView(client);
  if (!mpPressed) {
    CControl* now = CtrlHitTest(pt);
    if (now != mpHover) {
      CControl* old = mpHover;
      mpHover = nullptr;
      if (old) old->OnMouseLeave();
      mpHover = CtrlHitTest(pt);  // again: a handler may have changed the controls
      if (mpHover) mpHover->OnMouseEnter();
    }
  }
  if (CControl* target = mpPressed ? mpPressed : mpHover) target->OnMouseMove(flags, pt);
}

void CSurfaceContainer::OnLButtonDown(UINT flags, CPoint client) {
  const CPoint pt = ToView(client);
  if (ActivationClick(pt)) return;
  FinishValEdit();
  mDragOffsetX = mDragOffsetY = -1;
  mWindowDrag = false;
  // A control the right button still holds is let go when the left button presses elsewhere:
  // its own release then finds the new control pressed, and it stayed pressed for good.
  if (mpPressed && mpPressed != CtrlHitTest(pt)) ReleasePressed(pt);
  mpPressed = CtrlHitTest(pt);
  mPressedByRight = false;
  if (mpPressed) {
    Press([&] { mpPressed->OnLeftClick(flags, pt); });
  } else if (mpFrame && !mpFrame->HasTitleBar()) {
    // A Wayland compositor places every window itself and ignores a client's move: the window
    // system moves it, following the pointer while the button is held. Moved by hand there, the
    // window stayed where it was while its recorded place ran off with each step of the pointer.
    QWindow* handle = mpFrame->windowHandle();
    if (handle && QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && handle->startSystemMove())
      return;
    const QPoint offset = GlobalOf(client) - mpFrame->pos();
    mDragOffsetX = offset.x();
    mDragOffsetY = offset.y();
    mWindowDrag = true;
  } else if (mpFrame) {
    mpFrame->OnLeftClick(flags, pt);
  }
}

void CSurfaceContainer::Press(const std::function<void()>& handler) {
  {
    ++mPressHandlers;
    const auto done = qScopeGuard([this] { --mPressHandlers; });
    handler();
  }
  if (mPressHandlers || !mPressLostMeanwhile) return;
  mPressLostMeanwhile = false;
  // The window the press opened took its release, unless the button is still held.
  const Qt::MouseButton button = mPressedByRight ? Qt::RightButton : Qt::LeftButton;
  if (mpPressed && !(QGuiApplication::mouseButtons() & button)) ReleasePressed(PointerInView());
}

void CSurfaceContainer::ReleasePressed(CPoint viewPoint) {
  CControl* c = mpPressed;
  if (!c) return;
  // Cleared first: a release that opens a box (and so deactivates the view) ends it once.
  mpPressed = nullptr;
  if (mPressedByRight) c->OnRightButtonUp(viewPoint);
  else c->OnLeftButtonUp(viewPoint);
}

void CSurfaceContainer::OnLButtonUp(UINT, CPoint client) {
  const CPoint pt = ToView(client);
  const bool close = mpPressed && mpPressed->GetID() == 0;
  ReleasePressed(pt);
  DropHover(pt);
  mWindowDrag = false;
  mDragOffsetX = mDragOffsetY = -1;
  if (close && mpFrame) mpFrame->OnClose();
}

void CSurfaceContainer::OnRButtonDown(UINT flags, CPoint client) {
  const CPoint pt = ToView(client);
  if (ActivationClick(pt)) return;
  ReleasePressed(pt);
  mpPressed = CtrlHitTest(pt);
  mPressedByRight = true;
  Press([&] {
    if (mpPressed && mpPressed->WantsRightClick()) mpPressed->OnRightClick(flags, pt);
    else if (mpFrame) mpFrame->OnRightClick(flags, pt);
  });
}

void CSurfaceContainer::OnRButtonUp(UINT, CPoint client) {
  const CPoint pt = ToView(client);
  const bool close = mpPressed && mpPressed->GetID() == 0;
  ReleasePressed(pt);
  DropHover(pt);
  mWindowDrag = false;
  if (close && mpFrame) mpFrame->OnClose();
}

void CSurfaceContainer::OnLButtonDblClk(UINT flags, CPoint client) {
  const CPoint pt = ToView(client);
  if (CControl* c = CtrlHitTest(pt)) c->OnLeftDblClick(flags, pt);
  else if (mpFrame) mpFrame->OnDoubleClick();
}

void CSurfaceContainer::OnMouseLeaveView() {
  if (CControl* old = mpHover) {
    mpHover = nullptr;
    old->OnMouseLeave();
  }
  SetArrowCursor();
}

CControl* CSurfaceContainer::WheelTarget(CPoint client) const {
  if (mpHover && mpHover->WantsMouseWheel()) return mpHover;
  if (mpWheelClaimer && CRect::From(viewport()->rect()).PtInRect(client)) return mpWheelClaimer;
  return mpHover;
}

void CSurfaceContainer::OnMouseWheel(UINT flags, short delta, CPoint client) {
  if (IsEditOpen()) return;
  if (CControl* target = WheelTarget(client)) target->OnMouseWheel(flags, delta, ToView(client));
}

void CSurfaceContainer::OnWheelTurned(UINT flags, QPoint angleDelta, CPoint client) {
  const CControl* target = IsEditOpen() ? nullptr : WheelTarget(client);
  // Pieces gathered over one control never move another.
  if (target != mpWheelTarget) {
    mWheelSteps.Reset();
    mpWheelTarget = target;
  }
  if (!target) return;
  // A sideways swipe on a touchpad wobbles a little up and down as well; that wobble is no turn.
  if (std::abs(angleDelta.x()) > std::abs(angleDelta.y())) return;
  const int whole = mWheelSteps.Add(angleDelta.y());
  if (whole != 0) OnMouseWheel(flags, static_cast<short>(whole), client);
}

void CSurfaceContainer::RouteCommand(UINT id) {
  if (mpPressed) mpPressed->OnCommand(id);
  if (mpFrame) mpFrame->OnCommand(id, 0);
}

bool CSurfaceContainer::ScrollStep(bool vertical, int direction) {
  if (!mpHover && !mpWheelClaimer) return false;
  const short delta = static_cast<short>(direction > 0 ? 120 : -120);
  if (vertical) {
    const QPoint c = viewport()->mapFromGlobal(QCursor::pos());
    OnMouseWheel(0, delta, CPoint(c.x(), c.y()));
  } else {
    OnMouseWheel(0, delta, CPoint(0, 0));
  }
  return true;
}

void CSurfaceContainer::SetScrollSizes(CSize total) {
  mTotal = total;
  UpdateScrollBars();
}

void CSurfaceContainer::UpdateScrollBars() {
  QSize vp = viewport()->size();
  // Content that fits the view without scroll bars needs none, even while bars shown earlier
  // still take their room.
  const QSize full = maximumViewportSize();
  if (mTotal.cx <= full.width() && mTotal.cy <= full.height()) vp = full;
  const int page = std::max(1, mTotal.cy / 10), pageX = std::max(1, mTotal.cx / 10);
  horizontalScrollBar()->setRange(0, std::max(0, mTotal.cx - vp.width()));
  horizontalScrollBar()->setPageStep(std::max(pageX, vp.width()));
  horizontalScrollBar()->setSingleStep(std::max(1, pageX / 10));
  verticalScrollBar()->setRange(0, std::max(0, mTotal.cy - vp.height()));
  verticalScrollBar()->setPageStep(std::max(page, vp.height()));
  verticalScrollBar()->setSingleStep(std::max(1, page / 10));
}

CPoint CSurfaceContainer::GetDeviceScrollPosition() const {
  return CPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CSurfaceContainer::ScrollToPosition(CPoint pos) {
  horizontalScrollBar()->setValue(pos.x);
  verticalScrollBar()->setValue(pos.y);
}

CSize CSurfaceContainer::ResizeParent(bool clip) {
  const QSize present = viewport()->size();
  int needX = mTotal.cx, needY = mTotal.cy;
  if (clip) {
    needX = std::min(needX, present.width());
    needY = std::min(needY, present.height());
  }
  const QSize outer = mpFrame ? mpFrame->size() : size();
  return CSize(outer.width() + needX - present.width(), outer.height() + needY - present.height());
}

void CSurfaceContainer::SetViewCursor(const QCursor& cursor) {
  if (mCursorHidden) mSavedCursor = cursor;
  else viewport()->setCursor(cursor);
}

void CSurfaceContainer::SetArrowCursor() {
  if (!mCursorHidden) viewport()->setCursor(Qt::ArrowCursor);
}

void CSurfaceContainer::HideViewCursor() {
  if (mCursorHidden) return;
  mSavedCursor = viewport()->cursor();
  viewport()->setCursor(Qt::BlankCursor);
  mCursorHidden = true;
}

bool CSurfaceContainer::ShowViewCursorAt(CPoint viewPoint) {
  const QPoint global = GlobalOf(viewPoint - GetDeviceScrollPosition());
  QCursor::setPos(global);
  const bool moved = QCursor::pos() == global;
  if (mCursorHidden) {
    viewport()->setCursor(mSavedCursor);
    mCursorHidden = false;
  }
  return moved;
}

void CSurfaceContainer::ForgetControl(CControl* control) {
  if (!control) return;
  if (mpPressed == control) mpPressed = nullptr;
  if (mpHover == control) mpHover = nullptr;
  if (mpWheelClaimer == control) mpWheelClaimer = nullptr;
  if (mpWheelTarget == control) {
    mpWheelTarget = nullptr;
    mWheelSteps.Reset();
  }
  if (mpValEdit && mpValEdit->GetOwner() == control) CloseValEdit();
}

void CSurfaceContainer::ForgetSurface(CControlSurface* surface) {
  std::erase(mSurfaces, surface);
  std::erase(mKnownSurfaces, surface);
}

void CSurfaceContainer::RegisterSurface(CControlSurface* surface) {
  if (surface && std::find(mKnownSurfaces.begin(), mKnownSurfaces.end(), surface) == mKnownSurfaces.end())
    mKnownSurfaces.push_back(surface);
}

bool CSurfaceContainer::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::Leave) {
    OnMouseLeaveView();
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

namespace {

// Touch screens and tablets report where the finger or pen is, not how far it moved.
bool PlacesPointer(const QPointingDevice* device) {
  if (!device) return false;
  switch (device->type()) {
    case QInputDevice::DeviceType::TouchScreen:
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck: return true;
    default: return false;
  }
}

}  // namespace

void CSurfaceContainer::mousePressEvent(QMouseEvent* e) {
  mAbsolutePointer = PlacesPointer(e->pointingDevice());
  const UINT f = Flags(e->buttons(), e->modifiers());
  mLastGlobal = e->globalPosition().toPoint();
  if (e->button() == Qt::LeftButton) OnLButtonDown(f, At(e->position()));
  else if (e->button() == Qt::RightButton) OnRButtonDown(f, At(e->position()));
}

void CSurfaceContainer::mouseReleaseEvent(QMouseEvent* e) {
  const UINT f = Flags(e->buttons(), e->modifiers());
  if (e->button() == Qt::LeftButton) OnLButtonUp(f, At(e->position()));
  else if (e->button() == Qt::RightButton) OnRButtonUp(f, At(e->position()));
}

void CSurfaceContainer::mouseMoveEvent(QMouseEvent* e) {
  mAbsolutePointer = PlacesPointer(e->pointingDevice());
  mLastGlobal = e->globalPosition().toPoint();
  OnMouseMoveAt(Flags(e->buttons(), e->modifiers()), At(e->position()));
}

void CSurfaceContainer::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnLButtonDblClk(Flags(e->buttons(), e->modifiers()), At(e->position()));
}

void CSurfaceContainer::wheelEvent(QWheelEvent* e) {
  // The wheel goes to the controls; it never scrolls the view.
  OnWheelTurned(Flags(e->buttons(), e->modifiers()), e->angleDelta(), At(e->position()));
  e->accept();
}

void CSurfaceContainer::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

void CSurfaceContainer::dragEnterEvent(QDragEnterEvent* e) {
  const CPoint pt = ToView(At(e->position()));
  const DROPEFFECT effect =
      OnDragEnter(qobject_cast<QWidget*>(e->source()), e->mimeData(), Flags(e->buttons(), e->modifiers()), pt);
  if (effect == DROPEFFECT_NONE) return e->ignore();
  e->setDropAction(effect == DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
  e->accept();
}

void CSurfaceContainer::dragMoveEvent(QDragMoveEvent* e) {
  const CPoint pt = ToView(At(e->position()));
  const DROPEFFECT effect =
      mpFrame ? mpFrame->OnDragOver(e->mimeData(), Flags(e->buttons(), e->modifiers()), pt) : DROPEFFECT_NONE;
  if (effect == DROPEFFECT_NONE) return e->ignore();
  e->setDropAction(effect == DROPEFFECT_MOVE ? Qt::MoveAction : Qt::CopyAction);
  e->accept();
}

void CSurfaceContainer::dragLeaveEvent(QDragLeaveEvent*) {
  if (mpFrame) mpFrame->OnDragLeave();
}

void CSurfaceContainer::dropEvent(QDropEvent* e) {
  const CPoint pt = ToView(At(e->position()));
  const DROPEFFECT effect = e->dropAction() == Qt::MoveAction ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  // Files from another program: that program keeps the keyboard until the window manager hands
  // it over, but what the drop asks or warns about (a damaged keygroup file) is this window's.
  struct DropWindow {
    COSHost* host;
    ~DropWindow() {
      if (host) host->SetDropWindow(nullptr);
    }
  } dropWindow{e->source() ? nullptr : COSConnect::GetHost()};
  if (dropWindow.host) {
    window()->raise();
    window()->activateWindow();
    dropWindow.host->SetDropWindow(window());
  }
  const bool done = mpFrame && mpFrame->OnDrop(e->mimeData(), effect, pt);
  if (done) e->acceptProposedAction();
  else e->ignore();
}

void CSurfaceContainer::scrollContentsBy(int, int) { viewport()->update(); }

void CSurfaceContainer::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
}

void CSurfaceContainer::closeEvent(QCloseEvent* e) {
  if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
  hide();
  if (mpFrame) mpFrame->OnWindowClose();
  e->accept();
}
