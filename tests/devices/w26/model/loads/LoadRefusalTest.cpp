// A load the unit refuses with a reportable code is told once: the transfer summary names the
// file and the unit's reason, and the device shows no box of its own for the same refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/CFolderNode.h"
#include "protocol/CTransferErrorReporter.h"
#include "DeviceFixture.h"
#include "TestEnv.h"
#include "WavFiles.h"

namespace w26test {
namespace {

class LoadRefusal : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    // What the application does with a failed transfer: the summary takes the reason.
    callbackHook = [this](e_VelmoAppCallBackMsg code, void*) -> std::optional<uint32_t> {
      if (code == eCBTransferFailed) summaries.push_back(CHub::mpOSConnect->TakeTransferError());
      return std::nullopt;
    };
  }
  // The unit answers the next request with the error `code`, as it refuses what it cannot take.
  void Refuse(uint16_t code) {
    fakew26::Behaviour e;
    e.kind = fakew26::Behaviour::Error;
    e.code = code;
    unit.ScriptFor({0x04, 0x11}, e);
    device->GetFreeMem(eMemCPU);
  }
  // Loads a new small sample file, which the unit ends with a failure byte when `fail`.
  uchar Load(bool fail) {
    ++loads;
    unit.mDownloadEnd = fail ? 1 : 0;
    path = velmo::test::MakeTempDir("refusal") + "/Pad " + std::to_string(loads) + ".wav";
    velmo::test::WriteFile(path, velmo::test::WavOfDataBytes(556));
    data = VelmoDownloadData{};
    data.mpPath = &path;
    data.mpDevice = device->GetFolderNodeFromType(eNodeSamplesFolder);
    const uchar ok = device->LoadFile(&data, 0, 0);
    unit.mDownloadEnd = 0;
    return ok;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : ui.host.boxes) out.push_back(b.text);
    return out;
  }

  std::vector<std::string> summaries;
  int loads = 0;
  std::string path;
  VelmoDownloadData data;
};

TEST_F(LoadRefusal, RefusedLoadIsOneNoticeWithTheUnitsReason) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(device->Expand(1), 1);
  Refuse(0x084);  // "Wave Memory full", a code the unit's box would show
  EXPECT_EQ(Load(true), 0);
  ASSERT_EQ(summaries, std::vector<std::string>{"Wave Memory full"});
  hub->OnIdle();
  hub->OnIdle();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{}) << "the summary already said why";
  EXPECT_EQ(device->GetErrorReporter()->GetPendingError(), w26::CTransferErrorReporter::kNone);
}

TEST_F(LoadRefusal, RefusalNoSummaryShowedStillGetsTheUnitsBox) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(device->Expand(1), 1);
  for (bool load : {false, true}) {
    SCOPED_TRACE(load ? "a load that then succeeds" : "no load at all");
    ui.host.boxes.clear();
    summaries.clear();
    Refuse(0x201);  // "File format error"
    if (load) {
      EXPECT_EQ(Load(false), 1);
    }
    CHub::mpOSConnect->ClearTransferState();  // the shell, once the operation is over
    hub->OnIdle();
    EXPECT_TRUE(summaries.empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File format error"});
  }
  // A refusal whose reason a summary took, followed by one nobody reported: the second
  // still gets its box.
  ui.host.boxes.clear();
  Refuse(0x084);
  EXPECT_EQ(Load(true), 0);
  EXPECT_EQ(summaries, std::vector<std::string>{"Wave Memory full"});
  hub->OnIdle();
  Refuse(0x201);
  CHub::mpOSConnect->ClearTransferState();
  hub->OnIdle();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File format error"});
}

// A sample in a format the unit does not play goes to the unit, which refuses it; the load
// fails once, its report taking the reason, and no item is made.
TEST_F(LoadRefusal, FormatTheUnitDoesNotPlayIsTheUnitsRefusal) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(device->Expand(1), 1);
  const std::string dir = velmo::test::MakeTempDir("refusal");
  std::string floating = velmo::test::WavBytes(2000, 1, 44100, 32, true);
  floating[20] = 3;  // IEEE float
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"Float.wav", floating}, {"Three.wav", velmo::test::WavBytes(2000, 3, 8000, 16, true)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    summaries.clear();
    unit.mRefusals.clear();
    unit.mReceived.clear();
    path = dir + "/" + c.name;
    velmo::test::WriteFile(path, c.bytes);
    data = VelmoDownloadData{};
    data.mpPath = &path;
    data.mpDevice = device->GetFolderNodeFromType(eNodeSamplesFolder);
    EXPECT_EQ(device->LoadFile(&data, 0, 0), 0);
    ASSERT_EQ(unit.mReceived.size(), 1u);
    EXPECT_EQ(unit.mReceived[0].data, fakew26::Bytes(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(unit.mRefusals.size(), 1u);
    EXPECT_EQ(summaries, std::vector<std::string>{"The sampler did not take the whole file."});
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace w26test
