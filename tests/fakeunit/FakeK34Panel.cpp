/*
 * Holds the state of a small menu (page, cursor, value page, a name being typed) and turns key,
 * wheel and character events into changes of that state or of the unit's own data. The list of a
 * page is built anew from the unit whenever it is needed, so the cursor is a plain index that has
 * to be checked against the present list. Picking, renaming and the detail texts rely on the order
 * in which Items() lists things. Screen() draws the list, the details and the status line, then
 * packs the picture into one bit a pixel.
 */
#include "FakeK34Panel.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "FakeK34Unit.h"

namespace velmo::test {

namespace {

// The pages, and the mode key (code - 0x40, also its LED bit) that opens each.
const char* const kModes[8] = {"MULTI", "PROGRAM", "SAMPLE", "DISK", "GLOBAL", "EFFECTS", "SEQ", "EDIT"};
// This table and the next are inverses and must change together: mode 0 has key 4 here, and key 4
// leads back to mode 0 there.
constexpr int kKeyOfMode[8] = {4, 0, 3, 1, 7, 6, 5, 2};
constexpr int kModeOfKey[8] = {1, 3, 7, 2, 0, 6, 5, 4};
const char* const kPlayback[6] = {"NO LOOP", "ONE SHOT", "LOOP IN REL", "LOOP TILL REL", "LIR->RETRIG", "PLAY->RETRIG"};
const char* const kNotes[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
const char* const kFxModules[17] = {"-",     "RMOD/DST", "CHORUS", "FLANGE",  "PHASE",  "ROTARY",
                                    "FMOD",  "PITCH",    "PCH+FB", "EQ",      "MONO L", "MONOL+R",
                                    "XOVER", "STEREO",   "REVERB", "OUT MIX", "RV INP"};
// Sixteen items a page match the sixteen soft-key codes, so a key's offset is also the item's row
// on the page.
constexpr int kRows = 8, kPerPage = 2 * kRows;
constexpr int kSide = 94, kCentre = kSide + 2, kCentreWidth = FakeK34Panel::kWidth - 2 * kCentre;

// 60 gives "C3", since 60 % 12 is 0 and 60 / 12 - 2 is 3; 0 gives "C-2". A negative n would index
// before the table.
std::string Note(int n) { return std::string(kNotes[n % 12]) + std::to_string(n / 12 - 2); }
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// The row of a soft key: the left keys are rows 0-7 of the left column, the right ones of the
// right column.
int SoftKeyItem(uint8_t code) { return code - 0x48; }

}  // namespace

// ---------------------------------------------------------------------------------------
// What each page lists

std::vector<std::string> FakeK34Panel::Items() const {
  // A const method can still change the unit through this reference, and calls such as Groups() do
  // bring the unit's lists up to their proper length.
  FakeK34Unit& u = mUnit;
  std::vector<std::string> items;
  switch (mMode) {
    case 0:
      for (const auto& m : u.mMultis) items.push_back(m.name);
      break;
    case 1:
      for (const auto& p : u.mPrograms) items.push_back(p.name);
      break;
    case 2: items = u.mSamples; break;
    case 3:
      if (mDiskDrive < 0) {
        for (const auto& d : u.mDrives) items.push_back("[" + d.name + "]");
      } else if (const auto* folder = u.FolderAt(static_cast<size_t>(mDiskDrive), mDiskPath)) {
        // Folders come before files. Details() subtracts the folder count to find a file, and
        // ENTER opens an item only if its index lies within the folders.
        for (const auto& f : folder->folders) items.push_back(f.name + "/");
        for (const auto& f : folder->files) items.push_back(f.name);
      }
      break;
    case 4: {
      char os[32];
      // A sub-version of 1 prints as 'A' ('@' + 1), and 0 prints as a blank.
      std::snprintf(os, sizeof os, "OS %d.%02d%c", u.mOSMajor, u.mOSMinor, u.mOSSub ? char('@' + u.mOSSub) : ' ');
      // Wheel() knows the play mode and the lock by their places here, 1 and 2, so a row put in
      // above them would shift what the wheel changes.
      items = {"NAME " + u.mName,
               std::string("MODE ") + (u.mPlayMode == 0 ? "MULTI" : "PROGRAM"),
               std::string("LOCK ") + (u.mPanelLock ? "ON" : "OFF"),
               "WAVE " + std::to_string(u.mWaveFree) + "% FREE",
               "CPU " + std::to_string(u.mCPUFree) + "% FREE",
               os,
               u.mModel ? "Q7760" : "Q7750",
               u.mBoard.fitted ? "BOARD MF60" : "NO BOARD"};
      break;
    }
    case 5:
      if (u.mBoard.fitted) {
        const char* const names[4] = {"FX 1", "FX 2", "RV 3", "RV 4"};
        for (size_t c = 0; c < u.mBoard.types.size() && c < 4; ++c) items.push_back(names[c]);
      }
      break;
    case 6:
      // The order MIDI files, set lists, scenes is shared with Details(), Pick() and Rename(),
      // which work out the same offsets again.
      items = u.mMidiFiles;
      for (const auto& s : u.mSetLists) items.push_back("SET " + s);
      for (const auto& s : u.mScenes) items.push_back("SCENE " + s);
      break;
    default:
      if (u.mCurrentProgram < u.mPrograms.size()) {
        auto& p = u.mPrograms[u.mCurrentProgram];
        for (size_t k = 0; k < u.Groups(p).size(); ++k) items.push_back("KG " + std::to_string(k + 1));
      }
      break;
  }
  return items;
}

std::vector<std::string> FakeK34Panel::Details(int item) const {
  FakeK34Unit& u = mUnit;
  const auto items = Items();
  // This check covers the indexing below: on each page item i stands for entry i of the lists that
  // Items() walked.
  if (item < 0 || item >= int(items.size())) return {"(EMPTY)"};
  const size_t i = static_cast<size_t>(item);
  std::vector<std::string> out;
  switch (mMode) {
    case 0: {
      auto& m = u.mMultis[i];
      const auto& parts = u.Parts(m);
      out = {std::to_string(m.parts) + " PARTS", m.progNum >= 0 ? "PROG " + std::to_string(m.progNum) : "PROG OFF",
             i == u.mCurrentMulti ? "* CURRENT *" : ""};
      const size_t first = static_cast<size_t>(mValuePage) * 4;
      for (size_t p = first; p < first + 4 && p < parts.size(); ++p)
        out.push_back(std::to_string(p + 1) + " " + (parts[p].program.empty() ? "---" : parts[p].program));
      break;
    }
    case 1: {
      auto& p = u.mPrograms[i];
      out = {std::to_string(p.keygroups) + " KEYGROUPS",
             p.progNum >= 0 ? "PROG " + std::to_string(p.progNum) : "PROG OFF",
             i == u.mCurrentProgram ? "* CURRENT *" : ""};
      const auto& groups = u.Groups(p);
      // The value page counts up without a limit, so it is held at the last keygroup; page 7 of a
      // program with three keygroups shows "KG 3".
      const size_t k = std::min<size_t>(static_cast<size_t>(mValuePage), groups.empty() ? 0 : groups.size() - 1);
      if (!groups.empty()) {
        const auto& g = groups[k];
        auto value = [&g](uint8_t op) {
          const auto it = g.values.find({op, 0});
          return it == g.values.end() ? 0 : it->second;
        };
        out.push_back("KG " + std::to_string(k + 1) + " " + Note(value(0x04)) + ".." + Note(value(0x05)));
        for (const auto& z : g.zones) out.push_back(z.sample.empty() ? "-" : z.sample);
      }
      break;
    }
    case 2: {
      const auto& s = u.SampleAt(i);
      char length[32];
      std::snprintf(length, sizeof length, "%.2fs", s.rate ? double(s.frames) / s.rate : 0.0);
      out = {s.channels > 1 ? "STEREO" : "MONO",
             std::to_string(s.rate) + " HZ",
             std::to_string(s.bits) + " BIT",
             length,
             "ROOT " + Note(s.rootNote),
             "TUNE " + std::to_string(s.semitone) + " " + std::to_string(s.cent),
             kPlayback[std::min<int>(s.playbackMode, 5)]};
      break;
    }
    case 3:
      if (mDiskDrive < 0) {
        const auto& d = u.mDrives[i];
        out = {d.empty ? "NO DISK" : "READY", d.writable ? "WRITABLE" : "READ ONLY"};
      } else {
        std::string path = "/";
        for (const auto& p : mDiskPath) path += p + "/";
        out = {path, items[i]};
        if (const auto* folder = u.FolderAt(static_cast<size_t>(mDiskDrive), mDiskPath)) {
          // With 3 folders, item 4 is file 1. For a folder the subtraction gives 0 instead of
          // wrapping round, and the test on i below keeps that 0 from being taken for the first
          // file.
          const size_t file = i - std::min(i, folder->folders.size());
          if (i >= folder->folders.size() && file < folder->files.size()) {
            const auto& f = folder->files[file];
            out.push_back(std::to_string((f.data.empty() ? f.size : f.data.size()) / 1024) + " KB");
          }
        }
      }
      break;
    case 4: out = {"WHEEL CHANGES", "MODE AND LOCK"}; break;
    case 5: {
      const auto& modules = u.mBoard.types[i];
      out.push_back(u.mBoard.mute[static_cast<int>(i)] ? "MUTED" : "ON");
      for (uint8_t t : modules) out.push_back(kFxModules[std::min<int>(t, 16)]);
      break;
    }
    case 6: {
      // With 2 MIDI files and 1 set list the scenes start at item 3, so item 4 is scene 1. Set
      // lists have no current entry and are not marked.
      const size_t midi = u.mMidiFiles.size(), scenes = midi + u.mSetLists.size();
      const bool current = (i < midi && i == u.mCurrentMidi) || (i >= scenes && i - scenes == u.mCurrentScene);
      out = {current ? "* CURRENT *" : ""};
      break;
    }
    default: {
      // The current program's keygroup under the cursor: its key range and its zones.
      auto& p = u.mPrograms[u.mCurrentProgram];
      const auto& g = u.Groups(p)[i];
      auto value = [&g](uint8_t op) {
        const auto it = g.values.find({op, 0});
        return it == g.values.end() ? 0 : it->second;
      };
      out = {Upper(p.name), Note(value(0x04)) + ".." + Note(value(0x05))};
      for (const auto& z : g.zones) out.push_back(z.sample.empty() ? "-" : z.sample);
      break;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Keys

uint8_t FakeK34Panel::Leds() const { return static_cast<uint8_t>(1u << kKeyOfMode[mMode]); }

// Moves the cursor to the nearest valid item, goes back to the first value page and, on pages that
// have one, makes the item the unit's current one. An empty list leaves everything as it was.
void FakeK34Panel::Pick(int item) {
  const int count = static_cast<int>(Items().size());
  if (count == 0) return;
  mCursor = std::clamp(item, 0, count - 1);
  mValuePage = 0;
  FakeK34Unit& u = mUnit;
  const auto at = static_cast<uint16_t>(mCursor);
  switch (mMode) {
    case 0: u.mCurrentMulti = at; break;
    case 1: u.mCurrentProgram = at; break;
    case 2: u.mCurrentSample = at; break;
    case 6: {
      const size_t scenes = u.mMidiFiles.size() + u.mSetLists.size();
      if (mCursor < int(u.mMidiFiles.size())) u.mCurrentMidi = at;
      else if (at >= scenes) u.mCurrentScene = static_cast<uint16_t>(at - scenes);
      break;
    }
    default: break;
  }
}

// Drops the stored file bytes of a renamed multi, program or sample, so that the next read encodes
// it with the new name, and sets the change bit that a status poll reports.
void FakeK34Panel::Rename(const std::string& name) {
  FakeK34Unit& u = mUnit;
  if (name.empty()) return;
  const auto i = static_cast<size_t>(mCursor);
  switch (mMode) {
    case 0:
      if (i < u.mMultis.size()) u.mMultis[i].name = name, u.mMultis[i].file.reset(), u.mChanges |= 0x01;
      break;
    case 1:
      if (i < u.mPrograms.size()) {
        // The parts are changed while the program still has its old name; after the assignment
        // below there would be nothing left to match them by.
        for (auto& m : u.mMultis)
          for (auto& part : m.partList)
            if (part.program == u.mPrograms[i].name) part.program = name;
        u.mPrograms[i].name = name, u.mPrograms[i].file.reset(), u.mChanges |= 0x02;
      }
      break;
    case 2:
      if (i < u.mSamples.size()) {
        for (auto& p : u.mPrograms)
          for (auto& g : p.groups)
            for (auto& z : g.zones)
              if (z.sample == u.mSamples[i]) z.sample = name;
        u.mSamples[i] = name, u.SampleAt(i).file.reset(), u.mChanges |= 0x04;
      }
      break;
    case 6: {
      const size_t scenes = u.mMidiFiles.size() + u.mSetLists.size();
      // Of the three kinds on this page just the scenes take a new name here; the condition passes
      // over MIDI files and set lists.
      if (i >= scenes && i - scenes < u.mScenes.size()) u.mScenes[i - scenes] = name, u.mChanges |= 0x08;
      break;
    }
    default: break;
  }
}

void FakeK34Panel::Key(uint8_t code, bool down) {
  // SHIFT comes before the test on down because it is the one key whose release matters; the
  // others act on the press.
  if (code == 0x68) {
    mShift = down;
    return;
  }
  if (!down) return;
  char status[32];
  std::snprintf(status, sizeof status, "KEY %02X", code);
  mStatus = status;
  if (code >= 0x40 && code <= 0x47) {
    mMode = kModeOfKey[code - 0x40];
    mCursor = 0;
    mValuePage = 0;
    mNaming = false;
    mStatus = kModes[mMode];
    // The multi and program pages open at the unit's current item, the others at the top. The
    // current number can lie past the end after a deletion, hence the check.
    const uint16_t current = mMode == 0 ? mUnit.mCurrentMulti : mMode == 1 ? mUnit.mCurrentProgram : 0;
    if (current < Items().size()) mCursor = current;
    return;
  }
  if (code >= 0x48 && code <= 0x57) {
    // Cursor 20 is on the page that starts at 16, so key 0x4A picks item 18. Pick() turns a key
    // beside an empty row into the last item.
    Pick(mCursor / kPerPage * kPerPage + SoftKeyItem(code));
    return;
  }
  const int count = static_cast<int>(Items().size());
  switch (code) {
    case 0x64: Pick(mCursor - kPerPage); break;
    case 0x65: Pick(std::min(count - 1, mCursor + kPerPage)); break;
    case 0x6B: ++mValuePage; break;
    case 0x69:
      if (mMode <= 2 || mMode == 6) {
        mNaming = true;
        mName.clear();
        mStatus = "TYPE A NAME";
      }
      break;
    case 0x67:
      // While a name is typed, ENTER and EXIT belong to the name; otherwise they walk the disk
      // page.
      if (mNaming) {
        Rename(mName);
        mNaming = false;
        mStatus = "NAMED " + mName;
      } else if (mMode == 3) {
        if (mDiskDrive < 0) {
          // A drive without a disk cannot be entered. The cursor is read before it is reset,
          // because it still names the drive.
          if (mCursor < int(mUnit.mDrives.size()) && !mUnit.mDrives[static_cast<size_t>(mCursor)].empty)
            mDiskDrive = mCursor, mCursor = 0;
        } else if (const auto* folder = mUnit.FolderAt(static_cast<size_t>(mDiskDrive), mDiskPath)) {
          if (mCursor < int(folder->folders.size()))
            mDiskPath.push_back(folder->folders[static_cast<size_t>(mCursor)].name), mCursor = 0;
        }
      }
      break;
    case 0x6A:
      if (mNaming) {
        mNaming = false;
        mStatus = "NAME DROPPED";
      } else if (mMode == 3) {
        // Goes up one folder, and from the top folder back to the list of drives, which is what -1
        // stands for.
        if (!mDiskPath.empty()) mDiskPath.pop_back();
        else mDiskDrive = -1;
        mCursor = 0;
      }
      mValuePage = 0;
      break;
    case 0x6C:
    case 0x6D:
    case 0x6E: mStatus = (mShift ? "SHIFT USER " : "USER ") + std::to_string(code - 0x6B); break;
    default: break;
  }
}

void FakeK34Panel::Wheel(int steps) {
  mStatus = "WHEEL " + std::to_string(steps);
  if (mMode == 4) {
    // Each turn flips the value once, whatever its direction or number of steps. The return below
    // keeps the cursor on the row, so a soft key is needed to move on.
    if (mCursor == 1) mUnit.mPlayMode = mUnit.mPlayMode ? 0 : 1;
    if (mCursor == 2) mUnit.mPanelLock = mUnit.mPanelLock ? 0 : 1;
    if (mCursor == 1 || mCursor == 2) return;
  }
  if (mMode == 3) {
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp with a bound of -1
    // below 0 would be undefined.
    mCursor = std::clamp(mCursor + steps, 0, std::max(0, int(Items().size()) - 1));
    return;
  }
  Pick(mCursor + steps);
}

void FakeK34Panel::Char(uint8_t c) {
  if (!mNaming) return;
  // Delete and backspace both take back a character. Names stop at 16 characters, and further ones
  // are ignored.
  if (c == 0x7F || c == 0x08) {
    if (!mName.empty()) mName.pop_back();
  } else if (c >= 0x20 && c < 0x7F && mName.size() < 16) {
    mName.push_back(static_cast<char>(std::toupper(c)));
  }
}

// ---------------------------------------------------------------------------------------
// The picture

std::vector<uint8_t> FakeK34Panel::Screen() {
  mLines.clear();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read below.
    QPainter p(&image);
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(11);
    // Without smoothing, glyph pixels have the full pen colour, which keeps letter edges clear of
    // the grey threshold used when packing.
    font.setStyleStrategy(QFont::NoAntialias);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(font);
    const int charWidth = std::max(1, metrics.horizontalAdvance('M'));
    auto fit = [&](const std::string& s, int width) {
      return s.substr(0, static_cast<size_t>(std::max(0, width / charWidth)));
    };
    auto text = [&](int x, int y, int w, const std::string& s, bool inverse, int align = Qt::AlignLeft) {
      const std::string shown = fit(s, w - 4);
      // Lines() gets the whole text, even where the picture shows just as much of it as fits the
      // width.
      mLines.push_back(s);
      if (inverse) p.fillRect(x, y, w, 14, Qt::white);
      p.setPen(inverse ? Qt::black : Qt::white);
      p.drawText(QRect(x + 2, y, w - 4, 14), align | Qt::AlignVCenter, QString::fromStdString(shown));
    };
    // The mode and the unit's name.
    p.setFont(bold);
    text(kCentre, 0, kCentreWidth, kModes[mMode], true, Qt::AlignHCenter);
    p.setFont(font);
    text(kCentre, 16, kCentreWidth, Upper(mUnit.mName), false, Qt::AlignHCenter);
    p.setPen(Qt::white);
    p.drawLine(kCentre, 31, kCentre + kCentreWidth - 1, 31);
    // The items beside the soft keys.
    const auto items = Items();
    const int page = items.empty() ? 0 : mCursor / kPerPage;
    for (int row = 0; row < kPerPage; ++row) {
      const int item = page * kPerPage + row;
      if (item >= int(items.size())) break;
      const int x = row < kRows ? 0 : kWidth - kSide;
      // Rows 8 to 15 start again at the top of the right column: row 9 is drawn at 9 + 30 * 1 =
      // 39.
      const int y = 9 + 30 * (row % kRows);
      text(x, y, kSide, items[static_cast<size_t>(item)], item == mCursor);
    }
    // The item under the cursor.
    int y = 36;
    if (mNaming) {
      text(kCentre, y, kCentreWidth, "NAME:", false);
      text(kCentre, y + 14, kCentreWidth, mName + "_", true);
    } else {
      for (const std::string& line : Details(mCursor)) {
        // Lines run from 36 to 190 in steps of 14, so at most twelve are drawn and the last ends
        // above the rule at 210.
        if (y > 190) break;
        text(kCentre, y, kCentreWidth, line, false);
        y += 14;
      }
    }
    // Where the list stands, and the last key.
    p.drawLine(kCentre, 210, kCentre + kCentreWidth - 1, 210);
    const int pages = std::max<int>(1, (static_cast<int>(items.size()) + kPerPage - 1) / kPerPage);
    text(kCentre, 212, kCentreWidth, "PAGE " + std::to_string(page + 1) + "/" + std::to_string(pages), false,
         Qt::AlignHCenter);
    text(kCentre, 226, kCentreWidth, (mShift ? "SHIFT " : "") + mStatus, false, Qt::AlignHCenter);
  }
  // One bit a pixel, the leftmost pixel of each byte in bit 0.
  std::vector<uint8_t> out(kBytes, 0);
  // 320 is a multiple of 8, so each row begins on a new byte and x & 7 is the bit: pixel (9, 1) is
  // number 329, byte 41, bit 1.
  for (int y = 0; y < kHeight; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < kWidth; ++x)
      if (qGray(line[x]) > 128) out[static_cast<size_t>(y * kWidth + x) / 8] |= static_cast<uint8_t>(1u << (x & 7));
  }
  return out;
}

}  // namespace velmo::test
