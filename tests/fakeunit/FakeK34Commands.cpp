// The older unit changed behind the computer's back: the lines of the simulator's command file
// (see SimulatorProgram.h), as a second musician at the unit's front panel would change it.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FakeK34Unit.h"
#include "SimulatorProgram.h"

namespace velmo::test {

namespace {

// The unit's number of a kind of item (as its delete knows them) and its poll bit; 0 for none.
struct Kind {
  // Set together with the bit by KindOf; a number of 0 tells RunCommand that the word named no
  // kind.
  uint8_t number = 0;
  uint32_t bit = 0;
};
// The bits don't follow the numbers: a scene is number 6 but bit 0x08, midi is number 4 but bit
// 0x10. Take both from here rather than deriving one from the other.
Kind KindOf(const std::string& name) {
  if (name == "multi") return {1, 0x01};
  if (name == "program") return {2, 0x02};
  if (name == "sample") return {3, 0x04};
  if (name == "midi") return {4, 0x10};
  if (name == "setlist") return {5, 0x20};
  if (name == "scene") return {6, 0x08};
  return {};
}

// Takes plain decimal digits only, so signs and spaces are refused. Six digits at most keep the
// value at or below 999999, which strtoul can't overflow. On failure *n keeps its old value.
bool Number(const std::string& text, size_t* n) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *n = static_cast<size_t>(std::strtoul(text.c_str(), nullptr, 10));
  return true;
}

// Follows the path one folder per call: "A/B/X.WAV" looks for folder A, then B inside it, then
// erases the file X.WAV there. Names must match exactly, and a path that ends in a folder's name
// removes nothing.
bool RemoveFile(FakeK34Unit::DiskFolder& folder, const std::string& path) {
  const size_t slash = path.find('/');
  if (slash == std::string::npos) {
    auto& files = folder.files;
    const auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.name == path; });
    if (it == files.end()) return false;
    files.erase(it);
    return true;
  }
  const std::string name = path.substr(0, slash);
  // The first folder of that name decides the result; a second one with the same name isn't
  // searched.
  for (auto& sub : folder.folders)
    if (sub.name == name) return RemoveFile(sub, path.substr(slash + 1));
  return false;
}

}  // namespace

