#pragma once
// What the two piano keyboards share: picking a key range by dragging its ends, auditioning a
// note with the right button, picking a note with Ctrl, the wheel, the drag-over highlight of
// an item dragged onto a key, the value texts and the drawing from the key geometry. The
// older keyboard (CKeyboardCtrl) numbers keys MIDI note - 12 and keeps the high end one above
// the range's last key; the newer one (CW26Keyboard) numbers keys by MIDI note and keeps both
// ends inclusive. Nothing is written to a parameter: every change goes to the surface.
#include "controls/CControl.h"
#include "controls/KeyboardGeometry.h"

class CDIB;

class CPianoKeyboard : public CControl {
 public:
  // Reports to the surface.
  enum : int { kRangeChanging = 0, kRangeDone = 1, kNoteOn = 2, kNoteOff = 3 };
  static constexpr int kNotePicked = static_cast<int>(0x80000000u);
  enum : UINT { kHandCursor = 2000, kLowCursor = 2004, kHighCursor = 2005 };

  ~CPianoKeyboard() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnRightClick(UINT flags, CPoint point) override;
  void OnRightButtonUp(CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void GetValueString(char* out) override;
  using CControl::GetMappedString;

  // An item dragged over the keyboard (view coordinates); x = -100 when it left.
  void OnDragOver(CPoint point);
  // The playing key + 12.
  int GetPlayNote() const { return mPlayKey + 12; }
  // Redraws and answers the highlighted key (a key number).
  int GetHighlightNote();
  // The key under a control-local point; points outside the control count as its nearest edge.
  int PointToNote(CPoint local) const;
  // The x (control-local) of the high or low end of the range.
  int RangeToX(bool high) const;
  // Cursor for a drag mode: 1 high end, 2 low end, 0 and 3 the hand; other values leave it.
  void ChangeCursor(unsigned char type);
  // "C3" for 60, "A-1" for 21.
  static CString GetMappedString(unsigned char note);
  static bool IsNoteWhite(unsigned char note) { return kbgeom::IsWhite(note % 12); }

  short GetLowEnd() const { return mLow; }
  short GetHighEnd() const { return mHigh; }
  unsigned char GetDragMode() const { return mDragMode; }
  bool IsPlaying() const { return mPlaying; }
  int GetPlayKey() const { return mPlayKey; }
  int GetHoverKey() const { return mHoverKey; }

  // The library pictures a keyboard draws with.
  struct Pictures {
    UINT keys, outUpper, outLower;
    UINT highlight[12];
  };

 protected:
  CPianoKeyboard(CRect bounds, bool newer, const Pictures& ids);

  bool IsNewer() const { return mNewer; }
  // The number a key has outside the control (the older keyboard adds 12).
  int Outside(int key) const { return mNewer ? key : key + 12; }
  // Where the ends may lie.
  int LowMin() const { return mNewer ? 0 : 8; }
  int LowMax() const { return mNewer ? 127 : 115; }
  int HighMin() const { return mNewer ? 0 : 9; }
  int HighMax() const { return mNewer ? 127 : 116; }
  // The ends as the drawing and the texts read them.
  int LowShown() const;
  int HighShown() const;
  int KeyX(int key, bool upper) const;
  void Report(int value);
  void ReleaseBitmaps();

  const kbgeom::Layout& mLayout;
  bool mNewer;
  Pictures mIds;
  CDIB* mpKeys = nullptr;
  CDIB* mpOutUpper = nullptr;
  CDIB* mpOutLower = nullptr;
  CDIB* mpHighlight[12] = {};
  short mLow = 0;
  short mHigh = 0;
  unsigned char mDragMode = 0;
  int mLastX = 0, mLastY = 0;
  short mHoverKey = 0;
  bool mCtrlHeld = false;
  bool mPlaying = false;
  short mPlayKey = 0;
  short mHighlightKey = 0;
  short mNoHighlight = 0;
  unsigned char mMode = 0;  // newer keyboard: 1 = a left click picks a note
};
