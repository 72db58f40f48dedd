// The fuzz targets' fake unit: a device of the family the target is built for whose requests
// are answered from the fuzz input instead of a link, delivered as the link delivers them (the
// reply in the message's own buffer; on the older family routed when the request asks for it).
// Input: replies, each [length][bytes]; every request takes the next one, a reply too long for
// its message is dropped, and once they run out the unit answers nothing. The link's polls (4-byte
// change words, each with a 128-byte notification when it says so) may be answered too. When the
// target asks (AnswerTransfers), a transfer of an item between unit and computer takes the next
// reply as well: its first byte is the status the link gives the transfer ('D' when the item went
// whole, 'E' when it broke), and for an item from the unit the bytes after it are what the link
// wrote to the file, whatever the status; an empty reply, or none left, is a transfer the link
// could not start. The link's own reading of a transfer is fuzzed by the link targets.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/CFile.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CNode.h"
#include "framework/CSaveFile.h"
#include "fuzz/FuzzProcess.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"
#include "platform/UsbTransport.h"

#if defined(VELMO_FAMILY_k34)
#include "disks/CExtDrive.h"
#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "model/CK34Device.h"
#include "model/CMF60.h"
#include "protocol/CUSBConnect.h"
#elif defined(VELMO_FAMILY_w26)
#include "protocol/CUSBConnect.h"
#include "model/CW26Device.h"
#endif

namespace fuzz {

// The [length][bytes] replies of the input, one per request.
class ReplyFeed {
 public:
  ReplyFeed(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

  // Copies the next reply into the message's buffer and returns its length; 0 when the unit
  // stays silent (input used up, an empty reply, or one too long for the message).
  size_t Next(CVelmoMsg* msg) {
    if (mAt >= mSize) return 0;
    size_t len = mData[mAt++];
    if (len > mSize - mAt) len = mSize - mAt;
    const uint8_t* reply = mData + mAt;
    mAt += len;
    if (len == 0 || len > msg->GetBufferSize()) return 0;
    std::memcpy(msg->GetData(), reply, len);
    return len;
  }

  // The next reply itself (nullptr with no input left).
  const uint8_t* NextRaw(size_t* len) {
    *len = 0;
    if (mAt >= mSize) return nullptr;
    size_t n = mData[mAt++];
    if (n > mSize - mAt) n = mSize - mAt;
    const uint8_t* reply = mData + mAt;
    mAt += n;
    *len = n;
    return reply;
  }

  // What the input holds past the replies taken so far.
  const uint8_t* Rest() const { return mData + mAt; }
  size_t RestSize() const { return mSize - mAt; }

 private:
  const uint8_t* mData;
  size_t mSize;
  size_t mAt = 0;
};

// The transfers answered: the last one's status, and the bytes written to the file for an item
// from the unit.
struct Transfer {
  uint8_t status = 0;
  std::vector<uint8_t> bytes;
  unsigned count = 0;                       // transfers answered so far
  std::vector<std::vector<uint8_t>> whole;  // the bytes of every item from the unit marked 'D'
};

// Answers a transfer message from the next reply (see above). `toComputer`: an item from the
// unit, whose message carries the file to write.
inline void AnswerTransfer(ReplyFeed& feed, CVelmoMsg* msg, bool toComputer, Transfer* last) {
  size_t n = 0;
  const uint8_t* reply = feed.NextRaw(&n);
  ++last->count;
  last->status = n ? reply[0] : 0;
  last->bytes.clear();
  msg->SetStatus(last->status);
  if (!n || !toComputer) return;
  last->bytes.assign(reply + 1, reply + n);
  if (last->status == 'D') last->whole.push_back(last->bytes);
  if (auto* file = reinterpret_cast<CFile*>(msg->GetReply()); file && n > 1)
    file->Write(reply + 1, static_cast<uint32_t>(n - 1));
}

// The hub's callback for targets that save to the computer: a save into folders asks for each
// folder it makes there.
inline uint32_t HubCallback(e_VelmoAppCallBackMsg msg, void* data, void*) {
  if (msg == eCBEnsureFolder && data) {
    std::error_code ec;
    std::filesystem::create_directories(*static_cast<std::string*>(data), ec);
    return !ec;
  }
  return 0;
}

// Every file below `folder` holds what one of the `whole` transfers brought: a save keeps a
// file only when its item came whole.
inline void CheckSavedFiles(const std::string& folder, const std::vector<std::vector<uint8_t>>& whole) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bool found = false;
    for (const auto& w : whole) found = found || w == bytes;
    if (!found) __builtin_trap();
  }
}

