#include "CBusyCursor.h"

#include "CHub.h"
#include "COSConnect.h"

CBusyCursor::CBusyCursor() {
  if (CHub::mpOSConnect) CHub::mpOSConnect->ShowBusy(true);
}

CBusyCursor::~CBusyCursor() {
  if (CHub::mpOSConnect) CHub::mpOSConnect->ShowBusy(false);
}
