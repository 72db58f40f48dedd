#include "platform/SimulatorLink.h"

#include <dirent.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace velmo {

struct SimulatorObjects {
  int presenceFd = -1;
  sem_t* inSignal = nullptr;
  sem_t* outSignal = nullptr;
  sem_t* protectIn = nullptr;
  sem_t* protectOut = nullptr;
  int inFd = -1;
  int outFd = -1;
  size_t inSize = 0;
  size_t outSize = 0;
  // Only the simulator's side maps its own objects.
  uint8_t* inView = nullptr;
  uint8_t* outView = nullptr;

  ~SimulatorObjects() {
    if (inView) munmap(inView, inSize);
    if (outView) munmap(outView, outSize);
    for (int fd : {presenceFd, inFd, outFd})
      if (fd >= 0) ::close(fd);
    for (sem_t* s : {inSignal, outSignal, protectIn, protectOut})
      if (s) sem_close(s);
  }
};

namespace {

constexpr size_t kPresenceSize = 64;
constexpr size_t kFamilyBytes = 16;
// The longest a wait goes without looking whether the simulator still runs.
constexpr unsigned kAliveSliceMs = 200;
// How many more times an opening link tries for its lock, a millisecond apart, while the
// simulator holds it for its look at the link.
constexpr int kLinkLockTries = 20;
// Where the system keeps its shared memory objects and named semaphores.
constexpr const char* kShmFolder = "/dev/shm";

struct FileCallCounts {
  std::atomic<uint64_t> names{0}, stats{0}, locks{0}, listings{0};
};
FileCallCounts gCalls;

// Every call below that reaches the file system goes through one of these, which count it.
int ShmOpen(const std::string& name, int flags, mode_t mode = 0) {
  ++gCalls.names;
  return shm_open(name.c_str(), flags, mode);
}

void ShmUnlink(const std::string& name) {
  ++gCalls.names;
  shm_unlink(name.c_str());
}

bool StatOf(int fd, struct stat* st) {
  ++gCalls.stats;
  return fd >= 0 && fstat(fd, st) == 0;
}

int Lock(int fd, int operation) {
  ++gCalls.locks;
  return flock(fd, operation);
}

// A lock on a whole object that belongs to the open object, not to the process: it is given
// up when the last descriptor of this opening closes (at the latest when its process ends),
// whatever other descriptors of the object the process opens and closes meanwhile.
bool LockRange(int fd, short type) {
  ++gCalls.locks;
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  int result = 0;
  do result = fcntl(fd, F_OFD_SETLK, &range);
  while (result != 0 && errno == EINTR);
  return result == 0;
}

std::string Insert(std::string_view stem, std::string_view suffix, std::string_view guid) {
  std::string s = "/";
  s += stem;
  s += suffix;
  s += guid;
  return s;
}

// Waits for a semaphore at most timeoutMs; false on time-out or error. The deadline is on the
// monotonic clock: a wall clock set back while the link waits (the time service stepping it, or
// the user) would otherwise stretch the wait by as much as the clock went back.
bool TimedWait(sem_t* s, unsigned timeoutMs) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  ts.tv_sec += timeoutMs / 1000;
  ts.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  for (;;) {
    if (sem_clockwait(s, CLOCK_MONOTONIC, &ts) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Whether no message the computer wrote waits for the simulator and the outgoing guard is free.
bool OutgoingAtRest(const SimulatorObjects& o) {
  int signal = 0, guard = 0;
  return sem_getvalue(o.outSignal, &signal) == 0 && sem_getvalue(o.protectOut, &guard) == 0 && signal == 0 && guard > 0;
}

// Whether neither side has a message in either slot and both guards are free: how the link
// stands between two programs once the simulator has dropped what the last one left.
bool AtRest(const SimulatorObjects& o) {
  int signal = 0, guard = 0;
  return OutgoingAtRest(o) && sem_getvalue(o.inSignal, &signal) == 0 && sem_getvalue(o.protectIn, &guard) == 0 &&
         signal == 0 && guard > 0;
}

// Sets an "event": posted only while it is not already set.
void SetEvent(sem_t* s) {
  int v = 0;
  if (sem_getvalue(s, &v) == 0 && v > 0) return;
  sem_post(s);
}

sem_t* OpenSem(const std::string& name) {
  ++gCalls.names;
  sem_t* s = sem_open(name.c_str(), 0);
  return s == SEM_FAILED ? nullptr : s;
}

void SemUnlink(const std::string& name) {
  ++gCalls.names;
  sem_unlink(name.c_str());
}

sem_t* CreateSem(const std::string& name, unsigned value) {
  SemUnlink(name);
  ++gCalls.names;
  sem_t* s = sem_open(name.c_str(), O_CREAT | O_EXCL | O_CLOEXEC, 0600, value);
  return s == SEM_FAILED ? nullptr : s;
}

size_t SizeOf(int fd) {
  struct stat st {};
  if (!StatOf(fd, &st) || st.st_size < 0) return 0;
  return static_cast<size_t>(st.st_size);
}

// Maps a whole shared memory object; its size comes from the object.
uint8_t* MapWhole(int fd, int prot, size_t* size) {
  const size_t n = SizeOf(fd);
  if (n < 3) return nullptr;
  void* p = mmap(nullptr, n, prot, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return nullptr;
  *size = n;
  return static_cast<uint8_t*>(p);
}

// A message's length, 16-bit little-endian, as it leads the message in an object.
void PutLength(uint8_t* head, size_t n) {
  head[0] = static_cast<uint8_t>(n & 0xFF);
  head[1] = static_cast<uint8_t>((n >> 8) & 0xFF);
}

void PutMessage(uint8_t* view, const uint8_t* data, size_t n) {
  PutLength(view, n);
  if (n) std::memcpy(view + 2, data, n);
}

// Only this user's objects are opened: another user's could feed the program anything.
bool OwnedByMe(int fd) {
  struct stat st {};
  return StatOf(fd, &st) && st.st_uid == geteuid();
}

// Whether a running simulator holds the presence object: it keeps an exclusive lock on it.
bool Held(int presenceFd) {
  if (Lock(presenceFd, LOCK_SH | LOCK_NB) == 0) {
    Lock(presenceFd, LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

// The family a presence object says (empty while its simulator is still making its objects).
std::string SaidFamily(int presenceFd) {
  char family[kFamilyBytes + 1] = {};
  const ssize_t got = pread(presenceFd, family, kFamilyBytes, 0);
  std::string said;
  for (ssize_t i = 0; i < got && family[i] >= 0x21 && family[i] < 0x7F; ++i) said += family[i];
  return said;
}

bool SameObject(int a, int b) {
  struct stat sa {
  }, sb{};
  return StatOf(a, &sa) && StatOf(b, &sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Reads exactly n bytes at offset; false when the object holds fewer.
bool ReadAt(int fd, uint8_t* to, size_t n, off_t at) {
  while (n) {
    const ssize_t got = pread(fd, to, n, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    n -= static_cast<size_t>(got);
    at += got;
  }
  return true;
}

bool WriteAt(int fd, const uint8_t* from, size_t n, off_t at) {
  while (n) {
    const ssize_t put = pwrite(fd, from, n, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    from += put;
    n -= static_cast<size_t>(put);
    at += put;
  }
  return true;
}

// Writes a message [length, 16-bit little-endian][bytes] at the start of an object, in one
// call when it can.
bool WriteMessageAt(int fd, const uint8_t* data, size_t n) {
  uint8_t head[2];
  PutLength(head, n);
  iovec parts[2] = {{head, sizeof head}, {const_cast<uint8_t*>(data), n}};
  ssize_t put = 0;
  do put = pwritev(fd, parts, n ? 2 : 1, 0);
  while (put < 0 && errno == EINTR);
  if (put < 0) return false;
  const size_t done = static_cast<size_t>(put);
  if (done == n + 2) return true;
  // Written in part: the rest goes on from where it stopped.
  if (done < 2) return WriteAt(fd, head + done, 2 - done, static_cast<off_t>(done)) && WriteAt(fd, data, n, 2);
  return WriteAt(fd, data + (done - 2), n - (done - 2), static_cast<off_t>(done));
}

// What the names of a family's objects under a stem start with, for this user; the instance
// number follows.
std::string PresencePrefix(std::string_view family, std::string_view stem) {
  return std::string(stem) + "." + std::to_string(geteuid()) + "." + std::string(family) + ".";
}

// VELMO_SIMULATOR_STEM names a stem of one's own, so that a trial or a test run meets only
// the simulators started with the same stem.
std::string& Stem() {
  static std::string stem = [] {
    const char* own = std::getenv("VELMO_SIMULATOR_STEM");
    std::string s = own ? own : "";
    const bool usable = !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    return usable ? s : std::string(SimulatorNames::kStem);
  }();
  return stem;
}

}  // namespace

const std::string& ProcessSimulatorStem() { return Stem(); }
void SetProcessSimulatorStem(std::string stem) { Stem() = std::move(stem); }

std::vector<uint8_t> SimulatorMessageIn(const uint8_t* view, size_t size) {
  if (!view || size < 2) return {};
  size_t n = static_cast<size_t>(view[0]) | (static_cast<size_t>(view[1]) << 8);
  n = std::min(n, size - 2);
  return std::vector<uint8_t>(view + 2, view + 2 + n);
}

SimulatorNames SimulatorNames::For(std::string_view family, unsigned instance, std::string_view stem) {
  const std::string base = PresencePrefix(family, stem) + std::to_string(instance);
  SimulatorNames n;
  n.family = std::string(family);
  n.instance = instance;
  n.presence = Insert(base, "", kGuid);
  n.inMap = Insert(base, "_IN", kGuid);
  n.outMap = Insert(base, "_OUT", kGuid);
  n.inSignal = Insert(base, "_IN_SIGNAL", kGuid);
  n.outSignal = Insert(base, "_OUT_SIGNAL", kGuid);
  n.protectIn = Insert(base, "_PROTECT_IN", kGuid);
  n.protectOut = Insert(base, "_PROTECT_OUT", kGuid);
  return n;
}

SimulatorFileCalls SimulatorFileCallsSoFar() {
  SimulatorFileCalls c;
  c.names = gCalls.names.load();
  c.stats = gCalls.stats.load();
  c.locks = gCalls.locks.load();
  c.listings = gCalls.listings.load();
  return c;
}

namespace {

std::optional<unsigned> InstanceAfter(std::string_view listed, std::string_view prefix) {
  const std::string_view guid = SimulatorNames::kGuid;
  if (listed.size() <= prefix.size() + guid.size() || listed.substr(0, prefix.size()) != prefix) return std::nullopt;
  if (listed.substr(listed.size() - guid.size()) != guid) return std::nullopt;
  const std::string_view digits = listed.substr(prefix.size(), listed.size() - prefix.size() - guid.size());
  // The names carry the number as SimulatorNames::For writes it: no sign, no leading zero.
  if (digits.empty() || digits.size() > 2 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  unsigned n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n >= kSimMaxInstances) return std::nullopt;
  return n;
}

}  // namespace

std::optional<unsigned> PresenceInstanceOf(std::string_view listed, std::string_view family, std::string_view stem) {
  return InstanceAfter(listed, PresencePrefix(family, stem));
}

std::optional<std::vector<ListedPresence>> ListPresenceObjects(std::string_view family, std::string_view stem) {
  ++gCalls.listings;
  DIR* dir = opendir(kShmFolder);
  if (!dir) return std::nullopt;
  const std::string prefix = PresencePrefix(family, stem);
  std::vector<ListedPresence> found;
  while (const dirent* entry = readdir(dir))
    if (const std::optional<unsigned> instance = InstanceAfter(entry->d_name, prefix))
      found.push_back({*instance, static_cast<uint64_t>(entry->d_ino)});
  closedir(dir);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.instance < b.instance; });
  return found;
}

namespace {

// A simulator that may be running: its instance number, and the inode of its presence object
// when the folder could be listed.
struct Candidate {
  unsigned instance = 0;
  std::optional<uint64_t> inode;
};

// The presence objects there are, from one listing; when the folder cannot be listed, every
// instance number.
std::vector<Candidate> Candidates(std::string_view family, std::string_view stem) {
  std::vector<Candidate> out;
  if (std::optional<std::vector<ListedPresence>> listed = ListPresenceObjects(family, stem)) {
    for (const ListedPresence& p : *listed) out.push_back({p.instance, p.inode});
    return out;
  }
  for (unsigned i = 0; i < kSimMaxInstances; ++i) out.push_back({i, std::nullopt});
  return out;
}

}  // namespace

std::vector<unsigned> RunningSimulators(std::string_view family, std::string_view stem) {
  std::vector<unsigned> found;
  for (const Candidate& candidate : Candidates(family, stem)) {
    const SimulatorNames names = SimulatorNames::For(family, candidate.instance, stem);
    const int fd = ShmOpen(names.presence, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (OwnedByMe(fd) && Held(fd) && SaidFamily(fd) == family) found.push_back(candidate.instance);
    ::close(fd);
  }
  return found;
}

// ---- The computer's side ----

SimulatorLink::SimulatorLink(SimulatorNames names) : mNames(std::move(names)) {}
SimulatorLink::~SimulatorLink() { Close(); }

bool SimulatorLink::IsOpen() const { return mObj != nullptr; }

bool SimulatorLink::Open() {
  Close();
  auto o = std::make_unique<SimulatorObjects>();
  o->presenceFd = ShmOpen(mNames.presence, O_RDONLY | O_CLOEXEC);
  if (o->presenceFd < 0 || !OwnedByMe(o->presenceFd)) return false;
  // A running simulator holds its presence object locked; one that died left it unlocked.
  if (!Held(o->presenceFd)) return false;
  // The family is written last: a simulator still making its objects is not there yet.
  const std::string said = SaidFamily(o->presenceFd);
  if (said.empty() || said != mNames.family) return false;
  o->inSignal = OpenSem(mNames.inSignal);
  o->outSignal = OpenSem(mNames.outSignal);
  o->protectIn = OpenSem(mNames.protectIn);
  o->protectOut = OpenSem(mNames.protectOut);
  o->inFd = ShmOpen(mNames.inMap, O_RDONLY | O_CLOEXEC);
  o->outFd = ShmOpen(mNames.outMap, O_RDWR | O_CLOEXEC);
  // Every object must be there: a half-open link would write into nothing.
  if (!o->inSignal || !o->outSignal || !o->protectIn || !o->protectOut || !OwnedByMe(o->inFd) || !OwnedByMe(o->outFd))
    return false;
  o->inSize = SizeOf(o->inFd);
  o->outSize = SizeOf(o->outFd);
  if (o->inSize < 3 || o->outSize < 3) return false;
  // The lock tells the simulator that a program has the link open; it goes with the program
  // however it ends. Refused only for the moment in which the simulator looks whether a
  // program holds the link (and drops what one that ended left behind): tried again for a few
  // milliseconds, so that a start that comes in that moment attaches the simulator at once
  // rather than at the next look, with demo units standing in meanwhile. A simulator that
  // holds it longer is attached by a later look.
  bool locked = LockRange(o->outFd, F_RDLCK);
  for (int tries = 0; !locked && tries < kLinkLockTries; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    locked = LockRange(o->outFd, F_RDLCK);
  }
  if (!locked) return false;
  // A request an earlier link wrote and the simulator has not taken is still there while the
  // simulator has not run since that link closed (its process stopped): once it runs on it
  // answers that request, then drops the answer, and forgets what it was in the middle of, as
  // soon as it sees no program holds the link. A link opened before that would be answered
  // with the reply to the earlier link's request: it is refused, and a later look attaches
  // the simulator.
  if (!OutgoingAtRest(*o)) return false;
  // An answer the earlier link never read is no answer to this link's requests.
  if (sem_trywait(o->inSignal) == 0) sem_post(o->protectIn);
  mFamily = said;
  mObj = std::move(o);
  mIncoming.clear();
  mIncomingAt = 0;
  return true;
}

bool SimulatorLink::SizesUnchanged() const {
  return mObj && SizeOf(mObj->inFd) == mObj->inSize && SizeOf(mObj->outFd) == mObj->outSize;
}

bool SimulatorLink::Alive() {
  if (!mObj) return false;
  if (Held(mObj->presenceFd) && SizesUnchanged()) return true;
  Close();
  return false;
}

SimulatorLink::Wait SimulatorLink::WaitFor(bool incoming, unsigned timeoutMs) {
  sem_t* s = incoming ? mObj->inSignal : mObj->protectOut;
  // A simulator that answers in time costs no look at its objects.
  if (sem_trywait(s) == 0) return Wait::Signalled;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    const unsigned slice = static_cast<unsigned>(std::clamp<long long>(left, 0, kAliveSliceMs));
    if (TimedWait(s, slice)) return Wait::Signalled;
    if (!Alive()) return Wait::Ended;
    if (left <= 0) return Wait::TimedOut;
  }
}

size_t SimulatorLink::Write(const uint8_t* data, size_t n, unsigned timeoutMs) {
  if (!mObj || n > kSimMaxMessage || n + 2 > mObj->outSize || (n && !data)) return 0;
  if (WaitFor(false, timeoutMs) != Wait::Signalled) return 0;
  if (!WriteMessageAt(mObj->outFd, data, n)) {
    Close();
    return 0;
  }
  SetEvent(mObj->outSignal);
  return n;
}

UsbResult SimulatorLink::Read(uint8_t* buf, size_t max, unsigned timeoutMs) {
  if (mIncomingAt >= mIncoming.size()) {
    if (!mObj) return {UsbStatus::Gone, 0};
    switch (WaitFor(true, timeoutMs)) {
      case Wait::Ended: return {UsbStatus::Gone, 0};
      case Wait::TimedOut: return {UsbStatus::Timeout, 0};
      case Wait::Signalled: break;
    }
    // A mapping the simulator shrank holds less than the message says: the read comes back
    // short and the link ends.
    uint8_t head[2] = {};
    if (!ReadAt(mObj->inFd, head, 2, 0)) {
      Close();
      return {UsbStatus::Gone, 0};
    }
    const size_t n =
        std::min<size_t>(static_cast<size_t>(head[0]) | (static_cast<size_t>(head[1]) << 8), mObj->inSize - 2);
    mIncoming.resize(n);  // within the capacity of earlier messages: no allocation
    mIncomingAt = 0;
    if (n && !ReadAt(mObj->inFd, mIncoming.data(), n, 2)) {
      Close();
      return {UsbStatus::Gone, 0};
    }
    sem_post(mObj->protectIn);
  }
  const size_t n = std::min(max, mIncoming.size() - mIncomingAt);
  if (n) std::memcpy(buf, mIncoming.data() + mIncomingAt, n);
  mIncomingAt += n;
  return {UsbStatus::Ok, n};
}

size_t SimulatorLink::MaxMessage() const { return mObj ? std::min(kSimMaxMessage, mObj->outSize - 2) : 0; }

void SimulatorLink::Close() {
  mObj.reset();
  mIncoming.clear();
  mIncomingAt = 0;
}

// ---- The unit on the link ----

std::string SimulatorUnit::Id() const {
  return "simulator " + mLink.Names().family + "." + std::to_string(mLink.Names().instance);
}

UsbResult SimulatorUnit::Read(uint8_t* buf, size_t max, unsigned timeoutMs) { return mLink.Read(buf, max, timeoutMs); }

UsbResult SimulatorUnit::Write(const uint8_t* data, size_t n, unsigned timeoutMs) {
  if (!mLink.IsOpen()) return {UsbStatus::Gone, 0};
  const size_t most = mLink.MaxMessage();
  // A write longer than one message goes as several; the simulator sees a byte stream of
  // data blocks, and packets and short commands always fit one message.
  size_t done = 0;
  const unsigned wait = std::max(timeoutMs, 2000u);
  do {
    const size_t chunk = std::min(n - done, most);
    if (mLink.Write(data + done, chunk, wait) != chunk)
      return {mLink.IsOpen() ? UsbStatus::WriteError : UsbStatus::Gone, done};
    done += chunk;
  } while (done < n);
  return {UsbStatus::Ok, done};
}

// ---- The simulators of a family ----

SimulatorPool::SimulatorPool(std::string family, std::string stem)
    : mFamily(std::move(family)), mStem(std::move(stem)) {}

std::optional<SimulatorPool::Stamp> SimulatorPool::StampOf(const SimulatorNames& names) {
  struct stat presence {
  }, in{};
  const int p = ShmOpen(names.presence, O_RDONLY | O_CLOEXEC);
  const int i = ShmOpen(names.inMap, O_RDONLY | O_CLOEXEC);
  const bool ok = p >= 0 && i >= 0 && StatOf(p, &presence) && StatOf(i, &in);
  if (p >= 0) ::close(p);
  if (i >= 0) ::close(i);
  if (!ok) return std::nullopt;
  Stamp s;
  s.presence = static_cast<uint64_t>(presence.st_ino);
  s.inMap = static_cast<uint64_t>(in.st_ino);
  s.changedNs =
      static_cast<uint64_t>(presence.st_ctim.tv_sec) * 1000000000ull + static_cast<uint64_t>(presence.st_ctim.tv_nsec);
  return s;
}

bool SimulatorPool::Keeps(const Handed& handed, const SimulatorNames& names,
                          std::optional<uint64_t> listedInode) const {
  if (std::shared_ptr<SimulatorUnit> unit = handed.unit.lock()) {
    // A unit in use keeps its simulator, unless that simulator has ended: a new one under the
    // same number is another unit. Its own exchanges end its link when the simulator ends; a
    // presence object made anew since it was handed out says the simulator is another one.
    if (!unit->Link().IsOpen()) return false;
    if (listedInode && handed.stamp && *listedInode == handed.stamp->presence) return true;
    return unit->Link().Alive();
  }
  // A unit let go while its simulator runs on ended with a failure the user was told about:
  // attaching it again at every look would tell it again and again.
  return handed.stamp && handed.stamp == StampOf(names);
}

std::vector<std::shared_ptr<UsbUnit>> SimulatorPool::OpenNew() {
  const std::string& stem = mStem.empty() ? ProcessSimulatorStem() : mStem;
  std::vector<std::shared_ptr<UsbUnit>> opened;
  for (const Candidate& candidate : Candidates(mFamily, stem)) {
    const SimulatorNames names = SimulatorNames::For(mFamily, candidate.instance, stem);
    if (auto handed = mHanded.find(candidate.instance);
        handed != mHanded.end() && Keeps(handed->second, names, candidate.inode))
      continue;
    // Opening checks what a running simulator shows: its presence object held and saying
    // the family.
    auto link = std::make_unique<SimulatorLink>(names);
    if (!link->Open()) continue;
    auto unit = std::make_shared<SimulatorUnit>(std::move(link));
    mHanded[candidate.instance] = Handed{unit, StampOf(names)};
    opened.push_back(unit);
  }
  return opened;
}

void SimulatorPool::Forget() { mHanded.clear(); }

// ---- The simulator's side ----

SimulatorHost::SimulatorHost(std::string stem) : mStem(std::move(stem)) {}
SimulatorHost::~SimulatorHost() { Destroy(); }

bool SimulatorHost::Create(std::string_view family, size_t mapSize) {
  Destroy();
  mError = 0;
  if (mapSize < 3 || family.empty() || family.size() >= kFamilyBytes) return false;
  const std::string& stem = mStem.empty() ? ProcessSimulatorStem() : mStem;
  for (unsigned i = 0; i < kSimMaxInstances; ++i)
    if (CreateAt(SimulatorNames::For(family, i, stem), mapSize)) return true;
  return false;
}

bool SimulatorHost::CreateAt(const SimulatorNames& names, size_t mapSize) {
  // The presence object first, and only its lock decides whose instance this is: a running
  // simulator holds it; an object left by one that died is taken over.
  const int fd = ShmOpen(names.presence, O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    mError = errno;
    return false;
  }
  if (!OwnedByMe(fd) || Lock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // Whatever a simulator that died left in it is not said any more.
  if (ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  // The name must still lead to the object locked: one that ended a moment ago may have
  // removed it in between.
  const int again = ShmOpen(names.presence, O_RDONLY | O_CLOEXEC);
  const bool same = again >= 0 && SameObject(fd, again);
  if (again >= 0) ::close(again);
  if (!same) {
    ::close(fd);
    return false;
  }
  mNames = names;
  mObj = std::make_unique<SimulatorObjects>();  // from here on Destroy() cleans up
  SimulatorObjects& s = *mObj;
  s.presenceFd = fd;
  // From here on the instance is this simulator's: a failure is the system's, and its reason is
  // kept for the message.
  auto failed = [this](int error) {
    mError = error ? error : EIO;
    Destroy();
    return false;
  };
  auto makeShm = [&](const std::string& name, size_t size, int* error) -> int {
    ShmUnlink(name);
    int made = ShmOpen(name, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (made < 0) {
      *error = errno;
      return -1;
    }
    // The whole object is given its memory now: one only sized would take it page by page as
    // messages first reach into it, and with the shared-memory folder full by then a write into
    // the mapping would end the simulator (SIGBUS) in the middle of a transfer.
    int err = ftruncate(made, static_cast<off_t>(size)) != 0 ? errno : 0;
    if (!err) err = posix_fallocate(made, 0, static_cast<off_t>(size));
    if (err) {
      *error = err;
      ::close(made);
      return -1;
    }
    return made;
  };
  // Nothing said until every object is there.
  if (ftruncate(fd, static_cast<off_t>(kPresenceSize)) != 0) return failed(errno);
  if (!(s.inSignal = CreateSem(names.inSignal, 0))) return failed(errno);
  if (!(s.outSignal = CreateSem(names.outSignal, 0))) return failed(errno);
  if (!(s.protectIn = CreateSem(names.protectIn, 1))) return failed(errno);
  if (!(s.protectOut = CreateSem(names.protectOut, 1))) return failed(errno);
  int error = 0;
  if ((s.inFd = makeShm(names.inMap, mapSize, &error)) < 0) return failed(error);
  if ((s.outFd = makeShm(names.outMap, mapSize, &error)) < 0) return failed(error);
  s.inView = MapWhole(s.inFd, PROT_READ | PROT_WRITE, &s.inSize);
  if (!s.inView) return failed(errno);
  s.outView = MapWhole(s.outFd, PROT_READ | PROT_WRITE, &s.outSize);
  if (!s.outView) return failed(errno);
  const std::string said = names.family;
  if (pwrite(fd, said.c_str(), said.size() + 1, 0) != static_cast<ssize_t>(said.size() + 1)) return failed(errno);
  return true;
}

std::optional<std::vector<uint8_t>> SimulatorHost::Take(unsigned timeoutMs) {
  if (!mObj) return std::nullopt;
  if (!TimedWait(mObj->outSignal, timeoutMs)) return std::nullopt;
  std::vector<uint8_t> msg = SimulatorMessageIn(mObj->outView, mObj->outSize);
  sem_post(mObj->protectOut);
  return msg;
}

bool SimulatorHost::Send(const uint8_t* data, size_t n, unsigned timeoutMs) {
  if (!mObj || n > kSimMaxMessage || n + 2 > mObj->inSize) return false;
  if (!TimedWait(mObj->protectIn, timeoutMs)) return false;
  PutMessage(mObj->inView, data, n);
  SetEvent(mObj->inSignal);
  return true;
}

bool SimulatorHost::ProgramLeft() {
  if (!mObj) return false;
  // While any program holds its shared lock, this exclusive one is refused.
  if (!LockRange(mObj->outFd, F_WRLCK)) {
    mProgramSeen = true;
    return false;
  }
  // No program has the link now, and none can open it until the lock goes again: what one
  // that ended left in the objects is dropped, so the next program starts clean.
  // A program that came and went between two looks was never seen, but what it left in the
  // slots says it was there.
  const bool left = mProgramSeen || !AtRest(*mObj);
  mProgramSeen = false;
  if (left) {
    int value = 0;
    // A message written for the program that ended: its slot is free again.
    while (sem_trywait(mObj->inSignal) == 0) {
    }
    if (sem_getvalue(mObj->protectIn, &value) == 0 && value == 0) sem_post(mObj->protectIn);
    // A message the program wrote last, or a guard it took and ended before it wrote.
    while (sem_trywait(mObj->outSignal) == 0) {
    }
    if (sem_getvalue(mObj->protectOut, &value) == 0 && value == 0) sem_post(mObj->protectOut);
  }
  LockRange(mObj->outFd, F_UNLCK);
  return left;
}

void SimulatorHost::Destroy() {
  if (!mObj) return;
  // The names are removed while the presence lock is still held, so no link finds a
  // half-removed simulator; the lock goes with the descriptor.
  for (const std::string* name : {&mNames.inMap, &mNames.outMap, &mNames.presence}) ShmUnlink(*name);
  for (const std::string* name : {&mNames.inSignal, &mNames.outSignal, &mNames.protectIn, &mNames.protectOut})
    SemUnlink(*name);
  mObj.reset();
}

}  // namespace velmo
