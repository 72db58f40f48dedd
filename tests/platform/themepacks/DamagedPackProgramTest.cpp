// The program with the real newer-family plug-in and a fake unit on the in-process USB back-end, started
// with damaged theme packs in the user's theme folders and named in the unit's profile section:
// it starts, shows the unit with the default themes, and ends cleanly.
#include <gtest/gtest.h>

#include <QtGlobal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CPrompt.h"
#include "FakeW26Unit.h"
#include "app/MainFrm.h"
#include "OpenProgram.h"
#include "TestEnv.h"
#include "framework/CBaseDevice.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ResourceModule.h"
#include "platform/UsbTransport.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gWarnings;

TEST(DamagedPackProgram, StartsRunsAndEndsWithTheDefaultThemes) {
  UseOnlyPlugin(W26_PLUGIN, "W26.so");
  // The fake unit is the only unit the USB back-end finds.
  velmo::FakeUsbTransport transport;
  fakew26::FakeW26Unit unit;
  unit.Populate();
  unit.mName = "Themed W6";
  unit.mModel = 1;
  auto usb = std::make_unique<velmo::FakeUsbUnit>("u1");
  unit.Attach(*usb);
  transport.AddUnit(std::move(usb));
  velmo::SetUsbTransport(&transport);
  CPrompt::SetHook([](const CPrompt::Request& r) { return CPrompt::DefaultAnswer(r.buttons); });

  // The header of a resource file with every offset zero, as a panel theme and a program theme.
  const std::string panels = velmo::Paths::DataDir() + "/Themes/W26";
  const std::string programs = velmo::Paths::DataDir() + "/ProgramThemes/w26";
  fs::create_directories(panels);
  fs::create_directories(programs);
  const std::string header = std::string("qres") + std::string("\0\0\0\2", 4) + std::string(12, '\0');
  velmo::test::WriteFile(panels + "/Bad.rcc", header);
  velmo::test::WriteFile(programs + "/Bad.wpt", header);
  velmo::Profile::App().WriteString("Themed W6", "theme", panels + "/Bad.rcc");
  velmo::Profile::App().WriteString("Themed W6", "program theme", "Bad");

  gWarnings.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& t) {
        if (type == QtWarningMsg) gWarnings.push_back(t.toStdString());
      });
  {
    CHub::newDevID = 0;
    COSConnect::ResetFatalExitCode();
    auto frame = std::make_unique<CMainFrame>();
    frame->SetQuitOnClose(false);
    ASSERT_TRUE(frame->Create());
    frame->StartDevices();
    CNode* device = frame->Hub()->GetChild();
    while (device && device->GetName() != "Themed W6") device = device->GetSibling();
    ASSERT_NE(device, nullptr);
    auto* base = dynamic_cast<CBaseDevice*>(device);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(base->GetThemeResource(), nullptr);
    EXPECT_NE(base->GetThemeResource()->Name(), "Bad");
    EXPECT_FALSE(base->GetThemeResource()->Image(13570).isNull()) << "the default panel theme serves";
    device->Expand(1);
    frame->DoIdle();
    EXPECT_NE(device->GetChild(), nullptr);
  }
  qInstallMessageHandler(previous);
  int panelWarnings = 0, programWarnings = 0;
  for (const std::string& w : gWarnings) {
    panelWarnings += w.find(panels + "/Bad.rcc") != std::string::npos;
    programWarnings += w.find(programs + "/Bad.wpt") != std::string::npos;
  }
  EXPECT_EQ(panelWarnings, 1);
  EXPECT_EQ(programWarnings, 1);
  CPrompt::SetHook({});
  velmo::SetUsbTransport(nullptr);
}

}  // namespace
