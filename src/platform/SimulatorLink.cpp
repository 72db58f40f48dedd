#include "platform/SimulatorLink.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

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

std::string Insert(std::string_view stem, std::string_view suffix, std::string_view guid) {
  std::string s = "/";
  s += stem;
  s += suffix;
  s += guid;
  return s;
}

// Waits for a semaphore at most timeoutMs; false on time-out or error.
bool TimedWait(sem_t* s, unsigned timeoutMs) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  ts.tv_sec += timeoutMs / 1000;
  ts.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec += 1;
    ts.tv_nsec -= 1000000000L;
  }
  for (;;) {
    if (sem_timedwait(s, &ts) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Sets an "event": posted only while it is not already set.
void SetEvent(sem_t* s) {
  int v = 0;
  if (sem_getvalue(s, &v) == 0 && v > 0) return;
  sem_post(s);
}

sem_t* OpenSem(const std::string& name) {
  sem_t* s = sem_open(name.c_str(), 0);
  return s == SEM_FAILED ? nullptr : s;
}

sem_t* CreateSem(const std::string& name, unsigned value) {
  sem_unlink(name.c_str());
  sem_t* s = sem_open(name.c_str(), O_CREAT | O_EXCL | O_CLOEXEC, 0600, value);
  return s == SEM_FAILED ? nullptr : s;
}

size_t SizeOf(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size < 0) return 0;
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

void PutMessage(uint8_t* view, const uint8_t* data, size_t n) {
  view[0] = static_cast<uint8_t>(n & 0xFF);
  view[1] = static_cast<uint8_t>((n >> 8) & 0xFF);
  if (n) std::memcpy(view + 2, data, n);
}

// Only this user's objects are opened: another user's could feed the program anything.
bool OwnedByMe(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid();
}

// Whether a running simulator holds the presence object: it keeps an exclusive lock on it.
bool Held(int presenceFd) {
  if (flock(presenceFd, LOCK_SH | LOCK_NB) == 0) {
    flock(presenceFd, LOCK_UN);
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
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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
  const std::string base =
      std::string(stem) + "." + std::to_string(geteuid()) + "." + std::string(family) + "." + std::to_string(instance);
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

std::vector<unsigned> RunningSimulators(std::string_view family, std::string_view stem) {
  std::vector<unsigned> found;
  for (unsigned i = 0; i < kSimMaxInstances; ++i) {
    const SimulatorNames names = SimulatorNames::For(family, i, stem);
    const int fd = shm_open(names.presence.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) continue;
    if (OwnedByMe(fd) && Held(fd) && SaidFamily(fd) == family) found.push_back(i);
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
  o->presenceFd = shm_open(mNames.presence.c_str(), O_RDONLY | O_CLOEXEC, 0);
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
  o->inFd = shm_open(mNames.inMap.c_str(), O_RDONLY | O_CLOEXEC, 0);
  o->outFd = shm_open(mNames.outMap.c_str(), O_RDWR | O_CLOEXEC, 0);
  // Every object must be there: a half-open link would write into nothing.
  if (!o->inSignal || !o->outSignal || !o->protectIn || !o->protectOut || !OwnedByMe(o->inFd) || !OwnedByMe(o->outFd))
    return false;
  o->inSize = SizeOf(o->inFd);
  o->outSize = SizeOf(o->outFd);
  if (o->inSize < 3 || o->outSize < 3) return false;
  mFamily = said;
  mObj = std::move(o);
  mSurplus.clear();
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
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (!Alive()) return Wait::Ended;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    const unsigned slice = static_cast<unsigned>(std::clamp<long long>(left, 0, kAliveSliceMs));
    if (TimedWait(incoming ? mObj->inSignal : mObj->protectOut, slice)) return Wait::Signalled;
    if (left <= 0) return Wait::TimedOut;
  }
}

size_t SimulatorLink::Write(const uint8_t* data, size_t n, unsigned timeoutMs) {
  if (!mObj || n > kSimMaxMessage || n + 2 > mObj->outSize || (n && !data)) return 0;
  if (WaitFor(false, timeoutMs) != Wait::Signalled) return 0;
  // The size is checked again right before the object is touched.
  if (!SizesUnchanged()) {
    Close();
    return 0;
  }
  std::vector<uint8_t> message(n + 2);
  PutMessage(message.data(), data, n);
  if (!WriteAt(mObj->outFd, message.data(), message.size(), 0)) {
    Close();
    return 0;
  }
  SetEvent(mObj->outSignal);
  return n;
}

UsbResult SimulatorLink::Read(uint8_t* buf, size_t max, unsigned timeoutMs) {
  if (mSurplus.empty()) {
    if (!mObj) return {UsbStatus::Gone, 0};
    switch (WaitFor(true, timeoutMs)) {
      case Wait::Ended: return {UsbStatus::Gone, 0};
      case Wait::TimedOut: return {UsbStatus::Timeout, 0};
      case Wait::Signalled: break;
    }
    uint8_t head[2] = {};
    if (!SizesUnchanged() || !ReadAt(mObj->inFd, head, 2, 0)) {
      Close();
      return {UsbStatus::Gone, 0};
    }
    const size_t n =
        std::min<size_t>(static_cast<size_t>(head[0]) | (static_cast<size_t>(head[1]) << 8), mObj->inSize - 2);
    mSurplus.resize(n);
    if (n && !ReadAt(mObj->inFd, mSurplus.data(), n, 2)) {
      Close();
      return {UsbStatus::Gone, 0};
    }
    sem_post(mObj->protectIn);
  }
  const size_t n = std::min(max, mSurplus.size());
  if (n) std::memcpy(buf, mSurplus.data(), n);
  mSurplus.erase(mSurplus.begin(), mSurplus.begin() + static_cast<std::ptrdiff_t>(n));
  return {UsbStatus::Ok, n};
}

size_t SimulatorLink::MaxMessage() const { return mObj ? std::min(kSimMaxMessage, mObj->outSize - 2) : 0; }

void SimulatorLink::Close() {
  mObj.reset();
  mSurplus.clear();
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
  const int p = shm_open(names.presence.c_str(), O_RDONLY | O_CLOEXEC, 0);
  const int i = shm_open(names.inMap.c_str(), O_RDONLY | O_CLOEXEC, 0);
  const bool ok = p >= 0 && i >= 0 && fstat(p, &presence) == 0 && fstat(i, &in) == 0;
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

std::vector<std::shared_ptr<UsbUnit>> SimulatorPool::OpenNew() {
  const std::string& stem = mStem.empty() ? ProcessSimulatorStem() : mStem;
  std::vector<std::shared_ptr<UsbUnit>> opened;
  for (unsigned instance : RunningSimulators(mFamily, stem)) {
    const SimulatorNames names = SimulatorNames::For(mFamily, instance, stem);
    if (auto handed = mHanded.find(instance); handed != mHanded.end()) {
      // A unit still in use keeps its simulator, unless that simulator has ended: a new one
      // under the same number is another unit.
      std::shared_ptr<SimulatorUnit> unit = handed->second.unit.lock();
      if (unit && unit->Link().Alive()) continue;
      // A unit let go while its simulator runs on ended with a failure the user was told
      // about: attaching it again at every look would tell it again and again.
      if (!unit && handed->second.stamp && handed->second.stamp == StampOf(names)) continue;
    }
    auto link = std::make_unique<SimulatorLink>(names);
    if (!link->Open()) continue;
    auto unit = std::make_shared<SimulatorUnit>(std::move(link));
    mHanded[instance] = Handed{unit, StampOf(names)};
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
  if (mapSize < 3 || family.empty() || family.size() >= kFamilyBytes) return false;
  const std::string& stem = mStem.empty() ? ProcessSimulatorStem() : mStem;
  for (unsigned i = 0; i < kSimMaxInstances; ++i)
    if (CreateAt(SimulatorNames::For(family, i, stem), mapSize)) return true;
  return false;
}

bool SimulatorHost::CreateAt(const SimulatorNames& names, size_t mapSize) {
  // The presence object first, and only its lock decides whose instance this is: a running
  // simulator holds it; an object left by one that died is taken over.
  const int fd = shm_open(names.presence.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (!OwnedByMe(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
  const int again = shm_open(names.presence.c_str(), O_RDONLY | O_CLOEXEC, 0);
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
  auto makeShm = [&](const std::string& name, size_t size) -> int {
    shm_unlink(name.c_str());
    int made = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (made >= 0 && ftruncate(made, static_cast<off_t>(size)) != 0) {
      ::close(made);
      made = -1;
    }
    return made;
  };
  // Nothing said until every object is there.
  if (ftruncate(fd, static_cast<off_t>(kPresenceSize)) != 0) return Destroy(), false;
  s.inSignal = CreateSem(names.inSignal, 0);
  s.outSignal = CreateSem(names.outSignal, 0);
  s.protectIn = CreateSem(names.protectIn, 1);
  s.protectOut = CreateSem(names.protectOut, 1);
  s.inFd = makeShm(names.inMap, mapSize);
  s.outFd = makeShm(names.outMap, mapSize);
  if (!s.inSignal || !s.outSignal || !s.protectIn || !s.protectOut || s.inFd < 0 || s.outFd < 0)
    return Destroy(), false;
  s.inView = MapWhole(s.inFd, PROT_READ | PROT_WRITE, &s.inSize);
  s.outView = MapWhole(s.outFd, PROT_READ | PROT_WRITE, &s.outSize);
  if (!s.inView || !s.outView) return Destroy(), false;
  const std::string said = names.family;
  if (pwrite(fd, said.c_str(), said.size() + 1, 0) != static_cast<ssize_t>(said.size() + 1)) return Destroy(), false;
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

void SimulatorHost::Destroy() {
  if (!mObj) return;
  // The names are removed while the presence lock is still held, so no link finds a
  // half-removed simulator; the lock goes with the descriptor.
  for (const std::string* name : {&mNames.inMap, &mNames.outMap, &mNames.presence}) shm_unlink(name->c_str());
  for (const std::string* name : {&mNames.inSignal, &mNames.outSignal, &mNames.protectIn, &mNames.protectOut})
    sem_unlink(name->c_str());
  mObj.reset();
}

}  // namespace velmo
