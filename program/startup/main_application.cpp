// The application's main routine: the start-up sequence, the windows and the event loop that runs for the life of the process.
#include "program/startup/main_application.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_utilities.h"
#include "app/colour_palette.h"
#include "app/commands/commands.h"
#include "app/document_requests.h"
#include "app/error_dialog.h"
#include "app/external_programs.h"
#include "app/file_dialogs.h"
#include "app/language_file.h"
#include "app/last_document.h"
#include "app/page_window.h"
#include "app/palette_positions.h"
#include "app/settings/beam_window.h"
#include "app/shell_hooks.h"
#include "program/startup/about_box.h"
#include "program/startup/splash.h"
#include "app/windows/page_list_window.h"
#include "app/windows/tool_palette.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/lfs_file.h"
#include "documents/page_drivers.h"
#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "recognition/page_loading.h"
#include "recognition/tuning.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "services/temporary_files.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/gtk/gtk_events.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/gtk/native_menu_bar.h"
#include "toolkit/gtk/platform_services.h"
#include "toolkit/gtk/toolkit_startup.h"
#include "toolkit/text/fonts.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/apple_events.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/window_accessors.h"
#include "tutorials/help_pages.h"
#include "tutorials/tutorials_window.h"

int16_t IdPoliceMusique = 0;

namespace {

char gNomApplication[256] = "ZInT";
char gTitreApplication[256] = "ZInT - 64 bit";
// The folder the program was started in: files named on the command line are
// relative to it. Whole, however long.
std::string gDossierDepart;

// The current folder, whole; empty when it can't be read.
std::string DossierCourant() {
  char* courant = getcwd(nullptr, 0);
  const std::string dossier = courant ? courant : "";
  std::free(courant);
  return dossier;
}

}  // namespace

void DefinitDossierResultats() {
  char chemin[kKivoPathBufferSize] = {0}, racine[kKivoPathBufferSize] = {0};
  CheminDossierResultats(chemin, sizeof chemin, racine, sizeof racine);
  DefinitDossierSortie(chemin, racine);
}

bool ArgumentFichier(int argc, char** argv, int i) {
  if (i <= 0 || i >= argc || !argv[i] || !argv[i][0]) return false;
  for (int j = 1; j < i; ++j)
    if (std::strcmp(argv[j], "--") == 0) return true;
  return argv[i][0] != '-' || argv[i][1] == 0;
}

bool OuvreFichiersArguments(int16_t argc, char** argv) {
  bool nomme = false;
  for (int16_t i = 1; i < argc; ++i) {
    if (!ArgumentFichier(argc, argv, i)) continue;
    nomme = true;
    // Relative names are relative to the folder the program was started in
    // (the current one, before the start-up leaves it).
    const std::string depart = gDossierDepart.empty() ? DossierCourant() : gDossierDepart;
    const std::string nom = argv[i][0] == '/' ? std::string(argv[i]) : depart + "/" + argv[i];
    char* chemin = realpath(nom.c_str(), nullptr);
    if (!chemin) {
      // A path longer than the system takes is no file "not found".
      if (errno == ENAMETOOLONG) SignaleFichierPage(nom.c_str(), kKivoNameTooLongErr);
      else AfficheErreur("Can't find the file '%s'", argv[i]);
      continue;
    }
    char* barre = std::strrchr(chemin, '/');
    *barre = 0;
    OuvreFichierDemande(chemin[0] ? chemin : "/", barre + 1, false);
    std::free(chemin);
  }
  // An untitled document made only of the files named holds nothing to
  // save yet; pages added to a document named there are a change to it.
  if (!ListePages.NomDocument[0]) MarqueDocumentNonModifie();
  return nomme;
}

