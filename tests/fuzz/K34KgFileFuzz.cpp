// A keygroup file of arbitrary bytes. A file is either refused, leaving the keygroup bytes as
// they were, or taken whole: then the keys lie on the keyboard, the bytes are the file's
// from offset 27 on (keys apart), the file written back from them reads the same again, and
// every value and zone name of the keygroup can be read without leaving its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "model/CKeygroupData.h"
#include "model/CKeygroupFile.h"

using namespace k34;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CKeygroupFile::Body body;
  body.fill(0xA5);
  const CKeygroupFile::Body before = body;
  const auto result = CKeygroupFile::Decode(std::span<const uint8_t>(data, size), body);
  if (result != CKeygroupFile::EResult::kOk) {
    if (body != before || CKeygroupFile::Message(result).empty()) __builtin_trap();
    return 0;
  }
  if (size < CKeygroupFile::kFileSize || body[0] > 127 || body[1] != 0 || body[2] > 127 || body[3] != 0)
    __builtin_trap();
  if (std::memcmp(body.data() + 4, data + CKeygroupFile::kHeaderSize + 4, CKeygroupFile::kBodySize - 4) != 0)
    __builtin_trap();
  const CKeygroupFile::Image image = CKeygroupFile::Encode(body);
  CKeygroupFile::Body again;
  if (CKeygroupFile::Decode(image, again) != CKeygroupFile::EResult::kOk || again != body) __builtin_trap();

  CKeygroupData& kg = CKeygroupData::Clipboard();
  std::memcpy(kg.GetParams(), body.data(), body.size());
  int64_t sum = 0;
  for (int32_t v : kg.Values()) sum += v;
  for (int z = -1; z <= 4; ++z) {
    for (int32_t v : kg.ZoneValues(z)) sum += v;
    if (kg.GetZoneSampleName(z).size() > CKeygroupData::kNameSize) __builtin_trap();
  }
  if (kg.GetParam(0) != (kg.GetLowKey() | (kg.GetHighKey() << 7))) __builtin_trap();
  static volatile int64_t sink;
  sink = sum;
  return 0;
}
