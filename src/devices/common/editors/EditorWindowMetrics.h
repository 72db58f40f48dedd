#pragma once
// Window rectangles of the editor creators. The editor frames take client rectangles (the
// window system adds its own frame), so a rectangle that is widened for a scrolling view only
// gains the scroll bars' room here.
#include <string>

#include "controls/ControlTypes.h"

namespace VELMO_NS {

// The width of a vertical scroll bar and the height of a horizontal one in this style.
int ScrollBarExtent();

// The narrowest window that shows `title` whole in its title bar (the text in the title bar's
// bold face, and room for the window's icon and buttons).
int TitleBarWidth(const std::string& title);

// A rectangle with room for both scroll bars of a view that scrolls both ways.
inline CRect WithScrollBars(CRect r, int extent) {
  r.right += extent;
  r.bottom += extent;
  return r;
}

}  // namespace VELMO_NS
