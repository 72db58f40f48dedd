/*
 * Asks the current Qt style how thick its scroll bars are, with 16 as the answer while no
 * application object exists.
 */
#include "devices/common/editors/EditorWindowMetrics.h"

#include <QApplication>
#include <QStyle>

namespace VELMO_NS {

int ScrollBarExtent() {
  if (!qApp) return 16;
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace VELMO_NS
