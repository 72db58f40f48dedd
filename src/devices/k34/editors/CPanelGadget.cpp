/*
 * Gives gadgets a default look, an outline with both edge colours white, and does nothing without
 * a drawing context.
 */
#include "editors/CPanelGadget.h"

#include "platform/DrawContext.h"

namespace VELMO_NS {

void CPanelGadget::Draw(CDC* dc) {
  if (dc) dc->Draw3dRect(mBounds, 0xFFFFFF, 0xFFFFFF);
}

}  // namespace VELMO_NS
