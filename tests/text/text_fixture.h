// Test helpers of the text layer: the layer started on the staged fonts, ink boxes of drawn ports.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/graphics/support/test_port.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

// Graphics started afresh, the text layer on the application's staged fonts.
class TextLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsForTest();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
  }
  void TearDown() override { KivoResetGraphicsHooks(); }
};

// Bounding box of the non-white pixels of a port's buffer, in buffer pixels
// (left, top, right, bottom inclusive); false when nothing is drawn.
struct InkBox {
  int32_t left = 0, top = 0, right = -1, bottom = -1;
  bool Empty() const { return right < left; }
  int32_t Height() const { return bottom - top; }
};

inline InkBox InkOf(const TestPort& port, uint32_t ground = 0xFFFFFFFFu) {
  InkBox box{1 << 30, 1 << 30, -1, -1};
  const KivoPort* p = const_cast<TestPort&>(port).port();
  for (int32_t y = 0; y < p->bufferHeight; ++y) {
    for (int32_t x = 0; x < p->bufferWidth; ++x) {
      if (port.Pixel(x, y) == ground) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  if (box.right < 0) return InkBox{};
  return box;
}

inline void PenAt(KivoPort* port, float h, float v) {
  MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(v));
  port->penLocH = h;
  port->penLocV = v;
}
