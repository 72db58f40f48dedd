/*
 * Gives the editor benchmarks their W26 side: request counts and hex texts from the gallery's
 * unit, an expanded device tree and one device tick. RequestsSoFar has to run before the measured
 * action, since it also sets the marks that RequestsFrom starts from.
 */
#include "EditorBench.h"
#include "W26Gallery.h"

#include <algorithm>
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

// Where the two records stood at the last RequestsSoFar.
size_t gFramesAt = 0, gOrdersAt = 0;

size_t RequestsSoFar() {
  gFramesAt = w26gallery::Unit().mFrames.size();
  gOrdersAt = w26gallery::Unit().mRawWrites.size();
  return gFramesAt + gOrdersAt;
}
// The argument goes unused, as one sum cannot tell where each record stood: with 5 frames and 2
// orders marked (sum 7) and 6 and 4 now, 1 frame and then 2 orders are returned.
std::vector<std::string> RequestsFrom(size_t) {
  // Frames and short orders are recorded apart: the frames since the last RequestsSoFar, then
  // the orders.
  std::vector<std::string> out;
  const auto& u = w26gallery::Unit();
  for (size_t i = gFramesAt; i < u.mFrames.size(); ++i) out.push_back(Hex(u.mFrames[i]));
  for (size_t i = gOrdersAt; i < u.mRawWrites.size(); ++i) out.push_back("order " + Hex(u.mRawWrites[i]));
  return out;
}
size_t DisplayReadsSoFar() {
  size_t n = 0;
  // The empty test keeps w[0] in range; a write of any other length counts when it starts with
  // 0x01.
  for (const auto& w : w26gallery::Unit().mRawWrites) n += !w.empty() && w[0] == 0x01;
  return n;
}
void Prepare() {
  CNode* device = w26gallery::Device();
  if (!device) return;
  device->Expand(1);
  for (CNode* n = device->GetChild(); n; n = n->GetSibling()) {
    n->Expand(1);
    for (CNode* f = n->GetChild(); f; f = f->GetSibling()) f->Expand(1);
  }
}
std::vector<std::string> IdleWindowNames() { return {"CW26FrontPanelFrame"}; }
PanelPackPlace PanelPacks() { return {"Themes/W26", "W26Panel", "W26 Studio"}; }
void DeviceTick() {
  if (w26gallery::Device()) w26gallery::Device()->OnTimer(2);
}

}  // namespace editorbench
