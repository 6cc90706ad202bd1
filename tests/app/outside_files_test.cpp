// Every file the program reads from outside its own code, named by something that is no file: each reader answers at once, as if the file were not there, and the log says what the name stands for.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/error_dialog.h"
#include "app/external_programs.h"
#include "app/language_file.h"
#include "app/last_document.h"
#include "app/palette_positions.h"
#include "app/settings/settings_dialogs.h"
#include "documents/conversion.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/music_owner.h"
#include "documents/page_drivers.h"
#include "documents/preferences.h"
#include "documents/recent_files.h"
#include "documents/recognition_settings.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "tests/support/current_folder.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/system_services.h"
#include "toolkit/base/system_services_testing.h"
#include "toolkit/base/user_folders.h"
#include "toolkit/gtk/platform_services.h"
#include "toolkit/text/fonts.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/apple_events.h"
#include "toolkit/ui/scrap.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gErreurs;
void RetientErreur(const char* texte) { gErreurs.emplace_back(texte); }

std::string Texte(const fs::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::stringstream texte;
  texte << f.rdbuf();
  return texte.str();
}

// What stands at a file's name instead of the file, and what the log says it is.
struct Genre {
  const char* quoi;
  std::function<void(const fs::path&)> fait;
  const char* raison;
};

const Genre kGenres[] = {
    {"a FIFO without a writer", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
     "is a pipe or a socket, not a file"},
    {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a file"},
    {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "is a device, not a file"},
    {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
};

// A home of the test's own: its preferences folder, the maker's folder in
// it (the application's preferences), an output folder and a folder for
// files named by the user; the error dialog's messages kept.
class FichiersExterieurs : public ::testing::Test {
 protected:
  void SetUp() override {
    velmar_ = home_.preferences() / kKivoMakerPreferencesFolder;
    fs::create_directories(velmar_);
    fs::create_directories(sortie());
    fs::create_directories(donnes());
    fs::current_path(velmar_);
    KivoGetVolAndDir(&DossiersApplication.Preferences.volume, &DossiersApplication.Preferences.dossier);
    DefinitDossierSortie(sortie().c_str());
    precedent_ = DefinitProcAfficheErreur(RetientErreur);
    gErreurs.clear();
    langue_ = LangueInterface;
    LangueInterface = kLangueAnglais;
  }
  void TearDown() override {
    LangueInterface = langue_;
    DefinitProcAfficheErreur(precedent_);
    DefinitDossierSortie("");
    DossiersApplication = DossiersApp{};
    KivoSetOSReleasePath(nullptr);
  }
  fs::path sortie() const { return dossier_.path() / "out"; }
  fs::path donnes() const { return dossier_.path() / "given"; }
  std::string journal() const { return Texte(home_.preferences() / "LogKivo.txt"); }

  CurrentFolderSaver courant_;
  TempHome home_;
  TempFolder dossier_;
  fs::path velmar_;
  AfficheErreurProc precedent_ = nullptr;
  int16_t langue_ = 0;
};

// Each reader of a file from outside (settings files of the preferences
// folders, the scrap and request files, a result file read back, by the
// conversion and by the question before a music file is replaced, a document
// whose settings are imported, a theme's files, a resource, font, sound,
// icon or system file) finds at the name a FIFO without a writer (whose
// open waited for ever), a link to /dev/zero (read without end) or to
// /dev/null, or a folder: it answers at once as when the file is missing
// (the defaults, nothing read), the name left as it stands, and the log says
// what the name stands for. (Each reader is held to a few seconds: one that
// waits fails the test at once.)
TEST_F(FichiersExterieurs, EveryReaderTakesANameThatIsNoFileForAMissingFileAtOnce) {
  ASSERT_GE(OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr"), 0) << "the staged zint.rsr is missing";
  struct Lecteur {
    const char* quoi;
    fs::path chemin;
    std::function<bool()> absent;  // true when the reader answered as without the file
    bool dossierLu = false;        // a folder stands for the file (a resource file's folder form)
  };
  const fs::path preferences = home_.preferences();
  const Lecteur lecteurs[] = {
      {"the preferences", velmar_ / kFichierPreferences, [] {
         PreferencesApplicationRecord defauts;
         InitPreferences(&defauts);
         std::memset(&PreferencesApplication, 0x5a, sizeof PreferencesApplication);
         return LitPreferences() && std::memcmp(&PreferencesApplication, &defauts, sizeof defauts) == 0;
       }},
      {"the standard recognition settings", velmar_ / kFichierConfigStandard, [] {
         ConfigReconnaissance lue, defauts;
         InitConfigReconnaissance(&defauts);
         std::memset(&lue, 0x5a, sizeof lue);
         ChargeConfigStandard(&lue);
         return std::memcmp(&lue, &defauts, sizeof lue) == 0;
       }},
      {"the recent files", velmar_ / kFichierFichiersRecents, [] {
         OublieFichiersRecents();
         LitFichiersRecents();
         int32_t genre = 0;
         char dossier[1024], nom[256];
         return !TrouveFichierRecent(1, &genre, dossier, nom);
       }},
      {"the score editors' command file", velmar_ / kFichierCommande, [] {
         return !FichierCommandeContient("page.msf") && !EcritFichierCommande("page.msf", 0, "/scores", 0);
       }},
      {"the palettes' places", velmar_ / kFichierPalettes, [] {
         PlacesPalettes places;
         return !LitFichierPalettes(&places);
       }},
      {"the last document", velmar_ / kFichierDernierDocument, [] {
         char nom[kTailleNomDernier], dossier[kTailleDossierDernier];
         return !LitEnregistrementDernierFichier(nom, dossier) && !nom[0] && !dossier[0];
       }},
      {"the external editor", velmar_ / kFichierEditeurExterne, [] {
         char nom[256], dossier[782];
         return !LitConfigEditeurExterne(nom, dossier);
       }},
      {"the score editor's link", velmar_ / kFichierLienEditeur, [] {
         OublieLienEditeurPartition();
         char chemin[256], second[256];
         return LitLienEditeurPartition(chemin, second) == 0;
       }},
      {"the interface language", velmar_ / "ZintLangue.cfg", [] {
         LangueInterface = kLangueFrancais;
         const bool lu = LitLangue();
         const bool anglais = LangueInterface == kLangueAnglais;
         LangueInterface = kLangueAnglais;
         return lu && anglais;
       }},
      {"the scrap file", preferences / "ClpBoard.srp", [] {
         KivoResetScrap();
         return Loadscrap() == -1;
       }},
      {"the user's folders", preferences / "user-dirs.dirs", [] {
         char chemin[1024];
         return KivoFolderTypePath(kOnSystemDisk, FourCC("docs"), chemin, sizeof chemin) == noErr &&
                chemin == (fs::path(std::getenv("HOME")) / "Documents").string();
       }},
      {"the desktop's request file", preferences / "VelmarManagerLfs.cmd", [] {
         KivoForgetWaitingRequests();
         KivoWriteAppPathFile("Lfs");
         KivoTakeCommandFile();
         const bool aucune = KivoWaitingRequestCount() == 0;
         KivoForgetCommandFileSuffix();
         return aucune;
       }},
      {"a result file read back", dossier_.path() / "out/page.msb", [] {
         gErreurs.clear();
         const bool converti = ConvertitFichierIntermediaire("page.msb", "page.msf");
         LibereTablesConversion();
         return !converti;
       }},
      {"the result file the music owner's question reads", dossier_.path() / "out/page.msb", [this] {
         // Its music file there: the question asks as over a file whose run is not known.
         std::ofstream(sortie() / "page.msf") << "the music";
         char detenteur[256] = "unread";
         const int16_t question = QuestionRemplacementMusique(0, "page.msf", detenteur, sizeof detenteur);
         fs::remove(sortie() / "page.msf");
         return question == kQuestionAuteurInconnu && !detenteur[0];
       }},
      {"a document whose settings are imported", dossier_.path() / "given/doc.lfs", [this] {
         gErreurs.clear();
         ConfigReconnaissance lue, defauts;
         InitConfigReconnaissance(&defauts);
         lue = defauts;
         const std::string chemin = (donnes() / "doc.lfs").string();
         return !ImporteConfigDocument(chemin.c_str(), &lue) && std::memcmp(&lue, &defauts, sizeof lue) == 0 &&
                gErreurs == std::vector<std::string>{"'" + chemin +
                                                     "' is not read: a document is a file, and this is a folder, a "
                                                     "device or a pipe"};
       }},
      {"a theme's settings", dossier_.path() / "given/settings.txt", [this] {
         CurrentFolderSaver ici;
         fs::current_path(donnes());
         char nom[255];
         return !KivoReadThemeSettingName(nom);
       }},
      {"a theme's setup", dossier_.path() / "given/Theme/Setup.txt", [this] {
         CurrentFolderSaver ici;
         fs::current_path(donnes());
         KivoTheme theme{};
         return !KivoParseThemeSetup("Theme", &theme);
       }},
      {"a resource file", dossier_.path() / "given/extra.rsr", [this] {
         return OpenResFile((donnes() / "extra.rsr").c_str()) < 0;
       }, true},
      {"a font file", dossier_.path() / "given/Font.ttf", [this] {
         return KivoLoadFontFile((donnes() / "Font.ttf").c_str(), 0, 0, false) < 0;
       }},
      {"a sound file", dossier_.path() / "given/sound.aiff", [this] {
         return KivoGstPlaySoundFile((donnes() / "sound.aiff").c_str()) == 0;
       }},
      {"an icon file", dossier_.path() / "given/SysIcnNote.png", [this] {
         Handle octets = KivoReadFileToHandle((donnes() / "SysIcnNote.png").c_str());
         if (octets) DisposeHandle(octets);
         return octets == nullptr && !KivoFileExists((donnes() / "SysIcnNote.png").c_str());
       }},
      {"the system's version file", dossier_.path() / "given/os-release", [this] {
         static std::string chemin;
         chemin = (donnes() / "os-release").string();
         KivoSetOSReleasePath(chemin.c_str());
         return SystemDependantGetOSVersion() == 0;
       }},
  };
  fs::create_directories(donnes() / "Theme");
  StepWatch garde(10);
  for (const Genre& g : kGenres) {
    for (const Lecteur& l : lecteurs) {
      if (l.dossierLu && std::string(g.quoi) == "a folder") continue;
      SCOPED_TRACE(std::string(l.quoi) + ": " + g.quoi);
      ASSERT_NO_FATAL_FAILURE(g.fait(l.chemin));
      const fs::file_type avant = fs::symlink_status(l.chemin).type();
      garde.Step(std::string(l.quoi) + ", " + g.quoi);
      EXPECT_TRUE(l.absent());
      garde.Step("after " + std::string(l.quoi) + ", " + g.quoi);
      EXPECT_EQ(fs::symlink_status(l.chemin).type(), avant) << "left as it stands";
      const std::string dit = l.chemin.filename().string() + "' " + g.raison;
      EXPECT_NE(journal().find(dit), std::string::npos) << dit << " not in the log:\n" << journal();
      fs::remove_all(l.chemin);
      fs::remove(home_.preferences() / "LogKivo.txt");
    }
  }
}

}  // namespace
