// The open-documents and quit handlers of the high-level events, their installation, and the file drop of the page windows.
#include "app/document_requests.h"

#include <cstdio>
#include <cstdlib>

#include "app/commands/commands.h"
#include "app/quality_dialogs.h"
#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/preferences.h"
#include "documents/recent_files.h"
#include "recognition/glyph_measure.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"

namespace {

ProcAvantSortie gAvantSortie = nullptr;

}  // namespace

// A page file that AjoutePage refuses is neither recorded nor marks the
// document modified.
void OuvreFichierDemande(const char* dossier, const char* nom, bool dialogueQualite) {
  if (TesteExtension(nom, "lfs")) {
    if (DemandeSauveDocument()) ChargeDocumentLfs(dossier, nom, true);
    return;
  }
  if (!AjouteFichierPages(dossier, nom, true)) return;
  if (dialogueQualite && PreferencesApplication.AccicheQualiteNllePage) DialogueQualiteImage();
}

void DefinitProcAvantSortie(ProcAvantSortie proc) { gAvantSortie = proc; }

bool InstalleAppleEvents() {
  if (AEInstallEventHandler(0, kAEOpenDocumentsSlot, NewAEEventHandlerUPP(AEOuvreDocuments), 0, false) != noErr)
    return false;
  if (AEInstallEventHandler(0, kAEOpenApplicationSlot, NewAEEventHandlerUPP(AEOuvreApplication), 0, false) != noErr)
    return false;
  return AEInstallEventHandler(0, kAEQuitApplicationSlot, NewAEEventHandlerUPP(AEQuitte), 0, false) == noErr;
}

OSErr AEOuvreApplication(const AppleEvent*, AppleEvent*, intptr_t) { return noErr; }

OSErr AEOuvreDocuments(const AppleEvent* event, AppleEvent*, intptr_t) {
  AEDescList liste{};
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &liste) != noErr) return noErr;
  int32_t nombre = 0;
  AECountItems(&liste, &nombre);
  for (int32_t n = 1; n <= nombre; ++n) {
    uint8_t fichier[kKivoFileRecordSize];
    if (AEGetNthPtr(&liste, n, typeFSS, nullptr, nullptr, fichier, sizeof fichier, nullptr) != noErr) continue;
    char nom[kKivoFileRecordSize];
    KivoFileRecordName(fichier, nom, sizeof nom);
    char dossier[kKivoPathBufferSize] = "";
    if (SetVol(nullptr, KivoFileRecordFolder(fichier)) == noErr && KivoGetCurrentFolderPath(dossier) && nom[0])
      OuvreFichierDemande(dossier, nom, true);
    SetApplicationPath();
  }
  AEDisposeDesc(&liste);
  return noErr;
}

OSErr AEQuitte(const AppleEvent*, AppleEvent*, intptr_t) {
  if (!DemandeSauveDocument()) return userCanceledErr;
  if (gAvantSortie) gAvantSortie();
  std::exit(0);
}

void DeposeFichier(KivoWindowRecord*, Point, const char* chemin, int32_t) {
  if (!chemin) return;
  PushPath();
  char dossier[kKivoPathBufferSize];
  char nom[kKivoPathBufferSize];
  DecoupeChemin(chemin, dossier, sizeof dossier, nom, sizeof nom);
  if (nom[0]) OuvreFichierDemande(dossier, nom, false);
  PopPath();
}
