// The newer family's program editor and pad editor backgrounds of the default program theme:
// header, page selector, the pad editor, and the small skins their
// fields use. Every caption is drawn from the layout tables below, placed against the control
// rectangles the editors use.
#include <QLinearGradient>

#include "EditorPanelArt.h"
#include "PicGen.h"

namespace picgen {
namespace {

// A caption's box by its corners (left, top, right, bottom), as the control rectangles are given.
struct Caption {
  qreal l, t, r, b;
  const char* text;
  int size;
  int flags;
};

constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kCentre = Qt::AlignCenter;
// The line of the editors' small font (8 points at 96 dots per inch): a value field draws its
// text on it from the field's top.
constexpr int kSmallFontLine = 11;

// Captions of the header, beside the controls they name.
const Caption kHeaderCaptions[] = {
    {10, 0, 50, 10, "THEME \xE2\x96\xBE", 7, kLeft},
    {3, 36, 36, 46, "VIEW", 8, kCentre},
    {40, 26, 72, 38, "TUNE", 9, kCentre},
    {92, 24, 146, 36, "TRANSPOSE", 8, kCentre},
    {148, 24, 202, 36, "LEVEL", 9, kCentre},
    // The bend and aftertouch pots stand 47 pixels apart: their captions take the smaller size
    // to stay apart, and sit low enough to clear the NORM/HELD switch's captions above.
    {204, 27, 254, 38, "BEND UP", 7, kCentre},
    {251, 27, 301, 38, "BEND DN", 7, kCentre},
    {296, 27, 350, 38, "AFTERTCH", 7, kCentre},
    {292, 4, 332, 15, "NORM", 7, kRight},
    {292, 15, 332, 26, "HELD", 7, kRight},
    {350, 24, 404, 36, "PORTA T", 8, kCentre},
    {400, 4, 438, 18, "PORTA", 7, kRight},
    {400, 28, 438, 40, "PORTA", 7, kRight},
    {400, 40, 438, 52, "GLISS", 7, kRight},
    {400, 64, 438, 76, "TIME", 7, kRight},
    {400, 76, 438, 88, "RATE", 7, kRight},
    {464, 6, 566, 19, "PROGRAM", 8, kLeft},
    {462, 40, 508, 54, "PROG #", 8, kLeft},
    {462, 58, 508, 72, "POLY", 8, kLeft},
    {566, 18, 598, 32, "LEGATO", 7, kRight},
    {566, 45, 598, 59, "XFADE", 7, kRight},
    {570, 61, 600, 72, "LIN", 7, kRight},
    {570, 72, 600, 83, "EXP", 7, kRight},
    {570, 83, 600, 94, "LOG", 7, kRight},
    {632, 6, 720, 19, "ZONE SAMPLES", 8, kLeft},
    {618, 21, 630, 35, "1", 8, kCentre},
    {618, 39, 630, 53, "2", 8, kCentre},
    {618, 57, 630, 71, "3", 8, kCentre},
    {618, 75, 630, 89, "4", 8, kCentre},
    {2, 98, 38, 112, "EDIT", 8, kCentre},
    {716, 92, 766, 104, "RANGE", 8, kCentre},
    {716, 107, 729, 121, "HI", 7, kLeft},
    {716, 125, 729, 139, "LO", 7, kLeft},
    {42, 144, 300, 160, "KEYGROUPS", 8, kLeft},
};

// The page selector's captions, under each page button.
const Caption kSelectorCaptions[] = {
    {0, 43, 60, 53, "ZONE", 8, kCentre},  {0, 79, 60, 89, "FILTER", 8, kCentre}, {0, 115, 60, 125, "ENV", 8, kCentre},
    {0, 151, 60, 161, "LFO", 8, kCentre}, {0, 187, 60, 197, "MOD", 8, kCentre},
};

void DrawCaptions(QPainter& p, const Caption* begin, const Caption* end, const char* picture) {
  std::vector<CaptionBox> boxes;
  for (const Caption* c = begin; c != end; ++c) {
    const QRectF box(QPointF(c->l, c->t), QPointF(c->r, c->b));
    Label(p, box, QString::fromUtf8(c->text), c->size, pal::text, c->flags, true);
    boxes.push_back({box, QString::fromUtf8(c->text), c->size, c->flags, true});
  }
  CheckCaptions(picture, boxes);
}

// A recessed field the value text is drawn on.
QImage Field(int w, int h) {
  QImage img = Opaque(w, h, pal::panel);
  QPainter p(&img);
  Bevel(p, QRectF(0, 0, w, h), QColor(20, 22, 26), false, 2);
  return img;
}

QImage Panel(int w, int h) {
  QImage img = Opaque(w, h, pal::panel);
  QPainter p(&img);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, pal::panelLight);
  g.setColorAt(1, pal::panel);
  p.fillRect(img.rect(), g);
  p.setPen(QPen(pal::edge, 1));
  p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  return img;
}

QImage Header() {
  QImage img = Panel(767, 179);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Groups: program-wide pots, portamento, program, voice, samples, keyboard strip.
  p.setPen(QPen(pal::panelDark, 1));
  p.setBrush(Qt::NoBrush);
  // The pots' group leaves a gap in its top edge where the NORM/HELD switch and its captions
  // stand, so that no line runs through "HELD".
  p.setClipRegion(QRegion(img.rect()) - QRegion(288, 14, 62, 12));
  p.drawRoundedRect(QRectF(40, 20, 312, 74), 3, 3);
  p.setClipping(false);
  for (const QRectF& r :
       {QRectF(350, 2, 108, 92), QRectF(460, 2, 106, 92), QRectF(566, 2, 50, 92), QRectF(616, 2, 148, 92)})
    p.drawRoundedRect(r, 3, 3);
  p.fillRect(QRectF(38, 96, 681, 44), pal::panelDark);  // behind the keyboard
  p.fillRect(QRectF(0, 162, 767, 17), pal::panelDark);  // behind the tabs
  DrawCaptions(p, std::begin(kHeaderCaptions), std::end(kHeaderCaptions), "W26 program header");
  return img;
}

QImage PageSelector() {
  QImage img = Panel(60, 270);
  QPainter p(&img);
  DrawCaptions(p, std::begin(kSelectorCaptions), std::end(kSelectorCaptions), "W26 page selector");
  Label(p, QRectF(0, 230, 60, 14), "PAGE", 8, pal::accent, kCentre, true);
  return img;
}

// The pad editor: labels of its top bar and of each pad's sensitivity field, and the sockets of
// the top bar's controls (the pad-mode list is off while a drum program's map is shown).
QImage PadEditor() {
  QImage img = Panel(590, 376);
  QPainter p(&img);
  const QRect padMode(8, 8, 68, 15), channel(324, 8, 27, 15), reload(240, 7, 16, 16);
  DarkField(p, padMode.adjusted(-1, -1, 1, 1));
  DarkField(p, channel.adjusted(-1, -1, 1, 1));
  std::vector<QRectF> sockets = {padMode.adjusted(-1, -1, 1, 1), channel.adjusted(-1, -1, 1, 1)};
  for (int k = -1; k < 6; ++k) {  // the reload button, then the six bank buttons
    const QRectF well = k < 0 ? QRectF(reload) : QRectF(412 + 31 * k, 7, 16, 16);
    Bevel(p, well.adjusted(-2, -2, 2, 2), pal::panelDark, false, 3);
    sockets.push_back(well.adjusted(-2, -2, 2, 2));
  }
  const Caption top[] = {
      {80, 8, 170, 23, "PAD MODE", 8, kLeft},
      {180, 8, 236, 23, "RELOAD", 8, kRight},
      {260, 8, 320, 23, "MIDI CH", 8, kRight},
      {356, 8, 394, 23, "BANK", 8, kRight},
  };
  DrawCaptions(p, std::begin(top), std::end(top), "W26 pad editor");
  CheckSockets("W26 pad editor", {{"PAD MODE", padMode}, {"RELOAD", reload}, {"MIDI CH", channel}}, sockets);
  std::vector<TextGround> texts;
  for (const Caption& c : top) texts.push_back({c.text, QRectF(QPointF(c.l, c.t), QPointF(c.r, c.b)), pal::text});
  // Each bank's number stands left of its button: right of it, the sixth fell past the edge.
  for (int k = 0; k < 6; ++k) {
    const QRectF box(397 + 31 * k, 7, 14, 16);
    Label(p, box, QString::number(k + 1), 9, pal::accent, kCentre, true);
    texts.push_back({QString("bank %1").arg(k + 1), box, pal::accent});
  }
  // A sensitivity field draws its percentage in black on the line of its small font, from its
  // top: a light cell lies under that line, and the pad's captions share it (one pixel lower,
  // where their capitals stand on the digits' baseline).
  const int line = kSmallFontLine;
  for (int i = 0; i < 16; ++i) {
    const int c = i % 4, r = i / 4;
    const int top = 359 - 87 * r;
    const QRect cell(116 + 145 * c, top, 36, line + 1);
    p.fillRect(cell, pal::lightField);  // as the pads' note fields
    p.setPen(QColor(20, 22, 26));
    p.drawRect(cell.adjusted(0, 0, -1, -1));
    texts.push_back({QString("sensitivity of pad %1").arg(i + 1), QRectF(cell).adjusted(2, 2, -2, -2), Qt::black});
    Label(p, QRectF(8 + 145 * c, top + 1, 60, line), QString("PAD %1").arg(i + 1), 8, pal::text, kLeft, true);
    Label(p, QRectF(66 + 145 * c, top + 1, 44, line), "SENS", 8, pal::text, kRight, true);
  }
  p.end();
  CheckContrast("W26 pad editor", img, texts);
  return img;
}

// Bank and reload button: off, on and pressed, 16 pixels each.
QImage SmallButtons() {
  QImage img = Opaque(48, 16, pal::panel);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (int f = 0; f < 3; ++f) {
    Bevel(p, QRectF(16 * f + 1, 1, 14, 14), f == 0 ? pal::panelLight : pal::accentDim, f != 2, 2);
    if (f > 0) {
      p.setPen(Qt::NoPen);
      p.setBrush(pal::accent);
      p.drawEllipse(QPointF(16 * f + 8, 8), 3, 3);
    }
  }
  return img;
}

}  // namespace

VELMO_PICTURES(W26ProgramEditorPictures) {
  const char* m = "W26Program";
  P.Bitmap(m, 13800, Header());
  P.Bitmap(m, 13802, PageSelector());
  P.Bitmap(m, 13970, PadEditor());
  P.Bitmap(m, 13973, SmallButtons());
  P.Bitmap(m, 13600, Field(88, 14));
  P.Bitmap(m, 13890, Field(27, 15));
}

}  // namespace picgen
