// A unit whose memory is full refuses what does not fit. Nothing it held is lost (an item the
// refused file was to replace stays as it was), the load is one failure named to the user, the
// tree lists what the unit holds and the free memory follows; once items are deleted to make
// room, the same file loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/CFolderNode.h"
#include "model/CProgram.h"
#include "DeviceFixture.h"
#include "TestEnv.h"
#include "WavFiles.h"

namespace w26test {
namespace {

using Store = fakew26::FakeW26Unit::Store;

class FullUnit : public DeviceFixture {
 protected:
  void Open() {
    // The unit replaces an item of the name it loads, as the simulated unit does.
    unit.mFactoryDefaults = true;
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(device->Expand(1), 1);
    dir = velmo::test::MakeTempDir("full");
    callbackHook = [this](e_VelmoAppCallBackMsg code, void*) -> std::optional<uint32_t> {
      if (code == eCBTransferFailed) reasons.push_back(CHub::mpOSConnect->TakeTransferError());
      return std::nullopt;
    };
  }
  uchar Load(const std::string& name, const std::string& bytes, e_VelmoNodeType folder) {
    path = dir + "/" + name;
    velmo::test::WriteFile(path, bytes);
    data = VelmoDownloadData{};
    data.mpPath = &path;
    data.mpDevice = device->GetFolderNodeFromType(folder);
    return device->LoadFile(&data, 1, 1);
  }
  // What the unit holds: each folder's names and the bytes of each item.
  std::vector<std::pair<std::string, fakew26::Bytes>> Held() {
    std::vector<std::pair<std::string, fakew26::Bytes>> out;
    for (const auto& [section, items] : unit.mFolders)
      for (const fakew26::Item& it : items) out.push_back({it.name, it.data});
    return out;
  }
  // The tree's items of a folder, read again from the unit.
  std::vector<std::string> Listed(e_VelmoNodeType type) {
    w26::CFolderNode* folder = device->GetFolderNodeFromType(type);
    folder->UpdateFolder(0);
    return Names(folder);
  }

  std::string dir, path;
  VelmoDownloadData data;
  std::vector<std::string> reasons;
};

TEST_F(FullUnit, FileThatDoesNotFitIsOneFailureAndTheUnitKeepsWhatItHeld) {
  Open();
  const struct {
    const char* what;
    Store store;
    const char* name;
    std::string bytes;
    e_VelmoNodeType folder;
  } cases[] = {
      {"a new sample", Store::Sample, "Big.wav", velmo::test::WavOfDataBytes(4000), eNodeSamplesFolder},
      // The user says yes to the overwrite question: the unit's Kick must not be lost.
      {"a larger sample over one of its name", Store::Sample, "Kick.wav", velmo::test::WavOfDataBytes(4000),
       eNodeSamplesFolder},
      {"a program, processor memory full", Store::Cpu, "Organ.nvp", std::string(3000, '\x21'), eNodeProgramsFolder},
      {"a program over one of its name", Store::Cpu, "Bass.nvp", std::string(3000, '\x22'), eNodeProgramsFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    unit.SetLeft(Store::Sample, std::nullopt);
    unit.SetLeft(Store::Cpu, std::nullopt);
    unit.SetLeft(c.store, 0);
    reasons.clear();
    const auto held = Held();
    const std::vector<std::string> samples = Listed(eNodeSamplesFolder), programs = Listed(eNodeProgramsFolder);
    const unsigned short freeWave = device->GetFreeMem(eMemWave), freeCpu = device->GetFreeMem(eMemCPU);
    EXPECT_EQ(Load(c.name, c.bytes, c.folder), 0);
    EXPECT_EQ(reasons.size(), 1u) << "the user is told once that the file did not go";
    EXPECT_EQ(Held(), held);
    EXPECT_EQ(Listed(eNodeSamplesFolder), samples);
    EXPECT_EQ(Listed(eNodeProgramsFolder), programs);
    EXPECT_EQ(device->GetFreeMem(eMemWave), freeWave);
    EXPECT_EQ(device->GetFreeMem(eMemCPU), freeCpu);
  }
}

TEST_F(FullUnit, DeletingItemsMakesRoomForTheSameFile) {
  Open();
  unit.SetLeft(Store::Sample, 100);
  const std::string big = velmo::test::WavOfDataBytes(400);
  EXPECT_EQ(Load("Big.wav", big, eNodeSamplesFolder), 0);
  const unsigned short full = device->GetFreeMem(eMemWave);
  // Four samples of 156 bytes of sound each go: the 400 bytes fit.
  for (const char* name : {"Kick", "Snare", "Hat"}) {
    CNode* item = Child(device->GetFolderNodeFromType(eNodeSamplesFolder), name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->DeleteDeviceItem(), 1) << name;
  }
  const unsigned short room = device->GetFreeMem(eMemWave);
  EXPECT_GT(room, full);
  reasons.clear();
  EXPECT_EQ(Load("Big.wav", big, eNodeSamplesFolder), 1);
  EXPECT_TRUE(reasons.empty());
  const std::vector<std::string> listed = Listed(eNodeSamplesFolder);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Big"), listed.end());
  EXPECT_LT(device->GetFreeMem(eMemWave), room);
}

TEST_F(FullUnit, KeygroupAddedToAFullUnitIsRefusedWithTheUnitsReason) {
  Open();
  auto* program = dynamic_cast<w26::CProgram*>(Child(device->GetFolderNodeFromType(eNodeProgramsFolder), "Piano"));
  ASSERT_NE(program, nullptr);
  const unsigned short before = program->GetNumKeygroups();
  unit.SetLeft(Store::Cpu, 0);
  EXPECT_EQ(program->AddKeygroups(1), 0);
  EXPECT_EQ(program->GetNumKeygroups(), before);
  EXPECT_EQ(ui.host.statusTexts.empty() ? "" : ui.host.statusTexts.back(), "CPU Memory full");
  ui.host.boxes.clear();
  hub->OnIdle();
  hub->OnIdle();
  ASSERT_EQ(ui.host.boxes.size(), 1u) << "the refusal is told once";
  EXPECT_EQ(ui.host.boxes[0].text, "CPU Memory full");
  // Right after the dialog that asked for the count closes, no window has the focus for a
  // moment: the box waits for one rather than being lost.
  ui.host.boxes.clear();
  EXPECT_EQ(program->AddKeygroups(1), 0);
  ui.host.focus = false;
  hub->OnIdle();
  EXPECT_TRUE(ui.host.boxes.empty());
  ui.host.focus = true;
  hub->OnIdle();
  hub->OnIdle();
  ASSERT_EQ(ui.host.boxes.size(), 1u) << "the refusal is told once a window can show it";
  EXPECT_EQ(ui.host.boxes[0].text, "CPU Memory full");
  unit.SetLeft(Store::Cpu, 1);
  EXPECT_EQ(program->AddKeygroups(1), 1);
  EXPECT_EQ(program->GetNumKeygroups(), before + 1);
}

}  // namespace
}  // namespace w26test
