/*
 * Reads local files or a dragged node out of a drop's data, and judges a dropped path by its
 * ending and by the resolved folder it lies in.
 */
#include "editors/K34DropFiles.h"

#include <QUrl>
#include <QVariant>
#include <cctype>
#include <filesystem>

#include "framework/CHub.h"
#include "model/K34Module.h"
#include "platform/LocalPaths.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace VELMO_NS {

std::vector<std::string> DroppedFiles(const QMimeData* data) { return velmo::ReadDroppedUrls(data).local; }

bool HasExtension(const std::string& path, const char* ext) {
  const std::string e(ext);
  if (path.size() < e.size()) return false;
  // Only the path is upper-cased, so `ext` must be given in capitals: ".NVG" matches "a.nvg".
  for (size_t i = 0; i < e.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(path[path.size() - e.size() + i])) != e[i]) return false;
  return true;
}

CNode* DraggedNode(const QMimeData* data) { return data ? CHub::GetDraggedNode(data) : nullptr; }

bool IsOwnExportedFile(const std::string& path) {
  std::error_code ec;
  // Looks at the link itself, not its target, so a link placed in an export folder is refused.
  const fs::file_status st = fs::symlink_status(path, ec);
  if (ec || !fs::is_regular_file(st)) return false;
  // Both sides are resolved, so ".." or a linked folder still compares equal; a file in a
  // subfolder does not match.
  const fs::path parent = fs::weakly_canonical(fs::path(path).parent_path(), ec);
  if (ec) return false;
  for (const std::string& dir : {velmo::Paths::UploadCacheDir(), velmo::Paths::K34TempDir(), ScratchFolder()}) {
    if (dir.empty()) continue;
    const fs::path own = fs::weakly_canonical(fs::path(dir), ec);
    if (!ec && own == parent) return true;
  }
  return false;
}

}  // namespace VELMO_NS
