// The state of the fake newer-family unit: the parameters of its items as the computer sets and
// reads them, keygroups and parts as they are added and removed, the files of its items in
// both directions, and the unit the simulator program starts with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "FakeW26Unit.h"

namespace fakew26 {

namespace {

// Third byte of a parameter key when the request named no keygroup (HandleGroup turns a negative
// argByte into it). KeygroupFile also writes it in place of the keygroup's own number, so that the
// file is tied to no position.
constexpr uint8_t kNoArg = 0x7F;
constexpr uint8_t kClassPlain = 2;  // commands 2 and 3
constexpr uint8_t kClassSub = 6;    // commands 6 and 7

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// How many argument bytes follow an item code in a group (the rest of a set group is the value).
size_t ArgLen(uint8_t kind, uint8_t cls, uint8_t code) {
  // The split must be right because HandleGroup stores the argument bytes in the key and decodes
  // what follows. The set group 23 01 05 00 00 10 of kind 0x62, class 2, has three argument bytes
  // (row 1, keygroup 5) and leaves 00 10, an amount of +16.
  switch (kind) {
    case 0x61:
      if (cls == kClassPlain) return 1;  // a zone, 1 to 4
      // The LFO, filter and envelope lists name their LFO, filter slot or envelope.
      if ((code >= 32 && code <= 34) || (code >= 48 && code <= 55) || code == 66 || code == 67 ||
          (code >= 80 && code <= 89))
        return 1;
      return 0;
    case 0x62:
      if (cls != kClassPlain) return 0;
      switch (code) {
        case 0x18: return 1;  // a pad
        case 0x20: return 3;  // a row, a keygroup
        case 0x21:
        case 0x22:
        case 0x24: return 1;  // a row
        case 0x23: return 3;  // a row, a keygroup
        default: return 0;
      }
    // Codes 16 to 31 and 0x0A carry a part number. removePart in HandleGroup counts on the same
    // range when it renumbers keys, so a new per-part code has to be added in both places.
    case 0x63: return (cls == kClassPlain && (code == 0x0A || (code >= 16 && code <= 31))) ? 1 : 0;  // a part
    default: return 0;
  }
}

// The class matters for kind 0x61 only, where code 1 is a zone's sample name in class 2 but a
// number elsewhere. DecodeValue uses this to read text, and HandleGroup uses it to answer an unset
// item with an empty text instead of a zero byte.
bool IsTextItem(uint8_t kind, uint8_t cls, uint8_t code) {
  return (kind == 0x61 && cls == kClassPlain && code == 1) || (kind == 0x62 && code == 4) ||
         (kind == 0x63 && code == 0x0A);
}

// Bytes a value of the type takes on the wire without its type byte. 0 means no fixed length: that
// is text (type 8) and every unknown type, which is why ReadParams tests for 8 separately before
// it refuses a type.
size_t EncodedLength(uint8_t type) {
  switch (type) {
    case 0: return 1;
    case 1:
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    case 6: return 8;
    default: return 0;
  }
}

// A value the computer sent (no type byte: the unit knows each item's type) as a stored value.
bool DecodeValue(uint8_t kind, uint8_t cls, uint8_t code, const Stored* known, const uint8_t* v, size_t n,
                 Stored* out) {
  // On false, *out is left alone and HandleGroup drops the set without an error, so the parameter
  // keeps its earlier value.
  if (n == 0) return false;
  Stored s;
  if (IsTextItem(kind, cls, code)) {
    s.type = 8;
    // Text ends at the first zero byte or at the end of the group, whichever comes first, and each
    // character is cut to seven bits.
    for (size_t i = 0; i < n && v[i] != 0; ++i) s.text += static_cast<char>(v[i] & 0x7F);
    *out = s;
    return true;
  }
  // The type already stored wins when its length matches, because length alone is ambiguous: 01 05
  // is -5 as type 1 but 1 + 5 * 128 = 641 as type 2. Without a stored value the length decides.
  if (known && known->type != 8 && EncodedLength(known->type) == n) s.type = known->type;
  else if (n == 1) s.type = 0;
  else if (n == 2) s.type = (kind == 0x62 && code == 0x23) ? 1 : 2;  // a modulation amount is signed
  else if (n == 3) s.type = 3;
  else if (n == 4) s.type = 4;
  else if (n == 5) s.type = 5;
  else if (n == 8) s.type = 6;
  else return false;
  auto g7 = [&](size_t i) { return static_cast<int32_t>(v[i] & 0x7F); };
  switch (s.type) {
    case 0: s.value = v[0]; break;
    // In the signed types the first byte is the sign, 1 for minus and anything else for plus, and
    // the magnitude follows with its low seven bits first.
    case 1: s.value = v[0] == 1 ? -g7(1) : g7(1); break;
    case 2: s.value = g7(0) | (g7(1) << 7); break;
    case 3: s.value = (v[0] == 1 ? -1 : 1) * (g7(1) | (g7(2) << 7)); break;
    case 4: s.value = g7(0) | (g7(1) << 7) | (g7(2) << 14) | (g7(3) << 21); break;
    case 5: s.value = (v[0] == 1 ? -1 : 1) * (g7(1) | (g7(2) << 7) | (g7(3) << 14) | (g7(4) << 21)); break;
    case 6:
      // Four seven-bit groups give bits 0 to 27 and the low half of the fifth byte gives bits 28
      // to 31; the last three bytes are not read. The shift is done unsigned so that it can reach
      // the top bit, and Encode casts back to unsigned.
      s.value = static_cast<int32_t>(static_cast<uint32_t>(g7(0) | (g7(1) << 7) | (g7(2) << 14) | (g7(3) << 21)) |
                                     (static_cast<uint32_t>(v[4] & 0x0F) << 28));
      break;
    default: return false;
  }
  *out = s;
  return true;
}

Stored Num(uint8_t type, int32_t value) { return Stored{type, value, {}}; }
// A single byte on the wire holds at most 127, so 100 becomes type 0 and 128 becomes type 4. Once
// the value is stored, its type also steers how DecodeValue reads the next set of the same length.
Stored Unsigned(int32_t value) { return Num(value < 0x80 ? 0 : 4, value); }
Stored Signed(int32_t value) { return Num(5, value); }
Stored Text(std::string text) { return Stored{8, 0, std::move(text)}; }

// The layout is fixed: kind, class, keygroup or kNoArg, code, then the arguments. Other code reads
// it by position (k[2] is the keygroup, k[3] the code, k[4] the first argument), so changing the
// order here breaks renumbering, defaults and saved files.
Bytes Key(uint8_t kind, uint8_t cls, uint8_t arg, uint8_t code, const Bytes& args = {}) {
  Bytes k{kind, cls, arg, code};
  Append(k, args);
  return k;
}

// ---- Files: big-endian numbers and counted texts, read defensively ----

void PutU16(Bytes& b, uint32_t v) { b.insert(b.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}); }
void PutU32(Bytes& b, uint32_t v) {
  b.insert(b.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                     static_cast<uint8_t>(v)});
}
// A text over 65535 bytes is cut before its count is written, so the count always matches the
// bytes that follow and a Reader stays in step.
void PutText(Bytes& b, const std::string& s) {
  const size_t n = std::min<size_t>(s.size(), 0xFFFF);
  PutU16(b, static_cast<uint32_t>(n));
  b.insert(b.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}
void PutBytes(Bytes& b, const Bytes& k) {
  PutU16(b, static_cast<uint32_t>(std::min<size_t>(k.size(), 0xFFFF)));
  b.insert(b.end(), k.begin(), k.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(k.size(), 0xFFFF)));
}

