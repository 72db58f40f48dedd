#pragma once
// A graphic four-stage rate/level envelope: a line with five draggable handles (the ends of
// the four stages and the final level) and an optional reference level line. Bound to a
// parameter list it reads and writes the list's envelope parameters itself; unbound it
// reports each change to its surface, which reads GetData(). Every value is 0 to 100.
#include "controls/CControl.h"
#include "controls/EnvelopeListLink.h"

struct s4StageData {
  int32_t R1, L1, R2, L2, R3, L3, R4, L4;
};

class C4StageEnvCtrl : public CControl {
 public:
  static constexpr UINT kColourString = 13601;
  static constexpr COLORREF kReferenceColour = RGB(148, 189, 123);
  // Ids of the list's parameters (section 97) in the order R1, L1, R2, L2, R3, L3, R4, L4.
  static constexpr unsigned char kParamIds[8] = {48, 49, 50, 51, 52, 53, 54, 55};

  explicit C4StageEnvCtrl(CRect bounds);

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;
  void OpenValuePopup(bool open) override;
  void ClearParameters() override;
  void UpdateFromParameter() override;

  void SetValues(unsigned R1, unsigned L1, unsigned R2, unsigned L2, unsigned R3, unsigned L3, unsigned R4,
                 unsigned L4);
  void AttachParamList(CParameterList* list) { mList.Attach(list); }
  CParameterList* GetParamList() const { return mList.List(); }
  s4StageData* GetData() { return &mData; }
  using CControl::SendValueToParent;
  void SendValueToParent();
  void SetPoints();
  int Hittest(CPoint local) const;
  void DragHitTest(unsigned flags, CPoint local);
  void ClipValues();
  // The level of the reference line, -1 for none.
  void SetReference(short level);
  short GetReference() const { return mReference; }

  // Control-local points: start, then P1 to P5.
  CPoint GetPoint(int index) const { return mPoints[index]; }
  int GetHoverHandle() const { return mHoverHandle; }
  int GetDragHandle() const { return mDrag; }
  COLORREF GetLineColour() const { return mLineColour; }

 private:
  int32_t* Values() { return &mData.R1; }
  int mHoverHandle = 0;
  int mDrag = 0;
  CPoint mLast;
  CPoint mPoints[7];
  int mXUnit = 0;
  s4StageData mData{0, 100, 50, 100, 50, 100, 15, 0};
  COLORREF mLineColour = RGB(255, 255, 255);
  EnvelopeListLink mList;
  short mReference = -1;
};
