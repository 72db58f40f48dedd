/*
 * A simulated front panel: it turns key, wheel, pot and touch messages into changes of the unit
 * and draws the unit's state as a small display. OnFrame decodes a message and hands it to the
 * matching handler; most handlers end in Move, Change or SoftKey, which act by the page shown.
 * Lines builds the text of a page from the unit's current data, and Draw puts it on the display.
 * Page, row and scroll position are shared between input and drawing, and Draw brings the last two
 * back into range.
 */
#include "FakeW26Panel.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace fakew26 {

namespace {

constexpr int kLines = 5;   // lines of a page between the title and the soft keys
constexpr int kLineY = 11;  // top of the first line
// The pages by LED bit, named as the panel's keys are, with what each shows.
constexpr const char* kPageNames[8] = {"MAIN  PROGRAMS", "MIX  MULTI",  "SEQ  PLAY",        "DISK  DISKS",
                                       "TRIG  SAMPLES",  "FX  PROGRAM", "SONG  MIDI FILES", "SYS  UNIT"};
// The order is shared with kPageNames, the LED bits, the page buttons and the digit keys, so a
// page cannot be moved in one place alone.
enum Page { kMain, kMix, kSeq, kDisk, kTrig, kFx, kSong, kSys };
// The soft keys' columns along the bottom of the display.
constexpr int kSoftX[6][2] = {{3, 39}, {44, 79}, {84, 121}, {126, 163}, {168, 203}, {208, 245}};

// A program setting on the program page: its item code, the way it shows and its range.
struct Setting {
  const char* label;
  uint8_t code;
  char show;  // 'd' tenths of a dB, 'c' cents, 'n' a number
  int min, max;
};
constexpr Setting kProgramSettings[] = {
    {"Level", 12, 'd', -600, 60},    {"Tune", 48, 'c', -3600, 3600}, {"Transpose", 21, 'n', -36, 36},
    {"Polyphony", 16, 'n', 1, 64},   {"Bend up", 64, 'n', 0, 24},    {"Bend down", 65, 'n', 0, 24},
    {"Porta time", 71, 'n', 0, 100},
};

// Builds the key under which a setting is stored in a program's `params`; drawing, changing and
// resetting must use the same one.
Bytes ProgramKey(uint8_t code) { return Bytes{0x62, 2, 0x7F, code}; }

// Cuts a text that is too long for its place and leaves shorter ones unpadded.
std::string Fit(std::string text, size_t chars) {
  if (text.size() > chars) text.resize(chars);
  return text;
}

}  // namespace

// The panel keeps no copy of the unit's data and works on the unit itself, which therefore has to
// outlive it.
FakeW26Unit::Panel::Panel(FakeW26Unit& unit) : mUnit(unit) {}

// The section whose items the page lists, or 0 for a page that is not a plain list; Change uses
// that 0 to tell them apart.
uint8_t FakeW26Unit::Panel::SectionOfPage() const {
  switch (mPage) {
    case kMain: return 0x14;
    case kTrig: return 0x1C;
    case kSong: return 0x28;
    default: return 0;
  }
}

// Bits 0 to 7 hold the page, one bit set; 8 is recent activity, 9 the lock, 10 shift. The disk
// page with shift on gives 0x408.
uint16_t FakeW26Unit::Panel::Leds() const {
  uint16_t leds = static_cast<uint16_t>(1u << mPage);
  if (mActivity > 0) leds |= 1u << 8;
  if (mUnit.mLock) leds |= 1u << 9;
  if (mShift) leds |= 1u << 10;
  return leds;
}

// Byte 5 is the command and its data starts at byte 6. Messages under 7 bytes are dropped; longer
// ones light the activity LED even when the command is unknown.
void FakeW26Unit::Panel::OnFrame(const Bytes& f) {
  if (f.size() < 7) return;
  const uint8_t cmd = f[5];
  // Two 7-bit bytes, low one first: 1 and 2 give 1 + 256 = 0x101. A value cut off by the end of
  // the message reads as 0.
  auto u14 = [&](size_t at) {
    return at + 1 < f.size() ? static_cast<uint16_t>((f[at] & 0x7F) | ((f[at + 1] & 0x7F) << 7)) : 0;
  };
  mActivity = 3;
  switch (cmd) {
    case 0x01:
    case 0x02:
      if (f.size() > 7) Button(f[6], cmd == 0x01);
      break;
    case 0x03:
      // Byte 6 gives the direction, 1 for backwards, and byte 7 the number of steps.
      if (f.size() > 8) Wheel(f[6] == 1 ? -(f[7] & 0x7F) : (f[7] & 0x7F));
      break;
    case 0x04:
      if (f.size() > 9) Pot(f[6], u14(7));
      break;
    case 0x10:
    case 0x11: Key(u14(6), u14(8), cmd == 0x10); break;
    case 0x20: Touch(u14(6), u14(8)); break;
    default: break;
  }
}

