// The data of a drop from another program, as the browser, the hub's pane and the older
// family's editors read it: a "text/uri-list" of arbitrary bytes (and the same bytes under the
// browser's own node format, which only a drag of this program may carry). The local files are
// picked out, typed by their extension or as folders, and offered to a small tree; the editors
// keep their program files and keygroup files. Nothing may be read past the data, a drop from
// outside is never taken for a drag of nodes, and every file named must come from the list,
// whole from the root, with every byte of its name.
// A drag of this program's nodes that the other side dropped is rendered as files: only nodes
// still in the tree are written (the drag's nodes here are not).
#include <QCoreApplication>
#include <QMimeData>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <string>
#include <vector>

#include "devices/common/editors/CKeygroupDataSource.h"
#include "devices/common/editors/CMultiEditorFrameBase.h"
#include "framework/CNode.h"
#include "app/CNodeDataSource.h"
#include "app/CVelmoTreeView.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "editors/K34DropFiles.h"
#include "fuzz/FuzzProcess.h"
#include "platform/LocalPaths.h"

namespace {

// The editors' reading of a drop is theirs alone; this opens it to the target.
struct MultiFrame : k34::CMultiEditorFrameBase {
  using k34::CMultiEditorFrameBase::ProgramFiles;
};

// A folder that takes every file whose type code has an odd first byte.
class Folder : public CNode {
 public:
  uchar CanAcceptDropType(uint32_t code) override { return (code >> 24) & 1; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QMimeData mime;
  mime.setData(QStringLiteral("text/uri-list"), bytes);
  mime.setData(QString::fromLatin1(NodeMimeData::kNodesFormat), bytes);
  if (NodeMimeData::FromMime(&mime)) __builtin_trap();  // only this program's drags are nodes
  if (k34::CKeygroupDataSource::FromMime(&mime)) __builtin_trap();

  QStringList files;
  const std::vector<uint32_t> codes = CVelmoTreeView::DropTypeCodes(&mime, &files);
  if (codes.size() != static_cast<size_t>(files.size()) || files.size() > mime.urls().size()) __builtin_trap();
  Folder root;
  auto* child = new Folder;
  root.AddChild(child);
  (void)CVelmoTreeView::TargetForFiles(child, codes);

  const std::vector<std::string> dropped = k34::DroppedFiles(&mime);
  if (dropped.size() != static_cast<size_t>(files.size())) __builtin_trap();
  if (dropped.size() + static_cast<size_t>(CVelmoTreeView::NotLocalEntries(&mime).size()) >
      static_cast<size_t>(mime.urls().size()))
    __builtin_trap();
  for (qsizetype i = 0; i < files.size(); ++i)
    if (velmo::PathBytes(files[i]) != dropped[static_cast<size_t>(i)]) __builtin_trap();  // every byte kept
  for (const std::string& path : dropped) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) __builtin_trap();
    (void)k34::HasExtension(path, ".NVG");
    (void)k34::IsOwnExportedFile(path);
  }
  if (MultiFrame::ProgramFiles(&mime).size() > dropped.size()) __builtin_trap();
  (void)k34::DraggedNode(&mime);

  NodeMimeData drag({&root, child}, true, nullptr);
  drag.MarkDropped();
  if (!CNodeDataSource::DroppedHook()(drag)) __builtin_trap();  // what the renderer asks first
  static CNodeDataSource source(fuzz::Folder() + "/drops", nullptr);
  if (!source.Render(drag).isEmpty()) __builtin_trap();
  return 0;
}
