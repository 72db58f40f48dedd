#pragma once
// Shows the wait cursor for the life of the object and restores the cursor on every way
// out of the scope, a throw included. Does nothing while there is no services object.
class CBusyCursor {
 public:
  CBusyCursor();
  ~CBusyCursor();
  CBusyCursor(const CBusyCursor&) = delete;
  CBusyCursor& operator=(const CBusyCursor&) = delete;
};
