// Backgrounds of the five pages of the newer family's program editor (default program theme):
// zone, filter, envelope, LFO and modulation matrix, and the filter page's type pictures. The pages draw no captions of
// their own, so every label, group frame, recess behind a list and panel behind a picture comes from the layout tables
// below, placed against the control rectangles the pages use (page coordinates, 707 by 270).
#include <cmath>
#include <functional>
#include <vector>

#include "EditorPanelArt.h"
#include "PicGen.h"

namespace picgen {
namespace {

struct R {
  int l, t, r, b;
  QRect Q() const { return QRect(l, t, r - l, b - t); }
  QRectF F() const { return QRectF(l, t, r - l, b - t); }
  R Moved(int dx, int dy = 0) const { return {l + dx, t + dy, r + dx, b + dy}; }
};
struct Text {
  QString text;
  R at;
  int flags = Qt::AlignCenter;
  R names = {};  // the control the caption stands over, when it names one
};
// A strip pot: its cell and its value box, where the panel shows the pot's socket.
struct Pot {
  R cell, box;
};
struct Layout {
  std::vector<Text> groups;  // a framed group with its title on the top edge
  std::vector<R> fields;     // dark recess behind a list or value
  std::vector<R> wells;      // recess behind a button or switch
  std::vector<R> displays;   // light-edged panel behind a picture or graphic editor
  std::vector<R> cells;      // light cell for dark text the page draws
  std::vector<Pot> pots;     // socket of a strip pot, seen while the pot is off
  std::vector<Text> labels;  // captions
  std::vector<Text> small;   // switch positions and other small text
};

constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;

const QColor kSmallText(200, 206, 216);
// The page's name in the top right corner, in the group titles' amber: a darker amber did not
// stand out from the panel.
const QRectF kTitleBox(420, 2, 280, 12);
const QColor kTitleColour = pal::accent;

// Every caption that names a control stands over the control's socket, and every text reads
// against the panel under it.
void Check(const char* picture, const char* title, const Layout& l, const QImage& img) {
  std::vector<QRectF> sockets;
  for (const R& f : l.fields) sockets.push_back(f.F().adjusted(-1, -1, 1, 1));
  for (const R& w : l.wells) sockets.push_back(w.F().adjusted(-2, -2, 2, 2));
  for (const R& d : l.displays) sockets.push_back(d.F().adjusted(-3, -3, 3, 3));
  for (const R& c : l.cells) sockets.push_back(c.F());
  for (const Pot& pot : l.pots) sockets.insert(sockets.end(), {pot.cell.F(), pot.box.F()});
  std::vector<NamedControl> named;
  std::vector<TextGround> texts;
  for (const Text& t : l.labels) {
    if (t.names.r > t.names.l) named.push_back({t.text, t.names.F()});
    texts.push_back({t.text, t.at.F(), pal::text});
  }
  for (const Text& t : l.small) texts.push_back({t.text, t.at.F(), kSmallText});
  if (title) texts.push_back({title, kTitleBox, kTitleColour});
  std::vector<CaptionBox> captions;
  for (const Text& t : l.labels) captions.push_back({t.at.F(), t.text, 8, t.flags, true});
  for (const Text& t : l.small) captions.push_back({t.at.F(), t.text, 7, t.flags, false});
  CheckCaptions(picture, captions);
  CheckSockets(picture, named, sockets);
  CheckContrast(picture, img, texts);
}

QImage Draw(const char* picture, const char* title, const Layout& l) {
  QImage img = Opaque(707, 270, pal::panel);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, 270);
  g.setColorAt(0, pal::panelLight);
  g.setColorAt(1, pal::panel);
  p.fillRect(img.rect(), g);
  p.setPen(QPen(pal::edge, 1));
  p.drawRect(QRectF(0.5, 0.5, 706, 269));
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const Text& grp : l.groups) {
    p.setPen(QPen(pal::panelDark, 1));
    p.setBrush(QColor(0, 0, 0, 28));
    p.drawRoundedRect(grp.at.F().adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QRectF bar(grp.at.l + 1, grp.at.t + 1, grp.at.r - grp.at.l - 2, 13);
    p.fillRect(bar, QColor(0, 0, 0, 60));
    Label(p, bar.adjusted(6, 0, -6, 0), grp.text, 9, pal::accent, kLeft, true);
  }
  for (const R& d : l.displays) Bevel(p, d.F().adjusted(-3, -3, 3, 3), QColor(14, 16, 20), false, 3);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const R& f : l.fields) DarkField(p, f.Q().adjusted(-1, -1, 1, 1));
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const R& c : l.cells) DisplayCell(p, c.Q());
  for (const R& w : l.wells) Bevel(p, w.F().adjusted(-2, -2, 2, 2), pal::panelDark, false, 3);
  for (const Pot& pot : l.pots) {
    PotSocket(p, pot.cell.F());
    DarkField(p, pot.box.Q());
  }
  for (const Text& t : l.labels) Label(p, t.at.F(), t.text, 8, pal::text, t.flags, true);
  for (const Text& t : l.small) Label(p, t.at.F(), t.text, 7, kSmallText, t.flags, false);
  if (title) Label(p, kTitleBox, title, 9, kTitleColour, kRight, true);
  p.end();
  Check(picture, title, l, img);
  return img;
}

