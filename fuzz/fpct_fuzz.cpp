// Fuzz harness of the text vector picture player: the frame and a playback into a small 32-bit and 8-bit port, straight and turned.
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/pictures/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzStartGraphics();
  // Inputs are the records after the signature; one that carries its own
  // signature is taken whole.
  static const char kSignature[] = "FPCTA\n";
  const bool whole = size >= 4 && std::memcmp(data, "FPCT", 4) == 0;
  const size_t head = whole ? 0 : sizeof kSignature - 1;
  Handle picture = NewHandle(static_cast<int32_t>(head + size), FourCC("fuzz"));
  if (!picture) return 0;
  std::memcpy(*picture, kSignature, head);
  if (size > 0) std::memcpy(*picture + head, data, size);
  Rect frame;
  KivoGetPictureFrame(picture, &frame);
  FuzzInEachPort([&] {
    const KivoFRect destination{0, 0, 40, 40};
    KivoPlayPicture(picture, &destination, nullptr, 0.0f);
    const Rect r{0, 0, 40, 40};
    DrawPicture(picture, &r);
    KivoPlayPicture(picture, &destination, nullptr, 30.0f);
  });
  DisposeHandle(picture);
  return 0;
}
