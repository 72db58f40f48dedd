/*
 * Answers user-interface calls without showing anything: message boxes, questions, overwrite
 * prompts and status lines are stored in call order for a test to check, and replies to the
 * questions and overwrite prompts come from fields the test can set beforehand. The remaining
 * calls do nothing or give a fixed answer.
 */
#pragma once
// A recording user interface for the older family's device tests.
#include <string>
#include <vector>

#include "COSHost.h"

struct K34TestHost : COSHost {
  struct Box {
    std::string caption, text;
  };
  std::vector<Box> boxes;
  std::vector<std::string> statusTexts;
  std::vector<std::string> overwriteTexts;
  // Returned for each overwrite prompt until the test changes it, so several prompts in one run
  // get the same reply.
  int overwriteAnswer = kOverwriteYes;
  bool okCancelAnswer = true;
  std::vector<std::string> questions;

  bool HasFocusWindow() override { return true; }
  void MessageBox(BoxOwner, const std::string& caption, const std::string& text, BoxIcon) override {
    boxes.push_back({caption, text});
  }
  bool OkCancelBox(const std::string&, const std::string& text, BoxIcon) override {
    questions.push_back(text);
    return okCancelAnswer;
  }
  int OverwriteDialog(const std::string& text) override {
    overwriteTexts.push_back(text);
    return overwriteAnswer;
  }
  int AlreadyInPoolDialog() override { return kPoolCancel; }
  // Answers false and leaves the caller's string untouched.
  bool BatchRenameDialog(std::string*) override { return false; }
  void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
  void ShowProgress(unsigned short, const std::string*) override {}
  void StartTimer(uint16_t, uint32_t) override {}
  void SetBusyCursor(bool) override {}
  bool HasWatcher() override { return false; }
  void WatcherStop() override {}
  void WatcherStart() override {}
  void WatcherAddFile(const std::string&, unsigned char) override {}
  void WatcherRemoveFile(const std::string&) override {}
  void QuitApplication(int) override {}
};
