/*
 * Checks reading and writing of chunk files against bytes built by hand, so that a mistake shared
 * by reader and writer cannot hide. Small helpers assemble the expected or damaged bytes, and a
 * minimal file class passes them through the base's root handling. Values read from a file are
 * then applied to a short parameter chain whose callback records each call in a global list. That
 * list outlives a test, so it is cleared before calls are counted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "framework/CParameter.h"
#include "TestEnv.h"
#include "framework/VelmoFile.h"

namespace {

// Lowest byte first whatever the machine's byte order: 1000 is 0x3E8 and gives E8 03 00 00.
std::string U32(uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  return std::string(b, 4);
}
// Takes the float's bit pattern, not its rounded value: 1.0f is 0x3F800000 and gives 00 00 80 3F.
std::string F32(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return U32(bits);
}
// A chunk: identifier, the given length (default: the data's), the data.
std::string Chunk(uint32_t id, const std::string& data, int64_t length = -1) {
  // A negative length stands for the real size. The parameter is 64 bits wide so that a false
  // length such as 0xFFFFFFF8 stays positive and is written as given.
  return U32(id) + U32(length < 0 ? uint32_t(data.size()) : uint32_t(length)) + data;
}
// The array of five fits only a literal of four characters and its terminator, so an identifier of
// the wrong length does not compile.
std::string Chunk(const char (&id)[5], const std::string& data, int64_t length = -1) {
  return Chunk(MakeChunkID(id), data, length);
}
// Takes 12 bytes in the file: identifier, length 4 and the value. The sizes expected below are
// built from this.
std::string Param(uint32_t id, uint32_t value) { return Chunk(id, U32(value)); }

// A file type whose root is read and written by the base's helpers.
class TestFile : public VelmoFile {
 public:
  TestFile(const std::string& path, unsigned flags) : VelmoFile(path, flags) {}
  // Passes on the three outcomes of the root check: nonzero for a readable root, 0 for something
  // that is not a chunk file, an exception for a damaged one.
  unsigned char ReadChunks() override { return ReadRootHeader(); }
  void WriteChunks() override { WriteRoot(); }
};

struct Call {
  CParameter* p;
  int32_t value;
};
// Global because Record is a plain function. The value is copied at the time of the call, so later
// changes to the parameter do not alter the record.
std::vector<Call> gCalls;
void Record(CParameter* p, void*, unsigned char) { gCalls.push_back({p, p->GetValue().l}); }

// Three parameters with the identifiers 1000, 0 and 7, starting at 5, -1 and 1.0 with the ranges 0
// to 5, -1 to 1 and 0 to 2. Two start at a limit, which the clamping test relies on. The caller
// frees the whole chain through its head.
CParameter* MakeChain() {
  auto* a = new CParameter(ePARAM_SIGNED, "Module", ParamData(5), ParamData(0), ParamData(5), 1000, 0, Record, nullptr);
  a->AppendParameterToList(
      new CParameter(ePARAM_SIGNED, "Mute", ParamData(-1), ParamData(-1), ParamData(1), 0, 0, Record, nullptr));
  a->AppendParameterToList(
      new CParameter(ePARAM_FLOAT, "Gain", ParamDataF(1.0f), ParamDataF(0), ParamDataF(2), 7, 0, Record, nullptr));
  return a;
}

const uint32_t kPRMS = MakeChunkID("PRMS");
const uint32_t kNCHN = MakeChunkID("NCHN");

std::string Path(const std::string& name) { return velmo::test::MakeTempDir("chunk") + "/" + name; }

}  // namespace

TEST(ChunkFile, IdentifiersAreTheCharactersInFileOrder) {
  EXPECT_EQ(U32(VelmoFile::kRootID), "NVSS");
  EXPECT_EQ(ChunkIDText(MakeChunkID("MF60")), "MF60");
  // The lowest byte comes first: 0x41 and 0x42 are A and B, while 0x01 and 0x7F cannot be printed.
  EXPECT_EQ(ChunkIDText(0x7F014241), "AB??");  // unprintable bytes shown as ?
}

TEST(ChunkFile, WritesByteForByte) {
  const std::string path = Path("write.nvs");
  velmo::test::WriteFile(path, std::string(200, 'z'));  // an older, longer file is cut off
  CParameter* chain = MakeChain();
  {
    // modeNoTruncate keeps the 200 old bytes on opening, so the cut has to come from the writing.
    // The scope closes the file before it is read back.
    TestFile f(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    CChunkContainerChunk* list = VelmoFile::CreateParameterListChunk(kPRMS, chain);
    EXPECT_EQ(list->GetDataLength(), 36u);  // three times 8 + 4
    f.GetRootChunk()->AddSubChunk(list);
    f.GetRootChunk()->AddSubChunk(new CParamListChunk(kNCHN, 3));
    f.WriteChunks();
  }
  const std::string expected =
      Chunk("NVSS", Chunk("PRMS", Param(1000, 5) + Param(0, 0xFFFFFFFF) + Chunk(7, F32(1.0f))) + Chunk("NCHN", U32(3)));
  const std::string bytes = velmo::test::ReadFile(path);
  EXPECT_EQ(bytes, expected);
  // 8 bytes of root header, 8 + 36 for PRMS and 8 + 4 for NCHN.
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("NVSS") + U32(56));  // root length = file length - 8
  // Offset 16 lies behind the root and PRMS headers, at the first parameter: identifier 1000, then
  // length 4. The explicit size keeps the zero bytes in the string.
  EXPECT_EQ(bytes.substr(16, 8), std::string("\xE8\x03\x00\x00\x04\x00\x00\x00", 8));
  CParameter::DestroyParameterList(chain);

  // A null chain gives an empty container.
  std::unique_ptr<CChunkContainerChunk> empty(VelmoFile::CreateParameterListChunk(kPRMS, nullptr));
  EXPECT_EQ(empty->GetDataLength(), 0u);
}

TEST(ChunkFile, ReadsBackAndAppliesOnlyChangedValues) {
  const std::string path = Path("read.nvs");
  velmo::test::WriteFile(path, Chunk("NVSS", Chunk("PRMS", Param(1000, 5) + Param(0, 1) + Chunk(7, F32(1.5f)) +
                                                               Param(42, 3) + Param(1000, 4)) +
                                                 Chunk("NCHN", U32(3))));
  TestFile f(path, CFile::modeRead);
  ASSERT_TRUE(f.ReadChunks());
  CChunkContainerChunk* root = f.GetRootChunk();
  // 0 means not found; otherwise the answer is the length of the chunk's data.
  EXPECT_EQ(root->SeekToChunk(&f, MakeChunkID("NONE")), 0u);
  uint32_t id = 0;
  EXPECT_EQ(root->SeekToIndexedChunk(&f, 1, id), 4u);
  EXPECT_EQ(id, kNCHN);
  EXPECT_EQ(root->SeekToIndexedChunk(&f, 2, id), 0u);
  EXPECT_EQ(root->CountChunksInFile(&f), 2u);

  // Besides giving the length, the search leaves the file at the chunk's data, where
  // ReadParameterListChunk starts reading. The five parameters of 12 bytes make 60.
  const uint32_t length = root->SeekToChunk(&f, kPRMS);
  ASSERT_EQ(length, 60u);
  // Asks for four of the five, leaving out the second chunk with identifier 1000.
  std::unique_ptr<CChunkContainerChunk> list(VelmoFile::ReadParameterListChunk(kPRMS, &f, length, 4));
  ASSERT_EQ(list->GetNumSubChunks(), 4u);
  EXPECT_EQ(list->GetIndexedSubChunk(0)->GetID(), 1000u);
  EXPECT_EQ(list->GetIndexedSubChunk(4), nullptr);
  EXPECT_EQ(static_cast<CParamListChunk*>(list->GetIndexedSubChunk(1))->GetValue(), 1);
  EXPECT_FALSE(list->IsDamaged());

  CParameter* chain = MakeChain();
  gCalls.clear();
  VelmoFile::SetParameterListFromFile(list.get(), 4, chain);
  // 1000 already 5: untouched. Mute -1 -> 1, Gain 1.0 -> 1.5; id 42 has no parameter.
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].p->GetID(), 0u);
  EXPECT_EQ(int32_t(*gCalls[0].p), 1);
  EXPECT_EQ(float(*gCalls[1].p), 1.5f);
  // Only the first `count` chunks are applied.
  gCalls.clear();
  std::unique_ptr<CChunkContainerChunk> all(VelmoFile::ReadParameterListChunk(kPRMS, &f, length, 5));
  // Reading goes on from the current position, so the list used below is read after going back to
  // the start of the data.
  root->SeekToChunk(&f, kPRMS);
  all.reset(VelmoFile::ReadParameterListChunk(kPRMS, &f, length, 5));
  // The chain already holds these four values from the first pass, so no callback may come.
  VelmoFile::SetParameterListFromFile(all.get(), 4, chain);
  EXPECT_TRUE(gCalls.empty());
  // Chunks are applied in file order. The first 1000 still equals the current 5; the repeated one
  // then changes it to 4, which gives the single call.
  VelmoFile::SetParameterListFromFile(all.get(), 5, chain);  // the second 1000: 4
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].value, 4);
  CParameter::DestroyParameterList(chain);
}

TEST(ChunkFile, AppliedValuesAreClampedAndNonFiniteFloatsRefused) {
  const std::string path = Path("clamp.nvs");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  velmo::test::WriteFile(path, Chunk("PRMS", Param(1000, 99) + Chunk(7, F32(nan)) + Param(0, 0x80000000u)));
  CFile f(path, CFile::modeRead);
  // This file has no root, so the 8 bytes skipped are the PRMS header; the 36 bytes behind it are
  // three parameters of 12.
  f.Seek(8, CFile::begin);
  std::unique_ptr<CChunkContainerChunk> list(VelmoFile::ReadParameterListChunk(kPRMS, &f, 36, 3));
  CParameter* chain = MakeChain();
  gCalls.clear();
  VelmoFile::SetParameterListFromFile(list.get(), 3, chain);
  EXPECT_EQ(int32_t(*chain), 5);                                           // 99 clamped to the maximum
  EXPECT_EQ(float(*chain->GetNextParameter()->GetNextParameter()), 1.0f);  // NaN refused
  EXPECT_EQ(int32_t(*chain->GetNextParameter()), -1);                      // INT_MIN clamped to the minimum
  // All three parameters end with the value they started with, yet two calls are recorded: an
  // unchanged result does not mean that no callback came.
  EXPECT_EQ(gCalls.size(), 2u);
  CParameter::DestroyParameterList(chain);
}

TEST(ChunkFile, ContainerListOwnership) {
  CChunkContainerChunk c(MakeChunkID("LIST"));
  auto* a = new CParamListChunk(1, 10);
  auto* b = new CParamListChunk(2, 20);
  c.AddSubChunk(a);
  c.AddSubChunk(b);
  // Adding the same chunk again must not list it twice, or the container would delete it twice.
  c.AddSubChunk(a);  // owned once
  EXPECT_EQ(c.GetNumSubChunks(), 2u);
  EXPECT_EQ(c.GetSubChunk(2), b);
  EXPECT_EQ(c.GetSubChunk(3), nullptr);
  // Removal hands the chunk back to the caller, hence the delete at the end; b stays with the
  // container. The cast selects removal by identifier over removal by pointer.
  EXPECT_EQ(c.RemoveSubChunk(uint32_t(1)), a);
  EXPECT_EQ(c.RemoveSubChunk(a), nullptr);
  EXPECT_EQ(c.GetIndexedSubChunk(0), b);
  // Only b is left: 8 bytes for the container's header and 12 for b.
  EXPECT_EQ(c.GetTotalLength(), 20u);
  delete a;
}

namespace {
// Claims almost 4 GB of data without holding any, so the length arithmetic can be tested without
// the memory.
class HugeChunk : public CChunk {
 public:
  HugeChunk() : CChunk(MakeChunkID("HUGE")) {}
  uint32_t GetDataLength() override { return 0xFFFFFFF0u; }
  void ReadChunkData(CFile*) override {}
  void WriteChunkData(CFile*) override {}
  unsigned char IsChunkContainer() override { return 0; }
};
}  // namespace

TEST(ChunkFile, ATreeTooLargeForItsLengthFieldIsRefused) {
  CChunkContainerChunk c(MakeChunkID("LIST"));
  c.AddSubChunk(new HugeChunk);
  EXPECT_EQ(c.GetDataLength(), 0xFFFFFFF8u);
  c.AddSubChunk(new HugeChunk);  // 2 x (8 + 0xFFFFFFF0) does not fit in 32 bits
  // In 32 bits the sum would wrap to 0xFFFFFFF0 and look like a valid length.
  EXPECT_THROW(c.GetDataLength(), CFileException);
  // The container still holds both chunks, so this also shows that a null file ends the call
  // without the length exception getting out.
  c.WriteHeader(nullptr);  // nothing to write to: nothing happens
}

// Damaged and hostile files: a clear outcome, never a crash, a read past the data or a hang.
TEST(ChunkFile, DamagedFilesGiveClearErrors) {
  enum Root { kNotChunkFile, kRead, kThrows };
  struct Case {
    const char* name;
    std::string bytes;
    Root root;
    // 0 when the search must not reach PRMS. In the wrapping case, 8 + 0xFFFFFFF8 is 0 in 32 bits,
    // so a careless step to the next chunk would stay in place forever.
    uint32_t prmsLength;  // what SeekToChunk("PRMS") answers
    // Only chunks with exactly four data bytes count. The odd-sized case has 16 + 8 + 10 + 12 = 46
    // bytes, and just the last chunk is kept.
    uint32_t paramsRead;  // ReadParameterListChunk with a hostile count
    bool damaged;
  } cases[] = {
      {"empty", "", kNotChunkFile, 0, 0, false},
      {"short", "NVS", kNotChunkFile, 0, 0, false},
      {"other format", Chunk("RIFF", std::string(8, 0)), kNotChunkFile, 0, 0, false},
      {"empty root", Chunk("NVSS", ""), kNotChunkFile, 0, 0, false},
      {"root past the end", Chunk("NVSS", Param(1, 1), 1000), kThrows, 0, 0, false},
      {"length wraps 32 bits", Chunk("NVSS", Chunk("JUNK", "", 0xFFFFFFF8u) + Chunk("PRMS", Param(1, 1))), kRead, 0, 0,
       true},
      {"header cut by the container", Chunk("NVSS", "ABCD"), kRead, 0, 0, true},
      {"sub-chunk past the container", Chunk("NVSS", Chunk("JUNK", "", 100)) + std::string(200, 0), kRead, 0, 0, true},
      {"parameters past their container", Chunk("NVSS", Chunk("PRMS", Param(1, 1) + Param(2, 2), 30)), kRead, 0, 0,
       true},
      {"odd-sized parameter chunks",
       Chunk("NVSS", Chunk("PRMS", Chunk(1, "12345678") + Chunk(2, "") + Chunk(3, "xy") + Param(4, 4))), kRead, 46, 1,
       false},
      {"parameter chunk cut short", Chunk("NVSS", Chunk("PRMS", Param(1, 1) + U32(2) + U32(4) + "ab")), kRead, 22, 1,
       true},
      {"many empty chunks",
       Chunk("NVSS", Chunk("PRMS",
                           [] {
                             std::string s;
                             // 20000 headers of 8 bytes and one parameter of 12 make the 160012
                             // expected below. The only usable parameter comes last, so the empty
                             // ones must be skipped and not end the list.
                             for (int i = 0; i < 20000; ++i) s += Chunk(uint32_t(i), "");
                             return s + Param(9, 9);
                           }())),
       kRead, 160012, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("bad.nvs");
    velmo::test::WriteFile(path, c.bytes);
    // A steady clock, so that setting the system time cannot upset the limit checked at the end of
    // the case.
    const auto start = std::chrono::steady_clock::now();
    TestFile f(path, CFile::modeRead);
    unsigned char ok = 0;
    bool threw = false;
    try {
      ok = f.ReadChunks();
    } catch (const CFileException& e) {
      threw = true;
      EXPECT_NE(std::string(e.GetErrorMessage()).find("Damaged chunk file"), std::string::npos);
    }
    EXPECT_EQ(threw, c.root == kThrows);
    EXPECT_EQ(ok != 0, c.root == kRead);
    if (c.root != kRead) continue;
    CChunkContainerChunk* root = f.GetRootChunk();
    const uint32_t length = root->SeekToChunk(&f, kPRMS);
    EXPECT_EQ(length, c.prmsLength);
    // An absent identifier sends the search through the sub-chunks until they end or damage stops
    // it, so the damage flag is read after this.
    EXPECT_EQ(root->SeekToChunk(&f, MakeChunkID("NONE")), 0u);
    bool damaged = root->IsDamaged();
    if (length) {
      // The search for NONE has moved the file, so it goes back to the parameters before they are
      // read.
      root->SeekToChunk(&f, kPRMS);
      // The count promises far more than the data holds, so the length has to end the reading.
      std::unique_ptr<CChunkContainerChunk> list(VelmoFile::ReadParameterListChunk(kPRMS, &f, length, 0xFFFFFFFFu));
      EXPECT_EQ(list->GetNumSubChunks(), c.paramsRead);
      // Damage inside the parameter chunk may be noticed only when the list is read, so either
      // flag counts.
      damaged = damaged || list->IsDamaged();
      CParameter* chain = MakeChain();
      VelmoFile::SetParameterListFromFile(list.get(), 0xFFFFFFFFu, chain);  // stops at the end
      CParameter::DestroyParameterList(chain);
    }
    EXPECT_EQ(damaged, c.damaged);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(ChunkFile, ValueChunkCutShortRaisesTheFileError) {
  const std::string path = Path("cut.nvs");
  velmo::test::WriteFile(path, "ab");
  CFile f(path, CFile::modeRead);
  // This constructor reads the value alone, as the identifier is passed in; two bytes are there
  // and four are needed.
  EXPECT_THROW(CParamListChunk(1, &f), CFileException);
  // Back to the start, so that the header, which needs 8 bytes, meets the same two bytes.
  f.Seek(0, CFile::begin);
  CParamListChunk header(0, 0);
  EXPECT_THROW(header.ReadHeader(&f), CFileException);
}

TEST(ChunkFile, OpeningAMissingFileRaisesTheFileError) {
  EXPECT_THROW(TestFile(Path("missing.nvs"), CFile::modeRead), CFileException);
}
