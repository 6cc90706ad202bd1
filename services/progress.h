// The abort flag with its poll, the recognition progress window and its texts, the status output, the trace hook and the sound switch.
#pragma once

#include "services/sounds.h"
#include "toolkit/base/types.h"
#include "toolkit/ui/dialogs.h"

// The abort flag: set by the progress window's stop button (or a test), read
// by every long pass through its poll. Setting it shows the alert message 7
// as status and hilites the stop button.
void SetInterruption(bool drapeau);
// Returns the abort flag. While it is clear and more than 2 ticks passed
// since the last poll, the progress window takes its share of the events
// (the stop button, drags) and the native events are pumped.
bool TesteInterruption();
// Test seam: a procedure asked at every poll while the flag is clear; true
// sets the flag (the stop button pressed at that moment). Null for none.
using InterruptionTestProc = bool (*)();
void DefinitProcInterruptionTest(InterruptionTestProc proc);
// Gives the system time once, then waits until `ticks` ticks have passed.
void Attente(int32_t ticks);
// True when the user asks to stop from the keyboard: Ctrl with key 43 ('.')
// or Escape, or the mouse button down with Ctrl.
bool TesteArretClavier();

// The progress window (dialog 9000 + language). Without it (the program
// without display, the tools, most tests) the texts are only kept.
// The program allows it once its windows can be shown.
void AutoriseFenetreProgression(bool autorise);
// Opens the window, or brings it back. `nbPages` above 0 is the number of
// pages to process; `nom` (or null) goes into the title.
void OuvreFenetreProgression(int16_t nbPages, const char* nom);
// The status message: string n of list 1010 + language.
void AfficheMessageProgression(int16_t n);
// The percentage, kept within 0..100.
void AfficheProgression(int16_t pourcent);
// The coloured text line: a colour (33 black, 205 red, 409 blue), a face
// and a frame flag.
void DefinitTexteProgression(const char* texte, int32_t couleur, int32_t style, int32_t cadre);
// A run's error: the error sound, the text as the red bold line, and Ok
// awaited at the end of the run. Without a window: standard error and the log.
void AfficheErreurProgression(const char* format, ...) __attribute__((format(printf, 1, 2)));
// How a run that was stopped ended (what it wrote and did not write): the
// text as the blue line, and Ok awaited at the end of the run. Without a
// window: standard error and the log.
void AfficheBilanProgression(const char* texte);
// One page processed in `ticks`: the document's counters and the estimate.
void AjoutePageTraitee(int32_t ticks);
// Where the document keeps its count of pages processed and their total time
// in ticks, which the estimate reads and AjoutePageTraitee adds to; the
// document's record gives them. Null: counters of the progress's own.
void DefinitCompteursPages(int32_t* nbPagesTraites, int32_t* dureeTraitementTotal);
// The window's share of the poll: the stop button, a drag, the elapsed time.
void TraiteEvenementsProgression();
// The end of a run: when an error was shown the stop button becomes "Ok"
// and is awaited; then the window closes.
void AttendOkProgression();
// The window (null while closed).
DialogPtr FenetreProgression();

// Status output: the second text line of the progress window; the window
// and the flag are not used.
void AfficheStatut(void* fenetre, bool drapeau, const char* format, ...) __attribute__((format(printf, 3, 4)));
// String n of the alert list 1040 + language as status output.
void AfficheStatutIndex(int16_t n);
// Step texts of long passes; discarded.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Called when a staff's bar table is processed; does nothing.
void TracePortee(int16_t portee);


// "m:ss" of a number of seconds (negative: 0).
void FormateDuree(int32_t secondes, char* texte, size_t taille);
// The estimated total time of the run in seconds: the average time of the
// pages processed (20 s before any) times the pages to process.
int32_t EstimationProgression();

// Last values shown, for the tests.
int16_t DernierePourcentageProgression();
const char* DernierMessageProgression();
const char* DerniereLigneStatut();
const char* DerniereLigneCouleur();
const char* TexteEcouleProgression();
const char* TexteEstimeProgression();
// The last progress error text (empty when none since the last clear).
const char* DerniereErreurProgression();
void EffaceDerniereErreurProgression();
