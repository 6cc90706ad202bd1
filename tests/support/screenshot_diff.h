// Test helper: the pixels of a screenshot that differ from its reference image.
#pragma once

#include <cairo.h>

#include <cstdlib>
#include <string>

// Pixels of the screenshot that differ from the reference by more than
// `tolerance` in a channel; -1 when either cannot be read or the sizes differ.
// `total`, when given, receives the screenshot's pixel count.
inline int DifferingPixels(const std::string& shot, const std::string& reference, int tolerance = 2,
                           int* total = nullptr) {
  cairo_surface_t* a = cairo_image_surface_create_from_png(shot.c_str());
  cairo_surface_t* b = cairo_image_surface_create_from_png(reference.c_str());
  int bad = -1;
  if (cairo_surface_status(a) == CAIRO_STATUS_SUCCESS && cairo_surface_status(b) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
      cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b)) {
    bad = 0;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (total) *total = w * h;
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          if (std::abs(pa[y * sa + x * 4 + c] - pb[y * sb + x * 4 + c]) > tolerance) {
            ++bad;
            break;
          }
  }
  cairo_surface_destroy(a);
  cairo_surface_destroy(b);
  return bad;
}
