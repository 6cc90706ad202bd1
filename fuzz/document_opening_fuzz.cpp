// Fuzz harness of a document file opened as the Open command opens it: the bytes are the document, read with its settings and pages, its current page loaded by that page's settings, then each of its first pages selected in turn and its icon built by the idle step.
//
// The pages are the harness's own, beside the document in its folder:
// "page.png" (a staff cut-out of the fixture pages) and "page.pdf" (a narrow
// one-page PDF), so that the turns, inversion, thresholding, margins,
// despeckling, PDF page and scale of the file are what drive the loading.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/page_selection.h"
#include "fuzz/support/fuzz_pages.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// The harness's folder with its pages, made once.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string f = FuzzScratchFolder("document_opening");
    std::error_code ignored;
    std::filesystem::copy_file(ZINT_TEST_DATA "/recognition/staff-anke-pdf-key.png", f + "/page.png", ignored);
    // A page 1 x 10 points: 208 x 2075 pixels at scale 1.
    FuzzWritePdfPage(f + "/page.pdf", 1, 10);
    return f;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartRecognition(Folder());
  if (size > 1 << 16) return 0;
  const std::string document = Folder() + "/document.lfs";
  if (FILE* f = std::fopen(document.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  DefinitLargeurIcones(40);
  ChargeDocumentLfs(Folder().c_str(), "document.lfs", true);
  for (int16_t n = 0; n < ListePages.NbPages && n < 3; ++n) {
    SelectionnePage(n, true);
    CreeIconePageSuivante();
  }
  FuzzClosePages();
  return 0;
}
