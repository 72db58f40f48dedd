#pragma once
// The browser's icon cache, one per process, shared by the tree view, the list view, the
// search window and the image combo.
//
// Every picture is kept once, at 16 and at 32 pixels, under an index; index 0 is the generic
// node icon (program picture 11015). A picture is keyed by where it came from and what was
// asked for: (resource module, icon id) for node icons, the four-character file type code for
// icons taken from the desktop's file-type icons. The same key always gives the same index, so
// rebuilding the views never adds pictures. At most 511 keys are remembered (indices 1..511);
// a picture beyond that is still handed out but loaded again the next time it is asked for,
// after the warning "Increase imageMap array !".
//
// Public interface:
//   Instance()                      the process-wide cache
//   SetProgramModule(module)        the main program's built-in pictures (11015, 273, 111);
//                                   when never set, the built-in module "Velmo"
//   IndexForIcon(module, id)        index of icon `id` of `module` (loaded on first use); -1 when
//                                   the module has no such picture
//   FindIcon(module, id)            index when already cached, else -1 (loads nothing)
//   IndexForFileType(code)          index of the desktop icon theme's picture for a file type
//                                   code such as ".WAV" (or "fold"); -1 when the theme has none
//                                   (asked once per code), so the caller can fall back to the
//                                   node's own picture
//   FindFileType(code)              index when already cached, else -1
//   IndexForPlainFile()             index of the desktop's plain file picture (for a typed node
//                                   that has neither a theme picture nor one of its own)
//   Icon(index) / Small(index) / Large(index)
//   SelectableIcon(normal, selected) an icon showing `selected` while its item is selected
//   Count()                         number of pictures in the cache
//   static FileTypeText(code)       ".WAV" for the code of ".wav" (upper-cased, zero bytes dropped)
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velmo {
class ResourceModule;
}

class CVelmoTreeViewIconCache {
 public:
  static constexpr int kGenericIcon = 11015;
  static constexpr int kMaxRecorded = 512;

  static CVelmoTreeViewIconCache& Instance();
  // Makes image 0 (the generic icon) if it does not exist yet.
  void Prepare() { EnsureGeneric(); }

  void SetProgramModule(velmo::ResourceModule* module);
  velmo::ResourceModule* ProgramModule();

  int IndexForIcon(velmo::ResourceModule* module, uint32_t id);
  int FindIcon(velmo::ResourceModule* module, uint32_t id) const;
  int IndexForFileType(uint32_t code);
  int FindFileType(uint32_t code) const;
  int IndexForPlainFile();

  QIcon Icon(int index) const;
  QPixmap Small(int index) const;
  QPixmap Large(int index) const;
  QIcon SelectableIcon(int normal, int selected);
  int Count() const { return static_cast<int>(mSmall.size()); }

  static QString FileTypeText(uint32_t code);

  // Shown when more pictures exist than can be remembered; tests replace it.
  static std::function<void(const QString&)>& WarnHook();
  // The icon theme's picture for a lower-case extension with its dot (".wav"); a null icon
  // when the theme has none. Tests replace it to stand for a desktop with or without a theme.
  static std::function<QIcon(const QString& extension)>& ThemeIconHook();

  // Forgets every picture (tests only; views keep indices, so never call it while they live).
  void ResetForTests();

 private:
  CVelmoTreeViewIconCache();
  void EnsureGeneric();
  int Append(const QPixmap& small, const QPixmap& large);
  bool Record(int index);

  velmo::ResourceModule* mProgramModule = nullptr;
  bool mProgramModuleSet = false;
  std::vector<QPixmap> mSmall;
  std::vector<QPixmap> mLarge;
  std::vector<QIcon> mIcons;
  std::map<std::pair<uint64_t, uint32_t>, int> mByResource;  // (module serial, id)
  std::unordered_map<uint32_t, int> mByFileType;
  std::unordered_set<uint32_t> mNoThemeIcon;  // codes the theme had no picture for
  int mPlainFile = -1;
  std::map<std::pair<int, int>, QIcon> mSelectable;
};
