/*
 * Pairs a busy request on construction with its undo on destruction, through the given function or
 * the hub's services object.
 */
#include "framework/CBusyCursor.h"

#include "framework/CHub.h"
#include "framework/COSConnect.h"

CBusyCursor::CBusyCursor() {
  if (CHub::mpOSConnect) CHub::mpOSConnect->ShowBusy(true);
}

CBusyCursor::CBusyCursor(std::function<void(bool busy)> show) : mShow(std::move(show)) {
  if (mShow) mShow(true);
}

CBusyCursor::~CBusyCursor() {
  if (mShow) mShow(false);
  else if (CHub::mpOSConnect) CHub::mpOSConnect->ShowBusy(false);
}
