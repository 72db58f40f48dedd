/*
 * Paints a progress bar from a position and an upper bound, or a moving block when the length of
 * the work is not shown. SetPos changes the position and passes through Changed, which either
 * repaints at once or leaves the timing to the handler. paintEvent then picks the painter for the
 * current mode. Both painters cover the full width themselves, since the widget is declared
 * opaque.
 */
#include "devices/common/dialogs/CProgressBarWnd.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdio>

#include "platform/DrawTypes.h"
#include "protocol/FamilyTraits.h"

namespace VELMO_NS {

namespace {
const QColor kDark(QRgb{FamilyTraits::kProgressDark});
const QColor kWhite(0xFF, 0xFF, 0xFF);

void Gradient(QPainter& p, double x0, double x1, int h, const QColor& from, const QColor& to) {
  // Callers may pass an empty or reversed span, which paints nothing.
  if (x1 <= x0) return;
  QLinearGradient g(QPointF(x0, 0), QPointF(x1, 0));
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.fillRect(QRectF(x0, 0, x1 - x0, h), g);
}
}  // namespace

CProgressBarWnd::CProgressBarWnd(QWidget* parent) : QWidget(parent) {
  mBackground = palette().color(QPalette::Button);
  // The paint covers the whole client area; nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CProgressBarWnd::SetRange(int lower, int upper) {
  mLower = lower;
  mUpper = upper;
  mPos = lower;
  update();
}

void CProgressBarWnd::SetPos(int pos) {
  if constexpr (FamilyTraits::kBusyBatchBar) {
    if (mMode == kIndeterminate) {
      // The argument is ignored in this mode: the position runs 0 to 99 and starts again at 0.
      mPos = mPos + 1 >= 100 ? 0 : mPos + 1;
      Changed();
      return;
    }
    // The inner max keeps the upper limit from falling below 0, because std::clamp needs ordered
    // bounds.
    pos = std::clamp(pos, 0, std::max(mUpper, 0));
  } else {
    pos = std::min(pos, mUpper);
  }
  // An unchanged position costs no paint.
  if (pos != mPos) {
    mPos = pos;
    Changed();
  }
}

void CProgressBarWnd::Changed() {
  if (mOnChange) {
    update();
    mOnChange();
  } else {
    repaint();
  }
}

// Only a family whose popup has a batch bar switches its bars to indeterminate.
void CProgressBarWnd::SetMode(int mode) {
  if constexpr (!FamilyTraits::kBusyBatchBar) return;
  mMode = mode;
  mShowPercentage = mode == kIndeterminate ? 0 : 1;
  update();
}

void CProgressBarWnd::paintEvent(QPaintEvent*) {
  ++mPaintCount;
  QPainter p(this);
  const int w = width(), h = height();
  if (mMode == kIndeterminate) PaintIndeterminate(p, w, h);
  else PaintPercentage(p, w, h);
}

void CProgressBarWnd::PaintPercentage(QPainter& p, int w, int h) {
  // The fill is cut to whole pixels: width 200, upper bound 300 and position 100 give 66. The
  // lower bound plays no part, so a range of 50..100 starts half full.
  const double filled = mUpper > 0 ? static_cast<int>(static_cast<double>(w) / mUpper * mPos) : 0;
  if (filled > 0) Gradient(p, 0, filled, h, kDark, kWhite);
  p.fillRect(QRectF(filled, 0, w - filled, h), FamilyTraits::kProgressWhiteTrack ? kWhite : mBackground);
  if (mShowPercentage && mUpper > 0) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(8, std::min(11, h - 2)));
    p.setFont(f);
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", mPos * 100.0 / mUpper);
    const QString shown = QString::fromLatin1(text);
    const int split = static_cast<int>(filled);
    // The text is black; where it lies on a track in the desktop's button colour and that is
    // dark, it takes the desktop's button text colour there, to stay readable.
    const QColor onTrack =
        FamilyTraits::kProgressWhiteTrack || velmo::ContrastRatio(mTextColour, mBackground) >= velmo::kReadableContrast
            ? mTextColour
            : palette().color(QPalette::ButtonText);
    // The text is drawn twice at the same place, clipped to the track and then to the filled part,
    // so a digit crossing the split changes colour exactly there.
    if (onTrack != mTextColour && split < w) {
      p.save();
      p.setClipRect(QRect(split, 0, w - split, h));
      p.setPen(onTrack);
      p.drawText(QRect(0, 0, w, h), Qt::AlignCenter | Qt::TextSingleLine, shown);
      p.restore();
      p.setClipRect(QRect(0, 0, split, h));
    }
    p.setPen(mTextColour);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter | Qt::TextSingleLine, shown);
  }
}

// Ten pixels fade in and ten fade out around a solid middle. In a block under 20 pixels there is
// no middle, and min and max keep both fades inside a..b.
void CProgressBarWnd::PaintBlock(QPainter& p, double a, double b, int h) {
  Gradient(p, a, std::min(a + 10, b), h, kWhite, kDark);
  if (b - 10 > a + 10) p.fillRect(QRectF(a + 10, 0, (b - 10) - (a + 10), h), kDark);
  Gradient(p, std::max(b - 10, a), b, h, kDark, kWhite);
}

void CProgressBarWnd::PaintIndeterminate(QPainter& p, int w, int h) {
  const int upper = mUpper > 0 ? mUpper : 100;
  const double s = static_cast<double>(w) / upper;
  const int pos = mPos;
  if (pos + 50 <= 100) {
    const double x0 = pos * s, x1 = (pos + 50) * s;
    p.fillRect(QRectF(0, 0, x0, h), kWhite);
    p.fillRect(QRectF(x1, 0, w - x1, h), kWhite);
    PaintBlock(p, x0, x1, h);
  } else {
    // The block has run past the right edge and continues from the left. With width 200, upper
    // bound 100 and position 70, it covers 140..200 and 0..40, leaving 40..140 white.
    const double a = pos * s, e = (pos + 50 - 100) * s;
    p.fillRect(QRectF(e, 0, a - e, h), kWhite);
    PaintBlock(p, a, w, h);
    PaintBlock(p, 0, e, h);
  }
}

}  // namespace VELMO_NS
