// Fuzz harness of PDF pages: the document opened, its pages counted and measured, the first rendered small.
#include "fuzz/support/fuzz_support.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  FuzzStartGraphics();
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  KivoPDFDocument* document = KivoOpenPDF(file.path(), nullptr);
  if (!document) return 0;
  const int16_t pages = KivoCountPDFPages(document);
  for (int16_t n = 1; n <= pages && n <= 3; ++n) {
    KivoPDFPage* page = KivoGetPDFPage(document, n);
    Rect r;
    if (!page || KivoGetPDFPageRect(page, &r) != noErr) continue;
    if (n == 1 && r.right > 0 && r.bottom > 0) {
      // At most about 100 pixels on the longer side.
      const float scale = 100.0f / static_cast<float>(r.right > r.bottom ? r.right : r.bottom);
      OSErr error = noErr;
      KivoDisposeOffscreen(KivoRenderPDFPage(page, scale, &error));
    }
  }
  KivoClosePDF(document);
  return 0;
}
