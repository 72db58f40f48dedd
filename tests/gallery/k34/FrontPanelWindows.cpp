// The older family's front panel ("Show Front Panel ..."), its display picture and LEDs from
// the fake unit, and the meters window ("Show Meters ...") with moving levels.
#include "editors/CFrontPanelCreator.h"
#include "editors/CK34FrontPanelFrame.h"
#include "editors/CK34MetersFrame.h"
#include "editors/CMetersCreator.h"
#include "Gallery.h"
#include "K34Gallery.h"

VELMO_GALLERY_WINDOW(CK34FrontPanelFrame) {
  k34::CK34Device* device = k34gallery::Device();
  if (!device) return nullptr;
  auto& display = k34gallery::Unit().mDisplay;
  // 320 by 240 pixels, one bit each: a frame, a title bar and a few bars.
  for (int r = 0; r < 240; ++r)
    for (int c = 0; c < 40; ++c) {
      uint8_t b = 0;
      if (r < 2 || r > 237 || (r >= 18 && r <= 19)) b = 0xFF;
      if (r < 16 && c > 1 && c < 20 && (r % 3)) b = 0xAA;
      if (c == 0) b |= 0x80;
      if (c == 39) b |= 0x01;
      if (r > 40 && r < 220 && c > 3 && c < 37 && (c % 3) == 0 && r > 220 - 5 * c) b |= 0x7E;
      display[static_cast<size_t>(r * 40 + c)] = b;
    }
  k34gallery::Unit().mDisplayLeds = 0x05;  // two LED buttons lit
  device->OnMenuCommand(1);
  k34::CFrontPanelCreator* creator = device->GetFrontPanel();
  return creator ? creator->GetFrame() : nullptr;
}

VELMO_GALLERY_WINDOW(CK34MetersFrame) {
  k34::CK34Device* device = k34gallery::Device();
  if (!device) return nullptr;
  auto& meters = k34gallery::Unit().mMeters;
  for (size_t i = 0; i < meters.size(); ++i) meters[i] = static_cast<uint8_t>((i * 37) % 90);
  meters[20] |= 0x80;  // an over on one output
  device->OnMenuCommand(2);
  k34::CMetersCreator* creator = device->GetMeters();
  return creator ? creator->GetFrame() : nullptr;
}