// A caption of 11 pixels above a control's rectangle, `extra` wider on each side.
Text Above(const QString& text, R c, int extra = 8) {
  return {text, {c.l - extra, c.t - 12, c.r + extra, c.t - 1}, Qt::AlignCenter, c};
}

// A strip pot's socket with its caption above it.
void CaptionedPot(Layout& l, const QString& text, R cell, R box, int extra = 8) {
  l.pots.push_back({cell, box});
  l.labels.push_back(Above(text, cell, extra));
}

Layout Lfo() {
  Layout l;
  for (int lfo = 0; lfo < 2; ++lfo) {
    const int dx = 236 * lfo;
    auto m = [dx](R r) { return r.Moved(dx); };
    l.groups.push_back({QString("LFO %1").arg(lfo + 1), m({20, 18, 226, 264})});
    l.fields.push_back(m({112, 41, 176, 55}));
    l.labels.push_back({"WAVE", m({60, 41, 108, 55}), kRight});
    l.displays.push_back(m({120, 80, 178, 120}));
    l.labels.push_back({"SHIFT", m({28, 76, 72, 103}), kRight});
    l.labels.push_back({"PHASE", m({28, 104, 72, 131}), kRight});
    CaptionedPot(l, "DEPTH", m({36, 165, 78, 207}), m({41, 200, 75, 216}));
    CaptionedPot(l, "RATE", m({98, 165, 140, 207}), m({103, 200, 137, 216}));
    CaptionedPot(l, "DELAY", m({160, 165, 202, 207}), m({165, 200, 199, 216}));
    l.small.push_back({"or MIDI clock", m({88, 218, 150, 228})});
    for (const R& b : {R{56, 240, 70, 254}, R{136, 240, 150, 254}, R{200, 240, 214, 254}}) l.wells.push_back(m(b));
    l.labels.push_back(Above("RETRIG", m({56, 240, 70, 254}), 20));
    l.labels.push_back(Above("MIDI SYNC", m({136, 240, 150, 254}), 24));
    l.labels.push_back(Above("LFO SYNC", m({200, 240, 214, 254}), 22));
  }
  return l;
}

Layout Zones() {
  Layout l;
  l.groups.push_back({"ZONES", {4, 4, 598, 264}});
  const struct {
    const char* text;
    R over;
  } columns[] = {{"SAMPLE", {20, 0, 112, 0}},  {"LEVEL", {122, 0, 164, 0}},    {"PAN", {165, 0, 207, 0}},
                 {"OUTPUT", {210, 0, 266, 0}}, {"FILTER", {277, 0, 319, 0}},   {"MOD START", {319, 0, 377, 0}},
                 {"TUNE", {421, 0, 463, 0}},   {"KEYTRACK", {478, 0, 534, 0}}, {"PLAYBACK", {534, 0, 594, 0}}};
  // "MOD START" is wider than its pot: it leans right, into the space before the tune column,
  // so that it keeps clear of "FILTER" and is not read as one phrase with it.
  for (const auto& c : columns) l.labels.push_back({c.text, {c.over.l, 20, c.over.r, 31}});
  for (int n = 0; n < 4; ++n) {
    const int y = 72 + 58 * n;
    l.labels.push_back({QString::number(n + 1), {6, y - 15, 18, y - 1}});
    for (const R& f : {R{210, y - 15, 266, y - 1}, R{478, y - 15, 533, y - 1}, R{535, y - 15, 590, y - 1}})
      l.fields.push_back(f);
    l.wells.push_back({461, y - 33, 475, y - 19});
    l.small.push_back({"SEMI", {477, y - 33, 505, y - 19}, kLeft});
  }
  l.groups.push_back({"VELOCITY", {606, 4, 703, 264}});
  l.labels.push_back({"XFADE", {620, 22, 696, 34}});
  l.wells.push_back({660, 39, 672, 71});
  l.small.push_back({"OFF", {626, 39, 656, 50}, kRight});
  l.small.push_back({"ON", {626, 50, 656, 61}, kRight});
  l.labels.push_back({"CURVE", {620, 74, 696, 86}});
  l.wells.push_back({660, 88, 672, 120});
  l.small.push_back({"LIN", {626, 88, 656, 99}, kRight});
  l.small.push_back({"EXP", {626, 99, 656, 110}, kRight});
  l.small.push_back({"LOG", {626, 110, 656, 121}, kRight});
  l.labels.push_back({"ZONE XFADE", {612, 148, 702, 160}});
  l.displays.push_back({620, 164, 696, 212});
  return l;
}

