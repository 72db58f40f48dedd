#include "devices/common/dialogs/CBusyDlg.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>
#include <algorithm>

#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/dialogs/CProgressBarWnd.h"
#include "devices/common/protocol/CStopwatch.h"

namespace VELMO_NS {

namespace {
// Dialog units of the popup's layout to pixels (an 8-point face is about 6 x 13 pixels for
// 4 x 8 dialog units).
QRect Dlu(int x, int y, int w, int h) {
  auto px = [](int v) { return v * 3 / 2; };
  auto py = [](int v) { return v * 13 / 8; };
  return QRect(px(x), py(y), px(w), py(h));
}

constexpr int kMargin = 6;  // between the popup's edges and its texts
}  // namespace

CBusyDlg::CBusyDlg() : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(QStringLiteral("Velmo is busy..."));
  QFont f(QStringLiteral("velmo"));
  f.setPointSize(8);
  setFont(f);

  mStatusLabel = new QLabel(this);
  mEscLabel = new QLabel(QStringLiteral("\"Esc\" to cancel operation"), this);
  mFileBar = new CProgressBarWnd(this);
  if constexpr (kBatchBar) {
    resize(Dlu(0, 0, 165, 57).size());
    mStatusLabel->setGeometry(Dlu(1, 2, 164, 8));
    mTotalLabel = new QLabel(QStringLiteral("Total"), this);
    mTotalLabel->setGeometry(Dlu(3, 18, 17, 8));
    mBatchBar = new CProgressBarWnd(this);
    mBatchBar->setGeometry(Dlu(23, 17, 120, 10));
    mFileBar->setGeometry(Dlu(23, 31, 120, 10));
    mEscLabel->setGeometry(Dlu(39, 44, 85, 8));
    mTotalLabel->hide();
    mBatchBar->hide();
  } else {
    resize(Dlu(0, 0, 152, 44).size());
    mFileBar->setGeometry(Dlu(11, 18, 128, 13));
    mStatusLabel->setGeometry(Dlu(3, 1, 148, 8));
    mEscLabel->setGeometry(Dlu(34, 35, 83, 8));
  }
  FitTexts();
  mBaseWidth = width();
  mFileBarBase = mFileBar->geometry();
  if constexpr (kBatchBar) {
    mBatchBarBase = mBatchBar->geometry();
    mTotalBase = mTotalLabel->geometry();
  }
  setFixedSize(size());
  mFileBar->SetChangeHandler([this] { Changed(); });
  if constexpr (kBatchBar) mBatchBar->SetChangeHandler([this] { Changed(); });
}

// The layout's boxes were measured for a face that may not be the one installed: the popup is
// widened until the Esc hint fits whole, the hint is centred, and both text rows are as tall as
// the face's lines.
void CBusyDlg::FitTexts() {
  const QFontMetrics fm(font());
  const int margin = kMargin;
  const int hint = fm.horizontalAdvance(mEscLabel->text());
  const int w = std::max(width(), hint + 2 * margin);
  const int lineH = fm.height() + 2;
  if (w != width()) resize(w, height());
  const QRect esc = mEscLabel->geometry();
  const int escH = std::max(esc.height(), lineH);
  const int escTop = esc.center().y() - escH / 2;
  if (escTop + escH > height()) resize(width(), escTop + escH + 1);
  mEscLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  mEscLabel->setGeometry(0, escTop, w, escH);
  const QRect status = mStatusLabel->geometry();
  mStatusLabel->setGeometry(margin, status.top(), w - 2 * margin, std::max(status.height(), lineH));
}

// Widens (or narrows back) the popup to `w`, keeping its centre where it was: the bars and the
// "Total" label keep their places in the middle, the two text rows span the new width.
void CBusyDlg::FitWidth(int w) {
  const int old = width();
  if (w == old) return;
  const int shift = (w - mBaseWidth) / 2;
  mFileBar->setGeometry(mFileBarBase.translated(shift, 0));
  if constexpr (kBatchBar) {
    mBatchBar->setGeometry(mBatchBarBase.translated(shift, 0));
    mTotalLabel->setGeometry(mTotalBase.translated(shift, 0));
  }
  const QRect esc = mEscLabel->geometry();
  mEscLabel->setGeometry(0, esc.top(), w, esc.height());
  const QRect status = mStatusLabel->geometry();
  mStatusLabel->setGeometry(kMargin, status.top(), w - 2 * kMargin, status.height());
  QPoint at = pos() - QPoint((w - old) / 2, 0);
  setFixedSize(w, height());
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect area = s->availableGeometry();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - w)));
  }
  move(at);
}

