#pragma once
// Velocity crossfade editor of the older family: the velocity ranges (0 to 127) of the four
// zones of a keygroup as four small vertical bars; the user drags either end of a zone's range
// or turns the wheel over it. The newer family's editors derive from it.
#include "controls/CControl.h"

struct zoneXFade {
  short high;
  short low;
  char sampleName[32];  // at most 31 characters, zero-terminated
};

class CXFadeSmallCtrl : public CControl {
 public:
  static constexpr int kZones = 4;
  static constexpr UINT kHighCursor = 11014;
  static constexpr UINT kLowCursor = 11015;

  explicit CXFadeSmallCtrl(CRect bounds);

  void OnPaint(CDC* dc) override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void GetValueString(char* out) override;

  // Added operations, in this order. Points are control-local.
  virtual int PointToValue(CPoint local);
  virtual int PointToZone(CPoint local);
  using CControl::ChangeCursor;
  virtual void ChangeCursor(CPoint local);

  // Zones outside 0..3 are ignored (null from GetZoneData).
  void SetValue(unsigned char zone, unsigned char high, unsigned char low);
  using CControl::SetValue;
  void SetSampleName(unsigned char zone, const char* name);
  void SetNote(unsigned char note) { mNote = note; }
  zoneXFade* GetZoneData(unsigned char zone);
  bool IsPointHigh(CPoint local);
  void ValidateZone(unsigned char zone);

  int GetHoverZone() const { return mHoverZone; }
  bool IsDragging() const { return mDragging; }
  bool IsDraggingHigh() const { return mDragHigh; }

 protected:
  // The drag's movement in velocity units between two view points.
  virtual int DragDelta(CPoint from, CPoint to) const { return from.y - to.y; }
  // Moves the dragged end (both ends when `both`) of the hover zone by `delta`; true when the
  // zone changed.
  bool MoveHoverZone(int delta, bool both);

  zoneXFade mZones[kZones] = {};
  signed char mHoverZone = -1;
  bool mDragging = false;
  bool mDragHigh = false;
  CPoint mLast;
  unsigned char mNote = 0;
};