Layout Envelopes() {
  Layout l;
  const char* titles[] = {"AMP ENVELOPE", "ENVELOPE 2", "ENVELOPE 3"};
  for (int e = 0; e < 3; ++e) {
    const int dx = 236 * e;
    l.groups.push_back({titles[e], R{20, 18, 216, 264}.Moved(dx)});
    l.displays.push_back(R{44, 52, 192, 132}.Moved(dx));
    l.fields.push_back(R{76, 163, 156, 174}.Moved(dx));
    l.labels.push_back(Above("PRESET", R{76, 163, 156, 174}.Moved(dx)));
    l.small.push_back({e == 0 ? "A  D  S  R" : "R1 L1  R2 L2  R3 L3  R4 L4", R{44, 136, 192, 146}.Moved(dx)});
  }
  l.wells.push_back({128, 186, 142, 200});
  l.labels.push_back({"ATTACK HOLD", {40, 186, 124, 200}, kRight});
  return l;
}

Layout Filter() {
  Layout l;
  l.groups.push_back({"FILTER", {4, 4, 200, 264}});
  l.wells.push_back({164, 6, 195, 20});
  l.labels.push_back({"TRIPLE", {110, 6, 160, 20}, kRight});
  const R combos[] = {{10, 38, 59, 53}, {70, 38, 138, 53}, {144, 38, 193, 53}};
  const R pictures[] = {{14, 60, 55, 87}, {83, 60, 124, 87}, {147, 60, 188, 87}};
  const R cutoffs[] = {{12, 110, 54, 152}, {83, 110, 125, 152}, {146, 110, 188, 152}};
  const R resos[] = {{12, 174, 54, 216}, {83, 174, 125, 216}, {146, 174, 188, 216}};
  for (int s = 0; s < 3; ++s) {
    l.small.push_back({QString("SLOT %1").arg(s + 1), {combos[s].l, 25, combos[s].r, 36}});
    l.displays.push_back(pictures[s]);
    CaptionedPot(l, "CUTOFF", cutoffs[s], {cutoffs[s].l + 5, 145, cutoffs[s].r - 3, 161}, 6);
    CaptionedPot(l, "RESO", resos[s], {resos[s].l + 5, 209, resos[s].r - 3, 225}, 6);
  }
  l.labels.push_back({"ATTEN", {20, 244, 74, 259}, kRight});
  l.groups.push_back({"KEYGROUP", {206, 4, 456, 264}});
  CaptionedPot(l, "LEVEL", {222, 36, 264, 78}, {227, 71, 261, 87});
  CaptionedPot(l, "POLYPHONY", {222, 108, 264, 150}, {227, 143, 261, 159}, 14);
  l.fields.push_back({232, 178, 264, 192});
  l.labels.push_back(Above("MUTE GROUP", {232, 178, 264, 192}, 18));
  l.labels.push_back({"TUNE", {290, 24, 325, 38}, kRight});  // clear of the tune-mode button's well
  l.wells.push_back({330, 24, 344, 38});
  l.small.push_back({"SEMI", {346, 24, 374, 38}, kLeft});
  CaptionedPot(l, "FX SEND", {389, 36, 431, 78}, {394, 71, 428, 87});
  l.fields.push_back({386, 112, 435, 127});
  l.labels.push_back(Above("FX OVERRIDE", {386, 112, 435, 127}, 14));
  l.labels.push_back({"TRIGGER", {282, 168, 350, 180}});
  l.wells.push_back({334, 182, 346, 214});
  l.small.push_back({"NOTE ON", {282, 182, 330, 192}, kRight});
  l.small.push_back({"NOTE OFF", {282, 193, 330, 203}, kRight});
  l.small.push_back({"TOGGLE", {282, 204, 330, 214}, kRight});
  // The trigger velocity pot is off unless the trigger is NOTE OFF: its socket stays on the
  // panel under its caption, and the condition stands right under its value box.
  CaptionedPot(l, "TRIG VEL", {389, 162, 431, 204}, {394, 197, 428, 213});
  l.small.push_back({"with NOTE OFF", {370, 215, 450, 225}});
  return l;
}