// Acts on the press; releases do nothing, so shift is a toggle here and not a held key.
void FakeW26Unit::Panel::Button(uint8_t code, bool pressed) {
  if (!pressed) return;
  if (code >= 1 && code <= 6) return SoftKey(code);
  if (code >= 0x10 && code <= 0x17) {
    // The page buttons count backwards: 0x17 is page 0 and 0x10 is page 7. Pressing the button of
    // the page already shown keeps the selected row.
    const int page = 0x17 - code;
    if (page != mPage) mRow = mTop = 0;
    mPage = page;
    mStatus.clear();
    return;
  }
  switch (code) {
    case 0x07: mShift = !mShift; break;  // SHIFT
    case 0x0F: Move(-1); break;          // up
    case 0x0C: Move(1); break;           // down
    case 0x0D: Change(-1); break;        // left
    case 0x0E: Change(1); break;         // right
    case 0x08: Change(-10); break;       // minus ten
    case 0x09: Change(10); break;        // plus ten
    case 0x0A: SoftKey(6); break;        // enter
    case 0x19: mRow = mTop = 0; break;   // exit
    case 0x1A: mStatus = "MARK"; break;
    default: break;
  }
}

void FakeW26Unit::Panel::Wheel(int steps) { Change(steps); }

// Pots beyond the eighth are ignored, and values are held to 1023, the full scale of the bars on
// the system page.
void FakeW26Unit::Panel::Pot(uint8_t pot, uint16_t value) {
  if (pot < 8) mPots[pot] = std::min<uint16_t>(value, 1023);
}

// Computer keys are mapped to the same actions as the panel's buttons. The second value of the
// message is not used.
void FakeW26Unit::Panel::Key(uint16_t code, uint16_t, bool down) {
  if (!down) return;
  switch (code) {
    case 0x101: Change(-1); return;
    case 0x102: Change(1); return;
    case 0x103: Move(-1); return;
    case 0x104: Move(1); return;
    case 0x0D: SoftKey(6); return;
    case 0x1B: mRow = mTop = 0; return;
    case 0x2B: Change(1); return;
    case 0x2D: Change(-1); return;
    default: break;
  }
  // Codes 0x201 to 0x206 are soft keys 1 to 6.
  if (code >= 0x201 && code <= 0x206) return SoftKey(code - 0x200);
  if (code >= 0x30 && code <= 0x37) {
    // Digit keys 0 to 7 choose a page.
    mPage = code - 0x30;
    mRow = mTop = 0;
    return;
  }
  // Other printable keys just show up in the status line; digits 0 to 7 have already returned
  // above.
  if (code >= 0x20 && code < 0x7F) mStatus = std::string("KEY ") + static_cast<char>(code);
}

// Selects the touched row if the page has one there; where along the line the touch falls does not
// matter.
void FakeW26Unit::Panel::Touch(int x, int y) {
  const int line = (y - kLineY) / 8;
  if (y >= kLineY && line >= 0 && line < kLines) {
    const int row = mTop + line;
    if (row < static_cast<int>(Lines().size())) mRow = row;
  }
  (void)x;
}

// Stops at the first and last row instead of wrapping. An empty page must return early, as the
// clamp would get an upper limit of -1.
void FakeW26Unit::Panel::Move(int rows) {
  const int count = static_cast<int>(Lines().size());
  if (count == 0) return;
  mRow = std::clamp(mRow + rows, 0, count - 1);
}

