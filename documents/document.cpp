// The open document's state: emptying it, its modified flag, its page entries and the application's hooks.
#include "documents/document.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "documents/command_area_list.h"
#include "documents/page_selection.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/record_tables.h"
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
  const int16_t n =
      AjouteEnregistrement(&ListePages.Pages, &ListePages.NbPages, sizeof(PageDocument), FourCC("NHM6"));
  if (n < 0) return -1;
  // The new entry is filled from the pages before it, then counted.
  ListePages.NbPages = n;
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
