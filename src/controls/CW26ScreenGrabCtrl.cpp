/*
 * Polls the container's node for a one-bit picture and shows it at twice its size. Each timer tick
 * runs RequestScreenGrab, whose reply goes into mPicture; PaintDots turns the changed part into
 * dots in mPainted, and OnPaint copies that image. A change of colours is found by comparing them
 * with those mPainted was drawn in, which forces a full redraw. OnActive, SetPage and SetGrabSpeed
 * all restart the same timer, number 0.
 */
#include "controls/CW26ScreenGrabCtrl.h"

#include <algorithm>
#include <cstring>

#include "controls/CControlSurface.h"
#include "framework/CNode.h"
#include "controls/CSurfaceContainer.h"

bool CW26ScreenGrabCtrl::sFirstRequestSent = false;

// The picture has half the control's width and height, because each of its pixels is drawn as 2 x
// 2 dots.
CW26ScreenGrabCtrl::CW26ScreenGrabCtrl(CRect bounds)
    : CControl(bounds), mPicture(bounds.Width() / 2, bounds.Height() / 2) {
  SetDoPopup(false);
}

void CW26ScreenGrabCtrl::SetColours(COLORREF fg, COLORREF bg) {
  mForeground = fg;
  mBackground = bg;
  mPicture.SetColours(fg, bg);
}

void CW26ScreenGrabCtrl::RequestScreenGrab() {
  CSurfaceContainer* c = GetContainer();
  CNode* node = c ? c->GetNode() : nullptr;
  if (!mEnabled || !node) return;
  mMsg.SetKind(kGrabKind);
  mMsg.GetData()[0] = 1;
  // The flag is static: the first request of the whole program sends 0 here and later ones send 1,
  // whichever control sends them.
  mMsg.GetData()[1] = sFirstRequestSent ? 1 : 0;
  mMsg.SetDataLen(2);
  sFirstRequestSent = true;
  mMsg.SetReply(mPicture.Block());
  node->SendIOMessage(&mMsg, 0);
  // Painted on the event loop's next pass, and only where the picture changed.
  if (mMsg.GetStatus() == 'D') {
    const CRect changed = mPicture.TakeChangedArea();
    if (!changed.IsRectEmpty()) {
      // The dots are drawn before the paint is scheduled, so OnPaint finds them ready. The area is
      // in picture pixels and is doubled for the view: columns 10 to 18 become 20 to 36.
      PaintDots(changed);
      CDisplayPicture::SchedulePaint(GetContainer(),
                                     CRect(mBounds.left + 2 * changed.left, mBounds.top + 2 * changed.top,
                                           mBounds.left + 2 * changed.right, mBounds.top + 2 * changed.bottom));
    }
  }
  // The surface is told after each request, whatever its status; 1 means a grab and -1, in
  // OnLeftClick, a click.
  if (mpSurface) mpSurface->OnControlChange(mID, 1);
}

void CW26ScreenGrabCtrl::PostInit() {
  SetColours(0x824E3F, 0xF1F9ED);
  RequestScreenGrab();
  if (CSurfaceContainer* c = GetContainer()) c->SetTimer(100, 0);
}

void CW26ScreenGrabCtrl::OnTimer(UINT) {
  if (mEnabled && mGrabbing) RequestScreenGrab();
}

void CW26ScreenGrabCtrl::OnActive(bool active) {
  if (CSurfaceContainer* c = GetContainer()) {
    // An inactive view polls half as often: an interval of 100 ms becomes 200.
    const unsigned ms = active ? mInterval : 2u * mInterval;
    c->KillTimer(0);
    c->SetTimer(static_cast<unsigned short>(ms), 0);
  }
  if (active) SetColours(0x824E3F, 0xF1F9ED);
  else SetColours(0x400000, 0xC0DCC8);
  Redraw();
}

// Changes the running timer but not mInterval, so the speed set here lasts until OnActive or a
// page with another interval sets the timer again.
void CW26ScreenGrabCtrl::SetGrabSpeed(unsigned ms) {
  CSurfaceContainer* c = GetContainer();
  if (!c) return;
  c->KillTimer(0);
  // The view's timers take 16-bit intervals: a larger one must not wrap to a tiny one.
  c->SetTimer(static_cast<unsigned short>(std::clamp(ms, 1u, 0xFFFFu)), 0);
}

void CW26ScreenGrabCtrl::SetPage(unsigned char page) {
  const unsigned char interval = page == 0 ? 100 : page == 2 ? 20 : 50;
  // The timer is left alone when the interval stays the same, since a restart would put off the
  // next grab.
  if (interval != mInterval) SetGrabSpeed(interval);
  mInterval = interval;
}

void CW26ScreenGrabCtrl::OnLeftClick(UINT, CPoint point) {
  const CPoint local = ParentToLocal(point);
  // Stored in picture pixels before the surface is told: a click at (21, 9) is pixel (10, 4).
  mClick = CPoint(local.x / 2, local.y / 2);
  if (mpSurface) mpSurface->OnControlChange(mID, -1);
}

