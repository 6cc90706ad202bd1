// The command file "Zidariv2.cmd" of the preferences folder: pairs of lines (music file name, its folder) read by the score editors.
#include <cstdio>
#include <cstring>

#include "documents/document_files.h"
#include "documents/page_drivers.h"
#include "services/error_reporting.h"
#include "toolkit/base/string_utils.h"

void EffaceFichierCommande() {
  char chemin[1024];
  if (CheminFichierDossier(kDossierPreferences, kFichierCommande, chemin, sizeof chemin)) std::remove(chemin);
}

bool FichierCommandeContient(const char* nomMusique) {
  FILE* f = OuvreFichierDossier(kDossierPreferences, kFichierCommande, "rb");
  if (!f) return false;
  bool trouve = false;
  char ligne[kLongueurLigneCommande + 1];
  while (!trouve) {
    ligne[0] = 0;
    if (!std::fgets(ligne, sizeof ligne, f)) break;
    if (!ligne[0]) continue;
    const size_t n = std::strlen(ligne);
    if (ligne[n - 1] == '\n') ligne[n - 1] = 0;
    trouve = KivoCompareNoCase(ligne, nomMusique) == 0;
  }
  std::fclose(f);
  return trouve;
}

bool EcritFichierCommande(const char* nomMusique, int16_t, const char* dossier, int32_t) {
  if (!nomMusique || !dossier) return false;
  if (std::strlen(nomMusique) + 1 > kLongueurLigneCommande || std::strlen(dossier) + 1 > kLongueurLigneCommande) {
    AfficheErreur("Can't list '%s' in '%s': a line would be longer than %d bytes", nomMusique, kFichierCommande,
                  static_cast<int>(kLongueurLigneCommande));
    return false;
  }
  // A line break would end a line early: the pairs after it would read out of step.
  if (std::strpbrk(nomMusique, "\r\n") || std::strpbrk(dossier, "\r\n")) {
    AfficheErreur("Can't list '%s' in '%s': a line break in its name or folder would end its line", nomMusique,
                  kFichierCommande);
    return false;
  }
  if (FichierCommandeContient(nomMusique)) return false;
  FILE* f = OuvreFichierDossier(kDossierPreferences, kFichierCommande, "a+");
  if (!f) {
    AfficheErreur("Can't open result file '%s'", kFichierCommande);
    return false;
  }
  std::fprintf(f, "%s\n", nomMusique);
  std::fprintf(f, "%s\n", dossier);
  std::fclose(f);
  return true;
}
