#pragma once
// Sending one request of the older protocol to a unit: what the memory folders, their items
// and the disk nodes all do the same way.
#include <cstdint>
#include <string>

#include "model/CK34Device.h"
#include "framework/CVelmoMsg.h"

namespace VELMO_NS {

// Builds a request with `build(buffer, capacity)` into `msg` and sends it through the master
// device of `from`. False when there is no master or the builder refused (nothing was sent).
template <typename F>
bool SendK34Request(CK34Device* from, CVelmoMsg& msg, F build) {
  CK34Device* master = from ? from->GetMaster() : nullptr;
  if (!master) return false;
  const int n = build(msg.GetData(), msg.GetBufferSize());
  if (n <= 0) return false;
  msg.SetKind(0);
  msg.SetStatus(0);
  msg.SetReply(nullptr);
  msg.SetDataLen(static_cast<uint32_t>(n));
  master->SendIOMessage(&msg, 0);
  return true;
}

// Asks the unit for an item's name with `build`: `name` is emptied, and the reply's handler
// fills it. When nothing came back (the link busy with another exchange, such as an editor
// taking the focus while a file goes to the unit, or a unit that did not answer), the name
// could not be read, and the one the item had stays.
template <typename F>
void AskK34Name(CK34Device* from, std::string& name, CVelmoMsg& msg, F build) {
  const std::string had = name;
  name.clear();
  SendK34Request(from, msg, build);
  if (name.empty() && msg.GetStatus() == 0) name = had;
}

}  // namespace VELMO_NS
