/*
 * Holds the settings of a sample as a chain of nine parameters and exchanges them with the unit by
 * the sample's handle. A list either belongs to one sample or is the shared one, which is pointed
 * at a sample and loaded with its values before a read. The parameters must be created before
 * values can be loaded or read, and their order is also the index order of a Values array.
 * Whenever values are loaded or read, the length is given the rate again.
 */
#include "model/CSampleParamList.h"

#include <string>

#include "model/CSample.h"
#include "model/CW26Device.h"
#include "protocol/CW26Msg.h"
#include "protocol/CW26SysEx.h"
#include "framework/CNoteParameter.h"
#include "framework/CSampleLengthParameter.h"
#include "framework/CTuningParameter.h"
#include "framework/ValueNames.h"

namespace VELMO_NS {

namespace {

// The parameters are given the addresses of these names, which is why they are static objects and
// not temporaries.
std::string sType = "Type";
std::string sLength = "Length";
std::string sRate = "Rate";
std::string sBDepth = "BDepth";
std::string sNumChans = "NumChans";
std::string sPitch = "Pitch";
std::string sTune = "Tune";
std::string sLoopMode = "LoopMode";
std::string sNumRegions = "NumRegions";

}  // namespace

// Makes no parameters: until CreateParameters has run, reads and writes return 0 without sending.
CSampleParamList::CSampleParamList(CSample* sample) : CParameterList(kListID), mpSample(sample) {}

CSampleParamList::~CSampleParamList() = default;

unsigned char CSampleParamList::CreateParameters() {
  // A repeated call starts over with zeros, where the program lists would keep their chain.
  DestroyParameters();
  const CParamVal zero(uint32_t(0));
  // The context is fixed here, and a later SetSample does not alter it. The shared list is created
  // without a sample, so its parameters carry null and OnParamChanged sends nothing for them.
  void* ctx = mpSample;
  auto add = [&](CIntParameter* p) { AddParameter(p); };
  // The order of these calls must match kOrder in IndexOf; a parameter added here needs its place
  // there and a larger kCount.
  add(new CIntParameter(zero, &sType, 0, 1, kSection, kType, &OnParamChanged, ctx, nullptr, sRamVirtualNames));
  add(new CSampleLengthParameter(zero, &sLength, 0, -1, kSection, kLength, &OnParamChanged, ctx, nullptr));
  add(new CIntParameter(zero, &sRate, 0, -1, kSection, kRate, &OnParamChanged, ctx, nullptr));
  add(new CIntParameter(zero, &sBDepth, 0, 127, kSection, kBitDepth, &OnParamChanged, ctx, nullptr));
  add(new CIntParameter(zero, &sNumChans, 0, 127, kSection, kNumChannels, &OnParamChanged, ctx, nullptr));
  add(new CNoteParameter(zero, &sPitch, 0, 127, kSection, kPitch, &OnParamChanged, ctx, nullptr));
  add(new CTuningParameter(zero, &sTune, -5000, 5000, kSection, kTune, &OnParamChanged, ctx, nullptr));
  add(new CIntParameter(zero, &sLoopMode, 0, 2, kSection, kLoopMode, &OnParamChanged, ctx, nullptr, sLoopModeNames));
  add(new CIntParameter(zero, &sNumRegions, 0, 127, kSection, kNumRegions, &OnParamChanged, ctx, nullptr));
  return 1;
}

// Length and rate are separate parameters, so this must follow any change of values that bypasses
// the callback. An empty chain is left alone, and a missing rate counts as 0.
void CSampleParamList::ApplyRate() {
  if (auto* length = dynamic_cast<CSampleLengthParameter*>(Find(kLength))) {
    const CIntParameter* rate = Find(kRate);
    length->SetSampleRate(rate ? uint32_t(rate->GetParamVal().Get32bits()) : 0);
  }
}

// The values of the last sample stay in the list, so each user must load its own before reading or
// showing anything.
CSampleParamList& CSampleParamList::Shared() {
  static CSampleParamList* shared = [] {
    auto* list = new CSampleParamList(nullptr);  // lives until the process ends
    list->CreateParameters();
    return list;
  }();
  return *shared;
}

size_t CSampleParamList::IndexOf(uint8_t item) {
  // The order CreateParameters makes them in.
  static constexpr uint8_t kOrder[kCount] = {kType,  kLength, kRate,     kBitDepth,  kNumChannels,
                                             kPitch, kTune,   kLoopMode, kNumRegions};
  // For example, kPitch is found at index 5, while an unknown id gives 9, which CSample::Value
  // rejects as outside its array.
  for (size_t i = 0; i < kCount; ++i)
    if (kOrder[i] == item) return i;
  return kCount;
}

void CSampleParamList::StoreValues(Values& values) const {
  size_t i = 0;
  // Stops at the shorter of chain and array; entries past the end of a short chain keep their old
  // contents.
  for (const CIntParameter* p = GetParameterList(); p && i < kCount; p = p->GetNextParameter())
    values[i++] = p->GetParamVal();
}

void CSampleParamList::LoadValues(const Values* values) {
  const CParamVal zero(uint32_t(0));  // what CreateParameters gives every parameter
  size_t i = 0;
  // Every parameter is overwritten, with zero if there are no values, so nothing of the previous
  // sample remains in the shared list.
  for (CIntParameter* p = GetParameterList(); p && i < kCount; p = p->GetNextParameter(), ++i)
    p->SetValueDirect(values ? (*values)[i] : zero);
  ApplyRate();
}

CIntParameter* CSampleParamList::Find(uint8_t item) const {
  return CIntParameter::FindParameterByID(GetParameterList(), kSection, item);
}

unsigned char CSampleParamList::ReadFromDevice() {
  CIntParameter* head = GetParameterList();
  CW26Device* device = mpSample ? mpSample->GetDevice() : nullptr;
  if (!head || !device) return 0;
  bool filled = false;
  {
    CW26Msg msg(device->GetMaster(), mpSample, kReadBufferSize);
    msg.SetDataLen(CW26SysEx::MakeGetParamListMsg(msg.GetData(), head, mpSample->GetHandle(), CW26SysEx::eTypeNone, 0));
    msg.Send();
    // FillParameters runs only on an 'R' reply; with any other status the chain keeps its values.
    filled = msg.GetReplyStatus() == 'R' && msg.FillParameters(head);
  }
  // Runs after a failed read too, and then applies the rate the list already holds.
  ApplyRate();
  CIntParameter::Dump(head);
  return filled ? 1 : 0;
}

unsigned char CSampleParamList::WriteToDevice() {
  CIntParameter* head = GetParameterList();
  CW26Device* device = mpSample ? mpSample->GetDevice() : nullptr;
  if (!head || !device) return 0;
  CW26Msg msg(device->GetMaster(), mpSample, kWriteBufferSize);
  msg.SetDataLen(CW26SysEx::MakeSetParamListMsg(msg.GetData(), head, mpSample->GetHandle(), CW26SysEx::eTypeNone, 0));
  msg.Send();
  return msg.GetReplyStatus() == 'D' ? 1 : 0;
}

// The context is the sample itself, not the list as in the program lists. The sync argument is
// ignored: each call sends a set.
void CSampleParamList::OnParamChanged(CIntParameter* param, void* context, unsigned char, unsigned char) {
  auto* sample = static_cast<CSample*>(context);
  if (!param || !sample || !sample->GetDevice()) return;
  {
    CW26Msg msg(sample->GetDevice()->GetMaster(), sample, 80);
    msg.SetDataLen(CW26SysEx::MakeSetParamMsg(msg.GetData(), param, sample->GetHandle(), CW26SysEx::eTypeNone, 0));
    msg.Send();
  }
  // The view is refreshed whatever the unit replied, once the message is gone.
  sample->RefreshView();
}

}  // namespace VELMO_NS
