#pragma once
// The modulation matrix page of the newer family's program editor: eight lines at a time of
// the program's matrix rows (source, amount of the current keygroup, destination and the
// source's controller number), a row number beside each, and two buttons that scroll through
// the rows while held. The controls are not bound to parameters: the page reads the rows from
// the program's matrix and writes every change through it. Lines beyond the unit's row count
// are disabled and never read or written.
#include <string>
#include <vector>

#include "editors/CW26ProgramPage.h"

namespace VELMO_NS {

class CModMatrixData;

class CW26ProgramModMatrixPage : public CW26ProgramPage {
 public:
  static constexpr int kLines = 8;
  enum : UINT { kScrollUp = 1, kScrollDown = 2, kFirstLine = 3 };
  // Per line k the ids kFirstLine + 4k + one of these.
  enum : UINT { kSource = 0, kAmount = 1, kDestination = 2, kController = 3 };
  enum : UINT { kTimerUp = 10, kTimerDown = 11 };
  static constexpr unsigned short kStepMs = 100;
  // The sources that take a controller number.
  static bool UsesController(unsigned source) { return source == 14 || source == 36; }

  CW26ProgramModMatrixPage(CSurfaceContainer* view, CRect bounds, UINT bitmapId, CProgram* program);
  ~CW26ProgramModMatrixPage() override;

  bool CreateControls() override;
  void UpdateFromNode() override;
  void OnControlChange(UINT id, int value) override;
  void OnTimer(UINT id) override;
  // A scroll button held while the page goes never reports its release: its timer stops here.
  void OnHide() override { StopScrolling(); }
  // Row numbers beside the lines that show a row. Lines past the matrix's last row draw
  // nothing; their fields and cells go from the background too, so that the page shows as many
  // lines as the unit has rows instead of empty boxes below them.
  void DrawLabels(CDC* dc) override;

  // The areas (surface coordinates) of `line` and every line below it: the row numbers' column,
  // which stops above the scroll-down button, and the lines' controls; and the column of plain
  // group background between them that they are filled from.
  static CRect RowNumbersFrom(int line) { return CRect(12, 45 + 25 * line, kPlainColumn, 238); }
  static CRect LinesFrom(int line) { return CRect(kPlainColumn, 45 + 25 * line, 380, 239); }
  static constexpr int kPlainColumn = 40;

  static UINT LineControl(int line, UINT which) { return kFirstLine + 4 * UINT(line) + which; }
  int GetFirstRow() const { return firstRow; }
  // The matrix's row count (0 without matrix).
  int RowCount() const;

 private:
  CModMatrixData* Matrix() const;
  void StopScrolling();
  // The row shown on `line`; -1 when the matrix has no such row.
  int RowOfLine(int line) const;
  void UpdateControllerField(int line, int row);

  CModMatrixData* matrix = nullptr;
  int firstRow = 0;
  // The catalogue's names as the combos list them (kept for the combos' lifetime).
  std::vector<std::string> mSourceNames, mDestinationNames;
  std::vector<char*> mSourceItems, mDestinationItems;
};

}  // namespace VELMO_NS
