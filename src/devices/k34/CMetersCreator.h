#pragma once
// Owner of one device's meters window: made and opened on the first Show, then only shown or
// hidden, deleted with the creator.
namespace VELMO_NS {

class CK34Device;
class CK34MetersFrame;

class CMetersCreator {
 public:
  CMetersCreator() = default;
  virtual ~CMetersCreator();
  CMetersCreator(const CMetersCreator&) = delete;
  CMetersCreator& operator=(const CMetersCreator&) = delete;

  void Show(CK34Device* device, bool show);
  bool IsShown() const { return mShown; }
  void OnWindowClosed() { mShown = false; }

  CK34MetersFrame* GetFrame() const { return mpFrame; }
  CK34Device* GetDevice() const { return mpDevice; }

 private:
  CK34MetersFrame* mpFrame = nullptr;
  CK34Device* mpDevice = nullptr;
  bool mShown = false;
};

}  // namespace VELMO_NS