// A cursor over a file's bytes. Each read checks the room left and returns false when there is too
// little, so calls can be chained with && and the first failure ends the chain. It keeps a
// reference, so the bytes must outlive it.
class Reader {
 public:
  explicit Reader(const Bytes& b) : mB(b) {}
  // Compares with the start of the file, wherever the cursor is, and then puts the cursor just
  // after the magic. It therefore has to be the first read.
  bool Magic(const char* m) {
    const size_t n = std::strlen(m);
    if (mB.size() < n || std::memcmp(mB.data(), m, n) != 0) return false;
    mAt = n;
    return true;
  }
  bool U8(uint8_t* v) {
    if (mAt + 1 > mB.size()) return false;
    *v = mB[mAt++];
    return true;
  }
  bool U16(uint32_t* v) {
    if (mAt + 2 > mB.size()) return false;
    *v = (uint32_t(mB[mAt]) << 8) | mB[mAt + 1];
    mAt += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    if (mAt + 4 > mB.size()) return false;
    *v = (uint32_t(mB[mAt]) << 24) | (uint32_t(mB[mAt + 1]) << 16) | (uint32_t(mB[mAt + 2]) << 8) | mB[mAt + 3];
    mAt += 4;
    return true;
  }
  // A two-byte count and then that many bytes. If the bytes are missing the count has already been
  // consumed, so a Reader that returned false is not to be read further.
  bool Raw(Bytes* out) {
    uint32_t n = 0;
    if (!U16(&n) || mAt + n > mB.size()) return false;
    out->assign(mB.begin() + static_cast<std::ptrdiff_t>(mAt), mB.begin() + static_cast<std::ptrdiff_t>(mAt + n));
    mAt += n;
    return true;
  }
  bool Text(std::string* out) {
    Bytes raw;
    if (!Raw(&raw)) return false;
    out->assign(raw.begin(), raw.end());
    return true;
  }
  // LoadFile and LoadKeygroup require this after the last record, so a file with bytes left over
  // does not count as parsed.
  bool End() const { return mAt == mB.size(); }

 private:
  const Bytes& mB;
  size_t mAt = 0;
};

void PutParams(Bytes& b, const ParamMap& params, const std::function<bool(const Bytes&)>& take,
               const std::function<Bytes(const Bytes&)>& keyOut) {
  // The count stands before the records, hence two passes over the map; take has to answer the
  // same for a key both times. A record is the counted key, a type byte, four value bytes and a
  // counted text: 2 + 4 + 1 + 4 + 2 = 13 bytes for a four-byte key and an empty text.
  uint32_t count = 0;
  for (const auto& [key, value] : params) count += take(key) ? 1 : 0;
  PutU32(b, count);
  for (const auto& [key, value] : params) {
    if (!take(key)) continue;
    PutBytes(b, keyOut(key));
    b.push_back(value.type);
    PutU32(b, static_cast<uint32_t>(value.value));
    PutText(b, value.text);
  }
}

// keyIn may rewrite a key or refuse it, and a refusal fails the whole read. Entries go into
// *params as they are read, so a failure leaves a part of them behind: LoadFile clears the map
// afterwards and LoadKeygroup reads into a temporary one. For a repeated key the last record wins.
bool ReadParams(Reader& r, ParamMap* params, const std::function<bool(Bytes&)>& keyIn) {
  uint32_t count = 0;
  // The limit stops a damaged count from driving a very long loop.
  if (!r.U32(&count) || count > 100000) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Bytes key;
    Stored s;
    uint32_t value = 0;
    // Keys under four bytes are refused here because keyIn, DefaultParam and the renumbering code
    // index up to k[3] without checking.
    if (!r.Raw(&key) || key.size() < 4 || !r.U8(&s.type) || !r.U32(&value) || !r.Text(&s.text)) return false;
    if (EncodedLength(s.type) == 0 && s.type != 8) return false;
    s.value = static_cast<int32_t>(value);
    if (!keyIn(key)) return false;
    (*params)[key] = s;
  }
  return true;
}

// Each magic is exactly eight characters; ItemFile and KeygroupFile copy eight bytes without
// measuring.
constexpr const char* kProgramMagic = "VSIMPRG1";
constexpr const char* kMultiMagic = "VSIMMLT1";
constexpr const char* kKeygroupMagic = "VSIMKGP1";

// ---- Audio and MIDI files of the simulated unit ----

void PutLE16(Bytes& b, uint32_t v) { b.insert(b.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); }
void PutLE32(Bytes& b, uint32_t v) {
  b.insert(b.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 24)});
}
uint32_t GetLE16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Picks the waveform in MakeWav: a decaying sine, a sine whose pitch drops as it decays, or noise,
// which ignores the frequency. PopulateSimulated also derives parameter 0x26 of a sample from it.
enum class Sound { Tone, Drum, Noise };

// The 144 header bytes (RIFF, fmt, a JUNK pad, data) of a PCM WAV file as the unit writes its
// samples, at the sample's own bit depth, for `dataBytes` bytes of frames.
Bytes UnitWavHeader(uint32_t rate, uint8_t channels, uint8_t bits, uint32_t dataBytes) {
  Bytes b;
  // Bits are rounded up to whole bytes per channel: 24-bit stereo takes 2 * 3 = 6 bytes a frame,
  // and 20 bits also take 3 bytes.
  const uint32_t frameBytes = channels * ((bits + 7u) / 8u);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first eight bytes: 12 + 24 + 100 + 8 = 144 header bytes, less
  // 8, is 136. Changing the JUNK length below means changing this number too.
  PutLE32(b, 136 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLE32(b, 16);
  PutLE16(b, 1);
  PutLE16(b, channels);
  PutLE32(b, rate);
  PutLE32(b, rate * frameBytes);
  PutLE16(b, frameBytes);
  PutLE16(b, bits);
  b.insert(b.end(), {'J', 'U', 'N', 'K'});
  PutLE32(b, 92);
  b.resize(b.size() + 92, 0);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  PutLE32(b, dataBytes);
  return b;
}

// A 16-bit sample made up by the unit, in the unit's own WAV file.
Bytes MakeWav(uint32_t rate, uint8_t channels, uint32_t frames, double hz, Sound sound) {
  const uint32_t dataBytes = frames * channels * 2;
  Bytes b = UnitWavHeader(rate, channels, 16, dataBytes);
  // A fixed seed makes the noise samples the same in every run.
  uint32_t noise = 0x1234567;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    // Decays from 1 to e^-3, about 0.05, at the last frame whatever the length, because the time
    // is divided by the sample's duration.
    const double envelope = std::exp(-3.0 * t / (static_cast<double>(frames) / rate));
    double v = 0;
    switch (sound) {
      case Sound::Tone: v = std::sin(2 * M_PI * hz * t) * 0.6 * envelope; break;
      case Sound::Drum: v = std::sin(2 * M_PI * hz * t * (1.0 + 2.0 * envelope)) * envelope; break;
      case Sound::Noise:
        // A linear congruential step in wrapping 32-bit arithmetic. The 15 bits taken from the
        // upper half, divided by 16384 less 1, run from -1 to just under 1.
        noise = noise * 1103515245u + 12345u;
        v = (static_cast<double>((noise >> 16) & 0x7FFF) / 16384.0 - 1.0) * envelope * envelope;
        break;
    }
    // The clamp comes before the scaling, so the result stays within 30000 either way and the cast
    // to 16 bits cannot overflow.
    const auto sample = static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 30000);
    // Every channel gets the same value, so a stereo sample has two equal sides.
    for (uint8_t c = 0; c < channels; ++c) PutLE16(b, static_cast<uint16_t>(sample));
  }
  return b;
}

