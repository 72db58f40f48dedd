#pragma once
// Value fields: a number or a short text in a small box, changed by typing into the in-place
// edit box that a click opens, or by the wheel.
#include <string>

#include "controls/CControl.h"

class CDIB;

class CEditCtrl : public CControl {
 public:
  static constexpr COLORREF kDefaultColour = 0xE2F1F9;  // RGB(249, 241, 226)
  static constexpr int kTextSize = 48;
  static constexpr int kMaxText = 32;  // characters taken from a text value

  CEditCtrl(CRect bounds, bool editable, UINT colourStringId, bool boxed);
  ~CEditCtrl() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseEnter() override;
  // The text (first 32 characters) and the number it starts with, limited to the field's
  // range; no redraw.
  void SetValue(std::string value) override;
  // Limited to the bound parameter's range, or without one to the field's; redraws.
  void SetValue(int value) override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;
  // The typed text goes to the bound parameter as the parameter reads texts; a number outside
  // the parameter's range is stored as the nearest end of the range, never cut to the
  // parameter's width.
  void OnEditComplete(UINT id) override;

  // A plain picture behind the text; 0 changes nothing. A previous picture is given back.
  void SetBitmapID(UINT id);
  // The number the text starts with (0 when none).
  int GetValueInt() const;
  void SetMinMax(long minimum, long maximum);
  // A field that holds an item's name: its edit box takes only the characters a unit keeps in
  // a name, and no more of them than the item keeps (`maxChars`) or the field passes on, so
  // that what the box shows is what the item will be called; it says what it left out.
  // `maxChars` as an item gives it: 0 when the unit sets no length.
  void SetNameField(size_t maxChars) {
    mNameField = true;
    mNameChars = maxChars;
  }
  long GetMin() const { return mMin; }
  long GetMax() const { return mMax; }
  // The monospaced style (text inset, small monospaced font) in place of the boxed one.
  void SetMonoFont();
  bool IsMono() const { return mMono; }
  bool IsEditable() const { return mEditable; }
  int GetValue() const { return mValue; }
  const std::string& GetText() const { return mText; }
  COLORREF GetTextColour() const { return mTextColour; }
  // The colour the text is drawn in now (brighter while the pointer is over the field).
  virtual COLORREF CurrentTextColour() const;

 protected:
  void ReleaseBitmap();
  // The text's rectangle and font by style.
  void DrawText(CDC* dc, const std::string& text, COLORREF colour);
  void LimitToRange(long& v) const;

  int mValue = 0;
  COLORREF mTextColour = kDefaultColour;
  bool mEditable;
  std::string mText;
  bool mBoxed;
  bool mMono = false;
  UINT mColourStringId;
  UINT mBitmapId = 0;
  CDIB* mpBitmap = nullptr;
  long mMin = -32000;
  long mMax = 32000;
  bool mNameField = false;
  size_t mNameChars = 0;  // of a name field; 0: the unit sets no length
};

// A value field showing a percentage: its value is the percentage minus 100 (a shown "100%"
// is value 0).
class CPadSensEditCtrl : public CEditCtrl {
 public:
  CPadSensEditCtrl(CRect bounds, bool editable, UINT colourStringId, bool boxed);

  void OnPaint(CDC* dc) override;
  // Takes a percentage text: the value becomes the number minus 100.
  void SetValue(std::string value) override;
  using CEditCtrl::SetValue;
  void GetValueString(char* out) override;
  COLORREF CurrentTextColour() const override;
  // The stored value (percentage minus 100).
  int GetValueInt() const { return mValue; }
};
