#pragma once
// Small fixtures of the control library tests: nodes, a recording surface, a recording
// control and a parameter whose change callback counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CComCtrls.h"
#include "CContainerFrame.h"
#include "CControl.h"
#include "CControlSurface.h"
#include "CIntParameter.h"
#include "CNode.h"
#include "CSurfaceContainer.h"

namespace ctltest {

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

struct Change {
  UINT id;
  int value;
  bool operator==(const Change&) const = default;
};

class RecordingSurface : public CControlSurface {
 public:
  using CControlSurface::CControlSurface;
  void OnControlChange(UINT id, int value) override { changes.push_back({id, value}); }
  void OnTimer(UINT id) override {
    timers.push_back(id);
    CControlSurface::OnTimer(id);
  }
  void OnActive(bool active) override { activations.push_back(active); }
  std::vector<Change> changes;
  std::vector<UINT> timers;
  std::vector<bool> activations;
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

// A parameter 0..127 whose change callback counts and remembers the value sent.
struct CountingParam {
  CountingParam(CParamVal v = CParamVal(static_cast<unsigned char>(0)), short lo = 0, short hi = 127);
  static void Callback(CIntParameter* p, void* ctx, unsigned char, unsigned char);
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

}  // namespace ctltest