// The widest the popup grows for its status line: the screen's width less a margin each side,
// never narrower than its layout.
int CBusyDlg::WidestWidth() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const int screenWidth = s ? s->availableGeometry().width() : 1024;
  return std::max(mBaseWidth, screenWidth - 4 * kMargin);
}

CBusyDlg::~CBusyDlg() {
  mCloseTimer.stop();
  mPaintTimer.stop();
}

void CBusyDlg::Reset() {
  mStatusText.clear();
  mStatusPending = false;
  mStatusLabel->clear();
  mStatusLabel->setToolTip(QString());
  FitWidth(mBaseWidth);
  if constexpr (kBatchBar) {
    mFileBar->SetMode(0);
    mFileBar->SetRange(0, 100);
    mBatchBar->SetRange(0, 100);
    mBatchBar->hide();
    mTotalLabel->hide();
  } else {
    mFileBar->ResetPos(0);
  }
  mFileBar->update();
}

bool CBusyDlg::Create(QWidget* reference, CBusyIndicator* owner) {
  mCloseTimer.stop();
  QRect area;
  const QScreen* screen = nullptr;
  if (reference) {
    area = reference->frameGeometry();
    screen = reference->screen();
  } else if ((screen = QGuiApplication::primaryScreen())) {
    area = screen->availableGeometry();
  }
  if (area.isValid()) {
    QPoint at = area.center() - QPoint(width() / 2, height() / 2);
    // Centred over a window that lies across two monitors or partly off its own, the popup
    // would straddle their edge or lie where no monitor shows it: it stays whole on the
    // window's monitor.
    if (screen) {
      const QMargins frame = CComCtrls::FrameMargins(this);
      const QPoint inside(frame.left(), frame.top());
      at = CContainerFrame::FitInto(QRect(at + inside, size()), frame, screen->availableGeometry()).topLeft() - inside;
    }
    move(at);
  }
  mNumFiles = 0;
  mFileIndex = 0;
  mpOwner = owner;
  // The popup is visible as soon as it exists.
  show();
  MarkShown();
  mDirty = true;
  PaintNow();
  return true;
}

void CBusyDlg::Show(bool show) {
  if (show) {
    mCloseTimer.stop();
    if (!isVisible()) {
      QDialog::show();
      MarkShown();
      mDirty = true;
      PaintNow();
    }
    return;
  }
  if constexpr (kBatchBar) mFileBar->SetPos(100);
  mCloseTimer.start(kCloseDelayMs, this);
}

// A transfer blocks the user-interface thread from the moment the popup is shown, so the window
// system's word that the popup is on screen (which arrives through the event loop) would come
// only after the transfer: until then Qt paints nothing of it, and the popup stayed blank for
// the whole transfer. The popup is shown as the window system's answer would show it, so its
// paints reach the screen from the first one; the answer, when it comes, changes nothing.
void CBusyDlg::MarkShown() {
  if (QWindow* w = windowHandle(); w && !w->isExposed()) setAttribute(Qt::WA_Mapped);
}

void CBusyDlg::timerEvent(QTimerEvent* event) {
  if (event->timerId() == mCloseTimer.timerId()) {
    OnTimer(kCloseTimerID);
    return;
  }
  if (event->timerId() == mPaintTimer.timerId()) {
    mPaintTimer.stop();
    PaintNow();
    return;
  }
  QDialog::timerEvent(event);
}

void CBusyDlg::OnTimer(int id) {
  if (id != kCloseTimerID) return;
  mCloseTimer.stop();
  if (mpOwner) mpOwner->OnDialogClosed();
}

void CBusyDlg::SetStatusText(const std::string& text) {
  if (text == mStatusText) return;
  mStatusText = text;
  // Measuring and shortening the line costs more than saving a small file: it is done once
  // per paint, for the text set last.
  mStatusPending = true;
  Changed();
}