Layout Matrix() {
  Layout l;
  l.groups.push_back({"MODULATION", {4, 4, 384, 264}});
  l.labels.push_back({"ROW", {10, 16, 44, 27}});
  l.labels.push_back({"SOURCE", {44, 16, 156, 27}});
  l.labels.push_back({"CC", {156, 16, 183, 27}});
  l.labels.push_back({"AMOUNT", {180, 16, 240, 27}});
  l.labels.push_back({"DESTINATION", {261, 16, 373, 27}});
  l.wells.push_back({17, 28, 37, 43});
  l.wells.push_back({17, 240, 37, 255});
  for (int k = 0; k < 8; ++k) {
    const int y = 63 + 25 * k;
    l.fields.push_back({44, y - 15, 154, y});
    l.fields.push_back({261, y - 15, 373, y});
    l.fields.push_back({157, y - 16, 182, y - 1});
    l.cells.push_back({17, 47 + 25 * k + 3, 37, 67 + 25 * k - 3});
  }
  l.small.push_back({"CC: controller number of the sources that use one", {44, 246, 380, 258}, kLeft});
  return l;
}

// ---- Filter type pictures: the response of each type over frequency, 42 by 27 per frame ----

using Response = std::function<double(double)>;  // level (0 to about 1.2) at x, 0..1 across

double Bell(double x, double centre, double width) { return std::exp(-std::pow((x - centre) / width, 2)); }

// Low pass of `poles` poles (steeper with more), with a resonant bump at the cutoff for "+".
Response LowPass(int poles, bool resonant) {
  return
      [=](double x) { return 1 / (1 + std::exp((x - 0.5) * 7 * poles)) + (resonant ? 0.35 * Bell(x, 0.48, 0.05) : 0); };
}
Response HighPass(int poles, bool resonant) {
  return
      [=](double x) { return 1 / (1 + std::exp((0.5 - x) * 7 * poles)) + (resonant ? 0.35 * Bell(x, 0.52, 0.05) : 0); };
}
Response BandPass(int poles, bool resonant) {
  return [=](double x) { return Bell(x, 0.5, 0.32 / poles) * (resonant ? 1.2 : 1.0); };
}
Response Notch(double width, std::vector<double> centres = {0.5}) {
  return [=](double x) {
    double v = 1;
    for (double c : centres) v *= 1 - 0.95 * Bell(x, c, width);
    return v;
  };
}
Response Peak(double width, std::vector<double> centres = {0.5}) {
  return [=](double x) {
    double v = 0.3;
    for (double c : centres) v += 0.8 * Bell(x, c, width);
    return v;
  };
}
Response Comb(int notches, double phase) {
  return [=](double x) { return 0.55 + 0.4 * std::cos(2 * M_PI * (x * notches + phase)); };
}
Response Flat(double level) {
  return [=](double) { return level; };
}

struct FilterPicture {
  Response main;
  Response other;  // the second shape a morphing or twin type moves towards; may be empty
};

QImage FilterPictures(const std::vector<FilterPicture>& types) {
  const int w = 42, h = 27;
  QImage img = Transparent(w * int(types.size()), h);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (size_t k = 0; k < types.size(); ++k) {
    const QRectF r(double(k) * w, 0, w, h);
    p.save();
    p.setClipRect(r);
    p.fillRect(r, QColor(6, 12, 32));
    p.setPen(QPen(pal::panelDark, 1));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    // Faint grid: the cutoff and the unity level.
    p.setPen(QPen(QColor(40, 52, 84), 1));
    p.drawLine(QPointF(r.center().x(), r.top() + 2), QPointF(r.center().x(), r.bottom() - 2));
    const double unity = r.bottom() - 4 - (h - 10) / 1.25;
    p.drawLine(QPointF(r.left() + 2, unity), QPointF(r.right() - 2, unity));
    auto draw = [&](const Response& f, const QColor& c, qreal width) {
      QPainterPath path;
      for (int i = 0; i <= 48; ++i) {
        const double x = i / 48.0;
        const double v = std::clamp(f(x), 0.0, 1.25);
        const QPointF pt(r.left() + 3 + x * (w - 6), r.bottom() - 4 - v / 1.25 * (h - 10));
        if (i == 0) path.moveTo(pt);
        else path.lineTo(pt);
      }
      p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    };
    if (types[k].other) draw(types[k].other, pal::accentDim, 1.0);
    draw(types[k].main, pal::accent, 1.5);
    p.restore();
  }
  return img;
}

