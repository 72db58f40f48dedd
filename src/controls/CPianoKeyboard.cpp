/*
 * Edits a key range on a drawn piano keyboard, plays notes while the right button is held and
 * highlights a key during a drag-over. Mouse points become keys in PointToNote, the handlers
 * change mLow, mHigh or the played key, and Report tells the surface what happened. KeyX goes the
 * other way, from key to pixel, for painting and for placing the cursor. The newer family keeps
 * the high end as the last key of the range, the older one as the key after it, and many branches
 * on mNewer come from that.
 */
#include "controls/CPianoKeyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/CBitmapManager.h"
#include "controls/CComCtrls.h"
#include "controls/CControlSurface.h"
#include "controls/CDIB.h"

namespace {
const char* const kPitchNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
}

CPianoKeyboard::CPianoKeyboard(CRect bounds, bool newer, const Pictures& ids)
    : CControl(bounds), mLayout(newer ? kbgeom::kNewer : kbgeom::kOlder), mNewer(newer), mIds(ids) {
  // The older range of 26 to 100 stands for MIDI notes 38 to 111, since its low end is 12 below
  // the note and its high end 11 below.
  mLow = newer ? 0 : 26;
  mHigh = newer ? 127 : 100;
  // The older keyboard uses key 0 as the mark for no highlight; the newer one needs key 0 itself
  // and takes -1.
  mNoHighlight = newer ? -1 : 0;
  mHighlightKey = mNoHighlight;
  SetDoPopup(true);
}

CPianoKeyboard::~CPianoKeyboard() { ReleaseBitmaps(); }

void CPianoKeyboard::ReleaseBitmaps() {
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  for (CDIB** p : {&mpKeys, &mpOutUpper, &mpOutLower}) {
    if (*p) bm->DeleteBitmap(*p);
    *p = nullptr;
  }
  for (CDIB*& p : mpHighlight) {
    if (p) bm->DeleteBitmap(p);
    p = nullptr;
  }
}

void CPianoKeyboard::PostInit() {
  ReleaseBitmaps();
  // The keyboards draw with the library's own pictures, whatever the theme.
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  HINSTANCE lib = CComCtrls::LibraryModule();
  mpKeys = bm->CreateBitmap(mIds.keys, lib, false);
  mpOutUpper = bm->CreateBitmap(mIds.outUpper, lib, false);
  mpOutLower = bm->CreateBitmap(mIds.outLower, lib, false);
  for (int i = 0; i < 12; ++i) mpHighlight[i] = bm->CreateBitmap(mIds.highlight[i], lib, false);
}

CString CPianoKeyboard::GetMappedString(unsigned char note) {
  char buf[16];
  // Note 60 is pitch 0 in octave 60 / 12 - 2, so "C3"; note 0 is "C-2" and note 127 is "G8".
  std::snprintf(buf, sizeof buf, "%s%d", kPitchNames[note % 12], note / 12 - 2);
  return buf;
}

int CPianoKeyboard::PointToNote(CPoint local) const {
  // Under capture the pointer may be anywhere: it counts as the nearest edge of the keys, so
  // that no key outside the drawn range (or below 0) reaches the tables or the ends.
  const int x = std::clamp(local.x, 0, std::max(mBounds.Width() - 1, 0)) + mLayout.gridShift;
  // With gridShift added, x counts from the start of an octave: two octave widths in, the key is
  // 24 plus the pitch that PitchAt finds from the rest of x and the height.
  const int octave = x / mLayout.octaveWidth;
  const int key = octave * 12 + kbgeom::PitchAt(mLayout, x % mLayout.octaveWidth, local.y);
  // The older limit of 115 leaves room for a high end one key further, at 116.
  return std::clamp(key, 0, mNewer ? 127 : 115);
}

// The stored low end can be 8 on the older keyboard, left of its first drawn key; positions on the
// keys use the limited ends instead.
int CPianoKeyboard::LowShown() const { return mNewer ? std::clamp<int>(mLow, 0, 127) : std::clamp<int>(mLow, 9, 115); }
int CPianoKeyboard::HighShown() const {
  return mNewer ? std::clamp<int>(mHigh, 1, 127) : std::clamp<int>(mHigh, 10, 116);
}

// The left boundary of a key, counted from the control's left edge. A key has two, because black
// keys cut into the white ones: the table's last value holds for the upper rows, first for the
// lower rows. Key 26 is two octave widths plus the entry of pitch 2, less gridShift.
int CPianoKeyboard::KeyX(int key, bool upper) const {
  key = std::clamp(key, 0, 127);
  const kbgeom::Span s = mLayout.lo[key % 12];
  return (key / 12) * mLayout.octaveWidth + (upper ? s.last : s.first) - mLayout.gridShift;
}