// A disk file saved to the computer, into the emptied folder "fetched": as a drag renders it
// (through its Upload) and as Save to PC copies it. Answers the folder.
template <class DiskFile>
std::string SaveDiskFileToPC(DiskFile* file) {
  const std::string root = EmptyFolder("fetched");
  SaveThrough(root + "/dragged", [file](CFile& f) { return file->Upload(&f) != 0; });
  std::string path = root;
  SaveToData data{file, &path, 0, 0, 0};
  file->SaveToPC(&data);
  return root;
}

// The first `max` nodes of the tree below `root` (itself included), parents before children.
inline std::vector<CNode*> TreeNodes(CNode* root, size_t max) {
  std::vector<CNode*> out;
  if (root) out.push_back(root);
  for (size_t i = 0; i < out.size() && out.size() < max; ++i)
    for (CNode* c = out[i]->GetChild(); c && out.size() < max; c = c->GetSibling()) out.push_back(c);
  return out;
}

// Drops inside a unit's tree as the browser hands them over: every node is asked whether it
// takes a dropped file of a type code from `bytes`, and is dropped (copied) onto a node that
// takes it, the one `bytes` counts to among those that do. The tree is walked again before
// every drop: a drop may rebuild a folder's children.
inline void DropAround(CNode* root, const uint8_t* bytes, size_t size) {
  constexpr size_t kNodes = 48;
  auto at = [&](size_t k) -> uint32_t { return size ? bytes[k % size] : 0; };
  for (size_t i = 0; i < kNodes; ++i) {
    const std::vector<CNode*> nodes = TreeNodes(root, kNodes);
    if (i >= nodes.size()) break;
    CNode* node = nodes[i];
    try {
      (void)node->CanAcceptDropType(at(5 * i) | at(5 * i + 1) << 8 | at(5 * i + 2) << 16 | at(5 * i + 3) << 24);
      std::vector<CNode*> takers;
      for (CNode* t : nodes)
        if (t != node && t->CanAcceptNodeDrop(node, eDropOnBrowser)) takers.push_back(t);
      if (takers.empty()) continue;
      DropData drop;
      drop.mpTarget = takers[at(5 * i + 4) % takers.size()];
      drop.mFlag = 1;
      node->OnDropped(&drop);
    } catch (CVelmoException&) {
      // A request the unit refuses ends that drop; that is its answer.
    }
  }
}

#if defined(VELMO_FAMILY_k34)

// An effects board model without a unit: four channels with the usual module types. Changes
// find no unit to go to, so applying values only changes the model.
inline std::unique_ptr<k34::CMF60> BoardModel() {
  auto m = std::make_unique<k34::CMF60>(nullptr);
  const uint32_t types[4][6] = {{1, 9, 3, 13, 14, 15}, {1, 9, 8, 10, 14, 15}, {16, 14}, {16, 14}};
  const uint32_t counts[4] = {6, 6, 2, 2};
  for (uint32_t c = 0; c < 4; ++c) {
    auto* ch = new CEffectChannel();
    ch->SetIndex(c);
    for (uint32_t i = 0; i < counts[c]; ++i) {
      auto* mod = new CEffectModule();
      mod->SetIndex(i);
      ch->AppendModule(mod);
    }
    m->AppendChannel(ch);
    m->BuildChannelParams(ch);
    for (uint32_t i = 0; i < counts[c]; ++i) m->SetModuleType(ch->GetIndexedModule(i), types[c][i]);
  }
  return m;
}

// A writable drive "HD" of the unit's with a disk in it, of that handle and drive type.
inline k34::CExtDrive* AddDrive(k34::CK34Device* unit, uint16_t handle, uint8_t type = 5) {
  k34::OlderDriveEntry entry;
  entry.handle = handle;
  entry.type = type;
  entry.format = 1;
  entry.writable = 1;
  entry.name = "HD";
  auto* drive = new k34::CExtDrive(unit, entry);
  unit->AddChild(drive);
  return drive;
}

