#pragma once
// Shows the wait cursor for the life of the object and restores the cursor on every way
// out of the scope, a throw included. Does nothing while there is no services object.
//
// A wait that turns out long only later (a unit that answers "busy") holds one in a
// std::optional and emplaces it then: the cursor is restored once, however the wait ends.
#include <functional>

class CBusyCursor {
 public:
  CBusyCursor();
  // Shows and restores the cursor through `show` (true: the wait cursor, false: restore).
  explicit CBusyCursor(std::function<void(bool busy)> show);
  ~CBusyCursor();
  CBusyCursor(const CBusyCursor&) = delete;
  CBusyCursor& operator=(const CBusyCursor&) = delete;

 private:
  std::function<void(bool)> mShow;
};
