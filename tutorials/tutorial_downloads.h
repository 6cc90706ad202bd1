// Tutorial downloads over HTTP (libcurl): one fetch into memory, files, the
// script update, a tutorial's download or its copy from the installation
// volume, and the download of every missing tutorial.
#pragma once

#include "toolkit/base/types.h"

void InitCurl();
// The bytes at "http://host/path" (blanks sent as %20) in a new handle (tag
// 'http'), zero-terminated when `terminate`; null unless the transfer
// succeeded with status 200 and brought at least one byte.
Handle GetHttpHandle(const char* host, const char* path, bool terminate, bool flag, const char* cookie,
                     Handle cookiesOut);
// Downloads into a file: 0, -3 when nothing was received, -43 when the file
// can't be created.
int16_t TelechargeFichier(const char* host, const char* path, const char* file);
// Fetches the script into the video folder; true when a valid one was
// installed. With `offer`, then downloads the missing tutorials.
bool MetAJourScriptTutoriels(bool offer);
// Downloads tutorial row i; true when its file is in place.
bool TelechargeTutoriel(int16_t i);
// Copies tutorial row i from the installation volume; true when copied whole.
bool CopieTutorielVolume(int16_t i);
// Downloads every missing tutorial of the shown languages, after asking.
bool TelechargeTutorielsManquants();

// Hooks of the download window and the questions: the cancel poll (true
// stops the transfer; also the stop keys between tutorials) and the yes/no
// question before downloading the missing tutorials. Null: never cancel,
// always agree.
void DefinitProcAnnulationTelechargement(bool (*annule)());
void DefinitProcQuestionTelechargement(bool (*accepte)(const char* question));
// Progress lines on standard output (on by default).
void DefinitTelechargementBavard(bool bavard);

// Smallest tutorial file accepted.
constexpr int32_t kTailleMinTutoriel = 1025;
