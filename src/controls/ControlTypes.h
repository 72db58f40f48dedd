#pragma once
// The names the control library and the editors built on it write their code with: geometry,
// colours, the drawing context, resource modules, mouse-key flags and window placements.
#include <QMimeData>
#include <cstdint>
#include <string>

#include "platform/DrawContext.h"
#include "platform/DrawTypes.h"
#include "platform/ResourceModule.h"

using velmo::CFont;
using velmo::COLORREF;
using velmo::CPoint;
using velmo::CRect;
using velmo::CSize;
using velmo::DT_BOTTOM;
using velmo::DT_CENTER;
using velmo::DT_END_ELLIPSIS;
using velmo::DT_LEFT;
using velmo::DT_NOCLIP;
using velmo::DT_NOPREFIX;
using velmo::DT_RIGHT;
using velmo::DT_SINGLELINE;
using velmo::DT_TOP;
using velmo::DT_VCENTER;
using velmo::DT_WORD_ELLIPSIS;
using velmo::DT_WORDBREAK;
using velmo::GetBValue;
using velmo::GetGValue;
using velmo::GetRValue;
using velmo::RGB;

using CDC = velmo::DrawContext;
// The module pictures and strings come from (a library's built-in module or a theme pack).
using HINSTANCE = velmo::ResourceModule*;
using UINT = unsigned int;
using DWORD = uint32_t;
using CString = std::string;
// What is dragged over or dropped on an editor.
using COleDataObject = const QMimeData;
using DROPEFFECT = uint32_t;
enum : DROPEFFECT { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2 };

// Mouse-key flags passed to the controls with every mouse event.
enum : UINT { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

// Key codes passed to HandleKeyPress.
enum : UINT {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F6 = 0x75,
  VK_F10 = 0x79,
  VK_F12 = 0x7B,
};

// Show commands of a window placement.
enum : UINT {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOWNA = 8,
  SW_RESTORE = 9
};

// A window's placement as kept in the profile.
struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = SW_SHOWNORMAL;
  CPoint ptMinPosition{-1, -1};
  CPoint ptMaxPosition{-1, -1};
  CRect rcNormalPosition;
};
