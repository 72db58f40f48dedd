// The effects-board model against a fake board: found or not, the channels and modules it
// builds, every change sent, values read back, variant changes, refresh and pages.
#include "FxFixture.h"

using namespace fxtest;
using k34::CMF60;

TEST_F(FxTest, NoBoardOrDemoUnitGivesNoChannels) {
  board.fitted = false;
  CMF60& noBoard = Make();
  EXPECT_FALSE(noBoard.IsBoardPresent());
  EXPECT_EQ(noBoard.GetChannelCount(), 0u);
  EXPECT_EQ(noBoard.GetChannelList(), nullptr);
  EXPECT_EQ(unit.SysExFrames(), (std::vector<Bytes>{Fx({0x01})}));

  unit.ClearRecord();
  board.fitted = true;
  dev->SetDemoMode(1);
  CMF60& demo = Make();
  EXPECT_FALSE(demo.IsBoardPresent());
  EXPECT_EQ(demo.GetChannelCount(), 0u);
  EXPECT_TRUE(unit.SysExFrames().empty());
}

TEST_F(FxTest, BoardFoundBuildsFourNamedChannelsWithTheirModules) {
  CMF60& m = Make();
  ASSERT_TRUE(m.IsBoardPresent());
  ASSERT_EQ(m.GetChannelCount(), 4u);
  const auto sent = unit.SysExFrames();
  ASSERT_GE(sent.size(), 7u);
  EXPECT_EQ(sent[0], Fx({0x01}));
  EXPECT_EQ(sent[1], Fx({0x10}));
  EXPECT_EQ(sent[2], Fx({0x11, 0x00}));
  EXPECT_EQ(sent[6], Fx({0x31, 0x00, 0x00}));  // then the type of every module

  const char* names[] = {"FX 1", "FX 2", "RV 3", "RV 4"};
  const uint32_t modules[] = {6, 6, 2, 2};
  for (uint32_t c = 0; c < 4; ++c) {
    CEffectChannel* ch = m.GetIndexedChannel(c);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->GetName(), names[c]);
    EXPECT_EQ(ch->GetNumModules(), modules[c]);
    CParameter* sel = ch->GetParameterList();
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(Names(sel), (std::vector<std::string>{"Module", "Mute"}));
    EXPECT_EQ(sel->GetID(), 1000u);
    EXPECT_EQ(sel->GetMaxValue().l, c <= 1 ? 5 : 1);
    sel->SetValueDirect(ParamData(sel->GetMaxValue().l));
    EXPECT_EQ(std::string(*sel), c <= 1 ? "OUT MIX" : "REVERB");
  }
  // Slot 2 of FX 1 reports type 3: the variant selector heads the modulation list.
  EXPECT_EQ(Names(Module(0, 2)->GetParameterList()),
            (std::vector<std::string>{"Type", "Rate", "Depth", "Feedback", "-", "-", "-", "-", "Active"}));
  m.SyncWithHardware();
  CParameter* type = Param(0, 2, "Type");
  EXPECT_EQ(int32_t(*type), 1);
  EXPECT_EQ(std::string(*type), "Flange");
  // The reverb input names its sends by channel.
  CParameter* in3 = Param(2, 0, "RVB Inp");
  CParameter* in4 = Param(3, 0, "RVB Inp");
  in3->SetValueDirect(ParamData(0));
  in4->SetValueDirect(ParamData(4));
  EXPECT_EQ(std::string(*in3), "RV3Send");
  EXPECT_EQ(std::string(*in4), "FX2Rvb");
}

TEST_F(FxTest, AHostileChannelOrModuleCountIsCapped) {
  board.channelCountOverride = 127;
  board.types = {{1, 9, 3, 13, 14, 15, 15, 15, 15}, {}, {}, {}};
  CMF60& m = Make();
  EXPECT_EQ(m.GetChannelCount(), 4u);
  EXPECT_EQ(m.GetIndexedChannel(0)->GetNumModules(), 6u);
  EXPECT_EQ(m.GetIndexedChannel(4), nullptr);
}