// The 35 types of the main filter, in the order of its type list.
std::vector<FilterPicture> LongTypes() {
  return {
      {Flat(0.8), {}},  // OFF
      {LowPass(1, false), {}},
      {LowPass(1, true), {}},  // 2-POLE LP, +
      {LowPass(2, false), {}},
      {LowPass(2, true), {}},   // 4-POLE LP, +
      {LowPass(3, false), {}},  // 6-POLE LP
      {BandPass(1, false), {}},
      {BandPass(1, true), {}},  // 2-POLE BP, +
      {BandPass(2, false), {}},
      {BandPass(2, true), {}},   // 4-POLE BP, +
      {BandPass(3, false), {}},  // 6-POLE BP
      {HighPass(1, false), {}},  // 1-POLE HP: gentle
      {HighPass(1, true), {}},
      {HighPass(2, false), {}},
      {HighPass(2, true), {}},  // 2-POLE HP, +
      {HighPass(3, false), {}},
      {HighPass(3, true), {}},                   // 4-POLE HP, +
      {HighPass(4, false), {}},                  // 6-POLE HP
      {LowPass(2, false), HighPass(2, false)},   // LO<>HI
      {LowPass(2, false), BandPass(2, false)},   // LO<>BAND
      {BandPass(2, false), HighPass(2, false)},  // BAND<>HI
      {Notch(0.05), {}},
      {Notch(0.08), {}},
      {Notch(0.12), {}},                // NOTCH 1 to 3
      {Notch(0.2), {}},                 // WIDE NOTCH
      {Notch(0.07, {0.33, 0.67}), {}},  // BI-NOTCH
      {Peak(0.05), {}},
      {Peak(0.08), {}},
      {Peak(0.12), {}},                // PEAK 1 to 3
      {Peak(0.2), {}},                 // WIDE PEAK
      {Peak(0.07, {0.33, 0.67}), {}},  // BI-PEAK
      {Comb(3, 0.5), {}},
      {Comb(5, 0.5), {}},            // PHASER 1, 2
      {Comb(4, 0.5), Comb(4, 0.0)},  // BI-PHASE
      {[](double x) { return 0.15 + Bell(x, 0.25, 0.06) + 0.7 * Bell(x, 0.52, 0.06) + 0.45 * Bell(x, 0.78, 0.06); },
       {}},
  };
}

// The 8 types of the triple filter's slots.
std::vector<FilterPicture> ShortTypes() {
  return {
      {Flat(0.8), {}},                                                       // OFF
      {LowPass(1, false), {}},                                               // 2LP
      {BandPass(1, false), {}},                                              // 1BP
      {HighPass(1, false), {}},                                              // 1HP
      {HighPass(2, false), {}},                                              // 2HP
      {Notch(0.06), {}},                                                     // NOTCH 1
      {[](double x) { return 0.6 + 0.3 * Bell(x, 0.5, 0.12); }, {}},         // EQ
      {[](double x) { return 0.5 + 0.6 * Bell(x, 0.5, 0.12); }, Flat(0.5)},  // EQ+
  };
}

}  // namespace

VELMO_PICTURES(W26ProgramPagesPictures) {
  const char* m = "W26Program";
  P.Bitmap(m, 13806, Draw("W26 zone page", nullptr, Zones()));  // the velocity group takes the top right
  P.Bitmap(m, 13807, Draw("W26 filter page", "FILTER PAGE", Filter()));
  P.Bitmap(m, 13804, Draw("W26 envelope page", "ENVELOPE PAGE", Envelopes()));
  P.Bitmap(m, 13805, Draw("W26 LFO page", "LFO PAGE", Lfo()));
  P.Bitmap(m, 13808, Draw("W26 modulation page", "MODULATION MATRIX PAGE", Matrix()));
  P.Bitmap(m, 13878, FilterPictures(LongTypes()));
  P.Bitmap(m, 13880, FilterPictures(ShortTypes()));
}

}  // namespace picgen
