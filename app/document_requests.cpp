// The open-documents and quit handlers of the high-level events, their installation, and the file drop of the page windows.
#include "app/document_requests.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/commands/commands.h"
#include "app/quality_dialogs.h"
#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/preferences.h"
#include "documents/recent_files.h"
#include "recognition/page_loading.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/ui/events.h"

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

namespace {

// The desktop's request for a file, posted as the toolkit posts it; a file
// whose path a request can't carry is said too long to keep, not dropped in
// silence.
int32_t PosteDemande(uint32_t code, const char* chemin) {
  if (KivoOpenDocumentEvent(chemin, code)) return 1;
  if (chemin && code == kKivoOpenDocumentRequest && !KivoFileRecordHolds(chemin))
    SignaleFichierPage(chemin, kKivoNameTooLongErr);
  return 0;
}

}  // namespace

bool InstalleAppleEvents() {
  KivoGetEventHooks().postRequest = PosteDemande;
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
  // Its folder and name whole: a page or a document that can't keep them
  // says so, where a folder cut short would name a file not found.
  const std::string depose = chemin;
  const size_t barre = depose.rfind('/');
  const std::string dossier = barre == std::string::npos ? std::string() : depose.substr(0, barre + 1);
  const std::string nom = barre == std::string::npos ? depose : depose.substr(barre + 1);
  PushPath();
  if (!nom.empty()) OuvreFichierDemande(dossier.c_str(), nom.c_str(), false);
  PopPath();
}
