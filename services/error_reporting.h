// The application's error path: formatting, the installable dialog procedure with its windowless default, and the memory error check.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "toolkit/base/types.h"

struct KivoWindowRecord;

// Formats the whole text and shows it in the error dialog (which shortens
// the paths it quotes to fit, not the log).
void AfficheErreur(const char* format, ...) __attribute__((format(printf, 1, 2)));
// String n of the interface list (1000 + language), shown as it stands.
void AfficheErreurIndex(int16_t n);
// Formats the whole text and shows it as it stands; the window and the flag
// are not used.
void AfficheErreurFenetre(KivoWindowRecord* fenetre, int16_t drapeau, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void AfficheErreurIndexFenetre(int16_t n);
// Message n of the alert list (1040 + language) in the interface language,
// each "^0", "^1" replaced by its parameter; `anglais` (written the same
// way) stands in when the list has no message n.
void AfficheErreurAlerte(int16_t n, const char* anglais, std::initializer_list<const char*> parametres);

// Says why a file the program reads or writes by a name of its own was
// refused, when the reason is what stands at the name or its path, in the
// interface language (the page readers' way, and their strings): "'^0' is a
// pipe or a socket, not a file: ^1", ^1 being alert `suite` (`suiteAnglaise`
// stands in when the list has none), for a folder, a device, a pipe or
// socket, or a link (toolkit/base/regular_files.h, file_writes.h); a file
// that can't be opened for reading, a path too long. False, with nothing
// said, for any other reason (noErr, fnfErr, a file that can't be written):
// the caller says those its own way.
bool SignaleFichierRefuse(const char* chemin, OSErr raison, int16_t suite, const char* suiteAnglaise);

// The dialog procedure: the window layer installs its own; the default writes
// the text to standard error and the log. Returns the previous procedure.
using AfficheErreurProc = void (*)(const char* texte);
AfficheErreurProc DefinitProcAfficheErreur(AfficheErreurProc proc);
// What the default procedure does: standard error (unless the log already
// echoes there) and the log.
void EcritErreurConsole(const char* texte);

// The memory manager's last error.
OSErr ErreurMemoire();
// The text shown for a memory error.
void TexteErreurMemoire(OSErr erreur, char* texte, size_t taille);
// Shows the memory manager's error when there is one; true when there was.
bool VerifieErreurMemoire();
