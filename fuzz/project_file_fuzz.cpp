// Fuzzes project files: loading every chunk kind and packed block, then
// building each step's frame and drawing its cursor.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "services/error_reporting.h"
#include "toolkit/base/error_message.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/pictures/pictures.h"
#include "tutorials/player.h"
#include "tutorials/project.h"
#include "tutorials/step_objects.h"

namespace {

void Quiet(const char*) {}

bool Setup() {
  KivoSetFatalAlertProc(Quiet);
  (void)std::freopen("/dev/null", "w", stdout);  // the decoder's diagnostics
  DefinitProcAfficheErreur(Quiet);
  KivoResetGraphicsHooks();
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
  KivoInstallPictureHooks();
  // The program's own limits of packed blocks and frames: a harness with
  // lower ones would pass what the program does not.
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  VueTexte projet{};
  ChargeProjetFlux(&projet, f);
  const int16_t n = NbLignesVueTexte(&projet);
  AjusteFinsCurseur(&projet);
  for (int16_t i = 0; i < n && i < 16; ++i) {
    KivoOffscreen* image = ImageEtape(&projet, i);
    LigneVueTexte* l = LigneVueTexteIndex(&projet, i);
    if (image && l->imageCurseur) DessineCurseurEtape(image, l->imageCurseur, &l->curseurDebut);
    if (image) {
      // The step's shapes over the frame (their text belongs to the text layer).
      KivoPort* previous = nullptr;
      GetPort(&previous);
      SetPort(image);
      const Rect bounds{0, 0, projet.hauteur, projet.largeur};
      for (int16_t o = 0; o < NbStylesLigne(l) && o < 8; ++o) {
        StyleLigne objet = *StyleLigneIndex(l, o);
        objet.donnees = nullptr;
        DessineObjetEtapeType(&bounds, &objet);
      }
      SetPort(previous);
    }
    KivoDisposeOffscreen(image);
  }
  VideProjetLecteur(&projet);
  return 0;
}
