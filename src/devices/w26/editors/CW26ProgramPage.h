#pragma once
// One of the five pages of the newer family's program editor that share the area right of
// the page selector: zone (1), filter (2), envelope (3), LFO (4) and modulation matrix (5).
// This base holds what the window asks of every page: its number, the program, the zone
// whose sample picker lies under a dragged item, and the refresh after a finished request,
// and the binding helpers the pages share. Create() makes the page of a number.
//
// A page adds each control that shows a keygroup parameter under that parameter's name, and
// binds and finds it by the name, never by the id AddControl gave it: a control added in
// between moves no binding. Where one page shows a name more than once (the filter slots, the
// two LFOs, the four zones, the two ways of showing the tune) the instance tells them apart.
#include <vector>

#include "controls/CControlSurface.h"
#include "model/W26Params.h"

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
  // The control that shows `param` (its `instance`-th of that name); null for none.
  CControl* Control(EW26Param param, int instance = 0) const;
  // The name and instance of control `id`; false when it shows no parameter by name.
  bool NameOf(UINT id, EW26Param& param, int& instance) const;
  CProgram* GetProgram() const { return mpProgram; }

  // Zone (1..4) whose sample picker lies under a dragged item; -1 for none.
  signed char dropZone = -1;

 protected:
  // The program's current keygroup; null without program data or keygroup.
  CKeygroupData* CurrentKeygroup() const;
  // List `id` of the current keygroup; null when either is missing.
  CParameterList* KeygroupList(unsigned id) const;
  // The parameter of that name in `list`; null when either is missing.
  static CIntParameter* Find(CParameterList* list, EW26Param param);
  // Adds a control that shows `param`; answers its id.
  int AddNamed(CControl* control, EW26Param param, int instance = 0);
  // Binds the control of that name to the parameter of that name in `list` when both exist;
  // answers the parameter.
  CIntParameter* Bind(EW26Param param, CParameterList* list, int instance = 0);
  // Every control re-reads its parameter.
  void RereadAll();
  // Stops or resumes painting of the editor view while controls are re-bound.
  void SetRedraw(bool on);
  // Paints `area` (surface coordinates) with the background's column `plainColumn` repeated:
  // where the background changes only from top to bottom, the panel with nothing on it, over
  // captions and fields of controls that are off.
  void ClearToPanel(CDC* dc, const CRect& area, int plainColumn);

  CProgram* mpProgram;
  int mPage;

 private:
  struct SNamed {
    EW26Param param;
    int instance;
    CControl* control;
  };
  std::vector<SNamed> mNamed;
};

}  // namespace VELMO_NS
