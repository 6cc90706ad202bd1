// The 'WIND' resource: a window's bounds, procID, flags, reference value and title.
#pragma once

#include "toolkit/ui/windows.h"

constexpr int32_t kKivoWindowTemplateFixedSize = 18;  // before the title

struct KivoWindowTemplate {
  Rect bounds;
  int16_t procID;
  bool visible;
  bool goAway;
  int32_t refCon;
  unsigned char title[256];  // Pascal string
};

// Reads a 'WIND' resource's bytes; false when they are too short or the
// title runs past them.
bool KivoReadWindowTemplate(const uint8_t* bytes, int32_t size, KivoWindowTemplate* out);
