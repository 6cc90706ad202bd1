// The open document's page list and its entries.
#include "recognition/page_list.h"

#include "services/progress.h"

ListePagesRecord ListePages;

namespace {

// The progress estimate counts in the document's own counters, from the
// first page processed on, whoever processes it.
[[maybe_unused]] const bool gCompteursPages = (DefinitCompteursPages(&ListePages.NbPagesTraites, &ListePages.DureeTraitementTotal), true);

}  // namespace

PageDocument* PageDuDocument(int16_t n) {
  if (!ListePages.Pages || n < 0 || n >= ListePages.NbPages) return nullptr;
  return reinterpret_cast<PageDocument*>(*ListePages.Pages) + n;
}
