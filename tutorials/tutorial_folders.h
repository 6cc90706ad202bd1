// Where the tutorials live: the video folder with one sub-folder per
// language, the temporary folder, and the settings of the tutorial server and
// the installation volume.
#pragma once

#include <string>

#include "toolkit/base/types.h"

// The application's video folder ("Video/"); tests point it into the build tree.
void DefinitDossierVideo(const char* chemin);
const std::string& DossierVideo();
// The folder of temporary files ("VLBuilder.mus", downloads in progress).
void DefinitDossierTemporaireTutoriels(const char* chemin);
const std::string& DossierTemporaireTutoriels();
// The maker's web server (host, optionally with a port) and the folder of
// the installation volume that holds "Video/<language>/<file>".
void DefinitServeurTutoriels(const char* hote);
const char* ServeurTutoriels();
void DefinitVolumeTutoriels(const char* chemin);
const char* VolumeTutoriels();

// Takes the two settings from the preferences ("ServeurTutoriels",
// "VolumeTutoriels" of "ZintPref.cfg"), read before.
void AppliquePreferencesTutoriels();

// The defaults of the two settings (also the preferences' defaults).
// The maker's server is a setting of the preferences file; the default names
// no real host until one is configured.
constexpr const char* kServeurTutorielsDefaut = "www.velmar.example";
constexpr const char* kVolumeTutorielsDefaut = "/media/Velmar";

// A path inside a folder: folder, '/', name.
std::string CheminDans(const std::string& dossier, const std::string& nom);