// What a WAV file says of its sound, and where its frames start; false for a file that is no
// readable PCM WAV.
bool ReadWav(const Bytes& b, uint8_t* channels, uint32_t* rate, uint8_t* bits, uint32_t* frames,
             size_t* dataAt = nullptr) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  size_t at = 12;
  bool fmt = false;
  while (at + 8 <= b.size()) {
    const uint32_t size = GetLE32(b.data() + at + 4);
    const uint8_t* body = b.data() + at + 8;
    const size_t room = b.size() - at - 8;
    // Both the claimed size and the bytes really present must cover the 16 bytes read here.
    // Channels and bits are capped at 127 before the cast, so that a large number cannot wrap to a
    // small one.
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16 && room >= 16) {
      *channels = static_cast<uint8_t>(std::min<uint32_t>(GetLE16(body + 2), 127));
      *rate = GetLE32(body + 4);
      *bits = static_cast<uint8_t>(std::min<uint32_t>(GetLE16(body + 14), 127));
      // The data branch needs this flag, which keeps zero channels or zero bits out of its
      // division. A data chunk that comes before a usable fmt chunk is stepped over like any
      // other.
      fmt = *channels > 0 && *bits > 0;
    } else if (std::memcmp(b.data() + at, "data", 4) == 0 && fmt) {
      // A data chunk that claims more than the file holds is cut to what is there. The frame count
      // then rounds down: 10 bytes of 16-bit stereo are 2 frames, and the last 2 bytes are
      // ignored.
      const uint32_t bytes = static_cast<uint32_t>(std::min<size_t>(size, room));
      *frames = bytes / (*channels * ((*bits + 7) / 8));
      if (dataAt) *dataAt = at + 8;
      return true;
    }
    if (size > room) return false;
    // Chunks start on even offsets, so an odd size is followed by a pad byte: a chunk of 5 bytes
    // moves the cursor by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return false;
}

