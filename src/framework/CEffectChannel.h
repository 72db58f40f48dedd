#pragma once
// One channel of an effects unit: a chain of modules and a parameter chain of its own.
#include <cstdint>
#include <string>

class CBaseFX;
class CEffectModule;
class CParameter;

class CEffectChannel {
 public:
  static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

  CEffectChannel();
  // A channel owns its module chain and parameter chain: copies would share them.
  CEffectChannel(const CEffectChannel&) = delete;
  CEffectChannel& operator=(const CEffectChannel&) = delete;
  // Destroys the parameter chain, then every module. The following channels belong to the
  // unit, which deletes them.
  virtual ~CEffectChannel();

  // Links the module at the end of the chain and makes this channel its owner.
  virtual void AppendModule(CEffectModule* module);
  virtual void SetIndex(uint32_t index) { mIndex = index; }
  virtual uint32_t GetIndex() { return mIndex; }
  // The first module whose GetIndex() equals n; null when none.
  virtual CEffectModule* GetIndexedModule(uint32_t n);
  virtual uint32_t GetNumModules();
  // Every parameter of the channel's own chain gets its callback with the flag 1, in chain
  // order (the modules are not included).
  virtual void SyncWithHardware();

  void SetName(std::string name) { mName = std::move(name); }
  std::string GetName() const { return mName; }
  void SetBaseFX(CBaseFX* fx) { mpBaseFX = fx; }
  CBaseFX* GetBaseFX() const { return mpBaseFX; }
  void SetNextChannel(CEffectChannel* c) { mpNext = c; }
  CEffectChannel* GetNextChannel() const { return mpNext; }
  CEffectModule* GetModuleList() const { return mpModules; }
  CParameter* GetParameterList() const { return mpParameters; }
  // The channel owns the chain from now on.
  void SetParameterList(CParameter* head) { mpParameters = head; }

 protected:
  void DeleteAllModules();

  CBaseFX* mpBaseFX = nullptr;
  CEffectChannel* mpNext = nullptr;
  CEffectModule* mpModules = nullptr;
  CParameter* mpParameters = nullptr;
  std::string mName;
  uint32_t mIndex = kNoIndex;
};
