// Icons: one-bit 'ICON' and colour 'cicn' resources loaded, plotted with and without masks, and disposed.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// The in-memory colour icon: a handle holding the headers below, then the
// mask bytes (inverted), the one-bit image bytes and the pixel bytes.
struct KivoColorIconHeader {
  PixMap pixMap;   // base address set at plot time
  BitMap mask;
  BitMap bits;
  Handle table;    // CTabHandle, native words
  Handle sizes;    // three uint16: mask, image and pixel byte counts
};
using KivoColorIcon = Handle;

Handle GetIcon(int16_t id);
void PlotIcon(const Rect* r, Handle icon);
// Small icon `index` of a handle of 32-byte one-bit 16 x 16 icons, ORed in
// black at the point (its top-left); the drawing state is kept. An index
// past the handle's end draws nothing.
void KivoPlotSmallIcon(Handle icons, int16_t index, Point where);
KivoColorIcon GetCIcon(int16_t id);
// The colour icon of 'cicn' resource data read big-endian; 0 when any part
// lies outside the data or is inconsistent.
KivoColorIcon KivoColorIconFromData(const uint8_t* data, int32_t size);
void KivoPlotCIconMode(const Rect* r, KivoColorIcon icon, int16_t mode);
void KivoPlotCIconBW(const Rect* r, KivoColorIcon icon);
void DisposeCIcon(KivoColorIcon icon);
