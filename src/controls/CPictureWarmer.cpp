#include "controls/CPictureWarmer.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "controls/CDIB.h"
#include "platform/ResourceModule.h"

namespace {

class Warmer {
 public:
  static Warmer& Instance() {
    static Warmer warmer;
    return warmer;
  }
  ~Warmer() { Stop(); }

  void Queue(std::weak_ptr<velmo::ResourceModule> owned, velmo::ResourceModule* lasting, uint64_t serial) {
    std::lock_guard lock(mLock);
    if (mStopping || mDone.count(serial)) return;
    mQueue.push_back({std::move(owned), lasting, serial});
    mWake.notify_all();
  }

  void Start() {
    std::lock_guard lock(mLock);
    if (mStarted || mStopping) return;
    mStarted = true;
    mThread = std::thread([this] { Run(); });
  }

  bool WaitIdle(int ms) {
    std::unique_lock lock(mLock);
    return mWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mQueue.empty() && !mBusy; });
  }

  void Stop() {
    {
      std::lock_guard lock(mLock);
      mStopping = true;
      mQueue.clear();
      mWake.notify_all();
    }
    if (mThread.joinable()) mThread.join();
  }

  uint64_t Decoded() {
    std::lock_guard lock(mLock);
    return mDecoded;
  }

 private:
  struct Entry {
    std::weak_ptr<velmo::ResourceModule> owned;
    velmo::ResourceModule* lasting = nullptr;  // a module that is never freed
    uint64_t serial = 0;
  };

  // Built before the worker can use it, the cache outlives the worker at the end of the process.
  Warmer() { CDIB::Predecode(nullptr, 0); }

  // The module of an entry while it is still there.
  static std::shared_ptr<velmo::ResourceModule> Hold(const Entry& e) {
    if (e.lasting) return std::shared_ptr<velmo::ResourceModule>(std::shared_ptr<void>(), e.lasting);
    return e.owned.lock();
  }

  // The pictures the windows ask a module for: a theme pack's are those of the built-in theme
  // it stands over (a pack may bring pictures no window shows, of any number and size: those
  // are not decoded ahead); a module without a fallback's are its own.
  static std::vector<int> WantedIds(const velmo::ResourceModule* module) {
    const auto* files = dynamic_cast<const velmo::FileResourceModule*>(module);
    if (!files) return {};
    if (const auto* fallback = dynamic_cast<const velmo::FileResourceModule*>(files->Fallback()))
      return fallback->ImageIds();
    return files->ImageIds();
  }

  void Run() {
    // Only processor time nobody else wants: the program stays as responsive as without it.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    for (;;) {
      Entry entry;
      {
        std::unique_lock lock(mLock);
        mBusy = false;
        mWake.notify_all();
        mWake.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mStopping) return;
        entry = std::move(mQueue.front());
        mQueue.pop_front();
        // A module is queued again by every unit that installs it (each time wrapped anew for
        // the one that holds it): it is decoded once.
        if (mDone.count(entry.serial)) continue;
        mBusy = true;
      }
      std::vector<int> ids;
      if (auto module = Hold(entry)) ids = WantedIds(module.get());
      bool complete = !ids.empty();
      for (int id : ids) {
        {
          std::lock_guard lock(mLock);
          if (mStopping) return;
        }
        auto module = Hold(entry);
        if (!module) {
          complete = false;  // let go: wanted no more, unless it is queued again
          break;
        }
        const bool decoded = CDIB::Predecode(module.get(), static_cast<UINT>(id));
        std::lock_guard lock(mLock);
        mDecoded += decoded ? 1 : 0;
      }
      if (complete) {
        std::lock_guard lock(mLock);
        mDone.insert(entry.serial);
      }
    }
  }

  std::mutex mLock;
  std::condition_variable mWake;
  std::deque<Entry> mQueue;
  std::set<uint64_t> mDone;  // serials of the modules decoded whole
  std::thread mThread;
  bool mStarted = false;
  bool mStopping = false;
  bool mBusy = false;
  uint64_t mDecoded = 0;
};

}  // namespace

void CPictureWarmer::Warm(const std::shared_ptr<velmo::ResourceModule>& module) {
  if (!dynamic_cast<velmo::FileResourceModule*>(module.get())) return;
  Warmer::Instance().Queue(module, nullptr, module->Serial());
}

void CPictureWarmer::WarmBuiltin(velmo::ResourceModule* module) {
  if (!dynamic_cast<velmo::FileResourceModule*>(module)) return;
  Warmer::Instance().Queue({}, module, module->Serial());
}

void CPictureWarmer::Start() { Warmer::Instance().Start(); }
bool CPictureWarmer::WaitIdle(int ms) { return Warmer::Instance().WaitIdle(ms); }
void CPictureWarmer::Stop() { Warmer::Instance().Stop(); }
uint64_t CPictureWarmer::Decoded() { return Warmer::Instance().Decoded(); }