// What a key does depends on the page; the labels in SoftKeys have to be kept in step with these
// cases.
void FakeW26Unit::Panel::SoftKey(int key) {
  const int count = static_cast<int>(Lines().size());
  switch (mPage) {
    case kMain:
    case kTrig:
    case kSong: {
      // <<, PREV, NEXT, >>, -, SET
      if (key == 1) mRow = 0;
      if (key == 2) Move(-1);
      if (key == 3) Move(1);
      if (key == 4) mRow = std::max(0, count - 1);
      if (key == 6) {
        const uint8_t section = SectionOfPage();
        std::vector<Item>& items = mUnit.mFolders[section];
        // The selected row may lie past the end of the list, since the list can shrink before the
        // next drawing.
        if (mRow < static_cast<int>(items.size())) {
          mUnit.mCurrent[section] = items[static_cast<size_t>(mRow)].handle;
          mStatus = "CURRENT " + items[static_cast<size_t>(mRow)].name;
        }
      }
      break;
    }
    case kMix:
      // <MLT, MLT>, UP, DOWN
      if (key == 1) ChangeMulti(-1);
      if (key == 2) ChangeMulti(1);
      if (key == 3) Move(-1);
      if (key == 4) Move(1);
      break;
    case kFx:
      // PREV, NEXT, -, +, (none), RESET
      if (key == 1) Move(-1);
      if (key == 2) Move(1);
      if (key == 3) Change(-1);
      if (key == 4) Change(1);
      if (key == 6)
        if (Item* program = mUnit.FindItem(0x14, mUnit.mCurrent[0x14]);
            program && mRow < static_cast<int>(std::size(kProgramSettings)))
          program->params.erase(ProgramKey(kProgramSettings[mRow].code));
      break;
    case kSys:
      if (key == 6) mPots.fill(0);
      break;
    default:
      if (key == 2) Move(-1);
      if (key == 3) Move(1);
      break;
  }
}

// Left, right, wheel and plus or minus ten all end here. List pages change the current item, the
// multi page the current multi, the program page the value in the selected row; other pages move
// the row.
void FakeW26Unit::Panel::Change(int steps) {
  if (steps == 0) return;
  const uint8_t section = SectionOfPage();
  if (section) {
    // On a list the wheel makes the next or previous item current, as the unit does.
    std::vector<Item>& items = mUnit.mFolders[section];
    if (items.empty()) return;
    // If the current handle is not in the list, counting starts from the first item.
    int at = 0;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].handle == mUnit.mCurrent[section]) at = static_cast<int>(i);
    at = std::clamp(at + steps, 0, static_cast<int>(items.size()) - 1);
    mUnit.mCurrent[section] = items[static_cast<size_t>(at)].handle;
    mRow = at;
    return;
  }
  if (mPage == kMix) {
    ChangeMulti(steps);
    return;
  }
  if (mPage == kFx) {
    Item* program = mUnit.FindItem(0x14, mUnit.mCurrent[0x14]);
    // The last line of the program page, the keygroup count, lies past the table and cannot be
    // changed here.
    if (!program || mRow >= static_cast<int>(std::size(kProgramSettings))) return;
    const Setting& s = kProgramSettings[mRow];
    const Bytes key = ProgramKey(s.code);
    // The default is the starting point unless the program has a value of its own.
    Stored value = mUnit.DefaultParam(program, key).value_or(Stored{});
    if (auto v = program->params.find(key); v != program->params.end()) value = v->second;
    // Levels move by 1 dB and tuning by 10 cents. Level 55 plus one step is 65 and is held at 60.
    const int step = s.show == 'n' ? 1 : 10;
    value.value = std::clamp(value.value + steps * step, s.min, s.max);
    // A setting that can go below zero must end up with type 1, 3 or 5; another type is replaced
    // by 5.
    if (s.min < 0 && value.type != 1 && value.type != 3 && value.type != 5) value.type = 5;
    program->params[key] = value;
    program->modified = true;
    mUnit.Changed(0x14);
    return;
  }
  Move(steps);
}

// Makes a neighbouring multi current, stopping at both ends. The row returns to the top because
// the new multi has its own list of parts.
void FakeW26Unit::Panel::ChangeMulti(int steps) {
  std::vector<Item>& multis = mUnit.mFolders[0x18];
  if (multis.empty() || steps == 0) return;
  int at = 0;
  for (size_t i = 0; i < multis.size(); ++i)
    if (multis[i].handle == mUnit.mCurrent[0x18]) at = static_cast<int>(i);
  at = std::clamp(at + steps, 0, static_cast<int>(multis.size()) - 1);
  mUnit.mCurrent[0x18] = multis[static_cast<size_t>(at)].handle;
  mRow = mTop = 0;
}

