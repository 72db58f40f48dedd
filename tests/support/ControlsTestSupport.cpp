/*
 * Routes a parameter's change callback and the library's message boxes into plain members a test
 * can read.
 */
#include "ControlsTestSupport.h"

namespace ctltest {

CountingParam::CountingParam(CParamVal v, short lo, short hi)
    : param(v, &name, lo, hi, 0x20, 7, &CountingParam::Callback, this, nullptr) {}

// `ctx` is the object the constructor passed as `this`.
void CountingParam::Callback(CIntParameter* p, void* ctx, unsigned char, unsigned char) {
  auto* self = static_cast<CountingParam*>(ctx);
  ++self->calls;
  self->lastSent = static_cast<int>(p->GetParamVal().Get32bits());
}

MessageCatcher::MessageCatcher() {
  CComCtrls::SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
}

// The handler captures this object and must not outlive it.
MessageCatcher::~MessageCatcher() { CComCtrls::SetMessageHandler(nullptr); }

}  // namespace ctltest
