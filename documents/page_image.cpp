// Loading of a page image with the page's cleaning: thresholding, margins and despeckling.
#include <cstdio>

#include "documents/document.h"
#include "documents/document_files.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/clock.h"

// Loads a page's file into an offscreen image, reports a failure to the user and applies the
// cleaning steps switched on in the page record. The code from ChargeFichierGraphique just picks
// the message; what decides between cleaning and a null return is whether an image came back. The
// caller disposes of the image.
KivoPort* ChargeImagePage(PageDocument* page) {
  if (!page) return nullptr;
  const uint32_t debut = TickCount();
  Trace("Chargement de '%s'", page->NomFichier);
  KivoPort* image = nullptr;
  const int32_t code = ChargeFichierGraphique(page, &image);
  if (code == 1) {
    char chemin[sizeof page->LibPath + sizeof page->NomFichier + 1];
    ConstruitChemin(page->LibPath, page->NomFichier, chemin, sizeof chemin);
    AfficheErreurAlerte(kAlerteFichierIntrouvable, "File '^0' not found", {chemin});
  } else if (code == 3) {
    const char* chemin = "";
    const OSErr raison = DernierFichierPageRefuse(&chemin);
    SignaleFichierPage(chemin, raison);
  } else if (code == 2 && DernierePageTronquee()) {
    AfficheErreurAlerte(kAlerteFichierTronque, "'^0' is cut short: its image ends before its last row", {page->NomFichier});
  } else if (code == 2) {
    AfficheErreurAlerte(kAlerteFichierGraphique, "'^0' is not a valid graphic file", {page->NomFichier});
  } else if (code != 0) {
    AfficheErreur("Erreur inconnue %d", static_cast<int>(code));
  }
  if (!image) return nullptr;
  // The steps share one image, so margins and dust are looked for in the result of the
  // thresholding when that is on.
  if (page->Seuillage) SeuilleOffscreen(image, page->Seuil);
  if (page->MangeMarge) SupprimeMarges(image);
  if (page->Depoussiere) DepoussiereOffscreen(image, page->NiveauDepoussiere);
  // TickCount counts sixtieths of a second: 90 ticks are traced as 1.5 seconds.
  Trace("Termine : %.1f secondes", (TickCount() - debut) / 60.0);
  return image;
}
