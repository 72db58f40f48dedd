#include "controls/CEditorList.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "platform/DrawTypes.h"

namespace {
constexpr int kFrameRole = Qt::UserRole + 1;
constexpr int kStateRole = Qt::UserRole + 2;
constexpr int kStateWidth = 20;  // the state picture's part of a row, from its left edge
}  // namespace

// The list never takes the keyboard, also not from a click: the window the user works in keeps
// it, and a row clicked shows its editor.
CEditorList::CEditorList() : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mPin = new QToolButton(this);
  mPin->setCheckable(true);
  mPin->setAutoRaise(true);
  mPin->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(mPin, 0, Qt::AlignRight);
  mList = new QListWidget(this);
  mList->setSelectionMode(QAbstractItemView::SingleSelection);
  mList->setFocusPolicy(Qt::NoFocus);
  mList->setIconSize(QSize(16, 16));
  mList->viewport()->installEventFilter(this);
  layout->addWidget(mList);
  // State pictures: four 16-pixel cells on the mask colour.
  QImage strip = CComCtrls::LibraryModule()->Image(276).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFFFF00) line[x] = 0;
  }
  for (int i = 0; i < 4; ++i)
    if (!strip.isNull()) mStateIcons[i] = QIcon(QPixmap::fromImage(strip.copy(i * 16, 0, 16, 16)));
  connect(mPin, &QToolButton::toggled, this, [this](bool on) { SetListTopMost(on); });
}

CEditorList::~CEditorList() = default;

int CEditorList::Create(const CString& title, QWidget*) {
  setWindowTitle(QString::fromStdString(title));
  const QIcon icon = CComCtrls::LibraryModule()->Icon(11011);
  if (!icon.isNull()) setWindowIcon(icon);
  mPin->setIcon(PinIcon(false));
  CRect screen(0, 0, 1024, 768);
  if (const QScreen* s = QGuiApplication::primaryScreen()) screen = CRect::From(s->geometry());
  // The primary monitor need not start at the desktop's top left (a monitor may lie left of or
  // above it): the corner is the primary monitor's own.
  CRect r(screen.right - 200, screen.bottom - 300, screen.right - 20, screen.bottom - 20);
  WINDOWPLACEMENT wp;
  // A rectangle too small to be a window (a damaged or hand-edited profile) is taken as no
  // placement, as the main window and the editors take it: the list would open squeezed to the
  // least its layout allows, its rows cut off, instead of at its own size.
  if (CComCtrls::ReadPlacementFromPrefs("velmo", "edlistWP", wp) &&
      std::abs(wp.rcNormalPosition.Width()) >= CComCtrls::kMinPlacedSize &&
      std::abs(wp.rcNormalPosition.Height()) >= CComCtrls::kMinPlacedSize) {
    r = CComCtrls::KeepOnScreen(wp.rcNormalPosition, CComCtrls::FrameMargins(this));
  } else {
    // Its own place, near the screen's bottom right corner, is measured from the whole screen:
    // a panel along that edge would hide its bottom rows.
    r = CComCtrls::KeepOnScreen(r, CComCtrls::FrameMargins(this));
  }
  CComCtrls::RefitWhenFramed(this);
  setGeometry(r.ToQRect());
  ShowWithoutActivating();
  return 1;
}

void CEditorList::ShowWithoutActivating() {
  setAttribute(Qt::WA_ShowWithoutActivating);
  show();
}

int CEditorList::FindRow(const CContainerFrame* frame) const {
  for (int i = 0; i < mList->count(); ++i)
    if (RowFrame(i) == frame) return i;
  return -1;
}

void CEditorList::AddWindow(CContainerFrame* frame) {
  if (!frame) return;
  auto* item = new QListWidgetItem(frame->windowTitle());
  item->setData(kFrameRole, QVariant::fromValue(reinterpret_cast<quintptr>(frame)));
  mList->addItem(item);
  SetStateImage(mList->count() - 1);
}

void CEditorList::DeleteWindow(CContainerFrame* frame) {
  const int row = FindRow(frame);
  if (row >= 0) delete mList->takeItem(row);
}

void CEditorList::RenameItem(CContainerFrame* frame) {
  const int row = FindRow(frame);
  if (row >= 0) mList->item(row)->setText(frame->windowTitle());
}

