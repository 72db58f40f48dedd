// Display mirrors: the picture block they hand to the links, the requests they send on the
// view timer, and the picture they paint from what a link wrote.
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <cstring>
#include <vector>

#include "framework/CNode.h"
#include "controls/CScreenGrabCtrl.h"
#include "framework/CVelmoMsg.h"
#include "controls/CW26ScreenGrabCtrl.h"
#include "ControlsSupport.h"
#include "devices/common/protocol/PictureBlock.h"

namespace {

using namespace ctltest;

// A node that answers display-image requests the way the two links do: the picture is copied
// into the block through the plug-ins' block code, a panel byte follows, status 'D'. A failed
// read sets 'B' and leaves the picture alone.
struct GrabNode : CNode {
  struct Request {
    uint32_t kind;
    std::vector<unsigned char> data;
  };
  void SendIOMessage(CVelmoMsg* msg, uint32_t) override {
    requests.push_back(
        {msg->GetKind(), std::vector<unsigned char>(msg->GetData(), msg->GetData() + msg->GetDataLen())});
    if (fail) {
      msg->SetStatus('B');
      return;
    }
    w26::PictureRows rows;
    opened = w26::OpenPictureBlock(msg->GetReply(), &rows);
    if (opened) w26::CopyRowsBottomUp(rows, screen.data(), uint32_t(screen.size()), rowBytes, reverseBits);
    msg->GetData()[0] = panelByte;
    msg->SetStatus('D');
  }
  std::vector<uint8_t> screen;
  uint32_t rowBytes = 1;
  bool reverseBits = false;
  bool fail = false;
  bool opened = false;
  unsigned char panelByte = 0x5A;
  std::vector<Request> requests;
};

struct MirrorTest : ::testing::Test {
  MemoryModule module;
  GrabNode node;
  CSurfaceContainer* view = nullptr;
  RecordingSurface* surface = nullptr;

