#pragma once
// Fixtures of the tab strip, selector, meter and keyboard tests, on top of the view fixture of
// the pot and button tests.
#include <QImage>

#include "Controls2Support.h"

namespace ctl4 {

using namespace ctl2;

// A picture of side-by-side bands: band k spans [edges[k], edges[k+1]) and is filled with
// StripColour(k).
QImage Bands(std::initializer_list<int> edges, int height);
// Leaves Shift (and Ctrl) as the last keys the view saw with an input event.
void SetKeys(CSurfaceContainer* view, bool shift, bool control = false);
inline QRgb Opaque(QRgb c) { return c | 0xFF000000u; }

}  // namespace ctl4
