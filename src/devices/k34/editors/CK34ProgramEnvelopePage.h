#pragma once
// The envelope page of an older-family program's editor: the current keygroup's two ADSR
// envelopes and one four-stage envelope, each with a graphic editor, a preset combo and four
// modulation amounts. A preset row sets the envelope; dragging an editor marks it "USER".
#include "editors/CK34ProgramPage.h"

namespace VELMO_NS {

class CK34ProgramEnvelopePage : public CK34ProgramPage {
 public:
  static const SPageRow kRows[18];
  CK34ProgramEnvelopePage(CSurfaceContainer* container, CRect rect, UINT bitmapId, CProgram* program);

 protected:
  CControl* MakeCustom(const SPageRow& row) override;
  void UpdateCustom() override;
  void OnCustomChange(const SPageRow& row, int value) override;
};

}  // namespace VELMO_NS
