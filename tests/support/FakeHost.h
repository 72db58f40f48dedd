/*
 * Stands in for the dialogs, timers, file watcher and program launches behind COSHost, so that
 * code runs without a user. A test fills the answer queues first, acts, and then reads the
 * records; no box is shown, no timer fires and no program starts. Each dialog call records its
 * question before taking an answer from the front of its queue. The record vectors only grow, so
 * counts carry over when one object serves several steps.
 */
#pragma once
// A scripted user interface for COSConnect: records every call, answers from queues and, when
// a queue is empty, from the standing answer.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "framework/COSHost.h"

struct FakeHost : COSHost {
  enum WatcherSetting { kWithWatcher, kNoWatcher };
  explicit FakeHost(WatcherSetting w = kWithWatcher) : watcher(w == kWithWatcher) {}

  struct Box {
    BoxOwner owner;
    std::string caption, text;
    BoxIcon icon;
  };
  bool focus = true;
  std::vector<Box> boxes;
  std::deque<bool> okCancelAnswers;
  // Used whenever the queue is empty, and not consumed: queue {false} with this true answers no
  // once, then yes from there on.
  bool okCancelAnswer = true;
  std::vector<std::string> okCancelTexts;  // "caption|text"
  std::vector<std::string> questions;      // the text alone
  std::deque<int> overwriteAnswers;
  int overwriteAnswer = kOverwriteYes;
  std::vector<std::string> overwriteTexts;
  // Has no standing answer beside it; an empty queue means kPoolCancel.
  std::deque<int> poolAnswers;
  int poolAsked = 0;
  std::deque<std::pair<bool, std::string>> renameAnswers;  // (OK?, text typed)
  std::vector<std::string> renameProposals;
  std::vector<size_t> renameLimits;  // the base name's limit each dialog was given
  std::vector<std::string> statusTexts;
  std::vector<std::pair<unsigned short, std::string>> progress;
  // Timer id to its latest period in milliseconds; starting an id again overwrites the entry, so
  // restarts are not counted.
  std::map<uint16_t, uint32_t> timers;
  std::vector<bool> cursor;
  bool watcher = true;
  std::vector<std::string> watcherLog;
  std::string cacheDir;
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  std::vector<std::string> opened;
  std::vector<int> quits;

  bool HasFocusWindow() override { return focus; }
  void MessageBox(BoxOwner owner, const std::string& caption, const std::string& text, BoxIcon icon) override {
    boxes.push_back({owner, caption, text, icon});
  }
  bool OkCancelBox(const std::string& caption, const std::string& text, BoxIcon icon) override {
    okCancelTexts.push_back(caption + "|" + text);
    questions.push_back(text);
    // The front is read before the pop, and the pop is guarded by the same emptiness test, so an
    // empty queue is never popped.
    bool a = okCancelAnswers.empty() ? okCancelAnswer : okCancelAnswers.front();
    if (!okCancelAnswers.empty()) okCancelAnswers.pop_front();
    return a;
  }
  int OverwriteDialog(const std::string& text) override {
    overwriteTexts.push_back(text);
    int a = overwriteAnswers.empty() ? overwriteAnswer : overwriteAnswers.front();
    if (!overwriteAnswers.empty()) overwriteAnswers.pop_front();
    return a;
  }
  int AlreadyInPoolDialog() override {
    ++poolAsked;
    int a = poolAnswers.empty() ? kPoolCancel : poolAnswers.front();
    if (!poolAnswers.empty()) poolAnswers.pop_front();
    return a;
  }
  bool BatchRenameDialog(std::string* name, size_t maxChars) override {
    renameProposals.push_back(*name);
    renameLimits.push_back(maxChars);
    // With nothing queued the dialog counts as cancelled and `name` keeps the proposal. A queued
    // answer is written to `name` even when its flag says cancel.
    if (renameAnswers.empty()) return false;
    auto a = renameAnswers.front();
    renameAnswers.pop_front();
    *name = a.second;
    return a.first;
  }
  void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
  void ShowProgress(unsigned short percent, const std::string* text) override {
    // A null text is kept apart from an empty one by recording "<null>".
    progress.emplace_back(percent, text ? *text : std::string("<null>"));
  }
  void StartTimer(uint16_t id, uint32_t ms) override { timers[id] = ms; }
  void SetBusyCursor(bool busy) override { cursor.push_back(busy); }
  bool HasWatcher() override { return watcher; }
  void WatcherStop() override { watcherLog.push_back("stop"); }
  void WatcherStart() override { watcherLog.push_back("start"); }
  void WatcherAddFile(const std::string& path, unsigned char id) override {
    // The id is promoted to int, so it is logged as a number: id 3 on "/a" gives "add /a 3".
    watcherLog.push_back("add " + path + " " + std::to_string(id));
  }
  void WatcherRemoveFile(const std::string& path) override { watcherLog.push_back("remove " + path); }
  // While `cacheDir` is empty the real base class decides the folder, so tests that write there
  // should set it.
  std::string UploadCacheDir() override { return cacheDir.empty() ? COSHost::UploadCacheDir() : cacheDir; }
  bool StartDetached(const std::string& program, const std::vector<std::string>& args) override {
    started.emplace_back(program, args);
    return true;
  }
  bool OpenWithSystem(const std::string& path) override {
    opened.push_back(path);
    return systemOpens;
  }
  std::string ChooseSampleEditor() override {
    ++chooseAsked;
    return chosenEditor;
  }
  bool systemOpens = true;   // the desktop has an application for the file
  std::string chosenEditor;  // what "Choose Sample Editor" answers
  int chooseAsked = 0;
  void QuitApplication(int code) override { quits.push_back(code); }
};

// Installs a fresh FakeHost for the life of the object and removes it afterwards.
struct ScopedFakeHost {
  // Built with the default setting, so HasWatcher answers true unless the test clears `watcher`.
  FakeHost host;
  ScopedFakeHost();
  ~ScopedFakeHost();
};
