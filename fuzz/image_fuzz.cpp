// Fuzz harness of image decoding (every format the platform's decoder reads) into off-screens.
#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  FuzzStartGraphics();
  static const bool installed = [] {
    KivoInstallImageDecoding();
    // Large enough for every real case the corpus holds, small enough that
    // one input stays within the fuzzer's memory limit.
    KivoSetMaxImagePixels(int64_t{1} << 24);
    return true;
  }();
  (void)installed;
  Handle bytes = FuzzHandle(data, size, FourCC("fuzz"));
  if (!bytes) return 0;
  KivoOffscreen* image = KivoImageToOffscreen(bytes);
  KivoDisposeOffscreen(image);
  DisposeHandle(bytes);
  return 0;
}
