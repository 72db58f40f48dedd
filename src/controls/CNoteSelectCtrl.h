#pragma once
// A small field showing a MIDI note as its name ("C3" for 60). Editable fields change the
// note by dragging sideways or with the wheel; a bound field opens the value edit on a click.
#include "controls/CControl.h"

class CNoteSelectCtrl : public CControl {
 public:
  static constexpr COLORREF kDefaultColour = 0xE2F1F9;

  CNoteSelectCtrl(CRect bounds, bool editable, unsigned colourStringId);

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseEnter() override;
  using CControl::SetValue;
  // Limited to 127, and to at least 21 unless a parameter is bound (then 0).
  void SetValue(int value) override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;
  CString GetMappedString() override;

  // Writes the note name of the value into the note text and answers it.
  const char* GetNoteString();

  int GetValue() const { return mValue; }
  bool IsDragging() const { return mDragging; }
  COLORREF GetTextColour() const { return mTextColour; }

 private:
  int mValue = 21;
  CPoint mLast;
  COLORREF mTextColour = kDefaultColour;
  bool mOwnColour = false;
  bool mEditable = false;
  char mNoteText[8] = {};
  bool mDragging = false;
  unsigned mColourStringId = 0;
};
