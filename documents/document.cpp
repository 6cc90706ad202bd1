// The open document's state.
#include "documents/document.h"

#include "recognition/record_tables.h"
#include "toolkit/base/memory.h"

ListePagesRecord ListePages;

PageDocument* PageDuDocument(int16_t n) {
  if (!ListePages.Pages || n < 0 || n >= ListePages.NbPages) return nullptr;
  return reinterpret_cast<PageDocument*>(*ListePages.Pages) + n;
}

void InitPageDocument(PageDocument* entree) {
  if (!entree) return;
  // A new page inherits the last page's settings; the first gets the defaults.
  if (ListePages.NbPages > 0) {
    const PageDocument* derniere = PageDuDocument(ListePages.NbPages - 1);
    if (derniere != entree) *entree = *derniere;
  } else {
    *entree = PageDocument{};
    entree->Seuillage = 0;
    entree->Seuil = 182000;
    entree->MangeMarge = 1;
    entree->Depoussiere = 0;
    entree->NiveauDepoussiere = 3;
  }
  entree->VideoInverse = -1;
  entree->FichierImage = nullptr;
  entree->FichierPortees = nullptr;
  entree->HauteurIcone = 16;
  entree->QualiteConnue = 0;
  entree->Aires = nullptr;
}

int16_t AjouteEntreePage() {
  const int16_t n =
      AjouteEnregistrement(&ListePages.Pages, &ListePages.NbPages, sizeof(PageDocument), FourCC("NHM6"));
  if (n < 0) return -1;
  // The new entry is filled from the pages before it, then counted.
  ListePages.NbPages = n;
  InitPageDocument(reinterpret_cast<PageDocument*>(*ListePages.Pages) + n);
  ListePages.NbPages = static_cast<int16_t>(n + 1);
  return n;
}
