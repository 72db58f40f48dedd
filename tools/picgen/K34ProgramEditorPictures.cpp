// Page backgrounds of the older family's program editor (program theme): the dial of every pot
// (the pot draws only its pointer), a recess behind every button and list, the panels of the
// envelope displays, group headings and the labels of the controls, and the plain field drawn
// under every list's text.
#include <cmath>
#include <vector>

#include "PicGen.h"

namespace picgen {
namespace {

// Builds the background picture of each editor page from hand-placed rectangles. A page function
// fills a Page with the rectangles of its controls and the texts around them, Background paints
// that description into one image, and the picture block at the end stores the image under a fixed
// id. Most rectangles are named once and used twice, for the recess or dial and, through Under or
// Above, for the label, so moving one moves both. Only the picture changes with these numbers, so
// they have to agree with where the controls really sit. Coordinates are page pixels, with the
// right and bottom edges exclusive.
struct R {
  int l, t, r, b;
  QRectF F() const { return QRectF(l, t, r - l, b - t); }
};
// Holds only the pointer, so the characters must outlive the Page; string literals do, even when
// reached through a local array as in EnvelopePage.
struct Text {
  const char* text;
  R at;
};
// The page functions fill this by position, with the size first and then seven empty lists, so a
// member added or moved here changes what those initialisers mean.
struct Page {
  int w, h;
  // The list a rectangle is put in decides how it is painted: a dial, or a recess whose margin and
  // colour depend on the kind of control.
  std::vector<R> pots, combos, buttons, displays;
  std::vector<Text> headers;  // a heading bar across `at`
  std::vector<Text> labels;   // small text centred in `at`
  std::vector<Text> notes;    // small text, left aligned
};

// The dial behind a pot: a dark knob with a scale of eleven ticks over the pointer's 270
// degrees (from lower left through the top to lower right).
void Dial(QPainter& p, const R& r) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // The centre lies one pixel right of the rectangle's middle: a pot at 18..46 by 49..77 gets its
  // dial at (33, 63).
  const QPointF c(r.l + (r.r - r.l) / 2.0 + 1, r.t + (r.b - r.t) / 2.0);
  for (int i = 0; i <= 10; ++i) {
    // Ticks are 27 degrees apart, from -45 to 225. With y growing downwards and both parts of the
    // direction negated, i = 0 points lower left, i = 5 (90 degrees) straight up and i = 10 lower
    // right.
    const double a = (i / 10.0 * 270.0 - 45.0) * M_PI / 180.0;
    const QPointF dir(-std::cos(a), -std::sin(a));
    const bool major = i == 0 || i == 5 || i == 10;
    p.setPen(QPen(major ? pal::text : pal::edge, major ? 1.4 : 1.0));
    // Starting at radius 14 leaves a gap of two pixels around the knob, whose radius is 12. The
    // first, middle and last ticks are longer and thicker.
    p.drawLine(c + dir * 14.0, c + dir * (major ? 17.0 : 16.0));
  }
  // The light comes from the upper left. The far rim of the knob is about 17.7 from the shifted
  // centre, just inside the radius of 18, so the shading runs over the whole knob.
  QRadialGradient g(c - QPointF(4, 4), 18);
  g.setColorAt(0, QColor(96, 102, 112));
  g.setColorAt(1, QColor(22, 24, 28));
  p.setPen(QPen(QColor(10, 10, 12), 1));
  p.setBrush(g);
  p.drawEllipse(c, 12.0, 12.0);
  p.restore();
}

// The painting order matters: recesses are larger than their controls and can reach into
// neighbours, so text comes last.
QImage Background(const Page& pg) {
  QImage img = Opaque(pg.w, pg.h, pal::panel);
  QPainter p(&img);
  // A faint frame around the page, where neighbouring pages meet.
  p.setPen(QPen(pal::panelDark, 1));
  p.drawRect(QRectF(0.5, 0.5, pg.w - 1, pg.h - 1));
  for (const Text& h : pg.headers) {
    const QRectF r = h.at.F();
    p.fillRect(r, pal::panelLight);
    // The underline takes the bar's last pixel row: a heading at 12..24 gets it at 23..24.
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), pal::accentDim);
    Label(p, r.adjusted(4, 0, -4, 0), h.text, 9, pal::accent, Qt::AlignLeft | Qt::AlignVCenter, true);
  }
  // The recess grows four pixels beyond the display. An envelope display ending at 106 thus
  // reaches 110, under the stage letters that start at 108, which stay readable because labels are
  // painted later.
  for (const R& d : pg.displays) Bevel(p, d.F().adjusted(-4, -4, 4, 4), QColor(14, 16, 20), false, 3);
  for (const R& c : pg.combos) Bevel(p, c.F().adjusted(-1, -1, 1, 1), pal::panelDark, false, 2);
  for (const R& b : pg.buttons) Bevel(p, b.F().adjusted(-2, -2, 2, 2), pal::panelDark, false, 3);
  for (const R& d : pg.pots) Dial(p, d);
  for (const Text& l : pg.labels) Label(p, l.at.F(), l.text, 8, pal::text);
  for (const Text& n : pg.notes) Label(p, n.at.F(), n.text, 8, pal::text, Qt::AlignLeft | Qt::AlignVCenter);
  return img;
}

