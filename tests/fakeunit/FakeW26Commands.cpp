// The newer unit changed behind the computer's back: the lines of the simulator's command file
// (see SimulatorProgram.h), as a second musician at the unit's front panel would change it.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FakeW26Unit.h"
#include "SimulatorProgram.h"

namespace fakew26 {

namespace {

// Marks "no current item" after the lists have been emptied.
constexpr uint32_t kNoHandle = 0x0FFFFFFF;

// The folder section of a kind's name; 0 for none.
uint8_t SectionOf(const std::string& kind) {
  // Words must match exactly, in lower case and singular; replies add the "s" themselves.
  if (kind == "program") return 0x14;
  if (kind == "multi") return 0x18;
  if (kind == "sample") return 0x1C;
  if (kind == "midi") return 0x28;
  return 0;
}

// Accepts one to six decimal digits, so no sign, no blank and nothing above 999999. On failure `n`
// keeps its value, so callers must test the result.
bool Number(const std::string& text, size_t* n) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *n = static_cast<size_t>(std::strtoul(text.c_str(), nullptr, 10));
  return true;
}

// The file at `path` below `folder` ("A/B/name"), removed; false when there is none.
bool RemoveFile(DiskFolder& folder, const std::string& path) {
  // Takes one folder off the path per call: "A/B/name" goes into A with "B/name", then into B with
  // "name". Names must match exactly.
  const size_t slash = path.find('/');
  if (slash == std::string::npos) {
    auto& files = folder.files;
    const auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == path; });
    if (it == files.end()) return false;
    files.erase(it);
    return true;
  }
  DiskFolder* sub = folder.Folder(path.substr(0, slash));
  return sub && RemoveFile(*sub, path.substr(slash + 1));
}

}  // namespace

// Carries out one line and returns the text to show for it. A text starting with "?" means the
// line was refused, and the checks come before the changes, so a refused line has altered no item.
std::string FakeW26Unit::RunCommand(const std::string& line) {
  // Renaming needs a fourth word for the new name.
  const std::vector<std::string> w = velmo::sim::CommandWords(line, line.rfind("rename", 0) == 0 ? 4 : 3);
  if (w.empty()) return "nothing to do";
  const std::string& verb = w[0];
  size_t n = 0;
  if (verb == "delete" || verb == "rename" || verb == "current") {
    const uint8_t section = w.size() > 1 ? SectionOf(w[1]) : 0;
    if (!section || w.size() < 3 || !Number(w[2], &n)) return "? " + verb + " KIND N";
    std::vector<Item>& items = mFolders[section];
    if (n >= items.size()) return "? there are " + std::to_string(items.size()) + " " + w[1] + "s";
    if (verb == "delete") {
      // The name is copied out because the item is gone by the time the reply is made.
      const std::string name = items[n].name;
      DeleteItem(section, items[n].handle);
      return "deleted " + name;
    }
    if (verb == "current") {
      mCurrent[section] = items[n].handle;
      return "current " + items[n].name;
    }
    if (w.size() < 4 || w[3].empty()) return "? rename KIND N NAME";
    const std::string old = items[n].name;
    items[n].name = w[3];
    Changed(section);
    return "renamed " + old + " to " + w[3];
  }
  if (verb == "add") {
    const uint8_t section = w.size() > 1 ? SectionOf(w[1]) : 0;
    if (!section || w.size() < 3) return "? add KIND NAME";
    Item& item = AddItem(section, w[2]);
    // A new program starts with one keygroup and a new multi with one part that has no program.
    // The part count and the two part lists must agree in length.
    if (section == 0x14) item.keygroups = 1;
    if (section == 0x18) {
      item.parts = 1;
      item.partPrograms = {""};
      item.partStates = {0};
    }
    Changed(section);
    return "added " + w[2];
  }
  if (verb == "clear") {
    // The sections stay and lose their items; the current handles are reset with them so that none
    // refers to a removed item.
    for (auto& [section, items] : mFolders) {
      items.clear();
      mCurrent[section] = kNoHandle;
      Changed(section);
    }
    return "memory cleared";
  }
  if (verb == "disk") {
    // The line is split again, as deleting takes a drive and a path after the two command words.
    // Without a number the drive is 0.
    const std::vector<std::string> d = velmo::sim::CommandWords(line, 4);
    size_t drive = 0;
    if (d.size() > 2 && !Number(d[2], &drive)) return "? disk swap [D] or disk delete D PATH";
    if (drive >= mDrives.size()) return "? there are " + std::to_string(mDrives.size()) + " drives";
    if (d.size() > 1 && d[1] == "swap") {
      DiskFolder other;
      other.folders = {DiskFolder{"OTHER DISK", {}, {{"SWAPPED.TXT", 12}}}};
      other.files = {{"NEW.WAV", 4096}};
      mDrives[drive].root = other;
      // The open path belongs to the old disk and would name folders the new one does not have.
      if (mSelectedDrive == mDrives[drive].handle) mDiskPath.clear();
      mChanges |= 0x10000;
      return "drive " + mDrives[drive].name + " holds another disk";
    }
    if (d.size() > 3 && d[1] == "delete") {
      if (!RemoveFile(mDrives[drive].root, d[3])) return "? no file " + d[3];
      MoveDiskFiles(d[3], "");
      mChanges |= 0x10000;
      return "deleted " + d[3];
    }
    return "? disk swap [D] or disk delete D PATH";
  }
  if (verb == "memory") {
    // What is left free: sample memory and disk space in KiB, processor memory in items and
    // keygroups; "off" for a store that never fills.
    static const std::pair<const char*, Store> kStores[] = {
        {"sample", Store::Sample}, {"wave", Store::Sample}, {"cpu", Store::Cpu}, {"disk", Store::Disk}};
    // "sample" and "wave" are two words for the same store.
    const auto store = std::find_if(std::begin(kStores), std::end(kStores),
                                    [&](const auto& k) { return w.size() > 1 && w[1] == k.first; });
    const bool off = w.size() > 2 && w[2] == "off";
    if (store == std::end(kStores) || w.size() < 3 || (!off && !Number(w[2], &n)))
      return "? memory sample|wave|cpu|disk LEFT|off";
    // "memory disk 2" leaves 2048 bytes, "memory cpu 2" leaves two items or keygroups.
    const uint64_t scale = store->second == Store::Cpu ? 1 : 1024;
    SetLeft(store->second, off ? std::nullopt : std::optional<uint64_t>(uint64_t{n} * scale));
    return off ? std::string(store->first) + " never fills"
               : std::string(store->first) + ": " + w[2] + (scale > 1 ? " KiB" : "") + " left";
  }
  if (verb == "pause") {
    if (w.size() < 2 || !Number(w[1], &n) || n > 60000) return "? pause MS";
    mPauseNextMs = static_cast<unsigned>(n);
    return "the next answer waits " + w[1] + " ms";
  }
  if (verb == "split") {
    if (w.size() < 2 || !Number(w[1], &n) || n > 65535) return "? split N";
    mUsual.split.clear();
    // Pieces of n bytes for as long as any reply can be.
    if (n > 0) mUsual.split.assign(65536 / n + 1, n);
    return n ? "answers in pieces of " + w[1] + " bytes" : "answers whole";
  }
  return "? unknown command";
}

}  // namespace fakew26
