#pragma once
// The settings of one sample in a unit's memory: type, length, rate, bit depth, channels,
// pitch, tune, loop mode and region count. The whole list is read from the unit with one
// request; every change the user makes to one parameter is sent to the unit at once.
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

  explicit CSampleParamList(CSample* sample);
  ~CSampleParamList() override;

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
  CSample* mpSample = nullptr;
};

}  // namespace VELMO_NS
