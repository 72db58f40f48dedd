/*
 * Packages dragged browser nodes as Qt mime data and answers a drop target's requests for formats,
 * bytes and file URLs. Each object enters a process-wide list for its lifetime, so that deleting a
 * node can clear it from the drags still running. A second process-wide slot holds the renderer;
 * the file format is listed and served only while that is set and the drag was created to offer
 * files. Node pointers stay in process: other readers get a token or rendered URLs.
 */
#include "app/CVelmoTreeViewMimeData.h"

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "framework/CNode.h"
#include "platform/LocalPaths.h"

namespace {

std::vector<NodeMimeData*>& RunningDrags() {
  static std::vector<NodeMimeData*> drags;
  return drags;
}

NodeMimeData::FileRenderer& Renderer() {
  static NodeMimeData::FileRenderer renderer;
  return renderer;
}

// For example, "kick.wav" gives ".WAV", or 0x2E574156, and "ab" gives 0x4142. Characters above
// 0xFF keep only their low byte.
uint32_t PackCode(const QString& text) {
  // The last four characters, the first of them in the most significant byte; a shorter text
  // counts as if zero bytes stood in front of it.
  uint32_t code = 0;
  const qsizetype n = text.size();
  for (qsizetype i = std::max<qsizetype>(0, n - 4); i < n; ++i) {
    const char16_t c = text.at(i).toUpper().unicode();
    code = (code << 8) | static_cast<uint32_t>(c & 0xFF);
  }
  return code;
}

}  // namespace

NodeMimeData::NodeMimeData(std::vector<CNode*> nodes, bool offerFiles, QWidget* source)
    : mNodes(std::move(nodes)), mOfferFiles(offerFiles), mSource(source) {
  RunningDrags().push_back(this);
}

// Leaving the list here keeps ForgetNode from writing into a destroyed object.
NodeMimeData::~NodeMimeData() {
  auto& drags = RunningDrags();
  drags.erase(std::remove(drags.begin(), drags.end(), this), drags.end());
}

CNode* NodeMimeData::LeadNode() const {
  for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it)
    if (*it) return *it;
  return nullptr;
}

void NodeMimeData::CollectTree(CNode* root, std::vector<CNode*>& out) {
  if (!root) return;
  // The explicit stack keeps deep trees off the call stack. A parent precedes its children, but
  // siblings come out last first; siblings of the root itself are not visited.
  std::vector<CNode*> stack{root};
  while (!stack.empty()) {
    CNode* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    for (CNode* c = n->GetChild(); c; c = c->GetSibling()) stack.push_back(c);
  }
}

std::vector<CNode*> NodeMimeData::LiveNodes(CNode* hub) const {
  std::vector<CNode*> all;
  CollectTree(hub, all);
  // Membership is tested by address alone, so a dragged pointer is not dereferenced here. A null
  // hub gives an empty result.
  std::unordered_set<CNode*> live(all.begin(), all.end());
  std::vector<CNode*> out;
  for (CNode* n : mNodes)
    if (n && live.count(n)) out.push_back(n);
  return out;
}

std::vector<uint32_t> NodeMimeData::PlannedTypeCodes() const {
  std::vector<uint32_t> codes;
  for (CNode* n : mNodes) {
    if (!n) continue;
    // Folders are tested first; a node that passes none of the tests adds no code, so the result
    // can be shorter than Nodes().
    if (n->CanUploadDir() || n->IsFolderOnConnectedDrive()) {
      codes.push_back(kFolderCode);
    } else if (n->CanUpload()) {
      const uint32_t type = n->GetFileType();
      codes.push_back(type != 0 ? type : PackCode(QString::fromStdString(n->GetName())));
    }
  }
  return codes;
}

bool NodeMimeData::OffersFiles() const { return mOfferFiles && static_cast<bool>(Renderer()); }

const NodeMimeData* NodeMimeData::FromMime(const QMimeData* mime) { return qobject_cast<const NodeMimeData*>(mime); }

void NodeMimeData::ForgetNode(CNode* node) {
  if (!node) return;
  // Entries are nulled, not erased, so the count and positions hold; readers must skip nulls.
  for (NodeMimeData* d : RunningDrags())
    for (CNode*& n : d->mNodes)
      if (n == node) n = nullptr;
}

void NodeMimeData::SetFileRenderer(FileRenderer renderer) { Renderer() = std::move(renderer); }

uint32_t NodeMimeData::TypeCodeOfPath(const QString& path) {
  std::error_code ec;
  // A missing path, or one whose query fails, counts as no directory and is coded from its text.
  if (std::filesystem::is_directory(velmo::PathBytes(path), ec)) return kFolderCode;
  return PackCode(path);
}

QStringList NodeMimeData::formats() const {
  QStringList f{QString::fromLatin1(kNodesFormat)};
  if (OffersFiles()) f << QStringLiteral("text/uri-list");
  return f;
}

bool NodeMimeData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant NodeMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
  if (mimeType == QLatin1String(kNodesFormat)) {
    // An opaque token: the nodes themselves never leave this object.
    return QByteArray("velmo-nodes:") + QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(static_cast<qulonglong>(mNodes.size()));
  }
  if (mimeType == QLatin1String("text/uri-list") && OffersFiles()) {
    // The renderer runs anew on every request for this format, not once per drag.
    const QList<QUrl> urls = Renderer()(*this);
    if (type.id() == QMetaType::QByteArray || type.id() == QMetaType::QString) {
      QByteArray bytes;
      for (const QUrl& u : urls) bytes += u.toEncoded() + "\r\n";
      if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
      return bytes;
    }
    QList<QVariant> list;
    for (const QUrl& u : urls) list << u;
    return list;
  }
  return {};
}
