// Fuzz harness of the page clipboard's reader: the bytes as a 'Tsfs' entry turned back into a page record.
#include <cstddef>
#include <cstdint>

#include "app/page_clipboard.h"
#include "toolkit/base/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  PageDocument page{};
  if (LitPageScrap(data, static_cast<int32_t>(size), &page)) {
    // The names are ended within their fields; the areas are the page's own.
    volatile size_t n = 0;
    for (const char* c = page.NomFichier; *c; ++c) n = n + 1;
    for (const char* c = page.LibPath; *c; ++c) n = n + 1;
    if (page.Aires) DisposeHandle(page.Aires);
  }
  return 0;
}
