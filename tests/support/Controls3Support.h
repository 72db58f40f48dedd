#pragma once
// Fixtures of the value field, menu and combo tests: a resource module made in memory, a
// surface that records what its controls report, parameters whose change callback counts,
// nodes for folder pickers, and a view with one surface whose menus are answered by a
// scripted chooser instead of the user.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CComCtrls.h"
#include "CControl.h"
#include "CControlSurface.h"
#include "CIntParameter.h"
#include "CNode.h"
#include "CPopupMenu.h"
#include "CSurfaceContainer.h"
#include "ResourceModule.h"

namespace ctl3 {

class MemoryModule : public velmo::ResourceModule {
 public:
  std::string Name() const override { return "test3"; }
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

struct Change {
  UINT id;
  int value;
  bool operator==(const Change&) const = default;
};

class RecordingSurface : public CControlSurface {
 public:
  using CControlSurface::CControlSurface;
  void OnControlChange(UINT id, int value) override {
    changes.push_back({id, value});
    if (onChange) onChange(id, value);
  }
  std::vector<int> Values() const {
    std::vector<int> v;
    for (const Change& c : changes) v.push_back(c.value);
    return v;
  }
  std::vector<Change> changes;
  std::function<void(UINT, int)> onChange;
};

// A parameter whose change callback counts.
struct Param {
  explicit Param(CParamVal v = CParamVal(static_cast<unsigned char>(0)), short lo = 0, short hi = 127);
  static void Callback(CIntParameter* p, void* ctx, unsigned char, unsigned char);
  int Value() const { return static_cast<int>(param.GetParamVal().Get32bits()); }
  std::string name = "Level";
  CIntParameter param;
  int calls = 0;
};

class TestNode : public CNode {
 public:
  explicit TestNode(const std::string& name) { SetName(name); }
};

// What the scripted chooser saw of a menu: each item as "text=id", sub-menus as "text>[...]".
std::string Describe(const CPopupMenu& menu);

// One 300 x 200 view with one recording surface at (10, 20); menus are answered by `choose`.
struct ViewFixture : ::testing::Test {
  MemoryModule module;
  CSurfaceContainer* view = nullptr;
  RecordingSurface* surface = nullptr;
  // Answers each menu shown (default: cancels). `lastMenu` is what it showed.
  std::function<UINT(const CPopupMenu&)> choose;
  std::string lastMenu;
  int menusShown = 0;

  void SetUp() override;
  void TearDown() override;
  // Replaces the surface (and with it every control) by an empty one.
  void Fresh();
  template <class T>
  T* Add(T* control) {
    surface->AddControl(control);
    return control;
  }
  // Chooses the item of this text in the next menu(s).
  void ChooseText(const std::string& text) {
    choose = [text](const CPopupMenu& m) { return m.FindID(text); };
  }
  void Down(CPoint p, UINT flags = MK_LBUTTON) { view->OnLButtonDown(flags, p); }
  void Up(CPoint p) { view->OnLButtonUp(0, p); }
  void Click(CPoint p) {
    Down(p);
    Up(p);
  }
  void Wheel(CPoint p, int notches) { view->OnMouseWheel(0, static_cast<short>(notches * 120), p); }
  // Keys typed into the open edit box: text characters, '\r' for Enter.
  void Type(const std::string& keys);
  QRgb Pixel(int x, int y);
};

}  // namespace ctl3
