#pragma once
// The link to a locally running device simulator, over POSIX shared memory and named
// semaphores. The simulator creates the objects; the computer's side only opens them.
//
//   presence  /RM52WIN32.<uid>{GUID}        shared memory object that the simulator holds an
//                                            exclusive flock on while it runs (a stale object
//                                            left by a simulator that died is not a simulator);
//                                            it starts with the family of the simulated unit
//                                            ("W26", "K34"), NUL-terminated
//
// Every name carries the user's id after the stem, so each user's program talks to that
// user's simulator only; objects owned by another user are not opened. One simulator is one
// unit of one family: each plug-in opens the link for its own family only.
//   /RM52WIN32.<uid>_OUT{GUID}               mapping the computer writes, the simulator reads
//   /RM52WIN32.<uid>_IN{GUID}                mapping the simulator writes, the computer reads
//   /RM52WIN32.<uid>_OUT_SIGNAL{GUID}, _IN_SIGNAL  "a message is there" (posted only while at 0,
//                                            like an auto-reset event)
//   /RM52WIN32.<uid>_PROTECT_OUT{GUID}, _IN  guard semaphores: the writer of a mapping takes
//                                            one count per message, the reader gives it back
//                                            once it has taken the message
//
// Outgoing message: [length, 16-bit little-endian][bytes], one write of the unit's write pipe
// (one SysEx packet or one short command or one block of data). Incoming message: the same
// layout, one transfer of the unit's read pipe. Both directions work, so a unit on the link
// really answers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UsbTransport.h"

namespace velmo {

// The objects' names for a stem and a GUID, for the current user; the default ones are the
// simulator's.
struct SimulatorNames {
  static constexpr const char* kStem = "RM52WIN32";
  static constexpr const char* kGuid = "{77061EC5-9E02-11d4-A067-9985DC374374}";

  std::string presence, inMap, outMap, inSignal, outSignal, protectIn, protectOut;
  static SimulatorNames For(std::string_view stem = kStem, std::string_view guid = kGuid);
};

// Families a simulator says it is.
inline constexpr const char* kSimFamilyW26 = "W26";
inline constexpr const char* kSimFamilyK34 = "K34";

// The message in a mapping: [length, 16-bit little-endian][bytes], the length (written by the
// other process) bounded by the mapping's size.
std::vector<uint8_t> SimulatorMessageIn(const uint8_t* view, size_t size);

// Largest message body one mapping message carries.
inline constexpr size_t kSimMaxMessage = 0xFFFF;

// Shared by both sides: the seven objects of one link.
struct SimulatorObjects;

// The computer's side.
class SimulatorLink {
 public:
  explicit SimulatorLink(SimulatorNames names = SimulatorNames::For());
  ~SimulatorLink();
  SimulatorLink(const SimulatorLink&) = delete;
  SimulatorLink& operator=(const SimulatorLink&) = delete;

  // Opens the objects when a simulator runs (its presence object exists and is held); true
  // when the link is open. Nothing is opened when the simulator is absent.
  bool Open();
  bool IsOpen() const;
  // Open() for a simulator of that family only (one that says none is the newer family's);
  // another family's simulator is left closed.
  bool OpenFamily(std::string_view family);
  // The family the open simulator said it is ("" when it said none).
  const std::string& Family() const { return mFamily; }
  // One outgoing message. Waits up to timeoutMs for the guard; answers the count written, or
  // 0 when the link is closed, the simulator did not take the previous message in time, or
  // the message does not fit a mapping (the caller treats 0 as a failed write).
  size_t Write(const uint8_t* data, size_t n, unsigned timeoutMs = 2000);
  // One incoming transfer of at most `max` bytes, waiting up to timeoutMs. A message longer
  // than `max` is kept and its rest given to the next reads.
  UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs);
  void Close();
  // Largest message the open link carries (0 when closed).
  size_t MaxMessage() const;

 private:
  SimulatorNames mNames;
  std::unique_ptr<SimulatorObjects> mObj;
  std::vector<uint8_t> mSurplus;
  std::string mFamily;
};

// The stem the process-wide links use (the simulator's by default); a test that runs its own
// simulator beside others sets its own before the links are first used.
void SetProcessSimulatorStem(std::string stem);
// The process-wide link of a family's plug-in, as its USB manager uses it.
SimulatorLink& ProcessSimulatorLink(std::string_view family = kSimFamilyW26);
// 1 when a simulator of that family runs and its objects were opened. A simulator that says
// no family is the newer family's.
int SimLinkOpen(std::string_view family = kSimFamilyW26);
// The count written, 0 when nothing was written.
size_t SimLinkWrite(const uint8_t* data, size_t n, std::string_view family = kSimFamilyW26);
void SimLinkClose(std::string_view family = kSimFamilyW26);

// A unit on the simulator link, for the USB manager: writes and reads go over the link (not
// owned; it must outlive the unit). A write that the link drops is an error, never success.
class SimulatorUnit : public UsbUnit {
 public:
  explicit SimulatorUnit(SimulatorLink& link) : mLink(link) {}
  std::string Id() const override { return "simulator"; }
  UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs) override;
  UsbResult Write(const uint8_t* data, size_t n, unsigned timeoutMs) override;
  void Abort() override {}

 private:
  SimulatorLink& mLink;
};

// The simulator's side: creates the objects (and removes them again), holds the presence
// lock, takes what the computer wrote and answers. Used by the test-side simulated unit.
class SimulatorHost {
 public:
  explicit SimulatorHost(SimulatorNames names = SimulatorNames::For());
  ~SimulatorHost();
  SimulatorHost(const SimulatorHost&) = delete;
  SimulatorHost& operator=(const SimulatorHost&) = delete;

  // Creates every object with mappings of `mapSize` bytes, the presence object saying the
  // family; false when any fails (nothing is left behind then).
  bool Create(size_t mapSize = kSimMaxMessage + 2, std::string_view family = kSimFamilyW26);
  // The next message the computer wrote, or nothing after timeoutMs.
  std::optional<std::vector<uint8_t>> Take(unsigned timeoutMs);
  // One incoming message (one transfer of the unit's read pipe); false when the computer did
  // not take the previous one within timeoutMs or the message is too long.
  bool Send(const uint8_t* data, size_t n, unsigned timeoutMs = 5000);
  // Removes every object (also done by the destructor).
  void Destroy();

 private:
  SimulatorNames mNames;
  std::unique_ptr<SimulatorObjects> mObj;
};

}  // namespace velmo
