// Fuzz harness of the BMP reader: headers, palette, rows and RLE8.
#include "fuzz/support/fuzz_support.h"
#include "recognition/bmp_reader.h"
#include "recognition/recognition_offscreens.h"
#include "services/error_reporting.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  FuzzStartGraphics();
  DefinitProcAfficheErreur(Quiet);
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  EstFichierBMP(file.path());
  KivoOffscreen* image = ChargeBMP(file.path());
  DisposeOffscreen(&image);
  return 0;
}
