#pragma once
// File names of one save to the computer. Names from a unit are made safe one by one
// (SafePathComponent), so two different names can end up as the same file name ("A/B" and
// "A_B"); a save never lets the later one overwrite the earlier: it gets " (2)", " (3)" ...
// before its extension.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// `name` as one safe path component that differs from every name in `used` (a later one gets
// " (2)", " (3)" ... before its extension); the result is added to `used`. Given the `folder`
// the names are written into, a name that opens there the file of a name in `used` spelt in
// another case (a file system that ignores case) counts as used too.
std::string UniqueComponent(std::string_view name, std::vector<std::string>& used, const std::string& folder = {});

// One save to the computer, on the user-interface thread. Sessions nest: what the outermost
// one opened, every save inside it shares, and its end forgets the names.
class SaveSession {
 public:
  SaveSession();
  ~SaveSession();
  SaveSession(const SaveSession&) = delete;
  SaveSession& operator=(const SaveSession&) = delete;
};

// The path an item of the running save writes to: `path` itself unless another item of the
// same save already took that path, else the file name made distinct in its folder. The same
// item asking again gets the path it got before. A name that opens the file another item of the
// save took under another case (on a file system that ignores case) counts as taken. Outside a
// session `path` is returned as is.
std::string DistinctSavePath(const std::string& path, const void* item);

// Whether the running save already decided to write `path` or to keep the file there: a save
// writes an item again where two others use it (a sample of two programs), and that file is
// the save's own, or the one the user chose to keep, not one to ask about twice. Empty outside
// a session or for a path not decided yet.
std::optional<bool> SaveDecision(const std::string& path);
// Notes the running save's decision for `path`; outside a session it is not kept.
void NoteSaveDecision(const std::string& path, bool write);

}  // namespace velmo
