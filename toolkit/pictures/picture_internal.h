// State shared by the files of the pictures layer: the FPCT recorder's last written state and the keyword table.
#pragma once

#include "toolkit/pictures/pictures.h"

struct _cairo;  // cairo_t

// Last state written into the FPCT picture of a port (kept in its recording record).
struct KivoFPCTState {
  RgnHandle clipCopy;
  float penWidth, penHeight;
  int32_t cap;
  uint16_t fore[4];
  uint16_t back[4];
  int16_t font;
  float size;
  float angle;
  uint8_t face;
  Pattern penPat, backPat, fillPat;
  bool failed;  // an append failed: the picture stops at its last whole record
};

struct KivoFPCTKeyword {
  int32_t code;
  const char* name;
};
extern const KivoFPCTKeyword kFPCTKeywords[15];

// Shape kinds of the picture hooks.
enum : int32_t {
  kShapeRect = 0,
  kShapeRoundRect = 1,
  kShapeArc = 2,
  kShapeOval = 3,
  kShapePoly = 4,
  kShapePath = 6,
};

// The binary picture recorder's own state (in the port's recording record).
bool KivoIsBinaryPicture(Handle h);

// One anti-aliased drawing on a port through its Cairo bridge context: the
// context in local points, its state saved and clipped to the port's clip and
// visible regions. Null for ports without 32-bit pixels. End restores it.
_cairo* KivoBeginPortDrawing(KivoPort* port);
void KivoEndPortDrawing(_cairo* cr);