void CW26ScreenGrabCtrl::OnMouseEnter() {
  ChangeCursor(kHandCursor);
  CControl::OnMouseEnter();
}

namespace {

// Each display pixel is 2 x 2 dots in its colour, but for the grid's dot at its lower left:
// black on the background, a light grey on a set pixel.
struct DotColours {
  // The order matters: members are initialised as declared, and setGrid compares set with clear.
  QRgb set, clear, setGrid, clearGrid;
  DotColours(COLORREF fg, COLORREF bg)
      : set(qRgb(GetRValue(fg), GetGValue(fg), GetBValue(fg))),
        clear(qRgb(GetRValue(bg), GetGValue(bg), GetBValue(bg))),
        setGrid(set == clear ? qRgb(0, 0, 0) : qRgb(196, 196, 196)),
        clearGrid(qRgb(0, 0, 0)) {}
  void Pixel(bool on, QRgb* upper, QRgb* lower) const {
    upper[0] = upper[1] = lower[1] = on ? set : clear;
    lower[0] = on ? setGrid : clearGrid;
  }
};

constexpr int kDotsPerByte = 16;

}  // namespace

// Prepares the 16 dots of each possible byte for both dot rows, so that PaintDots can copy eight
// pixels at a time. The highest bit is the leftmost pixel; the dots of byte 0x80 start at 128 * 16
// = 2048.
void CW26ScreenGrabCtrl::MakeByteDots() {
  const DotColours colours(mForeground, mBackground);
  mUpperDots.resize(256 * kDotsPerByte);
  mLowerDots.resize(256 * kDotsPerByte);
  for (int v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit)
      colours.Pixel((v & (0x80 >> bit)) != 0, &mUpperDots[static_cast<size_t>(v * kDotsPerByte + 2 * bit)],
                    &mLowerDots[static_cast<size_t>(v * kDotsPerByte + 2 * bit)]);
}

void CW26ScreenGrabCtrl::PaintDots(const CRect& area) {
  const int width = mPicture.Width(), height = mPicture.Height();
  if (width == 0 || height == 0) return;
  // Drawn whole when there is no picture yet or its colours are no longer the mirror's.
  CRect dots = area;
  if (mPainted.isNull() || mPaintedForeground != mForeground || mPaintedBackground != mBackground) {
    if (mPainted.size() != QSize(2 * width, 2 * height)) mPainted = QImage(2 * width, 2 * height, QImage::Format_RGB32);
    if (mPainted.isNull()) return;
    mPaintedForeground = mForeground;
    mPaintedBackground = mBackground;
    // The byte tables hold colours too, so they have to be rebuilt before any dots are copied from
    // them.
    MakeByteDots();
    dots = CRect(0, 0, width, height);
  }
  // Keeps the loops inside both the picture and the image, whatever area was passed.
  dots.IntersectRect(dots, CRect(0, 0, width, height));
  const DotColours colours(mForeground, mBackground);
  const uint8_t* rows = mPicture.Rows();
  for (int y = dots.top; y < dots.bottom; ++y) {
    const uint8_t* row = rows + static_cast<size_t>(height - 1 - y) * mPicture.Stride();  // rows are bottom-up
    QRgb* upper = reinterpret_cast<QRgb*>(mPainted.scanLine(2 * y));
    QRgb* lower = reinterpret_cast<QRgb*>(mPainted.scanLine(2 * y + 1));
    for (int x = dots.left; x < dots.right;) {
      const uint8_t byte = row[x >> 3];
      // The copy needs a byte boundary and eight pixels inside the area. For columns 5 to 20,
      // pixels 5 to 7 are set singly, 8 to 15 copied, and 16 to 19 set singly.
      if ((x & 7) == 0 && x + 8 <= dots.right) {
        // A whole byte at once.
        std::memcpy(upper + 2 * x, &mUpperDots[byte * size_t{kDotsPerByte}], kDotsPerByte * sizeof(QRgb));
        std::memcpy(lower + 2 * x, &mLowerDots[byte * size_t{kDotsPerByte}], kDotsPerByte * sizeof(QRgb));
        x += 8;
      } else {
        colours.Pixel((byte & (0x80 >> (x & 7))) != 0, upper + 2 * x, lower + 2 * x);
        ++x;
      }
    }
  }
}

void CW26ScreenGrabCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  // A first paint, or one after a change of colours, before a read drew the dots.
  if (mPainted.isNull() || mPaintedForeground != mForeground || mPaintedBackground != mBackground)
    PaintDots(CRect(0, 0, mPicture.Width(), mPicture.Height()));
  // The image is still null here when the picture has no width or height or the image could not be
  // created.
  if (!mPainted.isNull())
    dc->CopyImage(mBounds.left, mBounds.top, mPainted, CRect(0, 0, mPainted.width(), mPainted.height()));
}
