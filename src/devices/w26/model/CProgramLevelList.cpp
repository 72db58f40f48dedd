/*
 * Builds a chain of parameters from a table and carries their values between a program and its
 * unit, either the whole chain in one message or a single parameter when it changes. The chain
 * functions and the change callback are static and are handed the program or the list, so the
 * voice list runs on them too. Each finds the sending device, builds its request inside a CW26Msg,
 * sends it and goes by the reply status: 'R' brings values, 'D' means accepted.
 */
#include "model/CProgramLevelList.h"

#include "model/CProgram.h"
#include "model/CProgramVoiceList.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "model/W26ParamTable.h"

namespace VELMO_NS {

namespace {

using enum EW26Param;

using C = EW26ParamClass;

// Rows are positional: label, parameter id, lowest and highest value, then class and value names.
// A row with names therefore has to spell out C::Int to reach the last place.
SW26ParamDesc kLevelTable[] = {
    {"Level", kProgramLevel, -600, 60, C::Db},
    {"Tune", kProgramTune, -3600, 3600, C::Tuning},
    {"BendUp", kBendUp, 0, 24},
    {"BendDown", kBendDown, 0, 24},
    {"BendMode", kBendMode, 0, 1, C::Int, sNormalHeldNames},
    {"Aftertouch", kAftertouch, -12, 12},
    {"PortaOn", kPortamento, 0, 2},
    {"PortaMode", kPortamentoMode, 0, 1, C::Int, sTimeRateNames},
    {"PortaTime", kPortamentoTime, 0, 100},
    {"GlissMode", kGlissandoMode, 0, 100, C::Int, sPortaGlissNames},
    {"Legato", kLegato, 0, 2, C::Int, sOffPitchLoopNames},
    {"XFadeOn", kProgramXFadeOn, 0, 1, C::Int, sOffOnNames},
    {"XFadeType", kProgramXFadeType, 0, 2, C::Int, sCurveNames},
    {"Transpose", kTranspose, -36, 36},
};

constexpr uint32_t kNone = CW26SysEx::eTypeNone;

// The callback context arrives untyped; the dynamic casts find out which program list it is. Any
// other list gives null, and the callback then sends nothing.
CProgram* ProgramOf(void* list) {
  auto* base = static_cast<CParameterList*>(list);
  if (auto* level = dynamic_cast<CProgramLevelList*>(base)) return level->GetProgram();
  if (auto* voice = dynamic_cast<CProgramVoiceList*>(base)) return voice->GetProgram();
  return nullptr;
}

// Null passes through each step, so callers test one pointer to cover a missing program, device or
// master.
CW26Device* SenderOf(CProgram* program) {
  CW26Device* device = program ? program->GetDevice() : nullptr;
  return device ? device->GetMaster() : nullptr;
}

// Room for the frame and a reply of one value per parameter (a text takes 66 bytes).
uint32_t ChainBufferSize(CIntParameter* head) { return 32 + 72 * CIntParameter::CountParameters(head); }

}  // namespace

CProgramLevelList::CProgramLevelList(CProgram* program) : CParameterList(ParamListID(2)), mpProgram(program) {
  CreateParameters();
}

CProgramLevelList::~CProgramLevelList() = default;

unsigned char CProgramLevelList::CreateParameters() {
  if (!GetParameterList()) SetParameterList(MakeW26ParamChain(kLevelTable, 0x62, &OnParameterChange, this));
  return 1;
}

// Returns 1 on every path; the parameters are filled only when the unit replies 'R'.
unsigned char CProgramLevelList::ReadChain(CProgram* program, CIntParameter* head) {
  CW26Device* sender = SenderOf(program);
  if (!sender || !head) return 1;
  // Sized by the chain because the reply comes back in the same message: 14 parameters give 32 +
  // 72 * 14 = 1040 bytes.
  CW26Msg msg(sender, program, ChainBufferSize(head));
  msg.SetDataLen(CW26SysEx::MakeGetParamListMsg(msg.GetData(), head, program->GetHandle(), kNone, 0));
  msg.Send();
  if (msg.GetReplyStatus() == 'R') msg.FillParameters(head);
  return 1;
}

unsigned char CProgramLevelList::WriteChain(CProgram* program, CIntParameter* head) {
  CW26Device* sender = SenderOf(program);
  if (!sender || !head) return 0;
  CW26Msg msg(sender, program, ChainBufferSize(head));
  msg.SetDataLen(CW26SysEx::MakeSetParamListMsg(msg.GetData(), head, program->GetHandle(), kNone, 0));
  msg.Send();
  return msg.GetReplyStatus() == 'D' ? 1 : 0;
}

unsigned char CProgramLevelList::ReadFromDevice() { return ReadChain(mpProgram, GetParameterList()); }

unsigned char CProgramLevelList::WriteToDevice() { return WriteChain(mpProgram, GetParameterList()); }

void CProgramLevelList::OnParameterChange(CIntParameter* param, void* list, unsigned char sync, unsigned char) {
  CProgram* program = list ? ProgramOf(list) : nullptr;
  CW26Device* sender = SenderOf(program);
  // A sender exists only if the program does, so the program needs no test of its own below.
  if (!param || !sender) return;
  uchar status = 0;
  {
    CW26Msg msg(sender, program, 80);
    if (sync) msg.SetDataLen(CW26SysEx::MakeGetParamMsg(msg.GetData(), param, program->GetHandle(), kNone, 0));
    else msg.SetDataLen(CW26SysEx::MakeSetParamMsg(msg.GetData(), param, program->GetHandle(), kNone, 0));
    msg.Send();
    status = msg.GetReplyStatus();
    if (sync) {
      // A reply without a value, or with one of type eTypeRest, leaves the parameter as it was.
      // SetValueDirect does not tell the unit, so reading a value back sends no new change.
      const SW26Value* v = status == 'R' ? msg.GetNextValue() : nullptr;
      if (v && v->mType != CW26SysEx::eTypeRest) param->SetValueDirect(CW26Msg::ToParamValFor(*v, param));
      return;
    }
  }
  // Only a set gets here, as the read branch has returned. The status was copied out so that the
  // message is gone before the program is marked.
  if (status == 'D') program->SetModified(1);
}

}  // namespace VELMO_NS
