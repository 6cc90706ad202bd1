// The Image menu: turns of the current page's image and the settings that steer its loading (inversion, margins, despeckling, thresholding).
#include <algorithm>

#include "app/commands/commands.h"
#include "app/page_window.h"
#include "app/quality_dialogs.h"
#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/page_selection.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/pdf_page_scale.h"
#include "recognition/staff_table.h"
#include "services/temporary_files.h"
#include "toolkit/graphics/offscreens.h"

namespace {

constexpr int32_t kPasSeuil = 20000;

// Turns the page by quarter turns clockwise (2 a half turn, -1
// anticlockwise) and loads it again from its file with its new turn, as a
// fresh load of the turned image would: its margins, thresholding and
// despeckling are found on the page as it now stands (margin removal reads
// columns and rows differently, so the cleaned image turned is not that
// page), and so are its quality and a PDF page's automatic scale. Its
// spool and the results of a reading before the turn go; its command areas
// turn with it. (An undo brings all of it back.)
void TournePage(PageDocument* page, int16_t quarts) {
  MemoriseAnnulation(kAnnulationDocument);
  const int16_t largeur = KivoOffscreenWidth(ListePages.ImageCourante);
  const int16_t hauteur = KivoOffscreenHeight(ListePages.ImageCourante);
  page->NbRotations = static_cast<int16_t>((page->NbRotations + quarts) & 3);
  // A PDF page's scale comes back to automatic, measured on the staves as
  // they now stand; a half turn keeps their spacing, and so the scale.
  if ((quarts & 1) && EstFichierPdf(page->NomFichier)) EchellePdfAutomatique(page);
  DisposeFichierTemporaire(page->FichierPortees);
  page->FichierPortees = nullptr;
  EffacePortees();
  TourneAiresCommande(ListePages.PageCourante, static_cast<int16_t>(quarts & 3), largeur, hauteur);
  SelectionnePage(ListePages.PageCourante, true);
  CreeIconePageCourante();
  RedessineFenetrePage();
  MarqueDocumentModifie();
  InvalideQualitePage();
}

// The new value of one loading setting; false when the item changes none
// or the value would leave its range.
bool NouveauReglage(const PageDocument* page, int16_t item, int32_t* valeur) {
  switch (item) {
    case 7: *valeur = page->VideoInverse ^ 1; return true;
    case 9: *valeur = page->MangeMarge ^ 1; return true;
    case 11: *valeur = page->Depoussiere ^ 1; return true;
    case 15: *valeur = page->Seuillage ^ 1; return true;
    case 12:
    case 13:
      *valeur = std::clamp<int32_t>(page->NiveauDepoussiere + (item == 12 ? 1 : -1), kNiveauDepoussiereMinimum,
                                    kNiveauDepoussiereMaximum);
      return *valeur != page->NiveauDepoussiere;
    case 16:
    case 17:
      *valeur = static_cast<int32_t>(std::clamp<int64_t>(
          static_cast<int64_t>(page->Seuil) + (item == 16 ? kPasSeuil : -kPasSeuil), kSeuilMinimum, kSeuilMaximum));
      return *valeur != page->Seuil;
    default: return false;
  }
}

// Changes one loading setting and loads the page again with it.
void ChangeReglage(PageDocument* page, int16_t item) {
  int32_t valeur = 0;
  if (!NouveauReglage(page, item, &valeur)) return;
  MemoriseAnnulation(kAnnulationDocument);
  switch (item) {
    case 7: page->VideoInverse = static_cast<int16_t>(valeur); break;
    case 9: page->MangeMarge = static_cast<uint8_t>(valeur); break;
    case 11: page->Depoussiere = static_cast<uint8_t>(valeur); break;
    case 15: page->Seuillage = static_cast<uint8_t>(valeur); break;
    case 12:
    case 13: page->NiveauDepoussiere = static_cast<int16_t>(valeur); break;
    default: page->Seuil = valeur; break;
  }
  SelectionnePage(ListePages.PageCourante, true);
  // The page list shows the image as it now loads.
  CreeIconePageCourante();
  MarqueDocumentModifie();
  InvalideQualitePage();
}

}  // namespace

void GereMenuImage(int16_t item) {
  PageDocument* page = PageDuDocument(ListePages.PageCourante);
  if (item == 1) {
    DialogueQualiteImage();
  } else if (page && ListePages.ImageCourante) {
    if (item == 3 || item == 4 || item == 5) {
      TournePage(page, item == 3 ? 2 : item == 4 ? 1 : -1);
    } else {
      ChangeReglage(page, item);
    }
  }
  MetAJourMenus();
}
