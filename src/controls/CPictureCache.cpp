/*
 * Keeps decoded pictures in a map keyed by module serial and picture id, under one lock that is
 * released while a picture is decoded. Both ways in, on demand and ahead of time, first mark the
 * key as being decoded, then decode, unmark it, wake the waiters and store the result through
 * Keep. On demand may evict others to make room; ahead of time reserves its bytes first and gives
 * up when they don't fit.
 */
#include "controls/CPictureCache.h"

#include <climits>

#include "platform/ResourceModule.h"

namespace {

void ForgetModule(uint64_t serial) { CPictureCache::Instance().Forget(serial); }

size_t BytesOf(const QImage& image) { return image.isNull() ? 0 : static_cast<size_t>(image.sizeInBytes()); }

}  // namespace

CPictureCache& CPictureCache::Instance() {
  // Never destroyed: modules that go at the end of the process still tell it.
  static CPictureCache* cache = [] {
    auto* made = new CPictureCache();
    velmo::ResourceModule::SetGoneListener(&ForgetModule);
    return made;
  }();
  return *cache;
}

CPictureCache::Picture CPictureCache::ToPainting(QImage image) {
  // One without alpha is already laid out as the painting format wants it: no second copy is
  // made of it.
  Picture p;
  if (image.isNull()) return p;
  // Read before the conversion: the premultiplied format has an alpha channel, so asked afterwards
  // every picture would answer true.
  p.alpha = image.hasAlphaChannel();
  image.convertTo(QImage::Format_ARGB32_Premultiplied);
  p.image = std::move(image);
  return p;
}

const CPictureCache::Picture& CPictureCache::Keep(const Key& key, Picture picture, bool evict) {
  Entry& entry = mPictures[key];
  // A new entry counts 0 bytes here; one being replaced is taken off first so that it isn't
  // counted twice.
  mBytes -= entry.bytes;
  entry.bytes = BytesOf(picture.image);
  entry.picture = std::move(picture);
  entry.lastUse = ++mClock;
  mBytes += entry.bytes;
  while (evict && mBytes > mBudget) {
    // The least recently used picture that only the cache holds.
    auto victim = mPictures.end();
    for (auto it = mPictures.begin(); it != mPictures.end(); ++it) {
      // Skipping `key` keeps the returned reference valid. An image that isn't detached shares its
      // pixels with a copy outside, and an entry of 0 bytes would free nothing.
      if (it->first == key || it->second.bytes == 0 || !it->second.picture.image.isDetached()) continue;
      if (victim == mPictures.end() || it->second.lastUse < victim->second.lastUse) victim = it;
    }
    if (victim == mPictures.end()) break;
    mBytes -= victim->second.bytes;
    mPictures.erase(victim);
  }
  return entry.picture;
}

CPictureCache::Picture CPictureCache::Get(const velmo::ResourceModule* module, int id) {
  const Key key{module->Serial(), id};
  std::unique_lock lock(mLock);
  for (;;) {
    if (auto it = mPictures.find(key); it != mPictures.end()) {
      it->second.lastUse = ++mClock;
      return it->second.picture;
    }
    // Checked again after each wake: if the worker found no room or gave up, the picture is still
    // missing and this caller decodes it.
    if (!mDecoding.count(key)) break;
    // A worker is on it: its picture comes sooner than one decoded here would.
    mDecoded.wait(lock);
  }
  mDecoding.insert(key);
  const MissListener missed = mMissListener;
  lock.unlock();
  if (missed) missed(key.first, id);
  Picture picture = ToPainting(module->Image(id));
  lock.lock();
  mDecoding.erase(key);
  mDecoded.notify_all();
  return Keep(key, std::move(picture), true);
}

CPictureCache::Ahead CPictureCache::DecodeAhead(const velmo::ResourceModule* module, int id) {
  const Key key{module->Serial(), id};
  {
    std::lock_guard lock(mLock);
    if (mPictures.count(key) || mDecoding.count(key)) return Ahead::Had;
    mDecoding.insert(key);
  }
  // Call with the lock held.
  auto done = [&] {
    mDecoding.erase(key);
    mDecoded.notify_all();
  };
  const QSize size = module->ImageSize(id);
  // Four bytes a pixel: 200 x 100 reserves 80,000.
  const size_t bytes = size.isEmpty() ? 0 : size_t(size.width()) * size_t(size.height()) * 4;
  {
    std::lock_guard lock(mLock);
    if (mBytes + mReserved + bytes > mBudget) {
      done();
      return Ahead::NoRoom;
    }
    mReserved += bytes;
  }
  Picture picture = ToPainting(module->Image(id));
  std::lock_guard lock(mLock);
  // The estimate goes before Keep adds the real size, within one hold of the lock, so no other
  // thread sees both or neither.
  mReserved -= bytes;
  done();
  // Given up half way (the program ends): nothing is known of the picture.
  if (velmo::DecodeStopGuard::Stopped()) return Ahead::Failed;
  Keep(key, std::move(picture), false);
  return Ahead::Decoded;
}

bool CPictureCache::Has(const velmo::ResourceModule* module, int id) {
  std::lock_guard lock(mLock);
  return mPictures.count({module->Serial(), id}) != 0;
}

void CPictureCache::Forget(uint64_t serial) {
  std::lock_guard lock(mLock);
  // INT_MIN sorts before any other id, so the walk starts at the serial's first picture.
  for (auto it = mPictures.lower_bound({serial, INT_MIN}); it != mPictures.end() && it->first.first == serial;) {
    mBytes -= it->second.bytes;
    it = mPictures.erase(it);
  }
}

void CPictureCache::SetMissListener(MissListener listener) {
  std::lock_guard lock(mLock);
  mMissListener = listener;
}

size_t CPictureCache::Bytes() {
  std::lock_guard lock(mLock);
  return mBytes;
}

size_t CPictureCache::Budget() {
  std::lock_guard lock(mLock);
  return mBudget;
}

void CPictureCache::SetBudget(size_t bytes) {
  // Evicts nothing itself; a lower budget takes effect at the next Keep that may evict.
  std::lock_guard lock(mLock);
  mBudget = bytes;
}
