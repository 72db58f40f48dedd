#pragma once
// The program's main window as the program itself starts it: device numbering from the start,
// no fatal code left from an earlier test, the units attached after the window exists, and the
// About popup gone, so a suite drives the real hub and plug-ins.
#include <gtest/gtest.h>

#include <memory>

#include "MainFrm.h"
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
