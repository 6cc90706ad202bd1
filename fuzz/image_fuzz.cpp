// Fuzz harness of image files (every format the platform's decoder reads) loaded as the program loads them: as a page image by path (the row-by-row readers) and as decoded bytes into an off-screen, with the program's own size limit.
#include "fuzz/support/fuzz_support.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "services/error_reporting.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  FuzzStartGraphics();
  static const bool installed = (KivoInstallImageDecoding(), DefinitProcAfficheErreur(Quiet), true);
  (void)installed;
  // A page file: read band by band into an 8-bit page image, each index counted.
  FuzzFile file(data, size);
  if (file.ok()) {
    int64_t counts[256];
    KivoOffscreen* page = ChargeImageEn8(file.path(), counts);
    if (page) DisposeOffscreen(&page);
  }
  // Bytes in memory (theme images, pictures): decoded whole into an off-screen.
  Handle bytes = FuzzHandle(data, size, FourCC("fuzz"));
  if (!bytes) return 0;
  KivoOffscreen* image = KivoImageToOffscreen(bytes);
  KivoDisposeOffscreen(image);
  DisposeHandle(bytes);
  return 0;
}
