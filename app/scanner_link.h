// Scanning pages with the scanner program: its command line, the wait for its file, and the acquisition command that adds the scanned pages.
#pragma once

#include <string>
#include <vector>

#include "toolkit/base/types.h"

constexpr const char* kFichierScan = "VelmarScanFile.tmp";
// What the scanner program prints, beside the scan while it runs.
constexpr const char* kJournalScanner = "Rexton.log";

// The scanner program's arguments: the program, then "-path" the folder,
// "-name" the base name, "-nbbits 8", "-resolution 200", "-kind" ScanMode,
// "-filetype" FileType, "-modequit" CloseRexton and the five button texts
// (interface strings 68 to 72) as "-str_..." options.
std::vector<std::string> ArgumentsScanner(const char* programme, const char* dossier, const char* base);
// The other spelling of an extension ("jpg"/"jpeg", "aif"/"aiff"); empty for none.
std::string AutreExtension(const char* extension);
// The scanner program: "Rexton" in the application folder, unless a path was
// given here (tests); null or empty goes back to the default.
void DefinitProgrammeScanner(const char* chemin);

// Scans one page into `nom` of the folder `dossier` (one made for the scan):
// starts the scanner program (ending one that a scan before left open) and
// shows the wait dialog until its file (the name with the "FileType"
// extension, or its other spelling) is there and complete, then renames it
// to `nom`. While it waits, the scanner program's windows are held in front
// of the application's. The wait dialog's item 1 gives up and ends the
// scanner program; the wait also ends when the scanner program ends without
// a file, and a program that cannot start, or stops on a failure, is
// reported with what it said. The depth gets 1 and the resolution 200. True
// when a file arrived.
bool LanceScanner(const char* dossier, const char* nom, int16_t* profondeur, int16_t* resolution);
// Ends the scanner program still open after a scan (SIGTERM: it closes as
// its window does); the application's exit calls it too.
void TermineScanner();

// The acquisition command: scans, shows the quality of the scan when the
// preference asks for it (keep, scan again or give up), saves the kept scan
// under a name the user confirms in the scan folder and adds it as a page.
// True when a page was added.
bool AcquierePages();
// The name proposed for a scanned page to be saved in `dossier`: the
// document's name without its extension, or "page", then "-n" and the
// extension, n the page count + 1, or the first number after it that names
// neither a page of the document nor a file of the folder.
void NomPageScannee(const char* dossier, const char* extension, char* nom, size_t taille);
// Forgets the folder the scanned pages were last saved in (tests).
void OublieDossierScan();
