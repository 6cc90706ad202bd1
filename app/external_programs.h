// Other programs the application starts: the sibling score editor, the user's external editor, and the start of any program by an argument vector.
#pragma once

#include <sys/types.h>

#include "toolkit/base/types.h"

constexpr const char* kFichierLienEditeur = "TesLirLinkZintv2.cfg";
constexpr const char* kFichierEditeurExterne = "ZintEdExtv2.cfg";

// Starts the program with the arguments (null-ended; the program's path
// first) and does not wait for it; no shell is involved, so the texts reach
// it as they stand. A folder stands for its program "bin/<folder name>".
// True when the program was started; its process id goes to `pid` when asked.
bool LanceProgramme(const char* const* arguments, pid_t* pid = nullptr);
// The same with the program's standard output and error written to the
// file `journal` (created or emptied).
bool LanceProgrammeJournal(const char* const* arguments, const char* journal, pid_t* pid);
// Reaps every started program that has ended, so that none stays a zombie;
// the main loop calls it on every turn.
void RamasseProgrammesFinis();
// True when the started program has ended: it is reaped and forgotten, and
// its wait status goes to `statut`. False while it runs.
bool ProgrammeTermine(pid_t pid, int* statut);
// Starts the application with one argument (none when empty); the volume and
// the folder are not used. True when it was started.
bool LanceApplication(const char* chemin, int16_t volume, int32_t dossier, const char* argument);

// The sibling score editor's path from "TesLirLinkZintv2.cfg" (its first
// line, up to a character below 32, at most 255 characters), read once and
// kept: 0 when the file is missing, 1 read now, 2 kept from before. The path
// is copied into `chemin` (256 bytes); `second` gets an empty text.
int16_t LitLienEditeurPartition(char* chemin, char* second);
// Forgets the kept path (tests).
void OublieLienEditeurPartition();
// Starts the sibling score editor; "Can't find '%s', please run it manually."
// when it cannot be started.
void LanceEditeurPartition();

// The external editor ("ZintEdExtv2.cfg": its file name, then its folder's
// path, one a line). Lit: true when the file exists; buffers of 256 and 782
// bytes.
bool LitConfigEditeurExterne(char* nom, char* dossier);
// Lets the user choose the editor with the open dialog and writes the file.
bool EcritConfigEditeurExterne();
// Starts the external editor on the current page's image file; without a
// configured editor, interface string 59 and the chooser.
void LanceEditeurExterne();
