// Feeds arbitrary bytes to the newer-family reply decoder as a reply frame the link read.
// The first input byte picks how the data length relates to the bytes (exact, shorter, or
// claiming more than the buffer holds); the rest is the reply.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "devices/common/protocol/CDemoResponder.h"
#include "protocol/CW26Msg.h"
#include "framework/CIntParameter.h"

using w26::CW26Msg;
using w26::CW26ValueReader;
using w26::SW26Value;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  if (size > 8192) size = 8192;

  CW26Msg msg(nullptr, nullptr, static_cast<uint32_t>(size));
  std::memcpy(msg.GetData(), data, size);
  msg.SetReply(msg.GetData());
  uint32_t len = static_cast<uint32_t>(size);
  if (mode % 3 == 1 && len > 0) len -= (mode / 3) % len;  // a shorter read
  if (mode % 3 == 2) len += 1u << 20;                     // a length beyond the buffer
  msg.SetDataLen(len);
  msg.TakeReply();

  // Walk every value; a rest-of-reply value is walked as an item list.
  for (int i = 0; i < 4096; ++i) {
    const SW26Value* v = msg.GetNextValue();
    if (!v) break;
    if (v->mType == 32) {
      CW26ValueReader rest = msg.GetRestReader();
      SW26Value item;
      for (int j = 0; j < 4096 && rest.Next(item); ++j)
        if (item.mType == 32) break;
      break;
    }
    (void)v->Get32();
  }

  // The same reply into a chain of parameters.
  CW26Msg again(nullptr, nullptr, static_cast<uint32_t>(size));
  std::memcpy(again.GetData(), data, size);
  again.SetReply(again.GetData());
  again.SetDataLen(len);
  again.TakeReply();
  std::string name = "f";
  char text[CParamVal::kTextSize] = "t";
  CIntParameter a(CParamVal(static_cast<unsigned char>(0)), &name, 0, 127, 0x62, 1, nullptr, nullptr, nullptr);
  CIntParameter b(CParamVal(text), &name, 0, 0, 0x62, 2, nullptr, nullptr, &a);
  CIntParameter c(CParamVal(static_cast<short>(0)), &name, -100, 100, 0x62, 3, nullptr, nullptr, &a);
  again.FillParameters(&a);
  a.SetNextParameter(nullptr);
  b.SetNextParameter(nullptr);

  // The demo responder reads request frames from the same kind of buffer.
  CVelmoMsg req(nullptr, static_cast<uint32_t>(size), 0);
  std::memcpy(req.GetData(), data, size);
  w26::CDemoResponder responder;
  responder.Respond(&req);
  return 0;
}
