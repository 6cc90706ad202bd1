// Fuzz harness of the page quality measure: the bytes are a page file, the open document's one page, loaded and measured as the image-quality dialog measures the current page (its staff search, the four scores and the overall one), then once more from the image read back from its spool.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/quality_dialogs.h"
#include "fuzz/support/fuzz_pages.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = FuzzScratchFolder("page_quality");
  FuzzStartRecognition(folder);
  if (size > 1 << 20) return 0;
  if (FuzzOpenPage(folder, data, size)) {
    QualitePageCourante();
    // The measure gives the page's image back from its spool: measured again.
    InvalideQualitePage();
    QualitePageCourante();
  }
  FuzzClosePages();
  return 0;
}
