/*
 * Draws test strips and gives each test a shown, active view holding one recording surface. SetUp
 * saves the shared doRoundControl flag and TearDown puts it back, so a test's change to it doesn't
 * reach the next. Fresh swaps the surface but keeps the view.
 */
#include "Controls2Support.h"

#include <QPainter>

namespace ctl2 {

// From frame 0 up, red stays in 20-249, green in 21-200 and blue in 40-220, so no frame is black
// like the gaps.
QRgb StripColour(int frame) { return qRgb(20 + (frame * 37) % 230, 200 - (frame * 11) % 180, 40 + frame % 7 * 30); }

QImage Strip(int frames, int w, int h, int gap) {
  // Each frame, the last included, is followed by its gap: 3 frames of width 10 with gap 2 make 36
  // pixels.
  QImage img((w + gap) * frames, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  for (int k = 0; k < frames; ++k) p.fillRect((w + gap) * k, 0, w, h, QColor(StripColour(k)));
  return img;
}

Param::Param(CParamVal v, short lo, short hi) : param(v, &name, lo, hi, 0x20, 7, &Param::Callback, this, nullptr) {}

void Param::Callback(CIntParameter*, void* ctx, unsigned char, unsigned char) { ++static_cast<Param*>(ctx)->calls; }

void ViewFixture::SetUp() {
  savedRound = CComCtrls::doRoundControl;
  view = new CSurfaceContainer();
  view->Create(nullptr, CRect(0, 0, 300, 200), "test", &module, nullptr, 0, false);
  view->resize(300, 200);
  view->show();
  view->OnActive(true);
  surface = new RecordingSurface(view, CRect(10, 20, 300, 200), 0, true);
  view->AddSurface(surface);
}

void ViewFixture::Fresh() {
  delete surface;
  surface = new RecordingSurface(view, CRect(10, 20, 300, 200), 0, true);
  view->AddSurface(surface);
}

void ViewFixture::TearDown() {
  delete view;
  CComCtrls::doRoundControl = savedRound;
}

QRgb ViewFixture::Pixel(int x, int y) { return view->Compose().pixel(x, y) | 0xFF000000u; }

}  // namespace ctl2
