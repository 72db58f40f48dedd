// The maker of the editor windows that Init hands over, kept once per plug-in: each family
// compiles this with its own maker interface.
#include "model/EditorWindows.h"

#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/DebugLog.h"

namespace VELMO_NS {

namespace {
CEditorWindows* gWindows = nullptr;
}

CEditorWindows* CEditorWindows::Get() { return gWindows; }
void CEditorWindows::Set(CEditorWindows* windows) { gWindows = windows; }

CEditorWindows* CEditorWindows::Required() {
  if (gWindows) return gWindows;
  // A command that opens a window must never pass for done while opening nothing. The plug-in
  // without its maker is as broken as one that did not load: the same fatal error.
  DebugLog::Out("No editor window can open: the plug-in was started without its editors\n");
  CVelmoException e(__FILE__, __LINE__, eNVErrCantLoadResource, eNVLevelFatal);
  if (CHub::mpOSConnect) CHub::mpOSConnect->OnException(&e);
  return nullptr;
}

}  // namespace VELMO_NS
