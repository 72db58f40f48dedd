// The newer family's front panel, opened by the device's "Show Front Panel" command with a
// display picture and a panel state from the fake unit.
#include "editors/CFrontPanelCreator.h"
#include "editors/CW26FrontPanelFrame.h"
#include "Gallery.h"
#include "W26Gallery.h"

VELMO_GALLERY_WINDOW(CW26FrontPanelFrame) {
  w26::CW26Device* device = w26gallery::Device();
  if (!device) return nullptr;
  // A display picture (a frame and a few bars) and LEDs 2 and 8 lit, pots at assorted places.
  std::vector<uint8_t> screen(1860, 0);
  for (int r = 0; r < 60; ++r)
    for (int c = 0; c < 31; ++c) {
      uint8_t b = 0;
      if (r == 0 || r == 59 || r == 48) b = 0xFF;
      if (c == 0) b |= 0x80;
      if (c == 30) b |= 0x01;
      if (r > 10 && r < 40 && c > 2 && c < 28 && (c % 4) == 0 && r > 40 - c) b |= 0x3C;
      screen[static_cast<size_t>(r * 31 + c)] = b;
    }
  std::vector<uint8_t> state = {0x04, 0x01};
  for (int pot : {0, 200, 512, 700, 1023, 300, 880, 100}) {
    state.push_back(static_cast<uint8_t>(pot & 0xFF));
    state.push_back(static_cast<uint8_t>(pot >> 8));
  }
  w26gallery::Unit().OnRaw({0x01}, {screen, state});
  device->OnMenuCommand(3);
  return device->GetFrontPanel() ? device->GetFrontPanel()->GetFrame() : nullptr;
}
