#pragma once
// Window rectangles of the editor creators. The editor frames take client rectangles (the
// window system adds its own frame), so a rectangle that is widened for a scrolling view only
// gains the scroll bars' room here.
#include "controls/ControlTypes.h"

namespace VELMO_NS {

// The width of a vertical scroll bar and the height of a horizontal one in this style.
int ScrollBarExtent();

// A rectangle with room for both scroll bars of a view that scrolls both ways.
inline CRect WithScrollBars(CRect r, int extent) {
  r.right += extent;
  r.bottom += extent;
  return r;
}

}  // namespace VELMO_NS