  void SetUp() override {
    CW26ScreenGrabCtrl::ResetFirstRequest();
    view = new CSurfaceContainer();
    view->Create(nullptr, CRect(0, 0, 600, 300), "mirror", &module, &node, 0, false);
    view->resize(600, 300);
    view->show();
    view->OnActive(true);
    surface = new RecordingSurface(view, CRect(0, 0, 600, 300), 0, true);
    view->AddSurface(surface);
  }
  void TearDown() override { delete view; }
  QRgb Pixel(int x, int y) { return view->Compose().pixel(x, y) | 0xFF000000u; }
};

TEST(DisplayPicture, BlockReadsAsTheLinksReadIt) {
  struct Case {
    int width, height;
    bool opens;
    uint32_t w, h, stride;
  } cases[] = {
      {320, 240, true, 320, 240, 40},   // the older display, 1:1
      {248, 60, true, 248, 60, 32},     // the newer display
      {33, 2, true, 33, 2, 8},          // rows padded to 4 bytes
      {0, 60, false, 0, 0, 0},          // an empty side: no rows, refused
      {5000, 10, true, 4096, 10, 512},  // limited to what the links accept
  };
  for (const Case& c : cases) {
    CDisplayPicture pic(c.width, c.height);
    w26::PictureRows rows;
    ASSERT_EQ(w26::OpenPictureBlock(pic.Block(), &rows), c.opens) << c.width;
    if (!c.opens) {
      EXPECT_EQ(pic.Rows(), nullptr);
      EXPECT_TRUE(pic.ToImage().isNull());
      continue;
    }
    EXPECT_EQ(rows.width, c.w);
    EXPECT_EQ(rows.height, c.h);
    EXPECT_EQ(rows.stride, c.stride);
    EXPECT_EQ(rows.rows, pic.Rows());
    EXPECT_EQ(pic.RowBytes(), size_t(c.stride) * c.h);
    const SPictureBlock* b = reinterpret_cast<const SPictureBlock*>(pic.Block());
    EXPECT_EQ(b->mHeader.biPlanes, 1);
    EXPECT_EQ(b->mHeader.biBitCount, 1);
  }
}

TEST(DisplayPicture, PaletteTakesTheSetColourInEntryOne) {
  CDisplayPicture pic(8, 1);
  pic.SetColours(RGB(1, 2, 3), RGB(4, 5, 6));
  const SPictureBlock* b = reinterpret_cast<const SPictureBlock*>(pic.Block());
  EXPECT_EQ(b->mPalette[1].red, 1);
  EXPECT_EQ(b->mPalette[1].blue, 3);
  EXPECT_EQ(b->mPalette[0].red, 4);
  EXPECT_EQ(b->mPalette[0].blue, 6);
}

TEST_F(MirrorTest, OlderMirrorRequestsFillsAndPaintsOneToOne) {
  // A 9600-byte older display with the bits of each byte sent in reverse order.
  node.screen.assign(9600, 0);
  node.rowBytes = 40;
  node.reverseBits = true;
  const CPoint set[] = {{0, 0}, {7, 0}, {8, 1}, {319, 239}, {100, 50}};
  for (CPoint p : set) node.screen[size_t(p.y) * 40 + size_t(p.x) / 8] |= uint8_t(1u << (p.x % 8));

  auto* mirror = new CScreenGrabCtrl(CRect(10, 20, 330, 260));
  surface->AddControl(mirror);
  ASSERT_EQ(node.requests.size(), 1u);  // the first picture at once
  EXPECT_TRUE(node.opened);
  EXPECT_EQ(node.requests[0].kind, 3u);
  EXPECT_EQ(node.requests[0].data, std::vector<unsigned char>{1});
  EXPECT_EQ(surface->changes.back(), (Change{mirror->GetID(), 0x5A}));  // the panel byte
  EXPECT_EQ(view->TimerInterval(0), 100);

  mirror->OnActive(true);
  for (CPoint p : set) {
    EXPECT_TRUE(mirror->GetPicture().Pixel(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(Pixel(10 + p.x, 20 + p.y), qRgb(255, 255, 226)) << p.x << "," << p.y;
  }
  EXPECT_EQ(Pixel(10 + 1, 20 + 0), qRgb(0, 0, 60));
  EXPECT_EQ(Pixel(10 + 100, 20 + 51), qRgb(0, 0, 60));

  // Ticks of any timer request while active; an inactive older mirror stops.
  view->FireTimer(0);
  view->FireTimer(4001);
  EXPECT_EQ(node.requests.size(), 3u);
  mirror->OnActive(false);
  view->FireTimer(0);
  EXPECT_EQ(node.requests.size(), 3u);
  EXPECT_EQ(Pixel(10, 20), qRgb(155, 155, 126));
}

TEST_F(MirrorTest, NewerMirrorPaintsDoubledWithTheDotGrid) {
  node.screen.assign(1860, 0);  // 60 rows of 31 bytes, sent as they are
  node.rowBytes = 31;
  node.screen[0] = 0x80;            // (0, 0)
  node.screen[31 * 10 + 3] = 0x01;  // (31, 10)
  auto* mirror = new CW26ScreenGrabCtrl(CRect(20, 30, 516, 150));
  surface->AddControl(mirror);
  EXPECT_EQ(mirror->GetPicture().Width(), 248);
  EXPECT_EQ(mirror->GetPicture().Height(), 60);
  ASSERT_TRUE(mirror->GetPicture().Pixel(0, 0));
  ASSERT_TRUE(mirror->GetPicture().Pixel(31, 10));

  const QRgb fg = qRgb(63, 78, 130), bg = qRgb(237, 249, 241);
  struct Probe {
    int x, y;
    QRgb colour;
  } probes[] = {
      {0, 0, fg},
      {1, 0, fg},  // a set pixel, first row of its 2x2
      {0, 1, qRgb(196, 196, 196)},
      {1, 1, fg},  // grid dot on a set pixel
      {62, 20, fg},
      {62, 21, qRgb(196, 196, 196)},  // (31, 10)
      {2, 0, bg},
      {2, 1, qRgb(0, 0, 0)},
      {3, 1, bg},  // grid dot on the background
  };
  for (const Probe& p : probes) EXPECT_EQ(Pixel(20 + p.x, 30 + p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(MirrorTest, NewerMirrorRequestsCarryTheFirstRequestFlagAndAFailedReadKeepsThePicture) {
  node.screen.assign(1860, 0xFF);
  node.rowBytes = 31;
  auto* first = new CW26ScreenGrabCtrl(CRect(0, 0, 496, 120));
  surface->AddControl(first);
  auto* second = new CW26ScreenGrabCtrl(CRect(0, 130, 496, 250));
  surface->AddControl(second);
  view->FireTimer(0);
  ASSERT_EQ(node.requests.size(), 4u);
  EXPECT_EQ(node.requests[0].data, (std::vector<unsigned char>{1, 0}));
  for (size_t i = 1; i < node.requests.size(); ++i)
    EXPECT_EQ(node.requests[i].data, (std::vector<unsigned char>{1, 1})) << i;
  EXPECT_EQ(first->GetFrontPanelData()[0], 0x5A);

  // A read that fails: the picture stays, the surface still hears 1.
  node.fail = true;
  std::memset(node.screen.data(), 0, node.screen.size());
  surface->changes.clear();
  view->FireTimer(0);
  EXPECT_TRUE(first->GetPicture().Pixel(5, 5));
  EXPECT_EQ(Pixel(10, 10), qRgb(63, 78, 130));
  EXPECT_EQ(surface->changes.front(), (Change{first->GetID(), 1}));
}

// Counts the paints a widget receives and what they cover.
struct PaintCounter : QObject {
  int paints = 0;
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++paints;
      painted += static_cast<QPaintEvent*>(e)->region();
    }
    return false;
  }
};

// A still display costs a read and nothing more: no paint until the picture or the colours
// change, and then one, on the event loop's next pass (never inside the read), showing the new
// picture. The newer mirror paints only the changed part: here the 8 pixels of the changed
// byte in row 30, doubled.
TEST(DisplayMirror, PaintsOnlyAChangedPicture) {
  struct Case {
    const char* name;
    bool newer;
    size_t bytes;
    uint32_t rowBytes;
    CRect bounds;
    QRect painted;
  } cases[] = {{"newer", true, 1860, 31, CRect(10, 20, 506, 140), QRect(10 + 2 * 96, 20 + 2 * 30, 16, 2)},
               {"older", false, 9600, 40, CRect(0, 0, 320, 240), QRect(0, 0, 320, 240)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryModule module;
    GrabNode node;
    node.screen.assign(c.bytes, 0);
    node.rowBytes = c.rowBytes;
    CSurfaceContainer view;
    view.Create(nullptr, CRect(0, 0, 600, 300), "mirror", &module, &node, 0, false);
    view.resize(600, 300);
    view.show();
    view.OnActive(true);
    auto* surface = new RecordingSurface(&view, CRect(0, 0, 600, 300), 0, true);
    view.AddSurface(surface);
    CControl* mirror = c.newer ? static_cast<CControl*>(new CW26ScreenGrabCtrl(c.bounds))
                               : static_cast<CControl*>(new CScreenGrabCtrl(c.bounds));
    surface->AddControl(mirror);
    mirror->OnActive(true);  // new colours: one more paint at the next read
    view.FireTimer(0);
    QCoreApplication::processEvents();
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);
    const QImage still = view.Compose();
    view.FireTimer(0);
    view.FireTimer(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(view.Compose(), still);
    node.screen[30 * c.rowBytes + 12] = 0x10;  // pixel (99, 30) on the newer display
    view.FireTimer(0);
    EXPECT_EQ(counter.paints, 0);  // not inside the read
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(counter.painted, QRegion(c.painted));
    const QImage changed = view.Compose();
    EXPECT_NE(changed, still);
    // What the mirror shows is what a mirror made afresh on the same picture shows.
    if (c.newer) {
      auto* fresh = new CW26ScreenGrabCtrl(c.bounds);
      surface->AddControl(fresh);
      fresh->OnActive(true);
      view.FireTimer(0);
      QCoreApplication::processEvents();
      EXPECT_EQ(view.Compose(), changed);
    }
    view.viewport()->removeEventFilter(&counter);
  }
}

TEST_F(MirrorTest, NewerMirrorTimerFollowsPageAndActivity) {
  auto* mirror = new CW26ScreenGrabCtrl(CRect(0, 0, 496, 120));
  surface->AddControl(mirror);
  struct Case {
    int page;
    bool active;
    int interval;
  } cases[] = {{0, true, 100}, {0, false, 200}, {2, false, 40}, {1, true, 50}, {7, false, 100}, {2, true, 20}};
  for (const Case& c : cases) {
    mirror->SetPage(static_cast<unsigned char>(c.page));
    mirror->OnActive(c.active);
    EXPECT_EQ(view->TimerInterval(0), c.interval) << c.page << " " << c.active;
  }
  mirror->SetGrabSpeed(70000);  // no wrap to a tiny interval
  EXPECT_EQ(view->TimerInterval(0), 65535);
}

TEST_F(MirrorTest, NewerMirrorReportsClicksInDisplayPixels) {
  auto* mirror = new CW26ScreenGrabCtrl(CRect(20, 30, 516, 150));
  surface->AddControl(mirror);
  surface->changes.clear();
  view->OnLButtonDown(MK_LBUTTON, CPoint(20 + 101, 30 + 41));
  view->OnLButtonUp(0, CPoint(20 + 101, 30 + 41));
  EXPECT_EQ(mirror->GetMouseCoords(), CPoint(50, 20));
  ASSERT_FALSE(surface->changes.empty());
  EXPECT_EQ(surface->changes.front(), (Change{mirror->GetID(), -1}));
}

TEST(MirrorWithoutNode, RequestsNothing) {
  MemoryModule module;
  auto* view = new CSurfaceContainer();
  view->Create(nullptr, CRect(0, 0, 300, 200), "none", &module, nullptr, 0, false);
  auto* surface = new RecordingSurface(view, CRect(0, 0, 300, 200), 0, true);
  view->AddSurface(surface);
  auto* older = new CScreenGrabCtrl(CRect(0, 0, 100, 50));
  auto* newer = new CW26ScreenGrabCtrl(CRect(0, 60, 200, 160));
  surface->AddControl(older);
  surface->AddControl(newer);
  view->FireTimer(0);
  EXPECT_TRUE(surface->changes.empty());
  EXPECT_EQ(older->GetMessage().GetKind(), 0u);
  EXPECT_EQ(newer->GetMessage().GetKind(), 0u);
  delete view;
}

}  // namespace
