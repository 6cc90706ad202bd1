// Fuzz harness of picture playback: any bytes as a picture (either kind), its frame and a drawing into a small 32-bit and 8-bit port.
#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/pictures/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzStartGraphics();
  Handle picture = FuzzHandle(data, size, FourCC("fuzz"));
  if (!picture) return 0;
  Rect frame;
  KivoGetPictureFrame(picture, &frame);
  FuzzInEachPort([&] {
    const Rect r{0, 0, 40, 40};
    DrawPicture(picture, &r);
    const KivoFRect destination{-10, -10, 50, 50};
    KivoPlayPicture(picture, &destination, nullptr, 0.0f);
  });
  DisposeHandle(picture);
  return 0;
}
