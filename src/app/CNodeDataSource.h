#pragma once
// The files of a node drag: what a drop target (the desktop, a file manager, or a device of
// this program) gets when it asks a node drag for "text/uri-list". While the drag only hovers,
// the answer is the list of names the files will have in the upload cache; once the user has
// dropped, the nodes are written there (each file once per drag, a cached file of the same
// name replaced) and the answer names the files that were written whole.
//
// A name that came from a unit becomes one safe path component: nothing leaves the cache. Two
// items whose names make one file name each get a file (the later one numbered). A node whose
// upload fails leaves no partial file and is not offered. Esc held while files are
// written stops the writing and gives no list.
#include <QList>
#include <QUrl>
#include <functional>
#include <string>

class CNode;
class COSHost;
class NodeMimeData;

class CNodeDataSource {
 public:
  // host: the watcher of handed-out files is paused around replacing a cached file.
  CNodeDataSource(std::string cacheDir, COSHost* host);

  QList<QUrl> Render(const NodeMimeData& data);

  // Whether the user has dropped: the drop target said so, or no mouse button is down any
  // more (a target of another program asks for the data after the button was released).
  static std::function<bool(const NodeMimeData&)>& DroppedHook();

 private:
  // The node's file name before it is made safe and distinct: its name and its extension.
  static std::string FileName(CNode* node);
  bool WriteFile(CNode* node, const std::string& path);
  bool WriteChildren(CNode* first, const std::string& folder);
  void RemoveCached(const std::string& path);

  std::string mCache;
  COSHost* mHost;
  bool mCancelled = false;
};
