/*
 * Draws a tool-tip style top-level window that is driven by commands: Command shows it, hides it
 * or sets its text, and OnTimer sends a delayed show back through Command. The text lives in
 * mText, so it can be set while the window is hidden and appears at the next show. A repeating 20
 * ms timer keeps the window at the pointer, and a single-shot 200 ms timer holds a delayed request
 * back.
 */
#include "controls/CValuePopupWnd.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <cstring>

#include "controls/CComCtrls.h"
#include "controls/CFontManager.h"
#include "controls/CSurfaceContainer.h"

CValuePopupWnd::CValuePopupWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  mFollow.setInterval(20);
  mDelay.setInterval(200);
  mDelay.setSingleShot(true);
  connect(&mFollow, &QTimer::timeout, this, [this] { OnTimer(kFollowTimer); });
  connect(&mDelay, &QTimer::timeout, this, [this] { OnTimer(kDelayTimer); });
}

CValuePopupWnd::~CValuePopupWnd() = default;

bool CValuePopupWnd::Create(CSurfaceContainer* container) {
  if (!container) return false;
  resize(mWidth, mHeight);
  hide();
  return true;
}

void CValuePopupWnd::Command(UINT command, UINT, const void* data) {
  switch (command) {
    case kShow: {
      if (mShown) {
        mFollow.stop();
        hide();
        mShown = false;
      }
      if (!data) return;
      const auto* req = static_cast<const ShowRequest*>(data);
      if (req->delayed) {
        // The request is copied, so the caller's struct need not outlive the call.
        mPending = *req;
        mDelay.start();  // restarts: a second request within the delay shows only once
        return;
      }
      mShown = true;
      if (req->followCursor) {
        move(QCursor::pos() + QPoint(12, 16));
        show();
        mFollow.start();
      } else {
        setGeometry(req->rect.ToQRect());
        if (!mAutoSize) show();
        AutoSize();
        repaint();
      }
      return;
    }
    case kHide:
      mShown = false;
      mFollow.stop();
      hide();
      return;
    case kSetText: {
      const char* text = static_cast<const char*>(data);
      // Reading stops at 128 bytes even without a terminator, and null gives an empty text.
      mText = text ? std::string(text, strnlen(text, 128)) : std::string();
      if (mShown) {
        if (mAutoSize) AutoSize();
        repaint();
      }
      return;
    }
    default: return;
  }
}

void CValuePopupWnd::OnTimer(UINT id) {
  if (id == kFollowTimer) {
    move(QCursor::pos() + QPoint(12, 16));
  } else if (id == kDelayTimer) {
    mDelay.stop();
    ShowRequest req = mPending;
    // With the flag still set, Command would store the request again and restart the delay for
    // ever.
    req.delayed = false;
    Command(kShow, 0, &req);
  }
}

// Fits the width to the text and keeps the centre, top and height: at x 100 and width 36 the
// centre is 118, so a 52-pixel text gives width 60 and x 88.
void CValuePopupWnd::AutoSize() {
  const QFontMetrics fm(CComCtrls::GetFontManager()->GetSmallArial()->font);
  const int w = fm.horizontalAdvance(QString::fromStdString(mText)) + 8;
  const QRect g = geometry();
  const int centre = g.x() + g.width() / 2;
  setGeometry(centre - w / 2, g.y(), w, g.height());
  show();
}

void CValuePopupWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), velmo::ToQColor(0xE2F1F9));
  p.setPen(Qt::black);
  // The outline is one pixel larger than the rectangle given, so without the -1 its right and
  // bottom edges would fall outside the window.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setFont(CComCtrls::GetFontManager()->GetSmallArial()->font);
  const int align = mCentred ? (Qt::AlignCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
  p.drawText(mCentred ? rect() : rect().adjusted(4, 0, 0, 0), align | Qt::TextSingleLine,
             QString::fromStdString(mText));
}
