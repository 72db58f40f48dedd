#include "ResourceModule.h"

#include <QPixmap>

namespace velmo {

namespace {
ResourceModule* gCurrent = nullptr;
}

QCursor ResourceModule::Cursor(int id) const {
  const QImage img = Image(id);
  if (img.isNull()) return QCursor(Qt::ArrowCursor);
  return QCursor(QPixmap::fromImage(img));
}

QIcon ResourceModule::Icon(int id) const {
  const QImage img = Image(id);
  if (img.isNull()) return QIcon();
  return QIcon(QPixmap::fromImage(img));
}

ResourceModule* CurrentResourceModule() { return gCurrent; }
void SetCurrentResourceModule(ResourceModule* module) { gCurrent = module; }

}  // namespace velmo
