// The recent files: the 24 documents and page images opened or saved last, their file "ZintFilesv2.Cfg" and the recent-files menu.
#pragma once

#include <cstdio>

#include "toolkit/base/types.h"

constexpr int16_t kNbFichiersRecents = 24;
constexpr int16_t kMenuFichiersRecents = 128;
constexpr int32_t kRecentDocument = 0;  // a document file
constexpr int32_t kRecentImage = 1;     // a page image or PDF file
constexpr const char* kFichierFichiersRecents = "ZintFilesv2.Cfg";
constexpr int32_t kMagicFichiersRecents = 1418133505;

struct FichierRecent {
  int16_t NumeroItem;   // item number in the menu minus one
  int32_t Genre;        // kRecentDocument or kRecentImage
  char Dossier[781];
  char Nom[64];         // 63 characters at most
};

struct FichiersRecentsRecord {
  FichierRecent Entrees[kNbFichiersRecents];  // most recent first
  int16_t Nombre;
  uint8_t Charge;
};
extern FichiersRecentsRecord FichiersRecents;

// Records a file as the most recent (an entry of the same name, whatever its
// folder, is exchanged with the first), writes the file and rebuilds the
// menu. A folder or name too long for an entry, or holding a line break, is
// not recorded.
bool AjouteFichierRecent(int32_t genre, const char* dossier, const char* nom);
// Removes the first entry of that name; nothing when none.
void SupprimeFichierRecent(const char* nom);
// The entry of that menu number; false when none. Buffers of 781 and 64 bytes.
bool TrouveFichierRecent(int16_t numero, int32_t* genre, char* dossier, char* nom);
// Menu 128: a header for documents, their entries, a header for images, theirs.
bool ConstruitMenuFichiersRecents();
// The file of the preferences folder: a wrong magic number or an unreadable
// file gives an empty list, and bad entries are passed over.
void LitFichiersRecents();
// The list read from an open stream (null: an empty list).
void LitFichiersRecentsFlux(FILE* flux);
void EcritFichiersRecents();
// Forgets the list (it is read again at next use).
void OublieFichiersRecents();
