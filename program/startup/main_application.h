// The application's main routine: start-up in its fixed order, the splash, the document window and the event loop.
#pragma once

#include "toolkit/base/types.h"

// The product's name and the title of its windows ("ZInT - 64 bit").
const char* NomApplication();
const char* TitreApplication();

// Called by the toolkit's start-up before the main routine: the names, the
// toolkit's global scale 1 and live resizing off.
void InitTitreApplication();
// The start-up sequence; ends the process with status -2 when "zint.rsr"
// cannot be opened.
void InitApplication();
// Opens "zint.rsr" of the current folder and makes it the application
// resource file. A negative reference when it cannot: "Can't found
// %s/zint.rsr exiting" has then been printed with the current folder.
int16_t OuvreFichierRessourcesApplication();
// Recognition writes its result and music files into the results folder
// that InitDossiers wanted, even one it could not make: a run then says why,
// and never writes into another folder.
void DefinitDossierResultats();
// Installs the application's fonts (every "*.ttf" of its Fonts folder).
void InitPolices();
// The font id of the music-symbol font "STambrel" (0 until InitTambrel).
extern int16_t IdPoliceMusique;
void InitTambrel();
void InitCouleurs();
// What the page window, the page list and the palette do for the document
// model: the title, the conversions and zoom, the list's redraw and its
// modified mark, the tool and symbol of the command-area editing, and the
// record of the last document each save writes.
void InstalleCrochetsFenetrePage();
// Releases what the toolkit keeps for the whole run before the process ends.
void LibereAvantSortie();
// The first step of every loop turn.
void IdleApplication();
// Whether argument i of the command line names a file: any argument after
// "--", else one that is no option (an option starts with '-' and has more).
bool ArgumentFichier(int argc, char** argv, int i);
// The files named on the command line, in order, opened as the
// open-documents request opens the same list (OuvreFichierDemande): image
// and PDF files become pages, an "lfs" file the document after the save
// question. An untitled document made of them holds nothing to save yet.
// Relative names are taken from the folder the program was started in. True
// when a file was named.
bool OuvreFichiersArguments(int16_t argc, char** argv);
// Never returns: the process ends through the Quit command or the quit event.
[[noreturn]] void MainApplication(int16_t argc, char** argv);
