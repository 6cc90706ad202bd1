// Fuzz harness of pixel pattern data ('ppat'), read, copied and painted with.
#include "fuzz/support/fuzz_support.h"
#include "tests/graphics/support/test_port.h"
#include "toolkit/graphics/offscreens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzStartGraphics();
  PixPatHandle pattern = KivoPixPatFromResourceData(data, static_cast<int32_t>(size));
  if (!pattern) return 0;
  PixPatHandle copy = KivoDuplicatePixPat(pattern);
  {
    // Each port lives in its own block, so it is gone before the patterns set in it are disposed
    // of below.
    TestPort port(24, 24);
    PenPixPat(pattern);
    const Rect r{1, 3, 20, 22};
    PaintRect(&r);
    PenNormal();
  }
  {
    TestPort port(24, 24, 8);
    // Without a copy the original becomes the background, so the erase into the 8-bit port runs
    // either way.
    BackPixPat(copy ? copy : pattern);
    const Rect r{0, 0, 24, 24};
    EraseRect(&r);
  }
  if (copy) KivoDisposePattern(copy);
  KivoDisposePattern(pattern);
  return 0;
}
