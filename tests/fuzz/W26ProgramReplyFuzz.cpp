// A program's own parameters and its keygroups' setting lists taken from replies of the unit
// (untrusted bytes), then what the values feed: the keygroup count that sizes the program
// data, the list columns, and the frames that send every value back, which must fit the
// buffers their requests are made in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CKeygroupData.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CIntParameter.h"

namespace {

struct Reply {
  w26::CW26Msg msg;
  Reply(const uint8_t* data, size_t size) : msg(nullptr, nullptr, static_cast<uint32_t>(size) + 1) {
    if (size) std::memcpy(msg.GetData(), data, size);
    msg.SetReply(msg.GetData());
    msg.SetDataLen(static_cast<uint32_t>(size));
    msg.TakeReply();
  }
};

// Every parameter's set frame fits a single-parameter request (160 bytes), and the whole
// chain's set frame fits the list request's buffer.
void CheckFrames(CIntParameter* head) {
  std::vector<uint8_t> frame(1 << 14, 0xA5);
  for (CIntParameter* p = head; p; p = p->GetNextParameter())
    if (w26::CW26SysEx::MakeSetSubParamMsg(frame.data(), p, 1, 0, w26::CW26SysEx::eTypeByte, 1) > 160) __builtin_trap();
  const uint32_t listSize = 32 + 72 * CIntParameter::CountParameters(head);
  if (w26::CW26SysEx::MakeSetSubParamListMsg(frame.data(), head, 1, 0, w26::CW26SysEx::eTypeByte, 1) > listSize)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  w26::CProgram program(nullptr, "p", 1);
  program.PostInit();
  {
    Reply r(data, size);
    if (r.msg.GetReplyStatus() == 'R') r.msg.FillParameters(program.GetParameters());
  }
  if (program.GetNumKeygroups() > w26::CProgram::kMaxKeygroups) __builtin_trap();
  for (unsigned short c = 0; c < 4; ++c) (void)program.GetDataString(c);
  CheckFrames(program.GetParameters());

  // The program data takes the count as read; keygroup 1's lists (if any) read the rest.
  program.LoadProgramData();
  w26::CProgramData* pd = program.GetProgramData();
  if (!pd || pd->GetNumKeygroups() != program.GetNumKeygroups()) __builtin_trap();
  if (w26::CKeygroupData* k = pd->GetKeygroup(1)) {
    for (int i = 0; i < w26::CKeygroupData::kListCount; ++i) {
      CParameterList* list = k->GetParamList(ParamListID(w26::CKeygroupData::kListIDs[i]));
      Reply r(data + (size ? i % size : 0), size ? size - i % size : 0);
      if (r.msg.GetReplyStatus() == 'R') r.msg.FillParameters(list->GetParameterList());
      CheckFrames(list->GetParameterList());
    }
    (void)k->GetLowNote(0);
    (void)k->GetHiNote(0);
  }
  return 0;
}
