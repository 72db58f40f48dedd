#pragma once
// Decodes the pictures of file modules (the built-in ones and theme packs) ahead of their first
// use, into the cache every CDIB of a file module reads from: a window opened later finds its
// pictures decoded. The work runs on one worker thread of idle priority (it takes only processor
// time no other thread wants), a picture at a time, and begins only when the program says so,
// after its first idle pass: nothing of it lies on the way to the first window. Modules handed
// over before that wait their turn.
#include <cstdint>
#include <memory>

namespace velmo {
class ResourceModule;
}

class CPictureWarmer {
 public:
  // Queues every picture of `module`, once per module; a module that is not a file module is
  // left alone (its pictures are not cached). The module is held weakly: one let go before the
  // worker is done with it is not decoded further.
  static void Warm(const std::shared_ptr<velmo::ResourceModule>& module);
  // The same for a module that lives as long as the process (a built-in one).
  static void WarmBuiltin(velmo::ResourceModule* module);
  // Lets the worker begin; later calls change nothing.
  static void Start();
  // Waits until every picture queued so far is decoded, or `ms` milliseconds passed; answers
  // whether all of them were (the benches and tests).
  static bool WaitIdle(int ms);
  // Ends the worker after the picture it is on (the end of the program); Warm does nothing
  // afterwards.
  static void Stop();
  // The pictures the worker decoded so far.
  static uint64_t Decoded();
};
