#pragma once
// A one-bit display of a simulated unit: a canvas of width x height pixels with a 5 x 7 pixel
// font (6 x 8 with spacing), boxes, bars and inverted areas, handed to the computer as the
// unit's display image in either family's bit order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::sim {

class FakeDisplay {
 public:
  static constexpr int kCharWidth = 6;   // 5 pixels and a blank column
  static constexpr int kCharHeight = 8;  // 7 pixels and a blank row

  FakeDisplay(int width, int height);
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  void Clear();
  void Set(int x, int y, bool on = true);
  bool Get(int x, int y) const;
  // Text from the top left corner (x, y); characters outside 0x20..0x7E show as '?'. Answers
  // the x after the last character.
  int Text(int x, int y, std::string_view text, bool on = true);
  // Text centred between x0 and x1.
  void TextCentred(int x0, int x1, int y, std::string_view text, bool on = true);
  void Fill(int x0, int y0, int x1, int y1, bool on = true);  // inclusive corners
  void Invert(int x0, int y0, int x1, int y1);
  void Frame(int x0, int y0, int x1, int y1);
  void HLine(int x0, int x1, int y);
  // A horizontal bar of `value` out of `max` inside the frame (x0, y0)-(x1, y1).
  void Bar(int x0, int y0, int x1, int y1, int value, int max);
  // The same, standing: filled from the bottom up.
  void VBar(int x0, int y0, int x1, int y1, int value, int max);

  // Rows top-down; `msbFirst`: the leftmost pixel of a byte is its top bit (else its low bit).
  // Each row is rounded up to whole bytes.
  std::vector<uint8_t> Bytes(bool msbFirst) const;
  // The picture as text, '#' for a lit pixel, one line per row (for tests and logs).
  std::string Dump() const;

 private:
  int mWidth, mHeight;
  std::vector<uint8_t> mPixels;
};

}  // namespace velmo::sim
