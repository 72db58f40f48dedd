// Browser icons of the nodes: the program's own (default and generic node, search window,
// application) and those of both device plug-ins. Every icon is drawn on a 16-unit grid and
// scaled, so the 16 and 32 pixel sizes match.
#include <cmath>

#include "PicGen.h"

namespace picgen {
namespace {

using Draw = std::function<void(QPainter&)>;

// Adapts a drawing made in 16-unit coordinates to the (painter, size) callback that Icon takes.
// The scale is s / 16, so at 32 pixels a 1.3-unit stroke becomes 2.6 pixels. The drawing is
// captured by value, so the returned callback stays valid after the caller's temporary lambda is
// gone.
std::function<void(QPainter&, int)> Grid(Draw d) {
  return [d](QPainter& p, int s) {
    p.scale(s / 16.0, s / 16.0);
    d(p);
  };
}

// The body starts at y = 4, which leaves the strip above it free for the padlock's shackle. The
// lock is painted last and covers most of the two knobs.
void Device(QPainter& p, const QColor& body, bool locked) {
  Bevel(p, QRectF(0.5, 4, 15, 9), body, true, 1.5);
  p.fillRect(QRectF(2, 5.5, 6, 3), pal::lcd);
  p.fillRect(QRectF(2.5, 6.3, 3, 0.8), pal::lcdInk);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(25, 25, 28));
  p.drawEllipse(QPointF(10.5, 7), 1.3, 1.3);
  p.drawEllipse(QPointF(13.3, 7), 1.3, 1.3);
  for (int i = 0; i < 6; ++i) p.fillRect(QRectF(2 + i * 2, 10.2, 1.3, 1.5), QColor(235, 235, 235));
  if (locked) {
    p.setPen(QPen(QColor(30, 30, 30), 1.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, so this is the upper half circle. Its ends
    // lie at y = 3.3, just inside the lock body that starts at 3.2 and is drawn next, so no gap
    // shows.
    p.drawArc(QRectF(9.5, 0.3, 5, 6), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::accent);
    p.drawRoundedRect(QRectF(9, 3.2, 6, 4.5), 1, 1);
  }
}

// The darker back with its tab goes down first and the front covers its lower part. The pen set
// here outlines both pieces, and only the brush changes between them.
void Folder(QPainter& p, const QColor& c, bool open) {
  p.setPen(QPen(c.darker(160), 0.8));
  p.setBrush(c.darker(115));
  QPainterPath back;
  back.moveTo(1, 3);
  back.lineTo(6, 3);
  back.lineTo(7.5, 4.5);
  back.lineTo(15, 4.5);
  back.lineTo(15, 14);
  back.lineTo(1, 14);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(c);
  if (open) {
    QPainterPath front;
    // The open front is a parallelogram leaning right: its top edge runs from 3 to 15.5 and its
    // bottom from 1 to 13.5, so the back shows at the upper left.
    front.moveTo(3, 7);
    front.lineTo(15.5, 7);
    front.lineTo(13.5, 14);
    front.lineTo(1, 14);
    front.closeSubpath();
    p.drawPath(front);
  } else {
    p.drawRect(QRectF(1, 6, 14, 8));
  }
}

// Fills the lower right quarter of the grid, so it has to be called after the picture it marks.
// The text size of 7 is in grid units too and grows with the painter's scale.
void Emblem(QPainter& p, const QString& letter, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(8, 8, 8, 8), 2, 2);
  Label(p, QRectF(8, 8, 8, 8), letter, 7, Qt::white, Qt::AlignCenter, true);
}

void Chip(QPainter& p) {
  p.setPen(QPen(QColor(150, 150, 150), 0.9));
  // Each line runs right across the icon. The body drawn afterwards covers 3 to 13, leaving only
  // the stubs from 1 to 3 and 13 to 15 as pins.
  for (int i = 0; i < 4; ++i) {
    p.drawLine(QPointF(4 + i * 2.7, 1), QPointF(4 + i * 2.7, 15));
    p.drawLine(QPointF(1, 4 + i * 2.7), QPointF(15, 4 + i * 2.7));
  }
  Bevel(p, QRectF(3, 3, 10, 10), QColor(50, 54, 60), true, 1);
  p.fillRect(QRectF(5, 5, 2, 2), pal::accent);
}

// Divides r into five equal white keys, then lays the black ones over them, so the order matters.
void Keys(QPainter& p, const QRectF& r) {
  p.setPen(QPen(QColor(40, 40, 40), 0.7));
  p.setBrush(Qt::white);
  const qreal w = r.width() / 5;
  for (int i = 0; i < 5; ++i) p.drawRect(QRectF(r.left() + i * w, r.top(), w, r.height()));
  p.setBrush(QColor(20, 20, 20));
  // A black key starts at 0.65 of a white key and is 0.7 wide, which centres it on the boundary
  // after key i. Leaving out i = 2 gives the C to G pattern, with no black key between E and F.
  for (int i : {0, 1, 3}) p.drawRect(QRectF(r.left() + (i + 0.65) * w, r.top(), w * 0.7, r.height() * 0.6));
}

void Program(QPainter& p) {
  Bevel(p, QRectF(0.5, 2, 15, 12), pal::blue, true, 1.5);
  Keys(p, QRectF(2, 7, 12, 6));
  p.fillRect(QRectF(2, 3.5, 12, 2), QColor(255, 255, 255, 170));
}

void Wave(QPainter& p, const QRectF& r, const QColor& c) {
  QPainterPath w;
  for (int i = 0; i <= 24; ++i) {
    const qreal x = r.left() + r.width() * i / 24.0;
    const qreal y = r.center().y() - std::sin(i / 24.0 * 4 * M_PI) * r.height() / 2 * (1 - i / 30.0);
    if (i == 0) w.moveTo(x, y);
    else w.lineTo(x, y);
  }
  p.setPen(QPen(c, 1.1));
  // Without this, drawPath would fill the open curve with whatever brush was set before.
  p.setBrush(Qt::NoBrush);
  p.drawPath(w);
}

void Sample(QPainter& p, bool stereo) {
  Bevel(p, QRectF(0.5, 1.5, 15, 13), QColor(36, 60, 44), true, 1.5);
  // Two curves of 4.5 units with a gap of 1 between them take up nearly the height of the single
  // mono curve.
  if (stereo) {
    Wave(p, QRectF(2, 3, 12, 4.5), QColor(120, 240, 140));
    Wave(p, QRectF(2, 8.5, 12, 4.5), QColor(120, 240, 140));
  } else {
    Wave(p, QRectF(2, 3.5, 12, 9), QColor(120, 240, 140));
  }
}

void Layers(QPainter& p, int count, const QColor& c) {
  // Runs from the rearmost card to the front one, so that card 0 ends up on top at the upper left
  // in the plain colour. With three cards the last is at (4.5, 6) and reaches 15.5 by 14; a fourth
  // would run past the 16-unit grid.
  for (int i = count - 1; i >= 0; --i)
    Bevel(p, QRectF(0.5 + i * 2, 1 + i * 2.5, 11, 8), c.lighter(100 + i * 12), true, 1);
}

void Note(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(5, 12.5), 2.6, 2);
  p.drawEllipse(QPointF(12, 11), 2.6, 2);
  p.fillRect(QRectF(6.8, 3, 1.3, 9.5), c);
  p.fillRect(QRectF(13.8, 1.5, 1.3, 9.5), c);
  QPainterPath beam;
  // The beam's corners repeat the outer edges and tops of the two stems (6.8 at y = 3, 15.1 at y =
  // 1.5), so moving a stem means moving these too.
  beam.moveTo(6.8, 3);
  beam.lineTo(15.1, 1.5);
  beam.lineTo(15.1, 4);
  beam.lineTo(6.8, 5.5);
  beam.closeSubpath();
  p.drawPath(beam);
}

// The colour c tints only the text lines; paper, outline and fold are the same for each caller.
void Page(QPainter& p, const QColor& c) {
  QPainterPath page;
  page.moveTo(3, 1);
  page.lineTo(10, 1);
  page.lineTo(13.5, 4.5);
  page.lineTo(13.5, 15);
  page.lineTo(3, 15);
  page.closeSubpath();
  p.setPen(QPen(QColor(90, 90, 90), 0.8));
  p.setBrush(Qt::white);
  p.drawPath(page);
  p.setBrush(QColor(215, 215, 215));
  QPainterPath fold;
  fold.moveTo(10, 1);
  fold.lineTo(10, 4.5);
  fold.lineTo(13.5, 4.5);
  fold.closeSubpath();
  p.drawPath(fold);
  p.setPen(QPen(c, 1));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(5, 7 + i * 2), QPointF(11.5, 7 + i * 2));
}

