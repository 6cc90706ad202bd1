// The tutorial script "zinttutorials.htm" (languages, sections and tutorial
// videos declared by keywords in an HTML page's text), the table of tutorial
// rows, the state file "ZInTTutorials.cfg", the list's rows and the search.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

constexpr int16_t kLigneLangue = 0;
constexpr int16_t kLigneSection = 1;
constexpr int16_t kLigneTutoriel = 2;

struct LigneTutoriel {
  int16_t type;
  int16_t reserve;
  int16_t langue;
  uint8_t ouvert;
  int16_t minutes;
  int16_t niveau;
  uint8_t present;
  uint8_t vu;
  uint8_t liste;
  char note[32];
  char serveur[128];
  char fichier[64];
  char titre[512];
};

constexpr const char* kScriptTutoriels = "zinttutorials.htm";
constexpr const char* kFinScript = "$FIN:";
constexpr const char* kFichierEtatTutoriels = "ZInTTutorials.cfg";

// The user's choices kept in the state file.
struct EtatTutoriels {
  Rect aire;
  uint8_t multiLangue;
  uint8_t seulementNonVus;
  char recherche[16];
  uint32_t echeanceRecherche;
};
extern EtatTutoriels gEtatTutoriels;

// The text of an HTML file (markup dropped, character references decoded
// into Mac Roman, line ends as blanks) in a new handle (tag 'tuto') ending
// with a zero byte; null when the file can't be opened or the text lacks the
// needle. Only a regular file is read (KivoFOpenToRead); *refus (may be
// null) gets why it was not opened: fnfErr when missing, the reason of a
// name that stands for no file (a folder, a device, a pipe), noErr when it
// was read.
Handle LitFichierListe(const char* path, const char* needle, OSErr* refus = nullptr);
// The same from bytes in memory (a list just downloaded).
Handle LitTexteListe(const char* octets, size_t taille, const char* needle);

// The rows, rebuilt by LitScriptTutoriels (empty when the script is missing
// or invalid); then the state file is read. True when the script was read.
// Why no script file was read goes into *refus (may be null): noErr when
// one was (valid or not), fnfErr when there was none (or no video folder),
// else the reason its name stands for no file to read (LitFichierListe).
bool LitScriptTutoriels(OSErr* refus = nullptr);
int16_t NbLignesTutoriels();
LigneTutoriel* LigneTutorielIndex(int16_t i);
void VideLignesTutoriels();

// The language folder of row i: its name ("" for an unknown language: the
// video folder itself) and its path, created when missing. EntreDossierLangue
// is false when the folder can't be had.
const char* NomDossierLangue(int16_t i);
bool EntreDossierLangue(int16_t i, std::string* chemin);

bool ChargeConfigTutoriels();
bool SauveConfigTutoriels();

// Fills the list's rows (indices into the row table) by the filters and open
// flags, and formats the window title (count, hours, minutes). Returns the
// number of tutorials counted.
int16_t RemplitListeTutoriels(std::vector<int16_t>* liste, char* titre, size_t tailleTitre);
// The list row of the next listed tutorial, after `selection` (or from the
// first when negative) and round, whose title contains the search text
// without regard to case; -1 when none.
int16_t ChercheTutoriel(const std::vector<int16_t>& liste, int16_t selection);
