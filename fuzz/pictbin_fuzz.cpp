// Fuzz harness of the binary picture reader: opcodes played into a small 32-bit and 8-bit port, at its own frame and stretched.
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/pictures/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  if (size >= 4 && std::memcmp(data, "FPCT", 4) == 0) return 0;  // the text kind has its own harness
  FuzzStartGraphics();
  Handle picture = FuzzHandle(data, size, FourCC("fuzz"));
  if (!picture) return 0;
  Rect frame;
  KivoGetPictureFrame(picture, &frame);
  FuzzInEachPort([&] {
    const Rect r{0, 0, 40, 40};
    DrawPicture(picture, &r);
    const KivoFRect destination{0, 0, 40, 40};
    KivoBrowsePicture(picture, &destination, nullptr);
  });
  DisposeHandle(picture);
  return 0;
}
