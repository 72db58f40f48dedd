#include "controls/CPictureWarmer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "controls/CPictureCache.h"
#include "platform/ResourceModule.h"

namespace {

class Warmer {
 public:
  static Warmer& Instance() {
    static Warmer warmer;
    return warmer;
  }
  ~Warmer() {
    CPictureCache::Instance().SetMissListener(nullptr);
    Stop();
  }

  void Queue(const std::weak_ptr<velmo::ResourceModule>& owned, velmo::ResourceModule* lasting,
             const std::vector<int>& ids, int rank) {
    // (Nothing to insert: an empty insertion into the middle of a deque moves the elements
    // before it onto themselves, which leaves a moved weak pointer empty.)
    if (ids.empty()) return;
    const std::shared_ptr<velmo::ResourceModule> held = owned.lock();
    if (!lasting && !held) return;
    const uint64_t serial = lasting ? lasting->Serial() : held->Serial();
    std::lock_guard lock(mLock);
    if (mStopping) return;
    // After every job of the same or a lower rank, before those of a higher one.
    auto at = std::find_if(mJobs.begin(), mJobs.end(), [rank](const Job& j) { return j.rank > rank; });
    std::vector<Job> jobs;
    jobs.reserve(ids.size());
    for (int id : ids) jobs.push_back({owned, lasting, serial, id, rank});
    mJobs.insert(at, std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
    mWake.notify_all();
  }

  void Start() {
    std::lock_guard lock(mLock);
    if (mStarted || mStopping) return;
    mStarted = true;
    // As many workers as there are cores beside the one the windows run on, six at most: the
    // pictures of a W26 unit's windows take about 60 ms of decoding, done in about 10 ms on
    // six, so that a window opened at once finds them; three left the pages of the program
    // editor still being decoded.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int workers = std::clamp(cores - 1, 1, 6);
    for (int i = 0; i < workers; ++i) {
      try {
        mThreads.emplace_back([this] { Run(); });
      } catch (const std::system_error&) {
        // No thread to be had (the user's processes and threads all in use): the workers that
        // started decode ahead; with none, each window decodes its own pictures as it opens.
        break;
      }
    }
  }

  bool WaitIdle(int ms) {
    std::unique_lock lock(mLock);
    return mIdle.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mJobs.empty() && mBusy == 0; });
  }

  void Stop() {
    {
      std::lock_guard lock(mLock);
      mStopping = true;
      mStop = true;  // a picture half decoded is given up at the decoder's next read
      mJobs.clear();
      mWake.notify_all();
    }
    for (std::thread& t : mThreads)
      if (t.joinable()) t.join();
    mThreads.clear();
    // Ready to begin again: a main window made later in the same process starts it anew.
    std::lock_guard lock(mLock);
    mJobs.clear();
    mStop = false;
    mStopping = false;
    mStarted = false;
  }

  // A window is decoding picture `id` of the module with `serial` itself: the workers were not
  // there yet. The pictures queued with it (those of the same windows, which will ask for
  // them next) are taken before everything else, so that the workers decode them meanwhile.
  void Hurry(uint64_t serial, int id) {
    std::lock_guard lock(mLock);
    if (mStopping) return;
    auto it = std::find_if(mJobs.begin(), mJobs.end(), [&](const Job& j) { return j.serial == serial && j.id == id; });
    if (it == mJobs.end()) return;
    const int rank = it->rank;
    mJobs.erase(it);  // the window decodes it
    if (rank == kHurried) return;
    std::stable_partition(mJobs.begin(), mJobs.end(),
                          [rank](const Job& j) { return j.rank == kHurried || j.rank == rank; });
    for (Job& job : mJobs)
      if (job.rank == rank) job.rank = kHurried;
  }

  std::vector<int> Queued() {
    std::lock_guard lock(mLock);
    std::vector<int> ids;
    for (const Job& job : mJobs) ids.push_back(job.id);
    return ids;
  }

  uint64_t Decoded() {
    std::lock_guard lock(mLock);
    return mDecoded;
  }

 private:
  struct Job {
    std::weak_ptr<velmo::ResourceModule> owned;
    velmo::ResourceModule* lasting = nullptr;  // a module that is never freed
    uint64_t serial = 0;                       // the module's, to know the job by
    int id = 0;
    int rank = 0;
  };
  // The rank of the pictures of a window being opened: before every other.
  static constexpr int kHurried = INT_MIN;

  // Made before a worker can use it, the cache outlives the workers.
  Warmer() {
    CPictureCache::Instance().SetMissListener([](uint64_t serial, int id) { Instance().Hurry(serial, id); });
  }

  // The module of a job while it is still there.
  static std::shared_ptr<velmo::ResourceModule> Hold(const Job& job) {
    if (job.lasting) return std::shared_ptr<velmo::ResourceModule>(std::shared_ptr<void>(), job.lasting);
    return job.owned.lock();
  }

  void Run() {
    // Of the program's own priority: one of idle priority got nothing for seconds on a busy
    // machine, so that a window opened meanwhile decoded everything itself; and it ends at once
    // when asked, which one that waits for processor time nobody wants cannot.
    velmo::DecodeStopGuard stopWith(&mStop);
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mLock);
        mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
        if (mStopping) return;
        job = std::move(mJobs.front());
        mJobs.pop_front();
        ++mBusy;
      }
      auto result = CPictureCache::Ahead::Failed;
      if (auto module = Hold(job)) result = CPictureCache::Instance().DecodeAhead(module.get(), job.id);
      // (A module let go meanwhile went just now, on this thread, outside the lock.)
      std::lock_guard lock(mLock);
      --mBusy;
      if (result == CPictureCache::Ahead::Decoded) ++mDecoded;
      if (mJobs.empty() && mBusy == 0) mIdle.notify_all();
    }
  }

  std::mutex mLock;
  std::condition_variable mWake;  // jobs came, or the end
  std::condition_variable mIdle;  // no job left and no worker busy
  std::deque<Job> mJobs;
  std::vector<std::thread> mThreads;
  std::atomic<bool> mStop{false};
  bool mStarted = false;
  bool mStopping = false;
  int mBusy = 0;
  uint64_t mDecoded = 0;
};

}  // namespace

void CPictureWarmer::Warm(const std::shared_ptr<velmo::ResourceModule>& module, const std::vector<int>& ids, int rank) {
  if (!dynamic_cast<velmo::FileResourceModule*>(module.get())) return;
  Warmer::Instance().Queue(module, nullptr, ids, rank);
}

void CPictureWarmer::WarmBuiltin(velmo::ResourceModule* module, const std::vector<int>& ids, int rank) {
  if (!dynamic_cast<velmo::FileResourceModule*>(module)) return;
  Warmer::Instance().Queue({}, module, ids, rank);
}

void CPictureWarmer::Start() { Warmer::Instance().Start(); }
bool CPictureWarmer::WaitIdle(int ms) { return Warmer::Instance().WaitIdle(ms); }
void CPictureWarmer::Stop() { Warmer::Instance().Stop(); }
uint64_t CPictureWarmer::Decoded() { return Warmer::Instance().Decoded(); }
std::vector<int> CPictureWarmer::Queued() { return Warmer::Instance().Queued(); }