TEST_F(FxTest, EveryChangeIsSentClampedAndWithTheBoardsOffsets) {
  Make();
  struct Case {
    uint32_t channel, module;
    const char* name;
    int32_t value;
    Bytes body;
  };
  const Case cases[] = {
      // distortion "Freq" 300: magnitude 2 * 128 + 44, high 7 bits first
      {0, 0, "Freq", 300, {0x50, 0x00, 0x00, 0x02, 0x00, 0x02, 0x2C}},
      {0, 1, "Lo Freq", 0, {0x50, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04}},   // "16 Hz" is board value 4
      {0, 1, "HM Freq", 2, {0x50, 0x00, 0x01, 0x05, 0x00, 0x00, 0x0E}},   // + 12
      {0, 1, "Hi Freq", 30, {0x50, 0x00, 0x01, 0x08, 0x00, 0x00, 0x40}},  // + 34
      {0, 1, "Lo Gain", -37, {0x50, 0x00, 0x01, 0x01, 0x01, 0x00, 0x25}},
      {0, 1, "HM Depth", 50, {0x50, 0x00, 0x01, 0x0D, 0x00, 0x00, 0x32}},
      {0, 3, "RHF Damp", 1, {0x50, 0x00, 0x03, 0x05, 0x00, 0x00, 0x15}},  // + 20
      {1, 3, "HF Damp", 0, {0x50, 0x01, 0x03, 0x02, 0x00, 0x00, 0x14}},   // delay: + 20
      {0, 4, "HF Damp", 26, {0x50, 0x00, 0x04, 0x08, 0x00, 0x00, 0x42}},  // reverb: + 40
      {0, 4, "LF Damp", 7, {0x50, 0x00, 0x04, 0x07, 0x00, 0x00, 0x07}},   // unchanged
      // Values outside the range are clamped before they are sent.
      {1, 3, "Delay", 9999, {0x50, 0x01, 0x03, 0x00, 0x00, 0x05, 0x1E}},    // 670
      {0, 1, "Lo Gain", -500, {0x50, 0x00, 0x01, 0x01, 0x01, 0x00, 0x25}},  // -37
      {0, 0, "Freq", 0, {0x50, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01}},        // 1
      {0, 4, "Active", 1, {0x40, 0x00, 0x04, 0x01}},
      {0, 4, "Active", 7, {0x40, 0x00, 0x04, 0x01}},
  };
  for (const Case& c : cases) {
    CParameter* p = Param(c.channel, c.module, c.name);
    ASSERT_NE(p, nullptr) << c.name;
    const size_t from = Sent();
    *p = long(c.value);
    EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Fx(c.body)})) << c.name << " = " << c.value;
  }
  // The channel's mute; the module selector sends nothing.
  CParameter* mute = CParameter::FindParameterByID(fx->GetIndexedChannel(2)->GetParameterList(), 0, ~0u);
  size_t from = Sent();
  *mute = long(1);
  EXPECT_EQ(SentSince(from), (std::vector<Bytes>{Fx({0x20, 0x02, 0x01})}));
  EXPECT_EQ(board.mute[2], 1);
  from = Sent();
  *fx->GetIndexedChannel(0)->GetParameterList() = long(3);
  EXPECT_EQ(Sent(), from);
}

TEST_F(FxTest, SyncReadsTheBoardsValuesBack) {
  board.values[{0, 1, 8}] = 34;    // "Hi Freq" 500 Hz
  board.values[{0, 1, 1}] = -20;   // "Lo Gain"
  board.values[{0, 0, 2}] = 4000;  // "Freq", two bytes of magnitude
  board.active[{0, 4}] = 1;
  board.mute[3] = 1;
  CMF60& m = Make();
  m.SyncWithHardware();
  EXPECT_EQ(int32_t(*Param(0, 1, "Hi Freq")), 0);
  EXPECT_EQ(std::string(*Param(0, 1, "Hi Freq")), "500 Hz");
  EXPECT_EQ(int32_t(*Param(0, 1, "Lo Gain")), -20);
  EXPECT_EQ(int32_t(*Param(0, 0, "Freq")), 4000);
  EXPECT_EQ(int32_t(*Param(0, 4, "Active")), 1);
  EXPECT_EQ(int32_t(*CParameter::FindParameterByID(m.GetIndexedChannel(3)->GetParameterList(), 0, ~0u)), 1);
}

TEST_F(FxTest, ValuesReadBackAreKeptWithinTheirRanges) {
  CMF60& m = Make();
  CParameter* type = Param(0, 4, "Type");
  CParameter* gain = Param(0, 1, "Lo Gain");
  CParameter* active = Param(0, 4, "Active");
  CParameter* mute = CParameter::FindParameterByID(m.GetIndexedChannel(3)->GetParameterList(), 0, ~0u);
  ASSERT_TRUE(type && gain && active && mute);
  board.values[{0, 4, 0}] = 200;
  board.values[{0, 1, 1}] = -9000;
  board.active[{0, 4}] = 0x7F;
  board.mute[3] = 9;
  m.SyncWithHardware();
  EXPECT_EQ(int32_t(*type), type->GetMaxValue().l);
  EXPECT_EQ(std::string(*type), "REVERSE");
  EXPECT_EQ(int32_t(*gain), gain->GetMinValue().l);
  EXPECT_EQ(int32_t(*active), 1);
  EXPECT_EQ(int32_t(*mute), 1);
  // A frequency read below the first step of its table stays on the table's first name.
  board.values[{0, 1, 8}] = 2;  // "Hi Freq" starts 34 steps into the series
  Param(0, 1, "Hi Freq")->SyncWithHardware();
  EXPECT_EQ(int32_t(*Param(0, 1, "Hi Freq")), 0);
  EXPECT_EQ(std::string(*Param(0, 1, "Hi Freq")), "500 Hz");
}

