#pragma once
// Fixtures of the pot, encoder, button and slider tests: a resource module made in memory, a
// surface that records what its controls report, parameters whose change callback counts, and
// a view with one surface that drives controls through the view's own mouse routing.
#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <string>
#include <vector>

#include "CComCtrls.h"
#include "CControl.h"
#include "CControlSurface.h"
#include "CIntParameter.h"
#include "CSurfaceContainer.h"
#include "ResourceModule.h"

namespace ctl2 {

class MemoryModule : public velmo::ResourceModule {
 public:
  std::string Name() const override { return "test"; }
  QImage Image(int id) const override {
    auto it = images.find(id);
    return it == images.end() ? QImage() : it->second;
  }
  std::string String(int id) const override {
    auto it = strings.find(id);
    return it == strings.end() ? std::string() : it->second;
  }
  bool HasString(int id) const override { return strings.count(id) != 0; }
  std::map<int, QImage> images;
  std::map<int, std::string> strings;
};

// A strip of `frames` opaque frames, each `w` x `h`, frame k filled with StripColour(k).
QImage Strip(int frames, int w, int h, int gap = 0);
QRgb StripColour(int frame);

struct Change {
  UINT id;
  int value;
  bool operator==(const Change&) const = default;
};

class RecordingSurface : public CControlSurface {
 public:
  using CControlSurface::CControlSurface;
  void OnControlChange(UINT id, int value) override { changes.push_back({id, value}); }
  std::vector<int> Values() const {
    std::vector<int> v;
    for (const Change& c : changes) v.push_back(c.value);
    return v;
  }
  std::vector<Change> changes;
};

// A parameter whose change callback counts and remembers the value stored.
struct Param {
  explicit Param(CParamVal v = CParamVal(static_cast<unsigned char>(0)), short lo = 0, short hi = 127);
  static void Callback(CIntParameter* p, void* ctx, unsigned char, unsigned char);
  int Value() const { return static_cast<int>(param.GetParamVal().Get32bits()); }
  std::string name = "Level";
  CIntParameter param;
  int calls = 0;
};

// One 300 x 200 view with one recording surface at (10, 20) (so that control bounds move).
struct ViewFixture : ::testing::Test {
  MemoryModule module;
  CSurfaceContainer* view = nullptr;
  RecordingSurface* surface = nullptr;
  bool savedRound = false;

  void SetUp() override;
  void TearDown() override;
  // Replaces the surface (and with it every control) by an empty one.
  void Fresh();
  template <class T>
  T* Add(T* control) {
    surface->AddControl(control);
    return control;
  }
  // The mouse through the view, in view coordinates (the view is not scrolled).
  void Down(CPoint p, UINT flags = MK_LBUTTON) { view->OnLButtonDown(flags, p); }
  void Move(CPoint p, UINT flags = MK_LBUTTON) { view->OnMouseMoveAt(flags, p); }
  void Up(CPoint p) { view->OnLButtonUp(0, p); }
  void Wheel(CPoint p, int notches) { view->OnMouseWheel(0, static_cast<short>(notches * 120), p); }
  void Click(CPoint p) {
    Down(p);
    Up(p);
  }
  QRgb Pixel(int x, int y);
};

}  // namespace ctl2
