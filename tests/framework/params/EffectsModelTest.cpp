/*
 * Exercises the effects tree on small subclasses: parameters alone, then modules, then channels
 * inside a unit. Parameters built as Param report to Record, which appends to gCalls, so a test
 * can read back how many reports came and whether each was marked as coming from hardware. The
 * call log and the live counters are shared by the tests, so a test clears the log before
 * counting, and a leaked object would upset the counter checks of a later test. Chains are built
 * with new and handed to an owner, whose destruction must bring the counters back to zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/CBaseFX.h"
#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "framework/CParameter.h"

namespace {

struct Call {
  CParameter* p;
  unsigned char fromHardware;
};
std::vector<Call> gCalls;
void Record(CParameter* p, void*, unsigned char hw) { gCalls.push_back({p, hw}); }

int gLiveParams = 0, gLiveModules = 0, gLiveChannels = 0;
// The using line is needed because a derived class's implicit assignment operators hide the
// base's, and p = int32_t(300) would no longer find the clamping one.
class Param : public CParameter {
 public:
  Param(uint32_t id, uint32_t page, int32_t value = 0, int32_t lo = 0, int32_t hi = 127,
        PARAM_TYPE type = ePARAM_SIGNED)
      : CParameter(type, "p", ParamData(value), ParamData(lo), ParamData(hi), id, page, Record, nullptr) {
    ++gLiveParams;
  }
  ~Param() override { --gLiveParams; }
  using CParameter::operator=;
};
class Module : public CEffectModule {
 public:
  Module() { ++gLiveModules; }
  ~Module() override { --gLiveModules; }
};
class Channel : public CEffectChannel {
 public:
  Channel() { ++gLiveChannels; }
  ~Channel() override { --gLiveChannels; }
};
// Its own sync does nothing, so the unit itself adds no entries to gCalls.
class Unit : public CBaseFX {
 public:
  unsigned char IsHardwarePresent() override { return 1; }
  void SyncWithHardware() override {}
};

// Links the parameters in the order given and returns the first, or null for an empty list. The
// caller must pass the head to an owner or destroy the chain.
CParameter* Chain(std::initializer_list<CParameter*> params) {
  CParameter* head = nullptr;
  for (CParameter* p : params) {
    if (head) head->AppendParameterToList(p);
    else head = p;
  }
  return head;
}

}  // namespace

TEST(EffectsParameter, AssignmentClampsAndAlwaysCallsBack) {
  gCalls.clear();
  Param p(1, 0, 5, 0, 127);
  p = int32_t(300);
  EXPECT_EQ(int32_t(p), 127);
  p = int32_t(127);  // unchanged, still reported
  // One call for 300 and one for 127, though the second left the value as it was.
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[1].fromHardware, 0);
  // Read as signed this would be -1 and clamp to 0; read as unsigned it is above the maximum and
  // clamps to 127.
  p = uint32_t(0xFFFFFFFFu);  // compared as unsigned by this operator
  EXPECT_EQ(uint32_t(p), 127u);
  p.SetValueDirect(ParamData(-9));  // no clamp, no callback
  EXPECT_EQ(int32_t(p), -9);
  EXPECT_EQ(gCalls.size(), 3u);
  p.SyncWithHardware();
  EXPECT_EQ(gCalls.back().fromHardware, 1);

  // The null callback shows that assigning also works with nobody to report to.
  CParameter f(ePARAM_FLOAT, "f", ParamDataF(0.5f), ParamDataF(0.0f), ParamDataF(1.0f), 2, 0, nullptr, nullptr);
  f = 3.0f;
  EXPECT_EQ(float(f), 1.0f);
}

TEST(EffectsParameter, DisplayTexts) {
  static const std::string names[2] = {"OFF", "ON"};
  CParameter named(ePARAM_SIGNED, "n", ParamData(1), ParamData(0), ParamData(1), 1, 0, nullptr, nullptr, names);
  EXPECT_EQ(std::string(named), "ON");
  named.SetValueDirect(ParamData(7));  // a board reply outside the table shows its number
  EXPECT_EQ(std::string(named), "7");
  named.SetValueDirect(ParamData(-3));
  EXPECT_EQ(std::string(named), "-3");

  // The extension "<" turns a signed number into a side: -20 gives "L 20", 0 gives "MID". Other
  // extensions are appended to the number, and a type outside the known ones shows the extension
  // alone.
  struct Case {
    PARAM_TYPE type;
    PARAM_DATA value;
    const char* ext;
    const char* text;
  } cases[] = {
      {ePARAM_SIGNED, ParamData(-20), "<", "L 20"}, {ePARAM_SIGNED, ParamData(0), "<", "MID"},
      {ePARAM_SIGNED, ParamData(7), "<", "R 7"},    {ePARAM_SIGNED, ParamData(12), "ms", "12ms"},
      {ePARAM_UNSIGNED, ParamDataU(5), "", "5"},    {ePARAM_FLOAT, ParamDataF(1.5f), " Hz", "1.500000 Hz"},
      {PARAM_TYPE(9), ParamData(1), "x", "x"},
  };
  for (const auto& c : cases) {
    // The limits are signed data whatever the type, so the unsigned and float cases rely on the
    // initial value being shown without a clamp.
    CParameter p(c.type, "p", c.value, ParamData(-100), ParamData(100), 1, 0, nullptr, nullptr);
    p.SetDisplayExtension(c.ext);
    EXPECT_EQ(std::string(p), c.text);
  }
}

TEST(EffectsParameter, ChainLookupsAndPages) {
  // Ids 7 and 0x107 share their low byte, so only the mask tells them apart. The pages 0, 1, 1, 2
  // put the two parameters of page 1 in the middle of the chain.
  CParameter* head = Chain({new Param(7, 0), new Param(0x107, 1), new Param(3, 1), new Param(9, 2)});
  EXPECT_EQ(CParameter::CountParameters(head), 4u);
  EXPECT_EQ(CParameter::FindParameterByID(head, 7, 0xFFFFFFFF)->GetID(), 7u);
  EXPECT_EQ(CParameter::FindParameterByID(head, 0x107, 0xFFFFFFFF)->GetID(), 0x107u);
  EXPECT_EQ(CParameter::FindParameterByID(head, 8, 0xFFFFFFFF), nullptr);
  // Under this mask both 7 and 0x107 match, and the first in the chain wins.
  EXPECT_EQ(CParameter::FindParameterByID(head, 7, 0xFF)->GetID(), 7u);

  CParameter* page1 = CParameter::GetPageList(head, 1);
  ASSERT_NE(page1, nullptr);
  EXPECT_EQ(page1->GetID(), 0x107u);
  EXPECT_EQ(page1->GetNextParameterInPage()->GetID(), 3u);
  EXPECT_EQ(page1->GetNextParameterInPage()->GetNextParameterInPage(), nullptr);
  EXPECT_EQ(CParameter::FindParameterInPageListByID(page1, 3, 0xFFFFFFFF)->GetID(), 3u);
  // Id 9 is in the chain but on page 2, so the search along the page links must not reach it.
  EXPECT_EQ(CParameter::FindParameterInPageListByID(page1, 9, 0xFFFFFFFF), nullptr);
  EXPECT_EQ(CParameter::GetPageList(head, 5), nullptr);
  // Deletes all four parameters, so head and page1 dangle from here on.
  CParameter::DestroyParameterList(head);
  EXPECT_EQ(gLiveParams, 0);
}

TEST(EffectsModel, ModulesPagesAndSync) {
  gCalls.clear();
  Module m;
  m.SetParameterList(Chain({new Param(1, 0), new Param(2, 0)}));
  EXPECT_EQ(m.HasNextPage(), 0);
  // Moving the second parameter to page 1 is enough to create a next page; the list is not set
  // again.
  m.GetParameterList()->GetNextParameter()->SetPageID(1);
  EXPECT_EQ(m.HasNextPage(), 1);
  m.SetCurrentPageIndex(1);
  EXPECT_EQ(m.GetCurrentPageList()->GetID(), 2u);
  EXPECT_EQ(m.HasNextPage(), 0);
  // The page after this one would wrap round to 0, which exists, so the answer must not come from
  // a plain index plus one.
  m.SetCurrentPageIndex(0xFFFFFFFFu);
  EXPECT_EQ(m.HasNextPage(), 0);
  m.SyncWithHardware();
  // Both parameters report, whichever page they are on.
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].fromHardware, 1);
  EXPECT_EQ(m.GetIndex(), CEffectModule::kNone);
  EXPECT_EQ(m.GetType(), CEffectModule::kNone);
}

TEST(EffectsModel, IndexedLookupsAndOwnership) {
  {
    Unit unit;
    // Indexes run downwards, so index 2 sits at the head of the list and a lookup by position
    // would return the wrong channel.
    for (uint32_t index : {2u, 1u, 0u}) {
      auto* c = new Channel;
      c->SetIndex(index);
      for (uint32_t j = 0; j < 3; ++j) {
        auto* m = new Module;
        m->SetIndex(2 - j);
        m->SetParameterList(Chain({new Param(j, 0), new Param(j + 10, 0)}));
        c->AppendModule(m);
      }
      c->SetParameterList(Chain({new Param(1000, 0)}));
      unit.AppendChannel(c);
    }
    unit.SetParameterList(Chain({new Param(5, 0)}));
    EXPECT_EQ(unit.GetNumChannels(), 3u);
    // Looked up by index, not by position.
    EXPECT_EQ(unit.GetIndexedChannel(2), unit.GetChannelList());
    EXPECT_EQ(unit.GetIndexedChannel(0)->GetIndex(), 0u);
    EXPECT_EQ(unit.GetIndexedChannel(3), nullptr);
    CEffectChannel* c = unit.GetIndexedChannel(1);
    EXPECT_EQ(c->GetBaseFX(), &unit);
    EXPECT_EQ(c->GetNumModules(), 3u);
    // Modules were appended with indexes 2, 1, 0, so index 0 is the third in the list.
    EXPECT_EQ(c->GetIndexedModule(0), c->GetModuleList()->GetNextModule()->GetNextModule());
    EXPECT_EQ(c->GetIndexedModule(0)->GetChannel(), c);
    gCalls.clear();
    c->SyncWithHardware();  // only the channel's own parameters
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gLiveChannels, 3);
    EXPECT_EQ(gLiveModules, 9);
    // Each channel has 3 modules of 2 parameters plus 1 of its own, which is 7; three channels
    // make 21, and the unit's own makes 22.
    EXPECT_EQ(gLiveParams, 3 * (3 * 2 + 1) + 1);
  }
  // Only the unit was a local object, so zero here means it deleted its channels, they their
  // modules, and each level its parameters.
  EXPECT_EQ(gLiveChannels, 0);
  EXPECT_EQ(gLiveModules, 0);
  EXPECT_EQ(gLiveParams, 0);
}