// A standard MIDI file of one track: a few bars of notes.
Bytes MakeMidi(const std::vector<uint8_t>& notes, uint8_t channel) {
  Bytes track;
  // Writes a MIDI variable-length number: seven-bit groups are collected low first and sent high
  // first, with the top bit set on all but the last. 240 gives 0x70 and then 1, sent as 81 70.
  // Each track event needs one before it, even when it is 0.
  auto delta = [&](uint32_t ticks) {
    uint8_t groups[4];
    int n = 0;
    groups[n++] = ticks & 0x7F;
    while ((ticks >>= 7) && n < 4) groups[n++] = static_cast<uint8_t>((ticks & 0x7F) | 0x80);
    while (n) track.push_back(groups[--n]);
  };
  delta(0);
  track.insert(track.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 120 beats a minute
  for (uint8_t note : notes) {
    delta(0);
    track.insert(track.end(), {static_cast<uint8_t>(0x90 | channel), note, 100});
    // The header below sets 480 ticks a quarter note, so 240 ticks are an eighth, a quarter of a
    // second at this tempo.
    delta(240);
    track.insert(track.end(), {static_cast<uint8_t>(0x80 | channel), note, 0});
  }
  delta(0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  // The track length precedes the track, which is why the events are gathered in a buffer of their
  // own first. MIDI numbers are big-endian, so PutU32 serves here and not PutLE32.
  PutU32(b, static_cast<uint32_t>(track.size()));
  Append(b, track);
  return b;
}

// A name without a dot gives an empty text. The cast to unsigned char is needed because
// std::tolower is undefined for negative values other than EOF.
std::string LowerExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Only the last extension goes, so "Kit.v2.nvp" becomes "Kit.v2". A name whose only dot is the
// first character is kept whole, since it would otherwise become empty.
std::string StripExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

// ---- Values ----

Bytes Stored::Encode() const {
  // The types are those DecodeValue assigns. An unknown type is answered with a zero byte, so a
  // reply still carries a value.
  switch (type) {
    case 0: return V::Byte(static_cast<uint8_t>(value));
    case 1: return V::Signed7(value);
    case 2: return V::U14(static_cast<uint16_t>(value));
    case 3: return V::Signed14(value);
    case 4: return V::U28(static_cast<uint32_t>(value));
    case 5: return V::Signed28(value);
    case 6: return V::U32(static_cast<uint32_t>(value));
    case 8: return V::Text(text);
    default: return V::Byte(0);
  }
}

// ---- Requests on items ----

bool FakeW26Unit::HandleGroup(Item* item, uint8_t kind, uint8_t cmd, int argByte, const uint8_t* g, size_t len,
                              Bytes& payload, bool* rest, uint16_t* error) {
  // Works through one group of a request. False means that *error has been set. Groups that are
  // empty, unknown or undecodable are accepted and return true, so one of them does not fail a
  // request.
  if (len == 0) return true;
  const uint8_t code = g[0];
  const uint8_t a0 = len > 1 ? g[1] : 0;
  if (cmd == 0) {
    // Folder-level operations on the item.
    if (code == 0x0E && item && len >= 3) item->tagged = g[2] != 0;
    if (kind == 0x62 && item) {
      if (code == 0x41) {
        // The total stops at 128: with 120 keygroups and a request for 20, only 8 are added. The
        // memory check uses this capped number and comes before any change, so a refusal leaves
        // the program as it was.
        const unsigned added = std::min<unsigned>(128, item->keygroups + a0) - item->keygroups;
        if (!CpuFits(added)) {
          *error = kCpuMemoryFull;
          return false;
        }
        item->keygroups = static_cast<uint16_t>(item->keygroups + added);
      }
      if (code == 0x42 && a0 < item->keygroups) RemoveKeygroup(*item, a0);
      // A keygroup is blank when none of its four zones names a sample. The loop runs from the
      // last to the first because removal moves later keygroups down, and the count test keeps at
      // least one keygroup.
      if (code == 0x43)
        for (int k = static_cast<int>(item->keygroups) - 1; k >= 0; --k) {
          bool blank = true;
          for (uint8_t zone = 1; zone <= 4; ++zone) {
            auto z = item->params.find(Key(0x61, kClassPlain, static_cast<uint8_t>(k), 1, {zone}));
            blank = blank && (z == item->params.end() || z->second.text.empty());
          }
          if (blank && item->keygroups > 1) RemoveKeygroup(*item, static_cast<uint8_t>(k));
        }
    }
    if (kind == 0x63 && item) {
      // A part lives in four places: its program name, its state byte, the part count and its keys
      // in params. All have to change together, or the parts behind the removed one would take on
      // their neighbour's settings.
      auto removePart = [&](size_t part) {
        if (part >= item->partPrograms.size()) return;
        item->partPrograms.erase(item->partPrograms.begin() + static_cast<std::ptrdiff_t>(part));
        if (part < item->partStates.size())
          item->partStates.erase(item->partStates.begin() + static_cast<std::ptrdiff_t>(part));
        item->parts = static_cast<uint8_t>(item->partPrograms.size());
        ParamMap moved;
        for (auto& [key, value] : item->params) {
          Bytes k = key;
          // Only five-byte keys with codes 16 to 31 carry a part in k[4]. With part 2 removed, its
          // keys are dropped and those of part 3 become part 2. The result goes to a new map, as a
          // map's keys cannot be changed in place.
          if (k[0] == 0x63 && k.size() == 5 && k[3] >= 16 && k[3] <= 31) {
            if (k[4] == part) continue;
            if (k[4] > part) --k[4];
          }
          moved[k] = value;
        }
        item->params.swap(moved);
      };
      if (code == 0x42) removePart(a0);
      // Counting down means that a removal shifts only parts that have already been checked.
      if (code == 0x43)
        for (size_t p = item->partPrograms.size(); p-- > 0;)
          if (item->partPrograms[p].empty()) removePart(p);
    }
    return true;
  }
  const bool set = cmd == 2 || cmd == 6;
  const uint8_t cls = (cmd == 6 || cmd == 7) ? kClassSub : kClassPlain;
  // Capped by the bytes that came, so a short group gives a shorter key instead of reading past
  // its end.
  const size_t argLen = std::min(len - 1, ArgLen(kind, cls, code));
  const uint8_t arg = argByte < 0 ? kNoArg : static_cast<uint8_t>(argByte);
  // Set and read build the key here in the same way, which is what lets a read find the value that
  // was set.
  const Bytes key = Key(kind, cls, arg, code, Bytes(g + 1, g + 1 + argLen));

  if (set) {
    // Pad notes belong to the unit and not to a program, so they are taken even when no item is
    // selected. The mask keeps the index within 0 to 63. The read of code 0x18 answers from this
    // table.
    if (kind == 0x62 && code == 0x18 && len >= 3) mPadNote[a0 & 63] = g[2];
    const Stored* known = nullptr;
    if (item)
      if (auto k = item->params.find(key); k != item->params.end()) known = &k->second;
    Stored s;
    // The value starts after the code and its arguments: for a code with one argument, that is two
    // bytes into the group.
    if (!DecodeValue(kind, cls, code, known, g + 1 + argLen, len - 1 - argLen, &s)) return true;
    if (!item) return true;
    // The keygroup number comes as two seven-bit bytes, low first, so 128 is 00 01. The value is
    // copied to each keygroup's own key because reads look there, and it is also kept under
    // keygroup 0 below, which is what a program without keygroups answers with.
    if (kind == 0x62 && code == 0x23 && len >= 4 && ((g[2] & 0x7F) | ((g[3] & 0x7F) << 7)) == 0) {
      // An amount for keygroup 0 is every keygroup's.
      for (unsigned k = 1; k <= item->keygroups; ++k)
        item->params[Key(0x62, kClassPlain, kNoArg, 0x23,
                         {a0, static_cast<uint8_t>(k & 0x7F), static_cast<uint8_t>(k >> 7)})] = s;
    }
    if (kind == 0x63) {
      // Part programs are kept in partPrograms alone and never reach params; returning here keeps
      // a second copy from going stale. A part past the end is error 3.
      if (code == 0x0A) {
        if (a0 >= item->partPrograms.size()) return *error = 3, false;
        item->partPrograms[a0] = s.text;
        return true;
      }
      // Setting the part count grows or shrinks both lists together. New parts have no program and
      // a state of 0, and a count outside 0 to 128 is clamped.
      if (code == 0x0F) {
        const size_t parts = static_cast<size_t>(std::clamp(s.value, 0, 128));
        item->partPrograms.resize(parts);
        item->partStates.resize(parts, 0);
        item->parts = static_cast<uint8_t>(parts);
        return true;
      }
      // Codes 17 and 18 are mirrored as bits 0 and 1 of the part's state byte, since the read of
      // code 0x48 sends all states at once from there. The values are stored in params below as
      // well.
      if ((code == 17 || code == 18) && a0 < item->partStates.size()) {
        const uint8_t bit = code == 17 ? 1 : 2;
        item->partStates[a0] =
            static_cast<uint8_t>(s.value ? (item->partStates[a0] | bit) : (item->partStates[a0] & ~bit));
      }
    }
    item->params[key] = s;
    return true;
  }

  // Values the unit works out rather than keeps.
  if (kind == 0x63 && code == 0x0F) {
    const unsigned parts = item ? item->parts : 0;
    // 128 parts are possible, one more than a single data byte can carry, so that count goes out
    // as a 14-bit value.
    Append(payload, parts < 0x80 ? V::Byte(static_cast<uint8_t>(parts)) : V::U14(static_cast<uint16_t>(parts)));
    return true;
  }
  if (kind == 0x63 && code == 0x48) {
    // A byte 0x20 and then one state byte for each part, cut to seven bits as MIDI data bytes must
    // be. Without an item, the leading byte is all that goes out.
    payload.push_back(0x20);
    if (item)
      for (uint8_t st : item->partStates) payload.push_back(st & 0x7F);
    *rest = true;
    return true;
  }
  if (kind == 0x63 && code == 0x0A) {
    if (!item || a0 >= item->partPrograms.size()) return *error = 3, false;
    Append(payload, V::Text(item->partPrograms[a0]));
    return true;
  }
  if (kind == 0x62 && code == 0x18) {
    Append(payload, V::Byte(mPadNote[a0 & 63]));
    return true;
  }
  if (kind == 0x62 && code == 0x20) {
    const uint8_t row = a0;
    if (row >= mModRows) return *error = 3, false;
    // Looks a value up in the program and otherwise gives the fallback, so rows that were never
    // set still answer.
    auto stored = [&](uint8_t c, const Bytes& args, const Stored& fallback) {
      if (item)
        if (auto v = item->params.find(Key(0x62, kClassPlain, kNoArg, c, args)); v != item->params.end())
          return v->second;
      return fallback;
    };
    // An unset row points at the source with its own number, wrapped to the list: with 9 sources,
    // row 4 gives source 4. The max keeps the remainder from dividing by zero when the list is
    // empty.
    const Stored source = stored(0x21, {row}, Num(2, row % std::max<int>(1, static_cast<int>(mModSources.size()))));
    const Stored destination =
        stored(0x22, {row}, Num(2, row % std::max<int>(1, static_cast<int>(mModDestinations.size()))));
    Append(payload, V::U14(static_cast<uint16_t>(source.value)));
    Append(payload, V::U14(static_cast<uint16_t>(destination.value)));
    // The amounts: of the keygroup asked (from 1), or of every keygroup for keygroup 0.
    const unsigned keygroup = len >= 4 ? (g[2] & 0x7F) | ((g[3] & 0x7F) << 7) : 0;
    const unsigned count = item ? item->keygroups : 0;
    const Stored fallback = Num(1, mFactoryDefaults ? 0 : row);
    // Keygroup 0 yields one amount for each keygroup, in order, so the reply grows with the
    // program. A single keygroup, or a program without any, yields exactly one.
    if (keygroup == 0 && count > 0) {
      for (unsigned k = 1; k <= count; ++k)
        Append(
            payload,
            V::Signed7(stored(0x23, Bytes{row, static_cast<uint8_t>(k & 0x7F), static_cast<uint8_t>(k >> 7)}, fallback)
                           .value));
    } else {
      Append(payload,
             V::Signed7(stored(0x23,
                               Bytes{row, static_cast<uint8_t>(keygroup & 0x7F), static_cast<uint8_t>(keygroup >> 7)},
                               fallback)
                            .value));
    }
    return true;
  }
  // Values held by the unit under kind and code alone win over the item's own from here on. The
  // cases handled above return earlier and are not affected by them.
  if (auto v = mParams.find({kind, code}); v != mParams.end()) {
    Append(payload, v->second);
    return true;
  }
  if (kind == 0x62 && code == 0x24) {
    if (item)
      if (auto v = item->params.find(key); v != item->params.end()) return Append(payload, v->second.Encode()), true;
    Append(payload, V::Byte(mFactoryDefaults ? 1 : a0));
    return true;
  }
  if (item)
    if (auto v = item->params.find(key); v != item->params.end()) {
      Append(payload, v->second.Encode());
      return true;
    }
  // Reached only when no value is stored under code 9. Without keygroups and without factory
  // defaults, the request falls through to the zero byte at the end.
  if (kind == 0x62 && code == 9 && item && (item->keygroups || mFactoryDefaults)) {
    // A full drum program has 128 keygroups, one more than a byte value holds.
    Append(payload, V::U28(item->keygroups));
    return true;
  }
  if (kind == 0x60 && item && (code == 0x50 || code == 0x51 || code == 0x52 || code == 0x55)) {
    // A sample's length, rate, bit depth and channels, as the unit reports them.
    Append(payload, code == 0x50   ? V::U28(item->Frames())
                    : code == 0x51 ? V::U28(item->rate)
                    : code == 0x52 ? V::Byte(item->bits)
                                   : V::Byte(item->channels));
    return true;
  }
  // Defaults come after every stored or computed value, so they fill gaps only. They are not
  // written into params, which keeps saved files down to what was really set.
  if (mFactoryDefaults)
    if (std::optional<Stored> d = DefaultParam(item, key)) {
      Append(payload, d->Encode());
      return true;
    }
  // A text item never set is an empty text.
  Append(payload, IsTextItem(kind, cls, code) ? V::Text("") : V::Byte(0));
  return true;
}

// The values a unit starts with, for every parameter the editors show.
std::optional<Stored> FakeW26Unit::DefaultParam(const Item* item, const Bytes& key) const {
  // The key must have at least four bytes; a is its first argument, or 0 without one. The type
  // chosen matters as much as the number, because it decides how many bytes the answer takes.
  const uint8_t kind = key[0], cls = key[1], code = key[3];
  const uint8_t a = key.size() > 4 ? key[4] : 0;
  switch (kind) {
    case 0x60:
      switch (code) {
        case 0x24: return Unsigned(60);
        case 0x25: return Signed(0);
        default: return Unsigned(0);
      }
    case 0x62:
      switch (code) {
        case 4: return Text("");
        case 12:
        case 48:
        case 67:
        case 21: return Signed(0);
        case 64:
        case 65: return Unsigned(2);
        case 71: return Unsigned(20);
        case 16: return Unsigned(32);
        case 18:
        case 19:
        case 20: return Unsigned(50);
        default: return Unsigned(0);
      }
    case 0x61:
      // The same code means different things by class: code 5 is a signed 0 for a zone, but 127
      // for a keygroup, where codes 4 and 5 are its lowest and highest note. An untouched keygroup
      // therefore covers notes 0 to 127.
      if (cls == kClassPlain) {  // zones
        switch (code) {
          case 1: return Text("");
          case 2:
          case 5:
          case 6:
          case 9: return Signed(0);
          case 3: return Unsigned(50);
          case 7: return Unsigned(1);
          case 11: return Unsigned(127);
          default: return Unsigned(0);
        }
      }
      switch (code) {
        case 5: return Unsigned(127);
        case 14: return Unsigned(32);
        case 8:
        case 16:
        case 17:
        case 85: return Signed(0);
        case 33: return Unsigned(100);
        case 80: return Unsigned(50);
        case 84: return Num(2, 0);  // an LFO's phase runs to 360 degrees: a 14-bit value
        case 49:
        case 51:
        // The first argument picks the set: for argument 0, code 51 gives 100 while 49 and 53 give
        // 80; for any other argument all three give 80.
        case 53: return Unsigned(a == 0 && code == 51 ? 100 : 80);
        case 50: return Unsigned(50);
        case 52: return Unsigned(a == 0 ? 15 : 40);
        case 54: return Unsigned(15);
        default: return Unsigned(0);
      }
    case 0x63:
      switch (code) {
        // Parts 0 to 15 start on channels 0 to 15, and part 16 starts again at 0.
        case 16: return Unsigned(a % 16);
        // Codes 17 and 18 are taken from the state byte, so a single read agrees with the block of
        // states sent for code 0x48.
        case 17: return Unsigned(item && a < item->partStates.size() ? (item->partStates[a] & 1) : 0);
        case 18: return Unsigned(item && a < item->partStates.size() ? ((item->partStates[a] >> 1) & 1) : 0);
        case 19:
        case 23:
        case 24: return Signed(0);
        case 21: return Unsigned(50);
        case 27: return Unsigned(127);
        case 28: return Unsigned(1);
        default: return Unsigned(0);
      }
    default: return std::nullopt;
  }
}

void FakeW26Unit::RemoveKeygroup(Item& program, uint8_t index) {
  // The keygroup number is part of the key, so the map is rebuilt: removing keygroup 2 of five
  // drops its entries and renames those of 3 and 4 to 2 and 3. Callers check the index against the
  // count first.
  ParamMap moved;
  for (auto& [key, value] : program.params) {
    Bytes k = key;
    if (k[0] == 0x61 && k[2] != kNoArg) {
      if (k[2] == index) continue;
      if (k[2] > index) --k[2];
    }
    moved[k] = value;
  }
  program.params.swap(moved);
  if (program.keygroups) --program.keygroups;
}

// ---- Files of items ----

Bytes FakeW26Unit::ItemFile(const Item& item, uint8_t section) const {
  // A simulated unit's sample that came as a WAV file goes out in the unit's own WAV file: its
  // frames at their own depth after 144 header bytes, the size that the length it reports gives.
  uint8_t channels = 1, bits = 16;
  uint32_t rate = 0, frames = 0;
  size_t at = 0;
  if (mFactoryDefaults && section == 0x1C && ReadWav(item.data, &channels, &rate, &bits, &frames, &at)) {
    // ReadWav counted only frames whose bytes are present, so the range copied below stays inside
    // item.data. Chunks other than the sound are left behind.
    const uint32_t dataBytes = frames * channels * ((bits + 7u) / 8u);
    Bytes b = UnitWavHeader(rate, channels, bits, dataBytes);
    b.insert(b.end(), item.data.begin() + static_cast<std::ptrdiff_t>(at),
             item.data.begin() + static_cast<std::ptrdiff_t>(at + dataBytes));
    return b;
  }
  // A test's item without a file sends nothing; a simulated unit writes its state out.
  if (!item.data.empty() || !mFactoryDefaults || (section != 0x14 && section != 0x18)) return item.data;
  Bytes b;
  const bool program = section == 0x14;
  // The order written here is the one LoadFile reads: magic, name, the keygroup count or the parts
  // with their states, then the parameters. A change to one needs the same change in the other.
  b.insert(b.end(), program ? kProgramMagic : kMultiMagic, (program ? kProgramMagic : kMultiMagic) + 8);
  PutText(b, item.name);
  if (program) {
    PutU16(b, item.keygroups);
  } else {
    PutU16(b, static_cast<uint32_t>(item.partPrograms.size()));
    for (size_t p = 0; p < item.partPrograms.size(); ++p) {
      PutText(b, item.partPrograms[p]);
      b.push_back(p < item.partStates.size() ? item.partStates[p] : 0);
    }
  }
  PutParams(
      b, item.params, [](const Bytes&) { return true; }, [](const Bytes& k) { return k; });
  return b;
}

Item* FakeW26Unit::LoadFile(const std::string& fileName, const Bytes& data) {
  // Content decides before the name does: a program sent as "x.wav" is still a program. The
  // extension is consulted only when no known header is found, and section 0 means neither helped.
  uint8_t section = 0;
  const bool program = Reader(data).Magic(kProgramMagic);
  const bool multi = Reader(data).Magic(kMultiMagic);
  uint8_t channels = 1, bits = 16;
  uint32_t rate = 44100, frames = 0;
  const bool wav = ReadWav(data, &channels, &rate, &bits, &frames);
  const bool midi = data.size() >= 4 && std::memcmp(data.data(), "MThd", 4) == 0;
  if (program) section = 0x14;
  else if (multi) section = 0x18;
  else if (wav) section = 0x1C;
  else if (midi) section = 0x28;
  else {
    const std::string ext = LowerExtension(fileName);
    if (ext == "nvp" || ext == "pgm") section = 0x14;
    else if (ext == "nvm" || ext == "all") section = 0x18;
    else if (ext == "wav" || ext == "snd" || ext == "aif") section = 0x1C;
    else if (ext == "mid") section = 0x28;
  }
  // Leaves before anything is added or replaced, so an unknown file does not change the memory.
  if (!section) return nullptr;
  // The unit keeps a MIDI file under its file name, every other item without the extension.
  const std::string name = section == 0x28 && mFactoryDefaults ? fileName : StripExtension(fileName);
  Item* it = nullptr;
  // Only the simulated unit replaces an item of the same name; otherwise every load adds another.
  if (mFactoryDefaults)
    for (Item& existing : mFolders[section])
      if (existing.name == name) it = &existing;
  if (it) {
    // The handle survives the replacement, so whatever refers to the item by handle, such as
    // mCurrent, still finds it. Everything else is reset, so nothing of the old item mixes with
    // the new file.
    const uint32_t handle = it->handle;
    *it = Item{};
    it->handle = handle;
    it->name = name;
  } else {
    it = &AddItem(section, name);
  }
  Changed(section);
  // The unit's own program and multi files become the item's state (and are written out
  // again the same way); any other file stays as it came.
  Reader r(data);
  // The name inside the file is read only to get past it. The item is named after the file, so a
  // renamed file loads under its new name.
  std::string stored;
  bool parsed = false;
  if (program && r.Magic(kProgramMagic)) {
    uint32_t keygroups = 0;
    parsed = r.Text(&stored) && r.U16(&keygroups) && keygroups <= 128 &&
             ReadParams(r, &it->params, [](Bytes&) { return true; }) && r.End();
    if (parsed) it->keygroups = static_cast<uint16_t>(keygroups);
  } else if (multi && r.Magic(kMultiMagic)) {
    uint32_t parts = 0;
    parsed = r.Text(&stored) && r.U16(&parts) && parts <= 128;
    // Stops at the first part that cannot be read. That part may already have been appended half
    // filled, which the clearing below undoes.
    for (uint32_t p = 0; parsed && p < parts; ++p) {
      std::string programName;
      uint8_t state = 0;
      parsed = r.Text(&programName) && r.U8(&state);
      it->partPrograms.push_back(programName);
      it->partStates.push_back(state);
    }
    parsed = parsed && ReadParams(r, &it->params, [](Bytes&) { return true; }) && r.End();
    if (parsed) it->parts = static_cast<uint8_t>(parts);
  }
  // Drops what a failed parse left behind and keeps the raw bytes, which ItemFile hands back. WAV
  // and MIDI files come this way too. A parsed program or multi leaves data empty, which is what
  // makes ItemFile write its current state.
  if (!parsed) {
    it->params.clear();
    it->partPrograms.clear();
    it->partStates.clear();
    it->data = data;
  }
  // A multi whose content is not understood still gets one part without a program, so its count
  // and lists agree.
  if (section == 0x18 && it->partPrograms.empty() && !parsed) {
    it->parts = 1;
    it->partPrograms = {""};
    it->partStates = {0};
  }
  if (wav) {
    it->channels = channels;
    it->rate = rate;
    it->bits = bits;
    it->frames = frames;
  }
  return it;
}

Bytes FakeW26Unit::KeygroupFile(const Item& program, uint8_t index) const {
  Bytes b(kKeygroupMagic, kKeygroupMagic + 8);
  // Takes only the keygroup's own 0x61 keys and blanks their number, so a file saved from keygroup
  // 3 can be loaded as keygroup 7. LoadKeygroup fills the new number in.
  PutParams(
      b, program.params, [index](const Bytes& k) { return k[0] == 0x61 && k[2] == index; },
      [](const Bytes& k) {
        Bytes out = k;
        out[2] = kNoArg;
        return out;
      });
  return b;
}

bool FakeW26Unit::LoadKeygroup(Item& program, uint8_t index, const Bytes& data) {
  // An index equal to the count adds a keygroup at the end; anything beyond would leave a gap.
  // With 128 keygroups only the existing ones can be replaced.
  if (index > program.keygroups || index >= 128) return false;
  Reader r(data);
  // Reading into a separate map leaves the program untouched when the file turns out to be bad or
  // too long.
  ParamMap loaded;
  if (!r.Magic(kKeygroupMagic) ||
      !ReadParams(r, &loaded,
                  [index](Bytes& k) {
                    if (k[0] != 0x61) return false;
                    k[2] = index;
                    return true;
                  }) ||
      !r.End())
    return false;
  if (index == program.keygroups) ++program.keygroups;
  // The old values go first for two reasons: a parameter absent from the file returns to its
  // default, and insert does not overwrite keys that already exist.
  for (auto it = program.params.begin(); it != program.params.end();)
    it = it->first[0] == 0x61 && it->first[2] == index ? program.params.erase(it) : std::next(it);
  program.params.insert(loaded.begin(), loaded.end());
  return true;
}

// ---- The simulated unit ----

void FakeW26Unit::PopulateSimulated() {
  // Has to be set before the disks are filled below: without it, ItemFile would return the empty
  // data of the programs and multis, and their files on disk would be empty.
  mFactoryDefaults = true;
  mName = "W26 Simulator";
  mModRows = 6;
  mModSources = {"None",       "Velocity", "Keyboard", "Mod Wheel", "Pitch Bend",
                 "Aftertouch", "LFO 1",    "LFO 2",    "Envelope 2"};
  mModDestinations = {"None", "Pitch", "Filter Cutoff", "Resonance", "Amp Level", "Pan", "LFO 1 Rate", "LFO 2 Depth"};
  struct SampleDef {
    const char* name;
    uint32_t rate;
    uint8_t channels;
    uint32_t frames;
    double hz;
    Sound sound;
    uint8_t pitch;
  };
  const SampleDef samples[] = {
      {"Piano C3", 44100, 2, 22050, 130.81, Sound::Tone, 48},
      {"Piano C4", 44100, 2, 22050, 261.63, Sound::Tone, 60},
      {"Strings A3", 48000, 2, 36000, 220.0, Sound::Tone, 57},
      {"Bass E1", 22050, 1, 16000, 41.2, Sound::Tone, 28},
      {"Kick", 44100, 1, 11025, 55.0, Sound::Drum, 36},
      {"Snare", 44100, 1, 8820, 180.0, Sound::Noise, 38},
      {"Hat", 44100, 1, 4410, 0, Sound::Noise, 42},
  };
  // Samples are numbered from 0x0401 in table order, which the code below relies on: 0x0405 to
  // 0x0407 are Kick, Snare and Hat. Inserting a sample earlier in the table shifts them.
  uint32_t handle = 0x0400;
  for (const SampleDef& d : samples) {
    Item& s = AddItem(0x1C, d.name, ++handle);
    s.data = MakeWav(d.rate, d.channels, d.frames, d.hz, d.sound);
    s.rate = d.rate;
    s.channels = d.channels;
    s.frames = d.frames;
    s.params[Key(0x60, kClassPlain, kNoArg, 0x24)] = Unsigned(d.pitch);
    s.params[Key(0x60, kClassPlain, kNoArg, 0x26)] = Unsigned(d.sound == Sound::Tone ? 1 : 2);
  }
  // Programs: their keygroups span the keyboard and play the samples above from zone 1.
  struct Zone {
    uint8_t low, high;
    const char* sample;
  };
  // A drum program has a keygroup for every note, the keygroup numbered k (from 0) playing note
  // k: its samples sit in the keygroups of their notes.
  auto program = [&](const char* name, uint32_t h, uint8_t type, std::vector<Zone> zones) {
    Item& p = AddItem(0x14, name, h);
    p.keygroups = static_cast<uint16_t>(type ? 128 : zones.size());
    p.params[Key(0x62, kClassPlain, kNoArg, 3)] = Unsigned(type);
    p.params[Key(0x62, kClassPlain, kNoArg, 4)] = Text(type ? "Drums" : "Keys");
    // Each of the 128 keygroups is first limited to its own note. With the defaults of 0 and 127,
    // every one of them would cover the whole keyboard.
    if (type)
      for (unsigned k = 0; k < 128; ++k) {
        p.params[Key(0x61, kClassSub, static_cast<uint8_t>(k), 4)] = Unsigned(static_cast<int32_t>(k));
        p.params[Key(0x61, kClassSub, static_cast<uint8_t>(k), 5)] = Unsigned(static_cast<int32_t>(k));
      }
    for (uint8_t z = 0; z < zones.size(); ++z) {
      // In a drum program the note is also the keygroup number, so Kick at 36 goes into keygroup
      // 36; otherwise zones fill keygroups 0, 1 and so on in list order.
      const uint8_t k = type ? zones[z].low : z;
      p.params[Key(0x61, kClassSub, k, 4)] = Unsigned(zones[z].low);
      p.params[Key(0x61, kClassSub, k, 5)] = Unsigned(zones[z].high);
      p.params[Key(0x61, kClassPlain, k, 1, {1})] = Text(zones[z].sample);
    }
  };
  program("Grand Piano", 0x0301, 0, {{0, 59, "Piano C3"}, {60, 127, "Piano C4"}});
  program("Strings", 0x0302, 0, {{0, 127, "Strings A3"}});
  program("Bass", 0x0303, 0, {{0, 127, "Bass E1"}});
  program("Drum Kit", 0x0304, 1, {{36, 36, "Kick"}, {38, 38, "Snare"}, {42, 42, "Hat"}});
  // The reference is to the stored program, so it shows the value set on the next line, and "Grand
  // Piano.nvp" written further down contains the -30.
  const Item& piano = *FindItem(0x14, 0x0301);
  FindItem(0x14, 0x0301)->params[Key(0x62, kClassPlain, kNoArg, 12)] = Signed(-30);
  auto multi = [&](const char* name, uint32_t h, std::vector<std::string> parts) {
    Item& m = AddItem(0x18, name, h);
    m.parts = static_cast<uint8_t>(parts.size());
    m.partPrograms = parts;
    m.partStates.assign(parts.size(), 0);
  };
  multi("Live Set", 0x0201, {"Grand Piano", "Strings", "Bass", "Drum Kit"});
  multi("Duo", 0x0202, {"Grand Piano", "Bass"});
  FindItem(0x18, 0x0201)->params[Key(0x63, kClassPlain, kNoArg, 16, {3})] = Unsigned(9);  // drums on channel 10
  AddItem(0x28, "Groove.mid", 0x0501).data = MakeMidi({36, 42, 38, 42, 36, 36, 38, 42}, 9);
  AddItem(0x28, "Ballad.mid", 0x0502).data = MakeMidi({60, 64, 67, 72, 67, 64, 60}, 0);
  // These must be handles of items added above.
  mCurrent[0x14] = 0x0301;
  mCurrent[0x18] = 0x0201;
  mCurrent[0x1C] = 0x0401;
  mCurrent[0x28] = 0x0501;

  // Two drives: a hard disk with folders of every kind of file, and a read-only CD-ROM.
  auto file = [&](DiskFolder& folder, const std::string& path, const std::string& name, const Bytes& content) {
    // A disk file has two records: name and size in the folder's listing, and the content under
    // its full path. The path has to end in a slash and match where the folder finally hangs in
    // the tree.
    folder.files.push_back({name, static_cast<uint32_t>(content.size())});
    mDiskFiles[path + name] = content;
  };
  Drive hd{1, 1, 2, 0, 1, "Hard Disk", {}};
  DiskFolder programs{"Programs", {}, {}};
  file(programs, "Programs/", "Grand Piano.nvp", ItemFile(piano, 0x14));
  // This file holds the Strings program. As LoadFile names items after their file, loading it
  // gives a program called "Organ".
  file(programs, "Programs/", "Organ.nvp", ItemFile(*FindItem(0x14, 0x0302), 0x14));
  DiskFolder sounds{"Samples", {}, {}};
  DiskFolder drums{"Drums", {}, {}};
  for (uint32_t h : {0x0405u, 0x0406u, 0x0407u}) {
    const Item* s = FindItem(0x1C, h);
    file(drums, "Samples/Drums/", s->name + ".wav", s->data);
  }
  DiskFolder keys{"Keys", {}, {}};
  file(keys, "Samples/Keys/", "Piano C3.wav", FindItem(0x1C, 0x0401)->data);
  file(keys, "Samples/Keys/", "Tine.wav", MakeWav(44100, 1, 30000, 440.0, Sound::Tone));
  // The folders are copied in, so both must be complete by now; a file added to drums or keys
  // later would have content but no listing. The same holds for hd when it is pushed to mDrives.
  sounds.folders = {drums, keys};
  file(sounds, "Samples/", "Sweep.wav", MakeWav(32000, 2, 40000, 110.0, Sound::Tone));
  DiskFolder songs{"Songs", {}, {}};
  file(songs, "Songs/", "Groove.mid", FindItem(0x28, 0x0501)->data);
  file(songs, "Songs/", "Scale.mid", MakeMidi({60, 62, 64, 65, 67, 69, 71, 72}, 0));
  DiskFolder sets{"Multis", {}, {}};
  file(sets, "Multis/", "Live Set.nvm", ItemFile(*FindItem(0x18, 0x0201), 0x18));
  hd.root.folders = {programs, sounds, songs, sets};
  const std::string readme = "Files on the simulated unit's hard disk.\n";
  file(hd.root, "", "Read Me.txt", Bytes(readme.begin(), readme.end()));
  mDrives.push_back(hd);
  Drive cd{2, 2, 3, 1, 0, "Library CD", {}};
  DiskFolder library{"Library", {}, {}};
  file(library, "Library/", "Choir.wav", MakeWav(44100, 2, 44100, 196.0, Sound::Tone));
  file(library, "Library/", "Gong.wav", MakeWav(44100, 1, 60000, 65.0, Sound::Drum));
  cd.root.folders = {library};
  mDrives.push_back(cd);
  // The text is 22 bytes long, so it fits at the front of the 64 and the rest stay zero.
  mSettings.assign(64, 0);
  const std::string settings = "W26 simulator settings";
  std::copy(settings.begin(), settings.end(), mSettings.begin());
}

// ---- Memory and disk space ----

namespace {

uint64_t SoundBytes(const Item& sample) {
  // Missing channels or bits count as one channel and one byte, so a sample with frames never
  // takes nothing. A stereo 16-bit sample of 22050 frames takes 22050 * 2 * 2 = 88200 bytes.
  return uint64_t{sample.Frames()} * std::max<uint8_t>(sample.channels, 1) * std::max((sample.bits + 7u) / 8u, 1u);
}

uint64_t FileBytes(const DiskFolder& folder) {
  uint64_t sum = 0;
  for (const auto& [name, size] : folder.files) sum += size;
  for (const DiskFolder& sub : folder.folders) sum += FileBytes(sub);
  return sum;
}

uint8_t Percent(uint64_t size, uint64_t used) {
  // Also keeps the unsigned subtraction below from wrapping when more is used than fits. The
  // result rounds down: 1 used of 3 leaves 66.
  if (size == 0 || used >= size) return 0;
  return static_cast<uint8_t>((size - used) * 100 / size);
}

}  // namespace

// The stores count in different units: sample and disk in bytes, CPU memory as one for each item
// plus one for each keygroup of a program. Straight after PopulateSimulated that is 15 items and
// 132 keygroups, 147. The disk needs a drive, otherwise it is 0.
uint64_t FakeW26Unit::Used(Store store, const Drive* drive) const {
  uint64_t used = 0;
  switch (store) {
    case Store::Sample:
      if (auto it = mFolders.find(0x1C); it != mFolders.end())
        for (const Item& sample : it->second) used += SoundBytes(sample);
      break;
    case Store::Cpu:
      for (const auto& [section, items] : mFolders)
        for (const Item& item : items) used += 1 + (section == 0x14 ? item.keygroups : 0);
      break;
    case Store::Disk:
      if (drive) used = FileBytes(drive->root);
      break;
  }
  return used;
}

// Keeps the total size and not the amount left, so later loads and deletions change the free space
// by themselves. No value lifts the limit; for the disk the call sets every drive.
void FakeW26Unit::SetLeft(Store store, std::optional<uint64_t> left) {
  switch (store) {
    case Store::Sample: mSampleMemory = left ? std::optional(Used(store) + *left) : std::nullopt; break;
    case Store::Cpu: mCpuMemory = left ? std::optional(Used(store) + *left) : std::nullopt; break;
    case Store::Disk:
      for (Drive& d : mDrives) d.space = left ? std::optional(Used(store, &d) + *left) : std::nullopt;
      break;
  }
}

uint8_t FakeW26Unit::FreePercent(Store store, uint8_t unlimited) const {
  const std::optional<uint64_t>& size = store == Store::Sample ? mSampleMemory : mCpuMemory;
  return size ? Percent(*size, Used(store)) : unlimited;
}

bool FakeW26Unit::CpuFits(uint64_t need) const { return !mCpuMemory || Used(Store::Cpu) + need <= *mCpuMemory; }

// Works out, before anything is stored, whether a received file has room, and returns the message
// or an empty text when it fits. What counts as replaced has to follow LoadFile, or the answer and
// the load would disagree.
std::string FakeW26Unit::WontFit(const ReceivedFile& file) {
  static const std::string kCpuFull = "CPU Memory full", kWaveFull = "Wave Memory full", kDiskFull = "Disk full";
  if (file.command == 0x2E) {
    // A keygroup file one past the last keygroup adds a keygroup.
    const Item* program = FindItem(0x14, file.handle);
    return program && file.keygroup == program->keygroups && !CpuFits(1) ? kCpuFull : "";
  }
  if (file.command == 0x40) {
    Drive* drive = nullptr;
    for (Drive& d : mDrives)
      if (d.handle == mSelectedDrive) drive = &d;
    if (!drive || !drive->space) return "";
    // A file of the same name in the folder is replaced: its room is taken again.
    uint64_t freed = 0;
    if (const DiskFolder* folder = CurrentDiskFolder())
      for (const auto& [name, size] : folder->files)
        if (name == file.name) freed = size;
    // The replaced file is subtracted before the new one is added: with 1000 bytes of space, 900
    // used and an old file of 300, a new one of 350 makes 950 and fits.
    return Used(Store::Disk, drive) - freed + file.data.size() > *drive->space ? kDiskFull : "";
  }
  // Into memory: the item the file becomes, and the one of its name it replaces.
  uint8_t channels = 1, bits = 16;
  uint32_t rate = 0, frames = 0;
  const bool wav = ReadWav(file.data, &channels, &rate, &bits, &frames);
  uint64_t cpu = 1;
  Reader r(file.data);
  std::string stored;
  uint32_t keygroups = 0;
  // Charges a program for its keygroups only when the file can be read as far as their count.
  if (r.Magic(kProgramMagic) && r.Text(&stored) && r.U16(&keygroups)) cpu += std::min<uint32_t>(keygroups, 128);
  const uint8_t section = Reader(file.data).Magic(kProgramMagic) ? 0x14
                          : Reader(file.data).Magic(kMultiMagic) ? 0x18
                          : wav                                  ? 0x1C
                                                                 : 0;
  uint64_t freedCpu = 0, freedSound = 0;
  // Same condition as in LoadFile: without replacement the old item stays, so nothing is given
  // back.
  if (section && mFactoryDefaults)
    for (const Item& existing : mFolders[section])
      if (existing.name == StripExtension(file.name)) {
        freedCpu = 1 + (section == 0x14 ? existing.keygroups : 0);
        if (section == 0x1C) freedSound = SoundBytes(existing);
      }
  // CPU memory is tested first, so a file that fits neither memory is reported as the CPU's.
  if (mCpuMemory && Used(Store::Cpu) - freedCpu + cpu > *mCpuMemory) return kCpuFull;
  const uint64_t sound = wav ? uint64_t{frames} * channels * ((bits + 7u) / 8u) : 0;
  if (mSampleMemory && Used(Store::Sample) - freedSound + sound > *mSampleMemory) return kWaveFull;
  return "";
}

void FakeW26Unit::AddGeneratedSamples(unsigned count) {
  for (unsigned i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Sample %05u", i);
    Item& s = AddItem(0x1C, name);
    // Set before MakeWav, which takes the length from the item, so that the reported length and
    // the file agree.
    s.frames = 2205;
    // Eight pitches in turn, from 220 Hz for the first sample up to 880 for the seventh, then 110
    // for the eighth.
    s.data = MakeWav(s.rate, s.channels, s.frames, 110.0 * (1 + i % 8), Sound::Tone);
  }
}

}  // namespace fakew26
