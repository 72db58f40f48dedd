#pragma once
// The front panel of an older-family fake unit: the menu its 320 x 240 display shows, the
// eight mode keys with their lights, the sixteen soft keys beside the display, the data wheel
// and the cursor keys, and typing names. The computer's display read gets the picture drawn
// here (1 bit a pixel, rows from the top, the leftmost pixel in bit 0 of each byte), followed
// by the LED byte.
//
// Keys: 0x40-0x47 the mode keys, as the panel's buttons name them: PROG, DISK, EDIT (the
// current program's keygroups), SAMPLE, MULTI, SEQ (MIDI files, set lists and scenes), FX,
// GLOBAL; the lit LED bit is the key's code - 0x40. 0x48-0x4F the left soft keys and 0x50-0x57 the right ones (they
// pick the item beside them), 0x64/0x65 the previous and next page, 0x67 ENTER, 0x6A EXIT, 0x6B the mode's second page
// of values, 0x68 SHIFT, 0x69 NAME (typing then renames the item; ENTER keeps the name, EXIT drops it), 0x6C-0x6E the
// user keys. The wheel moves the cursor; on the GLOBAL page it changes the value under it. Picking a multi or a program
// makes it the unit's current one, as on the unit itself.
#include <cstdint>
#include <string>
#include <vector>

namespace velmo::test {

class FakeK34Unit;

class FakeK34Panel {
 public:
  static constexpr int kWidth = 320, kHeight = 240;
  static constexpr size_t kBytes = kWidth * kHeight / 8;

  explicit FakeK34Panel(FakeK34Unit& unit) : mUnit(unit) {}

  void Key(uint8_t code, bool down);
  void Wheel(int steps);
  void Char(uint8_t c);

  // The display picture of the page as it is now.
  std::vector<uint8_t> Screen();
  uint8_t Leds() const;
  // The texts of the last picture, in the order they were drawn (for tests).
  const std::vector<std::string>& Lines() const { return mLines; }
  int Mode() const { return mMode; }
  int Cursor() const { return mCursor; }

 private:
  struct Row {
    std::string text;
    bool selected = false;
  };
  // The items of the current mode's list and the texts about the item under the cursor.
  std::vector<std::string> Items() const;
  std::vector<std::string> Details(int item) const;
  void Pick(int item);
  void Rename(const std::string& name);

  FakeK34Unit& mUnit;
  int mMode = 1;  // PROGRAM
  int mCursor = 0;
  int mValuePage = 0;
  bool mShift = false;
  bool mNaming = false;
  std::string mName;
  std::string mStatus = "READY";
  std::vector<std::string> mDiskPath;  // the disk page's own folder (the computer keeps the unit's)
  int mDiskDrive = 0;
  std::vector<std::string> mLines;
};

}  // namespace velmo::test
