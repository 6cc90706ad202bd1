// msb2msf: converts a recognition result file into a music file.
#include <cstdio>
#include <cstring>

#include "app/app_strings.h"
#include "documents/conversion.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "usage: msb2msf RESULT.msb MUSIC.msf\n");
    return 2;
  }
  // Paths are taken as given; settings are the defaults, not the user's files.
  DefinitDossierSortie("");
  InitPreferences(&PreferencesApplication);
  InitConfigReconnaissance(&ListePages.Config);
  LangueInterface = kLangueAnglais;
  const bool ok = ConvertitFichierIntermediaire(argv[1], argv[2]);
  LibereTablesConversion();
  if (!ok) {
    std::fprintf(stderr, "msb2msf: conversion of '%s' failed\n", argv[1]);
    return 1;
  }
  return 0;
}
