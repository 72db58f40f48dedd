#pragma once
// The link to locally running device simulators, over POSIX shared memory and named
// semaphores. A simulator creates its objects; the computer's side only opens them.
//
// Every simulator has its own set of objects, named after the user, its family and an
// instance number, so simulators of both families, and several of one, run side by side
// without meeting:
//
//   presence  /RM52WIN32.<uid>.<family>.<n>{GUID}
//             shared memory object that the simulator holds an exclusive flock on while it
//             runs (a stale object left by a simulator that died is not a simulator); once
//             every other object is made it says the family ("W26", "K34"), NUL-terminated
//   /RM52WIN32.<uid>.<family>.<n>_OUT{GUID}          mapping the computer writes, the simulator reads
//   /RM52WIN32.<uid>.<family>.<n>_IN{GUID}           mapping the simulator writes, the computer reads
//   ..._OUT_SIGNAL{GUID}, ..._IN_SIGNAL{GUID}        "a message is there" (posted only while at 0,
//                                                    like an auto-reset event)
//   ..._PROTECT_OUT{GUID}, ..._PROTECT_IN{GUID}      guard semaphores: the writer of a mapping
//                                                    takes one count per message, the reader
//                                                    gives it back once it has taken the message
//
// A simulator takes the lowest instance number no running simulator of its family holds.
// Objects owned by another user are never opened: they could feed the program anything.
//
// Outgoing message: [length, 16-bit little-endian][bytes], one write of the unit's write pipe
// (one SysEx packet or one short command or one block of data). Incoming message: the same
// layout, one transfer of the unit's read pipe.
//
// The computer's side never maps the simulator's objects: it reads and writes them through
// their descriptors, so a simulator that shrinks or replaces an object can never crash the
// program; a read that finds less than the message says ends the link, and so does a wait in
// which the simulator stopped holding its presence object or changed a mapping's size.
//
// A link in use asks the file system nothing while its simulator answers in time: it looks
// whether the simulator still runs only while it waits for it. Looking for new simulators
// lists the folder of shared memory objects once, and opens only the objects of simulators
// that are not attached yet.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UsbTransport.h"

namespace velmo {

// Families a simulator says it is.
inline constexpr const char* kSimFamilyW26 = "W26";
inline constexpr const char* kSimFamilyK34 = "K34";

// Largest message body one mapping message carries.
inline constexpr size_t kSimMaxMessage = 0xFFFF;
// Simulators of one family that can run at the same time.
inline constexpr unsigned kSimMaxInstances = 32;

// The stem of every object name: the simulators' by default, or the one the environment names
// in VELMO_SIMULATOR_STEM (letters, digits, '_' and '-'); a test that runs its own simulators
// beside others sets its own before the links are first used.
const std::string& ProcessSimulatorStem();
void SetProcessSimulatorStem(std::string stem);

// The objects' names of one simulator, for the current user.
struct SimulatorNames {
  static constexpr const char* kStem = "RM52WIN32";
  static constexpr const char* kGuid = "{77061EC5-9E02-11d4-A067-9985DC374374}";

