#pragma once
// A graphic attack-decay-sustain-release envelope: a line with three draggable handles (the
// attack peak, the end of the decay and the start of the release). Bound to a parameter list
// it reads and writes the list's envelope parameters itself; unbound it reports each change
// to its surface, which reads GetData(). Every value is 0 to 100.
#include "controls/CControl.h"
#include "controls/EnvelopeListLink.h"

struct sADSRData {
  int32_t A, D, S, R;
};

class CADSREnvCtrl : public CControl {
 public:
  enum : int { kNone = 0, kAttack = 1, kDecay = 2, kRelease = 3 };
  // Ids of the list's parameters (section 97) for A, D, S and R.
  static constexpr unsigned char kParamIds[4] = {48, 50, 51, 52};
  static constexpr UINT kColourString = 13601;

  explicit CADSREnvCtrl(CRect bounds);

  void OnPaint(CDC* dc) override;
  void PostInit() override;
  void OnLeftClick(UINT flags, CPoint point) override;
  void OnLeftButtonUp(CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnResourceHandleChange() override;
  void GetValueString(char* out) override;
  void ClearParameters() override;
  void UpdateFromParameter() override;

  void SetValues(unsigned A, unsigned D, unsigned S, unsigned R);
  void AttachParamList(CParameterList* list) { mList.Attach(list); }
  CParameterList* GetParamList() const { return mList.List(); }
  sADSRData* GetData() { return &mData; }
  using CControl::SendValueToParent;
  void SendValueToParent();
  void SetPoints();
  // The handle within 4 pixels of a control-local point, or kNone.
  int Hittest(CPoint local) const;
  void DragHitTest(unsigned flags, CPoint local);
  void ClipValues();

  // Control-local points: start, attack peak, decay end, release start, end.
  CPoint GetPoint(int index) const { return mPoints[index]; }
  int GetHoverHandle() const { return mHoverHandle; }
  int GetDragHandle() const { return mDrag; }
  COLORREF GetLineColour() const { return mLineColour; }

 private:
  int mHoverHandle = kNone;
  int mDrag = kNone;
  CPoint mLast;
  CPoint mPoints[6];
  int mXUnit = 0;
  sADSRData mData{50, 40, 10, 50};
  COLORREF mLineColour = RGB(255, 255, 255);
  EnvelopeListLink mList;
};
