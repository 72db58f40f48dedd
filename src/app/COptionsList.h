#pragma once
// The user's switches of the Options dialog, kept in the profile section "options": read when
// the main frame is made, written at once whenever the user changes one (which the main frame
// then applies), and the missing ones written when it goes. The profile holds: a switch is
// read from it whenever it is asked for or shown.
#include <cstdint>
#include <functional>
#include <string>

typedef unsigned char uchar;

class COptionEntry {
 public:
  COptionEntry() = default;
  COptionEntry(std::string name, uchar value) : mName(std::move(name)), mValue(value) {}
  virtual ~COptionEntry() = default;

  std::string mName;
  uchar mValue = 0;
};

class COptionsList {
 public:
  enum Index : int {
    kShowSplash = 0,
    kShowStatusBar = 1,
    kShowToolbar = 2,
    kHorizontalDial = 3,
    kSaveEditorPositions = 4,
    kWarnDestructive = 5,
    kRunDemos = 6,
  };
  static constexpr const char* kSection = "options";
  static constexpr int kCapacity = 20;
  static constexpr uint32_t kCount = 7;

  // Reads every switch from the profile (missing: its default; any non-zero value is 1).
  COptionsList();
  // Writes every switch back.
  virtual ~COptionsList();
  COptionsList(const COptionsList&) = delete;
  COptionsList& operator=(const COptionsList&) = delete;

  uint32_t GetCount() const { return mCount; }
  const COptionEntry& Entry(int index) const { return mEntries[index]; }
  // The stored value: the profile is shared with the plug-ins, which may write a switch
  // themselves (the older family's manager writes "Run Demos" on its first start).
  uchar GetOption(int index) const;
  // Takes every switch again from the profile, so that what is shown is what is in force.
  void Reload();
  // Stores the value (0 or 1), writes it to the profile at once and applies it.
  void SetOption(int index, uchar value);

  // What applies a change (the main frame's ApplyOption).
  using Apply = std::function<void(int index, uchar value)>;
  void SetApply(Apply apply) { mApply = std::move(apply); }

  static const char* DefaultName(int index);
  static uchar DefaultValue(int index);

 private:
  uchar StoredValue(int index) const;
  uint32_t mCount = kCount;
  COptionEntry mEntries[kCapacity];
  Apply mApply;
};
