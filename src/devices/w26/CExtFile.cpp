#include "CExtFile.h"

#include <charconv>

#include "W26Module.h"
#include "framework/COSConnect.h"

namespace VELMO_NS {

namespace {
// Extensions of the files that name the items they depend on.
constexpr const char* kProgramKinds[] = {".NVP", ".NVM", ".E3P", ".ROP", ".PER", ".QXM", ".QXP", ".E4P", ".PGM", ".QYP"};
}  // namespace

CExtFile::CExtFile(CW26Device* device, unsigned short handle, CExtDrive* drive)
    : CExtNode(device, drive), mHandle(handle) {
  CNode::SetName("File");
  SetNodeType(eNodeExtFile);
  SetCapabilityBits(kFileCaps);
  SetIconID(kIconFile);
  mpResourceModule = PluginResourceModule();
}

void CExtFile::SetName(std::string name) {
  CNode::SetName(name);
  const std::string ext = COSConnect::GetExtensionFromFilename(&name);
  mProgramKind = 0;
  for (const char* k : kProgramKinds)
    if (ext == k) mProgramKind = 1;
}

std::string CExtFile::GetDataString(unsigned short column) {
  if (column != 0) return {};
  if (mSize == 0) return "N/A";
  // Printed without the user's locale: always a point before the decimals.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, mSize * 0.0009765625, std::chars_format::fixed, 2);
  return std::string(buf, res.ptr) + " Kb";
}

}  // namespace VELMO_NS
