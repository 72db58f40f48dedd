#pragma once
// The settings of one sample in a unit's memory: type, length, rate, bit depth, channels,
// pitch, tune, loop mode and region count. The whole list is read from the unit with one
// request; every change the user makes to one parameter is sent to the unit at once.
#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/CParameterList.h"

namespace VELMO_NS {

class CSample;

class CSampleParamList : public CParameterList {
 public:
  // The list id of a sample's (and a multi's) settings.
  static constexpr ParamListID kListID = static_cast<ParamListID>(20);
  // The by-handle kind every parameter of the list is addressed with.
  static constexpr uint8_t kSection = 0x60;
  // Item ids.
  enum : uint8_t {
    kType = 0x54,
    kLength = 0x50,
    kRate = 0x51,
    kBitDepth = 0x52,
    kNumChannels = 0x55,
    kPitch = 0x24,
    kTune = 0x25,
    kLoopMode = 0x26,
    kNumRegions = 0x44,
  };

  // Request buffers. A set of the whole list carries up to nine values of up to eight
  // payload bytes each behind a length and an item byte: more than a default 80 bytes.
  static constexpr uint32_t kReadBufferSize = 256;
  static constexpr uint32_t kWriteBufferSize = 256;

  // The values of the list's parameters, in their order: what a listed sample keeps of its
  // settings until its list is asked for (one list per sample is a cost a folder of tens of
  // thousands of samples feels).
  static constexpr size_t kCount = 9;
  using Values = std::array<CParamVal, kCount>;

  explicit CSampleParamList(CSample* sample);
  ~CSampleParamList() override;

  // One list, made once, that reads and shows the settings of samples without a list of their
  // own: it is pointed at a sample, given that sample's values, and answers for it.
  static CSampleParamList& Shared();
  // Where a parameter stands in the list (kCount for an item id the list does not have).
  static size_t IndexOf(uint8_t item);
  void SetSample(CSample* sample) { mpSample = sample; }
  // The values as they stand, and the values put back without telling the unit (the length is
  // then shown by the rate again). A null `values` puts back those of a new list.
  void StoreValues(Values& values) const;
  void LoadValues(const Values* values);

  unsigned char CreateParameters() override;
  // Reads every parameter from the unit; 1 when the unit answered with values.
  unsigned char ReadFromDevice() override;
  // Sends every parameter to the unit; 1 when the unit accepted them.
  unsigned char WriteToDevice() override;

  CIntParameter* Find(uint8_t item) const;
  CSample* GetSample() const { return mpSample; }

  // The change callback of every parameter: sends the parameter to the unit.
  static void OnParamChanged(CIntParameter* param, void* context, unsigned char sync, unsigned char adjust);

 private:
  // The length is shown as time by the rate it was recorded at.
  void ApplyRate();
  CSample* mpSample = nullptr;
};

}  // namespace VELMO_NS
