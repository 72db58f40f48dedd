#pragma once
// Drop-down lists: the control shows its current entry, a left click opens a menu of the
// entries under it, and the chosen entry becomes its value (reported as the entry's index).
#include <optional>
#include <string>
#include <vector>

#include "controls/CControl.h"

class CDIB;
class CPopupMenu;

class CCombo : public CControl {
 public:
  static constexpr COLORREF kDefaultColour = 0xE2F1F9;     // RGB(249, 241, 226)
  static constexpr COLORREF kDefaultHighlight = 0x00D7FF;  // RGB(255, 215, 0)

  // The entries are not copied: they must live as long as the combo.
  CCombo(CRect bounds, char** entries, unsigned count, bool smallFont, UINT colourStringId);
  ~CCombo() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  // A menu command: id k chooses entry k - 1; 0 and ids beyond the list are ignored.
  void OnCommand(UINT id) override;
  using CControl::SetValue;
  void SetValue(int value) override;
  void SendValueToParent(int value) override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;

  void SetMenuStrs(char** entries, unsigned count);
  // A plain picture behind the text; a previous picture is given back.
  void SetBitmapID(UINT id);
  void SetOwnerDrawn(bool ownerDrawn) { mOwnerDrawn = ownerDrawn; }
  bool IsOwnerDrawn() const { return mOwnerDrawn; }

  unsigned GetSelection() const { return mSelection; }
  unsigned GetCount() const { return mCount; }
  int GetLastSent() const { return mLastSent; }
  COLORREF GetTextColour() const { return mTextColour; }
  COLORREF GetHighlightColour() const { return mHighlightColour; }
  // The text of entry `index`; "Invalid" past the end of the list.
  std::string EntryText(unsigned index) const;
  // The font the entry is drawn in (before a text too wide for the field takes its narrow cut).
  CFont* EntryFont() const;
  // The font every entry is shown in: EntryFont, or its narrow cut for all the entries when one
  // of them is too wide for the field, so that the shown text reads in one face whichever entry
  // is chosen (as the list that drops down does). Null without fonts.
  std::optional<CFont> ShownFont() const;

  // Reads the text and highlight colours of a theme string: after "IDC" the first "(" gives
  // the text colour and the next "(" the highlight colour; without "IDC" the first "(" gives
  // the highlight colour. Colours that cannot be read keep their defaults.
  static void ParseColours(const std::string& text, COLORREF& textColour, COLORREF& highlight);

 protected:
  // Reads the colour string of the surface's module.
  void LoadColours();
  void ReleaseBitmap();
  // Draws a text centred in the bounds in the combo's font and current colour.
  void DrawEntry(CDC* dc, const std::string& text);
  // Shows a menu of the entries under the combo.
  void TrackEntries(const std::vector<std::string>& names);

  char** mEntries;
  unsigned mCount;
  unsigned mSelection = 0;
  bool mSmallFont;
  int mLastSent = -1;
  COLORREF mTextColour = kDefaultColour;
  COLORREF mHighlightColour = kDefaultHighlight;
  UINT mColourStringId;
  bool mOwnerDrawn = true;
  UINT mBitmapId = 0;
  CDIB* mpBitmap = nullptr;
};

// A combo that shows its entry as a row of a picture: one 11-pixel row per entry.
class CLabelCombo : public CCombo {
 public:
  static constexpr int kRowHeight = 11;

  CLabelCombo(CRect bounds, char** entries, unsigned count, UINT labelBitmapId, bool smallFont, UINT colourStringId);
  ~CLabelCombo() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnResourceHandleChange() override;

 private:
  void ReleaseLabel();
  UINT mLabelBitmapId;
  CDIB* mpLabel = nullptr;
};
