// The maker the editors layer hands over, kept once per plug-in: each family compiles this with
// its own maker interface.
#include "model/EditorWindows.h"

namespace VELMO_NS {

namespace {
CEditorWindows* gWindows = nullptr;
}

CEditorWindows* CEditorWindows::Get() { return gWindows; }
void CEditorWindows::Set(CEditorWindows* windows) { gWindows = windows; }

}  // namespace VELMO_NS
