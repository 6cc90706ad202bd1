// The record of the last saved list document: written after each open or save, read at start-up.
#include "app/last_document.h"

#include <cstdio>
#include <cstring>

#include "documents/document_files.h"
#include "documents/lfs_file.h"
#include "documents/preferences.h"

// Keeps one fixed-size record, a name followed by its folder, so that start-up can reopen that
// document. Writing goes through a begin, then finish or abandon sequence, and a short write is
// abandoned. Reading splits the record at the same offset, and LitDernierFichierScan loads the
// document only when a name was found.
void EcritDernierFichierScan(const char* dossier, const char* nom) {
  // The zero fill ends both texts, since each copy stops one byte short of its field.
  char enregistrement[kTailleDernierDocument] = {0};
  if (nom) std::strncpy(enregistrement, nom, kTailleNomDernier - 1);
  if (dossier) std::strncpy(enregistrement + kTailleNomDernier, dossier, kTailleDossierDernier - 1);
  EcritureFichier ecriture;
  FILE* flux = DebutEcritureFichier(kDossierPreferences, kFichierDernierDocument, &ecriture);
  if (!flux) return;
  if (std::fwrite(enregistrement, 1, sizeof enregistrement, flux) != sizeof enregistrement) {
    AbandonneEcritureFichier(&ecriture);
    return;
  }
  TermineEcritureFichier(&ecriture);
}

bool LitEnregistrementDernierFichier(char* nom, char* dossier) {
  nom[0] = 0;
  dossier[0] = 0;
  FILE* flux = OuvreFichierDossier(kDossierPreferences, kFichierDernierDocument, "rb");
  if (!flux) return false;
  char enregistrement[kTailleDernierDocument] = {0};
  // A short file leaves the rest zero; each field is ended whatever it holds.
  const size_t lus = std::fread(enregistrement, 1, sizeof enregistrement, flux);
  std::fclose(flux);
  // An empty file counts as no record, while one of just 255 bytes still gives a name with an
  // empty folder.
  if (lus == 0) return false;
  std::memcpy(nom, enregistrement, kTailleNomDernier);
  nom[kTailleNomDernier - 1] = 0;
  std::memcpy(dossier, enregistrement + kTailleNomDernier, kTailleDossierDernier);
  dossier[kTailleDossierDernier - 1] = 0;
  // A folder without a name is dropped, so a false result leaves both buffers empty.
  if (nom[0] == 0) dossier[0] = 0;
  return nom[0] != 0;
}

void LitDernierFichierScan() {
  if (!PreferencesApplication.ChargerDernierDocument) return;
  char nom[kTailleNomDernier];
  char dossier[kTailleDossierDernier];
  if (LitEnregistrementDernierFichier(nom, dossier)) ChargeDocumentLfs(dossier, nom, false);
}
