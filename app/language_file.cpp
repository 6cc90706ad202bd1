// The interface language file: read at start-up, written when the user picks another language.
#include "app/language_file.h"

#include <cstdio>

#include "services/app_folders.h"
#include "services/app_strings.h"

namespace {

bool Lit16(FILE* f, int16_t* valeur) {
  int haut = std::fgetc(f);
  int bas = std::fgetc(f);
  if (haut == EOF || bas == EOF) return false;
  *valeur = static_cast<int16_t>((haut << 8) | bas);
  return true;
}

void Ecrit16(FILE* f, int16_t valeur) {
  std::fputc((static_cast<uint16_t>(valeur) >> 8) & 0xFF, f);
  std::fputc(static_cast<uint16_t>(valeur) & 0xFF, f);
}

}  // namespace

bool LitLangue() {
  LangueInterface = kLangueAnglais;
  FILE* f = OuvreFichierPreferences("ZintLangue.cfg", "rb");
  if (!f) f = OuvreFichierPreferences("Langue.cfg", "rb");
  if (f) {
    int16_t marque = 0, langue = kLangueAnglais;
    if (Lit16(f, &marque) && marque == kMarqueFichierLangue && Lit16(f, &langue)) {
      // A language the resource file has no interface strings for is not
      // taken; from 10 on, 1000 + language would name another list (1010
      // holds the progress messages), so only 0 to 9 are languages.
      LangueInterface = langue >= 0 && langue < kNombreMaxLangues && LangueDisponible(langue) ? langue : kLangueAnglais;
    }
    std::fclose(f);
  }
  return LangueInterface >= 0;
}

void EcritLangue(int16_t langue) {
  FILE* f = OuvreFichierPreferences("ZintLangue.cfg", "wb");
  if (!f) return;
  Ecrit16(f, kMarqueFichierLangue);
  Ecrit16(f, langue);
  std::fclose(f);
}
