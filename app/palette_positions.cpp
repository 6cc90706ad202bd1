// The floating windows' places: read at start-up to reopen them where they were, written at exit.
#include "app/palette_positions.h"

#include <cstring>

#include "app/app_utilities.h"
#include "app/dialog_context.h"
#include "app/settings/beam_window.h"
#include "app/windows/tool_palette.h"
#include "documents/document_files.h"
#include "documents/tagged_text.h"
#include "toolkit/ui/windows.h"

namespace {

// Carries the two floating windows' positions from one run to the next through a small block of
// keyed text. LitPalettes reads it, opens the windows it names and arms the exit write;
// EcritPalettesSortie then has the open windows' rects collected and written. The reading and
// writing helpers redirect the text layer's current stream to their file, so each puts the earlier
// stream back before the file is closed or finished.
bool gInscrireSortie = true;
bool gInscrit = false;

bool LitClePalettes(const char* cle, void* contexte) {
  auto* places = static_cast<PlacesPalettes*>(contexte);
  Rect* r = nullptr;
  if (std::strcmp(cle, "AirePaletteCalcul") == 0) {
    places->calcul = true;
    r = &places->aireCalcul;
  } else if (std::strcmp(cle, "AirePaletteOutil") == 0) {
    places->outil = true;
    r = &places->aireOutil;
  }
  if (r) {
    LitRect(&r->top, &r->left, &r->bottom, &r->right);
  } else {
    IgnoreLigne();
  }
  return true;
}

// Moves the window to the rect's top-left when the rect still meets its screen.
void PlaceFenetre(WindowPtr fenetre, const Rect& aire) {
  if (!fenetre) return;
  Rect ecran;
  GetRectEcranFenetre(fenetre, &ecran);
  Rect commun;
  // Only the position is restored: the rect's size serves the overlap test, and the window keeps
  // its own size.
  if (SectRect(&aire, &ecran, &commun)) MoveWindow(fenetre, aire.left, aire.top, false);
}

}  // namespace

void DefinitEcriturePalettesSortie(bool inscrire) { gInscrireSortie = inscrire; }

Rect PremierePlacePalette(int16_t largeur, int16_t hauteur, int16_t dessous) {
  // The page window's scroll bar (16) and a little room beside it.
  constexpr int16_t kMarge = 24;
  Rect ecran{};
  GetRectEcranPrincipal(&ecran);
  const auto droite = static_cast<int16_t>(ecran.right - kMarge);
  const auto bas = static_cast<int16_t>(ecran.bottom - kMarge - dessous);
  // On a screen ending at 1920 by 1080, a 200 by 300 window with `dessous` 0 gets bottom 1056 and
  // right 1896, hence top 756 and left 1696; `dessous` 100 lifts the top to 656.
  return Rect{static_cast<int16_t>(bas - hauteur), static_cast<int16_t>(droite - largeur), bas, droite};
}

bool LitFichierPalettes(PlacesPalettes* places) {
  *places = PlacesPalettes{};
  FILE* flux = OuvreFichierDossier(kDossierPreferences, kFichierPalettes, "rb");
  if (!flux) return false;
  FILE* avant = SetFluxTexte(flux);
  LitBlocContexte("FinPage", LitClePalettes, places);
  SetFluxTexte(avant);
  std::fclose(flux);
  return true;
}

bool EcritFichierPalettes(const PlacesPalettes* places) {
  EcritureFichier ecriture;
  FILE* flux = DebutEcritureFichier(kDossierPreferences, kFichierPalettes, &ecriture);
  if (!flux) return false;
  FILE* avant = SetFluxTexte(flux);
  bool ok = DebutBloc("DebutPage");
  if (places->calcul) {
    const Rect& r = places->aireCalcul;
    // The write stands before `&& ok`, so it runs even after an earlier failure, whose false is
    // still kept.
    ok = EcritCleRect("AirePaletteCalcul", r.top, r.left, r.bottom, r.right) && ok;
  }
  if (places->outil) {
    const Rect& r = places->aireOutil;
    ok = EcritCleRect("AirePaletteOutil", r.top, r.left, r.bottom, r.right) && ok;
  }
  // The closing line is written by the block-opening call, as the reader expects.
  ok = DebutBloc("FinPage") && ok;
  SetFluxTexte(avant);
  if (!ok) {
    AbandonneEcritureFichier(&ecriture);
    return false;
  }
  return TermineEcritureFichier(&ecriture);
}

void LitPalettes() {
  // Set before the file is read, so a first run without a file still saves at exit;
  // DefinitEcriturePalettesSortie counts only when called before this.
  gInscrit = gInscrireSortie;
  PlacesPalettes places;
  if (!LitFichierPalettes(&places)) {
    CreePalette();
    return;
  }
  // A file that opens but names no window leaves both closed: the default palette is for a file
  // that can't be opened.
  if (places.calcul) {
    DialogPtr accroches = OuvreDialogueAccroches();
    PlaceFenetre(accroches ? &accroches->window : nullptr, places.aireCalcul);
  }
  if (places.outil) PlaceFenetre(CreePalette(), places.aireOutil);
}

void EcritPalettesSortie() {
  if (gInscrit) EcritPalettes();
  gInscrit = false;
}

void EcritPalettes() {
  PlacesPalettes places{};
  places.calcul = GetRectDialogueAccroches(&places.aireCalcul);
  places.outil = GetRectPalette(&places.aireOutil);
  EcritFichierPalettes(&places);
}