int CPianoKeyboard::RangeToX(bool high) const { return KeyX(high ? HighShown() : LowShown(), false); }

// The range codes carry no key, so a receiver has to read the ends from the control; kNotePicked
// has the key or-ed into it.
void CPianoKeyboard::Report(int value) {
  if (mpSurface) mpSurface->OnControlChange(mID, value);
}

int CPianoKeyboard::GetHighlightNote() {
  Redraw();
  return mHighlightKey;
}

// The type is a drag mode: 1 drags the high end, 2 the low end, 3 a range of one key, 0 nothing.
void CPianoKeyboard::ChangeCursor(unsigned char type) {
  if (mNewer && mMode == 1) return CControl::ChangeCursor(kHandCursor);
  switch (type) {
    case 1: CControl::ChangeCursor(kHighCursor); break;
    case 2: CControl::ChangeCursor(kLowCursor); break;
    case 0:
    case 3: CControl::ChangeCursor(kHandCursor); break;
    default: break;
  }
}

void CPianoKeyboard::OnMouseEnter() {
  ChangeCursor(mDragMode);
  CControl::OnMouseEnter();
}

// The first case that fits decides: end a playing note, pick a key in mode 1, set a new range with
// Ctrl, or else take hold of the nearer end.
void CPianoKeyboard::OnLeftClick(UINT flags, CPoint point) {
  const CPoint local = ParentToLocal(point);
  const int key = PointToNote(local);
  if (mPlaying) {
    mPlaying = false;
    mPlayKey = 0;
    Report(kNoteOff);
    return;
  }
  if (mNewer && mMode == 1) return Report(kNotePicked | key);
  if (flags & MK_CONTROL) {
    // On the older keyboard key 40 gives the ends 40 and 41, a range of the single note 52.
    mLow = static_cast<short>(std::clamp(key, LowMin(), LowMax()));
    mHigh = static_cast<short>(std::clamp(key + 1, HighMin(), HighMax()));
    Report(kRangeChanging);
    ShowValueInPopup();
    Redraw();
    mDragMode = 3;
    return;
  }
  // With ends 40 and 60, key 50 takes the low end on the newer keyboard (10 against 11) but the
  // high end on the older one, where the tie goes to it.
  const bool lowNearer =
      mNewer ? std::abs(mLow - key) < std::abs(key - mHigh - 1) : std::abs(mLow - key) < std::abs(key - mHigh);
  mDragMode = lowNearer ? 2 : 1;
  // With Shift the click leaves the ends where they are, so that the drag that follows moves the
  // range as a whole instead of starting with a jump of one end.
  if (!(flags & MK_SHIFT)) {
    if (lowNearer) mLow = static_cast<short>(std::clamp(mNewer ? std::min<int>(key, mHigh) : key, LowMin(), LowMax()));
    else mHigh = static_cast<short>(std::clamp(mNewer ? std::max<int>(key, mLow) : key, HighMin(), HighMax()));
  }
  Report(kRangeChanging);
  ShowValueInPopup();
  Redraw();
  // OnMouseMove measures its steps from this point.
  mLastX = local.x;
  mLastY = local.y;
  HideCursor();
}

void CPianoKeyboard::OnMouseMove(UINT flags, CPoint point) {
  const CPoint local = ParentToLocal(point);
  const int key = PointToNote(local);
  if (mPlaying) {
    if (key != mPlayKey) {
      // The old note is ended before mPlayKey changes, so the key still belongs to the note while
      // kNoteOff is reported.
      Report(kNoteOff);
      mPlayKey = static_cast<short>(key);
      Report(kNoteOn);
    }
    return;
  }
  // Kept for GetValueString, which names the key under the pointer instead of the range while Ctrl
  // is held.
  mCtrlHeld = (flags & MK_CONTROL) != 0;
  if (mCtrlHeld) CControl::ChangeCursor(kHandCursor);
  if (mDragMode || mCtrlHeld) {
    int d = std::abs(local.x - mLastX);
    // Raising 1 to 3 pixels to 4 makes the slowest movement still count as one key; 4 to 7 pixels
    // are one key as well, 8 are two, and 0 is none.
    if (d >= 1 && d <= 3) d = 4;
    const int step = (local.x >= mLastX ? 1 : -1) * (d / 4);
    const bool shift = (flags & MK_SHIFT) != 0;
    int lo = mLow, hi = mHigh;
    if (mDragMode == 1) {
      hi += step;
      if (shift) lo += step;
    } else if (mDragMode == 2) {
      lo += step;
      if (shift) hi += step;
    } else if (mDragMode == 3) {
      lo = key;
      hi = mNewer ? key : key + 1;
    }
    // The ends are limited separately, so a range pushed against the edge with Shift can become
    // narrower.
    lo = std::clamp(lo, LowMin(), LowMax());
    hi = std::clamp(hi, HighMin(), HighMax());
    int newLow = mLow, newHigh = mHigh;
    // The newer ends may meet, but neither passes the place the other had before this move. The
    // older ends have to stay apart, as equal ends would be an empty range; Shift lifts that test.
    if (mNewer) {
      newLow = std::min<int>(lo, mHigh);
      newHigh = std::max<int>(hi, mLow);
    } else {
      if (shift || lo < mHigh) newLow = lo;
      if (shift || newLow < hi) newHigh = hi;
    }
    if (newLow != mLow || newHigh != mHigh) {
      mLow = static_cast<short>(newLow);
      mHigh = static_cast<short>(newHigh);
      // The reference point follows when the range has changed, so movement without effect is
      // still measured from the last point that had one.
      mLastX = local.x;
      mLastY = local.y;
      Redraw();
      // The newer keyboard reports each step as done; the older one reports it as changing and
      // leaves kRangeDone to the button release.
      Report(mNewer ? kRangeDone : kRangeChanging);
    }
  } else {
    CControl::ChangeCursor(std::abs(key - mLow) < std::abs(key - mHigh) ? kLowCursor : kHighCursor);
  }
  mHoverKey = static_cast<short>(key);
  ShowValueInPopup();
  Redraw();
}

