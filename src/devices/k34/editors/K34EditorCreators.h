#pragma once
// The older family's editor creators, for code that uses several of them.
#include "CEffectsEditorCreator.h"
#include "CFrontPanelCreator.h"
#include "CMetersCreator.h"
#include "CMultiEditorCreator.h"
#include "CProgramEditorCreator.h"
