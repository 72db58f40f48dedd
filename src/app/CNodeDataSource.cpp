#include "app/CNodeDataSource.h"

#include <QGuiApplication>
#include <QPointer>
#include <filesystem>
#include <system_error>

#include <QWidget>

#include "framework/CFile.h"
#include "framework/CHub.h"
#include "app/CKeyState.h"
#include "framework/CNode.h"
#include "framework/COSConnect.h"
#include "framework/CSaveFile.h"
#include "framework/COSHost.h"
#include "framework/CVelmoException.h"
#include "app/CVelmoTreeViewMimeData.h"
#include "framework/DebugLog.h"
#include "platform/Paths.h"
#include "platform/SaveNames.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kWrittenProperty = "velmoFilesWritten";
}

std::function<bool(const NodeMimeData&)>& CNodeDataSource::DroppedHook() {
  static std::function<bool(const NodeMimeData&)> hook = [](const NodeMimeData& data) {
    return data.Dropped() || QGuiApplication::mouseButtons() == Qt::NoButton;
  };
  return hook;
}

CNodeDataSource::CNodeDataSource(std::string cacheDir, COSHost* host) : mCache(std::move(cacheDir)), mHost(host) {}

std::string CNodeDataSource::FileName(CNode* node) {
  return WithExtension(node->GetName(), FileTypeExtension(node->GetFileType()));
}

void CNodeDataSource::RemoveCached(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return;
  const bool watcher = mHost && mHost->HasWatcher();
  if (watcher) mHost->WatcherStop();
  const bool removed = fs::remove_all(path, ec) > 0 && !ec;  // never follows a link
  if (removed && watcher) mHost->WatcherRemoveFile(path);
  if (watcher) mHost->WatcherStart();
}

bool CNodeDataSource::WriteFile(CNode* node, const std::string& path) {
  // Once the node's unit is lost, its files left are not tried but named in the unit's box.
  // Any other file is still written, whatever failed before it.
  COSConnect* os = CHub::mpOSConnect;
  if (os && os->IsOfLostUnit(node) && os->NotTriedWithLostUnit(node, path)) return false;
  RemoveCached(path);
  // The file takes its name only once whole: a partial file would be handed over as if it were
  // the item.
  bool written = false;
  try {
    written = SaveThrough(path, [node](CFile& file) { return node->Upload(&file) != 0; });
  } catch (CVelmoException&) {
    written = false;
  }
  // A file that was not written is told as a save's is: in the summary of failed transfers,
  // or, when its unit was lost with it, in that unit's box with those not tried. The other
  // program only gets fewer files and cannot say why.
  if (!written) CNode::ReportTransferFailure(node, path);
  return written;
}

bool CNodeDataSource::WriteChildren(CNode* first, const std::string& folder) {
  // Two children whose names make one file name each keep a file (the later one numbered).
  std::vector<std::string> used;
  for (CNode* child = first; child; child = child->GetSibling()) {
    if (CKeyState::Instance().EscapePressed()) {
      mCancelled = true;
      return false;
    }
    if (!child->GetChild() && !child->CanUploadDir()) {
      WriteFile(child, velmo::JoinSafe(folder, velmo::UniqueComponent(FileName(child), used, folder)));
    } else {
      const std::string sub = velmo::JoinSafe(folder, velmo::UniqueComponent(child->GetName(), used, folder));
      std::error_code ec;
      fs::create_directory(sub, ec);
      if (!WriteChildren(child->GetChild(), sub)) return false;
    }
  }
  return true;
}

QList<QUrl> CNodeDataSource::Render(const NodeMimeData& data) {
  // The uploads below let events through: the other program may give up on the drop before the
  // unit has sent everything, and the drag's data then goes with the drag, in the middle of it.
  const QPointer<const NodeMimeData> alive(&data);
  mCancelled = false;
  std::vector<CNode*> nodes = data.LiveNodes(CNode::mpHub);
  const bool single = nodes.size() == 1;
  const bool dropped = DroppedHook() && DroppedHook()(data);
  const bool write = dropped && !data.property(kWrittenProperty).toBool();
  velmo::Paths::EnsureDir(mCache);

  // Items of one name (two units' samples found by one search, or names that make one file
  // name) each get a file of their own in the cache: the later one is numbered, the same way
  // at every request of the drag. A disk folder's copy names its folder itself: its name is
  // taken first.
  std::vector<std::string> used;
  for (CNode* node : nodes)
    if (node->IsFolderOnConnectedDrive()) used.push_back(velmo::SafePathComponent(node->GetName()));
  QList<QUrl> urls;
  for (CNode* node : nodes) {
    if (!single && !node->CanUpload()) continue;
    std::string path;
    bool ok = true;
    if (node->IsFolderOnConnectedDrive()) {
      path = velmo::JoinSafe(mCache, node->GetName());
      if (write) {
        // The copy brings what the disk holds now: files an earlier drag left in the cached
        // folder, which the disk may not hold any more, go first.
        RemoveCached(path);
        std::string dest = mCache + "/";
        SaveToData save{node, &dest, 0, 0, 0};
        node->SaveNodeAndChildrenTo(&save, 1);
      }
    } else if (node->CanUploadDir()) {
      if (!single) continue;  // folders travel only on their own
      path = velmo::JoinSafe(mCache, velmo::UniqueComponent(node->GetName(), used, mCache));
      if (write) {
        RemoveCached(path);
        std::error_code ec;
        fs::create_directory(path, ec);
        WriteChildren(node->GetChild(), path);
      }
    } else {
      path = velmo::JoinSafe(mCache, velmo::UniqueComponent(FileName(node), used, mCache));
      if (write) ok = WriteFile(node, path);
    }
    if (write && !mCancelled && CKeyState::Instance().EscapePressed()) mCancelled = true;
    if (mCancelled) break;
    std::error_code ec;
    if (ok && (!dropped || fs::exists(path, ec))) urls << QUrl::fromLocalFile(QString::fromStdString(path));
  }
  if (write && alive) const_cast<NodeMimeData&>(data).setProperty(kWrittenProperty, true);
  if (mCancelled) return {};
  return urls;
}
