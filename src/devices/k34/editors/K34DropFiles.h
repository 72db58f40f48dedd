#pragma once
// What the program editor reads from a drop: the local files of a file drop, the node of a
// node drag out of the browser (in-process only), and whether a dropped file may be deleted.
#include <QMimeData>
#include <string>
#include <vector>

class CNode;

namespace VELMO_NS {

// The local files of a drop, in drop order (other URLs left out).
std::vector<std::string> DroppedFiles(const QMimeData* data);
// True when the path's last four characters, upper-cased, are `ext` (e.g. ".NVG").
bool HasExtension(const std::string& path, const char* ext);
// The first node of a node drag started by this program's browser that is still in the tree
// (the hub asks the program, which alone knows its drags); null for any other drag.
CNode* DraggedNode(const QMimeData* data);
// True when `path` is a regular file (not a link) directly inside one of the program's own
// export folders, where files dragged out of a unit's tree are written. Only such a file may
// be deleted after it was dropped.
bool IsOwnExportedFile(const std::string& path);

}  // namespace VELMO_NS
