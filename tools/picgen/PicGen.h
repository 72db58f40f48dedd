#pragma once
// The picture generator: every built-in picture of the program, drawn by code at build time.
//
// Each drawing file registers one or more picture sets with VELMO_PICTURES(name) { ... } and
// adds its pictures to a module by id:
//   P.Bitmap("NVComCtrls", 276, image);          // opaque when the image has no alpha channel
//   P.Cursor("NVComCtrls", 2000, image, hx, hy); // hot spot kept in the PNG
//   P.Icon("Velmo", 156, DrawAt);                 // drawn at 16 and 32 pixels
//   P.String("W26Panel", 13601, "IDC(255200000)");
// Modules are the libraries' built-in modules ("NVComCtrls", "Velmo", "W26", "K34Device") and
// the default themes ("W26Panel", "W26Program", "K34Panel", "K34Program"), which are also
// written out as theme files. To add pictures, add a .cpp file to this folder with its own
// VELMO_PICTURES block: the build picks it up.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace picgen {

class Pictures {
 public:
  void Bitmap(const std::string& module, int id, const QImage& img);
  void Cursor(const std::string& module, int id, const QImage& img, int hotX, int hotY);
  // `draw(painter, size)` paints the icon on a transparent square of `size` pixels.
  void Icon(const std::string& module, int id, const std::function<void(QPainter&, int)>& draw);
  void String(const std::string& module, int id, const std::string& text);

  struct Entry {
    std::string path;  // below the module's folder
    QImage image;
  };
  std::map<std::string, std::map<std::string, Entry>> files;  // module -> path -> entry
  std::map<std::string, std::map<int, std::string>> strings;  // module -> id -> text
};

using PictureFn = void (*)(Pictures&);
struct Registration {
  Registration(const char* name, PictureFn fn);
};
std::map<std::string, PictureFn>& Registry();

#define VELMO_PICTURES(name)                                       \
  static void name(::picgen::Pictures&);                           \
  static ::picgen::Registration name##_registration(#name, &name); \
  static void name(::picgen::Pictures& P)

// Shared look: one palette and a few drawing helpers so every picture matches.
namespace pal {
inline const QColor panel(43, 47, 54);  // editor panel
inline const QColor panelLight(66, 72, 82);
inline const QColor panelDark(24, 26, 30);
inline const QColor edge(110, 118, 130);
inline const QColor accent(255, 176, 0);  // amber highlights
inline const QColor accentDim(150, 104, 10);
inline const QColor text(232, 234, 238);
inline const QColor lcd(241, 249, 237);
inline const QColor lightField(226, 230, 236);  // field under black text: pad notes, sensitivities
inline const QColor lcdInk(63, 78, 130);
inline const QColor blue(64, 132, 214);
inline const QColor green(76, 186, 96);
inline const QColor red(220, 64, 56);
inline const QColor folder(232, 186, 72);
inline const QColor key(255, 0, 255);   // colour-key magenta
inline const QColor mask(255, 255, 0);  // image-list mask yellow
}  // namespace pal

// A new picture: opaque (RGB32) or with alpha (ARGB32 premultiplied), filled with `fill`.
QImage Opaque(int w, int h, const QColor& fill);
QImage Transparent(int w, int h);
// A bevelled panel rectangle.
void Bevel(QPainter& p, const QRectF& r, const QColor& face, bool raised = true, qreal radius = 2);
// A knob of the given angle (0 = fully left, 1 = fully right) centred in r.
void Knob(QPainter& p, const QRectF& r, double position, const QColor& pointer);
// Text in the generator's sans face at a pixel size.
void Label(QPainter& p, const QRectF& r, const QString& text, int pixelSize, const QColor& c,
           int flags = Qt::AlignCenter, bool bold = false);
// The text box a Label call lays its text out in (the line as the font sets it), for checking.
QRectF LabelExtent(const QRectF& r, const QString& text, int pixelSize, int flags = Qt::AlignCenter, bool bold = false);

// Captions of one picture checked against each other: each must lie whole inside its own box
// (else it is cut), keep `gap` pixels from every caption beside it (less reads as one phrase:
// a word space is about three) and `lineGap` from every caption above or below it (else they
// touch). `velmo_picgen --check` draws every picture and reports what these find.
struct CaptionBox {
  QRectF box;
  QString text;
  int pixelSize;
  int flags;
  bool bold;
};
void CheckCaptions(const std::string& picture, const std::vector<CaptionBox>& captions, qreal gap = 6,
                   qreal lineGap = 1);
std::vector<std::string>& CaptionProblems();

// A control that a caption names, where it stands: the panel must show the control's socket
// there (a field, a well or a dial) covering most of it, so that a control that is off, which
// draws nothing, still shows under its caption.
struct NamedControl {
  QString caption;
  QRectF control;
};
void CheckSockets(const std::string& picture, const std::vector<NamedControl>& named,
                  const std::vector<QRectF>& sockets);

// A text drawn on a picture in a fixed colour, by the picture itself or by the control standing
// there: the picture under it must set it off (the contrast ratio of the text colour and the
// picture's typical colour there, 1 to 21; 4.5 reads at small sizes).
struct TextGround {
  QString what;
  QRectF area;
  QColor text;
};
void CheckContrast(const std::string& picture, const QImage& img, const std::vector<TextGround>& texts,
                   qreal minimum = 4.5);
// The contrast ratio of two colours by their relative luminance: (lighter + 0.05) / (darker + 0.05).
qreal Contrast(const QColor& a, const QColor& b);

// What a strip pot leaves on the panel while it is off: the dark track and the knob body of its
// cell, in the places the pot's own frames draw them, without ring or pointer.
void PotSocket(QPainter& p, const QRectF& cell);

// A 5 by 7 pixel glyph of the generator's pixel font (letters, digits, "#+-."); null when none.
const unsigned char* Glyph5x7(char c);
// Draws a pixel-font glyph scaled by nearest neighbour into the cell (x, y, w, h).
void PixelGlyph(QImage& img, char c, int x, int y, int w, int h, QRgb ink, bool fitInk = false);
// A little arrow cursor shape etc.
QImage CursorCanvas();

}  // namespace picgen
