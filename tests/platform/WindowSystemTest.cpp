// The window system the program asks the toolkit for.
#include <gtest/gtest.h>

#include "platform/WindowSystem.h"

namespace {

TEST(WindowSystem, AnXServerIsPreferredUnlessTheUserNamedOne) {
  struct Case {
    const char* named;
    const char* display;
    const char* asked;
  };
  const Case cases[] = {
      {nullptr, ":0", "xcb"},   // an X desktop, or a Wayland one with its X server
      {"", ":1", "xcb"},        // named as nothing
      {"wayland", ":0", ""},    // the user's choice stands
      {"offscreen", ":0", ""},  // the tests' and the benches'
      {nullptr, nullptr, ""},   // Wayland alone: the toolkit chooses
      {nullptr, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(velmo::PlatformToAsk(c.named, c.display), c.asked)
        << (c.named ? c.named : "(unset)") << " / " << (c.display ? c.display : "(unset)");
}

}  // namespace
