// A sample's parameter list filled from a parameter-list reply (the unit's untrusted bytes),
// then everything the values feed: the list columns, the sizes and durations, the sorting,
// and the frames that send the values back, which must fit their request buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CMemSmpFolder.h"
#include "model/CSample.h"
#include "model/CSampleParamList.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CSampleLengthParameter.h"

namespace {

void Fill(w26::CSample* sample, const uint8_t* data, size_t size) {
  w26::CW26Msg msg(nullptr, nullptr, static_cast<uint32_t>(size) + 1);
  if (size) std::memcpy(msg.GetData(), data, size);
  msg.SetReply(msg.GetData());
  msg.SetDataLen(static_cast<uint32_t>(size));
  msg.TakeReply();
  if (msg.GetReplyStatus() == 'R') msg.FillParameters(sample->GetParamList()->GetParameterList());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  w26::CMemSmpFolder folder(nullptr);
  auto* a = new w26::CSample(nullptr, "a", 1);
  auto* b = new w26::CSample(nullptr, "b", 2);
  folder.AddChild(a);
  folder.AddChild(b);
  a->SyncDataWithDevice();
  b->SyncDataWithDevice();
  // The first half fills one sample, the whole input the other.
  Fill(a, data, size / 2);
  Fill(b, data, size);

  for (int time = 0; time < 2; ++time) {
    CSampleLengthParameter::SetDisplayTime(static_cast<unsigned char>(time));
    for (unsigned short c = 0; c < 8; ++c) (void)a->GetDataString(c);
    for (short mode = 0; mode < 8; ++mode) {
      folder.SetQuickSortMode(mode);
      if (a->QSCompareNodes(b) != -b->QSCompareNodes(a)) __builtin_trap();
    }
  }
  const uint32_t fileSize = b->GetFileSize();
  if (fileSize != 0 && fileSize < w26::CSample::kWavHeaderSize) __builtin_trap();
  (void)b->GetDuration();

  std::vector<uint8_t> frame(4096, 0xA5);
  CIntParameter* head = b->GetParamList()->GetParameterList();
  const uint32_t n = w26::CW26SysEx::MakeSetParamListMsg(frame.data(), head, 2, w26::CW26SysEx::eTypeNone, 0);
  if (n > w26::CSampleParamList::kWriteBufferSize) __builtin_trap();
  for (CIntParameter* p = head; p; p = p->GetNextParameter())
    if (w26::CW26SysEx::MakeSetParamMsg(frame.data(), p, 2, w26::CW26SysEx::eTypeNone, 0) > 80) __builtin_trap();
  return 0;
}
