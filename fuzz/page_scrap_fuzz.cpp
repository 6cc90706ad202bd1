// Fuzz harness of the page clipboard's reader: the bytes as a 'Tsfs' entry turned back into a page record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/page_clipboard.h"
#include "recognition/page_list.h"
#include "toolkit/base/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  PageDocument page{};
  if (LitPageScrap(data, static_cast<int32_t>(size), &page)) {
    // The names are ended within their fields; the areas are the page's own.
    volatile size_t n = 0;
    for (const char* c = page.NomFichier; *c; ++c) n = n + 1;
    for (const char* c = page.LibPath; *c; ++c) n = n + 1;
    // The PDF scale is a scale or none, with one of the three meanings; a
    // scale the user's is one.
    const float echelle = page.ForceEchellePdf;
    if (!std::isfinite(echelle) || echelle < 0.0f || page.SensEchellePdf > kEchellePdfAncienne ||
        (page.SensEchellePdf == kEchellePdfChoisie && !(echelle > 0.0f)))
      std::abort();
    // Copied again, the page pastes with the same scale and meaning.
    std::vector<uint8_t> entree(size);
    PageDocument encore{};
    if (EcritPageScrap(&page, entree.data(), static_cast<int32_t>(size)) != static_cast<int32_t>(size) ||
        !LitPageScrap(entree.data(), static_cast<int32_t>(size), &encore) ||
        std::memcmp(&encore.ForceEchellePdf, &echelle, sizeof echelle) != 0 ||
        encore.SensEchellePdf != page.SensEchellePdf)
      std::abort();
    if (encore.Aires) DisposeHandle(encore.Aires);
    if (page.Aires) DisposeHandle(page.Aires);
  }
  return 0;
}