  std::string family;
  unsigned instance = 0;
  std::string presence, inMap, outMap, inSignal, outSignal, protectIn, protectOut;
  static SimulatorNames For(std::string_view family, unsigned instance, std::string_view stem);
  static SimulatorNames For(std::string_view family, unsigned instance) {
    return For(family, instance, ProcessSimulatorStem());
  }
};

// The message in a mapping: [length, 16-bit little-endian][bytes], the length (written by the
// other process) bounded by the mapping's size.
std::vector<uint8_t> SimulatorMessageIn(const uint8_t* view, size_t size);

// The instance numbers of the simulators of a family that run under this user now.
std::vector<unsigned> RunningSimulators(std::string_view family, std::string_view stem);
inline std::vector<unsigned> RunningSimulators(std::string_view family) {
  return RunningSimulators(family, ProcessSimulatorStem());
}

// The instance number that a name listed in the folder of shared memory objects (the object's
// name without its leading '/') gives the presence object of a simulator of `family` under
// `stem` and this user; nothing for every other name. Any user's objects are listed there.
std::optional<unsigned> PresenceInstanceOf(std::string_view listed, std::string_view family, std::string_view stem);

// A presence object found by one listing: its instance number and the object's inode (a new
// simulator under the same number has made its object anew).
struct ListedPresence {
  unsigned instance = 0;
  uint64_t inode = 0;
};
// The presence objects of a family's simulators under `stem` and this user, from one listing
// of the folder, in instance order; nothing when the folder cannot be listed.
std::optional<std::vector<ListedPresence>> ListPresenceObjects(std::string_view family, std::string_view stem);

// What the links have asked of the file system so far (both sides, every link of the
// process): opening, making or removing an object by its name; looking at an open object's
// size, owner or inode; trying its lock; listing the folder.
struct SimulatorFileCalls {
  uint64_t names = 0, stats = 0, locks = 0, listings = 0;
  uint64_t Total() const { return names + stats + locks + listings; }
};
SimulatorFileCalls SimulatorFileCallsSoFar();

// Shared by both sides: the seven objects of one link.
struct SimulatorObjects;

// The computer's side of one simulator.
class SimulatorLink {
 public:
  explicit SimulatorLink(SimulatorNames names);
  ~SimulatorLink();
  SimulatorLink(const SimulatorLink&) = delete;
  SimulatorLink& operator=(const SimulatorLink&) = delete;

  // Opens the objects when the simulator runs (its presence object exists, is held and says
  // the family of the names) and has taken what an earlier link wrote; true when the link is
  // open. Nothing stays open otherwise.
  bool Open();
  bool IsOpen() const;
  // The family the open simulator said it is.
  const std::string& Family() const { return mFamily; }
  const SimulatorNames& Names() const { return mNames; }
  // Whether the simulator still runs with the objects the link opened. A simulator that
  // ended, or changed the size of a mapping, closes the link. Asks the file system: the link
  // itself looks only while it waits for the simulator.
  bool Alive();
  // One outgoing message. Waits up to timeoutMs for the guard; answers the count written, or
  // 0 when the link is closed (or closes on the way), the simulator did not take the previous
  // message in time, or the message does not fit a mapping (the caller treats 0 as a failed
  // write).
  size_t Write(const uint8_t* data, size_t n, unsigned timeoutMs = 2000);
  // One incoming transfer of at most `max` bytes, waiting up to timeoutMs. A message longer
  // than `max` is kept and its rest given to the next reads. Gone once the simulator ended.
  UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs);
  void Close();
  // Largest message the open link carries (0 when closed).
  size_t MaxMessage() const;

 private:
  bool SizesUnchanged() const;
  // Takes a semaphore at once when it is free; otherwise waits in short slices and looks
  // between them whether the simulator still runs, giving up early when it ended.
  enum class Wait { Signalled, TimedOut, Ended };
  Wait WaitFor(bool incoming, unsigned timeoutMs);

  SimulatorNames mNames;
  std::unique_ptr<SimulatorObjects> mObj;
  // The incoming message being read, kept for the next message: mIncoming[mIncomingAt ..] is
  // what the reads have not taken yet.
  std::vector<uint8_t> mIncoming;
  size_t mIncomingAt = 0;
  std::string mFamily;
};

// A unit on the simulator link, for the USB managers: writes and reads go over the link. A
// write that the link drops is an error, never success.
class SimulatorUnit : public UsbUnit {
 public:
  // Over a link the caller keeps (it must outlive the unit).
  explicit SimulatorUnit(SimulatorLink& link) : mLink(link) {}
  // Over a link of its own.
  explicit SimulatorUnit(std::unique_ptr<SimulatorLink> link) : mOwned(std::move(link)), mLink(*mOwned) {}
  std::string Id() const override;
  UsbResult Read(uint8_t* buf, size_t max, unsigned timeoutMs) override;
  UsbResult Write(const uint8_t* data, size_t n, unsigned timeoutMs) override;
  void Abort() override {}
  SimulatorLink& Link() { return mLink; }