void CPianoKeyboard::OnLeftButtonUp(CPoint) {
  // A left release does not end a note: that takes the right release or a left click.
  if (mPlaying) return;
  Report(kRangeDone);
  // The cursor was hidden during the drag and returns at the end that was dragged, wherever the
  // mouse has gone since.
  if (mDragMode == 1 || mDragMode == 2) ShowCursorAt(CPoint(RangeToX(mDragMode == 1), mBounds.Height() / 2));
  mDragMode = 0;
}

void CPianoKeyboard::OnRightClick(UINT flags, CPoint point) {
  const int key = PointToNote(ParentToLocal(point));
  if ((flags & MK_CONTROL) && !mDragMode) return Report(kNotePicked | Outside(key));
  if (mPlaying || mDragMode) return;
  // The view keeps routing the mouse here until the right button is released.
  mPlaying = true;
  mPlayKey = static_cast<short>(key);
  Report(kNoteOn);
  ShowValueInPopup();
}

void CPianoKeyboard::OnRightButtonUp(CPoint point) {
  // With no note playing, a right release finishes a range drag just as a left one does.
  if (!mPlaying) return OnLeftButtonUp(point);
  mPlaying = false;
  mPlayKey = 0;
  Report(kNoteOff);
}

void CPianoKeyboard::OnMouseWheel(UINT flags, short delta, CPoint point) {
  if (mNewer && mMode == 1) return;
  const int n = delta / 120;
  const int key = PointToNote(ParentToLocal(point));
  const bool both = (flags & (MK_SHIFT | MK_CONTROL)) != 0;
  const bool lowNearer = std::abs(mLow - key) < std::abs(mHigh - key);
  int lo = mLow, hi = mHigh;
  if (lowNearer || both) lo += n;
  if (!lowNearer || both) hi += n;
  // Both keyboards hold the ends to their keys (the newer one up to 127 as well).
  lo = std::clamp(lo, LowMin(), LowMax());
  hi = std::clamp(hi, HighMin(), HighMax());
  // A single end is refused when it would reach the other: from 40 and 41, raising the low end
  // gives 41 and 41 and changes nothing. When both move, the test is skipped.
  if (both || lo < hi) {
    mLow = static_cast<short>(lo);
    mHigh = static_cast<short>(hi);
  }
  Redraw();
  Report(kRangeDone);
  ShowValueInPopup();
}

void CPianoKeyboard::OnDragOver(CPoint point) {
  // An x of exactly -100 is the signal that the drag-over has ended; it closes the popup and
  // clears the highlight.
  if (point.x == -100) {
    OpenValuePopup(false);
    if (mHighlightKey != mNoHighlight) {
      mHighlightKey = mNoHighlight;
      Redraw();
    }
    return;
  }
  // Has to come before the highlight is set: having none yet is what marks the first call of a
  // drag-over, when the popup must open.
  if (mHighlightKey == mNoHighlight) OpenValuePopup(true);
  const int key = PointToNote(ParentToLocal(point));
  if (key == mHighlightKey) return;
  mHighlightKey = static_cast<short>(key);
  ShowValueInPopup();
  Redraw();
}

