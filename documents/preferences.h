// The application's preferences record and its file "ZintPref.cfg".
#pragma once

#include "toolkit/base/types.h"

struct PreferencesApplicationRecord {
  uint8_t AccicheQualiteTitre;
  uint8_t AccicheQualiteNllePage;
  uint8_t AutoriseSons;
  uint8_t ZoomWindows;
  uint8_t SplashScreen;
  uint8_t ChargerDernierDocument;
  uint8_t Notification;
  int32_t ChargeAuto;          // 0..2
  uint8_t TeslirPremierPlan;
  uint8_t JoueAussitot;
  uint8_t TwainFileTransfert;
  uint8_t TwainDebug;
  uint8_t TwainAssist;
  char FileType[255];          // "bmp", "png", "tiff" or "jpeg"
  int16_t ScanMode;            // 0..2
  uint8_t CloseRexton;
  char NomPlugIn[255];
  int16_t CouleurNoteOk;
  int16_t CouleurNoteModifiee;
  int16_t CouleurNoteSupprimee;
  int16_t CouleurAires;
  int16_t ProfondeurMaxCalcul; // depth limit of the bar re-fitting search
  char ServeurTutoriels[255];  // host (and port) of the tutorial web server
  char VolumeTutoriels[255];   // folder of the installation volume ("Video/<language>/<file>")
};

// The application's preferences (set to the defaults before anything reads them).
extern PreferencesApplicationRecord PreferencesApplication;

constexpr const char* kFichierPreferences = "ZintPref.cfg";

void InitPreferences(PreferencesApplicationRecord* preferences);
// Sets the defaults, then reads "ZintPref.cfg" when it opens. Always true.
bool LitPreferences();
// Key handler of the preferences block; unknown keys skip their line.
bool LitClePreference(const char* cle);
// Writes "ZintPref.cfg"; a file that cannot be written is skipped silently.
void EcritPreferences();
