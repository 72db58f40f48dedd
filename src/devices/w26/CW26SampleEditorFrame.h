#pragma once
// The sample editor window, as far as its creator uses it (UpdateFromNode is the editor
// frame's own). The sample editor replaces this declaration with its own class and registers
// the window with VELMO_EDITOR_WINDOW(CW26SampleEditorFrame) in its source file; until then
// the creator opens nothing.
#include "CContainerFrame.h"

namespace VELMO_NS {

class CW26SampleEditorFrame : public CContainerFrame {};

}  // namespace VELMO_NS