void InstalleCrochetsFenetrePage() {
  InstalleCrochetsInterface();
  const CrochetsProgramme programme{
      .AProposDe = AProposDe,
      .LibereAvantSortie = LibereAvantSortie,
      .FenetreTutorielsOuverte = FenetreTutorielsOuverte,
      .OuvreFenetreTutoriels = OuvreFenetreTutoriels,
      .FermeFenetreTutoriels = FermeFenetreTutoriels,
      .BasculeFenetreTutoriels = BasculeFenetreTutoriels,
      .ToucheFenetreTutoriels = ToucheFenetreTutoriels,
      .ClicDansFenetreTutoriels = ClicDansFenetreTutoriels,
  };
  DefinitCrochetsProgramme(&programme);
  CrochetsDocument crochets = Crochets();
  crochets.TitreFenetrePage = ConstruitTitreDocument;
  crochets.RectPageVersFenetre = ConvertitRectPageVersFenetre;
  crochets.RectFenetreVersPage = ConvertitRectFenetreVersPage;
  crochets.ZoomPage = ZoomFenetrePage;
  // The page list follows the current page; the command-area editing takes
  // the palette's tool and symbol.
  crochets.RedessineListePages = RedessineListePages;
  crochets.MarqueListeModifiee = MarqueListePagesModifiee;
  // Whether a run may replace a file another run wrote is asked in an alert.
  crochets.Confirme = [](const char* question) { return DemandeConfirmation(nullptr, 0, question); };
  crochets.OutilAires = GetOutilPalette;
  crochets.GlypheAires = [] { return static_cast<int32_t>(GetSymbolePalette()); };
  // The document choosers start where documents were last opened or saved.
  crochets.DossierDepartDocuments = DossierDepartDocuments;
  crochets.RetientDossierDocuments = RetientDossierDocuments;
  DefinitCrochetsDocument(&crochets);
  // Every save, from any command, is recorded as the last document, which
  // the next start reopens.
  DefinitProcDernierDocument(EcritDernierFichierScan);
}

const char* NomApplication() { return gNomApplication; }
const char* TitreApplication() { return gTitreApplication; }

void InitTitreApplication() {
  std::snprintf(gNomApplication, sizeof gNomApplication, "%s", "ZInT");
  // The name is short; the title's 255 characters hold it with the suffix.
  std::snprintf(gTitreApplication, sizeof gTitreApplication, "%.200s - 64 bit", gNomApplication);
  KivoSetGlobalScale(1);
}

int16_t OuvreFichierRessourcesApplication() {
  const int16_t reference = OpenResFile("zint.rsr");
  if (reference < 0) {
    char ici[256] = {0};
    if (!getcwd(ici, sizeof ici)) ici[0] = 0;
    std::printf("Can't found %s/zint.rsr exiting\n", ici);
    std::fflush(stdout);
    return reference;
  }
  DefinitFichierRessourcesApplication(CurResFile());
  return CurResFile();
}

void InitPolices() {
  PushPath();
  SetFontsPath();
  DirectoryListing liste{};
  for (int16_t trouve = KivoOpenDirectory("*.ttf", 0, &liste); trouve; trouve = KivoReadDirectory(&liste)) {
    // The maker's own fonts ("Ve ...") keep the toolkit's mapping.
    const bool propre = !(std::strlen(liste.name) > 3 && std::strncmp(liste.name, "Ve ", 3) == 0);
    const int16_t erreur = KivoLoadFontFile(liste.name, 0, kKivoFontsFolder, propre);
    if (erreur == 0) {
      SystemDependantLog("Font '%s' installed", liste.name);
    } else {
      SystemDependantLog("Error %d while installing Font '%s' ", erreur, liste.name);
    }
  }
  KivoCloseDirectory(&liste);
  PopPath();
}

void InitTambrel() {
  int16_t numero = 0;
  if (!KivoFontNameExists("STambrel", &numero)) AfficheErreur("%s", GetChaineLangue(50));
  IdPoliceMusique = numero;
  SystemDependantLog("InitTambrel : id %d", IdPoliceMusique);
}

void InitCouleurs() {
  InitCouleursApplication();
  ChargePaletteCouleurs();
}

