// Fuzz harness of a page recognised whole: the bytes are a page file (a BMP, a PNG or any image the program reads), the open document's one page, loaded and recognised as the Recognise command does it: thresholding, staves, symbols, systems and bars, the result file and its conversion into the music file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "documents/page_drivers.h"
#include "fuzz/support/fuzz_pages.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The page file, the result and the music files live in the harness's own folder.
  static const std::string folder = FuzzScratchFolder("page_recognition");
  FuzzStartRecognition(folder);
  if (size > 1 << 20) return 0;
  if (FuzzOpenPage(folder, data, size)) ReconnaitPage(0);
  FuzzClosePages();
  return 0;
}