void CPianoKeyboard::GetValueString(char* out) {
  if (!out) return;
  // The text follows the current action: a drag-over comes before a playing note, that before the
  // key under Ctrl, and the range comes last.
  if (mHighlightKey != mNoHighlight) {
    const int note = Outside(mHighlightKey);
    std::snprintf(out, kValueTextSize, "%s - %d", GetMappedString(static_cast<unsigned char>(note)).c_str(), note);
    return;
  }
  if (mPlaying) {
    std::snprintf(out, kValueTextSize, "%s", GetMappedString(static_cast<unsigned char>(Outside(mPlayKey))).c_str());
    return;
  }
  if (mCtrlHeld) {
    std::snprintf(out, kValueTextSize, "%s", GetMappedString(static_cast<unsigned char>(Outside(mHoverKey))).c_str());
    return;
  }
  const int low = mNewer ? mLow : LowShown() + 12;
  const int high = mNewer ? mHigh : HighShown() + 11;
  // An older range of one key, 40 and 41, becomes 52 and 52 here and is shown as "52".
  if (low == 0 || low == high) std::snprintf(out, kValueTextSize, "%d", low);
  else if (high == 127) std::snprintf(out, kValueTextSize, "127");
  else std::snprintf(out, kValueTextSize, "%d - %d", low, high);
}

void CPianoKeyboard::OnPaint(CDC* dc) {
  if (!dc || !mpKeys || !mpOutUpper || !mpOutLower) return;
  const kbgeom::Layout& L = mLayout;
  const int w = L.octaveWidth;
  const int left = mBounds.left, top = mBounds.top, right = mBounds.right;
  // Tiling starts gridShift pixels left of the control, so that the octave pictures line up with
  // KeyX; clipping to the bounds cuts off the surplus.
  const int gridLeft = left - L.gridShift;
  const int split = top + L.upperRows;  // first row of the lower part
  const int bottom = top + L.height;
  mpKeys->Tiler(dc, CRect(gridLeft, top, right, bottom), mBounds, CSize(w, L.height));
  // Out of range: the upper part up to the end's black-key boundary, the lower part up to its
  // white-key boundary. The newer keyboard's two parts are separate pictures.
  auto shade = [&](int fromX, int toX, bool upper) {
    // An empty rectangle means that nothing of this part is out of range on that side.
    CRect clip(std::max(fromX, left), upper ? top : split, std::min(toX, right), upper ? split : bottom);
    if (clip.IsRectEmpty()) return;
    clip.IntersectRect(clip, mBounds);
    if (clip.IsRectEmpty()) return;
    if (!mNewer) {
      CDIB* pic = upper ? mpOutUpper : mpOutLower;
      // Uses the same origin and tile size as the plain keys, so a shaded key lands exactly on its
      // plain one.
      pic->Tiler(dc, CRect(gridLeft, top, right, bottom), clip, CSize(w, L.height));
    } else if (upper) {
      mpOutUpper->Tiler(dc, CRect(gridLeft, top, right, split), clip, CSize(w, split - top));
    } else {
      mpOutLower->Tiler(dc, CRect(gridLeft, split, right, bottom), clip, CSize(w, bottom - split));
    }
  };
  const int low = LowShown();
  // The older keyboard's first drawn key is 9, so there is nothing to shade before a low end of
  // 10.
  const bool shadeLow = mNewer ? low > 0 : mLow >= 10;
  if (shadeLow) {
    shade(left, left + KeyX(low, true), true);
    shade(left, left + KeyX(low, false), false);
  }
  // The first key past the range.
  const int after = mNewer ? HighShown() + 1 : HighShown();
  // A newer high end of 127 gives 128, past the last key; the older limit of 116 likewise leaves
  // nothing to shade.
  const bool shadeHigh = mNewer ? after <= 127 : mHigh <= 115;
  if (shadeHigh) {
    shade(left + KeyX(after, true), right, true);
    shade(left + KeyX(after, false), right, false);
  }
  if (!mNewer) {
    // The strips at both edges are filled to match: grey where the range leaves that side out,
    // white where it reaches the edge.
    dc->FillSolidRect(CRect(left + 1, top + 1, left + 4, top + 20), shadeLow ? RGB(192, 192, 192) : RGB(255, 255, 255));
    if (!shadeLow) dc->FillSolidRect(CRect(left, top, left + 1, bottom), RGB(0, 0, 0));
    dc->FillSolidRect(CRect(right - 4, top + 1, right, top + 26), shadeHigh ? RGB(192, 192, 192) : RGB(255, 255, 255));
  }
  if (mHighlightKey != mNoHighlight && mHighlightKey >= 0 && mHighlightKey <= 127) {
    const int pc = mHighlightKey % 12;
    if (CDIB* pic = mpHighlight[pc]) {
      const kbgeom::Span s = L.lo[pc];
      // Either of the two boundaries may lie further left, depending on the pitch; the picture
      // starts at the smaller one.
      const int x = left + (mHighlightKey / 12) * w + std::min(s.first, s.last) - L.gridShift;
      pic->Draw(dc, x, top, 0, 0, kbgeom::IsWhite(pc) ? L.whiteHighlight : L.blackHighlight, L.highlightHeight);
    }
  }
}
