/*
 * Picks xcb when QT_QPA_PLATFORM is unset or empty and DISPLAY is not, and leaves the choice in
 * the environment for Qt.
 */
#include "platform/WindowSystem.h"

#include <cstdlib>

namespace velmo {

std::string PlatformToAsk(const char* named, const char* display) {
  if (named && *named) return {};
  if (!display || !*display) return {};
  return "xcb";
}

void AskPreferredPlatform() {
  const std::string platform = PlatformToAsk(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"));
  if (!platform.empty()) ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}  // namespace velmo