// Built afresh from the unit on each call. Move, Touch and SoftKey count its rows too, so what is
// drawn and what can be selected agree.
std::vector<FakeW26Unit::Panel::Line> FakeW26Unit::Panel::Lines() {
  std::vector<Line> lines;
  char text[64];
  // Makes one line per item of a section, with ">" before the current one and the text from
  // `detail` as its value.
  auto list = [&](uint8_t section, const std::function<std::string(const Item&)>& detail) {
    for (const Item& it : mUnit.mFolders[section])
      lines.push_back({(it.handle == mUnit.mCurrent[section] ? ">" : " ") + it.name, detail(it)});
  };
  switch (mPage) {
    case kMix: {
      const Item* multi = mUnit.FindItem(0x18, mUnit.mCurrent[0x18]);
      if (!multi) {
        lines.push_back({"No multi", ""});
        break;
      }
      lines.push_back({"Multi " + multi->name, std::to_string(multi->partPrograms.size()) + " parts"});
      for (size_t p = 0; p < multi->partPrograms.size(); ++p) {
        std::snprintf(text, sizeof text, "%zu %s", p + 1, multi->partPrograms[p].c_str());
        const uint8_t state = p < multi->partStates.size() ? multi->partStates[p] : 0;
        // Bit 1 is tested before bit 0, so a part with both set shows SOLO.
        lines.push_back({text, state & 2 ? "SOLO" : state & 1 ? "MUTE" : ""});
      }
      break;
    }
    case kMain: list(0x14, [](const Item& p) { return std::to_string(p.keygroups) + " kg"; }); break;
    case kSong: list(0x28, [](const Item& m) { return std::to_string(m.data.size()) + " B"; }); break;
    case kFx: {
      Item* program = mUnit.FindItem(0x14, mUnit.mCurrent[0x14]);
      if (!program) {
        lines.push_back({"No program", ""});
        break;
      }
      for (const Setting& s : kProgramSettings) {
        Stored value = mUnit.DefaultParam(program, ProgramKey(s.code)).value_or(Stored{});
        // Looks up the value in the same order as Change, so the page shows what the next step
        // starts from.
        if (auto v = program->params.find(ProgramKey(s.code)); v != program->params.end()) value = v->second;
        if (s.show == 'd') std::snprintf(text, sizeof text, "%.1f dB", value.value / 10.0);
        else if (s.show == 'c') std::snprintf(text, sizeof text, "%+d ct", value.value);
        else std::snprintf(text, sizeof text, "%d", value.value);
        lines.push_back({s.label, text});
      }
      lines.push_back({"Keygroups", std::to_string(program->keygroups)});
      break;
    }
    case kTrig:
      list(0x1C, [&](const Item& s) {
        std::snprintf(text, sizeof text, "%s %.1fk", s.channels > 1 ? "ST" : "MO", s.rate / 1000.0);
        return std::string(text);
      });
      break;
    case kDisk:
      for (const Drive& d : mUnit.mDrives) {
        lines.push_back({(d.handle == mUnit.mSelectedDrive ? ">" : " ") + d.name, d.writable ? "" : "READ ONLY"});
        // Drives show their top folder, except that the selected one shows its open folder while
        // the disk is open.
        const DiskFolder* folder = &d.root;
        if (d.handle == mUnit.mSelectedDrive && mUnit.mDiskOpen)
          if (const DiskFolder* cur = mUnit.CurrentDiskFolder()) folder = cur;
        for (const DiskFolder& sub : folder->folders) lines.push_back({"  [" + sub.name + "]", ""});
        for (const auto& [name, size] : folder->files) {
          // Rounded up to whole KiB: 12 bytes show as 1K, 4096 as 4K.
          std::snprintf(text, sizeof text, "%uK", (size + 1023) / 1024);
          lines.push_back({"  " + name, text});
        }
      }
      break;
    case kSys: {
      lines.push_back({"Name", mUnit.mName});
      std::snprintf(text, sizeof text, "%u.%02u", mUnit.mOsMajor, mUnit.mOsMinor);
      lines.push_back({"OS version", text});
      lines.push_back({"Free sample mem", std::to_string(mUnit.mFreeSample) + "%"});
      lines.push_back({"Panel", mUnit.mLock ? "LOCKED" : "OPEN"});
      break;
    }
    default: break;
  }
  return lines;
}

// Six labels in the order of the keys; an empty one draws no frame.
std::vector<std::string> FakeW26Unit::Panel::SoftKeys() const {
  switch (mPage) {
    case kMain:
    case kTrig:
    case kSong: return {"<<", "PREV", "NEXT", ">>", "", "SET"};
    case kMix: return {"<MLT", "MLT>", "UP", "DOWN", "", ""};
    case kFx: return {"PREV", "NEXT", "-", "+", "", "RESET"};
    case kSys: return {"", "", "", "", "", "ZERO"};
    default: return {"", "PREV", "NEXT", "", "", ""};
  }
}

