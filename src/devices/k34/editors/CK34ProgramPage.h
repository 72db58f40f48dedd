#pragma once
// What the pages of an older-family program's editor share. Each page is a surface whose
// controls are described by a table of rows (kind, place, range or value list, and the
// program, LFO, keygroup or zone parameter it shows and sends, by name). The base makes the
// controls in row order after the invisible control 0, shows the stored values, and sends
// each change through the program's data. A page finds a row's control by the parameter it
// names (or, for a custom row that names none, by its tag), never by its place in the table. Two-state buttons are
// inverted: a lit button stands for 0. Without program data (or, where the page needs one, without a current keygroup)
// nothing is shown and nothing is sent. Rows of kind kCustom are made and handled by the page.
#include <span>
#include <vector>

#include "controls/CCombo.h"
#include "controls/CControlSurface.h"
#include "controls/ControlTypes.h"
#include "model/K34Params.h"

class CControl;

namespace VELMO_NS {

class CProgram;
class CProgramData;
class CKeygroupData;

enum class EPageCtrl : unsigned char { kPot, kCombo, kButton, kPan, kLevel, kCustom };
struct SPageRow {
  EPageCtrl kind;
  CRect rect;
  int low = 0;  // pot range
  int high = 0;
  const char* const* entries = nullptr;  // combo entries
  unsigned count = 0;
  UINT bitmap = 0;  // button strip
  UINT frame = 27;  // button frame width
  EK34Param param = EK34Param::kNone;
  bool comboFlag = true;  // the combo's small-font flag
  int tag = 0;            // names a custom row that names no parameter
};

class CK34ProgramPage : public CControlSurface {
 public:
  static constexpr UINT kPotColours = 13499;
  static constexpr UINT kComboBitmap = 13602;
  static constexpr UINT kFieldColours = 13600;

  CK34ProgramPage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program,
                  std::span<const SPageRow> rows, bool needsKeygroup);

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;

  CProgram* GetProgram() const { return mpProgram; }
  // The program's data when it has been made; null otherwise.
  CProgramData* Data() const;
  // The current keygroup of the program data; null when there is none.
  CKeygroupData* CurrentKeygroup() const;
  std::span<const SPageRow> Rows() const { return mRows; }
  // The row of control `id`; null for none.
  const SPageRow* Row(UINT id) const;
  // The control of the row that shows `param`, or of the custom row tagged `tag`; null when
  // no row does or the controls are not made.
  CControl* Control(EK34Param param);
  CControl* Tagged(int tag);
  // The control id of a row's control; 0 when it has none.
  UINT IdOf(const SPageRow& row) const;
  // The value a row's control shows (inverted for buttons), from the stored parameter.
  int Shown(const SPageRow& row) const;
  // Sends a control's value for a row (inverted for buttons).
  void Send(const SPageRow& row, int value);

 protected:
  // A control of a custom row; the page makes it.
  virtual CControl* MakeCustom(const SPageRow& row);
  // Sets the custom controls (called between stopping and resuming the drawing, only when
  // there is something to show).
  virtual void UpdateCustom() {}
  // A change of a custom row.
  virtual void OnCustomChange(const SPageRow& row, int value);
  // The zone (0..3) that zone rows address.
  virtual int ZoneIndex() const { return 0; }
  bool CanShow() const;
  bool IsUpdating() const { return mUpdating; }

  CProgram* mpProgram;

 private:
  std::span<const SPageRow> mRows;
  std::vector<UINT> mIds;  // the control id of each row, as AddControl gave it
  bool mNeedsKeygroup;
  // Set while the controls are being set: what they report then is no user's change.
  bool mUpdating = false;
};

// Stops the view's drawing for its lifetime, then resumes it and redraws the surface.
class CPageRedrawGuard {
 public:
  explicit CPageRedrawGuard(CControlSurface* surface);
  ~CPageRedrawGuard();
  CPageRedrawGuard(const CPageRedrawGuard&) = delete;
  CPageRedrawGuard& operator=(const CPageRedrawGuard&) = delete;

 private:
  CControlSurface* mpSurface;
  bool mWasEnabled = false;
};

// The combo of the program pages: a stored value outside its list shows as "?" rather than
// the entry chosen before.
class CPageCombo : public CCombo {
 public:
  using CCombo::CCombo;
  using CCombo::SetValue;
  void SetValue(int value) override;
  void OnPaint(CDC* dc) override;
  void GetValueString(char* out) override;
  // The wheel stops at the list's ends and never picks the "?" of an unknown value.
  void OnMouseWheel(UINT flags, short delta, CPoint point) override;
  bool ShowsUnknown() const { return mSelection >= mCount; }
};

// Modulation sources (15), shared by the main, filter and LFO pages.
extern const char* const sModSourceNames[15];

}  // namespace VELMO_NS
