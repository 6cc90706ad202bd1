// The open document's state.
#include "documents/document.h"

#include <cstdint>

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
  if (ListePages.NbPages >= INT16_MAX) return -1;
  const int32_t taille = (ListePages.NbPages + 1) * static_cast<int32_t>(sizeof(PageDocument));
  if (!ListePages.Pages) {
    ListePages.Pages = NewHandleClear(taille, FourCC("NHM6"));
    if (!ListePages.Pages) return -1;
  } else {
    SetHandleSize(ListePages.Pages, taille);
    if (MemError() != noErr) return -1;
  }
  const int16_t n = ListePages.NbPages;
  // The new entry copies the last one before it is counted.
  PageDocument* entree = reinterpret_cast<PageDocument*>(*ListePages.Pages) + n;
  InitPageDocument(entree);
  ListePages.NbPages = static_cast<int16_t>(n + 1);
  return n;
}