// A label of 9 pixels under a control's rectangle, `extra` wider on each side.
Text Under(const char* text, R c, int extra = 8) { return {text, {c.l - extra, c.b + 1, c.r + extra, c.b + 10}}; }
// Ten pixels high and one clear of the control: for a top edge at 46 the text takes 35..45. It
// suits lists and buttons with free space over them.
Text Above(const char* text, R c, int extra = 8) { return {text, {c.l - extra, c.t - 11, c.r + extra, c.t - 1}}; }

// Small lists sit directly over the pots or button they belong to, so they get no label of their
// own, except the one named MODE at its left.
Page MainPage() {
  Page pg{766, 104, {}, {}, {}, {}, {}, {}, {}};
  const R semi{18, 49, 46, 77}, fine{61, 49, 89, 77}, time{104, 49, 132, 77}, porta{149, 49, 176, 76};
  const R up{209, 49, 237, 77}, down{252, 49, 280, 77}, after{295, 49, 323, 77}, legato{340, 49, 367, 76};
  const R level{399, 49, 427, 77}, pan{442, 49, 470, 77};
  // One array spans two groups: the first two pots belong to LEVEL MOD and the last three to PITCH
  // MOD, which is why the AMT numbering restarts at the third.
  const R amt[5] = {{485, 49, 513, 77}, {528, 49, 556, 77}, {589, 49, 617, 77}, {632, 49, 660, 77}, {675, 49, 703, 77}};
  const R mono{720, 49, 747, 76};
  pg.pots = {semi, fine, time, up, down, after, level, pan, amt[0], amt[1], amt[2], amt[3], amt[4]};
  pg.buttons = {porta, legato, mono};
  pg.combos = {{483, 28, 520, 42}, {525, 28, 561, 42}, {586, 28, 622, 42},
               {630, 28, 666, 42}, {672, 28, 708, 42}, {145, 28, 181, 42}};
  pg.headers = {{"TUNE", {8, 12, 96, 24}},      {"PORTAMENTO", {100, 12, 188, 24}}, {"PITCH BEND", {200, 12, 378, 24}},
                {"OUTPUT", {390, 12, 476, 24}}, {"LEVEL MOD", {480, 12, 566, 24}},  {"PITCH MOD", {580, 12, 712, 24}},
                {"VOICE", {714, 12, 760, 24}}};
  pg.labels = {Under("SEMI", semi),
               Under("FINE", fine),
               Under("TIME", time),
               Under("ON", porta),
               Under("UP", up),
               Under("DOWN", down),
               Under("AFTER", after),
               Under("LEGATO", legato),
               Under("LEVEL", level),
               Under("PAN", pan),
               Under("AMT 1", amt[0]),
               Under("AMT 2", amt[1]),
               Under("AMT 1", amt[2]),
               Under("AMT 2", amt[3]),
               Under("AMT 3", amt[4]),
               Under("MONO", mono),
               {"MODE", {104, 28, 140, 42}}};
  // The program-theme spot at the top left.
  pg.notes = {{"THEME", {12, 0, 60, 10}}};
  return pg;
}

// The x-fade rectangle is used only to place its label; it is in none of the control lists, so no
// recess is painted for it.
Page KeyboardPage() {
  Page pg{766, 60, {}, {}, {}, {}, {}, {}, {}};
  const R all{19, 14, 46, 41}, enable{721, 14, 748, 41}, select{638, 14, 665, 41}, xfade{673, 4, 707, 32};
  const R mute{58, 23, 94, 35}, lo{115, 23, 145, 35}, hi{115, 4, 145, 17};
  pg.buttons = {all, enable, select};
  pg.combos = {mute, lo, hi};
  // With its margin this recess spans 143..619, overlapping the right ends of the HI and LO lists
  // at 145. Lists are painted after displays, so they stay whole.
  pg.displays = {{147, 2, 615, 30}};
  pg.labels = {Above("EDIT ALL", all, 10), Above("ACTIVE", enable, 10), Above("SELECT", select, 10),
               Under("X-FADE", xfade, 6), Above("MUTE GRP", mute, 6)};
  pg.notes = {{"HI", {100, 4, 114, 17}}, {"LO", {100, 23, 114, 35}}};
  return pg;
}

