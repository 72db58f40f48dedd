#pragma once
// One of the five pages of the newer family's program editor that share the area right of
// the page selector: zone (1), filter (2), envelope (3), LFO (4) and modulation matrix (5).
// This base holds what the window asks of every page: its number, the program, the zone
// whose sample picker lies under a dragged item, and the refresh after a finished request,
// and the binding helpers the pages share. Create() makes the page of a number.
#include "controls/CControlSurface.h"

class CIntParameter;
class CParameterList;

namespace VELMO_NS {

class CKeygroupData;
class CProgram;
class CW26Msg;

class CW26ProgramPage : public CControlSurface {
 public:
  enum : int { kZonePage = 1, kFilterPage = 2, kEnvelopePage = 3, kLfoPage = 4, kModMatrixPage = 5 };
  static constexpr int kPageCount = 5;
  // Section of every keygroup parameter the pages bind.
  static constexpr unsigned char kSection = 0x61;

  // The page of that number over the page area of `view`, hidden until shown; null for
  // another number.
  static CW26ProgramPage* Create(int page, CSurfaceContainer* view, CProgram* program);
  // The background picture of a page.
  static UINT BackgroundOf(int page);

  CW26ProgramPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program, int page);

  // Adds the placeholder that takes id 0; the pages add theirs after it.
  bool CreateControls() override;
  void OnActive(bool) override {}
  void DrawLabels(CDC*) override {}

  // A request of the program finished on the unit.
  virtual void OnRequestDone(CW26Msg*) {}
  // The page stops showing (another page was chosen, or the window closed): what runs only
  // while it shows stops with it.
  virtual void OnHide() {}

  int GetPage() const { return mPage; }
  CProgram* GetProgram() const { return mpProgram; }

  // Zone (1..4) whose sample picker lies under a dragged item; -1 for none.
  signed char dropZone = -1;

 protected:
  // The program's current keygroup; null without program data or keygroup.
  CKeygroupData* CurrentKeygroup() const;
  // List `id` of the current keygroup; null when either is missing.
  CParameterList* KeygroupList(unsigned id) const;
  // Parameter 0x61/item of `list`; null when either is missing.
  static CIntParameter* Find(CParameterList* list, unsigned char item);
  // Binds control `id` to parameter 0x61/item of `list` when both exist; answers the parameter.
  CIntParameter* Bind(int id, CParameterList* list, unsigned char item);
  // Every control re-reads its parameter.
  void RereadAll();
  // Stops or resumes painting of the editor view while controls are re-bound.
  void SetRedraw(bool on);

  CProgram* mpProgram;
  int mPage;
};

}  // namespace VELMO_NS