// A type changed on the unit itself shows at the next sync: the variant selectors read it from
// the board like every other parameter, in list order.
TEST_F(FxTest, ASyncReadsTheVariantSelectorsTypeFromTheBoard) {
  CMF60& m = Make();
  // Built by the refresh, the selectors hold 0 until a sync reads them.
  EXPECT_EQ(std::string(*Param(0, 2, "Type")), "Chorus");
  board.types[0][2] = 4;   // "Phase" now
  board.types[1][3] = 12;  // "XOver"
  const size_t from = Sent();
  m.SyncWithHardware();
  const std::vector<Bytes> sent = SentSince(from);
  std::vector<Bytes> slot2;
  for (const Bytes& f : sent)
    if (f[8] == 0x00 && f[9] == 0x02 && (f[7] == 0x31 || f[7] == 0x41 || f[7] == 0x51)) slot2.push_back(f);
  EXPECT_EQ(slot2,
            (std::vector<Bytes>{Fx({0x31, 0x00, 0x02}), Fx({0x51, 0x00, 0x02, 0x00}), Fx({0x51, 0x00, 0x02, 0x01}),
                                Fx({0x51, 0x00, 0x02, 0x02}), Fx({0x41, 0x00, 0x02})}));
  // The module types of slots 2 and 3 of both FX channels, once each.
  std::vector<Bytes> typeReads;
  for (const Bytes& f : sent)
    if (f[7] == 0x31) typeReads.push_back(f);
  EXPECT_EQ(typeReads, (std::vector<Bytes>{Fx({0x31, 0x00, 0x02}), Fx({0x31, 0x00, 0x03}), Fx({0x31, 0x01, 0x02}),
                                           Fx({0x31, 0x01, 0x03})}));
  EXPECT_EQ(std::string(*Param(0, 2, "Type")), "Phase");
  EXPECT_EQ(std::string(*Param(1, 3, "Type")), "XOver");
  EXPECT_EQ(std::string(*Param(0, 3, "Type")), "Stereo");
}

TEST_F(FxTest, AnErrorReplyIsReportedAndKeepsTheValue) {
  Make();
  board.errorOnOp = 0x51;
  CParameter* depth = Param(0, 2, "Depth");
  depth->SetValueDirect(ParamData(42));
  depth->SyncWithHardware();
  EXPECT_EQ(int32_t(*depth), 42);
  EXPECT_FALSE(host.statusTexts.empty());
}

TEST_F(FxTest, ChoosingAVariantSendsTheTypeAndReadsTheNewList) {
  Make();
  CEffectModule* slot3 = Module(0, 3);
  ASSERT_EQ(slot3->GetType(), 13u);
  // From "Stereo" to "MonoL+R": type 11 is sent, then every new parameter is read.
  board.values[{0, 3, 0}] = 250;
  const size_t from = Sent();
  *Param(0, 3, "Type") = long(1);
  const auto sent = SentSince(from);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], Fx({0x30, 0x00, 0x03, 0x0B}));
  EXPECT_EQ(sent[1], Fx({0x31, 0x00, 0x03}));  // the new "Type" reads the module type
  EXPECT_EQ(sent[2], Fx({0x51, 0x00, 0x03, 0x00}));
  EXPECT_EQ(sent.back(), Fx({0x41, 0x00, 0x03}));
  EXPECT_EQ(slot3->GetType(), 11u);
  EXPECT_EQ(Names(slot3->GetParameterList()),
            (std::vector<std::string>{"Type", "Delay", "Fdbck", "HF Damp", "Ping", "Fdbk Mon", "-", "-", "Active"}));
  EXPECT_EQ(int32_t(*Param(0, 3, "Type")), 1);
  EXPECT_EQ(std::string(*Param(0, 3, "Type")), "MonoL+R");
  EXPECT_EQ(int32_t(*Param(0, 3, "Delay")), 250);

  // Slot 2 to "Stereo"'s neighbour on the modulation side: "Pch+Fdbk" is type 8.
  *Param(0, 2, "Type") = long(6);
  EXPECT_EQ(Module(0, 2)->GetType(), 8u);
  EXPECT_EQ(board.types[0][2], 8);
  EXPECT_EQ(Names(Module(0, 2)->GetParameterList()).size(), 14u);
}

