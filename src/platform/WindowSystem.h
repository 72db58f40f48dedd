#pragma once
// Which of the toolkit's window systems the program runs on.
#include <string>

namespace velmo {

// The window system to ask the toolkit for, given the one the user named (QT_QPA_PLATFORM) and
// the X display (DISPLAY): "xcb" when the user named none and there is an X server, also the
// one a Wayland desktop runs beside its compositor; empty to leave the choice to the toolkit.
// On Wayland the compositor places every window itself (editors would not come back where the
// user left them), cuts no window to a shape (the front panels' corners) and never lets the
// program see that a drag was dropped (files dragged out to other programs would come empty).
std::string PlatformToAsk(const char* named, const char* display);

// Asks the toolkit for that window system; called before the application object is made.
void AskPreferredPlatform();

}  // namespace velmo