// The left half is the keygroup and the right half the filter. Pots stand 43 pixels apart in both
// rows.
Page FilterPage() {
  Page pg{382, 165, {}, {}, {}, {}, {}, {}, {}};
  const R semi{18, 39, 46, 67}, fine{61, 39, 89, 67}, level{104, 39, 132, 67}, send{144, 46, 180, 58};
  const R lm[4] = {{18, 124, 46, 152}, {61, 124, 89, 152}, {104, 124, 132, 152}, {147, 124, 175, 152}};
  const R cutoff{208, 39, 236, 67}, res{251, 39, 279, 67}, track{294, 39, 322, 67}, gain{334, 46, 370, 58};
  const R fm[4] = {{208, 124, 236, 152}, {251, 124, 279, 152}, {294, 124, 322, 152}, {337, 124, 365, 152}};
  const R type{256, 86, 324, 100};
  pg.pots = {semi, fine, level, lm[0], lm[1], lm[2], lm[3], cutoff, res, track, fm[0], fm[1], fm[2], fm[3]};
  // Six narrow lists stand over the AMT pots of the lower row; VEL and ENV have none.
  pg.combos = {send,
               gain,
               type,
               {16, 101, 52, 115},
               {59, 101, 95, 115},
               {102, 101, 138, 115},
               {248, 101, 284, 115},
               {291, 101, 327, 115},
               {334, 101, 370, 115}};
  pg.headers = {{"KEYGROUP", {4, 4, 190, 16}}, {"FILTER", {196, 4, 378, 16}}, {"LEVEL MOD", {4, 84, 190, 96}}};
  pg.labels = {Under("SEMI", semi),     Under("FINE", fine),   Under("LEVEL", level), Above("FX SEND", send, 4),
               Under("AMT 1", lm[0]),   Under("AMT 2", lm[1]), Under("AMT 3", lm[2]), Under("VEL", lm[3]),
               Under("CUTOFF", cutoff), Under("RESO", res),    Under("TRACK", track), Above("GAIN", gain, 4),
               Under("ENV", fm[0]),     Under("AMT 1", fm[1]), Under("AMT 2", fm[2]), Under("AMT 3", fm[3])};
  pg.notes = {{"TYPE", {208, 86, 252, 100}}};
  return pg;
}

// Both halves share one grid, the second shifted by 190: the first pots start at 17 and 207. The
// second half has buttons in its fourth column where the first has PHASE and SMOOTH.
Page LfoPage() {
  Page pg{384, 165, {}, {}, {}, {}, {}, {}, {}};
  const R a[4] = {{17, 39, 45, 67}, {60, 39, 88, 67}, {103, 39, 131, 67}, {146, 39, 174, 67}};
  const R am[4] = {{17, 124, 45, 152}, {60, 124, 88, 152}, {103, 124, 131, 152}, {146, 124, 174, 152}};
  const R b[3] = {{207, 39, 235, 67}, {250, 39, 278, 67}, {293, 39, 321, 67}};
  const R retrig{339, 39, 366, 66}, tempo{339, 124, 366, 151};
  const R bm[3] = {{207, 124, 235, 152}, {250, 124, 278, 152}, {293, 124, 321, 152}};
  pg.pots = {a[0], a[1], a[2], a[3], am[0], am[1], am[2], am[3], b[0], b[1], b[2], bm[0], bm[1], bm[2]};
  pg.buttons = {retrig, tempo};
  pg.combos = {{16, 86, 92, 98},     {102, 86, 178, 98},  {14, 101, 50, 114}, {57, 101, 93, 114},
               {100, 101, 136, 114}, {206, 86, 282, 98},  {290, 84, 370, 96}, {204, 101, 240, 114},
               {247, 101, 283, 114}, {290, 101, 326, 114}};
  pg.headers = {{"LFO 1", {4, 4, 190, 16}}, {"LFO 2", {196, 4, 380, 16}}};
  pg.labels = {Under("RATE", a[0]),   Under("DEPTH", a[1]),  Under("DELAY", a[2]),  Under("PHASE", a[3]),
               Under("AMT 1", am[0]), Under("AMT 2", am[1]), Under("AMT 3", am[2]), Under("SMOOTH", am[3]),
               Under("RATE", b[0]),   Under("DEPTH", b[1]),  Under("DELAY", b[2]),  Under("RETRIG", retrig),
               Under("AMT 1", bm[0]), Under("AMT 2", bm[1]), Under("AMT 3", bm[2]), Under("TEMPO", tempo)};
  return pg;
}

