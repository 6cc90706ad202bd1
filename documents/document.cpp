// The open document's state: emptying it, its modified flag, its page entries and the application's hooks.
#include "documents/document.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "documents/command_area_list.h"
#include "documents/page_selection.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "services/temporary_files.h"
#include "toolkit/base/memory.h"

namespace {

CrochetsDocument gCrochets{};

}  // namespace

void DefinitCrochetsDocument(const CrochetsDocument* crochets) { gCrochets = crochets ? *crochets : CrochetsDocument{}; }
const CrochetsDocument& Crochets() { return gCrochets; }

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
  // The copied icon is the last page's: the new entry has none of its own yet.
  entree->Icone = nullptr;
  entree->IconeFaite = 0;
  entree->VideoInverse = -1;
  entree->FichierImage = nullptr;
  entree->FichierPortees = nullptr;
  entree->HauteurIcone = 16;
  entree->QualiteConnue = 0;
  entree->Aires = nullptr;
}

void BorneReglagesPage(PageDocument* entree) {
  if (!entree) return;
  if (entree->NbRotations < 0 || entree->NbRotations > 3) entree->NbRotations = 3;
  entree->VideoInverse = std::clamp<int16_t>(entree->VideoInverse, -1, 1);
  entree->Seuillage = entree->Seuillage ? 1 : 0;
  entree->MangeMarge = entree->MangeMarge ? 1 : 0;
  entree->Depoussiere = entree->Depoussiere ? 1 : 0;
  entree->Seuil = std::clamp(entree->Seuil, kSeuilMinimum, kSeuilMaximum);
  entree->NiveauDepoussiere = std::clamp(entree->NiveauDepoussiere, kNiveauDepoussiereMinimum, kNiveauDepoussiereMaximum);
  if (!(entree->ForceEchellePdf > 0.0f) || !std::isfinite(entree->ForceEchellePdf)) entree->ForceEchellePdf = 0.0f;
}

int16_t AjouteEntreePage() {
  constexpr auto kTaille = static_cast<int64_t>(sizeof(PageDocument));
  const int16_t n = ListePages.NbPages;
  if (n < 0 || n == INT16_MAX) return -1;
  const int64_t voulue = (n + 1) * kTaille;
  if (!ListePages.Pages) {
    ListePages.Pages = NewHandleClear(static_cast<int32_t>(voulue), FourCC("NHM6"));
    if (!ListePages.Pages) return -1;
  } else if (GetHandleSize(ListePages.Pages) < voulue) {
    // The table grows by half its entries at a time, not by one: a document
    // read page by page would otherwise copy its whole table for each page.
    const int64_t place = std::min<int64_t>(std::max<int64_t>(voulue, (n + n / 2 + 1) * kTaille), INT16_MAX * kTaille);
    SetHandleSize(ListePages.Pages, static_cast<int32_t>(place));
    if (MemError() != noErr || GetHandleSize(ListePages.Pages) != place) {
      SetHandleSize(ListePages.Pages, static_cast<int32_t>(voulue));
      if (MemError() != noErr || GetHandleSize(ListePages.Pages) < voulue) return -1;
    }
  }
  std::memset(static_cast<void*>(reinterpret_cast<PageDocument*>(*ListePages.Pages) + n), 0, sizeof(PageDocument));
  // The new entry is filled from the pages before it, then counted.
  InitPageDocument(reinterpret_cast<PageDocument*>(*ListePages.Pages) + n);
  ListePages.NbPages = static_cast<int16_t>(n + 1);
  return n;
}

void VideDocument() {
  for (int16_t i = 0; i < ListePages.NbPages; ++i) {
    PageDocument* page = PageDuDocument(i);
    if (page->Icone) DisposeOffscreen(&page->Icone);
    FermeFichierImagePage(page);
    DisposeFichierTemporaire(page->FichierPortees);
    page->FichierPortees = nullptr;
    LibereAiresCommande(i);
  }
  if (ListePages.Pages) DisposeHandle(ListePages.Pages);
  ListePages.Pages = nullptr;
  FermeImageCourante();
  const bool marque = ListePages.Modifie != 0;
  std::memset(static_cast<void*>(&ListePages), 0, sizeof ListePages);
  // The page-list window's mark follows the flag.
  if (marque && gCrochets.MarqueListeModifiee) gCrochets.MarqueListeModifiee(false);
  InitReglagesDefaut();
}

void MarqueDocumentModifie() {
  if (ListePages.Modifie) return;
  ListePages.Modifie = 1;
  if (gCrochets.MarqueListeModifiee) gCrochets.MarqueListeModifiee(true);
  if (gCrochets.TitreFenetrePage) gCrochets.TitreFenetrePage();
}

void MarqueDocumentNonModifie() {
  if (!ListePages.Modifie) return;
  ListePages.Modifie = 0;
  if (gCrochets.MarqueListeModifiee) gCrochets.MarqueListeModifiee(false);
  if (gCrochets.TitreFenetrePage) gCrochets.TitreFenetrePage();
}

void SupprimeEntreePage(int16_t n) {
  if (!PageDuDocument(n)) return;
  LibereAiresCommande(n);
  auto* pages = reinterpret_cast<PageDocument*>(*ListePages.Pages);
  std::memmove(static_cast<void*>(pages + n), pages + n + 1,
               static_cast<size_t>(ListePages.NbPages - n - 1) * sizeof(PageDocument));
  --ListePages.NbPages;
  SetHandleSize(ListePages.Pages, ListePages.NbPages * static_cast<int32_t>(sizeof(PageDocument)));
  MarqueDocumentModifie();
}
