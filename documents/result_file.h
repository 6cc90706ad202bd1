// The recognition result file (extension "msb"): the page-analysis record and
// the staff records of one page or of every page of a batch, as tagged text.
#pragma once

#include <cstdio>

#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"

// Opens the file of the output folder for writing (into a temporary file
// beside it), makes it the tagged-text stream and writes the document head,
// which records the run that writes it (`run`: a page's index, or kRunLot,
// see documents/music_owner.h). On failure shows "Can't open file '%s' for
// writing" and returns null.
FILE* OuvreFichierResultat(const char* nomFichier, int16_t run);
// Writes one page block; "FinPage" is written in any case. True when the whole
// page was written.
bool EcritPageResultat(FILE* flux, const AnalysePageRecord* page);
// Writes "FinDocument" and closes the stream: the file replaces the old one
// only when every byte was written. False (the old file kept) otherwise.
bool FermeFichierResultat(const char* nomFichier, FILE* flux);
// Closes the stream of an aborted run: nothing of it is kept, the old file stays.
void AbandonneFichierResultat(FILE* flux);
// Kept files: nothing is deleted, so the result and music files stay in the output folder.
void SupprimeFichierIntermediaire(const char* nomFichier);

// The name of the result or music file (`extension` "msb" or "msf") that
// the recognition of page `numPage` of the file `nomFichier` writes: the
// file's name with that extension; a page after the first of a file of
// several pages (a PDF) has its number before the extension
// ("score-2.msf"), so that the pages of one file never share one. Pages of
// other files may (score.png beside score.pdf): the run asks before one
// replaces the other's music (documents/music_owner.h). Empty when it does
// not fit.
void NomFichierPage(const char* nomFichier, int16_t numPage, const char* extension, char* nom, size_t taille);

// Inner writers, each true on success; the document head is "DebutDocument",
// the document's name and the run (see OuvreFichierResultat).
bool EcritEnteteDocument(int16_t run);
bool EcritEntetePage(const AnalysePageRecord* page);
bool EcritPortee(const AnalysePageRecord* page);
bool EcritNotesPortee(const Portee* portee);
bool EcritTableauMesures(const Portee* portee);
bool EcritNote(const AnalysePageRecord* page, int16_t indexPortee);
bool EcritClef(const Armature* cle);
bool EcritChampsNote(const Portee* portee, int16_t indexPortee, const NotePortee* note);
bool EcritGenreNote(int32_t glyphe);
bool EcritAlteration(int32_t alteration);
bool EcritPointes(const NotePortee* note);
bool EcritTuplet(const NotePortee* note);
bool EcritQueue(const Portee* portee, const NotePortee* note);
bool EcritDuree(const NotePortee* note);
bool EcritPosition(const NotePortee* note);

// Words of the shared codes; null when the code has no word.
const char* MotAlteration(int32_t alteration);
const char* MotGenreNote(int32_t glyphe);
const char* MotQueue(uint32_t queue);
const char* MotEffet(uint32_t effet);
const char* MotClef(uint32_t clef);
