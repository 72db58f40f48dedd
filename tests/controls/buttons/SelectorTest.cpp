// Group selectors, the zone selector and the LED meter: clicks to values and parameters and
// back, value texts, out-of-range values from a unit, and what each draws.
#include <QPainter>

#include "controls/CBitmapManager.h"
#include "controls/CGroupCtrl.h"
#include "controls/CLEDCtrl.h"
#include "controls/CZoneGroupCtrl.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// The group picture: 15-pixel rows of colour r on the left, 16-pixel rows of colour 10 + r in
// the column at x 16.
QImage GroupPicture() {
  QImage img(32, 128, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  for (int r = 0; r < 8; ++r) {
    p.fillRect(0, r * 15, 16, 15, QColor(StripColour(r)));
    p.fillRect(16, r * 16, 16, 16, QColor(StripColour(10 + r)));
  }
  return img;
}

struct Selectors : ViewFixture {
  void SetUp() override {
    ViewFixture::SetUp();
    module.images[CGroupCtrl::kBitmap] = GroupPicture();
    module.images[CZoneGroupCtrl::kBitmap] = Bands({0, 48}, 11).copy(0, 0, 48, 23);
    {
      QImage& z = module.images[CZoneGroupCtrl::kBitmap];
      QPainter p(&z);
      p.fillRect(0, 12, 48, 11, QColor(StripColour(1)));
    }
    module.images[CLEDCtrl::kLitBitmap] = Bands({0, 12}, 25);
    module.images[CLEDCtrl::kBackBitmap] = Bands({0, 12}, 25).copy(0, 0, 12, 25);
    module.images[CLEDCtrl::kBackBitmap].fill(QColor(StripColour(2)));
  }
  // Row r of a group selector at surface (0,0): view y.
  static CPoint Row(int r, int rowHeight = 15) { return CPoint(15, 20 + r * rowHeight + 5); }
};

TEST_F(Selectors, BoundGroupsTravelToTheParameterAndBack) {
  Param p(CParamVal(static_cast<unsigned char>(0)), 0, 8);
  auto* g = Add(new CGroupCtrl(CRect(0, 0, 30, 120)));
  g->SetParameter(&p.param);
  EXPECT_EQ(Text(g), "No Group");
  struct Step {
    int row;
    int written;
    const char* text;
  } steps[] = {{2, 3, "Grp 3"}, {2, 0, "No Group"}, {2, 3, "Grp 3"}, {7, 8, "Grp 8"}, {0, 1, "Grp 1"}};
  for (const Step& s : steps) {
    Click(Row(s.row));
    EXPECT_EQ(p.Value(), s.written) << s.row;
    EXPECT_EQ(Text(g), s.text) << s.row;
  }
  EXPECT_TRUE(surface->changes.empty());  // a bound selector writes only its parameter
  // Back from the parameter: its low byte less one; values no group can have show none.
  struct Back {
    unsigned char value;
    short group;
  } backs[] = {{5, 4}, {0, -1}, {8, 7}, {9, -1}, {200, -1}};
  Param wide(CParamVal(static_cast<unsigned char>(0)), 0, 255);  // a unit may send any byte
  g->SetParameter(&wide.param);
  for (const Back& b : backs) {
    wide.param.SetIntValue(b.value, 0, 0);
    g->UpdateFromParameter();
    EXPECT_EQ(g->GetGroup(), b.group) << int(b.value);
  }
}

TEST_F(Selectors, UnboundGroupsReportToTheSurface) {
  auto* g = Add(new CGroupCtrl(CRect(0, 0, 30, 120)));
  auto* a = Add(new CAlphaGroupCtrl(CRect(40, 0, 70, 128)));
  Click(Row(4));
  Click(Row(4));
  g->OnLeftClick(0, Row(12));        // under capture below the column: the last group
  g->OnLeftClick(0, CPoint(15, 0));  // above it: the first
  Click(Row(3, 16) + CPoint(40, 0));
  Click(Row(3, 16) + CPoint(40, -2));  // y 51 lies in the 16-pixel row 3 (a 15-pixel one would be 2)
  EXPECT_EQ(surface->changes, (std::vector<Change>{{0, 4}, {0, -1}, {0, 7}, {0, 0}, {1, 3}, {1, -1}}));
  EXPECT_EQ(a->GetGroup(), -1);
}

TEST_F(Selectors, GroupsDrawOnlyTheSelectedRow) {
  auto* g = Add(new CGroupCtrl(CRect(0, 0, 30, 120)));
  auto* a = Add(new CAlphaGroupCtrl(CRect(40, 0, 70, 128)));
  EXPECT_EQ(Pixel(12, 52), qRgb(0, 0, 0));
  g->SetValue(2);
  EXPECT_EQ(Pixel(12, 52), Opaque(StripColour(2)));  // (11, 50) onwards
  EXPECT_EQ(Pixel(12, 37), qRgb(0, 0, 0));
  EXPECT_EQ(Pixel(52, 53), Opaque(StripColour(12)));  // background column
  a->SetValue(2);
  EXPECT_EQ(Pixel(52, 53), Opaque(StripColour(2)));                 // row 2 of the alpha layout: view y 52..66
  EXPECT_EQ(Pixel(52, 20 + 2 * 16 + 15), Opaque(StripColour(12)));  // its 16th line stays background
}

TEST_F(Selectors, ZonesFollowTwelvePixelCells) {
  auto* z = Add(new CZoneGroupCtrl(CRect(0, 0, 48, 23)));
  EXPECT_EQ(Text(z), "Zone 1");
  struct Case {
    int x, zone;
  } cases[] = {{0, 0}, {11, 0}, {12, 1}, {35, 2}, {47, 3}, {50, 3}, {-7, 0}};
  for (const Case& c : cases) {
    z->OnLeftClick(0, CPoint(10 + c.x, 25));
    EXPECT_EQ(z->GetZone(), c.zone) << c.x;
    EXPECT_EQ(surface->changes.back(), (Change{0, c.zone})) << c.x;
  }
  EXPECT_EQ(Text(z), "Zone 1");
  z->OnLeftClick(0, CPoint(60, 25));
  EXPECT_EQ(Text(z), "Zone 4");
  Param p(CParamVal(static_cast<unsigned char>(1)), 0, 3);
  z->SetParameter(&p.param);
  EXPECT_EQ(z->GetZone(), 1);
  Click(CPoint(10 + 26, 25));
  EXPECT_EQ(p.Value(), 2);
  for (int v : {7, -3}) {
    z->SetValue(v);
    EXPECT_EQ(z->GetZone(), v > 0 ? 3 : 0);
  }
  z->SetValue(2);
  EXPECT_EQ(Pixel(10 + 25, 22), Opaque(StripColour(1)));  // the selected cell
  EXPECT_EQ(Pixel(10 + 13, 22), Opaque(StripColour(0)));  // the row of unselected cells
}

TEST_F(Selectors, TheMeterStepsOneSegmentAtATime) {
  auto* led = Add(new CLEDCtrl(CRect(0, 0, 12, 25)));
  int before = view->RedrawCount();
  led->SetValue(16);
  EXPECT_EQ(led->GetLevel(), 8);
  EXPECT_EQ(view->RedrawCount() - before, 8);
  before = view->RedrawCount();
  led->SetValue(9);
  EXPECT_EQ(led->GetLevel(), 4);
  EXPECT_EQ(view->RedrawCount() - before, 4);
  before = view->RedrawCount();
  led->SetValue(7);  // also level 4
  EXPECT_EQ(view->RedrawCount(), before);
  // Lit segments from y 45 - 12 = 33 upward; the rest shows the background.
  EXPECT_EQ(Pixel(15, 34), Opaque(StripColour(0)));
  EXPECT_EQ(Pixel(15, 31), Opaque(StripColour(2)));
}

TEST_F(Selectors, MeterValuesOutsideTheTableAreClamped) {
  struct Case {
    int value;
    short level;
  } cases[] = {{-100000, 0}, {-1, 0}, {0, 0},  {1, 1},  {2, 1},  {3, 2},
               {10, 4},      {11, 5}, {15, 7}, {16, 8}, {17, 8}, {1 << 30, 8}};
  for (const Case& c : cases) EXPECT_EQ(CLEDCtrl::LevelOf(c.value), c.level) << c.value;
  CLEDCtrl loose(CRect(0, 0, 12, 25));  // on no surface: no picture, nothing to paint
  loose.SetValue(12);
  EXPECT_EQ(loose.GetLevel(), 5);
}

TEST_F(Selectors, PicturesAreSharedAndLetGo) {
  Add(new CGroupCtrl(CRect(0, 0, 30, 120)));
  Add(new CLEDCtrl(CRect(40, 0, 52, 25)));
  Add(new CZoneGroupCtrl(CRect(60, 0, 108, 23)));
  CBitmapManager* bm = CComCtrls::GetBitmapManager();
  for (UINT id : {CGroupCtrl::kBitmap, CLEDCtrl::kLitBitmap, CLEDCtrl::kBackBitmap, CZoneGroupCtrl::kBitmap})
    EXPECT_EQ(bm->UseCount(id, &module), 1) << id;
  Fresh();
  for (UINT id : {CGroupCtrl::kBitmap, CLEDCtrl::kLitBitmap, CLEDCtrl::kBackBitmap, CZoneGroupCtrl::kBitmap})
    EXPECT_EQ(bm->UseCount(id, &module), 0) << id;
}

}  // namespace
