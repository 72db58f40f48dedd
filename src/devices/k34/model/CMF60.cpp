/*
 * Drives an effects board through a device's synchronous requests and presents its channels and
 * modules as chains of parameters. The constructor asks the board for its layout, and
 * SetModuleType builds a module's chain from a table of rows picked by the type number. The
 * callbacks for board values send a changed value or, when called with fromHardware set, ask the
 * board and store its answer. Replaced chains wait in mRetired instead of being freed at once,
 * because a callback may still be running on one of their parameters; RefreshModules and the
 * destructor free them.
 */
#include "model/CMF60.h"

#include <array>
#include <cstdio>
#include <initializer_list>

#include "framework/CEffectChannel.h"
#include "framework/CEffectModule.h"
#include "model/CK34Device.h"
#include "framework/CParameter.h"
#include "framework/CVelmoMsg.h"
#include "devices/common/protocol/OlderProtocolSysEx.h"

namespace VELMO_NS {

namespace {

const std::string sFXOffOn[] = {"Off", "On"};
const std::string sFXSpeeds[] = {"SPEED1", "SPEED2"};
const std::string sFXLevelToggle[] = {"LEVEL", "TOGGLE"};
const std::string sFXPanModes[] = {"PAN", "L->R", "R->L", "TREMOLO"};
const std::string sFXPrePost[] = {"PRE", "POST"};
const std::string sFXReverbTypes[] = {"L HALL", "S HALL", "L ROOM", "S ROOM", "GATED 1", "GATED 2", "REVERSE"};
// Entry i stands for module type 2 + i, so Rotary at 3 is type 5. Reordering the names would make
// them select other types.
const std::string sFXModTypes[] = {"Chorus", "Flange", "Phase", "Rotary", "FMod/Pan", "Pitch", "Pch+Fdbk"};
// Entry i stands for module type 10 + i; Stereo at 3 is type 13, the one with separate left and
// right rows.
const std::string sFXStereoModes[] = {"Mono L", "MonoL+R", "XOver", "Stereo"};
const std::string sFXModuleNames[] = {"RMOD/DST", "EQ", "MOD", "DELAY", "REVERB", "OUT MIX"};
const std::string sRVModuleNames[] = {"RV INP", "REVERB"};
// Only the first five of the 27 entries have text, the rest are empty strings; the range 0..4 of
// the parameter that shows them stays within the five.
const std::string sFX1Sends[27] = {"RV3Send", "FX1Send", "FX1DstEq", "FX1MdDel", "FX1Rvb"};
const std::string sFX2Sends[27] = {"RV4Send", "FX2Send", "FX2DstEq", "FX2MdDel", "FX2Rvb"};
const std::string sFXBlank[] = {"-", "-"};

const std::array<std::string, 100> sFXTenths = [] {
  std::array<std::string, 100> t;
  // Value 37 reads "3.7" and the last one, 99, reads "9.9".
  for (int i = 0; i < 100; ++i) t[size_t(i)] = std::to_string(i / 10) + "." + std::to_string(i % 10);
  return t;
}();
const std::array<std::string, 32> sFXMidiChannels = [] {
  std::array<std::string, 32> t;
  // Values 0..15 give 1A to 16A and 16..31 give 1B to 16B, so 17 reads 2B.
  for (int i = 0; i < 32; ++i) t[size_t(i)] = std::to_string(i % 16 + 1) + (i < 16 ? "A" : "B");
  return t;
}();
// The board's series of 67 frequencies; each frequency table is a run of it.
const std::string sFreqSeries[67] = {
    "10 Hz",   "11 Hz",   "13 Hz",   "14 Hz",   "16 Hz",   "18 Hz",   "20 Hz",   "22 Hz",   "25 Hz",   "28 Hz",
    "32 Hz",   "36 Hz",   "40 Hz",   "45 Hz",   "50 Hz",   "56 Hz",   "63 Hz",   "70 Hz",   "80 Hz",   "90 Hz",
    "100 Hz",  "110 Hz",  "130 Hz",  "140 Hz",  "160 Hz",  "180 Hz",  "200 Hz",  "220 Hz",  "250 Hz",  "280 Hz",
    "320 Hz",  "360 Hz",  "400 Hz",  "450 Hz",  "500 Hz",  "560 Hz",  "630 Hz",  "700 Hz",  "800 Hz",  "900 Hz",
    "1.0 kHz", "1.1 kHz", "1.3 kHz", "1.4 kHz", "1.6 kHz", "1.8 kHz", "2.0 kHz", "2.2 kHz", "2.5 kHz", "2.8 kHz",
    "3.2 kHz", "3.6 kHz", "4.0 kHz", "4.5 kHz", "5.0 kHz", "5.6 kHz", "6.3 kHz", "7.0 kHz", "8.0 kHz", "9.0 kHz",
    "10 kHz",  "11 kHz",  "13 kHz",  "14 kHz",  "16 kHz",  "18 kHz",  "20 kHz"};
// first + count must not pass 67. A parameter that uses a run has count - 1 as its maximum (31
// names, range 0..30). BoardOffset repeats the first index of every run that doesn't start at 0,
// so moving a run here means changing its offset there too.
CValueNames Freq(size_t first, size_t count) { return CValueNames(&sFreqSeries[first], count); }
const CValueNames sFX10HzTo1kHz = Freq(0, 41);
const CValueNames sFX16HzTo500Hz = Freq(4, 31);
const CValueNames sFX40HzTo6k3Hz = Freq(12, 45);
const CValueNames sFX100HzTo20kHz = Freq(20, 47);
const CValueNames sFX500HzTo16kHz = Freq(34, 31);
const CValueNames sFX1kHzTo20kHz = Freq(40, 27);
const CValueNames sTenths(sFXTenths.data(), sFXTenths.size());
const CValueNames sMidiChannels(sFXMidiChannels.data(), sFXMidiChannels.size());

// One row of a type's parameter table.
enum class Kind { Param, Active, Blank };
// Describes a parameter before it is made: kind picks the callback, id is the number sent to the
// board for a Param row, and page is the page of the module on which the row is shown.
struct SDesc {
  Kind kind;
  const char* name;
  uint32_t id;
  uint32_t page;
  int32_t min, max, start;
  CValueNames names;
  const char* ext;
};
// start is the value held until the board's own is read. Rows with a minimum above 0 must pass it,
// since the default 0 would lie outside a range such as 1..5000.
SDesc P(const char* name, uint32_t id, uint32_t page, int32_t min, int32_t max, CValueNames names = nullptr,
        const char* ext = "", int32_t start = 0) {
  return {Kind::Param, name, id, page, min, max, start, names, ext};
}
// A filler that keeps a slot on its page. It gets no callback, so changing it sends nothing.
SDesc Blank(uint32_t page) { return {Kind::Blank, "-", CMF60::kIdBlank, page, 0, 1, 0, sFXBlank, ""}; }
SDesc Active(uint32_t page) { return {Kind::Active, "Active", CMF60::kIdActive, page, 0, 1, 0, sFXOffOn, ""}; }

CParameter* MakeParam(const SDesc& d, CEffectModule* m) {
  ParamCallback cb = d.kind == Kind::Param    ? &CMF60::MF60ParamCallback
                     : d.kind == Kind::Active ? &CMF60::MF60ActiveCallback
                                              : nullptr;
  // The module travels as the callback's context, and the callbacks cast it back to CEffectModule
  // without a check, so nothing else may be passed here.
  auto* p = new CParameter(ePARAM_SIGNED, d.name, ParamData(d.start), ParamData(d.min), ParamData(d.max), d.id, d.page,
                           cb, m, d.names);
  if (d.ext && *d.ext) p->SetDisplayExtension(d.ext);
  return p;
}

// The rows as a chain, in order.
CParameter* MakeList(CEffectModule* m, std::initializer_list<SDesc> rows) {
  // Each parameter is hung behind the tail, which keeps the chain in row order; no rows give a
  // null chain.
  CParameter *head = nullptr, *tail = nullptr;
  for (const SDesc& d : rows) {
    CParameter* p = MakeParam(d, m);
    if (tail) tail->SetNextParameter(p);
    else head = p;
    tail = p;
  }
  return head;
}

// The reply of a synchronous request, seen only within its bytes.
COlderReply ReplyOfMsg(const CVelmoMsg& msg) {
  const unsigned char* reply = msg.GetReply();
  if (!reply) return COlderReply(nullptr, 0, kK34Dialect);
  size_t len = msg.GetDataLen();
  // A reply in the message's own buffer cannot be longer than that buffer, so a length of 0 or one
  // that is too large falls back to the buffer's size: with 256 bytes, a stated 300 becomes 256. A
  // reply held elsewhere keeps its stated length.
  if (reply == msg.GetData() && (len == 0 || len > msg.GetBufferSize())) len = msg.GetBufferSize();
  return COlderReply(reply, len, kK34Dialect);
}

const CFXSysExBuilder sBuilder;

// A value read back from the board is kept within the parameter's range: the board's bytes are
// not trusted to pick a name, a picture or a value sent back.
void StoreBoardValue(CParameter* p, int32_t v) {
  // For a 0..100 parameter a reply of 120 is stored as 100; for a -37..12 gain a reply of -40 is
  // stored as -37.
  const int32_t lo = p->GetMinValue().l, hi = p->GetMaxValue().l;
  p->SetValueDirect(ParamData(v < lo ? lo : v > hi ? hi : v));
}

}  // namespace

const CFXSysExBuilder& CMF60::Builder() { return sBuilder; }

// ---------------------------------------------------------------------------------------
// Construction

CMF60::CMF60(CK34Device* device) : mpDevice(device) {
  mBoardPresent = IsHardwarePresent();
  if (!mBoardPresent) return;
  uint32_t n = QueryNumChannels();
  // The cap also keeps the index into kNames valid, as that table has kMaxChannels entries.
  if (n > kMaxChannels) n = kMaxChannels;
  if (n == 0) return;
  static const char* const kNames[kMaxChannels] = {"FX 1", "FX 2", "RV 3", "RV 4"};
  for (uint32_t i = 0; i < n; ++i) {
    auto* channel = new CEffectChannel();
    channel->SetIndex(i);
    channel->SetName(kNames[i]);
    uint32_t m = QueryNumModules(i);
    if (m > kMaxModules) m = kMaxModules;
    for (uint32_t j = 0; j < m; ++j) {
      auto* module = new CEffectModule();
      module->SetIndex(j);
      channel->AppendModule(module);
    }
    AppendChannel(channel);
  }
  // Set once the channels are appended and before RefreshModules, which loops up to this count to
  // build their parameters.
  mChannelCount = n;
  RefreshModules();
}

CMF60::~CMF60() {
  // Frees only chains that were taken off their channel or module; one still attached is never in
  // mRetired.
  for (CParameter* list : mRetired) CParameter::DestroyParameterList(list);
}

// ---------------------------------------------------------------------------------------
// Requests

template <class F>
bool CMF60::Send(CVelmoMsg& msg, F build) {
  if (!mpDevice) return false;
  // build writes the request straight into the message's buffer and returns its length. Zero or
  // less means there is no request, and nothing is sent.
  const int n = build(msg.GetData(), msg.GetBufferSize());
  if (n <= 0) return false;
  msg.SetKind(0);
  msg.SetStatus(0);
  // Cleared before sending, so that an earlier answer in a reused message cannot pass for the
  // answer to this request.
  msg.SetReply(nullptr);
  msg.SetDataLen(uint32_t(n));
  mpDevice->SendIOMessage(&msg, 0);
  // An error reply is reported to the device but still returns true: the result says that the
  // request went out, not that the board accepted it. Callers that depend on the answer look at
  // the reply themselves.
  if (ReplyOfMsg(msg).IsError()) mpDevice->OnError(&msg);
  return true;
}

// Asks the board for a single byte. A request that was not sent, a reply without data and an empty
// reply all come back as 0, so a caller cannot tell failure from a real 0 and has to treat both as
// none: no board, no channels, no modules, or a type without rows.
template <class F>
uint8_t CMF60::QueryByte(F build) {
  CVelmoMsg msg(nullptr, 256, 0);
  if (!Send(msg, build)) return 0;
  const COlderReply r = ReplyOfMsg(msg);
  return r.IsData() ? r.Byte(0).value_or(0) : 0;
}

unsigned char CMF60::IsHardwarePresent() {
  // Demo mode answers without sending anything, and the constructor then makes no channels.
  if (!mpDevice || mpDevice->IsDemoMode()) return 0;
  return QueryByte([](uint8_t* b, size_t c) { return sBuilder.MakeBoardQuery(b, c); }) ? 1 : 0;
}

uint8_t CMF60::QueryNumChannels() {
  return QueryByte([](uint8_t* b, size_t c) { return sBuilder.MakeGetChannelCount(b, c); });
}

uint8_t CMF60::QueryNumModules(uint32_t channel) {
  return QueryByte([&](uint8_t* b, size_t c) { return sBuilder.MakeGetModuleCount(b, c, channel); });
}

uint8_t CMF60::QueryModuleType(uint32_t channel, uint32_t module) {
  return QueryByte([&](uint8_t* b, size_t c) { return sBuilder.MakeGetModuleState(b, c, channel, module); });
}

// ---------------------------------------------------------------------------------------
// Parameter lists

void CMF60::RefreshModules() {
  // Frees the chains retired by earlier type changes. This must not run while a callback is still
  // working on a parameter from one of them, or that parameter would vanish under it.
  for (CParameter* list : mRetired) CParameter::DestroyParameterList(list);
  mRetired.clear();
  for (uint32_t i = 0; i < mChannelCount; ++i) {
    CEffectChannel* channel = GetIndexedChannel(i);
    if (!channel) continue;
    if (!channel->GetParameterList()) BuildChannelParams(channel);
    const uint32_t modules = channel->GetNumModules();
    for (uint32_t j = 0; j < modules; ++j) {
      CEffectModule* module = channel->GetIndexedModule(j);
      // The type is asked for again on each refresh, so a module whose type changed on the board
      // gets its matching chain here, while an unchanged one keeps its parameters.
      if (module) SetModuleType(module, QueryModuleType(i, j));
    }
  }
}

void CMF60::BuildChannelParams(CEffectChannel* channel) {
  if (!channel) return;
  if (CParameter* old = channel->GetParameterList()) {
    channel->SetParameterList(nullptr);
    mRetired.push_back(old);
  }
  // Channels 0 and 1 choose among six modules (0..5), the others between two (0..1); the name
  // table has to match that range.
  const bool fx = channel->GetIndex() <= 1;
  auto* module = new CParameter(ePARAM_SIGNED, "Module", ParamData(0), ParamData(0), ParamData(fx ? 5 : 1), kIdModule,
                                0, &MF60ModuleSelectCallback, channel,
                                fx ? CValueNames(sFXModuleNames) : CValueNames(sRVModuleNames));
  // The context here is the channel, not a module, and MF60MuteCallback casts it back accordingly.
  auto* mute = new CParameter(ePARAM_SIGNED, "Mute", ParamData(0), ParamData(0), ParamData(1), 0, 0, &MF60MuteCallback,
                              channel, sFXOffOn);
  module->SetNextParameter(mute);
  channel->SetParameterList(module);
}

// With no list yet, the blank itself becomes the head, so the caller must go on with the returned
// pointer rather than the one it passed in.
CParameter* CMF60::AddBlankParam(CEffectModule* module, CParameter* list, uint32_t page) {
  CParameter* blank = MakeParam(Blank(page), module);
  if (!list) return blank;
  list->AppendParameterToList(blank);
  return list;
}

CParameter* CMF60::SetModuleType(CEffectModule* module, uint32_t type) {
  if (!module) return nullptr;
  // An unchanged type keeps its chain and the values in it. A module that has no chain yet goes on
  // even when the type number matches, so its first chain does get built.
  if (module->GetParameterList() && module->GetType() == type) return module->GetParameterList();
  if (CParameter* old = module->GetParameterList()) {
    module->SetParameterList(nullptr);
    mRetired.push_back(old);  // may hold the parameter whose callback is running
  }
  // The page shown belonged to the old type: another type starts on its first page, so that
  // a shorter list is never shown as an empty page past its end.
  if (module->GetType() != type) module->SetCurrentPageIndex(0);
  module->SetType(type);
  CParameter* list = nullptr;
  // Types 2 to 4 share one table, and so do 10 to 12. A type without a case leaves the list null.
  switch (type) {
    case 1: list = BuildDistortParams(module); break;
    case 2:
    case 3:
    case 4: list = BuildModParams(module); break;
    case 5: list = BuildRotaryParams(module); break;
    case 6: list = BuildFModPanParams(module); break;
    case 7: list = BuildPitchParams(module); break;
    case 8: list = BuildPitchFdbkParams(module); break;
    case 9: list = BuildEQParams(module); break;
    case 10:
    case 11:
    case 12: list = BuildDelayParams(module); break;
    case 13: list = BuildStereoDelayParams(module); break;
    case 14: list = BuildReverbParams(module); break;
    case 15: list = BuildOutMixParams(module); break;
    case 16: list = BuildReverbInputParams(module); break;
    default: break;
  }
  const uint32_t index = module->GetIndex();
  // Modules 2 and 3 can change their type, so a selector goes in front of the rows, even when the
  // type has none. It starts at 0 whatever the type is; VariantChanged or ReadVariant puts the
  // right value in.
  if (index == 2 || index == 3) {
    auto* variant = index == 2 ? new CParameter(ePARAM_SIGNED, "Type", ParamData(0), ParamData(0), ParamData(6),
                                                kIdType, 0, &MF60ModTypeCallback, module, sFXModTypes)
                               : new CParameter(ePARAM_SIGNED, "Type", ParamData(0), ParamData(0), ParamData(3),
                                                kIdType, 0, &MF60DelayTypeCallback, module, sFXStereoModes);
    variant->SetNextParameter(list);
    list = variant;
  }
  module->SetParameterList(list);
  return list;
}

CParameter* CMF60::BuildDistortParams(CEffectModule* m) {
  // Blanks fill the pages up to five slots. Page 0 has four rows here because GetPageList puts the
  // Module selector before them; page 1 needs four blanks to bring Active to the fifth slot.
  return MakeList(m, {P("Distort", 0, 0, 0, 100), P("Level", 1, 0, 0, 100), P("Freq", 2, 0, 1, 5000, nullptr, " Hz", 1),
                      P("Depth", 3, 0, 0, 100), Blank(1), Blank(1), Blank(1), Blank(1), Active(1)});
}

CParameter* CMF60::BuildModParams(CEffectModule* m) {
  // Only three rows on page 0: Module and the Type selector take the other two of its five slots.
  // The same holds for the other tables used by modules 2 and 3.
  return MakeList(m, {P("Rate", 0, 0, 0, 99, sTenths), P("Depth", 1, 0, 0, 100), P("Feedback", 2, 0, -50, 50), Blank(1),
                      Blank(1), Blank(1), Blank(1), Active(1)});
}

CParameter* CMF60::BuildRotaryParams(CEffectModule* m) {
  return MakeList(m, {P("Speed 1", 0, 0, 0, 99, sTenths), P("Speed 2", 1, 0, 0, 99, sTenths),
                      P("Accel", 2, 0, 0, 99, sTenths), P("Depth", 3, 1, 0, 100), P("Init Spd", 4, 1, 0, 1, sFXSpeeds),
                      P("MIDI Ctl", 5, 1, 1, 127, nullptr, "", 1), P("Mode", 6, 1, 0, 1, sFXLevelToggle),
                      P("MIDI Ch", 7, 1, 0, 31, sMidiChannels), Blank(2), Blank(2), Blank(2), Blank(2), Active(2)});
}

CParameter* CMF60::BuildFModPanParams(CEffectModule* m) {
  return MakeList(m, {P("FM Rate", 0, 0, 0, 99, sTenths), P("FM Depth", 1, 0, 0, 100), P("FM Fdbck", 2, 0, 0, 100),
                      P("AM Rate", 3, 1, 0, 99, sTenths), P("AM Depth", 4, 1, 0, 100),
                      P("AM Mode", 5, 1, 0, 3, sFXPanModes), Blank(1), Active(1)});
}

CParameter* CMF60::BuildPitchParams(CEffectModule* m) {
  // The rows pair left with right, while the ids run by side: left is 0 and 1, right is 2 and 3.
  // The id, not the row's place, goes to the board, so rows may move but ids may not.
  return MakeList(m, {Blank(0), P("L Semi", 0, 0, -50, 50), P("R Semi", 2, 0, -50, 50), P("L Fine", 1, 1, -50, 50),
                      P("R Fine", 3, 1, -50, 50), Blank(1), Blank(1), Active(1)});
}

CParameter* CMF60::BuildPitchFdbkParams(CEffectModule* m) {
  // With delay and feedback added, the left side has ids 0 to 3 and the right side 4 to 7, so R
  // Semi is 4 here and not 2 as in BuildPitchParams.
  return MakeList(m, {Blank(0), P("L Semi", 0, 0, -50, 50), P("R Semi", 4, 0, -50, 50), P("L Fine", 1, 1, -50, 50),
                      P("R Fine", 5, 1, -50, 50), Blank(1), P("L Delay", 2, 1, 0, 275, nullptr, " ms"),
                      P("R Delay", 6, 1, 0, 275, nullptr, " ms"), P("L Fdbk", 3, 2, 0, 100), P("R Fdbk", 7, 2, 0, 100),
                      Blank(2), Blank(2), Active(2)});
}

CParameter* CMF60::BuildEQParams(CEffectModule* m) {
  // Rate and Depth carry ids 10 to 13 although they are shown beside their band's width. The three
  // frequency rows hold an index into their own run of names, which BoardOffset shifts for the
  // board.
  return MakeList(
      m, {Blank(0), Blank(0), P("Lo Freq", 0, 0, 0, 30, sFX16HzTo500Hz), P("Lo Gain", 1, 0, -37, 12, nullptr, " dB"),
          P("LM Freq", 2, 1, 0, 44, sFX40HzTo6k3Hz), P("LM Gain", 3, 1, -37, 12, nullptr, " dB"),
          P("LM Width", 4, 1, 0, 100), P("LM Rate", 10, 1, 0, 99, sTenths), P("LM Depth", 11, 1, 0, 100),
          P("HM Freq", 5, 2, 0, 44, sFX40HzTo6k3Hz), P("HM Gain", 6, 2, -37, 12, nullptr, " dB"),
          P("HM Width", 7, 2, 0, 100), P("HM Rate", 12, 2, 0, 99, sTenths), P("HM Depth", 13, 2, 0, 100),
          P("Hi Freq", 8, 3, 0, 30, sFX500HzTo16kHz), P("Hi Gain", 9, 3, -37, 12, nullptr, " dB"), Blank(3), Blank(3),
          Active(3)});
}

CParameter* CMF60::BuildDelayParams(CEffectModule* m) {
  return MakeList(m, {P("Delay", 0, 0, 0, 670, nullptr, " ms"), P("Fdbck", 1, 0, 0, 100, nullptr, " %"),
                      P("HF Damp", 2, 0, 0, 46, sFX100HzTo20kHz), P("Ping", 3, 1, -50, 50),
                      P("Fdbk Mon", 4, 1, 0, 1, sFXPrePost), Blank(1), Blank(1), Active(1)});
}

CParameter* CMF60::BuildStereoDelayParams(CEffectModule* m) {
  // Ids 0 to 2 are the left side and 3 to 5 the right; BoardOffset relies on this when it shifts
  // both 2 and 5.
  return MakeList(m, {Blank(0), P("L Delay", 0, 0, 0, 335, nullptr, " ms"), P("R Delay", 3, 0, 0, 335, nullptr, " ms"),
                      P("L Fdbck", 1, 1, 0, 100, nullptr, " %"), P("R Fdbck", 4, 1, 0, 100, nullptr, " %"),
                      P("LHF Damp", 2, 1, 0, 46, sFX100HzTo20kHz), P("RHF Damp", 5, 1, 0, 46, sFX100HzTo20kHz),
                      P("Fdbk Mon", 6, 1, 0, 1, sFXPrePost), Blank(2), Blank(2), Blank(2), Blank(2), Active(2)});
}

CParameter* CMF60::BuildReverbParams(CEffectModule* m) {
  // LF Damp uses the run that starts at the first frequency, so it needs no offset; HF Damp starts
  // at 1.0 kHz and is shifted by 40.
  return MakeList(m, {P("Type", 0, 0, 0, 6, sFXReverbTypes), P("Pre-Del", 1, 0, 0, 90), P("Decay", 2, 0, 0, 100),
                      P("Diffuse", 3, 0, 0, 100), P("Near", 4, 1, 0, 100), P("Level", 5, 1, 0, 100),
                      P("PAN", 6, 1, -50, 50, nullptr, "<"), P("LF Damp", 7, 1, 0, 40, sFX10HzTo1kHz),
                      P("HF Damp", 8, 1, 0, 26, sFX1kHzTo20kHz), Blank(2), Blank(2), Blank(2), Blank(2), Active(2)});
}

CParameter* CMF60::BuildOutMixParams(CEffectModule* m) {
  // This table has no Active row, so the module offers no on/off switch.
  return MakeList(m, {Blank(0), P("MdDelLev", 0, 0, 0, 100), P("MdDelPan", 1, 0, -50, 50, nullptr, "<"),
                      P("MdDelWid", 2, 0, 0, 100), P("Dir Sig", 3, 1, 0, 1, sFXOffOn), P("Path", 4, 1, -50, 50),
                      P("DstEQLv", 5, 1, 0, 100), P("DstEQPan", 6, 1, -50, 50, nullptr, "<")});
}

CParameter* CMF60::BuildReverbInputParams(CEffectModule* m) {
  // Channel 2 shows the FX1 sends and any other channel the FX2 ones, so the module must already
  // belong to its channel when its type is set.
  const bool rv3 = m && m->GetChannel() && m->GetChannel()->GetIndex() == 2;
  return MakeList(m, {P("RVB Inp", 0, 0, 0, 4, rv3 ? CValueNames(sFX1Sends) : CValueNames(sFX2Sends))});
}

// Gives the distance between a parameter's value, which counts from the start of its own run of
// names, and the board's value, which counts through the whole frequency series. EQ id 0 starts at
// 16 Hz, entry 4 of the series: its value 3 is 22 Hz and goes out as 7. Other parameters get 0 and
// pass unchanged.
int CMF60::BoardOffset(uint32_t type, uint32_t id) {
  id &= 0xFF;
  switch (type) {
    case 9:
      if (id == 0) return 4;
      if (id == 2 || id == 5) return 12;
      if (id == 8) return 34;
      return 0;
    case 10:
    case 11:
    case 12: return id == 2 ? 20 : 0;
    case 13: return id == 2 || id == 5 ? 20 : 0;
    case 14: return id == 8 ? 40 : 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------
// Pages

CEffectModule* CMF60::GetSelectedModule(uint32_t channelIndex) {
  CEffectChannel* channel = GetIndexedChannel(channelIndex);
  if (!channel) return nullptr;
  CParameter* selector = CParameter::FindParameterByID(channel->GetParameterList(), kIdModule, 0xFFFFFFFFu);
  if (!selector) return nullptr;
  const int32_t v = *selector;
  // The selector's value is the module's index in the channel; a negative one selects nothing.
  return v < 0 ? nullptr : channel->GetIndexedModule(uint32_t(v));
}

CParameter* CMF60::GetPageList(uint32_t channelIndex, bool* hasNextPage, bool* hasPrevPage) {
  CEffectChannel* channel = GetIndexedChannel(channelIndex);
  if (hasNextPage) *hasNextPage = false;
  if (hasPrevPage) *hasPrevPage = false;
  if (!channel) return nullptr;
  CParameter* selector = CParameter::FindParameterByID(channel->GetParameterList(), kIdModule, 0xFFFFFFFFu);
  CEffectModule* module = GetSelectedModule(channelIndex);
  if (!module) {
    // Without a module the selector is shown alone. Its link is cleared because it may still point
    // into the page of a module shown before.
    if (selector) selector->SetNextParameterInPage(nullptr);
    return selector;
  }
  CParameter* list = module->GetCurrentPageList();
  CParameter* head = list;
  if (module->GetCurrentPageIndex() == 0) {
    if (selector) {
      // The selector belongs to the channel, so it is linked in front of the module's page on
      // every call. Only page 0 gets it; later pages start with the module's own rows.
      selector->SetNextParameterInPage(list);
      head = selector;
    }
  } else if (hasPrevPage) {
    *hasPrevPage = true;
  }
  if (hasNextPage) *hasNextPage = module->HasNextPage() != 0;
  return head;
}

// ---------------------------------------------------------------------------------------
// Sync

void CMF60::SyncWithHardware() {
  for (uint32_t i = 0; i < mChannelCount; ++i) {
    CEffectChannel* channel = GetIndexedChannel(i);
    if (!channel) continue;
    channel->SyncWithHardware();
    for (CEffectModule* m = channel->GetModuleList(); m; m = m->GetNextModule()) m->SyncWithHardware();
  }
}

// ---------------------------------------------------------------------------------------
// Change callbacks

CMF60* CMF60::OwnerOf(CEffectModule* module) {
  // Callbacks have only their context to go by, so the board object is found through the module's
  // channel. A missing module, a missing channel or an effect of another class gives null, and the
  // callers then do nothing.
  CEffectChannel* channel = module ? module->GetChannel() : nullptr;
  return channel ? dynamic_cast<CMF60*>(channel->GetBaseFX()) : nullptr;
}

// Choosing a module only changes what GetSelectedModule and GetPageList return, so nothing is
// sent.
void CMF60::MF60ModuleSelectCallback(CParameter*, void*, unsigned char) {}

void CMF60::MF60MuteCallback(CParameter* p, void* context, unsigned char fromHardware) {
  auto* channel = static_cast<CEffectChannel*>(context);
  CMF60* fx = channel ? dynamic_cast<CMF60*>(channel->GetBaseFX()) : nullptr;
  if (!p || !fx) return;
  const uint32_t c = channel->GetIndex();
  CVelmoMsg msg(nullptr, 256, 0);
  if (!fromHardware) {
    const long v = int32_t(*p);
    fx->Send(msg, [&](uint8_t* b, size_t n) { return sBuilder.MakeSetChannelParam(b, n, c, v); });
    return;
  }
  // On the way in, a request that fails or a reply without data leaves the parameter's value as it
  // was.
  if (!fx->Send(msg, [&](uint8_t* b, size_t n) { return sBuilder.MakeGetChannelParam(b, n, c); })) return;
  const COlderReply r = ReplyOfMsg(msg);
  if (r.IsData())
    if (auto v = r.Byte(0)) StoreBoardValue(p, *v);
}

void CMF60::MF60ActiveCallback(CParameter* p, void* context, unsigned char fromHardware) {
  auto* module = static_cast<CEffectModule*>(context);
  CMF60* fx = OwnerOf(module);
  if (!p || !fx) return;
  const uint32_t c = module->GetChannel()->GetIndex(), m = module->GetIndex();
  CVelmoMsg msg(nullptr, 256, 0);
  if (!fromHardware) {
    const long v = int32_t(*p);
    // The on/off state has requests of its own that name just channel and module; the row's id is
    // not sent.
    fx->Send(msg, [&](uint8_t* b, size_t n) { return sBuilder.MakeSetModuleParam(b, n, c, m, v); });
    return;
  }
  if (!fx->Send(msg, [&](uint8_t* b, size_t n) { return sBuilder.MakeGetModuleParam(b, n, c, m); })) return;
  const COlderReply r = ReplyOfMsg(msg);
  if (r.IsData())
    if (auto v = r.Byte(0)) StoreBoardValue(p, *v);
}

void CMF60::MF60ParamCallback(CParameter* p, void* context, unsigned char fromHardware) {
  auto* module = static_cast<CEffectModule*>(context);
  CMF60* fx = OwnerOf(module);
  if (!p || !fx) return;
  const uint32_t c = module->GetChannel()->GetIndex(), m = module->GetIndex(), id = p->GetID() & 0xFF;
  // The offset is added on the way out and taken off on the way in. Both directions must use the
  // same one, or a frequency would shift each time it is written and read back.
  const int offset = BoardOffset(module->GetType(), id);
  CVelmoMsg msg(nullptr, 256, 0);
  if (!fromHardware) {
    // The value is already clamped to the parameter's range, so it fits 16 bits.
    const auto v = int16_t(int32_t(*p) + offset);
    fx->Send(msg, [&](uint8_t* b, size_t n) { return sBuilder.MakeSetParamValue(b, n, c, m, id, v); });
    return;
  }
  if (!fx->Send(msg, [&](uint8_t* b, size_t n) { return sBuilder.MakeGetParamValue(b, n, c, m, id); })) return;
  const COlderReply r = ReplyOfMsg(msg);
  if (!r.IsData()) return;
  const auto sign = r.Byte(0), hi = r.Byte(1), lo = r.Byte(2);
  if (!sign || !hi || !lo) return;  // a reply too short to hold the value changes nothing
  // The magnitude comes in two 7-bit halves with the sign in a byte of its own: 0, 5, 30 is 5 *
  // 128 + 30 = 670, and 1, 0, 37 is -37.
  int32_t v = (int32_t(*hi) << 7) | *lo;
  if (*sign) v = -v;
  StoreBoardValue(p, v - offset);
}

void CMF60::VariantChanged(CParameter* p, CEffectModule* module, uint32_t base) {
  const uint32_t c = module->GetChannel()->GetIndex(), m = module->GetIndex();
  // Read before the chain is replaced, as the new selector starts at 0 and needs this value copied
  // into it.
  const int32_t value = *p;
  const uint32_t type = uint32_t(value) + base;
  // The old list (with p) is only retired here, so p stays valid until the assignment that
  // called us has returned.
  CParameter* list = SetModuleType(module, type);
  if (CParameter* variant = CParameter::FindParameterByID(list, kIdType, 0xFFFFFFFFu))
    variant->SetValueDirect(ParamData(value));
  CVelmoMsg msg(nullptr, 256, 0);
  if (!Send(msg, [&](uint8_t* b, size_t n) { return sBuilder.MakeSetModuleState(b, n, c, m, long(type)); })) return;
  // The new rows hold only their start values, so once the board has taken the type, the module is
  // synchronised with it.
  if (!ReplyOfMsg(msg).IsError()) module->SyncWithHardware();
}

namespace {
// Reads a module's type into its variant parameter: type - base within [base, base + count).
void ReadVariant(CParameter* p, CEffectModule* module, CMF60* fx, uint32_t base, uint32_t count) {
  const uint32_t type = fx->QueryModuleType(module->GetChannel()->GetIndex(), module->GetIndex());
  // With base 2, type 5 gives 3, Rotary. A type outside the range, including the 0 of a failed
  // query, gives entry 1. Only the selector's value is set and the chain stays in place;
  // RefreshModules is what rebuilds it for a type read from the board.
  p->SetValueDirect(ParamData(type >= base && type < base + count ? int32_t(type - base) : 1));
}
}  // namespace

void CMF60::MF60ModTypeCallback(CParameter* p, void* context, unsigned char fromHardware) {
  auto* module = static_cast<CEffectModule*>(context);
  CMF60* fx = OwnerOf(module);
  if (!p || !fx) return;
  // Base 2 and count 7 cover types 2 to 8, one for each name in sFXModTypes; the sending branch
  // must use the same base.
  if (fromHardware) ReadVariant(p, module, fx, 2, 7);
  else fx->VariantChanged(p, module, 2);
}

void CMF60::MF60DelayTypeCallback(CParameter* p, void* context, unsigned char fromHardware) {
  auto* module = static_cast<CEffectModule*>(context);
  CMF60* fx = OwnerOf(module);
  if (!p || !fx) return;
  // Base 10 and count 4 cover types 10 to 13, matching sFXStereoModes.
  if (fromHardware) ReadVariant(p, module, fx, 10, 4);
  else fx->VariantChanged(p, module, 10);
}

}  // namespace VELMO_NS
