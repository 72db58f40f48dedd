#pragma once
// The unit's effects option board: a CBaseFX whose channels, modules and parameters are built
// from what the board reports (channel count, module count per channel, module type per
// slot). Every parameter is bound to the board through a change callback: assigning a value
// sends it, a sync reads it back. All traffic is synchronous through the unit's device node.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/CBaseFX.h"
#include "protocol/CFXSysExBuilder.h"

class CEffectChannel;
class CEffectModule;
class CParameter;
class CVelmoMsg;

namespace VELMO_NS {

class CK34Device;

class CMF60 : public CBaseFX {
 public:
  // Parameter ids of the model's own (the board's parameter numbers are 0..13).
  static constexpr uint32_t kIdModule = 1000;
  static constexpr uint32_t kIdType = 1001;
  static constexpr uint32_t kIdActive = 1002;
  static constexpr uint32_t kIdBlank = 1003;
  // Most channels and modules per channel the model builds: the board has four channels of
  // at most six modules, and a reply claiming more would only cost thousands of requests.
  static constexpr uint32_t kMaxChannels = 4;
  static constexpr uint32_t kMaxModules = 6;

  // Asks the unit for the board and builds the model; without a board (or in demo mode) the
  // model has no channels.
  explicit CMF60(CK34Device* device);
  ~CMF60() override;

  // Asks the unit (false at once in demo mode).
  unsigned char IsHardwarePresent() override;
  // Reads every value from the board, the variant selectors' module types included.
  void SyncWithHardware() override;

  // The answer of IsHardwarePresent at construction.
  unsigned char IsBoardPresent() const { return mBoardPresent; }
  CK34Device* GetDevice() const { return mpDevice; }
  uint32_t GetChannelCount() const { return mChannelCount; }

  uint8_t QueryNumChannels();
  uint8_t QueryNumModules(uint32_t channel);
  uint8_t QueryModuleType(uint32_t channel, uint32_t module);

  // Re-reads every module's type and rebuilds the lists whose type changed.
  void RefreshModules();
  void BuildChannelParams(CEffectChannel* channel);
  // Gives the module the list of `type` (kept when the type is unchanged); answers the list.
  CParameter* SetModuleType(CEffectModule* module, uint32_t type);
  CParameter* AddBlankParam(CEffectModule* module, CParameter* list, uint32_t page);

  CParameter* BuildDistortParams(CEffectModule* m);
  CParameter* BuildModParams(CEffectModule* m);
  CParameter* BuildRotaryParams(CEffectModule* m);
  CParameter* BuildFModPanParams(CEffectModule* m);
  CParameter* BuildPitchParams(CEffectModule* m);
  CParameter* BuildPitchFdbkParams(CEffectModule* m);
  CParameter* BuildEQParams(CEffectModule* m);
  CParameter* BuildDelayParams(CEffectModule* m);
  CParameter* BuildStereoDelayParams(CEffectModule* m);
  CParameter* BuildReverbParams(CEffectModule* m);
  CParameter* BuildOutMixParams(CEffectModule* m);
  CParameter* BuildReverbInputParams(CEffectModule* m);

  // The channel's module chosen by its "Module" parameter; null when there is none.
  CEffectModule* GetSelectedModule(uint32_t channel);
  // What the editor shows for a channel: page 0 starts with the channel's "Module"
  // selector. Null when the channel does not exist; only the selector when the selected
  // module does not exist.
  CParameter* GetPageList(uint32_t channel, bool* hasNextPage, bool* hasPrevPage);

  // The board value of a module parameter is its value plus this (frequency tables that
  // start later in the board's series of frequencies).
  static int BoardOffset(uint32_t type, uint32_t id);

  // Change callbacks (context: the channel for channel parameters, else the module).
  static void MF60ModuleSelectCallback(CParameter* p, void* context, unsigned char fromHardware);
  static void MF60MuteCallback(CParameter* p, void* context, unsigned char fromHardware);
  static void MF60ActiveCallback(CParameter* p, void* context, unsigned char fromHardware);
  static void MF60ParamCallback(CParameter* p, void* context, unsigned char fromHardware);
  static void MF60ModTypeCallback(CParameter* p, void* context, unsigned char fromHardware);
  static void MF60DelayTypeCallback(CParameter* p, void* context, unsigned char fromHardware);

  static const CFXSysExBuilder& Builder();

 private:
  template <class F>
  bool Send(CVelmoMsg& msg, F build);
  // Sends and answers reply byte `at` of an 'R' reply, 0 otherwise.
  template <class F>
  uint8_t QueryByte(F build);
  void VariantChanged(CParameter* p, CEffectModule* module, uint32_t base);
  static CMF60* OwnerOf(CEffectModule* module);

  unsigned char mBoardPresent = 0;
  CK34Device* mpDevice;
  uint32_t mChannelCount = 0;
  // Lists replaced while one of their parameters may still be in use (a variant change
  // replaces the list of the parameter whose callback is running); freed on the next
  // refresh and with the model.
  std::vector<CParameter*> mRetired;
};

}  // namespace VELMO_NS