// Kinds 0, 2 and 3 have their own drawings. Any other value, including the 1 that FamilyIcons
// passes, gets the hard disk.
void Drive(QPainter& p, int kind) {
  switch (kind) {
    case 0: {  // floppy
      Bevel(p, QRectF(1.5, 1.5, 13, 13), QColor(50, 60, 80), true, 1);
      p.fillRect(QRectF(4.5, 1.5, 7, 5), QColor(190, 195, 205));
      p.fillRect(QRectF(8.5, 2.5, 2, 3), QColor(50, 60, 80));
      p.fillRect(QRectF(3.5, 9, 9, 5.5), Qt::white);
      break;
    }
    case 2: {  // CD
      p.setPen(QPen(QColor(120, 120, 130), 0.8));
      QConicalGradient g(QPointF(8, 8), 45);
      g.setColorAt(0, QColor(230, 230, 240));
      g.setColorAt(0.3, QColor(170, 210, 240));
      g.setColorAt(0.6, QColor(240, 210, 240));
      // Repeats the colour at position 0, so that no seam shows where the conical sweep closes.
      g.setColorAt(1, QColor(230, 230, 240));
      p.setBrush(g);
      p.drawEllipse(QPointF(8, 8), 7, 7);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
      break;
    }
    case 3: {  // removable cartridge
      Bevel(p, QRectF(1.5, 2.5, 13, 11), QColor(70, 70, 78), true, 2);
      p.fillRect(QRectF(4, 5, 8, 3), QColor(200, 200, 210));
      p.fillRect(QRectF(3, 10.5, 3, 1.2), pal::green);
      break;
    }
    default: {  // hard disk
      Bevel(p, QRectF(0.5, 4.5, 15, 8), QColor(150, 156, 166), true, 1.5);
      p.fillRect(QRectF(2, 10, 6, 1), QColor(90, 90, 90));
      p.setPen(Qt::NoPen);
      p.setBrush(pal::green);
      p.drawEllipse(QPointF(13, 10.5), 1, 1);
      break;
    }
  }
}

