// Interface language, string lists, the version text, text conversion and file-name extensions.
#pragma once

#include <cstddef>

#include "toolkit/base/types.h"

// Interface languages.
constexpr int16_t kLangueFrancais = 0;
constexpr int16_t kLangueAnglais = 1;
constexpr int16_t kLangueItalien = 2;
constexpr int16_t kLangueAllemand = 3;
constexpr int16_t kLangueEspagnol = 4;
constexpr int16_t kLangueJaponais = 5;
constexpr int16_t kLanguePortugais = 6;
constexpr int16_t kLangueNeerlandais = 7;

// The interface language; string lists are numbered from their base plus it.
extern int16_t LangueInterface;

// String lists of the application resource file ('STR#'), base ids.
constexpr int16_t kListeInterface = 1000;
constexpr int16_t kListeProgression = 1010;
constexpr int16_t kListeAlertes = 1040;
constexpr int16_t kListeMessages = 1060;

// Item n (from 1) of 'STR#' list `liste` of the open resource files, in one
// static 255-character buffer that every lookup overwrites; empty when the
// list or the string is missing (a missing list is logged).
const char* GetChaineIndex(int16_t liste, int16_t n);
// String n of the interface list (1000 + language).
const char* GetChaineLangue(int16_t n);
// Message n of the alert list (1040 + language).
const char* GetChaineAlerte(int16_t n);
// Message n of the other messages (1060 + language).
const char* GetChaineMessage(int16_t n);
// The other messages of the about box and the tutorials (8 and 9 take the
// error's code before the name).
constexpr int16_t kMessageAPropos = 4;
constexpr int16_t kMessageScannerAPropos = 5;
constexpr int16_t kMessageCredits = 6;
constexpr int16_t kMessageServeurTutoriels = 7;
constexpr int16_t kMessageFichierTutorielInvalide = 8;
constexpr int16_t kMessageDossierTutoriels = 9;
constexpr int16_t kMessageTutorielRecent = 10;
constexpr int16_t kMessageLectureTutoriel = 11;
// The errors of the alert list: files not found, unreadable or cut short,
// locked or damaged PDF files, a document file cut short, a page name
// already taken, a page's name that stands for no file to read (a folder, a
// device, a pipe or socket) or for a file that can't be opened, a path too
// long to keep.
constexpr int16_t kAlerteFichierIntrouvable = 14;
constexpr int16_t kAlerteFichierGraphique = 15;
constexpr int16_t kAlerteDocumentIntrouvable = 16;
constexpr int16_t kAlerteDocumentCourt = 17;
constexpr int16_t kAlerteDocumentCourtUnePage = 28;  // 17 when one page was read
constexpr int16_t kAlertePdfVerrouille = 18;
constexpr int16_t kAlertePdfEndommage = 19;
constexpr int16_t kAlerteDejaPage = 20;
constexpr int16_t kAlerteNomDejaPage = 21;
constexpr int16_t kAlerteFichierTronque = 25;
constexpr int16_t kAlerteDejaPageAutreNom = 32;  // 20, the file reached by another name
constexpr int16_t kAlerteNomSansFichier = 33;    // a page's name that names no file
constexpr int16_t kAlerteDossierPasFichier = 34;
constexpr int16_t kAlertePeripheriquePasFichier = 35;
constexpr int16_t kAlerteTubePasFichier = 36;
constexpr int16_t kAlerteFichierIllisible = 37;
constexpr int16_t kAlerteDocumentPasFichier = 38;  // a document's name that stands for a folder, a device or a pipe
// A file of the user's set aside while a scan was saved under its name that
// could not go back under it (see services/temporary_files.h): left beside
// the newer file that has the name; its folder gone; or still aside, with
// the reason; left beside the file that has the name on a file system that
// can't exchange two names in one step (43).
constexpr int16_t kAlerteMisDeCoteACote = 39;
constexpr int16_t kAlerteMisDeCoteDossierParti = 40;
constexpr int16_t kAlerteMisDeCoteBloque = 41;
constexpr int16_t kAlerteCheminTropLong = 42;      // a path too long for the system or for the program to keep
constexpr int16_t kAlerteMisDeCoteSansEchange = 43;
// A file the program reads or writes by a name of its own (a help page, the
// tutorials' list, a tutorial) whose name stands for a folder, a device, a
// pipe or socket, or a link (to be written), then what that means: the
// help page is not shown, the tutorials' list is not read, nothing is
// written there (see SignaleFichierRefuse, services/error_reporting.h).
constexpr int16_t kAlerteDossierRefuse = 44;
constexpr int16_t kAlertePeripheriqueRefuse = 45;
constexpr int16_t kAlerteTubeRefuse = 46;
constexpr int16_t kAlerteLienRefuse = 47;
constexpr int16_t kAlerteSuitePageAide = 48;
constexpr int16_t kAlerteSuiteListeTutoriels = 49;
constexpr int16_t kAlerteSuiteRienEcrit = 50;
// True when the language has interface strings (its string 1 is not empty).
bool LangueDisponible(int16_t langue);

// The short version text of 'vers' 1 of the application resource file
// (DefinitFichierRessourcesApplication); empty and false when missing.
bool GetTexteVersion(char* texte, size_t taille);
// The reference number of the application resource file, -1 for none: the
// version text is read from it.
void DefinitFichierRessourcesApplication(int16_t reference);
// Opens a resource file by path and makes it the application resource file
// (the tools and tests, which have no start-up of their own): its
// reference, or a negative error.
int16_t OuvreFichierRessources(const char* chemin);
int16_t FichierRessourcesApplication();

// Converts a zero-terminated text of the language's encoding (Shift-JIS for
// Japanese, else Mac Roman) to UTF-8 within its storage of `taille` bytes.
// A result too long for the storage is cut on a character boundary and
// false is returned; the storage is never overrun.
bool ConvertitTexteUTF8(char* texte, size_t taille);
// The model (a text of the string lists) with each "^0" to "^3" replaced by
// that parameter (nothing for one not given), cut on a character boundary
// to the buffer: a text of the lists never serves as a printf format.
void RemplaceParametres(const char* modele, const char* const* parametres, int16_t nombre, char* texte,
                        size_t taille);
// "%.0fKb" of the byte count / 1024.
void TexteTaille(char* texte, size_t taille, int64_t octets);

// Replaces the extension after the last '.' of the name (appends one when
// there is none); an empty or null extension removes the extension and its
// '.'. False, the name unchanged, when the result does not fit.
bool ChangeExtension(char* nom, size_t taille, const char* extension);
// True when the text after the last '.' is the extension, case and accents
// ignored; false for a name without '.'.
bool TesteExtension(const char* nom, const char* extension);
// Splits the name at its last '.': base and extension (each may be null;
// 513 bytes each). Without '.', the extension is empty and the base the name.
void DecoupeNomExtension(const char* nom, char* base, char* extension);
