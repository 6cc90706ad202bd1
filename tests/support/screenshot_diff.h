// Test helper: the pixels of a screenshot that differ from its reference image.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// What DifferingFromReference answers when it wrote the reference instead of
// comparing: no count of pixels, so no test takes it for a match.
constexpr int kReferenceWritten = -2;

// The differing pixels of the screenshot against its reference. With
// ZINT_UPDATE_REFS=1 the screenshot becomes the reference and nothing is
// compared (kReferenceWritten): a picture is never compared with the one
// just written from it, and a new reference passes only once it has been
// looked at and the test run again.
inline int DifferingFromReference(const std::string& shot, const std::string& reference, int tolerance = 2,
                                  int* total = nullptr) {
  if (std::getenv("ZINT_UPDATE_REFS")) {
    std::error_code error;
    std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing, error);
    std::fprintf(stderr, "reference %s written from %s: look at it, then run the test without ZINT_UPDATE_REFS\n",
                 reference.c_str(), shot.c_str());
    return kReferenceWritten;
  }
  return DifferingPixels(shot, reference, tolerance, total);
}
