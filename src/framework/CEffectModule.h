#pragma once
// One module of an effects channel: a parameter chain grouped into pages for display.
#include <cstdint>
#include <string>

class CEffectChannel;
class CParameter;

class CEffectModule {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  CEffectModule();
  // A module owns its parameter chain: copies would share it.
  CEffectModule(const CEffectModule&) = delete;
  CEffectModule& operator=(const CEffectModule&) = delete;
  // Destroys the parameter chain. The following modules belong to the channel.
  virtual ~CEffectModule();

  virtual void SetIndex(uint32_t index) { mIndex = index; }
  virtual uint32_t GetIndex() { return mIndex; }
  // Every parameter's callback with the flag 1, in chain order.
  virtual void SyncWithHardware();

  void SetName(std::string name) { mName = std::move(name); }
  std::string GetName() const { return mName; }
  void SetType(uint32_t type) { mType = type; }
  uint32_t GetType() const { return mType; }
  void SetChannel(CEffectChannel* c) { mpChannel = c; }
  CEffectChannel* GetChannel() const { return mpChannel; }
  void SetNextModule(CEffectModule* m) { mpNext = m; }
  CEffectModule* GetNextModule() const { return mpNext; }
  CParameter* GetParameterList() const { return mpParameters; }
  // The module owns the chain from now on.
  void SetParameterList(CParameter* head) { mpParameters = head; }
  void SetCurrentPageIndex(uint32_t page) { mCurrentPage = page; }
  uint32_t GetCurrentPageIndex() const { return mCurrentPage; }

  // The parameters of the current page, linked afresh through their next-in-page links.
  CParameter* GetCurrentPageList();
  // 1 when some parameter lies on a page after the current one.
  unsigned char HasNextPage();

 protected:
  uint32_t mType = kNone;
  std::string mName;
  CEffectModule* mpNext = nullptr;
  CEffectChannel* mpChannel = nullptr;
  CParameter* mpParameters = nullptr;
  uint32_t mIndex = kNone;
  uint32_t mCurrentPage = 0;
};
