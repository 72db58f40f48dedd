#pragma once
// What the editor bench needs of one family's gallery host (bench/editor_bench_<family>.cpp):
// the requests its fake unit has received so far and the window names of its front panel.
#include <cstddef>
#include <string>
#include <vector>

namespace editorbench {

// Requests the family's fake unit received since it started: every request frame and every
// short order (a display read is one), each a round trip on a real unit.
size_t RequestsSoFar();
// The requests from number `from` on, in hex (what `editor_bench_<family> requests NAME` lists).
std::vector<std::string> RequestsFrom(size_t from);
// Lists the unit's memory folders (as the browser would have before a window is opened), so
// that a window's requests are its own.
void Prepare();
// Display reads the fake unit has answered so far.
size_t DisplayReadsSoFar();
// The gallery names of the family's windows that are left open while nothing happens: its
// front panel (opened on its busiest display page) and, on the older family, the meters.
std::vector<std::string> IdleWindowNames();
// Where the family's panel theme packs lie below a theme root ("Themes/W26"), the built-in
// panel theme they stand over, and the name of the gallery's unit (its profile section).
struct PanelPackPlace {
  const char* folder;
  const char* builtin;
  const char* unit;
};
PanelPackPlace PanelPacks();
// One tick of the device's fast timer (every 200 ms in the program: polls, and the older
// family's front panel is asked for a picture on it too).
void DeviceTick();

}  // namespace editorbench
