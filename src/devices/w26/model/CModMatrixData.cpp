/*
 * Keeps one catalogue per device in a static map, and reads and writes the rows of a program's
 * matrix by messages to the unit. Each exchange has the same shape: a builder fills the message
 * buffer and returns the length, Send runs, and the reply's values count only with status 'R' for
 * a read, or the change is stored only with 'D' for a write. The catalogue has to be in the map
 * before a matrix is constructed, because the row count is fixed then; without one the matrix has
 * no rows. Amounts are passed on to the program's CProgramData.
 */
#include "model/CModMatrixData.h"

#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"

namespace VELMO_NS {

// Keyed by the device's address without owning the device, so an entry stays until FreeCatalogue
// erases it.
std::map<const CW26Device*, std::shared_ptr<const SModCatalogue>> CModMatrixData::sCatalogues;

namespace {

constexpr uint32_t kNone = CW26SysEx::eTypeNone;
// Stands where other requests carry a program handle: such a request concerns the unit's current
// program, whichever program this matrix belongs to.
constexpr uint32_t kCurrent = CW26SysEx::kCurrentItem;
// Highest keygroup number a reply's amounts can address.
constexpr unsigned kMaxKeygroups = 128;

// A device with a master sends through the master, otherwise through itself; the result is null
// only for a null device.
CW26Device* SenderOf(CW26Device* device) {
  if (!device) return nullptr;
  return device->GetMaster() ? device->GetMaster() : device;
}

// Sends a programs-folder catalogue request (current-program form) and answers the reply's
// first value, or null.
const SW26Value* AskCatalogue(CW26Msg& msg, uint32_t item, uint32_t type, uint32_t value) {
  msg.SetDataLen(CW26SysEx::MakeProgramFolderMsg(msg.GetData(), item, type, value, kNone, 0, kCurrent));
  msg.Send();
  return msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
}

}  // namespace

void CModMatrixData::ReadCatalogue(CW26Device* device) {
  CW26Device* sender = SenderOf(device);
  if (!sender) return;
  auto cat = std::make_shared<SModCatalogue>();
  // Only the counts carry over from the earlier catalogue. Names are asked for afresh, and one
  // that gets no text reply ends up absent.
  if (auto it = sCatalogues.find(device); it != sCatalogues.end() && it->second) {
    cat->mNumRows = it->second->mNumRows;
    cat->mNumSources = it->second->mNumSources;
    cat->mNumDestinations = it->second->mNumDestinations;
  }
  CW26Msg msg(sender, sender, 1024);
  if (const SW26Value* v = AskCatalogue(msg, 0x54, kNone, 0)) cat->mNumRows = static_cast<uint8_t>(v->Get32());
  if (const SW26Value* v = AskCatalogue(msg, 0x55, kNone, 0)) cat->mNumSources = static_cast<uint16_t>(v->Get32());
  if (const SW26Value* v = AskCatalogue(msg, 0x56, kNone, 0)) cat->mNumDestinations = static_cast<uint16_t>(v->Get32());
  // The lists are sized after the counts are final, since the loops below index them up to those
  // counts.
  cat->mSourceNames.resize(cat->mNumSources);
  cat->mDestinationNames.resize(cat->mNumDestinations);
  for (uint32_t i = 0; i < cat->mNumSources; ++i)
    cat->mSourceNames[i] = CatalogueName(AskCatalogue(msg, 0x57, CW26SysEx::eType14, i), true);
  for (uint32_t j = 0; j < cat->mNumDestinations; ++j)
    cat->mDestinationNames[j] = CatalogueName(AskCatalogue(msg, 0x58, CW26SysEx::eType14, j), false);
  // Stored under the device, not the sender, so a unit behind a master keeps its own entry. The
  // old catalogue is replaced, not altered, because matrices may still hold it.
  sCatalogues[device] = std::move(cat);
}

std::optional<std::string> CModMatrixData::CatalogueName(const SW26Value* v, bool source) {
  if (!v || v->mType != CW26SysEx::eTypeString) return std::nullopt;
  // A 40-character text keeps its first 31. An empty text gives an empty name, which is not the
  // same as an absent one.
  std::string name = v->mText.substr(0, SModCatalogue::kMaxNameLength);
  if (source && !name.empty() && name[0] == '\x1A') name[0] = '!';
  return name;
}

void CModMatrixData::SetCatalogue(CW26Device* device, std::shared_ptr<const SModCatalogue> catalogue) {
  // A null catalogue leaves an entry with a null pointer, which is why ReadCatalogue also tests
  // it->second.
  sCatalogues[device] = std::move(catalogue);
}

void CModMatrixData::FreeCatalogue(CW26Device* device) { sCatalogues.erase(device); }

std::shared_ptr<const SModCatalogue> CModMatrixData::GetCatalogue(CW26Device* device) {
  auto it = sCatalogues.find(device);
  return it != sCatalogues.end() ? it->second : nullptr;
}

CModMatrixData::CModMatrixData(CProgram* program)
    : mpProgram(program), mpDevice(program ? program->GetDevice() : nullptr) {
  mpCatalogue = GetCatalogue(mpDevice);
  // Falls back to the master's catalogue when the device has none of its own.
  if (!mpCatalogue && mpDevice && mpDevice->GetMaster()) mpCatalogue = GetCatalogue(mpDevice->GetMaster());
  mRows.resize(mpCatalogue ? mpCatalogue->mNumRows : 0);
}

CModMatrixData::~CModMatrixData() = default;

CW26Device* CModMatrixData::Sender() const { return SenderOf(mpDevice); }

const std::string* CModMatrixData::GetSourceName(unsigned short index) const {
  // The bound is the length of the name list, not the count, as SetCatalogue does not tie the two
  // together.
  if (!mpCatalogue || index >= mpCatalogue->mSourceNames.size() || !mpCatalogue->mSourceNames[index]) return nullptr;
  // The pointer leads into the shared catalogue, so it must not be used after this matrix is gone
  // unless the caller holds the catalogue too.
  return &*mpCatalogue->mSourceNames[index];
}

const std::string* CModMatrixData::GetDestinationName(unsigned short index) const {
  if (!mpCatalogue || index >= mpCatalogue->mDestinationNames.size() || !mpCatalogue->mDestinationNames[index])
    return nullptr;
  return &*mpCatalogue->mDestinationNames[index];
}

bool CModMatrixData::SetRow(unsigned char row, unsigned short source, unsigned short destination) {
  // All three are checked before anything is written, so a row never takes half a change. With 10
  // sources, 9 is the last one accepted.
  if (row >= mRows.size() || source >= GetNumSources() || destination >= GetNumDestinations()) return false;
  mRows[row].mSource = source;
  mRows[row].mDestination = destination;
  return true;
}

void CModMatrixData::ReadRows(unsigned short keygroup, bool amounts) {
  CW26Device* sender = Sender();
  if (!sender || !mpProgram) return;
  CW26Msg msg(sender, sender, 1024);
  for (size_t r = 0; r < mRows.size(); ++r) {
    msg.SetDataLen(
        CW26SysEx::MakeGetModRowMsg(msg.GetData(), keygroup, static_cast<uint32_t>(r), mpProgram->GetHandle()));
    msg.Send();
    // The first row without a usable reply ends the reading; the rows after it keep what they had.
    if (!TakeRowReply(static_cast<unsigned char>(r), msg, amounts)) break;
  }
}

bool CModMatrixData::TakeRowReply(unsigned char row, CW26Msg& msg, bool amounts) {
  if (msg.GetReplyStatus() != 'R') return false;
  const SW26Value* v = msg.GetNextValue();
  if (!v || v->mType == CW26SysEx::eTypeRest) return false;
  const uint16_t source = static_cast<uint16_t>(v->Get32());
  v = msg.GetNextValue();
  if (!v || v->mType == CW26SysEx::eTypeRest) return false;
  const uint16_t destination = static_cast<uint16_t>(v->Get32());
  // The result is ignored on purpose of the walk: a pair out of range leaves the row as it was,
  // yet its amounts are still taken and the next row is read.
  SetRow(row, source, destination);
  if (!amounts || row >= mRows.size()) return true;
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  for (unsigned k = 1; k <= kMaxKeygroups; ++k) {
    v = msg.GetNextValue();
    if (!v || v->mType == CW26SysEx::eTypeRest) break;
    // The byte is read as signed: 206 becomes -50.
    const short amount = static_cast<signed char>(v->Byte());
    if (data) data->SetModAmount(row, static_cast<unsigned char>(k), amount);
  }
  return true;
}

// Asks with keygroup 1 but leaves the amounts in the reply unread.
void CModMatrixData::ReadRouting() { ReadRows(1, false); }

void CModMatrixData::ReadAll(unsigned char keygroup) {
  ReadRows(keygroup, true);
  CW26Device* sender = Sender();
  if (!sender) return;
  CW26Msg msg(sender, sender, 80);
  for (size_t r = 0; r < mRows.size(); ++r) {
    // Controllers need a second pass because TakeRowReply yields none. These requests use kCurrent
    // while ReadRows uses the program's handle, so the program has to be the unit's current one.
    // Here a failed reply skips just that row.
    msg.SetDataLen(CW26SysEx::MakeGetModControllerMsg(msg.GetData(), static_cast<uint32_t>(r), kCurrent));
    msg.Send();
    const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
    if (v && v->mType != CW26SysEx::eTypeRest) mRows[r].mController = static_cast<uint16_t>(v->Get32());
  }
}

short CModMatrixData::GetAmount(unsigned char row, unsigned char) const {
  CProgramData* data = mpProgram ? mpProgram->GetProgramData() : nullptr;
  if (!data) return 0;
  // The keygroup comes from the program data; the second parameter is not used.
  return data->GetModAmount(row, static_cast<unsigned char>(data->GetCurrentKeygroup()));
}

void CModMatrixData::SetSource(unsigned char row, unsigned short source) {
  CW26Device* sender = Sender();
  if (!sender || row >= mRows.size()) return;
  CW26Msg msg(sender, sender, 80);
  // The 1 marks the value as a source; SetDestination passes 0 in the same place.
  msg.SetDataLen(CW26SysEx::MakeSetModRoutingMsg(msg.GetData(), row, source, 1, kCurrent));
  msg.Send();
  if (msg.GetReplyStatus() == 'D') mRows[row].mSource = source;
}

void CModMatrixData::SetDestination(unsigned char row, unsigned short destination) {
  CW26Device* sender = Sender();
  if (!sender || row >= mRows.size()) return;
  CW26Msg msg(sender, sender, 80);
  msg.SetDataLen(CW26SysEx::MakeSetModRoutingMsg(msg.GetData(), row, destination, 0, kCurrent));
  msg.Send();
  if (msg.GetReplyStatus() == 'D') mRows[row].mDestination = destination;
}

void CModMatrixData::SetSourceController(unsigned char row, unsigned value) {
  CW26Device* sender = Sender();
  if (!sender || row >= mRows.size()) return;
  CW26Msg msg(sender, sender, 80);
  msg.SetDataLen(CW26SysEx::MakeSetModControllerMsg(msg.GetData(), row, value, kCurrent));
  msg.Send();
  if (msg.GetReplyStatus() == 'D') mRows[row].mController = static_cast<uint16_t>(value);
}

void CModMatrixData::SetAmount(unsigned char row, unsigned char, signed char amount) {
  CW26Device* sender = Sender();
  if (!sender || !mpProgram || row >= mRows.size()) return;
  CProgramData* data = mpProgram->GetProgramData();
  // Keygroup 0 is used in edit mode 1 or without program data, and the same number goes into both
  // the request and the stored amount.
  const unsigned short keygroup = (CProgram::mKeygroupEditMode == 1 || !data) ? 0 : data->GetCurrentKeygroup();
  uchar status = 0;
  {
    CW26Msg msg(sender, sender, 80);
    msg.SetDataLen(CW26SysEx::MakeSetModAmountMsg(msg.GetData(), keygroup, row, amount, mpProgram->GetHandle()));
    msg.Send();
    status = msg.GetReplyStatus();
  }
  if (status == 'D' && data) data->SetModAmount(row, static_cast<unsigned char>(keygroup), amount);
}

}  // namespace VELMO_NS
