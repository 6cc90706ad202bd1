// The settings dialogs of the application: a document's recognition settings and the application's preferences, both tab dialogs.
#pragma once

#include <cstdio>

#include "app/tab_dialogs.h"
#include "documents/recognition_settings.h"

// Texts of the settings dialogs (1120 + language).
constexpr int16_t kListeTextesReglages = 1120;
enum : int16_t {
  kTexteConfirmeStandard = 1,  // save the settings as standard?
  kTexteConfirmeDefauts = 2,   // restore the defaults?
  kTexteModeScan = 3,          // 3, 4, 5: scan modes 0, 1, 2
};

// Dialog and tab table ids, plus the language.
constexpr int16_t kBaseDialogueReglages = 10000;
constexpr int16_t kBaseDialoguePreferences = 20000;

// Edits the document's recognition settings: on OK the record takes what the
// dialog shows and the document is marked modified; on Cancel it is kept.
// Always true.
bool DialogueReglagesReconnaissance(ConfigReconnaissance* config);
// Reads the settings block of a document file into `config`: every word up
// to "DebutConfig" is skipped. False, the record unchanged, when the file
// cannot be opened or holds no such block; a name that stands for no regular
// file (a folder, a device, a pipe) is said for what it is.
bool ImporteConfigDocument(const char* chemin, ConfigReconnaissance* config);
// The same from an open stream (left open).
bool ImporteConfigFlux(FILE* flux, ConfigReconnaissance* config);

// Edits the application's preferences: on OK the record takes what the
// dialog shows, the page window's title is rebuilt and "ZintPref.cfg" is
// written; on Cancel nothing changes. Always true.
bool DialoguePreferences();

// The pane each dialog opens on (the last one shown).
int16_t OngletReglagesCourant();
int16_t OngletPreferencesCourant();

// Test seam: a procedure called once per turn of both dialogs' loops (null
// for none), as the tab dialog runner's idle procedure.
void DefinitTacheReglagesTest(ProcTacheOnglet tache);
ProcTacheOnglet TacheReglagesTest();
