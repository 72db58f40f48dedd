/*
 * Keeps on/off switches in memory and in the application's profile, with the profile as the
 * authority. Reads go through StoredValue, which falls back to the value in memory when the key is
 * missing. SetOption updates memory, then the profile, then calls the apply callback. Values are
 * reduced to 0 or 1 on the way in and out.
 */
#include "app/COptionsList.h"

#include "platform/Profile.h"

namespace {
struct Default {
  const char* name;
  uchar value;
};
// The names double as profile keys, so rewording one loses the user's stored choice. The order
// must follow the Index enum.
constexpr Default kDefaults[COptionsList::kCount] = {
    {"Show splash screen", 1},
    {"Show status bar", 1},
    {"Show toolbar", 1},
    {"Horizontal dial control", 0},
    {"Save editor positions", 1},
    {"Warn on destructive operations", 1},
    {"Run demos", 1},
};
}  // namespace

const char* COptionsList::DefaultName(int index) {
  return (index >= 0 && index < int(kCount)) ? kDefaults[index].name : "";
}

uchar COptionsList::DefaultValue(int index) { return (index >= 0 && index < int(kCount)) ? kDefaults[index].value : 0; }

COptionsList::COptionsList() {
  velmo::Profile& profile = velmo::Profile::App();
  for (uint32_t i = 0; i < kCount; ++i) {
    const int32_t v = profile.GetInt(kSection, kDefaults[i].name, kDefaults[i].value);
    mEntries[i] = COptionEntry(kDefaults[i].name, v != 0 ? 1 : 0);
  }
  mCount = kCount;
}

COptionsList::~COptionsList() {
  // Without the reload, a value written by someone else since the last read would be overwritten
  // with the old one.
  velmo::Profile& profile = velmo::Profile::App();
  // What others stored meanwhile (the older plug-in writes "Run Demos") is what goes back;
  // only what is missing gets the value this list holds.
  Reload();
  for (uint32_t i = 0; i < mCount; ++i) {
    const std::string stored = profile.GetString(kSection, mEntries[i].mName, "");
    const int value = mEntries[i].mValue ? 1 : 0;
    // The comparison is on text: a stored "1" is left alone, while a stored "5" reads as 1 and is
    // rewritten as 1.
    if (stored != std::to_string(value)) profile.WriteInt(kSection, mEntries[i].mName, value);
  }
}

uchar COptionsList::GetOption(int index) const {
  // The bound is mCount, not the array's capacity, so 7 to 19 are refused too.
  if (index < 0 || index >= int(mCount)) return 0;
  return StoredValue(index);
}

uchar COptionsList::StoredValue(int index) const {
  const COptionEntry& e = mEntries[index];
  return velmo::Profile::App().GetInt(kSection, e.mName, e.mValue) != 0 ? 1 : 0;
}

void COptionsList::Reload() {
  for (uint32_t i = 0; i < mCount; ++i) mEntries[i].mValue = StoredValue(int(i));
}

void COptionsList::SetOption(int index, uchar value) {
  if (index < 0 || index >= int(mCount)) return;
  mEntries[index].mValue = value ? 1 : 0;
  velmo::Profile::App().WriteInt(kSection, mEntries[index].mName, mEntries[index].mValue);
  // Comes after the write, so a callback that asks GetOption already gets the new value.
  if (mApply) mApply(index, mEntries[index].mValue);
}
