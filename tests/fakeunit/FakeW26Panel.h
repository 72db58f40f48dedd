#pragma once
// The front panel of the fake newer-family unit: what its 248 x 60 display shows, its LEDs
// and its eight pots. The computer's front-panel window sends presses of the panel's buttons,
// turns of its data wheel and pots, PC keys and touches of the display (section 0x2C), and
// reads the display with the raw request 01 nn: 1860 bytes of picture (60 rows of 31 bytes,
// the leftmost pixel the top bit, a set bit dark) and 18 bytes of panel state (the LED word,
// then eight pot positions 0..1023, little-endian).
//
// The display has eight pages, one per LED button (LED bit i, button code 0x17 - i), named as
// the panel's keys: the memory's programs, samples and MIDI files with the current one marked,
// the current multi's parts, the current program's settings, the disks, a play page that moves
// and the unit's own page with the pots. The wheel and the cursor keys move through a page; on
// a list the wheel makes another item current, as on a real unit, and on the settings page the
// program's settings change with it.
#include <array>
#include <cstdint>
#include <string>

#include "FakeDisplay.h"
#include "FakeW26Unit.h"

namespace fakew26 {

class FakeW26Unit::Panel {
 public:
  static constexpr int kWidth = 248;
  static constexpr int kHeight = 60;
  static constexpr int kPages = 8;

  explicit Panel(FakeW26Unit& unit);

  // A front-panel request frame (F0 47 5F id 2C cmd ... F7).
  void OnFrame(const Bytes& frame);
  // What the display read answers.
  Bytes Screen();
  Bytes State() const;

  // The actions themselves.
  void Button(uint8_t code, bool pressed);
  void Wheel(int steps);
  void Pot(uint8_t pot, uint16_t value);
  void Key(uint16_t code, uint16_t modifiers, bool down);
  void Touch(int x, int y);

  int Page() const { return mPage; }
  int Row() const { return mRow; }
  uint16_t Leds() const;
  uint16_t PotValue(int pot) const { return pot >= 0 && pot < 8 ? mPots[static_cast<size_t>(pot)] : 0; }
  const velmo::sim::FakeDisplay& Display() const { return mDisplay; }
  // The picture as it stands, drawn anew.
  const velmo::sim::FakeDisplay& Draw();

 private:
  struct Line {
    std::string label;
    std::string value;
  };
  // The lines of the page and how many of them can be chosen.
  std::vector<Line> Lines();
  std::vector<std::string> SoftKeys() const;
  void SoftKey(int key);
  void Move(int rows);
  void Change(int steps);
  void ChangeMulti(int steps);
  uint8_t SectionOfPage() const;

  FakeW26Unit& mUnit;
  velmo::sim::FakeDisplay mDisplay{kWidth, kHeight};
  int mPage = 0;
  int mRow = 0;
  int mTop = 0;
  bool mShift = false;
  std::array<uint16_t, 8> mPots{};
  unsigned mFrames = 0;  // display reads so far (the play page moves with them)
  int mActivity = 0;     // reads left with the activity LED lit
  std::string mStatus;   // the last thing done, on the bottom line of some pages
};

}  // namespace fakew26
