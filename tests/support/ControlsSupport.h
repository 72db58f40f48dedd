#pragma once
// Fixtures of the control library tests: nodes, a resource module made in memory, a surface
// that records what its controls report, a recording control, parameters whose change callback
// counts, and a view with one surface that drives controls through the view's own mouse
// routing and answers its menus with a scripted chooser instead of the user.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/CComCtrls.h"
#include "controls/CContainerFrame.h"
#include "controls/CControl.h"
#include "controls/CControlSurface.h"
#include "framework/CIntParameter.h"
#include "framework/CNode.h"
#include "controls/CPopupMenu.h"
#include "controls/CSurfaceContainer.h"
#include "MemoryModule.h"

namespace ctltest {

using velmo::test::MemoryModule;

// A device node and a node below it: the placement goes to the device's section.
class TestDevice : public CNode {
 public:
  explicit TestDevice(const std::string& name) { SetName(name); }
  CNode* GetDeviceNode() override { return this; }
};

class TestItem : public CNode {
 public:
  TestItem(const std::string& name, CNode* device) : mpDevice(device) { SetName(name); }
  CNode* GetDeviceNode() override { return mpDevice; }

 private:
  CNode* mpDevice;
};

// A plain node, e.g. for folder pickers.
class TestNode : public CNode {
 public:
  explicit TestNode(const std::string& name) { SetName(name); }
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
  void OnTimer(UINT id) override {
    timers.push_back(id);
    CControlSurface::OnTimer(id);
  }
  void OnActive(bool active) override { activations.push_back(active); }
  std::vector<int> Values() const {
    std::vector<int> v;
    for (const Change& c : changes) v.push_back(c.value);
    return v;
  }
  std::vector<Change> changes;
  std::vector<UINT> timers;
  std::vector<bool> activations;
  std::function<void(UINT, int)> onChange;
};

// A control that records what reaches it and shows its value as a number.
class TestControl : public CControl {
 public:
  explicit TestControl(CRect r) : CControl(r) {}
  void OnPaint(CDC*) override { ++paints; }
  void OnTimer(UINT id) override { timers.push_back(id); }
  void OnLeftClick(UINT, CPoint p) override { clicks.push_back(p); }
  void OnRightClick(UINT, CPoint p) override { rightClicks.push_back(p); }
  void OnLeftButtonUp(CPoint) override { ++ups; }
  void OnMouseMove(UINT, CPoint p) override { moves.push_back(p); }
  void OnMouseEnter() override {
    ++enters;
    CControl::OnMouseEnter();
  }
  void OnMouseLeave() override {
    ++leaves;
    CControl::OnMouseLeave();
  }
  void OnMouseWheel(UINT, short delta, CPoint) override { wheel.push_back(delta); }
  bool WantsRightClick() override { return wantsRight; }
  bool WantsMouseWheel() override { return wantsWheel; }
  void SetValue(int v) override { value = v; }
  void SetValue(std::string s) override { text = s; }
  void GetValueString(char* out) override { std::snprintf(out, kValueTextSize, "%d", value); }
  void OnEditComplete(UINT id) override {
    ++editCompletes;
    CControl::OnEditComplete(id);
  }

  int value = 0;
  std::string text;
  int paints = 0, ups = 0, enters = 0, leaves = 0, editCompletes = 0;
  bool wantsRight = true, wantsWheel = true;
  std::vector<CPoint> clicks, rightClicks, moves;
  std::vector<short> wheel;
  std::vector<UINT> timers;
};

// A parameter (0..127 unless told) whose change callback counts and remembers the value sent.
struct Param {
  explicit Param(CParamVal v = CParamVal(static_cast<unsigned char>(0)), short lo = 0, short hi = 127);
  static void Callback(CIntParameter* p, void* ctx, unsigned char, unsigned char);
  int Value() const { return static_cast<int>(param.GetParamVal().Get32bits()); }
  std::string name = "Level";
  CIntParameter param;
  int calls = 0;
  int lastSent = -1;
};

// Collects the library's message boxes instead of showing them.
struct MessageCatcher {
  MessageCatcher();
  ~MessageCatcher();
  std::vector<std::string> messages;
};

// A strip of `frames` opaque frames, each `w` x `h`, frame k filled with StripColour(k).
QImage Strip(int frames, int w, int h, int gap = 0);
QRgb StripColour(int frame);
// A picture of side-by-side bands: band k spans [edges[k], edges[k+1]) and is filled with
// StripColour(k).
QImage Bands(std::initializer_list<int> edges, int height);
inline QRgb Opaque(QRgb c) { return c | 0xFF000000u; }

// The text a control shows for its value.
inline std::string Text(CControl* c) {
  char buf[CControl::kValueTextSize] = {};
  c->GetValueString(buf);
  return buf;
}

// What the scripted chooser saw of a menu: each item as "text=id", sub-menus as "text>[...]".
// "text=id" of each item (" (greyed)" after one that cannot be chosen), "text>[...]" of a
// sub-menu, separated by commas.
std::string Describe(const CPopupMenu& menu);

// One 300 x 200 view with one recording surface at (10, 20) (so that control bounds move);
// menus are answered by `choose`.
struct ViewFixture : ::testing::Test {
  MemoryModule module;
  CSurfaceContainer* view = nullptr;
  RecordingSurface* surface = nullptr;
  bool savedRound = false;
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
  // The mouse through the view, in view coordinates (the view is not scrolled).
  void Down(CPoint p, UINT flags = MK_LBUTTON) { view->OnLButtonDown(flags, p); }
  void Move(CPoint p, UINT flags = MK_LBUTTON) { view->OnMouseMoveAt(flags, p); }
  void Up(CPoint p) { view->OnLButtonUp(0, p); }
  void Wheel(CPoint p, int notches) { view->OnMouseWheel(0, static_cast<short>(notches * 120), p); }
  void Click(CPoint p) {
    Down(p);
    Up(p);
  }
  // Keys typed into the open edit box: text characters, '\r' for Enter, '\x1b' for Esc.
  void Type(const std::string& keys);
  QRgb Pixel(int x, int y);
};

// Leaves Shift (and Ctrl) as the last keys the view saw with an input event.
void SetKeys(CSurfaceContainer* view, bool shift, bool control = false);

}  // namespace ctltest
