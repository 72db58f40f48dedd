/*
 * Finds and opens theme packs, words the messages about packs that cannot be used, and queues the
 * editor windows' pictures for decoding ahead. Listing, checking and opening a pack go through
 * ThemeFolders, so they agree on the folders and their order: the program's first, then the
 * user's. Picture warming works from the table handed to SetWindowPictures, which has to be set
 * before WarmPictures; until then the picture lists are empty.
 */
#include "devices/common/model/ThemeFolders.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "controls/CComCtrls.h"
#include "controls/CPictureWarmer.h"
#include "framework/BoxCaption.h"
#include "framework/COSConnect.h"
#include "framework/COSHost.h"
#include "platform/Paths.h"
#include "platform/ResourceModule.h"

namespace fs = std::filesystem;

namespace VELMO_NS {

namespace {

// A folder that is missing or cannot be read gives an empty list, and an error midway keeps what
// was found so far. The extension is compared exactly, leading dot and case included, and a pack
// may be a directory as well as a file.
std::vector<std::string> PacksIn(const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, which the loop tests: an entry whose type cannot be read is skipped
    // without ending the walk.
    std::error_code kind;
    if (!it->is_regular_file(kind) && !it->is_directory(kind)) continue;
    if (it->path().extension() == extension) out.push_back(it->path().string());
  }
  // Directory iteration has no defined order; sorting keeps the list the same from one call to the
  // next.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> ThemeFolders(const std::string& sub) {
  std::vector<std::string> dirs = {velmo::Paths::ProgramDir() + "/" + sub};
  const std::string user = velmo::Paths::DataDir() + "/" + sub;
  if (user != dirs[0]) dirs.push_back(user);
  return dirs;
}

// Sorted within each folder but not across them, so the program's packs come first. A file name
// present in both folders is listed twice, under two paths.
std::vector<std::string> ThemePacks(const std::string& sub, const std::string& extension) {
  std::vector<std::string> out;
  for (const std::string& dir : ThemeFolders(sub)) {
    auto packs = PacksIn(dir, extension);
    out.insert(out.end(), packs.begin(), packs.end());
  }
  return out;
}

bool IsInThemeFolder(const std::string& path, const std::string& sub) {
  if (path.empty()) return false;
  const fs::path p(path);
  const std::string name = p.filename().string();
  // The name has to pass SafePathComponent unchanged; one it would alter is turned down, not
  // corrected.
  if (name.empty() || name != velmo::SafePathComponent(name)) return false;
  std::error_code ec;
  // Both sides are resolved before comparing, so links and ".." cannot make another folder look
  // like a theme folder. The pack must lie directly in the folder: one in a subfolder has a
  // different parent and fails.
  const fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
  if (ec) return false;
  for (const std::string& dir : ThemeFolders(sub)) {
    std::error_code dec;
    const fs::path folder = fs::weakly_canonical(dir, dec);
    if (!dec && folder == parent) return true;
  }
  return false;
}

// The first pack that opens wins, so one in the program's folder hides the user's of the same
// name. A pack that fails to open does not end the search. `refused` keeps only the first refusal
// and may be filled even when a module is returned, because the later folder's pack opened.
std::shared_ptr<velmo::ResourceModule> OpenThemePack(const std::string& sub, const std::string& file,
                                                     velmo::ResourceModule* fallback, RefusedThemePack* refused) {
  for (const std::string& dir : ThemeFolders(sub)) {
    const std::string path = dir + "/" + file;
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    std::string why;
    if (auto module = velmo::OpenThemeModule(path, fallback, &why)) return module;
    if (refused && refused->path.empty() && !why.empty()) *refused = RefusedThemePack{path, why};
  }
  return nullptr;
}

namespace {

void ShowRefusedThemePack(const RefusedThemePack& refused, const char* outcome) {
  COSHost* host = COSConnect::GetHost();
  if (!host) return;
  host->MessageBox(COSHost::BoxOwner::None, kBoxCaption,
                   "The theme pack \"" + refused.path + "\" was refused: " + refused.why + ". " + outcome,
                   COSHost::BoxIcon::Warning);
}

}  // namespace

// Tells of each refused path once per run of the program, however often it is met again. A refusal
// that answers the user's own choice goes through TellRefusedThemeChoice instead, which speaks
// every time.
void TellRefusedThemePack(const RefusedThemePack& refused) {
  if (refused.path.empty()) return;
  static std::set<std::string> told;
  if (!told.insert(refused.path).second) return;
  ShowRefusedThemePack(refused, "Another theme is used.");
}

void TellRefusedThemeChoice(const RefusedThemePack& refused, bool standIn) {
  if (!refused.path.empty())
    ShowRefusedThemePack(refused, standIn ? "Another theme is used." : "The theme in use stays.");
}

void TellGoneThemeChoice(const std::string& name) {
  if (COSHost* host = COSConnect::GetHost())
    host->MessageBox(COSHost::BoxOwner::None, kBoxCaption,
                     "The theme pack \"" + name + "\" is no longer installed. The theme in use stays.",
                     COSHost::BoxIcon::Warning);
}

// The deleter does nothing, so the shared pointer does not keep the module alive: its owner must
// hold it for as long as any copy is in use.
std::shared_ptr<velmo::ResourceModule> UnownedModule(velmo::ResourceModule* module) {
  return std::shared_ptr<velmo::ResourceModule>(module, [](velmo::ResourceModule*) {});
}

velmo::ResourceModule* PluginResourceModule();

namespace {
// Only the pointer is kept, so the table must stay alive and in place while pictures are asked
// for.
const std::vector<WindowPictures>* gWindowPictures = nullptr;
}  // namespace

// Both ends of a range count: {10, 12} and {20, 20} give 10, 11, 12, 20. A range whose first lies
// above its last adds nothing.
std::vector<int> PictureIds(std::initializer_list<PictureIdRange> ranges) {
  std::vector<int> ids;
  for (const PictureIdRange& r : ranges)
    for (int id = r.first; id <= r.last; ++id) ids.push_back(id);
  return ids;
}

void SetWindowPictures(const std::vector<WindowPictures>* table) { gWindowPictures = table; }

namespace {
// The pictures of `windows` from `source` that `stages` name (members of WindowPictures), each
// once, in the list's order.
std::vector<int> PicturesOf(PictureSource source, unsigned windows,
                            std::initializer_list<std::vector<int> WindowPictures::*> stages) {
  std::vector<int> ids;
  std::set<int> seen;
  if (gWindowPictures)
    for (auto stage : stages)
      for (const WindowPictures& w : *gWindowPictures)
        if ((w.window & windows) && w.source == source)
          for (int id : w.*stage)
            if (seen.insert(id).second) ids.push_back(id);
  return ids;
}
}  // namespace

std::vector<int> WindowPicturesFrom(PictureSource source, unsigned windows) {
  return PicturesOf(source, windows, {&WindowPictures::ids, &WindowPictures::later});
}

namespace {
// The order in which the windows' pictures are decoded ahead: the editors a click in the
// browser opens first (programs are what is edited most), the panels last, so that a window
// opened right after the start finds its pictures done, or being done, whichever theme the
// unit installed first. What every window reads as it opens comes before what any shows only
// once the user turns a page: a page is turned well after the start, while the other pages of
// the program editor took the workers as long as every other window's opening pictures.
constexpr EditorWindowKind kWarmOrder[] = {kProgramEditorWindow, kMultiEditorWindow,   kPadEditorWindow,
                                           kSampleEditorWindow,  kEffectsEditorWindow, kFrontPanelWindow,
                                           kMetersWindow};
// Joins the bits of the listed kinds, so that a kind left out of kWarmOrder shows up as a missing
// bit at compile time.
constexpr unsigned WarmOrderCovers() {
  unsigned all = 0;
  for (EditorWindowKind w : kWarmOrder) all |= w;
  return all;
}
// Expects kEffectsEditorWindow to be the highest bit: were it 64, the mask would be 127. A kind
// given a higher bit has to take its place here as well as a place in kWarmOrder.
static_assert(WarmOrderCovers() == (kEffectsEditorWindow << 1) - 1, "every kind of window has its place in the order");
}  // namespace

// Queues the opening pictures of all asked windows before any later ones. With seven kinds in
// kWarmOrder, the program editor's opening pictures get rank 0 and its later ones rank 7.
void WarmPictures(const std::shared_ptr<velmo::ResourceModule>& theme, PictureSource source, unsigned windows) {
  int rank = 0;
  for (auto stage : {&WindowPictures::ids, &WindowPictures::later}) {
    for (EditorWindowKind window : kWarmOrder) {
      if (windows & window) {
        CPictureWarmer::Warm(theme, PicturesOf(source, window, {stage}), rank);
        CPictureWarmer::WarmBuiltin(PluginResourceModule(), PicturesOf(PictureSource::Plugin, window, {stage}), rank);
        CPictureWarmer::WarmBuiltin(CComCtrls::LibraryModule(), PicturesOf(PictureSource::Library, window, {stage}),
                                    rank);
      }
      // Counts windows that were not asked for too, so a window has the same rank in every call
      // and separate calls for different windows or themes still fit one order.
      ++rank;
    }
  }
}

}  // namespace VELMO_NS
