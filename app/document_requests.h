// The application's answers to document requests: the open, open-documents and quit handlers of the high-level events, and the file drop of the page and page-list windows.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/ui/apple_events.h"
#include "toolkit/ui/windows.h"

// Installs the three handlers (open documents, open application, quit), in
// that order; false at the first that fails. The desktop's requests are
// posted through the program's own poster, which says why a file whose path
// a request can't carry is not opened.
bool InstalleAppleEvents();
OSErr AEOuvreApplication(const AppleEvent* event, AppleEvent* reply, intptr_t refcon);
// Each file of the request: an image or PDF is added as pages, an "lfs"
// file (any case) is loaded as the document after the save prompt.
OSErr AEOuvreDocuments(const AppleEvent* event, AppleEvent* reply, intptr_t refcon);
// Ends the process with status 0 once the save prompt allows it; -128 when
// the user cancels, and the application goes on.
OSErr AEQuitte(const AppleEvent* event, AppleEvent* reply, intptr_t refcon);
// One file given by its folder and name, as each of those requests opens
// it: an "lfs" file (any case) is loaded as the document after the save
// question; an image or PDF is added as pages and recorded as a recent
// file, then rated in the quality dialog when asked and the preference
// wants it. A page file that is refused says why itself.
void OuvreFichierDemande(const char* dossier, const char* nom, bool dialogueQualite);
// The file-drop handler of the page and page-list windows.
void DeposeFichier(KivoWindowRecord* fenetre, Point ou, const char* chemin, int32_t inutile);

// What runs before the quit request ends the process (the program frees its
// windows and theme there). Null: nothing.
using ProcAvantSortie = void (*)();
void DefinitProcAvantSortie(ProcAvantSortie proc);
