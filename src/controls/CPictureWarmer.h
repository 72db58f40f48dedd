#pragma once
// Decodes the pictures the editor windows will show ahead of their first use, into the cache
// every CDIB of a file module reads from (CPictureCache): a window opened later finds its
// pictures decoded. The units queue the pictures of the windows they can open as they install
// their themes; the work begins when the program says so, once the units are painted in its
// tree, on a few worker threads of the program's own priority, so that a window opened at once finds
// most of its pictures done and waits for the one a worker is on rather than decoding it again.
// A worker decodes only while the cache has room: what is decoded ahead never pushes out a
// picture decoded before. A window that must decode a picture itself (the workers had not come
// to it) has the rest of the pictures queued with it taken before any other: the workers decode
// them while the window decodes that one.
#include <cstdint>
#include <memory>
#include <vector>

namespace velmo {
class ResourceModule;
}

class CPictureWarmer {
 public:
  // Queues pictures `ids` of `module`; a module that is not a file module is left alone (its
  // pictures are not cached). The module is held weakly: one let go before the workers reach
  // its pictures is not decoded further. A picture queued again (a second unit of the same
  // theme) is decoded once. Pictures of a lower `rank` are decoded first, whenever they were
  // queued (those of the window most likely opened first); of one rank, in the order queued.
  static void Warm(const std::shared_ptr<velmo::ResourceModule>& module, const std::vector<int>& ids, int rank = 0);
  // The same for a module that lives as long as the process (a built-in one).
  static void WarmBuiltin(velmo::ResourceModule* module, const std::vector<int>& ids, int rank = 0);
  // Lets the workers begin; later calls change nothing.
  static void Start();
  // Waits until every picture queued so far is decoded (or found no room), or `ms`
  // milliseconds passed; answers whether all of them were (the benches and tests).
  static bool WaitIdle(int ms);
  // Ends the workers at once (the end of the program): a picture half decoded is given up,
  // and what was queued is dropped. Warm while it ends does nothing; a later Start begins
  // anew (another main window in the same process).
  static void Stop();
  // The pictures the workers decoded so far.
  static uint64_t Decoded();
  // The ids of the pictures waiting, in the order the workers will take them.
  static std::vector<int> Queued();
};