void Magnifier(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 70), 2.2, Qt::SolidLine, Qt::RoundCap));
  // The handle starts at about the rim of the lens: 6.5 + 5 * 0.707 is roughly 10.04 on both axes.
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(QColor(60, 60, 70), 1.4));
  p.setBrush(QColor(200, 230, 255, 200));
  p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
}

void AppIcon(QPainter& p) {
  Bevel(p, QRectF(0.5, 0.5, 15, 15), pal::panel, true, 3);
  p.setPen(QPen(pal::accent, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath v;
  v.moveTo(3.5, 4);
  v.lineTo(8, 12.5);
  v.lineTo(12.5, 4);
  p.drawPath(v);
}

void GenericNode(QPainter& p) {
  Bevel(p, QRectF(2, 2, 12, 12), pal::panelLight, true, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(pal::accent);
  p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
}

}  // namespace

// P is the Pictures reference that the VELMO_PICTURES macro names as the block's parameter.
VELMO_PICTURES(ProgramIcons) {
  P.Icon("Velmo", 128, Grid(AppIcon));
  P.Icon("Velmo", 208, Grid(AppIcon));
  P.Icon("Velmo", 156, Grid([](QPainter& p) {  // the hub and any node without an icon of its own
           Bevel(p, QRectF(1, 5, 14, 7), QColor(90, 96, 108), true, 2);
           for (int i = 0; i < 4; ++i) p.fillRect(QRectF(3 + i * 3, 7.5, 1.6, 2), pal::green);
         }));
  P.Icon("Velmo", 11015, Grid(GenericNode));
  P.Icon("Velmo", 249, Grid(Magnifier));
  P.Icon("Velmo", 250, Grid(Magnifier));
}

// One plug-in's node icons, shared drawings with the family's own ids.
static void FamilyIcons(Pictures& P, const std::string& m, bool older) {
  const QColor body = older ? QColor(160, 165, 175) : QColor(58, 62, 70);
  if (older) {
    P.Icon(m, 10006, Grid([=](QPainter& p) { Device(p, body, false); }));
    P.Icon(m, 10037, Grid([=](QPainter& p) { Device(p, body, true); }));
  } else {
    P.Icon(m, 10, Grid([=](QPainter& p) { Device(p, body, false); }));
    P.Icon(m, 20039, Grid([=](QPainter& p) { Device(p, QColor(30, 34, 40), false); }));
    P.Icon(m, 20006, Grid([=](QPainter& p) {
             Device(p, QColor(90, 40, 40), false);
             // These four wider pads are painted over the row of six white ones that Device has
             // just drawn, hiding most of it.
             for (int i = 0; i < 4; ++i) p.fillRect(QRectF(2 + i * 3.5, 10, 2.6, 2.3), QColor(240, 120, 80));
           }));
    P.Icon(m, 20037, Grid([=](QPainter& p) { Device(p, body, true); }));
  }
  // Icons common to both families sit at the same offset from this base, for example base + 13 is
  // 10013 or 20013, while ids such as 142 or 3003 are the same in both modules. Offsets 20 and 21
  // are taken by the editor window icons in MultiEditorPictures, so a new icon here needs another
  // one.
  const int base = older ? 10000 : 20000;
  P.Icon(m, 142, Grid(Chip));
  // One drawing is stored under both ids, so a change to it shows in both places.
  for (int id : {143, base + 13})
    P.Icon(m, id, Grid([](QPainter& p) {
             Folder(p, pal::folder, false);
             Emblem(p, "M", QColor(150, 80, 190));
           }));
  for (int id : {145, base + 12})
    P.Icon(m, id, Grid([](QPainter& p) {
             Folder(p, pal::folder, false);
             Emblem(p, "P", pal::blue);
           }));
  for (int id : {147, base + 11})
    P.Icon(m, id, Grid([](QPainter& p) {
             Folder(p, pal::folder, false);
             Emblem(p, "S", QColor(40, 140, 70));
           }));
  P.Icon(m, base + 16, Grid([](QPainter& p) {
           Folder(p, pal::folder, false);
           Emblem(p, "\u266A", QColor(200, 90, 40));
         }));
  // The open counterpart of the icon before it; emblem and colour must stay alike for the two to
  // read as one folder.
  P.Icon(m, base + 15, Grid([](QPainter& p) {
           Folder(p, pal::folder, true);
           Emblem(p, "\u266A", QColor(200, 90, 40));
         }));
  P.Icon(m, 144, Grid([](QPainter& p) { Layers(p, 3, QColor(150, 80, 190)); }));
  P.Icon(m, base + 8, Grid([](QPainter& p) { Layers(p, 1, QColor(150, 80, 190)); }));
  P.Icon(m, base + 14, Grid(Program));
  P.Icon(m, base + 9, Grid([](QPainter& p) { Sample(p, false); }));
  P.Icon(m, base + 10, Grid([](QPainter& p) { Sample(p, true); }));
  P.Icon(m, base + 17, Grid([](QPainter& p) { Note(p, QColor(200, 90, 40)); }));
  P.Icon(m, base + 30, Grid([](QPainter& p) { Drive(p, 0); }));
  P.Icon(m, base + 31, Grid([](QPainter& p) { Drive(p, 2); }));
  P.Icon(m, base + 35, Grid([](QPainter& p) { Drive(p, 3); }));
  P.Icon(m, 3003, Grid([](QPainter& p) { Drive(p, 1); }));
  P.Icon(m, base + 32, Grid([](QPainter& p) { Folder(p, QColor(200, 200, 190), false); }));
  P.Icon(m, base + 33, Grid([](QPainter& p) { Folder(p, QColor(200, 200, 190), true); }));
  P.Icon(m, base + 34, Grid([](QPainter& p) { Page(p, QColor(150, 150, 150)); }));
  // These ids exist only for the older family, so they are written out in full instead of being
  // built from base.
  if (older) {
    P.Icon(m, 10018, Grid([](QPainter& p) {
             Folder(p, pal::folder, false);
             Emblem(p, "C", QColor(60, 120, 160));
           }));
    P.Icon(m, 10019, Grid([](QPainter& p) {
             Folder(p, pal::folder, true);
             Emblem(p, "C", QColor(60, 120, 160));
           }));
    P.Icon(m, 3004, Grid([](QPainter& p) {  // scene
             Bevel(p, QRectF(1, 5, 14, 10), QColor(60, 120, 160), true, 1);
             // The dark bar ends at y = 5, exactly where the body begins, and the white stripes
             // fill its whole height to make a clapperboard.
             p.fillRect(QRectF(1, 2, 14, 3), QColor(30, 30, 30));
             for (int i = 0; i < 4; ++i) p.fillRect(QRectF(2 + i * 3.5, 2, 1.7, 3), Qt::white);
           }));
    P.Icon(m, 10036, Grid([](QPainter& p) { Page(p, QColor(60, 120, 160)); }));  // set list
  }
}

// The flag has to fit the module name, since it selects the id range as well as the body colour:
// false gives W26 the 20000 ids, true gives K34Device the 10000 ones.
VELMO_PICTURES(DeviceIcons) {
  FamilyIcons(P, "W26", false);
  FamilyIcons(P, "K34Device", true);
}

}  // namespace picgen
