#pragma once
// The decoded pictures of file modules (the built-in ones and theme packs, whose files never
// change), each decoded once and shared by every window that shows it, also after the windows
// that used it closed, until memory runs short.
//
// The pictures are bounded by bytes: past the budget, the pictures used least recently are let
// go, but never one a window still holds (its memory stays taken while it is held, and letting
// the cache's reference go would only have it decoded a second time). A picture decoded ahead of
// time (by the picture warmer) never pushes out another: it is decoded only while there is room.
// The pictures of a module that goes are let go with it.
//
// Safe on any thread. A picture asked for while a worker decodes it is waited for rather than
// decoded twice.
#include <QImage>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace velmo {
class ResourceModule;
}

class CPictureCache {
 public:
  struct Picture {
    QImage image;  // premultiplied ARGB
    bool alpha = false;
  };
  // What decoding ahead came to.
  enum class Ahead { Decoded, Had, NoRoom, Failed };

  // The pictures of every window of one unit of each family decode to 10 MiB with the default
  // themes (6.7 MiB the newer family's, 3.3 MiB the older's): the budget holds them all, so
  // that decoding ahead for the usual set-up never pushes a picture out, and keeps a theme pack
  // of larger pictures, or many units with packs of their own, from taking more than that
  // beyond what the open windows hold.
  static constexpr size_t kBudget = 16u << 20;

  // The one cache of the process. It lives until the process ends (workers and modules may
  // reach it to the very end).
  static CPictureCache& Instance();

  // Picture `id` of `module`: the cached one, else decoded now. A null picture when the module
  // has none.
  Picture Get(const velmo::ResourceModule* module, int id);
  // Decodes picture `id` of `module` for later unless it is there or being decoded, or unless
  // there is no room left for it in the budget.
  Ahead DecodeAhead(const velmo::ResourceModule* module, int id);
  bool Has(const velmo::ResourceModule* module, int id);
  // A picture as painting takes it (premultiplied), converted in place where Qt can.
  static Picture ToPainting(QImage image);
  // Lets go of every picture of the module with that serial.
  void Forget(uint64_t serial);
  // Told of each picture that Get must decode itself (neither kept nor being decoded), before
  // it decodes it, outside the cache's lock: the picture warmer hurries the rest of that
  // window's pictures so that its workers decode them while this one is done.
  using MissListener = void (*)(uint64_t serial, int id);
  void SetMissListener(MissListener listener);

  // The bytes of the decoded pictures kept, and the budget (tests change it).
  size_t Bytes();
  size_t Budget();
  void SetBudget(size_t bytes);

 private:
  CPictureCache() = default;
  using Key = std::pair<uint64_t, int>;  // module serial, picture id
  struct Entry {
    Picture picture;
    size_t bytes = 0;
    uint64_t lastUse = 0;
  };
  // Takes `picture` in under `key` (the lock held) and lets go of the least recently used
  // pictures nobody holds until the budget is kept again, when `evict`.
  const Picture& Keep(const Key& key, Picture picture, bool evict);

  std::mutex mLock;
  std::condition_variable mDecoded;  // a picture being decoded is done
  std::map<Key, Entry> mPictures;
  std::set<Key> mDecoding;
  size_t mBytes = 0;
  size_t mReserved = 0;  // bytes of pictures being decoded ahead
  size_t mBudget = kBudget;
  uint64_t mClock = 0;
  MissListener mMissListener = nullptr;
};
