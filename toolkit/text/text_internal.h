// Shared state and helpers inside the text layer (not for other layers).
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/text.h"

// Metrics of face `index` of a font file in thousandths of the em.
bool KivoMeasureFontFile(const char* path, int index, int32_t* ascent, int32_t* descent, int32_t* leading,
                         int32_t* maxWidth);
// The family name the text engine asks for a font number (file fonts: the
// family their file declares), or null when the table has no font at all.
const char* KivoEngineFamily(int16_t number);

// Draws a laid-out line (a PangoLayoutLine) at (x, y) of a Cairo context in
// the colour given; with the shadow face bit, first a half-transparent copy
// moved right and up by a tenth of the size (at least one pixel).
void KivoCoreTextDrawLine(void* cairo, void* line, uint8_t face, float size, const RGBColor& colour, float x, float y);
