// A program's modulation matrix fed with arbitrary row replies (untrusted bytes): routing
// stays inside the catalogue, amounts inside the keygroups, and catalogue names inside their
// length.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "model/CModMatrixData.h"
#include "model/CProgram.h"
#include "model/CProgramData.h"
#include "protocol/CW26Msg.h"

namespace {

struct Reply {
  w26::CW26Msg msg;
  // The buffer is one byte larger than the reply, so an empty input still gets a nonzero size,
  // while the data length stays the true one.
  Reply(const uint8_t* data, size_t size) : msg(nullptr, nullptr, static_cast<uint32_t>(size) + 1) {
    if (size) std::memcpy(msg.GetData(), data, size);
    msg.SetReply(msg.GetData());
    msg.SetDataLen(static_cast<uint32_t>(size));
    msg.TakeReply();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  auto cat = std::make_shared<w26::SModCatalogue>();
  cat->mNumRows = 6;
  cat->mNumSources = 5;
  cat->mNumDestinations = 3;
  // Registered under the null device that the program below is also built with; the matrix is
  // expected to report this catalogue's six rows.
  w26::CModMatrixData::SetCatalogue(nullptr, cat);
  w26::CProgram program(nullptr, "p", 1);
  program.PostInit();
  program.LoadProgramData();
  w26::CModMatrixData* matrix = program.GetModMatrix();
  if (!matrix || matrix->GetNumRows() != 6) __builtin_trap();
  // Rows 6 and 7 lie past the catalogue's six, so out-of-range rows are tried too.
  for (unsigned row = 0; row < 8; ++row) {
    // Each row starts one byte further on, wrapping at the end: with 3 bytes, row 4 reads 2 bytes
    // from offset 1. Empty input skips the modulo by zero.
    Reply r(data + (size ? row % size : 0), size ? size - row % size : 0);
    matrix->TakeRowReply(static_cast<unsigned char>(row), r.msg, true);
  }
  for (unsigned char row = 0; row < 8; ++row) {
    if (matrix->GetSource(row) >= 5 || matrix->GetDestination(row) >= 3) __builtin_trap();
    (void)matrix->GetAmount(row, 0);
  }
  {
    Reply r(data, size);
    for (int i = 0; i < 8; ++i) {
      // Without an 'R' status the name lookup is handed a null value.
      const w26::SW26Value* v = r.msg.GetReplyStatus() == 'R' ? r.msg.GetNextValue() : nullptr;
      auto name = w26::CModMatrixData::CatalogueName(v, i % 2 == 0);
      if (name && name->size() > w26::SModCatalogue::kMaxNameLength) __builtin_trap();
    }
  }
  w26::CModMatrixData::FreeCatalogue(nullptr);
  return 0;
}
