#pragma once
// How wide a window must be for the window manager to show its whole title. Small dialogs sized
// by their fields alone would cut a long title short ("Batch … name").
#include <string>

class QWidget;

namespace velmo {

// The narrowest window that shows `title` whole in its title bar (the text in the title bar's
// bold face, and room for the window's icon and buttons).
int TitleBarWidth(const std::string& title);

// The same for the window's own title, never wider than the screen it is on.
int TitleFitWidth(const QWidget& window);

}  // namespace velmo