class FuzzUnit : public k34::CK34Device {
 public:
  // route: replies to requests that ask for it go through the device's message routing, as
  // the link does; off, only the waiting request sees them.
  FuzzUnit(const uint8_t* data, size_t size, bool route = true)
      : k34::CK34Device(static_cast<unsigned char>(1)), mFeed(data, size), mRoute(route) {}

  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    if (!msg) return;
    if (msg->GetKind() != 0) {
      const uint32_t kind = msg->GetKind();
      if (mTransfers && ((kind >= 4 && kind <= 10) || kind == 15 || kind == 13))
        AnswerTransfer(mFeed, msg, kind != 13, &mTransfer);
      return;
    }
    msg->SetStatus(0);
    const size_t len = mFeed.Next(msg);
    if (len == 0) return;
    const k34::COlderReply r(msg->GetData(), len, k34::kK34Dialect);
    msg->SetReply(msg->GetData());
    msg->SetDataLen(static_cast<uint32_t>(len));
    msg->SetStatus(r.Status());
    if (mRoute && msg->GetFlag() && r.Valid()) {
      try {
        RouteMessage(msg);
      } catch (CVelmoException&) {
        // A handler that refuses a reply ends only this request.
      }
    }
  }

  ReplyFeed& Feed() { return mFeed; }
  // Answers the next requests from `data`, for a unit that outlives one input.
  void Answer(const uint8_t* data, size_t size) { mFeed = ReplyFeed(data, size); }
  // Transfers of items take replies too (see above).
  void AnswerTransfers() { mTransfers = true; }
  const Transfer& LastTransfer() const { return mTransfer; }
  // The unit's effects board is `board` (the unit would have described it as it starts).
  void FitBoard(std::unique_ptr<k34::CMF60> board) { mpMF60 = std::move(board); }
  // The link's polls read `bytes` (requests still take the replies).
  void AnswerPolls(const uint8_t* bytes, size_t size) {
    mPolls = std::make_unique<velmo::FakeUsbUnit>("fuzz");
    mPolls->PushRead(std::vector<uint8_t>(bytes, bytes + size));
    GetUSBConnect()->SetUnit(mPolls.get());
  }
  ~FuzzUnit() override {
    if (mPolls) GetUSBConnect()->SetUnit(nullptr);
  }

 private:
  ReplyFeed mFeed;
  bool mRoute;
  bool mTransfers = false;
  Transfer mTransfer;
  std::unique_ptr<velmo::FakeUsbUnit> mPolls;
};

#elif defined(VELMO_FAMILY_w26)

class FuzzUnit : public w26::CW26Device {
 public:
  // master: the unit stands for the attached unit itself (its items talk through it), as
  // opposed to a device not yet tied to one.
  FuzzUnit(const uint8_t* data, size_t size, bool master = false)
      : w26::CW26Device(static_cast<w26::CW26Device*>(nullptr)), mFeed(data, size) {
    if (master) mpMaster = this;
  }

  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    if (!msg) return;
    if (msg->GetKind() != 0) {
      const uint32_t kind = msg->GetKind();
      const bool toComputer = (kind >= 4 && kind <= 7) || (kind >= 9 && kind <= 11) || kind == 15;
      if (mTransfers && ++mRequests <= 400 && (toComputer || kind == 13 || kind == 14))
        AnswerTransfer(mFeed, msg, toComputer, &mTransfer);
      return;
    }
    msg->SetStatus(0);
    msg->SetReply(nullptr);
    if (++mRequests > 400) return;  // silent
    const size_t len = mFeed.Next(msg);
    if (len == 0) return;
    msg->SetReply(msg->GetData());
    msg->SetStatus(len > 4 ? msg->GetData()[4] : 0);
    msg->SetDataLen(static_cast<uint32_t>(len));
  }

  ReplyFeed& Feed() { return mFeed; }
  // Answers the next requests from `data`, for a unit that outlives one input.
  void Answer(const uint8_t* data, size_t size) {
    mFeed = ReplyFeed(data, size);
    mRequests = 0;
  }
  // Transfers of items take replies too (see above).
  void AnswerTransfers() { mTransfers = true; }
  const Transfer& LastTransfer() const { return mTransfer; }
  // The unit gets a link of its own whose polls read `bytes` (requests still take the replies).
  void AnswerPolls(const uint8_t* bytes, size_t size) {
    auto usb = std::make_shared<velmo::FakeUsbUnit>("fuzz");
    usb->PushRead(std::vector<uint8_t>(bytes, bytes + size));
    mpUSBConnect = std::make_unique<w26::CUSBConnect>(this);
    mpUSBConnect->Open();
    mpUSBConnect->SetPipes(usb, usb);
  }

 private:
  ReplyFeed mFeed;
  unsigned mRequests = 0;
  bool mTransfers = false;
  Transfer mTransfer;
};

#endif

// `unit` under `hub`, answering the transfers it is asked for; deletions and overwrites go ahead
// unasked. Answers the unit.
inline FuzzUnit* Attach(CHub& hub, FuzzUnit* unit) {
  CHub::mpOSConnect->SetWarnUser(0);
  unit->AnswerTransfers();
  hub.AddChild(unit);
  return unit;
}

}  // namespace fuzz
