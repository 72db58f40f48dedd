#pragma once
// Velocity crossfade editor of the newer family's pad editor: the pad's note (with its General
// MIDI drum name, typed in place or changed with the wheel), the four zones' velocity ranges
// with a sample name each, a greyed state, and a right-click menu that assigns a sample of a
// folder to a zone.
#include <memory>
#include <string>

#include "controls/CXFadeSmallCtrl.h"

class CDIB;
class CNode;

class CW26PadXFadeCtrl : public CXFadeSmallCtrl {
 public:
  enum eHitTest : int { eNone = 0, eNoteField = 1, eZones = 2 };
  static constexpr UINT kBackBitmap = 13971;
  static constexpr UINT kZoneBitmap = 13972;
  static constexpr UINT kGreyBitmap = 13974;
  static constexpr UINT kNoteEditID = 100;
  // Menu commands; the folder's children follow from kFirstChild.
  enum : UINT { kSearch = 1, kClear = 2, kAudition = 3, kEdit = 4, kProperties = 5, kFirstChild = 6 };

  explicit CW26PadXFadeCtrl(CRect bounds);
  ~CW26PadXFadeCtrl() override;

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnRightClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnCommand(UINT id) override;
  using CXFadeSmallCtrl::SetValue;
  void SetValue(std::string value) override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void GetValueString(char* out) override;
  int PointToValue(CPoint local) override;
  int PointToZone(CPoint local) override;
  void ChangeCursor(CPoint local) override;
  using CXFadeSmallCtrl::ChangeCursor;

  eHitTest PointToField(CPoint local);
  void SetZoneValue(unsigned char zone, unsigned char high, unsigned char low) { SetValue(zone, high, low); }
  void SetNoteValue(unsigned char note, bool redraw = true);
  unsigned char GetNote();
  bool HasNoteValueChanged() const { return mNoteChanged; }
  void SetZonesGreyed(bool greyed);
  // The folder whose children the assign menu offers; not owned: the editor clears it before
  // the folder goes.
  void SetFolderNode(CNode* folder) { mpFolder = folder; }
  std::string GetSampleToAssign() const { return mSampleToAssign; }
  CNode* GetCurrentSample() const { return mpCurrentSample; }
  unsigned char GetMenuZone() const { return mMenuZone; }
  void GetDisplayCharBuf(char* buf);
  // The drum name shown beside a note: the General MIDI name for 25 to 87, else "GM=*".
  static const char* DrumName(int note);
  // Where the drum name stands: right of the note on the top row, clear of the pad's edge
  // (the light note field ends two pixels inside it; the names keep four more from its end).
  CRect DrumNameRect() const {
    return CRect(mBounds.left + 55, mBounds.top + 1, mBounds.right - kNameMargin, mBounds.top + 15);
  }
  static constexpr int kNameMargin = 6;
  // The face every drum name is drawn in: the small face when the widest name fits the name's
  // box, else its narrow cut, so that all pads show their names in one face and size whatever
  // notes they play (a face chosen per name set the long names apart).
  const CFont* DrumNameFont();

  bool IsOverZones() const { return mOverZones; }
  bool AreZonesGreyed() const { return mGreyed; }

 protected:
  int DragDelta(CPoint from, CPoint to) const override { return to.x - from.x; }

 private:
  void ReleasePictures();
  void MenuChosen(UINT id);
  CDIB* mpBack = nullptr;
  CDIB* mpZoneBar = nullptr;
  CDIB* mpGrey = nullptr;
  int mClickY = 0;
  CRect mNoteField;  // control-local
  bool mChangedDuringDrag = false;
  bool mNoteChanged = false;
  bool mGreyed = false;
  bool mOverZones = true;
  CNode* mpFolder = nullptr;
  unsigned char mMenuZone = 0;
  std::string mSampleToAssign;
  CNode* mpCurrentSample = nullptr;
  // The drum names' face and what it was chosen for (the small face's key and the box width).
  CFont mNameFont;
  QString mNameFontFor;
  // Lets a menu that returns after the control went away know it.
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