// Runs one line and answers one line of text; an answer that starts with "?" means the command was
// refused, and those checks come before any change to the unit.
std::string FakeK34Unit::RunCommand(const std::string& line) {
  // Rename needs a fourth word for the new name, so the verb is tested on the raw line before the
  // split.
  const std::vector<std::string> w = velmo::sim::CommandWords(line, line.rfind("rename", 0) == 0 ? 4 : 3);
  if (w.empty()) return "nothing to do";
  const std::string& verb = w[0];
  const Kind kind = w.size() > 1 ? KindOf(w[1]) : Kind{};
  // The names of the kind's list.
  auto names = [&]() -> std::vector<std::string>* {
    // Multis and programs are lists of structures, not of names, so they give nullptr here and are
    // handled apart by count and nameAt.
    switch (kind.number) {
      case 3: return &mSamples;
      case 4: return &mMidiFiles;
      case 5: return &mSetLists;
      case 6: return &mScenes;
      default: return nullptr;
    }
  };
  auto count = [&]() -> size_t {
    if (kind.number == 1) return mMultis.size();
    if (kind.number == 2) return mPrograms.size();
    return names() ? names()->size() : 0;
  };
  // Answers a reference, so that rename can write through it. It checks nothing: the kind must be
  // known and i below count().
  auto nameAt = [&](size_t i) -> std::string& {
    if (kind.number == 1) return mMultis[i].name;
    if (kind.number == 2) return mPrograms[i].name;
    return (*names())[i];
  };
  size_t n = 0;
  if (verb == "delete" || verb == "rename" || verb == "current") {
    if (!kind.number || w.size() < 3 || !Number(w[2], &n)) return "? " + verb + " KIND N";
    if (n >= count()) return "? there are " + std::to_string(count()) + " " + w[1] + "s";
    // A copy, because the answer still needs the old name after the entry is deleted or
    // overwritten.
    const std::string name = nameAt(n);
    if (verb == "delete") {
      DeleteItem(kind.number, n);
      return "deleted " + name;
    }
    if (verb == "current") {
      if (kind.number == 1) mCurrentMulti = static_cast<uint16_t>(n);
      else if (kind.number == 2) mCurrentProgram = static_cast<uint16_t>(n);
      else return "? current program N or current multi N";
      return "current " + name;
    }
    if (w.size() < 4 || w[3].empty()) return "? rename KIND N NAME";
    nameAt(n) = w[3];
    mChanges |= kind.bit;
    return "renamed " + name + " to " + w[3];
  }
  if (verb == "add") {
    if (!kind.number || w.size() < 3) return "? add KIND NAME";
    if (kind.number == 1) {
      // A new multi has one part and no program-change number (-1); a live unit also gets its
      // values filled in before the multi joins the list.
      Multi m{w[2], 1, -1};
      if (mLive) NewMultiValues(m);
      mMultis.push_back(std::move(m));
    } else if (kind.number == 2) {
      Program p{w[2], 1, -1};
      if (mLive) NewProgramValues(p);
      mPrograms.push_back(std::move(p));
    } else {
      // Kinds 3 to 6 are left here, so names() isn't null.
      names()->push_back(w[2]);
    }
    mChanges |= kind.bit;
    return "added " + w[2];
  }
  if (verb == "clear") {
    mPrograms.clear(), mMultis.clear(), mSamples.clear(), mSampleData.clear();
    mScenes.clear(), mSceneData.clear(), mMidiFiles.clear(), mMidiData.clear(), mSetLists.clear(), mSetListData.clear();
    // The lists are empty now, so an old index would point past their end.
    mCurrentProgram = mCurrentMulti = mCurrentSample = mCurrentScene = mCurrentMidi = 0;
    // 0x3F is the six kind bits together: 0x01 + 0x02 + 0x04 + 0x08 + 0x10 + 0x20.
    mChanges |= 0x3F;
    return "memory cleared";
  }
  if (verb == "disk") {
    // Split again with room for four words, as "disk delete D PATH" needs one more than the three
    // taken above.
    const std::vector<std::string> d = velmo::sim::CommandWords(line, 4);
    size_t drive = 0;
    if (d.size() > 2 && !Number(d[2], &drive)) return "? disk swap [D] or disk delete D PATH";
    // Without a number the drive is 0, and this check also covers a unit that has no drives at
    // all.
    if (drive >= mDrives.size()) return "? there are " + std::to_string(mDrives.size()) + " drives";
    if (d.size() > 1 && d[1] == "swap") {
      Drive& target = mDrives[drive];
      target.tree = true;
      target.empty = false;
      target.top =
          DiskFolder{"", {DiskFolder{"OTHER DISK", {}, {DiskFile{"SWAPPED.TXT", 12}}}}, {DiskFile{"NEW.WAV", 4096}}};
      // The open folder belonged to the old disk, so a swap in the current drive goes back to the
      // top folder.
      if (mCurrentDrive == static_cast<int>(drive)) mPath.clear();
      mChanges |= 0x10000;
      return "drive " + target.name + " holds another disk";
    }
    if (d.size() > 3 && d[1] == "delete") {
      if (!RemoveFile(mDrives[drive].top, d[3])) return "? no file " + d[3];
      mChanges |= 0x10000;
      return "deleted " + d[3];
    }
    return "? disk swap [D] or disk delete D PATH";
  }
  if (verb == "memory") {
    // What is left free: wave memory and disk space in KiB, CPU memory in items and
    // keygroups; "off" for a store that never fills.
    static const std::pair<const char*, Store> kStores[] = {
        {"wave", Store::Wave}, {"sample", Store::Wave}, {"cpu", Store::Cpu}, {"disk", Store::Disk}};
    // "sample" is a second word for the wave store; the answer repeats the word that was typed.
    const auto store = std::find_if(std::begin(kStores), std::end(kStores),
                                    [&](const auto& k) { return w.size() > 1 && w[1] == k.first; });
    const bool off = w.size() > 2 && w[2] == "off";
    if (store == std::end(kStores) || w.size() < 3 || (!off && !Number(w[2], &n)))
      return "? memory wave|cpu|disk LEFT|off";
    // Wave and disk amounts are typed in KiB and kept in bytes: "memory disk 500" sets 512000. The
    // cpu amount is a plain count.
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
  // "split 0" stores a piece size of 64 and is reported as whole answers.
  if (verb == "split") {
    if (w.size() < 2 || !Number(w[1], &n) || n > 65535) return "? split N";
    mPiece = n ? n : 64;
    return n ? "answers in pieces of " + w[1] + " bytes" : "answers whole";
  }
  return "? unknown command";
}

}  // namespace velmo::test
