// The application's folders: found or made once at start-up, and made current by name before a file is opened.
#include "services/app_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "services/partial_files.h"
#include "services/scan_folders.h"
#include "services/temporary_files.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/system_services.h"

DossiersApp DossiersApplication;

namespace {

constexpr size_t kLongueurCheminConfig = 512;

DossierApp DossierCourant() {
  DossierApp d{0, 0};
  KivoGetVolAndDir(&d.volume, &d.dossier);
  return d;
}

bool Rend(const DossierApp& d) { return d.dossier != 0 && KivoSetCurrentFolder(d.volume, d.dossier) == noErr; }

// Enters a sub-folder of the current folder by name.
bool Entre(const char* nom) { return KivoChdir(nom) == 0; }

// Enters the sub-folder, creating it first when it is missing.
bool EntreOuCree(const char* nom) { return Entre(nom) || (SystemDependantMakeDir(nom) == 0 && Entre(nom)); }

void Setter(const DossierApp& d, const char* message) {
  if (d.dossier == 0) {
    if (message) AfficheErreur(message, static_cast<int>(nsvErr));
    return;
  }
  const OSErr erreur = KivoSetCurrentFolder(d.volume, d.dossier);
  if (erreur != noErr && message) AfficheErreur(message, static_cast<int>(erreur));
}

// The well-known folder of the type, in the user's domain, else on the
// system disk; made current. False when neither can be had.
bool RendDossierSysteme(OSType type, bool creer) {
  int32_t services = 0;
  if (Gestalt(1, &services) != noErr || (services & 1) == 0) return false;
  int16_t volume = 0;
  int32_t dossier = 0;
  if (FindFolder(kUserDomain, type, creer, &volume, &dossier) != noErr &&
      FindFolder(kOnSystemDisk, type, creer, &volume, &dossier) != noErr)
    return false;
  return KivoSetCurrentFolder(volume, dossier) == noErr;
}

void InitPreferences() {
  RendDossierSysteme(FourCC("pref"), true);
  const DossierApp parent = DossierCourant();
  if (!Entre("Velmar Preferences/")) {
    char base[kKivoPathBufferSize] = {0};
    KivoGetCurrentFolderPath(base);
    if (Entre("Tessaly Preferences/")) {
      // The folder of the maker's earlier name takes the new one, files and all.
      Rend(parent);
      char ancien[kKivoPathBufferSize + 32], nouveau[kKivoPathBufferSize + 32];
      std::snprintf(ancien, sizeof ancien, "%sTessaly Preferences", base);
      std::snprintf(nouveau, sizeof nouveau, "%sVelmar Preferences", base);
      if (KivoRename(ancien, nullptr, nouveau) != noErr || !Entre("Velmar Preferences/")) Entre("Tessaly Preferences/");
    } else {
      EntreOuCree("Velmar Preferences");
    }
  }
  DossiersApplication.Preferences = DossierCourant();
}

// The folder "PathUser.cfg" names, when it names one that exists.
bool RendDossierUtilisateur() {
  char chemin[kLongueurCheminConfig + 1] = {0};
  FILE* f = OuvreFichierPreferences("PathUser.cfg", "rb");
  if (!f) return false;
  const size_t lus = std::fread(chemin, 1, kLongueurCheminConfig, f);
  std::fclose(f);
  chemin[lus] = 0;  // the file has no terminator of its own
  const size_t fin = std::strcspn(chemin, "\r\n");
  chemin[fin] = 0;
  if (chemin[0] == 0) return false;
  // The path is taken from the root, whether it starts with a separator or not.
  PushPath();
  const char* depuisRacine = chemin[0] == '/' || chemin[0] == ':' ? chemin + 1 : chemin;
  const bool trouve = KivoChdir(KivoGetRootPath()) == 0 && KivoSetFolderFromPath(0, 0, depuisRacine) == noErr;
  if (trouve) {
    const DossierApp racine = DossierCourant();
    PopPath();
    return Rend(racine);
  }
  PopPath();
  return false;
}

// Makes sure the sub-folder of the current folder exists and notes it.
bool Sous(const char* nom, DossierApp* dossier) {
  if (CreeRepertoire(nom, nullptr, nullptr) != noErr) return false;
  PushPath();
  const bool entre = Entre(nom);
  if (entre) *dossier = DossierCourant();
  PopPath();
  return entre;
}

// The folder's path without its final '/' (the root keeps it).
std::string SansBarreFinale(const char* chemin) {
  std::string p = chemin ? chemin : "";
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

void InitDocuments() {
  if (!RendDossierUtilisateur() && !RendDossierSysteme(FourCC("docs"), true)) {
    DossiersApplication.RacineDocuments = DossierApp{-1, 0};
    return;
  }
  DossiersApp& d = DossiersApplication;
  d.RacineDocuments = DossierCourant();
  // The results folder's place is known before any of it is made: a part
  // that can't be made is named when a run would write there.
  char racine[kKivoPathBufferSize] = {0};
  if (KivoGetCurrentFolderPath(racine)) {
    const std::string r = SansBarreFinale(racine);
    const std::string sortie = (r == "/" ? "" : r) + "/Velmar Documents/ZInT/Results";
    std::snprintf(d.CheminRacine, sizeof d.CheminRacine, "%s", r.c_str());
    if (sortie.size() < sizeof d.CheminSortie) std::snprintf(d.CheminSortie, sizeof d.CheminSortie, "%s", sortie.c_str());
  }
  if (!Sous("Velmar Documents", &d.DocumentsFabricant) || !Rend(d.DocumentsFabricant)) return;
  if (!Sous("ZInT", &d.Produit) || !Rend(d.Produit)) return;
  Sous("Results", &d.Sortie);
  Sous("Documents", &d.Documents);
}

// The path of the application's contents folder, with a final '/'.
void CheminContenu(char* chemin) {
  chemin[0] = 0;
  KivoGetAppParentPath(chemin);
  const size_t n = std::strlen(chemin);
  if (n > 0 && chemin[n - 1] != '/' && n + 1 < kKivoPathBufferSize) std::strcat(chemin, "/");
}

void CopieDemosEtDocs() {
  char contenu[kKivoPathBufferSize], ici[kKivoPathBufferSize], source[kKivoPathBufferSize + 32],
      cible[kKivoPathBufferSize + 32];
  CheminContenu(contenu);
  PushPath();
  if (Rend(DossiersApplication.DocumentsFabricant) && KivoGetCwd(ici, sizeof ici)) {
    std::snprintf(source, sizeof source, "%sDemos", contenu);
    std::snprintf(cible, sizeof cible, "%s/ZInT/Demos", ici);
    KivoCopyFolder(source, cible, 0);
  }
  PopPath();
  PushPath();
  if (Rend(DossiersApplication.DocumentsFabricant) && KivoGetCwd(ici, sizeof ici)) {
    char docs[kKivoPathBufferSize + 16];
    std::snprintf(docs, sizeof docs, "%s/Docs/ZInT", ici);
    std::snprintf(source, sizeof source, "%sDocs/templates", contenu);
    std::snprintf(cible, sizeof cible, "%s/templates", docs);
    KivoCopyFolder(source, cible, 0);
    std::snprintf(source, sizeof source, "%sDocs", contenu);
    // Each copied "printable.htm" gives the help pages built from it.
    KivoCopyFolder(source, docs, 1);
    if (KivoChdir(docs) == 0) DossiersApplication.Docs = DossierCourant();
  }
  PopPath();
}

void EcritCheminApplication() {
  Rend(DossiersApplication.Application);
  char chemin[kKivoPathBufferSize] = {0};
  KivoGetAppBundlePath(chemin);
  // The bundle's path ends after ".app" where there is one.
  if (char* app = std::strstr(chemin, ".app")) app[4] = 0;
  char preferences[kKivoPathBufferSize] = {0};
  const DossierApp& p = DossiersApplication.Preferences;
  if (p.dossier != 0 && KivoGetFolderPath(p.volume, p.dossier, preferences)) {
    const std::string fichier = SansBarreFinale(preferences) + "/ZintPathv2.cfg";
    // Written whole beside its name and renamed over it: what stands there
    // and is no file (a pipe, a device, a folder, a link) is left as it is
    // and logged, never waited on nor written through, and the start goes
    // on. A file that can't be written at all is said.
    if (KivoWriteWholeFile(fichier.c_str(), chemin, std::strlen(chemin)) == kKivoFileUnwritableErr)
      AfficheErreur("Can't open result file '%s'", "ZintPathv2.cfg");
  }
  Rend(DossiersApplication.Application);
}

}  // namespace

OSErr CreeRepertoire(const char* nom, int32_t* dossier, bool* cree) {
  if (cree) *cree = false;
  if (!nom || !*nom) return paramErr;
  PushPath();
  bool entre = Entre(nom);
  if (!entre) {
    entre = SystemDependantMakeDir(nom) == 0 && Entre(nom);
    if (entre && cree) *cree = true;
  }
  OSErr erreur = noErr;
  if (!entre) {
    SystemDependantLog("CreeRepertoire [%s] failed", nom);
    erreur = nsvErr;
  } else {
    int16_t volume = 0;
    int32_t id = 0;
    erreur = KivoGetVolAndDir(&volume, &id);
    if (erreur == noErr && dossier) *dossier = id;
    char ici[252] = {0};
    if (!KivoGetCwd(ici, sizeof ici)) ici[0] = 0;
    SystemDependantLog("CreeRepertoire set to [%s]", ici);
  }
  PopPath();
  return erreur;
}

void InitDossiers(void*) {
  // The toolkit's writes of the program's own files keep a record of their
  // partial files too, so that a later start removes one a kill left.
  InstalleFichiersPartiels();
  DossiersApplication = DossiersApp{};
  DossiersApplication.Application = DossierCourant();
  InitPreferences();
  InitDocuments();

  if (Rend(DossiersApplication.Preferences)) {
    char preferences[kKivoPathBufferSize] = {0};
    if (KivoGetCurrentFolderPath(preferences)) {
      const std::string t = SansBarreFinale(preferences) + "/Temporary";
      if (t.size() < sizeof DossiersApplication.CheminTemporaire)
        std::snprintf(DossiersApplication.CheminTemporaire, sizeof DossiersApplication.CheminTemporaire, "%s", t.c_str());
    }
  }
  // The temporary folder, which may be a link to a folder of the user's:
  // what a run ended by a kill or a crash left is removed only where the
  // program can show it its own (a record or a mark it wrote, never a name
  // alone), and never what a running program holds. (Its temporary files
  // have no name: none is ever left.)
  if (!EntreOuCree("Temporary")) {
    AfficheErreur("Can't create folder '%s'", "Temporary/");
  } else {
    DossiersApplication.Temporaire = DossierCourant();
    char temporaire[kKivoPathBufferSize] = {0};
    if (KivoGetCurrentFolderPath(temporaire)) {
      // The partial files its records name, wherever they are.
      PurgeFichiersPartiels(temporaire);
      // The scans a stopped run left being judged.
      PurgeDossiersScan(temporaire);
      // The user's files a run ended by a kill or a crash left set aside go
      // back under their names.
      RemetFichiersMisDeCote(temporaire);
    }
  }

  Rend(DossiersApplication.Application);
  if (Entre("Docs/")) DossiersApplication.Docs = DossierCourant();
  CopieDemosEtDocs();

  if (Rend(DossiersApplication.Produit)) {
    if (Entre("Video/")) {
      DossiersApplication.Video = DossierCourant();
    } else {
      Sous("Video", &DossiersApplication.Video);
    }
  }

  struct {
    const char* nom;
    DossierApp* dossier;
  } const sousDossiers[] = {{"Data/", &DossiersApplication.Data},
                            {"Fonts/", &DossiersApplication.Polices},
                            {"Sounds/", &DossiersApplication.Sons}};
  for (const auto& s : sousDossiers) {
    Rend(DossiersApplication.Application);
    if (Entre(s.nom)) *s.dossier = DossierCourant();
  }

  EcritCheminApplication();
  FFixeChemin(DossiersApplication.Application.dossier, "Rsrc");
}

bool AssureDossier(const char* chemin, const char* racine, char* raison, size_t taille) {
  const auto dit = [&](const std::string& texte) {
    if (raison && taille) std::snprintf(raison, taille, "%s", texte.c_str());
    return false;
  };
  dit("");
  const std::string p = SansBarreFinale(chemin);
  if (p.empty()) return dit("no folder is named");
  const std::string nom = "'" + p + "'";
  struct stat etat {};
  if (lstat(p.c_str(), &etat) == 0) {
    if (S_ISLNK(etat.st_mode) && stat(p.c_str(), &etat) != 0) {
      if (errno != ENOENT) return dit(nom + " can't be reached (" + std::strerror(errno) + ")");
      char cible[PATH_MAX] = {0};
      const ssize_t n = readlink(p.c_str(), cible, sizeof cible - 1);
      cible[n > 0 ? n : 0] = 0;
      return dit(nom + " is a link to '" + cible + "', which is missing");
    }
    if (S_ISDIR(etat.st_mode)) {
      if (access(p.c_str(), W_OK | X_OK) == 0) return true;
      return dit(nom + " is a folder that can't be written into (" + std::strerror(errno) + ")");
    }
    if (S_ISREG(etat.st_mode)) return dit(nom + " is a file, not a folder");
    if (S_ISFIFO(etat.st_mode) || S_ISSOCK(etat.st_mode)) return dit(nom + " is a pipe or a socket, not a folder");
    if (S_ISCHR(etat.st_mode) || S_ISBLK(etat.st_mode)) return dit(nom + " is a device, not a folder");
    return dit(nom + " is not a folder");
  }
  if (errno != ENOENT && errno != ENOTDIR) return dit(nom + " can't be reached (" + std::strerror(errno) + ")");
  // Missing: the folders above it first, within the root.
  const std::string r = SansBarreFinale(racine);
  const size_t barre = p.rfind('/');
  const std::string parent = barre == std::string::npos || barre == 0 ? std::string() : p.substr(0, barre);
  const bool dansRacine = !r.empty() && parent.size() > r.size() && parent.compare(0, r.size(), r) == 0 &&
                          (r == "/" || parent[r.size()] == '/');
  if (dansRacine && !AssureDossier(parent.c_str(), r.c_str(), raison, taille)) return false;
  if (mkdir(p.c_str(), 0777) != 0 && errno != EEXIST)
    return dit(nom + " can't be made (" + std::strerror(errno) + ")");
  SystemDependantLog("Folder made: [%s]", p.c_str());
  // Made now, or by another program meanwhile: what stands there is judged.
  if (stat(p.c_str(), &etat) == 0 && S_ISDIR(etat.st_mode)) return true;
  return dit(nom + " is not a folder");
}

void CheminDossierResultats(char* chemin, size_t taille, char* racine, size_t tailleRacine) {
  if (chemin && taille) std::snprintf(chemin, taille, "%s", DossiersApplication.CheminSortie);
  if (racine && tailleRacine) std::snprintf(racine, tailleRacine, "%s", DossiersApplication.CheminRacine);
}

bool AssureDossierTemporaire(char* chemin, size_t taille, char* raison, size_t tailleRaison) {
  DossierApp& temporaire = DossiersApplication.Temporaire;
  char connu[kKivoPathBufferSize] = {0};
  if (temporaire.dossier == 0 || !KivoGetDirPath(temporaire.dossier, connu))
    std::snprintf(connu, sizeof connu, "%s", DossiersApplication.CheminTemporaire);
  const std::string p = SansBarreFinale(connu);
  if (chemin && taille) chemin[0] = 0;
  if (p.empty()) {
    if (raison && tailleRaison) std::snprintf(raison, tailleRaison, "the program has no temporary folder");
    return false;
  }
  if (!AssureDossier(p.c_str(), nullptr, raison, tailleRaison)) return false;
  if (!chemin || std::snprintf(chemin, taille, "%s", p.c_str()) >= static_cast<int>(taille)) {
    if (raison && tailleRaison) std::snprintf(raison, tailleRaison, "'%s' is too long a path", p.c_str());
    if (chemin && taille) chemin[0] = 0;
    return false;
  }
  // Made only now: the folder has its id from here on.
  if (temporaire.dossier == 0) {
    PushPath();
    if (Entre(p.c_str())) temporaire = DossierCourant();
    PopPath();
  }
  return true;
}

void SetApplicationPath() { Setter(DossiersApplication.Application, "Can't set application path : err %d"); }
void SetPreferencePath() { Setter(DossiersApplication.Preferences, "Can't set preference path : err %d"); }
void SetTemporaryPath() { Setter(DossiersApplication.Temporaire, "Can't set temporary path : err %d"); }
void SetDocsPath() { Setter(DossiersApplication.Docs, "Can't set docs path : err %d"); }
void SetOutputPath() { Setter(DossiersApplication.Sortie, "Can't set output path : err %d"); }
void SetVideoPath() { Setter(DossiersApplication.Video, "Can't set video path : err %d"); }
void SetFontsPath() { Setter(DossiersApplication.Polices, nullptr); }
void SetSoundsPath() { Setter(DossiersApplication.Sons, nullptr); }

FILE* OuvreFichierPreferences(const char* nom, const char* mode) {
  if (!nom || !mode) return nullptr;
  PushPath();
  FILE* f = Rend(DossiersApplication.Preferences) ? KivoFOpen(nom, mode) : nullptr;
  PopPath();
  return f;
}

void CheminAide(int16_t langue, const char* page, char* chemin, size_t taille) {
  if (!chemin || taille == 0) return;
  chemin[0] = 0;
  PushPath();
  char dossier[kKivoPathBufferSize] = {0};
  if (Rend(DossiersApplication.Docs) && KivoGetCurrentFolderPath(dossier)) {
    size_t n = std::strlen(dossier);
    if (n > 0 && dossier[n - 1] == '/') dossier[--n] = 0;
    std::snprintf(chemin, taille, "%s/%s/%s", dossier, GetChaineIndex(static_cast<int16_t>(1000 + langue), 2),
                  page ? page : "");
  }
  PopPath();
}
