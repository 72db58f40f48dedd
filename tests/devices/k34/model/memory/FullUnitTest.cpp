// An older-family unit whose memory is full refuses what does not fit. Nothing it held is lost
// (an item the refused file was to replace stays as it was), the load is one failure named to
// the user, the tree lists what the unit holds and the free memory follows; once items are
// deleted to make room, the same file loads; a keygroup the unit has no room for is refused
// with the unit's reason.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "protocol/CUSBConnect.h"
#include "FakeHost.h"
#include "FakeK34Unit.h"
#include "K34UnitFixture.h"
#include "TestEnv.h"
#include "WavFiles.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "model/CFolderNode.h"
#include "model/CK34Device.h"
#include "model/CMemRootNode.h"
#include "model/CProgram.h"

using namespace k34;
using velmo::test::FakeK34Unit;
using Store = FakeK34Unit::Store;

namespace {

std::vector<std::string> gFailed;

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (velmo::test::LoadK34Plugin(code, arg)) return 0;
  if (code == eCBTransferFailed) gFailed.push_back(*static_cast<VelmoDownloadData*>(arg)->mpPath);
  return 0;
}

class K34FullUnit : public velmo::test::K34UnitFixture {
 protected:
  void SetUp() override {
    gFailed.clear();
    unit.mPrograms = {FakeK34Unit::Program{"Piano", 2}, FakeK34Unit::Program{"Bass", 1}};
    unit.mSamples = {"Kick", "Snare"};
    unit.SampleAt(0).audio.assign(600, 0x11);
    unit.SampleAt(1).audio.assign(600, 0x22);
    StartHub(&HubCallback);
    dev->Expand(1);
    dir = velmo::test::MakeTempDir("k34full");
  }
  void TearDown() override { StopHub(); }

  CFolderNode* Folder(e_VelmoNodeType type) {
    return dynamic_cast<CFolderNode*>(CNode::FindFirstNode(type, dev->GetChild()));
  }
  uchar Load(const std::string& name, const std::string& bytes) {
    path = dir + "/" + name;
    velmo::test::WriteFile(path, bytes);
    data = VelmoDownloadData{};
    data.mpPath = &path;
    data.mpDevice = dev;
    try {
      return dev->LoadFile(&data, 1, 1);
    } catch (CVelmoException&) {
      // A transfer the unit ended early throws; the program counts it a failure of the file.
      gFailed.push_back(path);
      return 0;
    }
  }
  // What the unit holds: the programs with their keygroup counts, the samples with their sound.
  std::vector<std::pair<std::string, size_t>> Held() {
    std::vector<std::pair<std::string, size_t>> out;
    for (const auto& p : unit.mPrograms) out.push_back({p.name, p.keygroups});
    for (size_t i = 0; i < unit.mSamples.size(); ++i) out.push_back({unit.mSamples[i], unit.SampleAt(i).audio.size()});
    return out;
  }
  std::vector<std::string> Listed(e_VelmoNodeType type) {
    CFolderNode* folder = Folder(type);
    folder->UpdateFolder(false);
    std::vector<std::string> out;
    for (CNode* n = folder->GetChild(); n; n = n->GetSibling()) out.push_back(n->GetName());
    return out;
  }

  std::string dir, path;
  VelmoDownloadData data;
};

