// The busy popup while a sample comes from the unit: the fake unit reports a sample's length
// and channels as a real unit does, so the popup knows the size and shows a percentage; a unit
// that reports no channels gets the bouncing bar, and the sample still arrives whole.
#include <QCoreApplication>

#include <set>
#include <string>

#include "model/CSample.h"
#include "DeviceFixture.h"
#include "TestEnv.h"
#include "devices/common/dialogs/CBusyIndicator.h"
#include "devices/common/dialogs/CProgressBarWnd.h"

namespace w26test {
namespace {

namespace V = fakew26::V;

class SampleProgress : public DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    saveDir = velmo::test::MakeTempDir("progress");
    callbackHook = [this](e_VelmoAppCallBackMsg code, void* arg) -> std::optional<uint32_t> {
      if (code == eCBGetSaveDestination) {
        static_cast<SaveToData*>(arg)->mpPath = new std::string(saveDir);
        return 0;
      }
      if (code == eCBEnsureFolder) return 1;
      return std::nullopt;
    };
  }
  // The stereo sample "Snare" of 20,000 frames (five blocks of the unit), listed and synced.
  w26::CSample* Snare() {
    for (fakew26::Item& item : unit.mFolders[0x1C])
      if (item.name == "Snare") {
        item.channels = 2;
        item.data.resize(144 + 2 * 2 * 20000);
        for (size_t i = 0; i < item.data.size(); ++i) item.data[i] = static_cast<uint8_t>(i * 13);
        snareData = item.data;
      }
    if (!Start() || device->Expand(1) != 1) return nullptr;
    return dynamic_cast<w26::CSample*>(Child(Child(device->GetChild(), "Samples"), "Snare"));
  }
  // Saves the sample, noting the file bar's mode and every position it showed meanwhile.
  bool Save(w26::CSample* sample) {
    usb->SetWriteHandler([this](velmo::FakeUsbUnit&, const uint8_t* d, size_t n) {
      if (w26::CBusyIndicator* busy = w26::USBManager::Instance().GetBusyIndicator())
        if (w26::CBusyDlg* dlg = busy->GetDlg(); dlg && dlg->isVisible()) {
          modes.insert(dlg->FileBar()->GetMode());
          positions.insert(dlg->FileBar()->GetPos());
        }
      unit.OnWrite(d, n);
    });
    std::string dir = saveDir;
    SaveToData data;
    data.mpPath = &dir;
    const bool ok = sample->SaveToFolder(&data) == 1;
    usb->SetWriteHandler([this](velmo::FakeUsbUnit&, const uint8_t* d, size_t n) { unit.OnWrite(d, n); });
    return ok;
  }
  std::string saveDir;
  fakew26::Bytes snareData;
  std::set<int> modes, positions;
};

TEST_F(SampleProgress, KnownSizeShowsAPercentageAsTheSampleArrives) {
  w26::CSample* snare = Snare();
  ASSERT_NE(snare, nullptr);
  EXPECT_EQ(snare->GetNumChannels(), 2);
  EXPECT_EQ(snare->GetLength(), 20000u);
  EXPECT_EQ(snare->GetFileSize(), 80144u);
  ASSERT_TRUE(Save(snare));
  EXPECT_EQ(modes, std::set<int>{0}) << "a percentage bar, not the bouncing one";
  // Between the first and the last block the bar stood at the share that had arrived.
  EXPECT_GE(positions.size(), 4u);
  EXPECT_TRUE(positions.count(20) && positions.count(40)) << "16 KiB of 80,144 bytes is 20 %";
  EXPECT_EQ(velmo::test::ReadFile(saveDir + "/Snare.wav"), std::string(snareData.begin(), snareData.end()));
}

TEST_F(SampleProgress, UnitThatReportsNoChannelsGetsTheBouncingBar) {
  unit.mParams[{0x60, 0x55}] = V::Byte(0);
  w26::CSample* snare = Snare();
  ASSERT_NE(snare, nullptr);
  EXPECT_EQ(snare->GetFileSize(), 0u);
  ASSERT_TRUE(Save(snare));
  EXPECT_EQ(modes, std::set<int>{1});
  EXPECT_EQ(velmo::test::ReadFile(saveDir + "/Snare.wav"), std::string(snareData.begin(), snareData.end()));
}

}  // namespace
}  // namespace w26test
