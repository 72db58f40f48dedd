// The two encoders: dial positions, round and linear drags that send steps (the short way
// round the dial), the wheel, hit tests, the bound parameter of the endless encoder and the
// picture strip of the image control.
#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <functional>
#include <numeric>
#include <vector>

#include "controls/CBitmapManager.h"

#include "controls/CContinousEncoder.h"
#include "controls/CImageStrip.h"
#include "controls/CPotControl.h"
#include "controls/CRotaryEncoder.h"
#include "ControlsSupport.h"

namespace {

using namespace ctltest;

// The rotary encoder covers surface (100,20)-(160,80), view (110,40)-(170,100); its dial is
// centred on local (30,28).
CPoint Rot(int x, int y) { return CPoint(110 + x, 40 + y); }
constexpr UINT kDialStrip = 500;

// The strip has six 60 by 60 frames and is registered before the encoder is made, so the picture
// can be found whenever the encoder asks for it. The base SetUp runs first because module and Add
// come from there.
struct Rotary : ViewFixture {
  CRotaryEncoder* enc = nullptr;
  void SetUp() override {
    ViewFixture::SetUp();
    module.images[kDialStrip] = Strip(6, 60, 60);
    enc = Add(new CRotaryEncoder(CRect(100, 20, 160, 80), kDialStrip));
  }
};

TEST_F(Rotary, PointsMapToSixtyPositionsClockwiseFromTheLeftWithADeadCentre) {
  // Sixty positions to a turn make 6 degrees each. The point (2,30) lies 28 left of and 2 below
  // the centre, about 4 degrees short of a full turn, so it gives 59 and not 0. The last four
  // cases bracket the dead centre: 10 and 20 pixels out still give -1, while 21 pixels out gives a
  // position.
  struct Case {
    CPoint local;
    int position;
  } cases[] = {{{0, 28}, 0},   {{30, 0}, 15},  {{59, 28}, 30}, {{30, 57}, 45}, {{2, 30}, 59},
               {{30, 28}, -1}, {{40, 28}, -1}, {{30, 48}, -1}, {{51, 28}, 30}};
  for (const Case& c : cases)
    EXPECT_EQ(enc->PointToClick(Rot(c.local.x, c.local.y)), c.position) << c.local.x << "," << c.local.y;
  // Only the dial circle takes clicks.
  EXPECT_EQ(view->CtrlHitTest(Rot(2, 2)), nullptr);
  // 23 pixels above the centre, so inside the circle; (2,2) is about 38 away, in the corner of the
  // square.
  EXPECT_EQ(view->CtrlHitTest(Rot(30, 5)), enc);
}

TEST_F(Rotary, RoundDragSendsStepsTheShortWayAndResynchronisesAfterTheCentre) {
  // A static switch shared by the dials, so each drag test sets the mode it needs before pressing.
  CComCtrls::doRoundControl = true;
  Down(Rot(1, 28));
  ASSERT_TRUE(enc->IsDragging());
  // The press at (1,28) is position 0. The moves then reach 15, 30, 45, 59 and 0 again, and each
  // one sends its difference from the move before.
  for (CPoint p : {CPoint(30, 0), CPoint(59, 28), CPoint(30, 57), CPoint(2, 30), CPoint(0, 28)}) Move(Rot(p.x, p.y));
  // Passing the left edge (59 to 0) is one step on, not 59 back.
  EXPECT_EQ(surface->Values(), (std::vector<int>{15, 15, 15, 14, 1}));
  // The frame is checked apart from the steps: they add up to 60, while the frame has to stay
  // within 0 to 5.
  EXPECT_EQ(enc->GetFrame(), 5);
  surface->changes.clear();
  Move(Rot(35, 28));  // into the dead centre: nothing, and the next move starts afresh
  Move(Rot(30, 0));
  EXPECT_TRUE(surface->changes.empty());
  // Position 15 became the new starting point without sending anything, so reaching 30 sends 15.
  Move(Rot(59, 28));
  EXPECT_EQ(surface->Values(), std::vector<int>{15});
  Up(Rot(59, 28));
  EXPECT_FALSE(enc->IsDragging());
}

TEST_F(Rotary, LinearDragStepsByOneSidewaysAndByTwoUpAndDown) {
  CComCtrls::doRoundControl = false;
  // Distance does not scale the step: 20 pixels sideways still sends one, and 6 pixels down sends
  // two. Sideways needs more than 12 pixels, while a single pixel up is enough. In the mixed cases
  // {-20, 3} counts as sideways and {2, 6} as vertical.
  struct Case {
    CPoint move;
    std::vector<int> sent;
  } cases[] = {{{12, 0}, {}}, {{13, 0}, {1}}, {{-20, 3}, {-1}}, {{0, -1}, {2}}, {{2, 6}, {-2}}, {{0, 0}, {}}};
  for (const Case& c : cases) {
    surface->changes.clear();
    Down(Rot(30, 10));
    Move(Rot(30 + c.move.x, 10 + c.move.y));
    Up(Rot(30 + c.move.x, 10 + c.move.y));
    EXPECT_EQ(surface->Values(), c.sent) << c.move.x << "," << c.move.y;
    // The same encoder serves all cases, so its frame carries over from one to the next; steps in
    // both directions must leave it within the six frames.
    EXPECT_GE(enc->GetFrame(), 0);
    EXPECT_LT(enc->GetFrame(), 6);
  }
}

TEST_F(Rotary, TheClaimedWheelSendsOneStepPerNotchWhereverThePointerIs) {
  EXPECT_EQ(view->GetWheelClaimer(), enc);
  // View point (5,5) lies outside the encoder, so the steps below can reach it only through its
  // claim on the wheel.
  Move(CPoint(5, 5), 0);
  Wheel(CPoint(5, 5), 2);
  Wheel(CPoint(5, 5), -1);
  // A full notch is 120 units, so 60 is half of one and adds nothing to the list below.
  view->OnMouseWheel(0, 60, CPoint(5, 5));  // less than a notch
  EXPECT_EQ(surface->Values(), (std::vector<int>{-1, -1, 1}));
  EXPECT_EQ(enc->GetFrame(), 1);
  // View (140,45) is local (30,5), on the dial. The mask sets the alpha byte, as the pixel read
  // back is opaque.
  EXPECT_EQ(Pixel(140, 45), StripColour(1) | 0xFF000000u);
  surface->changes.clear();
  Wheel(CPoint(5, 5), -20);  // at most eight steps
  EXPECT_EQ(surface->Values(), std::vector<int>(8, 1));
  // Once the encoder is gone the view no longer sends it anything.
  Fresh();
  EXPECT_EQ(view->GetWheelClaimer(), nullptr);
  // Nothing is checked after this; the call only has to return without reaching the old encoder.
  Wheel(CPoint(5, 5), 1);
}

// The endless encoder covers surface (200,20)-(230,54), view (210,40)-(240,74), with its value
// box at view (205,76)-(245,92); round positions are taken around local (15,17).
CPoint Cont(int x, int y) { return CPoint(210 + x, 40 + y); }
constexpr UINT kEncStrip = 501;

// The encoder is given a pointer to the parameter and its steps change it, so p is a fixture
// member and outlives the test body.
struct Endless : ViewFixture {
  CContinousEncoder* enc = nullptr;
  Param p{CParamVal(static_cast<unsigned char>(64))};
  void SetUp() override {
    ViewFixture::SetUp();
    module.images[kEncStrip] = Strip(16, 30, 34);
    enc = Add(new CContinousEncoder(CRect(200, 20, 230, 54), kEncStrip, 16, CRect(195, 56, 235, 72), true));
    enc->SetParameter(&p.param);
  }
};

TEST_F(Endless, ClockwiseDragAcrossZeroKeepsSteppingUp) {
  CComCtrls::doRoundControl = true;
  Down(Cont(1, 20));
  ASSERT_TRUE(enc->IsDragging());
  for (CPoint q : {CPoint(0, 17), CPoint(1, 14), CPoint(4, 6), CPoint(15, 0)}) Move(Cont(q.x, q.y));
  const std::vector<int> sent = surface->Values();
  // Without this an empty list would pass the loop below unchecked.
  ASSERT_FALSE(sent.empty());
  // The drag starts just below the left edge and ends above the centre. Taking the long way round
  // at the edge would show up here as a negative step.
  for (int s : sent) EXPECT_GT(s, 0);
  EXPECT_EQ(p.Value(), 64 + std::accumulate(sent.begin(), sent.end(), 0));
  // The last point is straight above the centre (15,17), a quarter turn on from the left edge.
  EXPECT_EQ(enc->GetPosition(), 25);
  EXPECT_EQ(enc->GetFrame(), 8);
  Up(Cont(15, 0));
}

TEST_F(Endless, LinearDragAndWheelStepTheParameter) {
  CComCtrls::doRoundControl = false;
  // Vertical moves give one step a pixel up to eight, so 20 up sends 8 and 3 down sends -3.
  // Sideways gives a single step beyond 12 pixels. In {-12, 2} the sideways part is larger but too
  // short, and the 2 pixels down are not used instead.
  struct Case {
    CPoint move;
    int sent;  // 0: nothing
  } cases[] = {{{0, -20}, 8}, {{0, 3}, -3}, {{13, 0}, 1}, {{-12, 2}, 0}, {{0, 0}, 0}};
  for (const Case& c : cases) {
    surface->changes.clear();
    // The parameter keeps its value between cases, running 72, 69, 70, 70, 70 from the initial 64,
    // so each case compares with its own start.
    const int before = p.Value();
    Down(Cont(15, 12));
    Move(Cont(15 + c.move.x, 12 + c.move.y));
    Up(Cont(15 + c.move.x, 12 + c.move.y));
    EXPECT_EQ(p.Value(), before + c.sent) << c.move.x << "," << c.move.y;
    // Several steps travel in one change, so a drag of eight is still one entry.
    EXPECT_EQ(surface->changes.size(), c.sent ? 1u : 0u);
    EXPECT_LT(enc->GetFrame(), 16);
  }
  surface->changes.clear();
  const int before = p.Value();
  Move(Cont(15, 12), 0);
  Wheel(Cont(15, 12), -3);  // three notches towards the user: one step up
  EXPECT_EQ(p.Value(), before + 1);
  EXPECT_EQ(surface->Values(), std::vector<int>{1});
  char text[CControl::kValueTextSize] = {};
  enc->GetValueString(text);
  EXPECT_EQ(std::string(text), std::to_string(before + 1));
}

TEST_F(Endless, ValueBoxTakesClicksAndRightClickRestoresTheDefault) {
  // The point lies below and left of the dial, inside the value box only.
  EXPECT_EQ(view->CtrlHitTest(CPoint(206, 90)), enc);
  // The bounds are the smallest rectangle around both parts: left, right and bottom come from the
  // value box, the top from the dial.
  EXPECT_EQ(enc->GetBounds(), CRect(205, 40, 245, 92));
  p.param.InitDefault(5);
  view->OnRButtonDown(MK_RBUTTON, Cont(15, 12));
  view->OnRButtonUp(0, Cont(15, 12));
  EXPECT_EQ(p.Value(), 5);
  EXPECT_EQ(Pixel(206, 89), qRgb(6, 12, 32));
}

TEST_F(Endless, AnEncoderWithoutFramesStillTurns) {
  // No picture, zero frames, an empty value box and no parameter: the wrap of the frame number has
  // nothing to count by, yet steps must still reach the surface.
  auto* bare = Add(new CContinousEncoder(CRect(100, 100, 130, 134), 0, 0, CRect(), false));
  CComCtrls::doRoundControl = false;
  Move(CPoint(125, 135), 0);
  Wheel(CPoint(125, 135), 2);
  Down(CPoint(125, 135));
  Move(CPoint(125, 120));
  Up(CPoint(125, 120));
  EXPECT_EQ(bare->GetFrame(), 0);
  // Two notches away from the user send a single -1, and 15 pixels up is held to 8.
  EXPECT_EQ(surface->Values(), (std::vector<int>{-1, 8}));
}

TEST_F(ViewFixture, ImageStripShowsTheFrameOfItsValueWithinItsLastFrame) {
  module.images[600] = Strip(3, 26, 18);
  module.images[601] = Strip(5, 26, 18, 0);
  auto* strip = Add(new CImageStrip(CRect(0, 0, 26, 18), 26, 2, 600));
  // The last frame is 2, so 7 is held to 2 and -4 to 0.
  for (auto [value, frame] : {std::pair{1, 1}, {7, 2}, {-4, 0}}) {
    strip->SetValue(value);
    EXPECT_EQ(strip->GetFrame(), frame);
    EXPECT_EQ(Pixel(20, 30), StripColour(frame) | 0xFF000000u);
  }
  strip->ChangeImage(4, 601);
  strip->SetValue(4);
  EXPECT_EQ(strip->GetFrame(), 4);
  // Changing the image must give back the old bitmap and hold the new one exactly once.
  EXPECT_EQ(CComCtrls::GetBitmapManager()->UseCount(600, &module), 0);
  EXPECT_EQ(CComCtrls::GetBitmapManager()->UseCount(601, &module), 1);
}

// Linear drags of all three dials through the window system's events. A mouse is held at the
// click point, so each event measures from there; a finger or pen cannot be held, so each
// event measures from the last one: moving it back down turns the dial back down.
TEST(DialDrags, AFingerOrPenTurnsTheDialTheWayItMoves) {
  struct Device {
    const char* name;
    QInputDevice::DeviceType type;
    QPointingDevice::PointerType pointer;
    bool absolute;
  } devices[] = {
      {"mouse", QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic, false},
      {"touch screen", QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger, true},
      {"pen", QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen, true},
  };
  // The pot reports values and the encoders report steps. With a held mouse both moves lie above
  // the click, at 20 and 10 pixels, so the pot goes 64, 67, 70. A finger's second move is 10 down
  // from the last point, so the pot returns to 64 and the encoders send the opposite step.
  struct Kind {
    const char* name;
    // A factory, because every pairing of device and dial needs a control in its starting state.
    std::function<CControl*()> make;
    std::vector<int> heldSends, followedSends;  // up 20 pixels, then back down 10
  } kinds[] = {
      {"pot",
       [] {
         auto* pot = new CPotControl(CRect(0, 0, 28, 28), 0, 127, 0);
         pot->SetDoPopup(false);
         pot->SetValue(64);
         return pot;
       },
       {67, 70},
       {67, 64}},
      {"data wheel", [] { return new CRotaryEncoder(CRect(0, 0, 60, 60), 0); }, {2, 2}, {2, -2}},
      {"endless encoder",
       [] { return new CContinousEncoder(CRect(0, 0, 30, 34), 0, 16, CRect(), false); },
       {8, 8},
       {8, -8}},
  };
  // The switch outlives this test, so it is put back at the end. The checks inside the loops are
  // EXPECTs, which do not leave the function, so the restoring line is reached even when one
  // fails.
  const bool savedRound = CComCtrls::doRoundControl;
  CComCtrls::doRoundControl = false;
  for (const Device& d : devices) {
    // The events carry a pointer to this device, so it has to live longer than they do.
    const QPointingDevice device(d.name, 4711, d.type, d.pointer, QInputDevice::Capability::Position, 1, 1);
    for (const Kind& k : kinds) {
      MemoryModule module;
      CSurfaceContainer view;
      view.Create(nullptr, CRect(0, 0, 200, 200), "test", &module, nullptr, 0, false);
      view.resize(200, 200);
      view.show();
      view.OnActive(true);
      auto* surface = new RecordingSurface(&view, CRect(40, 60, 200, 200), 0, true);
      view.AddSurface(surface);
      CControl* c = k.make();
      surface->AddControl(c);
      const CPoint centre = c->LocalToParent(CPoint(c->GetBounds().Width() / 2, c->GetBounds().Height() / 2));
      // The offset dy counts from the centre of the dial, not from the previous event: -20
      // followed by -10 is a move back down. Moves name no button of their own and show the held
      // one in buttons, as Qt does.
      auto send = [&](QEvent::Type type, int dy, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local(centre.x, centre.y + dy);
        QMouseEvent e(type, local, view.viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier, &device);
        QApplication::sendEvent(view.viewport(), &e);
      };
      send(QEvent::MouseMove, 0, Qt::NoButton, Qt::NoButton);
      send(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton);
      send(QEvent::MouseMove, -20, Qt::NoButton, Qt::LeftButton);
      send(QEvent::MouseMove, -10, Qt::NoButton, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, -10, Qt::LeftButton, Qt::NoButton);
      EXPECT_EQ(surface->Values(), d.absolute ? k.followedSends : k.heldSends) << d.name << ", " << k.name;
      // The recorded values are read first, and the surface goes while its view still exists.
      delete surface;
    }
  }
  CComCtrls::doRoundControl = savedRound;
}

}  // namespace