Page ZonePage() {
  Page pg{194, 234, {}, {}, {}, {}, {}, {}, {}};
  const R semi{18, 39, 46, 67}, fine{61, 39, 89, 67}, level{104, 39, 132, 67}, pan{147, 39, 175, 67};
  const R sample{17, 101, 142, 117}, play{149, 96, 176, 123}, loop{18, 141, 94, 152}, out{104, 141, 180, 152};
  const R offset{18, 178, 46, 206}, vel{61, 178, 89, 206}, xfade{107, 178, 134, 205}, sw{149, 178, 176, 205};
  pg.pots = {semi, fine, level, pan, offset, vel};
  pg.buttons = {play, xfade, sw};
  // The last list stands beside the heading, which therefore ends at 134 instead of running across
  // the page.
  pg.combos = {sample, loop, out, {140, 4, 188, 15}};
  pg.headers = {{"ZONE", {4, 4, 134, 16}}};
  pg.labels = {Under("SEMI", semi),     Under("FINE", fine),  Under("LEVEL", level),  Under("PAN", pan),
               Above("SAMPLE", sample), Above("ON", play, 4), Above("LOOP", loop),    Above("OUTPUT", out),
               Under("OFFSET", offset), Under("VEL", vel),    Under("X-FADE", xfade), Under("SWITCH", sw)};
  return pg;
}

// The three envelopes share one layout, repeated at the offsets in `columns`; titles are matched
// to offsets by index.
Page EnvelopePage() {
  Page pg{573, 234, {}, {}, {}, {}, {}, {}, {}};
  const char* mods[4] = {"ATTACK", "LEVEL", "DECAY", "RELEASE"};
  const int columns[3] = {0, 190, 380};
  const char* titles[3] = {"AMP ENVELOPE", "FILTER ENVELOPE", "AUX ENVELOPE"};
  for (int e = 0; e < 3; ++e) {
    const int x = columns[e];
    pg.headers.push_back({titles[e], {x + 4, 4, x + 186, 16}});
    pg.displays.push_back({x + 41, 41, x + 149, 106});
    pg.combos.push_back({x + 56, 141, x + 136, 152});
    pg.notes.push_back({"PRESET", {x + 14, 141, x + 54, 152}});
    pg.headers.push_back({"MODULATION", {x + 4, 160, x + 186, 172}});
    for (int i = 0; i < 4; ++i) {
      // Pots are 28 wide and 43 apart: the last one of the third envelope is at 524..552. The
      // label margin of 7 makes each label 42 wide, so neighbours stay one pixel apart, where the
      // default of 8 would make them overlap.
      const R pot{x + 15 + 43 * i, 177, x + 43 + 43 * i, 205};
      pg.pots.push_back(pot);
      pg.labels.push_back(Under(mods[i], pot, 7));
    }
  }
  pg.labels.push_back({"A    D    S    R", {41, 108, 149, 118}});
  pg.labels.push_back({"A    D    S    R", {231, 108, 339, 118}});
  // The first two captions are exactly as wide as their displays. This longer one is widened by
  // ten pixels on each side, from 421..529 to 411..539.
  pg.labels.push_back({"R1 L1  R2 L2  R3 L3  R4 L4", {411, 108, 539, 118}});
  return pg;
}

// The field under a list's text: plain, so that it fits every list's width.
QImage ListField() { return Opaque(80, 16, QColor(16, 18, 22)); }

}  // namespace

// Each page is built and painted on the spot, and nothing is shared between them, so the order of
// these calls has no effect on the pictures.
VELMO_PICTURES(K34ProgramEditorPictures) {
  const char* prog = "K34Program";
  P.Bitmap(prog, 13500, Background(MainPage()));
  P.Bitmap(prog, 13501, Background(KeyboardPage()));
  P.Bitmap(prog, 13502, Background(FilterPage()));
  P.Bitmap(prog, 13503, Background(LfoPage()));
  P.Bitmap(prog, 13504, Background(ZonePage()));
  // The ids are not a plain count of pages: this one follows 13504 with a gap, so keep them
  // written out.
  P.Bitmap(prog, 13506, Background(EnvelopePage()));
  // The lists above range from 30 pixels wide (LO) to 125 (SAMPLE); a picture without edges or
  // shading shows no seam or distortion at either width.
  P.Bitmap(prog, 13602, ListField());
  // Text colours of the sample picker and the note fields.
  P.String(prog, 13600, "IDC(241249237)(255176000)");
}

}  // namespace picgen
