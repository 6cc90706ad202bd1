// Calls that other parts of the application provide; bodies here do nothing until they land.
#include "app/pending/s27a_pending.h"

#include <cstring>

#include "app/commands/commands.h"
#include "toolkit/base/memory.h"

// Until the high-level event layer lands, its quit request runs the File
// menu's Quit (the request's handle is the event's message), so that the
// quit key keeps working; other requests are only released.
int16_t AEProcessEvent(EventRecord* event) {
  // The event's message field carries the handle as a number; zero means there is no request,
  // hence nothing to read or release.
  Handle requete = reinterpret_cast<Handle>(static_cast<uintptr_t>(event->message));
  if (!requete) return 0;
  uint32_t code = 0;
  // The size test keeps the copy inside the handle's block: a request shorter than four bytes
  // leaves the code at 0.
  if (GetHandleSize(requete) >= 4) std::memcpy(&code, *requete, 4);
  // The code is already copied out, so the handle is released here whatever the request was,
  // before the quit can run.
  DisposeHandle(requete);
  if (code == kKivoQuitRequest) QuitteApplication();
  return 0;
}
bool FenetrePageOuverte() { return false; }
void BasculeFenetrePage() {}
void FermeFenetrePage(DialogPtr) {}
void PlaceItemsFenetrePage(DialogPtr) {}
bool ClicFenetrePage(DialogPtr, EventRecord*, int16_t) { return false; }
void ActiveFenetrePage(WindowPtr, bool) {}
void ZoomPage(float) {}
void ZoomUnitePage() {}
void RangeFenetrePage() {}
void BasculeMarques() {}
void BasculeResultats() {}
void BasculeElementsSupprimes() {}
// Stays false after BasculeMarques too, since that toggle keeps no state; the same holds for the
// two queries that follow.
bool MarquesVisibles() { return false; }
bool ResultatsVisibles() { return false; }
bool ElementsSupprimesVisibles() { return false; }
void ConstruitTitreDocument() {}
bool FenetreListePagesOuverte() { return false; }
void BasculeFenetreListePages() {}
void FermeFenetreListePages(DialogPtr) {}
void PlaceItemsListePages(DialogPtr) {}
bool ClicFenetreListePages(DialogPtr, EventRecord*, int16_t) { return false; }
void ActiveFenetreListePages(WindowPtr, bool) {}
void RangeFenetreListePages() {}
void RedessineListePages() {}
bool PaletteOuverte() { return false; }
void BasculePalette() {}
void FermePalette(DialogPtr) {}
void PlaceItemsPalette(DialogPtr) {}
bool ClicPalette(DialogPtr, EventRecord*, int16_t) { return false; }
void ActivePalette(WindowPtr, bool) {}
// False for every port, null included, so a caller that chooses by port takes its branch for other
// windows.
bool EstPortPalette(KivoPort*) { return false; }
bool DialogueAccrochesOuvert() { return false; }
void BasculeDialogueAccroches() {}
bool EstDialogueAccroches(KivoPort*) { return false; }
bool ClicDialogueAccroches(DialogPtr, EventRecord*, int16_t) { return false; }
void RedessineDialogueAccroches() {}
// The configuration is neither read nor changed: the caller's values stand after the false.
bool DialogueReglagesReconnaissance(ConfigReconnaissance*) { return false; }
bool DialoguePreferences() { return false; }
bool FenetreTutorielsOuverte() { return false; }
// Null agrees with FenetreTutorielsOuverte staying false; a caller must test the result before
// using it as a window.
WindowPtr OuvreFenetreTutoriels() { return nullptr; }
void FermeFenetreTutoriels(DialogPtr) {}
void BasculeFenetreTutoriels() {}
bool ToucheFenetreTutoriels(EventRecord*) { return false; }
bool ClicDansFenetreTutoriels(DialogPtr, EventRecord*, int16_t) { return false; }
void OuvreListeDialogue() {}
void OuvreFichierDialogue() {}
void EcritDernierFichierScan(const char*, const char*) {}
void AProposDe() {}
// Neither buffer is written, not even a terminator, so after the 0 a caller can read them only if
// it filled them first.
int16_t LitLienEditeurPartition(char*, char*) { return 0; }
void LanceEditeurPartition() {}
void LanceEditeurExterne() {}
bool AcquierePages() { return false; }
void Annule() {}
void Coupe() {}
void Copie() {}
void ColleRemplace() {}
void SupprimePage() {}
void Colle() {}
void DialogueQualiteImage() {}
void InvalideQualitePage() {}
