/*
 * Gives the editor benchmarks their K34 side: counts and hex texts of what the gallery's unit has
 * received, an expanded device tree and one device tick. A caller takes RequestsSoFar before an
 * action and hands that count to RequestsFrom afterwards.
 */
#include "EditorBench.h"
#include "K34Gallery.h"

#include <cstdio>

#include "framework/CNode.h"

namespace editorbench {
namespace {
std::string Hex(const std::vector<uint8_t>& b) {
  std::string out;
  char buf[4];
  for (uint8_t v : b) {
    std::snprintf(buf, sizeof buf, "%02X ", v);
    out += buf;
  }
  return out;
}
}  // namespace

size_t RequestsSoFar() { return k34gallery::Unit().mReceived.size(); }
std::vector<std::string> RequestsFrom(size_t from) {
  std::vector<std::string> out;
  const auto& all = k34gallery::Unit().mReceived;
  // Both kinds share one record, so they come out in its order; a lone byte 1 that is not sysex
  // reads "order 01 ".
  for (size_t i = from; i < all.size(); ++i) out.push_back((all[i].sysex ? "" : "order ") + Hex(all[i].bytes));
  return out;
}
size_t DisplayReadsSoFar() {
  size_t n = 0;
  for (const auto& r : k34gallery::Unit().mReceived) n += !r.sysex && r.bytes.size() == 1 && r.bytes[0] == 0x01;
  return n;
}
void Prepare() {
  CNode* device = k34gallery::Device();
  if (!device) return;
  device->Expand(1);
  // Expanding comes before walking at each level, so children that the expansion adds are reached
  // too.
  for (CNode* n = device->GetChild(); n; n = n->GetSibling()) {
    n->Expand(1);
    for (CNode* f = n->GetChild(); f; f = f->GetSibling()) f->Expand(1);
  }
}
std::vector<std::string> IdleWindowNames() { return {"CK34FrontPanelFrame", "CK34MetersFrame"}; }
PanelPackPlace PanelPacks() { return {"Themes/K34", "K34Panel", "K34 Studio"}; }
void DeviceTick() {
  if (k34gallery::Device()) k34gallery::Device()->OnTimer(2);
}

}  // namespace editorbench