TEST_F(K34FullUnit, FileThatDoesNotFitIsOneFailureAndTheUnitKeepsWhatItHeld) {
  FakeK34Unit::Program organ{"Organ", 4};
  organ.groups.resize(4);
  const auto program = velmo::test::k34files::EncodeProgram(organ);
  const struct {
    const char* what;
    Store store;
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a new sample", Store::Wave, "Big.wav", velmo::test::WavBytes(4000)},
      // The user says yes to the overwrite question: the unit's Kick must not be lost.
      {"a larger sample over one of its name", Store::Wave, "Kick.wav", velmo::test::WavBytes(4000)},
      {"a program, CPU memory full", Store::Cpu, "Organ.nvp", std::string(program.begin(), program.end())},
      {"a program over one of its name", Store::Cpu, "Bass.nvp", std::string(program.begin(), program.end())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unit.SetLeft(Store::Wave, std::nullopt);
    unit.SetLeft(Store::Cpu, std::nullopt);
    unit.SetLeft(c.store, 0);
    gFailed.clear();
    CHub::mpOSConnect->ClearTransferState();
    const auto held = Held();
    const auto samples = Listed(eNodeSamplesFolder), programs = Listed(eNodeProgramsFolder);
    const unsigned short freeWave = dev->GetFreeMem(eMemWave), freeCpu = dev->GetFreeMem(eMemCPU);
    EXPECT_EQ(Load(c.name, c.bytes), 0);
    EXPECT_EQ(gFailed, std::vector<std::string>{path}) << "the user is told once that the file did not go";
    EXPECT_EQ(Held(), held);
    EXPECT_EQ(Listed(eNodeSamplesFolder), samples);
    EXPECT_EQ(Listed(eNodeProgramsFolder), programs);
    EXPECT_EQ(dev->GetFreeMem(eMemWave), freeWave);
    EXPECT_EQ(dev->GetFreeMem(eMemCPU), freeCpu);
    CHub::mpOSConnect->SetAbortOpFlag(0);
  }
}

TEST_F(K34FullUnit, DeletingItemsMakesRoomForTheSameFile) {
  unit.SetLeft(Store::Wave, 100);
  const std::string big = velmo::test::WavBytes(500);  // 1000 bytes of sound
  EXPECT_EQ(Load("Big.wav", big), 0);
  CHub::mpOSConnect->SetAbortOpFlag(0);
  const unsigned short full = dev->GetFreeMem(eMemWave);
  for (const char* name : {"Kick", "Snare"}) {
    CNode* sample = Folder(eNodeSamplesFolder)->GetChildItemByName(name);
    ASSERT_NE(sample, nullptr) << name;
    EXPECT_EQ(sample->DeleteDeviceItem(), 1) << name;
  }
  const unsigned short room = dev->GetFreeMem(eMemWave);
  EXPECT_GT(room, full);
  gFailed.clear();
  EXPECT_EQ(Load("Big.wav", big), 1);
  EXPECT_TRUE(gFailed.empty());
  EXPECT_EQ(Listed(eNodeSamplesFolder), std::vector<std::string>{"Big"});
  EXPECT_LT(dev->GetFreeMem(eMemWave), room);
}

TEST_F(K34FullUnit, KeygroupAddedToAFullUnitIsRefusedWithTheUnitsReason) {
  auto* piano = dynamic_cast<CProgram*>(Folder(eNodeProgramsFolder)->GetChildItemByName("Piano"));
  ASSERT_NE(piano, nullptr);
  unit.SetLeft(Store::Cpu, 0);
  EXPECT_FALSE(piano->CreateKeygroups(1));
  EXPECT_EQ(unit.mPrograms[0].keygroups, 2u);
  EXPECT_EQ(host.statusTexts.empty() ? "" : host.statusTexts.back(), "CPU memory full");
  host.boxes.clear();
  hub->OnIdle();
  hub->OnIdle();
  ASSERT_EQ(host.boxes.size(), 1u) << "the refusal is told once";
  EXPECT_EQ(host.boxes[0].text, "CPU memory full");
  // Right after the dialog that asked for the count closes, no window has the focus for a
  // moment: the box waits for one rather than being lost.
  host.boxes.clear();
  EXPECT_FALSE(piano->CreateKeygroups(1));
  host.focus = false;
  hub->OnIdle();
  EXPECT_TRUE(host.boxes.empty());
  host.focus = true;
  hub->OnIdle();
  hub->OnIdle();
  ASSERT_EQ(host.boxes.size(), 1u) << "the refusal is told once a window can show it";
  EXPECT_EQ(host.boxes[0].text, "CPU memory full");
  unit.SetLeft(Store::Cpu, 1);
  EXPECT_TRUE(piano->CreateKeygroups(1));
  EXPECT_EQ(piano->GetKeygroupCount(), 3u);
}

}  // namespace
