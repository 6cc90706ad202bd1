// A Cairo context over the current port's 32-bit pixels for one anti-aliased drawing call (private to this layer).
//
// Stand-in for the port's own Cairo surface: once ports carry a Cairo bridge,
// KivoAACairoTarget is replaced by the bridge's context call.
#pragma once

#include <cairo.h>

#include "toolkit/graphics/quickdraw.h"

class KivoAACairoTarget {
 public:
  // Wraps the current port's buffer with the effective clip applied and the
  // port's local coordinates set up; ok() is false for ports without 32-bit pixels.
  KivoAACairoTarget();
  ~KivoAACairoTarget();
  KivoAACairoTarget(const KivoAACairoTarget&) = delete;
  KivoAACairoTarget& operator=(const KivoAACairoTarget&) = delete;
  bool ok() const { return cr_ != nullptr; }
  cairo_t* cr() { return cr_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};
