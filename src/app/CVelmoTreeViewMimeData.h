#pragma once
// NodeMimeData: the data of a node drag out of the browser views (and the search window).
//
// It carries the dragged nodes as C++ pointers inside this process only. The format
// "application/x-velmo-nodes" is listed so that drop targets can recognise a node drag, but
// its bytes are an opaque token, never pointers: a drop target gets the nodes only by
// qobject_cast'ing the event's mime data to NodeMimeData, which no other process can produce.
// Nodes deleted while the drag runs are forgotten (ForgetNode, called by the views on every
// node deletion), and a drop target checks the survivors against the live tree (LiveNodes).
//
// Files: when the lead node can be saved to the computer, "text/uri-list" is offered too. The
// files themselves are written by a renderer that the shell installs (SetFileRenderer); until
// one is installed no file list is offered.
//
// Public interface:
//   NodeMimeData(nodes, offerFiles, source)  nodes in drag order; source = the dragging widget
//   Nodes()            the dragged nodes; entries of deleted nodes are null
//   LeadNode()         the last non-null node
//   property "velmoLeadNode"  LeadNode() as a number, for the plug-ins' editors
//   LiveNodes(hub)     the dragged nodes still in the hub's tree (drop order kept)
//   PlannedTypeCodes() the four-character type codes of the files this drag would give
//   Source()           the widget the drag started from
//   static FromMime(mime)       the NodeMimeData behind a drop's mime data, or null
//   static ForgetNode(node)     null every reference to `node` in running drags
//   static SetFileRenderer(fn)  fn(data) -> file URLs; called when a target asks for files
//   static TypeCodeOfPath(path) "fold" (0x666F6C64) for an existing folder, else the last four
//                               characters upper-cased, first one most significant (a shorter
//                               text is padded with zero bytes in front)
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <vector>

class CNode;
class QWidget;

class NodeMimeData : public QMimeData {
  Q_OBJECT
  // The lead node's address for the editors of the device plug-ins, which read it through
  // the property system (they cannot link against the program): 0 once the node is gone.
  Q_PROPERTY(quintptr velmoLeadNode READ LeadNodeAddress)
 public:
  static constexpr const char* kNodesFormat = "application/x-velmo-nodes";
  static constexpr uint32_t kFolderCode = 0x666F6C64;  // "fold"

  NodeMimeData(std::vector<CNode*> nodes, bool offerFiles, QWidget* source);
  ~NodeMimeData() override;

  const std::vector<CNode*>& Nodes() const { return mNodes; }
  CNode* LeadNode() const;
  quintptr LeadNodeAddress() const { return reinterpret_cast<quintptr>(LeadNode()); }
  std::vector<CNode*> LiveNodes(CNode* hub) const;
  std::vector<uint32_t> PlannedTypeCodes() const;
  QWidget* Source() const { return mSource; }
  bool OffersFiles() const;
  // Set by a drop target of this program before it asks for the files, so the renderer knows
  // the user really dropped (files are written only then).
  void MarkDropped() { mDropped = true; }
  bool Dropped() const { return mDropped; }

  static const NodeMimeData* FromMime(const QMimeData* mime);
  static void ForgetNode(CNode* node);
  using FileRenderer = std::function<QList<QUrl>(const NodeMimeData&)>;
  static void SetFileRenderer(FileRenderer renderer);
  static uint32_t TypeCodeOfPath(const QString& path);
  // Every node of the tree below (and including) `root`, without recursion along siblings.
  static void CollectTree(CNode* root, std::vector<CNode*>& out);

  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  std::vector<CNode*> mNodes;
  bool mOfferFiles;
  bool mDropped = false;
  QPointer<QWidget> mSource;
};