void InitApplication() {
  // A program ended by kill or Ctrl+C leaves no temporary file behind.
  EffaceFichiersTemporairesAuxSignaux();
  gDossierDepart = DossierCourant();
  KivoInitToolkit(0, 1);
  KivoWriteAppPathFile("Lfs");
  InitMenus();
  InitDialogs(nullptr);
  KivoInstallImageDecoding();
  if (KivoGtkEventsRunning()) {
    KivoInstallPlatformServices();
    KivoGtkStartMenuBar();
  }
  // The application folder (the one above bin/) is the folder of its
  // resources, fonts, sounds, docs and demos.
  char contenu[kKivoPathBufferSize];
  if (KivoGetAppParentPath(contenu)) KivoChdir(contenu);
  // The docs copy splits each "printable.htm" into the help pages.
  InstalleConstruitPagesAide();
  InitDossiers(nullptr);
  DefinitDossierResultats();
  InitPolices();
  if (OuvreFichierRessourcesApplication() < 0) {
    LibereAvantSortie();
    std::exit(-2);
  }
  // With a display, errors show in dialog 1000 of the resource file just opened.
  if (KivoGtkEventsRunning()) InitDialogueErreur();
  KivoSetThemeOverride("Dura107", nullptr);
  KivoLoadThemeSetting();
  InitTambrel();
  InitCouleurs();
  LitLangue();
  ChargeMenus();
  InstalleAppleEvents();
  DefinitProcAvantSortie(LibereAvantSortie);
  AutoriseFenetreProgression(KivoGtkEventsRunning());
  InstalleActivationFenetres();
  InstalleTailleExterieure();
}

void LibereAvantSortie() {
  EcritPalettesSortie();
  // Every window of the application closes and frees what it holds.
  if (DialogPtr page = FenetrePage()) FermeFenetrePage(&page->window);
  if (DialogPtr liste = GetPortListePages(); liste && FenetreListePagesOuverte()) FermeFenetreListePages(&liste->window);
  // Asked while open, these give the window they have.
  if (PaletteOuverte()) FermePalette(CreePalette());
  if (DialogueAccrochesOuvert()) FermeDialogueAccroches(&OuvreDialogueAccroches()->window);
  // The tutorials window saves its state as it closes.
  if (DialogPtr tutoriels = FenetreTutoriels()) FermeFenetreTutoriels(&tutoriels->window);
  // The theme's values live in handles the leak checker cannot see into.
  KivoDisposeCurrentTheme();
  KivoClearControlDefinitions();
}

// Over the page view the cursor shows the palette's tool; programs started
// and ended since (the scanner program, the editors) are reaped.
void IdleApplication() {
  Point point{};
  if (GetSourisPage(&point)) AjusteCurseurPage(point);
  RamasseProgrammesFinis();
}

void MainApplication(int16_t argc, char** argv) {
  InitApplication();
  InitSons();
  InitReglagesDefaut();
  ChargeConfigStandard(&ListePages.Config);
  LitPreferences();
  SonsAutorises = PreferencesApplication.AutoriseSons != 0;
  EffaceFichierCommande();
  SetApplicationPath();
  AfficheSplash(true);
  InstalleCrochetsFenetrePage();
  CreeFenetreListePages();
  CreeFenetrePage();
  const bool fichiersNommes = OuvreFichiersArguments(argc, argv);
  LitPalettes();
  // The files named when starting make the document: the last one is
  // reopened only when none was named.
  if (!fichiersNommes) LitDernierFichierScan();
  // The page window and the page list side by side, the page fitted.
  if (PreferencesApplication.ZoomWindows) {
    RangeFenetrePage();
    RangeFenetreListePages();
  }
  MetAJourMenus();
  // A user's file that a run ended by a kill or a crash left set aside and
  // the start could not put back under its name (the folders are read
  // before any window can show an alert): said now, once, over the windows.
  SignaleFichiersNonRemis();
  // Being started is being made active: the requests that started the
  // program (or that waited for it) are read now, with or without a window
  // manager to give it the focus.
  KivoTakeCommandFile();
  for (;;) {
    IdleApplication();
    // A document request read from the command file, when nothing else waits.
    KivoPostWaitingRequest();
    EventRecord evenement;
    if (WaitNextEvent(everyEvent, &evenement, 4, nullptr)) TraiteEvenement(&evenement);
    IdleTutoriels();
    CreeIconePageSuivante();
  }
}