void CEditorList::ItemChanged(CContainerFrame* frame, int) {
  const int row = FindRow(frame);
  if (row >= 0) SetStateImage(row);
}

int CEditorList::StateOf(const CContainerFrame* frame) {
  if (!frame) return 1;
  const bool shown = frame->isVisible();
  return (shown ? 3 : 1) + (frame->IsTopMost() ? 1 : 0);
}

void CEditorList::SetStateImage(int row) {
  CContainerFrame* frame = RowFrame(row);
  if (!frame) return;
  const int state = StateOf(frame);
  QListWidgetItem* item = mList->item(row);
  item->setData(kStateRole, state);
  item->setIcon(mStateIcons[state - 1]);
}

int CEditorList::RowCount() const { return mList->count(); }

CContainerFrame* CEditorList::RowFrame(int row) const {
  if (row < 0 || row >= mList->count()) return nullptr;
  return reinterpret_cast<CContainerFrame*>(mList->item(row)->data(kFrameRole).value<quintptr>());
}

CString CEditorList::RowText(int row) const {
  if (row < 0 || row >= mList->count()) return CString();
  return mList->item(row)->text().toStdString();
}

int CEditorList::RowState(int row) const {
  if (row < 0 || row >= mList->count()) return 0;
  return mList->item(row)->data(kStateRole).toInt();
}

void CEditorList::ClickRow(int row, bool onStateImage) {
  CContainerFrame* frame = RowFrame(row);
  if (!frame) return;
  if (onStateImage) {
    if (frame->isVisible()) frame->Show(true, !frame->IsTopMost());
  } else {
    frame->Show(!frame->isVisible(), frame->IsTopMost());
  }
  SetStateImage(row);
}

void CEditorList::SetListTopMost(bool topMost) {
  mTopMost = topMost;
  mPinPressed = topMost;
  if (mPin->isChecked() != topMost) mPin->setChecked(topMost);
  mPin->setIcon(PinIcon(topMost));
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
  if (visible) ShowWithoutActivating();
}

// The pin's stored picture for its state, as it shows on the list's ground. The button is drawn
// flat, on the window's own ground; on a dark one the picture's dark needle would all but vanish,
// so there each of its colours is lightened until it stands out.
QIcon CEditorList::PinIcon(bool topMost) const {
  const int id = topMost ? 11013 : 11012;
  const velmo::ResourceModule* module = CComCtrls::LibraryModule();
  const QColor ground = palette().color(QPalette::Active, QPalette::Window);
  if (!velmo::IsDarkGround(ground)) return module->Icon(id);
  QIcon shown;
  for (int size : {16, 32}) {
    QImage image = module->IconImage(id, size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(line[x]) == 0) continue;
        line[x] = velmo::StandOut(QColor::fromRgba(line[x]), ground).rgba();
      }
    }
    if (!image.isNull()) shown.addPixmap(QPixmap::fromImage(image));
  }
  return shown;
}

void CEditorList::SavePlacement() {
  WINDOWPLACEMENT wp;
  wp.showCmd = isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  wp.rcNormalPosition = CRect::From(geometry());
  CComCtrls::WritePlacementToPrefs("velmo", "edlistWP", wp);
}

bool CEditorList::eventFilter(QObject* watched, QEvent* e) {
  if (watched == mList->viewport() &&
      (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
    auto* me = static_cast<QMouseEvent*>(e);
    // The second press of a double-click is not a click of its own: toggled again, the window
    // the first press showed would go at once (and one it hid come back).
    if (me->button() != Qt::LeftButton || e->type() == QEvent::MouseButtonDblClick) return true;
    const QPoint p = me->position().toPoint();
    if (QListWidgetItem* item = mList->itemAt(p)) {
      const QRect r = mList->visualItemRect(item);
      ClickRow(mList->row(item), p.x() < r.left() + kStateWidth);
    }
    return true;  // rows are not selected by clicking
  }
  return QWidget::eventFilter(watched, e);
}

void CEditorList::closeEvent(QCloseEvent* e) {
  e->ignore();
  CComCtrls::ShowEditorList(0);
}

void CEditorList::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // The desktop's colours changed: the pin is drawn again on its new ground.
  if (e->type() == QEvent::PaletteChange && mPin) mPin->setIcon(PinIcon(mTopMost));
  if (e->type() == QEvent::WindowStateChange && isMinimized()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    CComCtrls::ShowEditorList(0);
  }
}
