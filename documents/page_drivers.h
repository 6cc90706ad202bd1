// The page drivers: one page, a point of a page or every page of the document recognised from its image to the result and music files, and the command file "Zidariv2.cmd".
#pragma once

#include <cstdio>

#include "toolkit/graphics/offscreens.h"

constexpr const char* kFichierCommande = "Zidariv2.cmd";
// Longest line of the command file, newline included.
constexpr size_t kLongueurLigneCommande = 254;

// Removes the command file (at program start).
void EffaceFichierCommande();
// Appends the music file's name and its folder to the command file unless a
// line already names it; a line longer than the limit, or a name or folder
// holding a line break, is refused with a message. False when nothing was
// written.
bool EcritFichierCommande(const char* nomMusique, int16_t volume, const char* dossier, int32_t dossierId);
// True when a line of the command file equals the name (case and accents aside).
bool FichierCommandeContient(const char* nomMusique);

// The music file a page's recognition writes: the page's file name with the
// extension "msf", a later page of a file of several pages with its number
// (NomFichierPage); empty for no such page.
void NomMusiquePage(int16_t page, char* musique, size_t taille);
// Recognises page `page` of the document into its result and music files.
// Stopped by the user, it writes nothing and says so. Without an output
// folder (DossierSortieUtilisable) it says why and runs nothing.
bool ReconnaitPage(int16_t page);
// Recognises every page of the document into one result and music file,
// named after `nom` (its extension replaced), or after the document when
// `nom` is null or empty. Stopped by the user, it writes the pages read
// before the stop as its music (asking first through the document's
// Confirme hook when that replaces a file of the name) and says what it
// wrote; the result is then false. Without an output folder it says why
// and runs nothing.
bool ReconnaitLot(const char* nom = nullptr);
// The full path of the music file that the last page or batch recognition
// wrote (also named on the status line); empty when it wrote none.
const char* DernierFichierMusique();
// Recognises the staves of the current page whose rectangle holds the point.
bool TraitePage(Point pt);
// The per-page pipeline shared by the two commands.
bool TraitePageLot(const char* nomPage);
// The per-staff pipeline.
bool TraitePortee(int16_t portee, FILE* spool);
// The staff's zone cut out of the page spool, its lines erased; its copy with
// the lines is kept in the page analysis too.
KivoOffscreen* ExtraitImagePortee(int16_t portee, FILE* spool);

// Time of each stage of the last page, in milliseconds (the tools print them).
struct TempsPage {
  double Chargement;  // page image loaded (batch runs)
  double Portees;   // staff finding
  double Symboles;  // per-staff passes
  double Systemes;  // systems, bars and note positions
  double Conversion;  // result and music files written (once per run)
};
const TempsPage& TempsDernierePage();
// Called after each page of a run, before its staff table is spooled (for
// the tools' reports); null for none.
using RapportPageProc = void (*)(int16_t page, bool reussi);
void DefinitRapportPage(RapportPageProc proc);
