/*
 * Makes its own FakeHost the COSConnect host for one scope.
 */
#include "FakeHost.h"

#include "framework/COSConnect.h"

ScopedFakeHost::ScopedFakeHost() { COSConnect::SetHost(&host); }
ScopedFakeHost::~ScopedFakeHost() {
  COSConnect::SetHost(nullptr);
  COSConnect::ResetFatalExitCode();
}
