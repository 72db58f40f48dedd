// The simulator link with arbitrary bytes from the other process. A mapping's message never
// reaches past the mapping, whatever length it claims; messages sent by a simulator come out
// of the computer's reads (the link's own and its unit's, as a plug-in reads) whole and in
// order, however small the reads are; and what the computer writes the simulator takes whole.
// The input is also a name listed among the shared memory objects, which any process makes:
// it gives at most an instance number a family can have.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SimulatorLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<unsigned> instance = velmo::PresenceInstanceOf(
      std::string_view(reinterpret_cast<const char*>(data), size), velmo::kSimFamilyW26, velmo::SimulatorNames::kStem);
  if (instance && *instance >= velmo::kSimMaxInstances) __builtin_trap();
  const std::vector<uint8_t> message = velmo::SimulatorMessageIn(data, size);
  if (size >= 2 && message.size() > size - 2) __builtin_trap();
  if (size < 2 && !message.empty()) __builtin_trap();

  static velmo::SimulatorHost host("VelmoFuzz" + std::to_string(getpid()));
  static bool created = host.Create(velmo::kSimFamilyW26, 4096 + 2);
  static velmo::SimulatorLink link(host.Names());
  static bool ready = created && link.Open();
  if (!ready) __builtin_trap();
  static velmo::SimulatorUnit unit(link);

  // The input is a series of [length byte][read size byte][bytes] messages.
  size_t at = 0;
  std::vector<uint8_t> buffer(256);
  while (at + 2 <= size) {
    const size_t n = std::min<size_t>(data[at], size - at - 2);
    const size_t readSize = std::max<size_t>(1, data[at + 1]);
    const uint8_t* bytes = data + at + 2;
    at += 2 + n;
    if (!host.Send(bytes, n, 100)) __builtin_trap();
    std::vector<uint8_t> got;
    while (got.size() < n) {
      const velmo::UsbResult r =
          (readSize & 1) ? unit.Read(buffer.data(), readSize, 100) : link.Read(buffer.data(), readSize, 100);
      if (r.status != velmo::UsbStatus::Ok || r.bytes > readSize) __builtin_trap();
      if (r.bytes == 0) break;
      got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.bytes));
    }
    if (got != std::vector<uint8_t>(bytes, bytes + n)) __builtin_trap();
    if (n == 0) link.Read(buffer.data(), readSize, 100);  // takes the empty message
    if (n && link.Write(bytes, n, 100) == n) {
      const std::optional<std::vector<uint8_t>> taken = host.Take(100);
      if (!taken || *taken != std::vector<uint8_t>(bytes, bytes + n)) __builtin_trap();
    }
  }
  return 0;
}
