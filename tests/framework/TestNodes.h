#pragma once
// Node classes and a hub fixture shared by the framework tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/CBaseDevice.h"
#include "framework/CHub.h"
#include "framework/CInternalMsg.h"
#include "framework/CNode.h"
#include "framework/COSConnect.h"
#include "framework/CVelmoException.h"
#include "framework/CVelmoMsg.h"

// Everything the recording nodes and the application callback saw, in order.
inline std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

struct RecNode : CNode {
  explicit RecNode(std::string name = "", e_VelmoNodeType type = eNodeNone) {
    SetName(std::move(name));
    SetNodeType(type);
  }
  uchar broadcastAnswer = 1;
  std::function<void()> onUpdateChildren;
  std::vector<std::string> renamed;
  int tagged = 0;
  size_t maxName = 0;  // the longest name the unit keeps (0: no limit)

  uchar OnBroadcastMessage(CInternalMsg*) override {
    Trace().push_back("bc " + mName);
    return broadcastAnswer;
  }
  uchar PostInit() override {
    Trace().push_back("init " + mName);
    return 0;
  }
  void UpdateChildren(uchar) override {
    Trace().push_back("uc " + mName);
    if (onUpdateChildren) onUpdateChildren();
  }
  void SyncDataWithDevice() override { Trace().push_back("sync " + mName); }
  void Rename(std::string name) override { renamed.push_back(name); }
  size_t GetMaxNameLength() override { return maxName; }
  void OnTagged(uchar) override { ++tagged; }
};

// A hub whose application callback records codes and answers from a table.
struct HubFixture : ::testing::Test {
  static inline std::vector<std::pair<uint32_t, void*>> calls;
  static inline std::function<uint32_t(e_VelmoAppCallBackMsg, void*)> answer;
  static inline std::function<void(SPluginEntry*)> loadPlugins;

  static uint32_t AppCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
    calls.emplace_back(code, arg);
    if (code == eCBLoadPlugins && loadPlugins) loadPlugins(static_cast<SPluginEntry*>(arg));
    return answer ? answer(code, arg) : 0;
  }
  int Count(uint32_t code) const {
    int n = 0;
    for (auto& c : calls) n += c.first == code;
    return n;
  }

  CHub* hub = nullptr;
  void SetUp() override {
    Trace().clear();
    calls.clear();
    CHub::newDevID = 0;
    hub = new CHub(&AppCallback, this);
  }
  // Makes the hub again (after loadPlugins was set).
  void Remake() {
    delete hub;
    calls.clear();
    CHub::newDevID = 0;
    hub = new CHub(&AppCallback, this);
  }
  void TearDown() override {
    delete hub;
    answer = nullptr;
    loadPlugins = nullptr;
  }
};
