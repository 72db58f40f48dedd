#pragma once
// Drawing pieces the editor backgrounds share: the dial a pot's pointer turns on, recessed
// fields, light display cells and captions.
#include "PicGen.h"

namespace picgen {

// The dial a plain pot turns its pointer on (the pot draws only the pointer), for the pot's
// control rectangle.
void PotDial(QPainter& p, const QRect& r);
// A dark recessed field for a combo, a value box or a note field.
void DarkField(QPainter& p, const QRect& r);
// A light display cell for dark text.
void DisplayCell(QPainter& p, const QRect& r);
// A caption in the panel's caption colour, centred in r.
void Caption(QPainter& p, const QRectF& r, const QString& text, int pixelSize = 8);

}  // namespace picgen
