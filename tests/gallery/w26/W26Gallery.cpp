/*
 * Runs the newer family's plug-in against simulated USB hardware, so its windows can be rendered
 * without a real unit. SetUpFamily builds one Host, reached through gHost, installs the fake
 * transport and services, and lets the hub enumerate its way to the device that Device() hands
 * out. TearDownFamily takes these down in the opposite order. UnlistedPictures turns a gallery
 * window's name into a window id for the picture check.
 */
#include "W26Gallery.h"

#include <QWidget>
#include <memory>

#include "FakeHost.h"
#include "Gallery.h"
#include "PictureCheck.h"
#include "controls/CComCtrls.h"
#include "devices/common/model/ThemeFolders.h"
#include "model/W26Module.h"
#include "protocol/USBManager.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/UsbTransport.h"

extern "C" int Init();
extern "C" CBaseDevice* NewDevice();
extern "C" void EnumerateDevices(CNode* parent);

namespace w26gallery {
namespace {

// Members are destroyed in reverse order, so the hub goes before the unit, transport and main
// window, and the fake host goes last.
struct Host {
  ScopedFakeHost ui;
  QWidget mainWindow;
  velmo::FakeUsbTransport transport;
  fakew26::FakeW26Unit unit;
  std::unique_ptr<CHub> hub;
  w26::CW26Device* device = nullptr;
};
Host* gHost = nullptr;

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  if (code == eCBLoadPlugins)
    static_cast<SPluginEntry*>(arg)[eDevW26] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
  return 0;
}

}  // namespace

w26::CW26Device* Device() { return gHost ? gHost->device : nullptr; }
fakew26::FakeW26Unit& Unit() { return gHost->unit; }

}  // namespace w26gallery

namespace gallery {

void SetUpFamily() {
  using namespace w26gallery;
  gHost = new Host;
  velmo::SetUsbTransport(&gHost->transport);
  w26::USBServices s;
  s.openSimulators = [] { return std::vector<std::shared_ptr<velmo::UsbUnit>>(); };
  s.closeSimulators = [] {};
  s.unitIds = [] { return std::vector<velmo::UsbId>{{0x1234, 0x5678}}; };
  w26::USBManager::Instance().SetServices(s);
  gHost->unit.mName = "W26 Studio";
  gHost->unit.Populate();
  CHub::newDevID = 0;
  gHost->hub = std::make_unique<CHub>(&HubCallback, nullptr);
  CHub::mpOSConnect->ConnectMainFrame(&gHost->mainWindow);
  auto u = std::make_unique<velmo::FakeUsbUnit>("gallery-w26");
  // Attach works on the unit itself, so it comes before the move that leaves u empty; enumeration
  // waits until the transport has the unit.
  gHost->unit.Attach(*u);
  gHost->transport.AddUnit(std::move(u));
  gHost->hub->EnumerateDevices();
  // Null when the hub has no child or its first is of another type; Device() then answers null
  // too.
  gHost->device = dynamic_cast<w26::CW26Device*>(gHost->hub->GetChild());
}

void TearDownFamily() {
  using namespace w26gallery;
  if (!gHost) return;
  gHost->hub.reset();
  w26::USBManager::Instance().SetServices({});
  velmo::SetUsbTransport(nullptr);
  delete gHost;
  gHost = nullptr;
}

std::vector<std::string> UnlistedPictures(const std::string& name,
                                          const std::set<std::pair<unsigned, uint64_t>>& read) {
  using namespace w26;
  // Program windows match by prefix, so CW26ProgramZonePage and CW26ProgramEditorFrame both give
  // kProgramEditorWindow; an unmatched name gives 0.
  const unsigned window = name == "CW26FrontPanelFrame"       ? kFrontPanelWindow
                          : name == "CW26MultiEditorFrame"    ? kMultiEditorWindow
                          : name == "CW26SampleEditorFrame"   ? kSampleEditorWindow
                          : name == "CW26PadEditorFrame"      ? kPadEditorWindow
                          : name.rfind("CW26Program", 0) == 0 ? kProgramEditorWindow
                                                              : 0u;
  return UnlistedOfUnit<PictureSource>(window, read, w26gallery::Device(), PluginResourceModule()->Serial(),
                                       CComCtrls::LibraryModule()->Serial(), WindowPicturesFrom);
}

}  // namespace gallery