 private:
  std::unique_ptr<SimulatorLink> mOwned;
  SimulatorLink& mLink;
};

// The simulators of one family that a plug-in attached: every running simulator is handed
// out once. A simulator whose unit was let go while it runs on (its link failed, the user was
// told once) is not handed out again until Forget; a new simulator under the same instance
// number is another unit and is handed out.
class SimulatorPool {
 public:
  explicit SimulatorPool(std::string family, std::string stem = std::string());
  // Units for the family's running simulators that have no unit in use; each unit owns its
  // link. One listing of the folder finds them; a simulator whose unit is in use costs nothing
  // more (its unit's own exchanges tell when it ends).
  std::vector<std::shared_ptr<UsbUnit>> OpenNew();
  // Forgets every unit handed out (the next OpenNew hands out every running simulator).
  void Forget();
  const std::string& Family() const { return mFamily; }

  // Which simulator runs under a set of names: objects a simulator made, and when (a new
  // simulator makes its objects anew); empty when none are there.
  struct Stamp {
    uint64_t presence = 0, inMap = 0, changedNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> StampOf(const SimulatorNames& names);

 private:
  struct Handed {
    std::weak_ptr<SimulatorUnit> unit;
    std::optional<Stamp> stamp;
  };
  // Whether the unit handed out for `instance` is one to keep rather than hand out anew.
  bool Keeps(const Handed& handed, const SimulatorNames& names, std::optional<uint64_t> listedInode) const;
  std::string mFamily;
  std::string mStem;  // empty: the process's stem
  std::map<unsigned, Handed> mHanded;
};

// The simulator's side: creates the objects (and removes them again), holds the presence
// lock, takes what the computer wrote and answers.
class SimulatorHost {
 public:
  // Objects under this stem; empty: the process's stem.
  explicit SimulatorHost(std::string stem = std::string());
  ~SimulatorHost();
  SimulatorHost(const SimulatorHost&) = delete;
  SimulatorHost& operator=(const SimulatorHost&) = delete;

  // Creates the objects of a simulator of `family` under the lowest free instance number,
  // with mappings of `mapSize` bytes; false when none is free or any object fails (nothing is
  // left behind then).
  bool Create(std::string_view family = kSimFamilyW26, size_t mapSize = kSimMaxMessage + 2);
  // Why the last Create failed on an instance that was free (an errno value, the shared-memory
  // folder full, say); 0 when it succeeded or every instance was taken.
  int LastError() const { return mError; }
  // The names in use once created.
  const SimulatorNames& Names() const { return mNames; }
  // The next message the computer wrote, or nothing after timeoutMs.
  std::optional<std::vector<uint8_t>> Take(unsigned timeoutMs);
  // One incoming message (one transfer of the unit's read pipe); false when the computer did
  // not take the previous one within timeoutMs or the message is too long.
  bool Send(const uint8_t* data, size_t n, unsigned timeoutMs = 5000);
  // Removes every object (also done by the destructor).
  void Destroy();
  // True once after the last program that had the link open went away (it may have been
  // killed in the middle of an exchange): the message it did not take and the one it left are
  // dropped, and the caller forgets what it was in the middle of; also once no program has the
  // link and a message is left in it by one that came and went unseen. Each open link holds a
  // shared lock on the outgoing mapping; a link of this same process counts as well.
  bool ProgramLeft();

 private:
  bool CreateAt(const SimulatorNames& names, size_t mapSize);

  std::string mStem;
  bool mProgramSeen = false;  // a program had the link open at the last look
  SimulatorNames mNames;
  std::unique_ptr<SimulatorObjects> mObj;
  int mError = 0;
};

}  // namespace velmo