// Redraws the whole display. It also corrects the row and the scroll position, so it changes the
// panel's state and not just the picture.
const velmo::sim::FakeDisplay& FakeW26Unit::Panel::Draw() {
  velmo::sim::FakeDisplay& d = mDisplay;
  d.Clear();
  // Title bar: the page, the unit's name.
  d.Fill(0, 0, kWidth - 1, 8);
  d.Text(2, 1, kPageNames[mPage], false);
  const std::string name = Fit(mUnit.mName, 22);
  // Characters are 6 pixels wide, so this sets the name against the right edge.
  d.Text(kWidth - 2 - static_cast<int>(name.size()) * 6, 1, name, false);

  if (mPage == kSeq) {
    // The play page: the current multi and program, and eight moving level bars.
    const Item* multi = mUnit.FindItem(0x18, mUnit.mCurrent[0x18]);
    const Item* program = mUnit.FindItem(0x14, mUnit.mCurrent[0x14]);
    d.Text(2, kLineY, Fit("Multi   " + (multi ? multi->name : std::string("-")), 40));
    d.Text(2, kLineY + 8, Fit("Program " + (program ? program->name : std::string("-")), 40));
    for (int bar = 0; bar < 8; ++bar) {
      // Each bar rises and falls over a phase of 64 at its own speed: phase 20 gives 20, phase 40
      // gives 63 - 40 = 23. The pot adds up to 15.
      const unsigned phase = (mFrames * (3 + bar) + bar * 37) % 64;
      const int level = static_cast<int>(phase < 32 ? phase : 63 - phase) + static_cast<int>(mPots[bar] / 64);
      const int x0 = 8 + bar * 30;
      d.VBar(x0, 28, x0 + 16, 49, std::min(level, 47), 47);
    }
  } else {
    std::vector<Line> lines = Lines();
    // The page may have become shorter since the last drawing; an empty page gives row 0.
    mRow = std::clamp(mRow, 0, std::max(0, static_cast<int>(lines.size()) - 1));
    if (mRow < mTop) mTop = mRow;
    // Scrolls just far enough to keep the row in view: row 7 moves the top to 3, showing rows 3 to
    // 7.
    if (mRow >= mTop + kLines) mTop = mRow - kLines + 1;
    for (int i = 0; i < kLines && mTop + i < static_cast<int>(lines.size()); ++i) {
      const Line& line = lines[static_cast<size_t>(mTop + i)];
      const int y = kLineY + i * 8;
      const std::string value = Fit(line.value, 14);
      const int valueX = kWidth - 3 - static_cast<int>(value.size()) * 6;
      // The label gets the space the value leaves, and at least one character.
      d.Text(2, y, Fit(line.label, static_cast<size_t>(std::max(1, (valueX - 8) / 6))));
      d.Text(valueX, y, value);
      // Inverting comes after the text, as it turns over the pixels already drawn.
      if (mTop + i == mRow) d.Invert(0, y - 1, kWidth - 1, y + 7);
    }
    // The system page has four lines of text, which leaves the fifth for the pot bars.
    if (mPage == kSys)
      for (int pot = 0; pot < 8; ++pot) {
        const int x0 = 128 + pot * 15;
        d.Bar(x0, kLineY + 34, x0 + 12, kLineY + 38, mPots[static_cast<size_t>(pot)], 1023);
      }
    // The status takes the last line, so it is drawn when the page's own text does not need it.
    if (!mStatus.empty() && lines.size() < static_cast<size_t>(kLines))
      d.Text(2, kLineY + (kLines - 1) * 8, Fit(mStatus, 40));
  }
  // Soft-key labels along the bottom.
  const std::vector<std::string> keys = SoftKeys();
  for (size_t k = 0; k < 6; ++k) {
    if (k >= keys.size() || keys[k].empty()) continue;
    d.Frame(kSoftX[k][0], 51, kSoftX[k][1], 59);
    d.TextCentred(kSoftX[k][0], kSoftX[k][1], 52, Fit(keys[k], 6));
  }
  return d;
}

// Each call is one frame: it moves the level bars on and lets the activity LED run out, which
// takes three calls after the last message.
Bytes FakeW26Unit::Panel::Screen() {
  ++mFrames;
  if (mActivity > 0) --mActivity;
  return Draw().Bytes(true);
}

// Two bytes of LED bits, then two for each pot, low byte first: a pot at 1023 is sent as FF 03.
// Reading the state does not advance a frame.
Bytes FakeW26Unit::Panel::State() const {
  Bytes s;
  const uint16_t leds = Leds();
  s.push_back(static_cast<uint8_t>(leds & 0xFF));
  s.push_back(static_cast<uint8_t>(leds >> 8));
  for (uint16_t pot : mPots) {
    s.push_back(static_cast<uint8_t>(pot & 0xFF));
    s.push_back(static_cast<uint8_t>(pot >> 8));
  }
  return s;
}

}  // namespace fakew26
