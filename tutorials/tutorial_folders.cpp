// The tutorials' folders and server settings.
#include "tutorials/tutorial_folders.h"

#include <cstdio>
#include <filesystem>

#include "documents/preferences.h"

namespace {

std::string gDossierVideo;
std::string gDossierTemporaire;
// Each holds whatever its preference can (a host of up to 254 characters is
// kept whole, not cut at 127).
char gServeur[sizeof PreferencesApplication.ServeurTutoriels] = {};
char gVolume[781] = {};

// Null is stored as an empty text, which makes the getters below return their defaults. A longer
// text is cut to fit, with its ending zero kept.
void CopieBornee(char* champ, size_t taille, const char* texte) {
  std::snprintf(champ, taille, "%s", texte ? texte : "");
}

}  // namespace

void DefinitDossierVideo(const char* chemin) { gDossierVideo = chemin ? chemin : ""; }
const std::string& DossierVideo() { return gDossierVideo; }

void DefinitDossierTemporaireTutoriels(const char* chemin) { gDossierTemporaire = chemin ? chemin : ""; }
// Without a folder set, the system's one is looked up at the first call and kept. If that fails
// the text stays empty, and the next call tries again.
const std::string& DossierTemporaireTutoriels() {
  if (gDossierTemporaire.empty()) {
    std::error_code e;
    gDossierTemporaire = std::filesystem::temp_directory_path(e).string();
  }
  return gDossierTemporaire;
}

void DefinitServeurTutoriels(const char* hote) { CopieBornee(gServeur, sizeof gServeur, hote); }
const char* ServeurTutoriels() { return gServeur[0] ? gServeur : kServeurTutorielsDefaut; }

void DefinitVolumeTutoriels(const char* chemin) { CopieBornee(gVolume, sizeof gVolume, chemin); }
const char* VolumeTutoriels() { return gVolume[0] ? gVolume : kVolumeTutorielsDefaut; }

// An empty folder gives the bare name, and a folder that already ends in '/' gets no second one:
// "Video/" and "english" give "Video/english".
std::string CheminDans(const std::string& dossier, const std::string& nom) {
  if (dossier.empty()) return nom;
  return dossier.back() == '/' ? dossier + nom : dossier + "/" + nom;
}

void AppliquePreferencesTutoriels() {
  DefinitServeurTutoriels(PreferencesApplication.ServeurTutoriels);
  DefinitVolumeTutoriels(PreferencesApplication.VolumeTutoriels);
}
