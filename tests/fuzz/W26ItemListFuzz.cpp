// A memory folder's reading of an item-list reply (the unit's untrusted bytes): handles,
// names with their leading marks, and the end of the list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/CFolderNode.h"
#include "protocol/CW26Msg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  w26::CW26Msg msg(nullptr, nullptr, static_cast<uint32_t>(size) + 1);
  if (size) std::memcpy(msg.GetData(), data, size);
  msg.SetReply(msg.GetData());
  msg.SetDataLen(static_cast<uint32_t>(size));
  msg.TakeReply();
  std::vector<w26::CFolderNode::SListEntry> entries;
  w26::CFolderNode::ParseItemList(msg, &entries);
  for (const auto& e : entries)
    if (e.name.empty()) __builtin_trap();
  return 0;
}
