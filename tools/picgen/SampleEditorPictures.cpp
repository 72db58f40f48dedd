// The sample editor's background (208 x 210): name field, tuning with its mode key, root
// note, loop mode and play key, and the sample's facts below; and the editor's window icons.
#include <QLinearGradient>

#include "EditorPanelArt.h"
#include "PicGen.h"

namespace picgen {
namespace {

QImage SampleEditor() {
  QImage img = Opaque(208, 210, pal::panel);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  QLinearGradient g(0, 0, 0, 210);
  g.setColorAt(0, pal::panelLight);
  g.setColorAt(1, pal::panelDark);
  p.fillRect(QRect(0, 0, 208, 210), g);
  // Name and channels.
  DarkField(p, QRect(8, 8, 102, 14));
  Caption(p, QRectF(114, 8, 62, 14), "CHANNELS");
  // Tuning: the pot pair and its value box, the coarse/fine key beside its caption.
  Caption(p, QRectF(6, 34, 42, 14), "COARSE");
  Caption(p, QRectF(10, 100, 52, 10), "TUNE");
  DarkField(p, QRect(17, 82, 40, 16));
  // Root note.
  Caption(p, QRectF(85, 34, 42, 12), "ROOT");
  DarkField(p, QRect(87, 82, 40, 16));
  // Loop mode and audition.
  Caption(p, QRectF(142, 40, 52, 12), "LOOP");
  DarkField(p, QRect(142, 55, 52, 15));
  // The facts of the sample.
  p.setPen(QColor(14, 15, 18));
  p.drawLine(6, 113, 202, 113);
  p.setPen(QColor(90, 96, 108));
  p.drawLine(6, 114, 202, 114);
  const char* rows[] = {"LENGTH", "RATE", "BITS", "REGIONS"};
  for (int i = 0; i < 4; ++i) {
    Label(p, QRectF(8, 122 + 20 * i, 72, 14), rows[i], 9, QColor(200, 206, 216), Qt::AlignLeft | Qt::AlignVCenter,
          true);
    DarkField(p, QRect(84, 122 + 20 * i, 96, 14));
  }
  return img;
}

// A waveform icon.
void WaveIcon(QPainter& p, int s) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const qreal u = s / 16.0;
  p.setPen(Qt::NoPen);
  p.setBrush(pal::panelLight);
  p.drawRoundedRect(QRectF(0.5 * u, 0.5 * u, 15 * u, 15 * u), 2 * u, 2 * u);
  QPainterPath wave;
  wave.moveTo(2 * u, 8 * u);
  const qreal peaks[] = {3, 12, 5, 10, 7, 9};
  for (int i = 0; i < 6; ++i) wave.lineTo((3 + i * 2) * u, (i % 2 ? 16 - peaks[i] : peaks[i]) * u);
  wave.lineTo(14 * u, 8 * u);
  p.setPen(QPen(pal::accent, std::max<qreal>(1, 1.2 * u)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
}

}  // namespace

VELMO_PICTURES(SampleEditorPictures) {
  // The sample editor draws from the device's program theme; the panel theme carries it too.
  for (const char* m : {"W26Program", "W26Panel"}) P.Bitmap(m, 13950, SampleEditor());
  P.Icon("W26", 20040, WaveIcon);
  P.Icon("W26", 20041, WaveIcon);
}

}  // namespace picgen
