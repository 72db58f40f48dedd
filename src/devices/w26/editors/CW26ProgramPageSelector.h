#pragma once
// The column of five page buttons left of the program editor's pages: the lit button is the
// page shown, and a click shows its page (a click on the lit one keeps it lit).
#include "controls/CControlSurface.h"

namespace VELMO_NS {

class CProgram;

class CW26ProgramPageSelector : public CControlSurface {
 public:
  static constexpr UINT kBackground = 13802;
  static constexpr UINT kButtonBitmap = 13905;

  CW26ProgramPageSelector(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program);

  bool CreateControls() override;
  void UpdateFromNode() override {}
  void OnControlChange(UINT id, int value) override;
  bool OnDrop(COleDataObject*, DWORD, CPoint) override { return true; }
  void OnActive(bool) override {}
  void DrawLabels(CDC*) override {}

  // Lights the page's button alone and has the window show the page.
  void SetPage(int page);
  int GetPage() const { return mPage; }

 private:
  [[maybe_unused]] CProgram* mpProgram;  // the program it was made for; the pages read it themselves
  int mPage = 1;
};

}  // namespace VELMO_NS
