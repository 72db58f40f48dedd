// The default themes carry a picture for every strip, button and thumb the editors load, laid
// out as the controls cut them: frames side by side, each as large as the control.
#include <QDirIterator>
#include <QFile>
#include <QtEndian>
#include <cstring>

#include "controls/CPotControl.h"
#include "controls/CStripPotControl.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

TEST(DefaultControlPictures, EachPictureHoldsTheFramesItsControlCutsFromIt) {
  struct Case {
    const char* module;
    int id, frames, frameWidth, height, gap;
  } cases[] = {
      {"W26Program", 13830, 37, 42, 42, 0}, {"W26Program", 13832, 37, 42, 42, 0}, {"W26Program", 13906, 35, 26, 27, 0},
      {"W26Program", 13904, 16, 30, 34, 0}, {"W26Program", 13900, 3, 14, 14, 0},  {"W26Program", 13902, 2, 12, 24, 0},
      {"W26Program", 13903, 3, 12, 32, 0},  {"W26Program", 13905, 3, 18, 26, 0},  {"W26Program", 13920, 3, 29, 15, 0},
      {"W26Program", 13951, 2, 47, 17, 0},  {"W26Program", 13952, 2, 26, 18, 0},  {"W26Program", 13880, 8, 42, 27, 0},
      {"W26Program", 13878, 35, 42, 27, 0}, {"W26Panel", 13001, 1, 22, 34, 0},    {"W26Panel", 13002, 2, 24, 24, 0},
      {"W26Panel", 12008, 6, 85, 84, 0},    {"W26Panel", 12021, 37, 30, 32, 0},   {"W26Panel", 13802, 3, 26, 18, 0},
      {"K34Panel", 13002, 2, 21, 12, 2},    {"K34Panel", 12011, 2, 26, 20, 2},
  };
  // A missing picture ends the whole test at its row, since the size checks below mean nothing on
  // a null image.
  for (const Case& c : cases) {
    const QImage img = velmo::BuiltinModule(c.module)->Image(c.id);
    ASSERT_FALSE(img.isNull()) << c.module << " " << c.id;
    // Gaps lie only between frames, so there is one fewer than frames: two frames 21 wide with a
    // gap of 2 need 2 * 21 + 2 = 44 pixels.
    EXPECT_EQ(img.width(), c.frames * c.frameWidth + (c.frames - 1) * c.gap) << c.module << " " << c.id;
    EXPECT_EQ(img.height(), c.height) << c.module << " " << c.id;
  }
}

TEST_F(ViewFixture, PlainPotsOfTheDefaultThemesHaveAVisiblePointer) {
  for (auto [module, id] :
       {std::pair{"W26Panel", 13200u}, {"K34Panel", 13200u}, {"K34Panel", 13499u}, {"K34Program", 13499u}}) {
    view->SetResourceHandle(velmo::BuiltinModule(module));
    auto* pot = Add(new CPotControl(CRect(0, 0, 28, 28), 0, 100, id));
    EXPECT_EQ(pot->GetIndicatorColour(), RGB(255, 176, 0)) << module << " " << id;
    // Each round starts on a fresh surface, so the next module's pot is not added beside this one.
    Fresh();
  }
}

TEST_F(ViewFixture, TheDefaultPotStripTurnsFromFirstToLastFrame) {
  view->SetResourceHandle(velmo::BuiltinModule("W26Program"));
  auto* pot = Add(new CStripPotControl(CRect(0, 0, 42, 42), 0, 100, 13830, 37, CRect(), false, 0));
  ASSERT_NE(pot->GetStrip(), nullptr);
  pot->SetValue(0);
  // The pot sits at the surface's corner, which the composed view shows at (10, 20), so this cuts
  // out just the pot.
  const QImage low = view->Compose().copy(10, 20, 42, 42);
  pot->SetValue(100);
  const QImage high = view->Compose().copy(10, 20, 42, 42);
  EXPECT_NE(low, high);
  // One stray pixel would satisfy the inequality above. Counting changes of brightness asks for
  // more than 20 of the 1764 pixels to differ.
  int differing = 0;
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 42; ++x) differing += qGray(low.pixel(x, y)) != qGray(high.pixel(x, y));
  EXPECT_GT(differing, 20);
}

}  // namespace

// Every built-in picture of 8-bit colour channels is stored with unfiltered rows: a decode of
// such a picture costs about half of one with the toolkit's per-row filters, and the windows'
// first opens wait for those decodes.
TEST(DefaultControlPictures, ColourPicturesAreStoredWithUnfilteredRows) {
  // PNG numbers are big-endian. Widening each byte before the shift keeps a top byte of 128 or
  // more out of the sign bit of an int.
  auto be32 = [](const uchar* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; };
  int checked = 0;
  QDirIterator it(QStringLiteral(":/velmo"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!path.contains(QStringLiteral("/bitmap/"))) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray png = file.readAll();
    const auto* p = reinterpret_cast<const uchar*>(png.constData());
    // The 8-byte signature and the 25-byte IHDR chunk come first in a PNG, so 33 bytes cover the
    // header reads below.
    ASSERT_GE(png.size(), 33) << path.toStdString();
    const uint32_t width = be32(p + 16), height = be32(p + 20);
    const int depth = p[24], type = p[25];
    // Colour types 2 and 6 are RGB and RGBA; palette, grey and 16-bit pictures are passed over.
    if (depth != 8 || (type != 2 && type != 6)) continue;
    QByteArray deflated;
    // A chunk is length, type, data and CRC, 12 bytes besides its data. The picture's zlib stream
    // may be split over several IDAT chunks, so they are joined before inflating.
    for (qsizetype at = 8; at + 12 <= png.size();) {
      const uint32_t length = be32(p + at);
      ASSERT_LE(at + 12 + qsizetype(length), png.size()) << path.toStdString();
      if (std::memcmp(p + at + 4, "IDAT", 4) == 0) deflated.append(png.constData() + at + 8, length);
      at += 12 + length;
    }
    // Each row is preceded by one filter byte: 10 RGBA pixels take 41 bytes.
    const qsizetype line = qsizetype(width) * (type == 6 ? 4 : 3) + 1;
    // qUncompress wants the expected size as four big-endian bytes ahead of the zlib data.
    QByteArray sized(4, '\0');
    qToBigEndian(static_cast<quint32>(line * height), sized.data());
    const QByteArray rows = qUncompress(sized + deflated);
    ASSERT_EQ(rows.size(), line * qsizetype(height)) << path.toStdString();
    // Filter type 0 means the row is stored as it is.
    for (uint32_t y = 0; y < height; ++y) ASSERT_EQ(rows[qsizetype(y) * line], 0) << path.toStdString() << " row " << y;
    ++checked;
  }
  // An empty resource tree would otherwise pass without checking a picture.
  EXPECT_GT(checked, 100) << "the built-in pictures were not found";
}
