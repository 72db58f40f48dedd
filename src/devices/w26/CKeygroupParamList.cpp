/*
 * Turns a list id into a chain of parameters and exchanges their values with the unit. The
 * constructor picks the family and argument for the id, then builds the chain from a static table.
 * Reading and writing carry the whole chain in one request, while the change callback sends or
 * re-reads a single parameter. Both paths go through Build, which chooses the message builder, and
 * both need a program and a keygroup before it may be called.
 */
#include "CKeygroupParamList.h"

#include <algorithm>

#include "CKeygroupData.h"
#include "CProgram.h"
#include "CW26Device.h"
#include "CW26Msg.h"
#include "CW26SysEx.h"

namespace VELMO_NS {

namespace {

using D = CKeygroupParamList::SDesc;

// Each row gives a name, the item number used in requests, the lowest and highest value, and
// whether the value is text. Row order is chain order, and so the order in which values travel.
D kLfo[] = {{"Rate", 80, 0, 100, false},     {"Delay", 81, 0, 100, false},      {"Depth", 82, 0, 100, false},
            {"Waveform", 83, 0, 6, false},   {"Phase", 84, 0, 360, false},      {"Shift", 85, -50, 50, false},
            {"MIDISync", 86, 0, 1, false},   {"MIDIClockDiv", 87, 0, 68, false}, {"Retrig", 88, 0, 1, false},
            {"LFOSync", 89, 0, 1, false}};
// Items 4 and 5 are looked up by number in OnParameterChange to keep the note range in order, so
// renumbering them here would silently switch that rule off.
D kMain[] = {{"GroupID", 1, 0, 100, false},    {"EditMode", 2, 0, 2, false},      {"LowNote", 4, 0, 127, false},
             {"HiNote", 5, 0, 127, false},     {"MuteGroup", 6, 0, 64, false},    {"FXOverride", 7, 0, 8, false},
             {"FXSEndLev", 8, -400, 60, false}, {"PlayTrig", 24, 0, 2, false},    {"TriggerVel", 25, 0, 130, false},
             {"Polyphony", 14, 1, 64, false},  {"FiltAtten", 35, 0, 5, false},    {"XFadeOn", 9, 0, 2, false},
             {"XFadeCurve", 10, 0, 2, false},  {"Level", 17, -600, 60, false},    {"Tune", 16, -3600, 3600, false}};
D kFilter[] = {{"FiltMode", 32, 0, 36, false}, {"FiltCutoff", 33, 0, 100, false}, {"FiltRes", 34, 0, 64, false}};
// The slots use the same item numbers as the main filter but allow modes only up to 7 instead of
// 36; the argument value in the request tells the two apart.
D kFilterSlot[] = {{"FiltMode", 32, 0, 7, false}, {"FiltCutoff", 33, 0, 100, false}, {"FiltRes", 34, 0, 64, false}};
D kAmpEnv[] = {{"Attack", 48, 0, 100, false},  {"Decay", 50, 0, 100, false}, {"Sustain", 51, 0, 100, false},
               {"Release", 52, 0, 100, false}, {"AttackHold", 67, 0, 1, false}};
// Items 48 and 50 to 52 also occur in the amplitude envelope under other names. The argument is 0
// there and 1 or 2 here, so the unit can tell which envelope is meant.
D kEnv[] = {{"Rate 1", 48, 0, 100, false}, {"Level 1", 49, 0, 100, false}, {"Rate 2", 50, 0, 100, false},
            {"Level 2", 51, 0, 100, false}, {"Rate 3", 52, 0, 100, false}, {"Level 3", 53, 0, 100, false},
            {"Rate 4", 54, 0, 100, false}, {"Level 4", 55, 0, 100, false}, {"Ref", 66, 0, 100, false}};
// Sample is the one text row in these tables; its range of 0 to 0 has no numeric meaning.
D kZone[] = {{"Sample", 1, 0, 0, true},       {"Level", 2, -600, 60, false},     {"Pan", 3, 0, 100, false},
             {"Output", 4, 0, 15, false},     {"Filter", 5, -100, 100, false},   {"Tune", 6, -3600, 3600, false},
             {"KeyTrack", 7, 0, 1, false},    {"Playback", 8, 0, 6, false},      {"ModStart", 9, -9999, 9999, false},
             {"LowVel", 10, 0, 255, false},   {"HiVel", 11, 0, 255, false},      {"Mute", 12, 0, 1, false},
             {"Solo", 13, 0, 1, false}};

// Takes the row count from the array type, so a table can gain rows without a count to keep in
// step.
template <size_t N>
std::pair<D*, size_t> T(D (&t)[N]) {
  return {t, N};
}

// Also decides which ids count as keygroup lists: ids such as 7 and 15 have no table and give a
// null pointer with a count of zero.
std::pair<D*, size_t> TableOf(uint32_t id) {
  switch (static_cast<uint32_t>(id)) {
    case 4: case 5: return T(kLfo);
    case 6: return T(kMain);
    case 8: return T(kFilter);
    case 9: case 10: case 11: return T(kFilterSlot);
    case 12: return T(kAmpEnv);
    case 13: case 14: return T(kEnv);
    case 16: case 17: case 18: case 19: return T(kZone);
    default: return {nullptr, 0};
  }
}

}  // namespace

bool CKeygroupParamList::IsKeygroupListID(uint32_t id) { return TableOf(id).first != nullptr; }

CKeygroupParamList::CKeygroupParamList(CKeygroupData* keygroup, ParamListID id)
    : CParameterList(id), mpProgram(keygroup ? keygroup->GetProgram() : nullptr), mpKeygroup(keygroup) {
  // The argument value is the position within a group of ids: list 10 gives 2 (10 - 8), list 14
  // gives 2 (14 - 12) and list 17 gives zone 2 (17 - 15). List 6 falls to the default and keeps
  // the header's argument type 33, meaning none.
  switch (static_cast<uint32_t>(id)) {
    case 4: case 5:
      mFamily = eFamilyLfo;
      mArgType = 0, mArgValue = id - 4;
      break;
    case 8: case 12:
      mArgType = 0, mArgValue = 0;
      break;
    case 9: case 10: case 11:
      mArgType = 0, mArgValue = id - 8;
      break;
    case 13: case 14:
      mArgType = 0, mArgValue = id - 12;
      break;
    case 16: case 17: case 18: case 19:
      mFamily = eFamilyZone;
      mZone = static_cast<unsigned char>(id - 15);
      mArgType = 0, mArgValue = mZone;
      break;
    default:
      break;
  }
  // A virtual call made during construction runs this class's version, even when a derived class
  // overrides it.
  CreateParameters();
}

CKeygroupParamList::~CKeygroupParamList() = default;

unsigned char CKeygroupParamList::CreateParameters() {
  // A chain that already exists is kept, so calling this again neither duplicates parameters nor
  // drops the old ones.
  if (GetParameterList()) return 1;
  auto [table, count] = TableOf(mID);
  CIntParameter* head = nullptr;
  for (size_t i = 0; i < count; ++i) {
    // Static, so the pointer given to a text value stays valid after the loop.
    static char empty[1] = "";
    CParamVal value = table[i].text ? CParamVal(empty) : CParamVal(uint32_t(0));
    auto* p = new CIntParameter(value, &table[i].name, table[i].min, table[i].max, 0x61, table[i].item,
                                &CKeygroupParamList::OnParameterChange, this, nullptr);
    // Appending keeps the table's order, which the reply relies on because its values fill the
    // chain in sequence.
    if (head)
      head->AppendParameterToList(p);
    else
      head = p;
  }
  SetParameterList(head);
  return 1;
}

CW26Device* CKeygroupParamList::Device() const { return mpProgram ? mpProgram->GetDevice() : nullptr; }

// Returns the length of the request written to buf, which callers pass to SetDataLen. The program
// and the keygroup are used unchecked, so callers test them first.
uint32_t CKeygroupParamList::Build(unsigned char* buf, CIntParameter* first, bool chain, bool set) const {
  const uint32_t handle = mpProgram->GetHandle();
  const uint32_t wire = mpKeygroup->GetWireIndex();
  if (mFamily == eFamilyZone) {
    if (set)
      return chain ? CW26SysEx::MakeSetIndexedParamListMsg(buf, first, handle, wire, mArgType, mArgValue)
                   : CW26SysEx::MakeSetIndexedParamMsg(buf, first, handle, wire, mArgType, mArgValue);
    return chain ? CW26SysEx::MakeGetIndexedParamListMsg(buf, first, handle, wire, mArgType, mArgValue)
                 : CW26SysEx::MakeGetIndexedParamMsg(buf, first, handle, wire, mArgType, mArgValue);
  }
  if (set) {
    // An LFO list uses the indexed form only when setting the whole chain; its single sets and all
    // its gets take the sub-parameter builders below.
    if (chain && mFamily == eFamilyLfo)
      return CW26SysEx::MakeSetIndexedParamListMsg(buf, first, handle, wire, mArgType, mArgValue);
    return chain ? CW26SysEx::MakeSetSubParamListMsg(buf, first, handle, wire, mArgType, mArgValue)
                 : CW26SysEx::MakeSetSubParamMsg(buf, first, handle, wire, mArgType, mArgValue);
  }
  return chain ? CW26SysEx::MakeGetSubParamListMsg(buf, first, handle, wire, mArgType, mArgValue)
               : CW26SysEx::MakeGetSubParamMsg(buf, first, handle, wire, mArgType, mArgValue);
}

unsigned char CKeygroupParamList::ReadFromDevice() {
  CW26Device* device = Device();
  CIntParameter* head = GetParameterList();
  if (!device || !mpKeygroup || !head) return 1;
  // Room for the frame and for a reply of one value per parameter (a text takes 66 bytes).
  const uint32_t size = 32 + 72 * CIntParameter::CountParameters(head);
  CW26Msg msg(device->GetMaster(), mpProgram, size);
  msg.SetDataLen(Build(msg.GetData(), head, true, false));
  msg.Send();
  // Any status other than 'R' leaves the parameters with the values they had, and the answer is
  // still 1.
  if (msg.GetReplyStatus() == 'R') msg.FillParameters(head);
  return 1;
}

unsigned char CKeygroupParamList::WriteToDevice() {
  CW26Device* device = Device();
  CIntParameter* head = GetParameterList();
  if (!device || !mpKeygroup || !head) return 0;
  // The main list with its 15 parameters gets 32 + 72 * 15 = 1112 bytes.
  const uint32_t size = 32 + 72 * CIntParameter::CountParameters(head);
  CW26Msg msg(device->GetMaster(), mpProgram, size);
  msg.SetDataLen(Build(msg.GetData(), head, true, true));
  msg.Send();
  return msg.GetReplyStatus() == 'D' ? 1 : 0;
}

// With sync set, the value is fetched from the unit into the parameter; otherwise the parameter's
// value is sent to the unit.
void CKeygroupParamList::OnParameterChange(CIntParameter* param, void* context, unsigned char sync, unsigned char) {
  auto* list = static_cast<CKeygroupParamList*>(context);  // set as this list at creation
  if (!param || !list || !list->mpProgram || !list->mpKeygroup) return;
  CW26Device* device = list->Device();
  if (!device) return;
  if (sync) {
    CW26Msg msg(device->GetMaster(), list->mpProgram, 160);
    msg.SetDataLen(list->Build(msg.GetData(), param, false, false));
    msg.Send();
    const SW26Value* v = msg.GetReplyStatus() == 'R' ? msg.GetNextValue() : nullptr;
    // A refused request, an empty reply or a value of type eTypeRest leaves the parameter
    // untouched.
    if (v && v->mType != CW26SysEx::eTypeRest) param->SetValueDirect(CW26Msg::ToParamVal(*v));
    return;
  }
  // Restricted to list 6 because items 4 and 5 mean something else in other lists, for example
  // Output and Filter in a zone.
  if (list->mID == 6) {
    // A keygroup's range never turns inside out: the low note stays at or below the high
    // note as held, and the other way round.
    CIntParameter* low = CIntParameter::FindParameterByID(list->GetParameterList(), 0x61, 4);
    CIntParameter* high = CIntParameter::FindParameterByID(list->GetParameterList(), 0x61, 5);
    if (low && high) {
      const uint32_t lo = uint32_t(low->GetParamVal().Get32bits()), hi = uint32_t(high->GetParamVal().Get32bits());
      // Corrected before the request is built, so the unit receives the clamped note: with the
      // high note at 60, a low note set to 72 goes out as 60.
      if (param == low && lo > hi) low->SetValueDirect(high->GetParamVal());
      if (param == high && hi < lo) high->SetValueDirect(low->GetParamVal());
    }
  }
  // Declared outside the block so that it outlives the message, which is destroyed before the
  // program is marked.
  uchar status = 0;
  {
    CW26Msg msg(device->GetMaster(), list->mpProgram, 160);
    msg.SetDataLen(list->Build(msg.GetData(), param, false, true));
    msg.Send();
    status = msg.GetReplyStatus();
  }
  if (status == 'D') list->mpProgram->SetModified(1);
}

}  // namespace VELMO_NS
