// The simulator link with arbitrary bytes from the other process. A mapping's message never
// reaches past the mapping, whatever length it claims; messages sent by a simulator come out
// of the computer's reads (the link's own and its unit's, as a plug-in reads) whole and in
// order, however small the reads are; and what the computer writes the simulator takes whole.
// The input is also a name listed among the shared memory objects, which any process makes:
// it gives at most an instance number a family can have, and as what a simulator's presence
// object says (any process of the user may write it): the simulator is found running only when
// those bytes say its family.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

  static const std::string stem = "VelmoFuzz" + std::to_string(getpid());
  static velmo::SimulatorHost host(stem);
  static bool created = host.Create(velmo::kSimFamilyW26, 4096 + 2);
  static velmo::SimulatorLink link(host.Names());
  static bool ready = created && link.Open();
  if (!ready) __builtin_trap();
  static velmo::SimulatorUnit unit(link);

  {
    static const int presence = shm_open(host.Names().presence.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (presence < 0) __builtin_trap();
    // The family is said in the object's first 16 bytes, as printable characters.
    char said[16] = {};
    std::memcpy(said, data, std::min(size, sizeof said));
    if (pwrite(presence, said, sizeof said, 0) != static_cast<ssize_t>(sizeof said)) __builtin_trap();
    size_t printable = 0;
    while (printable < sizeof said && said[printable] > 0x20 && said[printable] < 0x7F) ++printable;
    const bool saysW26 = std::string_view(said, printable) == velmo::kSimFamilyW26;
    const bool found = !velmo::RunningSimulators(velmo::kSimFamilyW26, stem).empty();
    if (found != saysW26) __builtin_trap();
    // What the host said, for the link's reads below.
    std::memset(said, 0, sizeof said);
    std::memcpy(said, velmo::kSimFamilyW26, std::strlen(velmo::kSimFamilyW26));
    if (pwrite(presence, said, sizeof said, 0) != static_cast<ssize_t>(sizeof said)) __builtin_trap();
  }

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
