// The open document's state.
#include "documents/document.h"

ListePagesRecord ListePages;

PageDocument* PageDuDocument(int16_t n) {
  if (!ListePages.Pages || n < 0 || n >= ListePages.NbPages) return nullptr;
  return reinterpret_cast<PageDocument*>(*ListePages.Pages) + n;
}
