// Test helper: a port's whole buffer written as PNG and compared with a reference image beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "toolkit/graphics/quickdraw.h"

// Writes the window's whole buffer (frame included) as PNG.
inline void WritePortPng(const KivoPort* port, const std::string& path) {
  const int w = port->bufferWidth, h = port->bufferHeight;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p;
      std::memcpy(&p, port->bufferBase + y * port->rowStride + x * 4, 4);
      p |= 0xFF000000u;
      std::memcpy(data + y * stride + x * 4, &p, 4);
    }
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

// Compares the buffer with tests/<area>/images/<name>-ref.png: a pixel
// differs when a channel is off by more than `tolerance`, and at most
// `allowed` pixels may differ (text drawn through the system's fonts needs
// both). The actual image is written beside the build on a mismatch.
// ZINT_UPDATE_REFS=1 writes the reference instead and fails: a picture is
// never compared with the one just written from it, and a new reference
// passes only once it has been looked at and the test run again.
// `within`, when given, is a rect of the port (local coordinates) outside
// which nothing is compared: a part drawn the same on every machine (the
// music font's glyphs) is held to an exact count there while the whole
// picture, with the system's text, keeps a slack of its own.
inline ::testing::AssertionResult MatchesReferencePng(const KivoPort* port, const std::string& area,
                                                      const std::string& name, int tolerance = 2,
                                                      int allowed = 0, const Rect* within = nullptr) {
  const std::string ref = std::string(ZINT_TEST_DATA) + "/../" + area + "/images/" + name + "-ref.png";
  if (std::getenv("ZINT_UPDATE_REFS")) {
    WritePortPng(port, ref);
    return ::testing::AssertionFailure() << "reference " << ref
                                         << " written: look at it, then run the test without ZINT_UPDATE_REFS";
  }
  const std::filesystem::path outFolder = std::filesystem::path(ZINT_BUILD_DIR) / (area + "_png");
  std::filesystem::create_directories(outFolder);
  const std::string actual = (outFolder / (name + ".png")).string();
  cairo_surface_t* s = cairo_image_surface_create_from_png(ref.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    WritePortPng(port, actual);
    return ::testing::AssertionFailure() << "no reference " << ref << "; actual in " << actual;
  }
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (w != port->bufferWidth || h != port->bufferHeight) {
    cairo_surface_destroy(s);
    WritePortPng(port, actual);
    return ::testing::AssertionFailure() << "size " << port->bufferWidth << "x" << port->bufferHeight
                                         << " against " << w << "x" << h;
  }
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // The rect in the buffer, whose frame stands before the content.
  int left = 0, top = 0, right = w, bottom = h;
  if (within) {
    const auto offset = static_cast<int>(port->contentBase - port->bufferBase);
    const int dx = offset % port->rowStride / 4, dy = offset / port->rowStride;
    left = std::max(0, within->left - port->portRect.left + dx);
    top = std::max(0, within->top - port->portRect.top + dy);
    right = std::min(w, within->right - port->portRect.left + dx);
    bottom = std::min(h, within->bottom - port->portRect.top + dy);
  }
  int bad = 0, firstX = -1, firstY = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      uint32_t a, b;
      std::memcpy(&a, port->bufferBase + y * port->rowStride + x * 4, 4);
      std::memcpy(&b, data + y * stride + x * 4, 4);
      for (int c = 0; c < 24; c += 8) {
        if (std::abs(static_cast<int>((a >> c) & 0xFF) - static_cast<int>((b >> c) & 0xFF)) > tolerance) {
          if (!bad++) firstX = x, firstY = y;
          break;
        }
      }
    }
  cairo_surface_destroy(s);
  if (bad <= allowed) return ::testing::AssertionSuccess();
  WritePortPng(port, actual);
  return ::testing::AssertionFailure() << bad << " pixels differ, first at " << firstX << "," << firstY
                                       << "; actual in " << actual;
}

