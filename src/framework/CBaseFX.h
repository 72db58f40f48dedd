#pragma once
// An effects unit described generically: channels, each with modules, and a parameter chain
// on each level. A plug-in derives its own unit and says whether its board is fitted.
#include <cstdint>
#include <string>

class CEffectChannel;
class CParameter;

class CBaseFX {
 public:
  CBaseFX();
  // A unit owns its channel chain and parameter chain: copies would share them.
  CBaseFX(const CBaseFX&) = delete;
  CBaseFX& operator=(const CBaseFX&) = delete;
  // Destroys the parameter chain, then every channel.
  virtual ~CBaseFX();

  virtual unsigned char IsHardwarePresent() = 0;
  virtual uint32_t GetNumChannels();
  // The first channel whose GetIndex() equals n (not the n-th position); null when none.
  virtual CEffectChannel* GetIndexedChannel(uint32_t n);
  // Links the channel at the end of the chain and makes this unit its owner.
  virtual void AppendChannel(CEffectChannel* channel);
  virtual void SyncWithHardware() = 0;

  void SetName(std::string name) { mName = std::move(name); }
  std::string GetName() const { return mName; }
  CEffectChannel* GetChannelList() const { return mpChannels; }
  CParameter* GetParameterList() const { return mpParameters; }
  // The unit owns the chain from now on.
  void SetParameterList(CParameter* head) { mpParameters = head; }

 protected:
  void DeleteAllChannels();

  std::string mName;
  CEffectChannel* mpChannels = nullptr;
  CParameter* mpParameters = nullptr;
};
