#pragma once
// The older family's editor creators, for code that uses several of them.
#include "editors/CEffectsEditorCreator.h"
#include "editors/CFrontPanelCreator.h"
#include "editors/CMetersCreator.h"
#include "editors/CMultiEditorCreator.h"
#include "editors/CProgramEditorCreator.h"
