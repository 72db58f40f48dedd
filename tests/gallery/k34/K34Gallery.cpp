/*
 * Keeps one fake K34 unit, its effects board, a hub and a device alive while the gallery's windows
 * are opened and drawn. SetUpFamily builds them into a single heap object behind gHost, which the
 * window bodies reach through Device() and Unit(), so changes one window makes to the unit's
 * memory remain for the next. TearDownFamily takes it all down again, and UnlistedPictures
 * compares a window's pictures with the family's list.
 */
#include "K34Gallery.h"

#include <QWidget>
#include <memory>

#include "protocol/CUSBConnect.h"
#include "FakeHost.h"
#include "Gallery.h"
#include "PictureCheck.h"
#include "controls/CComCtrls.h"
#include "devices/common/model/ThemeFolders.h"
#include "model/K34Module.h"
#include "devices/k34/editors/fx/FakeBoard.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/UsbTransport.h"

extern "C" int Init();
extern "C" CBaseDevice* NewDevice();
extern "C" void EnumerateDevices(CNode* parent);

namespace k34gallery {
namespace {

struct Host {
  ScopedFakeHost ui;
  QWidget mainWindow;
  std::unique_ptr<CHub> hub;
  velmo::FakeUsbUnit usb;
  velmo::test::FakeK34Unit unit;
  FakeBoard board;  // the effects board, for the effects editor
  k34::CK34Device* device = nullptr;
};
Host* gHost = nullptr;

uint32_t HubCallback(e_VelmoAppCallBackMsg code, void* arg, void*) {
  // Fills only this family's slot of the table passed in arg; every other message is ignored and
  // answered with 0.
  if (code == eCBLoadPlugins)
    static_cast<SPluginEntry*>(arg)[eDevK34] = SPluginEntry{&Init, &NewDevice, &EnumerateDevices};
  return 0;
}

}  // namespace

k34::CK34Device* Device() { return gHost ? gHost->device : nullptr; }
// Valid only between SetUpFamily and TearDownFamily, as gHost is not tested; window bodies check
// Device() for null first.
velmo::test::FakeK34Unit& Unit() { return gHost->unit; }

}  // namespace k34gallery

namespace gallery {

void SetUpFamily() {
  using namespace k34gallery;
  gHost = new Host;
  CHub::newDevID = 0;
  gHost->hub = std::make_unique<CHub>(&HubCallback, nullptr);
  CHub::mpOSConnect->ConnectMainFrame(&gHost->mainWindow);
  gHost->unit.mName = "K34 Studio";
  gHost->unit.Attach(gHost->usb);
  // A multi of eight parts and two programs for the multi editor; two FX and two RV channels.
  gHost->unit.mPrograms = {{"Grand Piano", 2, -1}, {"Fat Bass", 1, -1}};
  // FirstMulti opens both the multi editor and the effects editor on the first multi, so the list
  // must not be empty.
  gHost->unit.mMultis = {{"Live Set", 8, -1}};
  gHost->board.types = {{1, 9, 3, 13, 14, 15}, {1, 9, 2, 10, 14, 15}, {16, 14}, {16, 14}};
  gHost->board.Attach(gHost->unit);
  gHost->device = new k34::CK34Device(1);
  gHost->hub->AddChild(gHost->device);
  gHost->device->GetUSBConnect()->SetUnit(&gHost->usb);
  gHost->device->PostInit();
  k34::RestorePanelTheme(gHost->device);
}

void TearDownFamily() {
  using namespace k34gallery;
  if (!gHost) return;
  // The hub goes first, while the unit and USB link still exist: members die in reverse order, so
  // a plain delete would destroy those two before the hub.
  gHost->hub.reset();
  delete gHost;
  gHost = nullptr;
}

std::vector<std::string> UnlistedPictures(const std::string& name,
                                          const std::set<std::pair<unsigned, uint64_t>>& read) {
  using namespace k34;
  // An unknown name gives 0, which is reported as a failure, so a newly registered window needs a
  // line here to pass --pictures.
  const unsigned window = name == "CK34FrontPanelFrame"      ? kFrontPanelWindow
                          : name == "CK34MetersFrame"        ? kMetersWindow
                          : name == "CK34MultiEditorFrame"   ? kMultiEditorWindow
                          : name == "CK34EffectsEditorFrame" ? kEffectsEditorWindow
                          : name == "CK34ProgramEditorFrame" ? kProgramEditorWindow
                                                             : 0u;
  return UnlistedOfUnit<PictureSource>(window, read, k34gallery::Device(), PluginResourceModule()->Serial(),
                                       CComCtrls::LibraryModule()->Serial(), WindowPicturesFrom);
}

}  // namespace gallery
