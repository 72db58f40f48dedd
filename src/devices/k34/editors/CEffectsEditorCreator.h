#pragma once
// Owner of one device's effects editor window: made on the first Show, then only shown,
// deleted with the creator. The board is named after the multi the editor shows.
#include <memory>

#include "model/EditorWindows.h"
#include "controls/ControlTypes.h"

namespace velmo {
class ResourceModule;
}

namespace VELMO_NS {

class CK34Device;
class CK34EffectsEditorFrame;
class CMulti;

class CEffectsEditorCreator : public CEffectsEditorWindow {
 public:
  static constexpr CRect kWindowRect{0, 0, 666, 352};

  CEffectsEditorCreator() = default;
  ~CEffectsEditorCreator() override;
  CEffectsEditorCreator(const CEffectsEditorCreator&) = delete;
  CEffectsEditorCreator& operator=(const CEffectsEditorCreator&) = delete;

  // A null device or multi does nothing.
  void Show(CK34Device* device, CMulti* multi) override;
  void OnResourceHandleChange() override;
  // With a window: names the board after the multi and pushes its values to the unit (when
  // there is a multi), then the window re-reads its names.
  void Sync(CK34Device* device, CMulti* multi) override;

  CK34EffectsEditorFrame* GetFrame() const { return mpFrame; }

 private:
  CK34EffectsEditorFrame* mpFrame = nullptr;
  CK34Device* mpDevice = nullptr;
  std::shared_ptr<velmo::ResourceModule> mTheme;
};

}  // namespace VELMO_NS
