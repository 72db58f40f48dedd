#pragma once
// Owner of one device's meters window: made and opened on the first Show, then only shown or
// hidden, deleted with the creator.
#include "model/EditorWindows.h"
#include "devices/common/editors/CEditorWindowCreator.h"

namespace VELMO_NS {

class CK34Device;
class CK34MetersFrame;

class CMetersCreator : public CEditorWindowCreator<CMetersCreator, CK34Device, CK34MetersFrame>, public CMetersWindow {
 public:
  void Show(CK34Device* device, bool show) override;
  bool IsShown() const override { return CEditorWindowCreator::IsShown(); }
  CK34Device* GetDevice() const { return mpOwner; }
};

}  // namespace VELMO_NS
