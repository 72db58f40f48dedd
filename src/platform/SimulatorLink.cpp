#include "SimulatorLink.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
  uint8_t* inView = nullptr;
  size_t inSize = 0;
  uint8_t* outView = nullptr;
  size_t outSize = 0;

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

// Maps a whole shared memory object; its size comes from the object.
uint8_t* MapWhole(int fd, int prot, size_t* size) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size < 3) return nullptr;
  void* p = mmap(nullptr, static_cast<size_t>(st.st_size), prot, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return nullptr;
  *size = static_cast<size_t>(st.st_size);
  return static_cast<uint8_t*>(p);
}

void PutMessage(uint8_t* view, const uint8_t* data, size_t n) {
  view[0] = static_cast<uint8_t>(n & 0xFF);
  view[1] = static_cast<uint8_t>((n >> 8) & 0xFF);
  if (n) std::memcpy(view + 2, data, n);
}

std::vector<uint8_t> GetMessage(const uint8_t* view, size_t size) { return SimulatorMessageIn(view, size); }

// Only this user's objects are opened: another user's could feed the program anything.
bool OwnedByMe(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid();
}

constexpr size_t kPresenceSize = 64;
constexpr size_t kFamilyBytes = 16;

}  // namespace

std::vector<uint8_t> SimulatorMessageIn(const uint8_t* view, size_t size) {
  if (!view || size < 2) return {};
  size_t n = static_cast<size_t>(view[0]) | (static_cast<size_t>(view[1]) << 8);
  n = std::min(n, size - 2);
  return std::vector<uint8_t>(view + 2, view + 2 + n);
}

SimulatorNames SimulatorNames::For(std::string_view stem, std::string_view guid) {
  const std::string user = std::string(stem) + "." + std::to_string(geteuid());
  stem = user;
  SimulatorNames n;
  n.presence = Insert(stem, "", guid);
  n.inMap = Insert(stem, "_IN", guid);
  n.outMap = Insert(stem, "_OUT", guid);
  n.inSignal = Insert(stem, "_IN_SIGNAL", guid);
  n.outSignal = Insert(stem, "_OUT_SIGNAL", guid);
  n.protectIn = Insert(stem, "_PROTECT_IN", guid);
  n.protectOut = Insert(stem, "_PROTECT_OUT", guid);
  return n;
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
  if (flock(o->presenceFd, LOCK_SH | LOCK_NB) == 0) {
    flock(o->presenceFd, LOCK_UN);
    return false;
  }
  o->inSignal = OpenSem(mNames.inSignal);
  o->outSignal = OpenSem(mNames.outSignal);
  o->protectIn = OpenSem(mNames.protectIn);
  o->protectOut = OpenSem(mNames.protectOut);
  o->inFd = shm_open(mNames.inMap.c_str(), O_RDONLY | O_CLOEXEC, 0);
  o->outFd = shm_open(mNames.outMap.c_str(), O_RDWR | O_CLOEXEC, 0);
  // Every object must be there: a half-open link would write into nothing.
  if (!o->inSignal || !o->outSignal || !o->protectIn || !o->protectOut || !OwnedByMe(o->inFd) || !OwnedByMe(o->outFd))
    return false;
  char family[kFamilyBytes + 1] = {};
  const ssize_t got = pread(o->presenceFd, family, kFamilyBytes, 0);
  mFamily.clear();
  for (ssize_t i = 0; i < got && family[i] >= 0x21 && family[i] < 0x7F; ++i) mFamily += family[i];
  o->inView = MapWhole(o->inFd, PROT_READ, &o->inSize);
  o->outView = MapWhole(o->outFd, PROT_READ | PROT_WRITE, &o->outSize);
  if (!o->inView || !o->outView) return false;
  mObj = std::move(o);
  mSurplus.clear();
  return true;
}

size_t SimulatorLink::Write(const uint8_t* data, size_t n, unsigned timeoutMs) {
  if (!mObj || n > kSimMaxMessage || n + 2 > mObj->outSize || (n && !data)) return 0;
  if (!TimedWait(mObj->protectOut, timeoutMs)) return 0;
  PutMessage(mObj->outView, data, n);
  SetEvent(mObj->outSignal);
  return n;
}

