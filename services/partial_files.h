// Files written whole under a temporary name beside their final one, each recorded in the temporary folder before it exists, so that a later start removes the very ones a killed run left, wherever they are, and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>

// A partial file is "NAME.partial-XXXXXX", beside NAME (the result and music
// files, the documents, the preferences, a scan copied to the name the user
// chose): locked by the process that writes it for as long as it is open,
// removed by SIGTERM and SIGINT with its record, and at a later start when
// the process ended otherwise. Its record, "Partial-XXXXXX" in the
// application's temporary folder, holds its full path and nothing else; the
// file takes the record's six letters, so the record names it whole on the
// disk before it is made. A program without the application's temporary
// folder (one that never made it, or whose folder can't be had now, or
// takes no record) writes its partial files all the same, with no record
// (logged): a kill then leaves that one for the user to see.
constexpr size_t kTailleCheminPartiel = 1100;
// Creates the file for `chemin` (mode 0600, close-on-exec; a relative path
// is taken from the current folder) and writes its full path into
// `temporaire`; its descriptor, or -1 with nothing made (a name of
// kTailleCheminPartiel bytes or more included).
int CreeFichierPartiel(const char* chemin, char* temporaire, size_t taille);
// Ends it: renamed over `chemin` when `garde` (true when that succeeded),
// else removed; then its record goes. The descriptor is closed, the lock let
// go.
bool TermineFichierPartiel(int fd, const char* temporaire, const char* chemin, bool garde);
// The start's clean-up of the records of the folder `temporaire` (the
// temporary folder) that no running program holds: each partial file a
// record names goes when it is still there (a plain file that nobody holds,
// under that name), then the record. A record that is not the full path of
// a partial file with its own six letters stays, with whatever it names,
// and is logged. A partial file with no record (the user's, or one an
// earlier version left) is never removed.
void PurgeFichiersPartiels(const char* temporaire);
// Every whole-file write of the toolkit's (the files the program writes by
// names of its own: its path and command files, the scrap, help pages,
// copies) makes its partial file here from now on, with its record.
void InstalleFichiersPartiels();
// The partial files being written now (for the tests).
int32_t NbFichiersPartiels();
// Removes every partial file still being written and its record, with calls
// safe in a signal handler (their descriptors are left to the ending
// process).
void EffaceFichiersPartielsSurSignal();

