#pragma once
// The program's main window as the program itself starts it: device numbering from the start,
// no fatal code left from an earlier test, the units attached after the window exists, and the
// About popup gone, so a suite drives the real hub and plug-ins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainFrm.h"
#include "TestEnv.h"
#include "framework/CHub.h"
#include "framework/COSConnect.h"

inline void OpenProgram(std::unique_ptr<CMainFrame>& frame) {
  CHub::newDevID = 0;
  COSConnect::ResetFatalExitCode();
  frame = std::make_unique<CMainFrame>();
  frame->SetQuitOnClose(false);
  ASSERT_TRUE(frame->Create());
  frame->StartDevices();
  frame->CloseAboutPopup();
}

// The program loads this one plug-in only: a fresh plug-in folder holds it under `name`.
inline void UseOnlyPlugin(const std::string& plugin, const std::string& name) {
  const std::string dir = velmo::test::MakeTempDir("devices");
  std::filesystem::create_symlink(plugin, dir + "/" + name);
  setenv("VELMO_PLUGIN_DIR", dir.c_str(), 1);
}
