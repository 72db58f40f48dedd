// The fake unit's disks: drives, the open folder of the selected drive, and what moves between
// a disk and the unit's memory.
#include <algorithm>
#include <cctype>

#include "FakeK34Unit.h"

namespace velmo::test {

using Bytes = FakeK34Unit::Bytes;
using Transfers = FakeK34Unit::Transfers;

namespace {

// LoadFromDisk and SaveToDisk return these as plain numbers; DiskAnswer wraps a non-zero one in an
// error reply.
constexpr uint16_t kUnsupported = 0, kInvalidDisk = 0x101, kLoadError = 0x102, kNotOnDisk = 0x103,
                   kCannotCreate = 0x104, kNotEmpty = 0x105, kWriteProtected = 0x10A, kNotUnique = 0x10B,
                   kBadHandle = 0x10C, kDiskEmpty = 0x10D, kSomeNotLoaded = 0x113;

// Reads a name out of a request, starting at byte `at`. It ends at a zero, at the end of the
// message or at a byte of 0x80 or more, so a cut-off request gives a shorter or empty name, not a
// read past the end.
std::string NameAt(const Bytes& r, size_t at) {
  std::string name;
  for (size_t i = at; i < r.size() && r[i] != 0 && r[i] < 0x80; ++i) name.push_back(static_cast<char>(r[i]));
  return name;
}
// Joins two 7-bit bytes, high one first: 2 and 5 give 2 * 128 + 5 = 261. When the second byte is
// past the end the result is 0, the same as for a sent zero.
uint16_t Number(const Bytes& r, size_t at) {
  return at + 1 < r.size() ? static_cast<uint16_t>((r[at] << 7) | r[at + 1]) : 0;
}
// A missing byte reads as 0, so flags left off the end of a short request count as off.
uint8_t At(const Bytes& r, size_t at) { return at < r.size() ? r[at] : 0; }
// A zero follows the last name too: "A" and "BC" become A 0 B C 0. An empty list gives an empty
// payload.
Bytes Names(const std::vector<std::string>& names) {
  Bytes d;
  for (const std::string& n : names) {
    d.insert(d.end(), n.begin(), n.end());
    d.push_back(0);
  }
  return d;
}
// The reverse of Number: 300 gives 2 and 44. Bits above the 14th are dropped.
Bytes Number14(size_t v) { return {static_cast<uint8_t>((v >> 7) & 0x7F), static_cast<uint8_t>(v & 0x7F)}; }
// Names on a disk compare without case, as on the unit's disks.
bool Same(const std::string& a, const std::string& b) {
  // The sizes must be compared first, because std::equal reads as many characters from `b` as `a`
  // has. The casts keep negative chars away from toupper, which does not accept them.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}
// Gives the first match as a pointer into the vector, or null. Adding to the vector or erasing
// from it can leave that pointer dangling, so use it before the list changes.
template <typename T>
T* Named(std::vector<T>& list, const std::string& name) {
  for (T& item : list)
    if (Same(item.name, name)) return &item;
  return nullptr;
}
// Real contents win over the stated size, so a file can be given by its size alone and still be
// listed and counted against the disk's space.
uint32_t SizeOf(const FakeK34Unit::DiskFile& f) {
  return f.data.empty() ? f.size : static_cast<uint32_t>(f.data.size());
}
// The extension a memory item gets on a disk, by the kind of the save requests.
const char* DiskExtension(uint8_t kind) {
  // The same numbers 1 to 6 are what the save-everything request in DiskAnswer steps through.
  // SaveToDisk relies on the null for other kinds, since its own switch treats whatever is left as
  // kind 6.
  switch (kind) {
    case 1: return ".NVM";
    case 2: return ".NVP";
    case 3: return ".WAV";
    case 4: return ".MID";
    case 5: return ".SET";
    case 6: return ".ASC";
    default: return nullptr;
  }
}

}  // namespace

// The bytes a load sees. A file given by size alone gets a made-up pattern that is the same on
// each call: with a name of 8 characters it starts 8, 15, 22 and wraps at 256. A file with neither
// data nor size is empty.
Bytes FakeK34Unit::FileBytes(const DiskFile& f) {
  if (!f.data.empty() || f.size == 0) return f.data;
  Bytes b(f.size);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + f.name.size());
  return b;
}

// Walks the names in `path` down from the drive's top folder, ignoring case; an empty path is the
// top itself. Null means no such drive, a drive without a tree, or a name that is no longer there.
// The pointer leads into the drive's own tree, so changes made through it are real.
FakeK34Unit::DiskFolder* FakeK34Unit::FolderAt(size_t drive, const std::vector<std::string>& path) {
  if (drive >= mDrives.size() || !mDrives[drive].tree) return nullptr;
  DiskFolder* folder = &mDrives[drive].top;
  for (const std::string& name : path) {
    folder = Named(folder->folders, name);
    if (!folder) return nullptr;
  }
  return folder;
}

// The open folder is kept as names in mPath and looked up again on each call, so no pointer into
// the tree has to survive a change to it. A negative mCurrentDrive means no drive is selected.
FakeK34Unit::DiskFolder* FakeK34Unit::OpenFolder() {
  return mCurrentDrive < 0 ? nullptr : FolderAt(static_cast<size_t>(mCurrentDrive), mPath);
}

// Loads one file of the open folder into memory and returns 0 or an error code. With `dependants`
// it goes on to what the item names: a program brings its samples, a multi its programs and their
// samples. Those extra files are looked for in the same folder.
uint16_t FakeK34Unit::LoadFromDisk(const std::string& fileName, bool dependants) {
  DiskFolder* folder = OpenFolder();
  if (!folder) return kInvalidDisk;
  const DiskFile* file = Named(folder->files, fileName);
  if (!file) return kNotOnDisk;
  // Room is checked before the load, so a file that does not fit leaves the memory as it was.
  if (const uint16_t full = RoomForDiskFile(*file)) return full;
  if (!LoadItemFile(file->name, FakeK34Unit::FileBytes(*file))) return kLoadError;
  if (!dependants) return 0;
  // What the item plays, from the same folder when the unit does not hold it yet.
  bool missed = false;  // a file the item plays found no room
  // A dependant that is not in the folder is passed over without a word; one that finds no room
  // sets `missed`, and the rest are still tried.
  auto loadNamed = [&](const std::string& name, const char* ext) {
    if (const DiskFile* f = Named(folder->files, name + ext)) {
      if (RoomForDiskFile(*f)) missed = true;
      else LoadItemFile(f->name, FakeK34Unit::FileBytes(*f));
    }
  };
  // Works from the program in memory, so the program has to be loaded first. Samples already held
  // are not loaded again.
  auto programSamples = [&](const std::string& programName) {
    const int at = FindProgram(programName);
    if (at < 0) return;
    for (const Keygroup& g : Groups(mPrograms[static_cast<size_t>(at)]))
      for (const Zone& z : g.zones)
        if (!z.sample.empty() && Find(mSamples, z.sample) < 0) loadNamed(z.sample, ".WAV");
  };
  const std::string ext = k34files::Extension(file->name), base = k34files::BaseName(file->name);
  if (ext == ".nvp") programSamples(base);
  if (ext == ".nvm") {
    const int at = FindMulti(base);
    if (at < 0) return 0;
    // The program names are copied out before the first load, so nothing is being read from the
    // multi while the memory changes.
    std::vector<std::string> programs;
    for (const Part& part : Parts(mMultis[static_cast<size_t>(at)]))
      if (!part.program.empty()) programs.push_back(part.program);
    // A program already in memory is not loaded again, but its samples are still checked, since
    // some of them may be absent.
    for (const std::string& program : programs) {
      if (FindProgram(program) < 0) loadNamed(program, ".NVP");
      programSamples(program);
    }
  }
  // The main file is in memory even when this reports kSomeNotLoaded.
  return missed ? kSomeNotLoaded : 0;
}

// Writes one memory item to the open folder as its name plus the kind's extension. The checks run
// in a fixed order: open folder, write protection, kind, item number, space, then name clash.
// Nothing on the disk or in memory changes until they have passed. With `move` the item leaves
// memory afterwards.
uint16_t FakeK34Unit::SaveToDisk(uint8_t kind, size_t item, bool overwrite, bool move) {
  DiskFolder* folder = OpenFolder();
  if (!folder) return kInvalidDisk;
  if (!mDrives[static_cast<size_t>(mCurrentDrive)].writable) return kWriteProtected;
  const char* ext = DiskExtension(kind);
  if (!ext) return kUnsupported;
  std::string name;
  Bytes contents;
  // Kinds outside 1 to 6 have returned above, so the default branch is kind 6. An item number past
  // the end of its list gives code 4.
  switch (kind) {
    case 1:
      if (item >= mMultis.size()) return 4;
      name = mMultis[item].name, contents = ItemFile(0x25, item);
      break;
    case 2:
      if (item >= mPrograms.size()) return 4;
      name = mPrograms[item].name, contents = ItemFile(0x23, item);
      break;
    case 3:
      if (item >= mSamples.size()) return 4;
      name = mSamples[item], contents = ItemFile(0x21, item);
      break;
    case 4:
      if (item >= mMidiFiles.size()) return 4;
      name = mMidiFiles[item], contents = ItemFile(0x29, item);
      break;
    case 5:
      if (item >= mSetLists.size()) return 4;
      name = mSetLists[item], contents = ItemFile(0x2D, item);
      break;
    default:
      if (item >= mScenes.size()) return 4;
      name = mScenes[item], contents = ItemFile(0x27, item);
      break;
  }
  const std::string fileName = name + ext;
  if (const std::optional<uint64_t>& space = mDrives[static_cast<size_t>(mCurrentDrive)].space) {
    // Overwriting gives back the old file's bytes first. On a disk of 100 with 90 used, replacing
    // a file of 30 by one of 35 needs 90 - 30 + 35 = 95 and fits.
    const DiskFile* same = overwrite ? Named(folder->files, fileName) : nullptr;
    // The old file is part of the used sum, so the unsigned subtraction cannot go below zero.
    const uint64_t used = Used(Store::Disk, &mDrives[static_cast<size_t>(mCurrentDrive)]) - (same ? SizeOf(*same) : 0);
    if (used + contents.size() > *space) return kDiskSpace;
  }
  // The search ignores case, and an overwritten file keeps the spelling of its name on the disk.
  if (DiskFile* existing = Named(folder->files, fileName)) {
    if (!overwrite) return kNotUnique;
    existing->data = std::move(contents);
  } else {
    folder->files.push_back(DiskFile{fileName, 0, std::move(contents)});
  }
  // Deleting comes last, so a failed save leaves the item in memory.
  if (move) DeleteItem(kind, item);
  return 0;
}

// Answers one disk request, whose data starts at byte 8 of `r`. Drive requests are handled first
// and need no open folder. The rest go to the open folder of the selected drive or, when there is
// none, to the flat lists mFolders and mFiles. An empty optional means the request is not one
// handled here.
std::optional<Transfers> FakeK34Unit::DiskAnswer(const Bytes& r, uint8_t op) {
  auto data = [&](const Bytes& d) { return Transfers{Reply('R', 0x10, op, d)}; };
  auto done = [&] { return Transfers{Reply('D', 0x10, op)}; };
  auto error = [&](uint16_t code) { return Transfers{ErrorReply(0x10, op, code)}; };
  // Lets load and save codes be answered directly: 0 becomes a plain "done", other values an error
  // reply.
  auto result = [&](uint16_t code) { return code ? error(code) : done(); };
  // Turns the handle a request carries into an index in mDrives, which is what mCurrentDrive
  // holds; -1 when no drive has it.
  auto driveByHandle = [&](uint16_t handle) -> int {
    for (size_t i = 0; i < mDrives.size(); ++i)
      if (mDrives[i].handle == handle) return static_cast<int>(i);
    return -1;
  };

  // The unit's drives.
  switch (op) {
    case 0x01: return done();
    case 0x04: return data({static_cast<uint8_t>(mDrives.size())});
    case 0x05: {
      Bytes d;
      for (const Drive& drive : mDrives) {
        // The handle goes out as two 7-bit bytes, high first: 0x101 is sent as 02 01. Four single
        // bytes follow, then the name and its closing zero.
        d.insert(d.end(), {static_cast<uint8_t>(drive.handle >> 7), static_cast<uint8_t>(drive.handle & 0x7F),
                           drive.type, drive.format, drive.number, drive.writable});
        d.insert(d.end(), drive.name.begin(), drive.name.end());
        d.push_back(0);
      }
      return data(d);
    }
    case 0x02:
    case 0x03: {
      const int drive = driveByHandle(Number(r, 8));
      // With no drives set up at all, selecting one succeeds whatever the handle, and nothing is
      // selected.
      if (drive < 0) return mDrives.empty() ? done() : error(kBadHandle);
      if (mDrives[static_cast<size_t>(drive)].empty) return error(kDiskEmpty);
      // Request 0x02 goes back to the top folder; 0x03 keeps the open folder when the drive is
      // already the selected one. The path must go when the drive changes, since its names belong
      // to the other disk.
      if (op == 0x02 || mCurrentDrive != drive) mPath.clear();
      mCurrentDrive = drive;
      return done();
    }
    case 0x0D: {
      const int drive = driveByHandle(Number(r, 8));
      if (drive < 0) return error(kBadHandle);
      Drive& d = mDrives[static_cast<size_t>(drive)];
      // For these two types a drive with a tree counts as empty from now on, so the next attempt
      // to select it answers kDiskEmpty.
      if (d.tree && (d.type == 2 || d.type == 3)) d.empty = true;
      if (mCurrentDrive == drive) mPath.clear();
      return done();
    }
    case 0x30:
    case 0x31: return done();
    default: break;
  }

  DiskFolder* folder = OpenFolder();
  if (!folder) {
    // No drive with a tree: every folder answers the flat listing.
    switch (op) {
      case 0x14:
      case 0x15:
      case 0x2A:
      case 0x2B:
      case 0x2C:
      case 0x2D: return done();
      case 0x10: return data(Number14(mFolders.size()));
      case 0x12: return data(Names(mFolders));
      case 0x13: {
        const std::string name = NameAt(r, 8);
        // The name is noted before it is looked up, so mOpenedFolders also holds the ones that
        // were refused.
        mOpenedFolders.push_back(name);
        if (name.empty() || std::find(mFolders.begin(), mFolders.end(), name) != mFolders.end()) return done();
        return error(kNotOnDisk);
      }
      case 0x16: mFolders.push_back(NameAt(r, 8)); return done();
      case 0x17: {
        // Names in the flat lists are compared exactly, with case, unlike those in a drive's tree.
        auto it = std::find(mFolders.begin(), mFolders.end(), NameAt(r, 8));
        if (it == mFolders.end()) return error(kNotOnDisk);
        mFolders.erase(it);
        return done();
      }
      case 0x18: {
        // The new name starts after the old one and its zero. With "KIT" at bytes 8 to 10 and the
        // zero at 11, it starts at 12, which is 9 + 3.
        const std::string from = NameAt(r, 8);
        auto it = std::find(mFolders.begin(), mFolders.end(), from);
        if (it == mFolders.end()) return error(kNotOnDisk);
        *it = NameAt(r, 9 + from.size());
        return done();
      }
      case 0x20: return data(Number14(mFiles.size()));
      case 0x22: {
        std::vector<std::string> names;
        for (const DiskFile& f : mFiles) names.push_back(f.name);
        return data(Names(names));
      }
      case 0x23: {
        const uint16_t n = Number(r, 8);
        if (n >= mFiles.size()) return error(kNotOnDisk);
        const uint32_t v = SizeOf(mFiles[n]);
        // The size travels as four 7-bit bytes, high first: 300 gives 0, 0, 2, 44. That leaves
        // room for 28 bits.
        return data({static_cast<uint8_t>((v >> 21) & 0x7F), static_cast<uint8_t>((v >> 14) & 0x7F),
                     static_cast<uint8_t>((v >> 7) & 0x7F), static_cast<uint8_t>(v & 0x7F)});
      }
      case 0x24:
      case 0x28:
      case 0x29: {
        // The three requests share one search by name: 0x24 answers the file's number, 0x29
        // removes it and 0x28 renames it.
        const std::string name = NameAt(r, 8);
        for (size_t i = 0; i < mFiles.size(); ++i) {
          if (mFiles[i].name != name) continue;
          if (op == 0x24) return data(Number14(i));
          if (op == 0x29) mFiles.erase(mFiles.begin() + static_cast<std::ptrdiff_t>(i));
          else mFiles[i].name = NameAt(r, 9 + name.size());
          return done();
        }
        return error(kNotOnDisk);
      }
      default: return std::nullopt;
    }
  }

  // mCurrentDrive is a valid index from here on, because OpenFolder found a folder.
  const bool writable = mDrives[static_cast<size_t>(mCurrentDrive)].writable != 0;
  auto fileNames = [&] {
    std::vector<std::string> names;
    for (const DiskFile& f : folder->files) names.push_back(f.name);
    return names;
  };
  switch (op) {
    case 0x10: return data(Number14(folder->folders.size()));
    case 0x12: {
      std::vector<std::string> names;
      for (const DiskFolder& f : folder->folders) names.push_back(f.name);
      return data(Names(names));
    }
    case 0x13: {
      const std::string name = NameAt(r, 8);
      mOpenedFolders.push_back(name);
      // An empty name leads back to the top folder from any depth.
      if (name.empty()) {
        mPath.clear();
        return done();
      }
      const DiskFolder* sub = Named(folder->folders, name);
      if (!sub) return error(kNotOnDisk);
      // The path keeps the disk's own spelling, not the one in the request.
      mPath.push_back(sub->name);
      return done();
    }
    case 0x14:
      // At the top folder this changes nothing and still succeeds.
      if (!mPath.empty()) mPath.pop_back();
      return done();
    // Loads the files of a subfolder without opening it; folders inside it are left out.
    case 0x15: {
      const DiskFolder* sub = Named(folder->folders, NameAt(r, 8));
      if (!sub) return error(kNotOnDisk);
      bool all = true;
      // `all` stands last so that a failure does not stop the loop: the next file is still checked
      // and loaded. With `all` in front, && would skip the rest after the first miss.
      for (const DiskFile& f : std::vector<DiskFile>(sub->files))
        all = !RoomForDiskFile(f) && LoadItemFile(f.name, FakeK34Unit::FileBytes(f)) && all;
      return all ? done() : error(kSomeNotLoaded);
    }
    case 0x16: {
      const std::string name = NameAt(r, 8);
      if (!writable) return error(kWriteProtected);
      if (name.empty()) return error(kCannotCreate);
      // A new folder may share its name neither with a folder nor with a file beside it.
      if (Named(folder->folders, name) || Named(folder->files, name)) return error(kNotUnique);
      folder->folders.push_back(DiskFolder{name});
      return done();
    }
    case 0x17: {
      if (!writable) return error(kWriteProtected);
      auto it = std::find_if(folder->folders.begin(), folder->folders.end(),
                             [&](const DiskFolder& f) { return Same(f.name, NameAt(r, 8)); });
      if (it == folder->folders.end()) return error(kNotOnDisk);
      // A folder goes only when it holds no files and no folders.
      if (!it->folders.empty() || !it->files.empty()) return error(kNotEmpty);
      folder->folders.erase(it);
      return done();
    }
    case 0x18: {
      if (!writable) return error(kWriteProtected);
      const std::string from = NameAt(r, 8), to = NameAt(r, 9 + from.size());
      DiskFolder* f = Named(folder->folders, from);
      if (!f) return error(kNotOnDisk);
      if (to.empty()) return error(kCannotCreate);
      // Without the Same test, changing just the case of a name, "Kit" to "KIT", would find the
      // folder itself and be refused.
      if (!Same(from, to) && Named(folder->folders, to)) return error(kNotUnique);
      f->name = to;
      return done();
    }
    case 0x20: return data(Number14(folder->files.size()));
    case 0x22: return data(Names(fileNames()));
    case 0x23: {
      const uint16_t n = Number(r, 8);
      if (n >= folder->files.size()) return error(kNotOnDisk);
      const uint32_t v = SizeOf(folder->files[n]);
      return data({static_cast<uint8_t>((v >> 21) & 0x7F), static_cast<uint8_t>((v >> 14) & 0x7F),
                   static_cast<uint8_t>((v >> 7) & 0x7F), static_cast<uint8_t>(v & 0x7F)});
    }
    case 0x24:
    case 0x28:
    case 0x29: {
      const std::string name = NameAt(r, 8);
      for (size_t i = 0; i < folder->files.size(); ++i) {
        // Looking up a number works on a write-protected disk, because the protection is tested
        // after 0x24 has been answered.
        if (!Same(folder->files[i].name, name)) continue;
        if (op == 0x24) return data(Number14(i));
        if (!writable) return error(kWriteProtected);
        if (op == 0x29) {
          folder->files.erase(folder->files.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
          // A new name keeps the file's extension when it has none of its own.
          std::string to = NameAt(r, 9 + name.size());
          if (to.empty()) return error(kCannotCreate);
          // "KICK.WAV" renamed to "SNARE" becomes "SNARE.WAV". The clash test has to come after
          // this, on the full name.
          if (to.find('.') == std::string::npos) {
            const size_t dot = folder->files[i].name.rfind('.');
            if (dot != std::string::npos) to += folder->files[i].name.substr(dot);
          }
          if (!Same(to, name) && Named(folder->files, to)) return error(kNotUnique);
          folder->files[i].name = to;
        }
        return done();
      }
      return error(kNotOnDisk);
    }
    case 0x2A:
    // The two requests differ in that 0x2B also loads what the item plays.
    case 0x2B: return result(LoadFromDisk(NameAt(r, 8), op == 0x2B));
    case 0x2C: {
      // Bytes 8 and 9 are the item's number, then come its kind, the overwrite flag and the move
      // flag.
      const uint16_t item = Number(r, 8);
      return result(SaveToDisk(At(r, 10), item, At(r, 11) != 0, At(r, 12) != 0));
    }
    case 0x2D: {
      // Every item of a kind (0 for every kind), each over a file of its name.
      const uint8_t kind = At(r, 8);
      const bool move = At(r, 10) != 0;
      for (uint8_t k = 1; k <= 6; ++k) {
        if (kind != 0 && kind != k) continue;
        // Counted once before the saves, because a move shortens the list while the loop runs. The
        // first error ends the request, and files saved before it stay.
        const size_t count = k == 1   ? mMultis.size()
                             : k == 2 ? mPrograms.size()
                             : k == 3 ? mSamples.size()
                             : k == 4 ? mMidiFiles.size()
                             : k == 5 ? mSetLists.size()
                                      : mScenes.size();
        // Moved items leave the list: the last goes first so the numbers stay.
        for (size_t n = 0; n < count; ++n)
          if (const uint16_t code = SaveToDisk(k, move ? count - 1 - n : n, true, move)) return error(code);
      }
      return done();
    }
    default: return std::nullopt;
  }
}

// ---- Memory and disk space ----

namespace {

// Adds up the files of the folder and, by calling itself, of the folders below it.
uint64_t FolderBytes(const FakeK34Unit::DiskFolder& folder) {
  uint64_t sum = 0;
  for (const auto& f : folder.files) sum += SizeOf(f);
  for (const auto& sub : folder.folders) sum += FolderBytes(sub);
  return sum;
}

}  // namespace

// What a store holds now. Wave counts bytes of sound. Cpu counts one per item plus one per
// keygroup: programs with 3 and 1 keygroups, a multi and four samples make 4 + 2 + 1 + 4 = 11.
// Disk needs the drive and is 0 without one.
uint64_t FakeK34Unit::Used(Store store, const Drive* drive) const {
  uint64_t used = 0;
  switch (store) {
    case Store::Wave:
      for (size_t i = 0; i < mSamples.size() && i < mSampleData.size(); ++i) used += mSampleData[i].audio.size();
      break;
    case Store::Cpu:
      for (const Program& p : mPrograms) used += 1u + p.keygroups;
      used += mMultis.size() + mSamples.size() + mScenes.size() + mMidiFiles.size() + mSetLists.size();
      break;
    case Store::Disk:
      if (drive) used = FolderBytes(drive->top);
      break;
  }
  return used;
}

// Sets the total size so that `left` is free at this moment: 11 in use and 5 left makes a total of
// 16. Later loads and deletions change what is free while the total stays. Without a value the
// store has no limit. Disk applies to the drives one by one.
void FakeK34Unit::SetLeft(Store store, std::optional<uint64_t> left) {
  switch (store) {
    case Store::Wave: mWaveMemory = left ? std::optional(Used(store) + *left) : std::nullopt; break;
    case Store::Cpu: mCpuMemory = left ? std::optional(Used(store) + *left) : std::nullopt; break;
    case Store::Disk:
      for (Drive& d : mDrives) d.space = left ? std::optional(Used(store, &d) + *left) : std::nullopt;
      break;
  }
}

// Rounds down: 11 used of 16 gives 5 * 100 / 16 = 31. A store without a limit answers `unlimited`.
// The zero test guards the division, and a store filled past its size gives 0. Stores other than
// Wave are answered from processor memory.
uint8_t FakeK34Unit::FreePercent(Store store, uint8_t unlimited) const {
  const std::optional<uint64_t>& size = store == Store::Wave ? mWaveMemory : mCpuMemory;
  if (!size) return unlimited;
  const uint64_t used = Used(store);
  return *size == 0 || used >= *size ? 0 : static_cast<uint8_t>((*size - used) * 100 / *size);
}

// Tells whether `wave` bytes and `cpu` units fit, as 0 or the code of the store that is full. An
// item of the same name and kind would be replaced, so its share is taken off first. With 16 of 16
// used, replacing a program of 3 keygroups gives 16 - 4 + 1 = 13 and fits. Processor memory is
// tested first and decides when both are full.
uint16_t FakeK34Unit::WontFit(uint64_t wave, uint64_t cpu, uint8_t kind, const std::string& name) const {
  uint64_t freedWave = 0, freedCpu = 0;
  if (kind == 3)
    if (const int at = Find(mSamples, name); at >= 0) {
      freedCpu = 1;
      if (static_cast<size_t>(at) < mSampleData.size()) freedWave = mSampleData[static_cast<size_t>(at)].audio.size();
    }
  if (kind == 2)
    if (const int at = FindProgram(name); at >= 0) freedCpu = 1u + mPrograms[static_cast<size_t>(at)].keygroups;
  if (kind == 1 && FindMulti(name) >= 0) freedCpu = 1;
  if (mCpuMemory && Used(Store::Cpu) - freedCpu + cpu > *mCpuMemory) return kCpuFull;
  if (mWaveMemory && Used(Store::Wave) - freedWave + wave > *mWaveMemory) return kWaveFull;
  return 0;
}

// The same question for a file sent to the unit, judged by its announced size and answered as
// text; an empty text means it fits. Request 0x40 is measured against the selected drive, the
// others listed below against memory.
std::string FakeK34Unit::RoomFor(const ReceivedFile& file) {
  auto text = [](uint16_t code) -> std::string {
    switch (code) {
      case kCpuFull: return "CPU memory full";
      case kWaveFull: return "Wave memory full";
      case kDiskSpace: return "Disk space error";
      default: return code ? "error " + std::to_string(code) : "";
    }
  };
  if (file.request == 0x40) {
    DiskFolder* folder = OpenFolder();
    if (!folder || !mDrives[static_cast<size_t>(mCurrentDrive)].space) return "";
    const Drive& drive = mDrives[static_cast<size_t>(mCurrentDrive)];
    const DiskFile* same = Named(folder->files, file.name);
    const uint64_t freed = same ? SizeOf(*same) : 0;
    return Used(Store::Disk, &drive) - freed + file.announced > *drive.space ? text(kDiskSpace) : "";
  }
  // The item takes the file's name, and replaces the one of that name; a sample reserves
  // the file's size before its sound comes.
  const std::string name = k34files::BaseName(file.name).substr(0, 58);
  switch (file.request) {
    case 0x20: return text(WontFit(file.announced, 1, 3, name));
    case 0x22: return text(WontFit(0, 1, 2, name));
    case 0x24: return text(WontFit(0, 1, 1, name));
    case 0x26:
    case 0x28:
    case 0x2C: return text(WontFit(0, 1));
    default: return "";
  }
}

// The check for loads from a disk. A .wav is counted with its whole file size; files other than
// the three kinds below take one unit of processor memory and replace nothing in the sum.
uint16_t FakeK34Unit::RoomForDiskFile(const DiskFile& file) const {
  const std::string ext = k34files::Extension(file.name), base = k34files::BaseName(file.name).substr(0, 58);
  if (ext == ".wav") return WontFit(SizeOf(file), 1, 3, base);
  if (ext == ".nvp") return WontFit(0, 1, 2, base);
  if (ext == ".nvm") return WontFit(0, 1, 1, base);
  return WontFit(0, 1);
}

}  // namespace velmo::test
