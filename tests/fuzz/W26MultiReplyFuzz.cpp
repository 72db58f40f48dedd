// A multi's part states and a part's parameter list taken from replies of the unit (untrusted
// bytes), then what the values feed: the list columns, the group a part joins, and the frames
// that send values back, which must fit their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CMulti.h"
#include "model/CMultiPart.h"
#include "model/CMultiPartParamList.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"

namespace {

// A reply in place in a message of its own size.
struct Reply {
  w26::CW26Msg msg;
  Reply(const uint8_t* data, size_t size) : msg(nullptr, nullptr, static_cast<uint32_t>(size) + 1) {
    if (size) std::memcpy(msg.GetData(), data, size);
    msg.SetReply(msg.GetData());
    msg.SetDataLen(static_cast<uint32_t>(size));
    msg.TakeReply();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  w26::CMulti multi(nullptr, "m", 1);
  multi.CreateParts(3);
  if (multi.GetPartCount() != 3) __builtin_trap();

  // The first half as a part-states reply, the whole input as each part's parameter list.
  {
    Reply r(data, size / 2);
    const std::vector<uint8_t> states = w26::CMulti::PartStatesOf(r.msg);
    if (states.size() > size / 2) __builtin_trap();
    multi.ApplyPartStates(states.data(), states.size());
  }
  for (unsigned short p = 0; p < 3; ++p) {
    Reply r(data + p, size > p ? size - p : 0);
    w26::CMultiPart* part = multi.GetPart(p);
    if (r.msg.GetReplyStatus() == 'R') r.msg.FillParameters(part->GetPartList()->GetParameterList());
    (void)part->GetMidiChannel();
    if (CIntParameter* group = part->GetParameter(w26::CMultiPartParamList::kItemGroup))
      part->SetListGroup(static_cast<unsigned short>(static_cast<unsigned char>(*group) - 1));
  }
  (void)multi.GetDataString(0);
  (void)multi.GetDataString(1);

  // Every value goes back in a frame that fits the 80-byte request.
  std::vector<uint8_t> frame(4096, 0xA5);
  for (unsigned short p = 0; p < 3; ++p)
    for (CIntParameter* q = multi.GetPart(p)->GetPartList()->GetParameterList(); q; q = q->GetNextParameter())
      if (w26::CW26SysEx::MakeSetParamMsg(frame.data(), q, 1, w26::CW26SysEx::eTypeByte, p) > 80) __builtin_trap();
  return 0;
}