TEST_F(FxTest, RefreshKeepsListsOfUnchangedTypesAndReplacesChangedOnes) {
  CMF60& m = Make();
  CParameter* keptReverb = Param(0, 4, "Decay");
  keptReverb->SetValueDirect(ParamData(77));
  board.types[0][1] = 1;  // the EQ slot now reports distortion
  m.RefreshModules();
  EXPECT_EQ(Param(0, 4, "Decay"), keptReverb);
  EXPECT_EQ(int32_t(*keptReverb), 77);
  EXPECT_EQ(Module(0, 1)->GetType(), 1u);
  EXPECT_EQ(Names(Module(0, 1)->GetParameterList()).front(), "Distort");
  // An unknown type gives an empty list, with the variant selector kept on slot 2.
  board.types[0][2] = 0;
  board.types[0][0] = 40;
  m.RefreshModules();
  EXPECT_EQ(Module(0, 0)->GetParameterList(), nullptr);
  EXPECT_EQ(Names(Module(0, 2)->GetParameterList()), (std::vector<std::string>{"Type"}));
  m.SyncWithHardware();
  EXPECT_EQ(int32_t(*Param(0, 2, "Type")), 1);
}

TEST_F(FxTest, PagesStartWithTheModuleSelectorAndSurviveMissingModules) {
  CMF60& m = Make();
  CParameter* selector = m.GetIndexedChannel(0)->GetParameterList();
  selector->SetValueDirect(ParamData(1));  // EQ
  bool next = false, prev = true;
  std::vector<std::string> page;
  for (CParameter* p = m.GetPageList(0, &next, &prev); p; p = p->GetNextParameterInPage()) page.push_back(p->GetName());
  EXPECT_EQ(page, (std::vector<std::string>{"Module", "-", "-", "Lo Freq", "Lo Gain"}));
  EXPECT_TRUE(next);
  EXPECT_FALSE(prev);
  Module(0, 1)->SetCurrentPageIndex(3);
  page.clear();
  for (CParameter* p = m.GetPageList(0, &next, &prev); p; p = p->GetNextParameterInPage()) page.push_back(p->GetName());
  EXPECT_EQ(page, (std::vector<std::string>{"Hi Freq", "Hi Gain", "-", "-", "Active"}));
  EXPECT_FALSE(next);
  EXPECT_TRUE(prev);
  // The RV channels have two modules: a selector beyond them leaves only the selector.
  CParameter* rvSelector = m.GetIndexedChannel(2)->GetParameterList();
  rvSelector->SetValueDirect(ParamData(5));
  CParameter* head = m.GetPageList(2, nullptr, nullptr);
  EXPECT_EQ(head, rvSelector);
  EXPECT_EQ(head->GetNextParameterInPage(), nullptr);
  EXPECT_EQ(m.GetPageList(7, &next, &prev), nullptr);
}

// A module whose type changes while a later page of the old type is shown (a preset or the
// unit choosing a shorter variant) shows the first page of the new type, not an empty one.
TEST_F(FxTest, ANewTypeStartsOnItsFirstPage) {
  CMF60& m = Make();
  m.GetIndexedChannel(0)->GetParameterList()->SetValueDirect(ParamData(2));  // MOD
  *Param(0, 2, "Type") = long(6);                                            // "Pch+Fdbk": three pages
  Module(0, 2)->SetCurrentPageIndex(2);
  auto page = [&m] {
    std::vector<std::string> names;
    for (CParameter* p = m.GetPageList(0, nullptr, nullptr); p; p = p->GetNextParameterInPage())
      names.push_back(p->GetName());
    return names;
  };
  EXPECT_EQ(page().front(), "L Fdbk");
  *Param(0, 2, "Type") = long(0);  // "Chorus": two pages
  EXPECT_EQ(Module(0, 2)->GetCurrentPageIndex(), 0u);
  EXPECT_EQ(page(), (std::vector<std::string>{"Module", "Type", "Rate", "Depth", "Feedback"}));
  // The same type read again keeps the page the user turned to.
  Module(0, 2)->SetCurrentPageIndex(1);
  m.RefreshModules();
  EXPECT_EQ(Module(0, 2)->GetCurrentPageIndex(), 1u);
}