void CBusyDlg::ApplyStatusText() {
  if (!mStatusPending) return;
  mStatusPending = false;
  // The texts end in a line break (they double as log lines); the label shows one line.
  std::string line = mStatusText;
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  // The popup widens until the whole line shows (the unit's name and the item's), as far as the
  // screen allows; it keeps that width for the rest of the transfer, so that it does not jump
  // from file to file. Only a line wider than the screen is shortened, in its middle, so both
  // ends stay readable.
  const QString full = QString::fromStdString(line);
  const int advance = mStatusLabel->fontMetrics().horizontalAdvance(full);
  const int needed = advance + 2 * kMargin + 2;
  if (needed > width()) FitWidth(std::min(needed, WidestWidth()));
  const QString shown = advance <= mStatusLabel->width()
                            ? full
                            : mStatusLabel->fontMetrics().elidedText(full, Qt::ElideMiddle, mStatusLabel->width());
  if (shown == mStatusLabel->text() && full == mStatusLabel->toolTip()) return;
  mStatusLabel->setText(shown);
  mStatusLabel->setToolTip(full);
}

void CBusyDlg::SetProgressMode(int mode) {
  if constexpr (!kBatchBar) return;
  if (mFileBar->GetMode() != mode) mFileBar->ResetPos(0);
  mFileBar->SetMode(mode);
  Changed();
}

void CBusyDlg::SetNumFiles(int n) {
  if constexpr (!kBatchBar) return;
  if (n == mNumFiles && n > 1) return;
  mNumFiles = n;
  mBatchBar->SetRange(0, n * 100);
  const bool batch = n >= 2;
  mBatchBar->setVisible(batch);
  mTotalLabel->setVisible(batch);
  Changed();
}

void CBusyDlg::SetProgress(int percent) {
  if (kBatchBar && mNumFiles > 1) mBatchBar->SetPos(static_cast<int>(mFileIndex) * 100 + percent);
  mFileBar->SetPos(percent);
}

void CBusyDlg::Changed() {
  mDirty = true;
  PaintNow();
}

void CBusyDlg::PaintNow() {
  if (!isVisible() || !mDirty) return;
  const uint32_t now = CStopwatch::Now();
  if (mLastPaint && now - mLastPaint < kMinPaintIntervalMs) {
    // Drawn by the next call, or once the interval is over when none comes.
    if (!mPaintTimer.isActive())
      mPaintTimer.start(std::max(1, static_cast<int>(kMinPaintIntervalMs - (now - mLastPaint))), this);
    return;
  }
  mLastPaint = now ? now : 1;
  mDirty = false;
  mPainting = true;
  ApplyStatusText();
  // Only what is posted to the popup itself (its own layout requests) is handled; the rest of
  // the queue waits for the event loop. A posted update request is left out: the repaint that
  // follows draws the whole popup, and would otherwise be the second paint of the same state.
  QCoreApplication::sendPostedEvents(this, 0);
  mRepainting = true;
  repaint();
  mRepainting = false;
  mPainting = false;
}

bool CBusyDlg::event(QEvent* e) {
  if (e->type() == QEvent::UpdateRequest && mPainting && !mRepainting) return true;
  // The event loop's own paint of a change (a label's new text) comes when the loop runs,
  // however soon after the last paint: one that comes too soon is left to the next PaintNow,
  // which draws the whole popup.
  if (e->type() == QEvent::UpdateRequest && !mPainting && isVisible() && mLastPaint) {
    const uint32_t since = CStopwatch::Now() - mLastPaint;
    if (since < kMinPaintIntervalMs) {
      mDirty = true;
      // Drawn by the next PaintNow, or once the interval is over when none comes.
      if (!mPaintTimer.isActive()) mPaintTimer.start(std::max(1, static_cast<int>(kMinPaintIntervalMs - since)), this);
      return true;
    }
  }
  if (e->type() == QEvent::UpdateRequest) ApplyStatusText();
  if (e->type() == QEvent::Paint && !mPainting) {
    const uint32_t now = CStopwatch::Now();
    mLastPaint = now ? now : 1;
  }
  return QDialog::event(e);
}

}  // namespace VELMO_NS
