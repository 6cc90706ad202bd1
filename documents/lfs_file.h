// The document file (extension "lfs"): the document's values, its recognition settings and its pages with their settings and command areas, as tagged text.
#pragma once

#include "toolkit/base/types.h"

struct PageDocument;

// Saves the document; asks for a name first when it has none or when asked
// (proposing the first page's file name with the extension "lfs"). The file
// is written whole into a temporary file that replaces the old one only when
// every byte was written: on any failure the old file stays as it was. True
// when saved.
bool SauveDocumentLfs(bool demandeNom);
// Reads a document file in place of the open document. A file that is no
// document file leaves the open document untouched; one that ends early
// keeps the pages read. True when the whole file was read.
bool ChargeDocumentLfs(const char* dossier, const char* nom, bool signaleAbsent);

// Key handlers of the document, list and page levels, and the page block writer.
bool LitDocumentLfs(const char* cle);
bool LitListeLfs(const char* cle);
bool LitPageLfs(const char* cle);
bool EcritPageLfs(const PageDocument* entree);

// The application records the last document saved (after every save, even a failed one).
using DernierDocumentProc = void (*)(const char* dossier, const char* nom);
void DefinitProcDernierDocument(DernierDocumentProc proc);