UsbResult SimulatorLink::Read(uint8_t* buf, size_t max, unsigned timeoutMs) {
  if (mSurplus.empty()) {
    if (!mObj) return {UsbStatus::Gone, 0};
    if (!TimedWait(mObj->inSignal, timeoutMs)) return {UsbStatus::Timeout, 0};
    mSurplus = GetMessage(mObj->inView, mObj->inSize);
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

namespace {
std::string& ProcessStem() {
  static std::string stem = SimulatorNames::kStem;
  return stem;
}
}  // namespace

void SetProcessSimulatorStem(std::string stem) { ProcessStem() = std::move(stem); }

SimulatorLink& ProcessSimulatorLink(std::string_view family) {
  static SimulatorLink w26(SimulatorNames::For(ProcessStem()));
  static SimulatorLink k34(SimulatorNames::For(ProcessStem()));
  return family == kSimFamilyK34 ? k34 : w26;
}

bool SimulatorLink::OpenFamily(std::string_view family) {
  if (!Open()) return false;
  const std::string said = mFamily.empty() ? std::string(kSimFamilyW26) : mFamily;
  if (said == family) return true;
  Close();  // another family's simulator: that plug-in attaches it
  return false;
}

int SimLinkOpen(std::string_view family) { return ProcessSimulatorLink(family).OpenFamily(family) ? 1 : 0; }
size_t SimLinkWrite(const uint8_t* data, size_t n, std::string_view family) {
  return ProcessSimulatorLink(family).Write(data, n, 2000);
}
void SimLinkClose(std::string_view family) { ProcessSimulatorLink(family).Close(); }

// ---- The unit on the link ----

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
    if (mLink.Write(data + done, chunk, wait) != chunk) return {UsbStatus::WriteError, done};
    done += chunk;
  } while (done < n);
  return {UsbStatus::Ok, done};
}

// ---- The simulator's side ----

SimulatorHost::SimulatorHost(SimulatorNames names) : mNames(std::move(names)) {}
SimulatorHost::~SimulatorHost() { Destroy(); }

bool SimulatorHost::Create(size_t mapSize, std::string_view family) {
  Destroy();
  if (mapSize < 3) return false;
  auto o = std::make_unique<SimulatorObjects>();
  auto makeShm = [&](const std::string& name, size_t size) -> int {
    shm_unlink(name.c_str());
    int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
      ::close(fd);
      fd = -1;
    }
    return fd;
  };
  mObj = std::move(o);  // from here on Destroy() cleans up whatever was made
  SimulatorObjects& s = *mObj;
  s.presenceFd = makeShm(mNames.presence, kPresenceSize);
  if (s.presenceFd < 0 || flock(s.presenceFd, LOCK_EX | LOCK_NB) != 0) return Destroy(), false;
  const std::string said(family.substr(0, kFamilyBytes - 1));
  if (pwrite(s.presenceFd, said.c_str(), said.size() + 1, 0) != static_cast<ssize_t>(said.size() + 1))
    return Destroy(), false;
  s.inSignal = CreateSem(mNames.inSignal, 0);
  s.outSignal = CreateSem(mNames.outSignal, 0);
  s.protectIn = CreateSem(mNames.protectIn, 1);
  s.protectOut = CreateSem(mNames.protectOut, 1);
  s.inFd = makeShm(mNames.inMap, mapSize);
  s.outFd = makeShm(mNames.outMap, mapSize);
  if (!s.inSignal || !s.outSignal || !s.protectIn || !s.protectOut || s.inFd < 0 || s.outFd < 0)
    return Destroy(), false;
  s.inView = MapWhole(s.inFd, PROT_READ | PROT_WRITE, &s.inSize);
  s.outView = MapWhole(s.outFd, PROT_READ | PROT_WRITE, &s.outSize);
  if (!s.inView || !s.outView) return Destroy(), false;
  return true;
}

std::optional<std::vector<uint8_t>> SimulatorHost::Take(unsigned timeoutMs) {
  if (!mObj) return std::nullopt;
  if (!TimedWait(mObj->outSignal, timeoutMs)) return std::nullopt;
  std::vector<uint8_t> msg = GetMessage(mObj->outView, mObj->outSize);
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
  mObj.reset();
  for (const std::string* name : {&mNames.presence, &mNames.inMap, &mNames.outMap}) shm_unlink(name->c_str());
  for (const std::string* name : {&mNames.inSignal, &mNames.outSignal, &mNames.protectIn, &mNames.protectOut})
    sem_unlink(name->c_str());
}

}  // namespace velmo
