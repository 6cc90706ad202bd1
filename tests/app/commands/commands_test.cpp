// The application's commands headless: the menu bar of the staged resource file, item states, the Image menu's bounds, the language menu, the page keys, the recognition commands and the added-page rule.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/commands.h"
#include "app/commands/recognition_commands.h"
#include "app/dialog_context.h"
#include "app/error_dialog.h"
#include "app/quality_dialogs.h"
#include "app/file_dialogs.h"
#include "app/last_document.h"
#include "app/page_window.h"
#include "app/shell_hooks.h"
#include "app/windows/page_list_window.h"
#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/lfs_file.h"
#include "documents/music_owner.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "documents/recent_files.h"
#include "documents/recognition_settings.h"
#include "documents/result_file.h"
#include "program/startup/main_application.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/interface_hooks.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "tests/documents/support/page_files.h"
#include "tests/support/current_folder.h"
#include "tests/support/file_text.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/system_services.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/graphics/port_scope.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/window_accessors.h"

namespace fs = std::filesystem;

namespace {

int gEditeurLance = 0;
void CompteEditeur() { ++gEditeurLance; }

std::vector<std::string> gErreurs;
void NoteErreur(const char* texte) { gErreurs.emplace_back(texte); }

EventRecord Evenement(uint16_t what, uint64_t message, uint16_t modifiers = 0) {
  EventRecord e{};
  e.what = what;
  e.message = message;
  e.modifiers = modifiers;
  return e;
}

void Touche(char c, uint16_t modifiers = 0) {
  EventRecord e = Evenement(keyDown, static_cast<uint8_t>(c), modifiers);
  TraiteEvenement(&e);
}

bool Actif(int16_t id, int16_t item) {
  MenuHandle menu = GetMenuHandle(id);
  return menu && KivoIsMenuItemEnabled(menu, item);
}

bool Coche(int16_t id, int16_t item) {
  MenuHandle menu = GetMenuHandle(id);
  return menu && KivoGetMenuItem(menu, item) && KivoGetMenuItem(menu, item)->mark != 0;
}

// The staged resource file, a home, a results folder and a page folder of
// the test's own, the document empty and the menus of the English bar.
class Commandes : public WindowLayer {
 protected:
  static void SetUpTestSuite() {
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    ASSERT_GE(OuvreFichierRessources(ZINT_APP_DIR "/zint.rsr"), 0) << "the staged zint.rsr is missing";
  }
  void SetUp() override {
    WindowLayer::SetUp();
    KivoInstallImageDecoding();
    InitCouleursApplication();
    KivoInstallTextHooks();
    KivoInstallThemeHooks();
    InitMenus();
    InitPreferences(&PreferencesApplication);
    ListePages = ListePagesRecord{};
    InitConfigReconnaissance(&ListePages.Config);
    InitReglagesDefaut();
    EffacePortees();
    SetInterruption(false);
    fs::create_directories(dossier_.path() / "pages");
    fs::create_directories(dossier_.path() / "out");
    fs::current_path(home_.preferences());
    KivoGetVolAndDir(&DossiersApplication.Preferences.volume, &DossiersApplication.Preferences.dossier);
    DefinitDossierSortie((dossier_.path() / "out").c_str());
    gErreurs.clear();
    precedent_ = DefinitProcAfficheErreur(NoteErreur);
    gEditeurLance = 0;
    DefinitProcLanceEditeur(CompteEditeur);
    langue_ = LangueInterface;
    LangueInterface = kLangueAnglais;
    OublieFichiersRecents();
    ASSERT_TRUE(ChargeMenus());
  }
  void TearDown() override {
    DisposeAnnulation();
    VideDocument();
    DefinitOffscreenPage(nullptr);
    LibereVuePage();
    EffacePortees();
    OublieFichiersRecents();
    DefinitProcLanceEditeur(nullptr);
    DefinitProcAfficheErreur(precedent_);
    DefinitDossierSortie("");
    DossiersApplication = DossiersApp{};
    LangueInterface = langue_;
    FlushEvents(everyEvent, 0);
    KivoDisposeMenus();
    // A recognition shows the page window: closed here, so that the next
    // test of the run does not find it disposed with the other windows.
    if (FenetrePageOuverte()) FermeFenetrePage(&FenetrePage()->window);
    WindowLayer::TearDown();
    // The page window's scroll bars registered the application's definition.
    KivoClearControlDefinitions();
  }

  // A data file copied into the page folder under a name of its own.
  std::string Page(const std::string& source, const std::string& nom) {
    fs::copy_file(fs::path(ZINT_TEST_DATA) / source, dossier_.path() / "pages" / nom,
                  fs::copy_options::overwrite_existing);
    return nom;
  }
  std::string Pages() const { return (dossier_.path() / "pages").string(); }
  bool Sortie(const std::string& nom) const { return fs::exists(dossier_.path() / "out" / nom); }
  PageDocument* Courante() { return PageDuDocument(ListePages.PageCourante); }
  // The page window with the hooks the program gives it, between the page
  // image and the window; FermeFenetrePageDuProgramme closes it and takes
  // them back.
  static void OuvreFenetrePageDuProgramme() {
    InstalleCrochetsInterface();
    CrochetsDocument crochets = Crochets();
    crochets.RectPageVersFenetre = ConvertitRectPageVersFenetre;
    crochets.RectFenetreVersPage = ConvertitRectFenetreVersPage;
    crochets.ZoomPage = ZoomFenetrePage;
    DefinitCrochetsDocument(&crochets);
    CreeFenetrePage();
  }
  static void FermeFenetrePageDuProgramme(WindowPtr w) {
    FermeFenetrePage(w);
    DefinitCrochetsDocument(nullptr);
    DefinitCrochetsInterface(nullptr);
  }

  CurrentFolderSaver saver_;
  TempHome home_;
  TempFolder dossier_;
  KivoHeadlessSession session_;
  AfficheErreurProc precedent_ = nullptr;
  int16_t langue_ = kLangueAnglais;
};

TEST_F(Commandes, TheBarHoldsTheLanguagesMenusAndTheThreeSubmenus) {
  for (int16_t k = kMenuApplication; k <= kMenuAide; ++k) EXPECT_NE(GetMenuHandle(IdMenu(k)), nullptr) << "menu " << k;
  EXPECT_EQ(IdMenu(kMenuFichier), 2001);
  for (const int16_t id : {kMenuLangue, kMenuRecents, kMenuSupplementaire})
    EXPECT_NE(GetMenuHandle(id), nullptr) << "submenu " << id;
  // The items stand on the numbers of their commands.
  EXPECT_EQ(CountMenuItems(GetMenuHandle(IdMenu(kMenuFichier))), 12);
  EXPECT_EQ(CountMenuItems(GetMenuHandle(IdMenu(kMenuImage))), 17);
  EXPECT_EQ(CountMenuItems(GetMenuHandle(IdMenu(kMenuAffichage))), 18);
  EXPECT_EQ(KivoItemSubmenuID(KivoGetMenuItem(GetMenuHandle(IdMenu(kMenuFichier)), 6)), kMenuRecents);
  EXPECT_EQ(MenuKey('Q'), CommandeMenu(IdMenu(kMenuFichier), 12));
  EXPECT_TRUE(gErreurs.empty());

  // A language without a menu bar leaves the bar as it was.
  LangueInterface = 9;
  EXPECT_FALSE(ChargeMenus());
  LangueInterface = kLangueAnglais;
  EXPECT_NE(GetMenuHandle(IdMenu(kMenuFichier)), nullptr);
}

TEST_F(Commandes, ADisabledCommandGivesZeroAndKeysUpdateTheMenusFirst) {
  MetAJourMenus();
  EXPECT_FALSE(Actif(IdMenu(kMenuTraitement), 1)) << "no page to recognise";
  EXPECT_EQ(MenuKey('R'), 0);
  EXPECT_FALSE(Actif(IdMenu(kMenuImage), 0)) << "no image";
  EXPECT_TRUE(Actif(IdMenu(kMenuFichier), 3));
  EXPECT_FALSE(Actif(IdMenu(kMenuFichier), 4));
  EXPECT_FALSE(Actif(IdMenu(kMenuAcquisition), 3));
  EXPECT_FALSE(Actif(IdMenu(kMenuEdition), 1)) << "nothing to undo";

  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), false));
  // A state left stale by a change the menus were not told of: the key
  // brings it up to date before it is looked up.
  DisableMenuItem(GetMenuHandle(IdMenu(kMenuEdition)), 6);
  ListePages.Modifie = 0;
  Touche('Z', cmdKey);
  EXPECT_TRUE(Actif(IdMenu(kMenuEdition), 6)) << "the key updated the menus";
  EXPECT_TRUE(Actif(IdMenu(kMenuTraitement), 1));
  EXPECT_EQ(MenuKey('R'), CommandeMenu(IdMenu(kMenuTraitement), 1));
  EXPECT_TRUE(Actif(IdMenu(kMenuImage), 0));
}

TEST_F(Commandes, MenusWithoutCommandsDoNothingButTheMenusAreUpdated) {
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), false));
  ListePages.Modifie = 0;
  for (const int32_t commande : {CommandeMenu(kMenuSupplementaire, 1), CommandeMenu(kMenuIgnore, 3),
                                 CommandeMenu(4321, 1), CommandeMenu(IdMenu(kMenuImage), 2), int32_t{0}}) {
    DisableMenuItem(GetMenuHandle(IdMenu(kMenuTraitement)), 1);
    GereMenu(commande);
    EXPECT_TRUE(Actif(IdMenu(kMenuTraitement), 1)) << std::hex << commande;
    EXPECT_EQ(ListePages.NbPages, 1);
    EXPECT_EQ(ListePages.Modifie, 0) << std::hex << commande;
    EXPECT_FALSE(AnnulationPossible()) << "a separator takes no undo snapshot";
  }
}

TEST_F(Commandes, RotationsStayWithinZeroToThree) {
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), false));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  const Rect avant = ListePages.ImageCourante->portRect;
  const int16_t image = IdMenu(kMenuImage);
  for (int i = 0; i < 3; ++i) GereMenu(CommandeMenu(image, 4));
  EXPECT_EQ(Courante()->NbRotations, 3);
  EXPECT_TRUE(Coche(image, 5));
  GereMenu(CommandeMenu(image, 5));
  EXPECT_EQ(Courante()->NbRotations, 2) << "three clockwise quarter turns and one anticlockwise";
  EXPECT_TRUE(Coche(image, 3));
  EXPECT_FALSE(Coche(image, 4));
  const Rect apres = ListePages.ImageCourante->portRect;
  EXPECT_EQ(apres.right - apres.left, avant.right - avant.left) << "an even number of quarter turns";
  Courante()->NbRotations = 3;
  GereMenu(CommandeMenu(image, 3));
  EXPECT_EQ(Courante()->NbRotations, 1) << "a half turn from 3";
  GereMenu(CommandeMenu(image, 4));
  GereMenu(CommandeMenu(image, 4));
  GereMenu(CommandeMenu(image, 4));
  EXPECT_EQ(Courante()->NbRotations, 0) << "four quarter turns come round";
  EXPECT_EQ(ListePages.Modifie, 1);
  EXPECT_TRUE(AnnulationPossible());
}

TEST_F(Commandes, DespecklingStaysWithinOneToFiveAndTheThresholdWithinItsRange) {
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), false));
  const int16_t image = IdMenu(kMenuImage);
  ASSERT_EQ(Courante()->NiveauDepoussiere, 3);
  GereMenu(CommandeMenu(image, 11));
  EXPECT_EQ(Courante()->Depoussiere, 1);
  EXPECT_TRUE(Coche(image, 11));
  for (int i = 0; i < 4; ++i) GereMenu(CommandeMenu(image, 12));
  EXPECT_EQ(Courante()->NiveauDepoussiere, 5);
  EXPECT_FALSE(Actif(image, 12)) << "no higher level";
  EXPECT_TRUE(Actif(image, 13));
  for (int i = 0; i < 6; ++i) GereMenu(CommandeMenu(image, 13));
  EXPECT_EQ(Courante()->NiveauDepoussiere, 1);
  EXPECT_FALSE(Actif(image, 13)) << "no lower level";

  // The threshold moves by 20000 within what R + G + B of a colour can reach.
  EXPECT_FALSE(Actif(image, 16)) << "thresholding is off";
  GereMenu(CommandeMenu(image, 15));
  ASSERT_EQ(Courante()->Seuillage, 1);
  EXPECT_TRUE(Actif(image, 16));
  const int32_t depart = Courante()->Seuil;
  GereMenu(CommandeMenu(image, 17));
  EXPECT_EQ(Courante()->Seuil, depart - 20000);
  for (int i = 0; i < 3; ++i) GereMenu(CommandeMenu(image, 16));
  EXPECT_EQ(Courante()->Seuil, 3 * 65535);
  for (int i = 0; i < 12; ++i) GereMenu(CommandeMenu(image, 17));
  EXPECT_EQ(Courante()->Seuil, 0);
  ASSERT_NE(ListePages.ImageCourante, nullptr) << "the page was loaded again with each setting";
}

TEST_F(Commandes, TheLanguageMenuSelectsLanguageItemMinusOne) {
  MetAJourMenus();
  EXPECT_TRUE(Coche(kMenuLangue, 2)) << "English is language 1";
  // A language whose interface list is missing cannot be chosen.
  AppendMenu(GetMenuHandle(kMenuLangue), "Ninth");
  MetAJourMenus();
  EXPECT_FALSE(Actif(kMenuLangue, 9));
  EXPECT_TRUE(Actif(kMenuLangue, 1));
  GereMenu(CommandeMenu(kMenuLangue, 9));
  EXPECT_EQ(LangueInterface, kLangueAnglais);

  GereMenu(CommandeMenu(kMenuLangue, 1));
  EXPECT_EQ(LangueInterface, kLangueFrancais);
  EXPECT_NE(GetMenuHandle(1001), nullptr) << "the French bar";
  EXPECT_EQ(GetMenuHandle(2001), nullptr);
  EXPECT_TRUE(Coche(kMenuLangue, 1));
  EXPECT_FALSE(Coche(kMenuLangue, 2));
  std::ifstream fichier(home_.preferences() / "ZintLangue.cfg", std::ios::binary);
  std::string octets((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
  EXPECT_EQ(octets, std::string("\x01\x02\x00\x00", 4)) << "the language file names French";
  EXPECT_TRUE(gErreurs.empty());
}

// A language whose interface texts are the English ones (its list's own
// name is "English") says so in the language menu.
TEST_F(Commandes, TheLanguagesThatFallBackToEnglishAreMarked) {
  MenuHandle langues = GetMenuHandle(kMenuLangue);
  ASSERT_NE(langues, nullptr);
  for (int16_t n = 1; n <= CountMenuItems(langues); ++n) {
    const KivoMenuItem* item = KivoGetMenuItem(langues, n);
    ASSERT_NE(item, nullptr);
    const std::string texte = item->text ? item->text : "";
    const std::string nom = GetChaineIndex(static_cast<int16_t>(1000 + n - 1), 1);
    const bool repli = n - 1 != kLangueAnglais && nom == "English";
    EXPECT_EQ(texte.find("(English)") != std::string::npos, repli) << texte;
  }
}

// In French the application menu's own items are French, as the menus are.
TEST_F(Commandes, TheApplicationMenusOwnItemsSpeakTheInterfaceLanguage) {
  static std::vector<std::string> titres;
  titres.clear();
  KivoNativeMenuOps ops{};
  ops.clearMainMenu = [] { titres.clear(); };
  ops.addMenuToMenu = [](void*, const char*, KivoPort*) -> void* { return &titres; };
  ops.addMenuItem = [](void*, const char* titre, uint8_t, uint8_t, bool, bool, KivoPort*, int32_t) {
    titres.emplace_back(titre);
  };
  ops.emptyMenu = [](void*) {};
  ops.systemVersion = [] { return uint32_t{0x0A0F00}; };
  KivoSetNativeMenuOps(&ops);
  KivoSetLanguage(kLangueAnglais);  // a system in English
  GereMenu(CommandeMenu(kMenuLangue, 1));
  KivoRebuildMacMenuBar();
  KivoSetNativeMenuOps(nullptr);
  ASSERT_EQ(LangueInterface, kLangueFrancais);
  const auto a = [](const char* debut) {
    for (const std::string& t : titres)
      if (t.rfind(debut, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(a("Masquer")) << "Hide";
  EXPECT_TRUE(a("Tout afficher")) << "Show All";
  EXPECT_TRUE(a("Quitter")) << "Quit";
  EXPECT_FALSE(a("Quit ")) << "no English left";
  GereMenu(CommandeMenu(kMenuLangue, 2));
}

// The Help menu's documentation folder on a desktop without a file
// browser: the folder is named and the missing program told, not silence.
TEST_F(Commandes, TheDocumentationFolderWithoutAFileBrowserIsToldByName) {
  const fs::path docs = dossier_.path() / "docs";
  fs::create_directories(docs);
  fs::current_path(docs);
  KivoGetVolAndDir(&DossiersApplication.Docs.volume, &DossiersApplication.Docs.dossier);
  fs::current_path(home_.preferences());
  static std::string montre;
  montre.clear();
  const KivoPlatformServices services{nullptr, nullptr, [](const char* chemin) {
                                        montre = chemin;
                                        return kKivoNoApplication;
                                      },
                                      nullptr};
  KivoSetPlatformServices(&services);
  GereMenu(CommandeMenu(IdMenu(kMenuAide), 4));
  KivoSetPlatformServices(nullptr);
  EXPECT_FALSE(montre.empty()) << "the desktop was asked";
  ASSERT_EQ(gErreurs.size(), 1u);
  EXPECT_EQ(gErreurs[0].rfind("No program is registered to open '", 0), 0u) << gErreurs[0];
  EXPECT_NE(gErreurs[0].find(docs.filename().string()), std::string::npos) << gErreurs[0];
}

// The View items are toggles of their windows, but a window hidden with
// the program (Hide ZInT) or miniaturised is shown again, not disposed of;
// each tick follows its window, closed by the desktop too.
TEST_F(Commandes, TheViewItemsShowAHiddenWindowAndTheirTicksFollowTheWindows) {
  const auto vue = [](int16_t item) { GereMenu((static_cast<int32_t>(IdMenu(kMenuAffichage)) << 16) | item); };
  const auto page = [] { return GetWindowFromPort(GetPortFenetrePage()); };
  const auto liste = [] { return GetDialogWindow(GetPortListePages()); };
  CreeFenetreListePages();
  CreeFenetrePage();
  MetAJourMenus();
  ASSERT_TRUE(page() && liste());
  EXPECT_TRUE(Coche(IdMenu(kMenuAffichage), 1));
  EXPECT_TRUE(Coche(IdMenu(kMenuAffichage), 2));

  struct Case {
    const char* what;
    int16_t item;
  } const cases[] = {{"the page window", 1}, {"the page list", 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    KivoHideApplication();
    ASSERT_FALSE(IsWindowVisible(page()));
    vue(k.item);
    ASSERT_NE(page(), nullptr) << "the page window is still there";
    ASSERT_NE(liste(), nullptr) << "the page list is still there";
    EXPECT_TRUE(IsWindowVisible(k.item == 1 ? page() : liste()));
    EXPECT_FALSE(KivoIsApplicationHidden()) << "the program came back with it";
    EXPECT_TRUE(Coche(IdMenu(kMenuAffichage), k.item));
  }
  // A press on the menu bar brings the hidden program back; the View item
  // chosen from that menu then shows its window instead of closing it.
  KivoHideApplication();
  KivoShowHiddenApplicationFromMenuBar();
  ASSERT_TRUE(IsWindowVisible(page()));
  vue(1);
  ASSERT_NE(page(), nullptr) << "the page window is still there";
  EXPECT_TRUE(IsWindowVisible(page()));
  // A window miniaturised alone comes back alone.
  KivoWindowMiniaturised(liste(), true);
  vue(2);
  ASSERT_NE(liste(), nullptr);
  EXPECT_TRUE(IsWindowVisible(liste()));

  // Shown, the item closes the window, and its tick goes.
  vue(1);
  EXPECT_EQ(page(), nullptr);
  EXPECT_FALSE(Coche(IdMenu(kMenuAffichage), 1));
  // The desktop closes the page list: the tick goes with it.
  ASSERT_EQ(KivoWindowCloseRequested(liste()), kCloseAsCloseBox);
  EventRecord e{};
  while (GetNextEvent(everyEvent, &e)) TraiteEvenement(&e);
  EXPECT_EQ(liste(), nullptr);
  EXPECT_FALSE(Coche(IdMenu(kMenuAffichage), 2));
}

// What the user sees of an area and of its undo: the pencil's area is drawn
// over the page in the page window, and Edit > Undo draws the page again
// without it; the same for an area deleted and brought back.
TEST_F(Commandes, UndoingAnAreaEditDrawsThePageWindowAgain) {
  OuvreFenetrePageDuProgramme();
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), false));
  WindowPtr w = GetWindowFromPort(GetPortFenetrePage());
  ASSERT_NE(w, nullptr);
  const auto pixels = [w] {
    const KivoPort& p = w->port;
    return std::vector<uint8_t>(p.bufferBase, p.bufferBase + static_cast<size_t>(p.rowStride) * p.bufferHeight);
  };
  const std::vector<uint8_t> page = pixels();
  Rect vue{};
  {
    KivoPortScope port(&w->port);
    GetRectVuePage(&vue);
  }
  const Point debut{static_cast<int16_t>(w->port.globalTop + vue.top + 20),
                    static_cast<int16_t>(w->port.globalLeft + vue.left + 20)};
  const auto clic = [&](std::vector<KivoStep> pas) {
    session_.play(pas);
    EventRecord e{};
    ASSERT_TRUE(GetNextEvent(mDownMask, &e));
    TraiteEvenement(&e);
    FlushEvents(everyEvent, 0);
  };
  const auto annule = [] { GereMenu(CommandeMenu(IdMenu(kMenuEdition), 1)); };

  clic({KivoStep::Down(debut.h, debut.v), KivoStep::Move(debut.h + 40, debut.v + 30),
        KivoStep::Up(debut.h + 40, debut.v + 30)});
  ASSERT_EQ(NbAiresCommande(0), 1);
  const std::vector<uint8_t> aire = pixels();
  EXPECT_NE(aire, page) << "the area is drawn over the page";
  annule();
  EXPECT_EQ(NbAiresCommande(0), 0);
  EXPECT_EQ(pixels(), page) << "undone, the page is drawn again without the area";

  clic({KivoStep::Down(debut.h, debut.v), KivoStep::Move(debut.h + 40, debut.v + 30),
        KivoStep::Up(debut.h + 40, debut.v + 30)});
  ASSERT_EQ(NbAiresCommande(0), 1);
  clic({KivoStep::Down(debut.h + 20, debut.v + 15, KivoModShift), KivoStep::Up(debut.h + 20, debut.v + 15, KivoModShift)});
  EXPECT_EQ(NbAiresCommande(0), 0) << "shift deletes";
  EXPECT_EQ(pixels(), page);
  annule();
  EXPECT_EQ(NbAiresCommande(0), 1);
  EXPECT_EQ(pixels(), aire) << "undone, the area is drawn again";

  FermeFenetrePageDuProgramme(w);
}

// An area drawn on one page is undone on that page, even when another page
// is current by then: the other page's areas stay, and the page edited is
// shown with its areas as they were. Edit > Undo is offered as soon as the
// area is drawn.
TEST_F(Commandes, AnAreaEditIsUndoneOnThePageEdited) {
  OuvreFenetrePageDuProgramme();
  for (const char* nom : {"a.png", "b.png", "c.png"})
    ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", nom).c_str(), false));
  ASSERT_EQ(AjouteAireCommande(0), 0) << "page 1's own area";
  AireDeLaPage(0, 0)->Zone = Rect{2, 2, 12, 12};
  ASSERT_TRUE(SelectionnePage(2, false));
  WindowPtr w = GetWindowFromPort(GetPortFenetrePage());
  ASSERT_NE(w, nullptr);
  Rect vue{};
  {
    KivoPortScope port(&w->port);
    GetRectVuePage(&vue);
  }
  const int16_t h = static_cast<int16_t>(w->port.globalLeft + vue.left + 20);
  const int16_t v = static_cast<int16_t>(w->port.globalTop + vue.top + 20);
  session_.play({KivoStep::Down(h, v), KivoStep::Move(h + 40, v + 30), KivoStep::Up(h + 40, v + 30)});
  EventRecord e{};
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  TraiteEvenement(&e);
  FlushEvents(everyEvent, 0);
  ASSERT_EQ(NbAiresCommande(2), 1) << "the area drawn on page 3";
  EXPECT_TRUE(Actif(IdMenu(kMenuEdition), 1)) << "Edit > Undo, right after the area is drawn";

  ASSERT_TRUE(SelectionnePage(0, false));
  GereMenu(CommandeMenu(IdMenu(kMenuEdition), 1));
  EXPECT_EQ(NbAiresCommande(2), 0) << "page 3's area undone";
  ASSERT_EQ(NbAiresCommande(0), 1) << "page 1's area";
  const Rect petite{2, 2, 12, 12};
  EXPECT_TRUE(EqualRect(&AireDeLaPage(0, 0)->Zone, &petite));
  EXPECT_EQ(ListePages.PageCourante, 2) << "the page undone is shown";
  EXPECT_FALSE(AnnulationPossible());
  EXPECT_FALSE(Actif(IdMenu(kMenuEdition), 1));

  FermeFenetrePageDuProgramme(w);
}

TEST_F(Commandes, BackspaceTakesAnUndoSnapshotAndDeletesTheCurrentPage) {
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), false));
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "b.png").c_str(), false));
  ASSERT_EQ(ListePages.NbPages, 2);
  Touche('\b');
  EXPECT_EQ(ListePages.NbPages, 1);
  EXPECT_STREQ(PageDuDocument(0)->NomFichier, "a.png");
  EXPECT_TRUE(AnnulationPossible());
  AnnuleDerniereOperation();
  EXPECT_EQ(ListePages.NbPages, 2) << "the snapshot brings the page back";
  // Other keys are not commands.
  Touche('x');
  Touche('\r');
  EXPECT_EQ(ListePages.NbPages, 2);
}

TEST_F(Commandes, APageThatIsNotAddedIsNeitherRecentNorAChange) {
  ListePages.Modifie = 0;
  const int16_t avant = FichiersRecents.Nombre;
  ASSERT_FALSE(AjouteFichierPages(Pages().c_str(), "missing.png", true));
  EXPECT_EQ(ListePages.Modifie, 0);
  EXPECT_EQ(FichiersRecents.Nombre, avant);

  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), true));
  EXPECT_EQ(ListePages.Modifie, 1);
  EXPECT_STREQ(FichiersRecents.Entrees[0].Nom, "a.png");

  // A recent image that can no longer be added leaves the list.
  ASSERT_TRUE(AjouteFichierRecent(kRecentImage, Pages().c_str(), "gone.png"));
  ListePages.Modifie = 0;
  const int16_t nombre = FichiersRecents.Nombre;
  GereMenu(CommandeMenu(kMenuRecents, static_cast<int16_t>(FichiersRecents.Entrees[0].NumeroItem + 1)));
  EXPECT_EQ(FichiersRecents.Nombre, nombre - 1);
  EXPECT_STRNE(FichiersRecents.Entrees[0].Nom, "gone.png");
  EXPECT_EQ(ListePages.Modifie, 0);
  EXPECT_EQ(ListePages.NbPages, 1);
}

// The image chooser's answer: the path of the test's choice.
std::string gImageChoisie;
int16_t PanneauImage(const char*, void (*choisi)(const char* chemin, void* contexte), void* contexte) {
  choisi(gImageChoisie.c_str(), contexte);
  return 1;
}

// A file the image chooser gives that adds no page (one that is no image, a
// locked PDF) says why and changes nothing: the document is not marked
// changed, the file is not a recent one, and no image-quality dialog opens
// for the page that was current.
TEST_F(Commandes, AnImageThatCannotBeOpenedIsNeitherAChangeNorRecentNorRated) {
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), false));
  {
    std::ofstream(dossier_.path() / "pages" / "broken.png") << "no image at all";
  }
  Page("images/score-locked.pdf", "locked.pdf");
  PreferencesApplication.AccicheQualiteNllePage = 1;
  KivoSetFilePanelProcs(PanneauImage, nullptr);
  for (const char* nom : {"broken.png", "locked.pdf"}) {
    ListePages.Modifie = 0;
    gErreurs.clear();
    gImageChoisie = (dossier_.path() / "pages" / nom).string();
    // Return would close an image-quality dialog; it stays unread when none opens.
    session_.play(KivoStep::Key(kVKReturn, '\r'));
    OuvreFichierDialogue();
    EXPECT_EQ(session_.pending(), 2u) << nom << ": an image-quality dialog took the key";
    for (EventRecord e{}; session_.pending() > 0;) GetNextEvent(everyEvent, &e);
    FlushEvents(everyEvent, 0);
    EXPECT_FALSE(gErreurs.empty()) << nom << ": the refusal is told";
    EXPECT_EQ(ListePages.NbPages, 1) << nom;
    EXPECT_EQ(ListePages.Modifie, 0) << nom << ": marked changed";
    EXPECT_EQ(FichiersRecents.Nombre, 0) << nom << ": listed among the recent files";
    EXPECT_STREQ(Courante()->NomFichier, "a.png") << nom;
  }
  // A page that is added does all of it (Return closes its quality dialog).
  ListePages.Modifie = 0;
  gImageChoisie = (dossier_.path() / "pages" / Page("images/interlaced.png", "b.png")).string();
  session_.play(KivoStep::Key(kVKReturn, '\r'));
  OuvreFichierDialogue();
  EXPECT_EQ(session_.pending(), 0u) << "the quality dialog";
  EXPECT_EQ(ListePages.NbPages, 2);
  EXPECT_EQ(ListePages.Modifie, 1);
  ASSERT_EQ(FichiersRecents.Nombre, 1);
  EXPECT_STREQ(FichiersRecents.Entrees[0].Nom, "b.png");
  KivoSetFilePanelProcs(nullptr, nullptr);
}

// Where the save chooser puts the document.
std::string gDocumentChoisi;
int16_t PanneauDocument(const char*, const char*, const char*, char* chemin, size_t taille, int16_t* format) {
  std::snprintf(chemin, taille, "%s", gDocumentChoisi.c_str());
  if (format) *format = 0;
  return 1;
}

// Every save records the document as the last one, which the next start
// reopens: a document made from images and saved, and one saved after
// File > New (which recorded no document).
// The files named on the command line open as an open-documents request
// opens the same list: a saved document as the document (not as a page
// image), image files as pages of an untitled document that holds nothing
// to save yet, a page then a document with the save question first; after
// "--" a name that starts with '-' is a file too.
TEST_F(Commandes, TheFilesNamedOnTheCommandLineOpenAsAnOpenDocumentsRequestOpensThem) {
  Page("recognition/staff-anna-beam.png", "p.png");
  Page("recognition/staff-banzai-beams.png", "q.png");
  Page("recognition/staff-banzai-beams.png", "-dash.png");
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), "p.png", false));
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", Pages().c_str());
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", "song.lfs");
  ASSERT_TRUE(SauveDocumentLfs(false));
  static int questions;
  CrochetsDocument avant = Crochets(), crochets = avant;
  crochets.QuestionSauvegarde = [](const char*) -> int16_t {
    ++questions;
    return 3;  // not saved
  };
  DefinitCrochetsDocument(&crochets);
  // Relative names are taken from the folder the program was started in.
  fs::current_path(Pages());
  const struct {
    std::vector<std::string> arguments;
    const char* document;
    std::vector<std::string> pages;
    int questions;
    bool modifie;
  } cas[] = {
      {{"song.lfs"}, "song.lfs", {"p.png"}, 0, false},
      {{"p.png", "q.png"}, "", {"p.png", "q.png"}, 0, false},
      {{"--", "-dash.png"}, "", {"-dash.png"}, 0, false},
      {{"q.png", "song.lfs"}, "song.lfs", {"p.png"}, 1, false},
      {{"song.lfs", "q.png"}, "song.lfs", {"p.png", "q.png"}, 0, true},
  };
  for (const auto& c : cas) {
    std::vector<char*> argv{const_cast<char*>("ZInT")};
    std::string trace;
    for (const std::string& a : c.arguments) {
      argv.push_back(const_cast<char*>(a.c_str()));
      trace += " " + a;
    }
    SCOPED_TRACE(trace);
    VideDocument();
    MarqueDocumentNonModifie();
    gErreurs.clear();
    questions = 0;
    EXPECT_TRUE(OuvreFichiersArguments(static_cast<int16_t>(argv.size()), argv.data()));
    EXPECT_TRUE(gErreurs.empty()) << gErreurs.front();
    EXPECT_STREQ(ListePages.NomDocument, c.document);
    std::vector<std::string> pages;
    for (int16_t i = 0; i < ListePages.NbPages; ++i) pages.emplace_back(PageDuDocument(i)->NomFichier);
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(ListePages.Modifie != 0, c.modifie);
  }
  // Only "--" and options: no file named.
  char* options[] = {const_cast<char*>("ZInT"), const_cast<char*>("--")};
  EXPECT_FALSE(OuvreFichiersArguments(2, options));
  DefinitCrochetsDocument(&avant);
}

TEST_F(Commandes, EverySaveRecordsTheLastDocument) {
  const CrochetsDocument avant = Crochets();
  InstalleCrochetsFenetrePage();
  CrochetsDocument crochets = Crochets();
  crochets.QuestionSauvegarde = [](const char*) -> int16_t { return 3; };
  DefinitCrochetsDocument(&crochets);
  KivoSetFilePanelProcs(nullptr, PanneauDocument);
  const fs::path documents = dossier_.path() / "documents";
  fs::create_directories(documents);
  struct Cas {
    const char* nom;
    bool nouveau;
  } const cas[] = {{"from-images.lfs", false}, {"after-new.lfs", true}};
  for (const Cas& c : cas) {
    if (c.nouveau) {
      GereMenu(CommandeMenu(IdMenu(kMenuFichier), 1));
      char nom[kTailleNomDernier], dossier[kTailleDossierDernier];
      EXPECT_FALSE(LitEnregistrementDernierFichier(nom, dossier)) << "New records no document";
    }
    ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("images/interlaced.png", "a.png").c_str(), false));
    gDocumentChoisi = (documents / c.nom).string();
    GereMenu(CommandeMenu(IdMenu(kMenuFichier), 3));
    ASSERT_TRUE(fs::exists(documents / c.nom)) << c.nom;
    char nom[kTailleNomDernier], dossier[kTailleDossierDernier];
    ASSERT_TRUE(LitEnregistrementDernierFichier(nom, dossier)) << c.nom << ": no last document recorded";
    EXPECT_STREQ(nom, c.nom);
    EXPECT_EQ(fs::path(dossier), documents) << c.nom;
  }
  KivoSetFilePanelProcs(nullptr, nullptr);
  DefinitProcDernierDocument(nullptr);
  DefinitCrochetsDocument(&avant);
}

// The recognition runs on pages of one staff each (what is checked is which
// files they write and what they say, not what they read), with the
// questions they ask recorded and answered by the test.
class Reconnaissances : public Commandes {
 protected:
  void SetUp() override {
    Commandes::SetUp();
    avant_ = Crochets();
    CrochetsDocument crochets = avant_;
    crochets.Confirme = [](const char* question) {
      questions_.emplace_back(question);
      if (reponses_.empty()) return reponse_;
      const bool reponse = reponses_.front();
      reponses_.erase(reponses_.begin());
      return reponse;
    };
    DefinitCrochetsDocument(&crochets);
    questions_.clear();
    reponse_ = false;
    reponses_.clear();
  }
  void TearDown() override {
    DefinitProcInterruptionTest(nullptr);
    DefinitCrochetsDocument(&avant_);
    Commandes::TearDown();
  }
  // Pages p1.png, p2.png ... of one staff each.
  void Document(int pages) {
    static const char* const kPortees[] = {"recognition/staff-anna-beam.png", "recognition/staff-banzai-beams.png",
                                           "recognition/staff-anna-beam.png"};
    for (int i = 0; i < pages; ++i) {
      const std::string nom = "p" + std::to_string(i + 1) + ".png";
      ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page(kPortees[i], nom).c_str(), false));
    }
  }
  fs::path Fichier(const std::string& nom) const { return dossier_.path() / "out" / nom; }
  std::string Contenu(const std::string& nom) const {
    std::ifstream f(Fichier(nom), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // The page blocks of a result file and the name of each page.
  std::vector<std::string> PagesDuResultat(const std::string& nom) const {
    std::vector<std::string> pages;
    std::istringstream texte(Contenu(nom));
    for (std::string ligne; std::getline(texte, ligne);) {
      const size_t cle = ligne.find("NomPage");
      if (cle == std::string::npos) continue;
      const size_t debut = ligne.find('"', cle), fin = ligne.rfind('"');
      pages.push_back(debut < fin ? ligne.substr(debut + 1, fin - debut - 1) : "");
    }
    return pages;
  }
  void Page1() {
    ASSERT_TRUE(SelectionnePage(0, false));
    GereMenu(CommandeMenu(IdMenu(kMenuTraitement), 1));
  }
  void ToutesLesPages() { GereMenu(CommandeMenu(IdMenu(kMenuTraitement), 2)); }
  // An empty document with the standard settings, as File > New leaves it.
  static void NouveauDocument() {
    VideDocument();
    InitConfigReconnaissance(&ListePages.Config);
  }

  static inline std::vector<std::string> questions_;
  // The answers to the questions, in order; once used up, reponse_.
  static inline std::vector<bool> reponses_;
  static inline bool reponse_ = false;
  CrochetsDocument avant_{};
};

// A batch's music file and a page's never share a name: an untitled
// document's batch, named after its first page, keeps its own file when
// that page is recognised alone, and the other way round.
TEST_F(Reconnaissances, ABatchAndAPageOfItWriteFilesOfTheirOwn) {
  ASSERT_NO_FATAL_FAILURE(Document(2));
  ToutesLesPages();
  ASSERT_TRUE(fs::exists(Fichier("p1-all.msf"))) << "the batch's music file";
  EXPECT_EQ(PagesDuResultat("p1-all.msb"), (std::vector<std::string>{"p1.png", "p2.png"}));
  EXPECT_FALSE(fs::exists(Fichier("p1.msf"))) << "no page's name for the batch";
  const std::string lot = Contenu("p1-all.msf");
  Page1();
  ASSERT_TRUE(fs::exists(Fichier("p1.msf"))) << "the page's music file";
  EXPECT_EQ(PagesDuResultat("p1.msb"), (std::vector<std::string>{"p1.png"}));
  EXPECT_EQ(Contenu("p1-all.msf"), lot) << "the batch's music is still there";
  ToutesLesPages();
  EXPECT_EQ(PagesDuResultat("p1.msb"), (std::vector<std::string>{"p1.png"})) << "the page's music is still there";
  EXPECT_TRUE(questions_.empty()) << questions_.front();

  // A document named after one of its pages: its batch takes the suffix too.
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", "p2.lfs");
  ToutesLesPages();
  EXPECT_EQ(PagesDuResultat("p2-all.msb"), (std::vector<std::string>{"p1.png", "p2.png"}));
  EXPECT_FALSE(fs::exists(Fichier("p2.msf")));
}

// A run that would replace a music file the other kind of run wrote (an
// earlier version's batch named after its first page, a page whose name is
// a document's) asks first; Cancel leaves the file as it was.
TEST_F(Reconnaissances, ReplacingTheOtherKindOfRunsMusicIsAsked) {
  ASSERT_NO_FATAL_FAILURE(Document(2));
  ToutesLesPages();
  // The batch's files under the first page's name, as they were once written.
  fs::copy_file(Fichier("p1-all.msb"), Fichier("p1.msb"));
  fs::copy_file(Fichier("p1-all.msf"), Fichier("p1.msf"));
  const std::string lot = Contenu("p1.msf");
  struct Cas {
    bool reponse;
    std::vector<std::string> pages;
  } const cas[] = {{false, {"p1.png", "p2.png"}}, {true, {"p1.png"}}};
  for (const Cas& c : cas) {
    questions_.clear();
    reponse_ = c.reponse;
    Page1();
    ASSERT_EQ(questions_.size(), 1u) << c.reponse;
    EXPECT_NE(questions_[0].find(Fichier("p1.msf").string()), std::string::npos) << questions_[0];
    EXPECT_NE(questions_[0].find("every page"), std::string::npos) << questions_[0];
    EXPECT_EQ(PagesDuResultat("p1.msb"), c.pages) << c.reponse;
    EXPECT_EQ(Contenu("p1.msf") == lot, !c.reponse) << c.reponse;
  }
  // Once the page's own, it is replaced unasked.
  questions_.clear();
  Page1();
  EXPECT_TRUE(questions_.empty());

  // The reverse: the batch of a document "song.lfs" over the music of a
  // page song.png, written while it was another document's page.
  NouveauDocument();
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("recognition/staff-banzai-beams.png", "song.png").c_str(), false));
  Page1();
  ASSERT_EQ(PagesDuResultat("song.msb"), (std::vector<std::string>{"song.png"}));
  NouveauDocument();
  ASSERT_NO_FATAL_FAILURE(Document(2));
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", "song.lfs");
  for (const Cas& c : cas) {
    questions_.clear();
    reponse_ = c.reponse;
    ToutesLesPages();
    ASSERT_EQ(questions_.size(), 1u) << c.reponse;
    EXPECT_NE(questions_[0].find("one page"), std::string::npos) << questions_[0];
    const std::vector<std::string> attendues =
        c.reponse ? std::vector<std::string>{"p1.png", "p2.png"} : std::vector<std::string>{"song.png"};
    EXPECT_EQ(PagesDuResultat("song.msb"), attendues);
  }
}

// Stopped during a batch, the pages read before the stop are its music
// (asking before an earlier run's file is replaced), and the progress
// window says what was and was not written.
TEST_F(Reconnaissances, AStoppedBatchWritesThePagesReadAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(Document(3));
  const std::string musique = Fichier("p1-all.msf").string();
  struct Cas {
    int16_t pageArret;    // the page being read when Stop is pressed
    const char* ancien;   // an earlier run's music file, or null
    bool reponse;         // to the question whether to replace it
    size_t questions;
    std::vector<std::string> pages;  // the pages of the result file afterwards
    std::string dit;      // the line that awaits Ok
    std::string statut;   // the status line
  } const cas[] = {
      {1, nullptr, false, 0, {"p1.png"}, "Stopped after 1 of 3 pages: their music was written.",
       "Music written to '" + musique + "'"},
      {2, "old", false, 1, {}, "Stopped after 2 of 3 pages: no music file was written.",
       "'" + musique + "' is from an earlier run."},
      {2, "old", true, 1, {"p1.png", "p2.png"}, "Stopped after 2 of 3 pages: their music was written.",
       "Music written to '" + musique + "'"},
      {0, nullptr, false, 0, {}, "Stopped after 0 of 3 pages: no music file was written.", ""},
  };
  // An earlier run's result file names this document's batch.
  FILE* flux = OuvreFichierResultat("p1-all.msb", kRunLot);
  ASSERT_TRUE(flux && FermeFichierResultat("p1-all.msb", flux));
  const std::string resultat = Contenu("p1-all.msb");
  for (const Cas& c : cas) {
    fs::remove(Fichier("p1-all.msf"));
    fs::remove(Fichier("p1-all.msb"));
    if (c.ancien) {
      std::ofstream(Fichier("p1-all.msf")) << c.ancien;
      std::ofstream(Fichier("p1-all.msb")) << resultat;
    }
    questions_.clear();
    reponse_ = c.reponse;
    SelectionnePage(-1, false);
    static int16_t arret;
    static bool arrete;
    arret = c.pageArret;
    arrete = false;
    // Stop pressed once, while that page is read.
    DefinitProcInterruptionTest([] {
      if (arrete || ListePages.PageCourante != arret) return false;
      return arrete = true;
    });
    EXPECT_FALSE(ReconnaitToutesPages());
    DefinitProcInterruptionTest(nullptr);
    EXPECT_EQ(questions_.size(), c.questions) << c.dit;
    if (c.pages.empty()) {
      EXPECT_EQ(fs::exists(Fichier("p1-all.msb")), c.ancien != nullptr) << c.dit;
      EXPECT_EQ(fs::exists(Fichier("p1-all.msf")), c.ancien != nullptr) << c.dit;
      if (c.ancien) {
        EXPECT_EQ(Contenu("p1-all.msf"), c.ancien);
        EXPECT_EQ(Contenu("p1-all.msb"), resultat);
      }
    } else {
      EXPECT_EQ(PagesDuResultat("p1-all.msb"), c.pages) << c.dit;
      EXPECT_NE(Contenu("p1-all.msf").find("DebutMesure"), std::string::npos) << c.dit;
    }
    EXPECT_EQ(std::string(DerniereLigneCouleur()), c.dit);
    EXPECT_EQ(std::string(DerniereLigneStatut()), c.statut) << c.dit;
    // The page the stop interrupted shows its own results: none for a
    // page after the first, which these runs have not read yet, and not
    // those of the page read before it.
    EXPECT_EQ(ListePages.PageCourante, c.pageArret);
    if (c.pageArret > 0) {
      EXPECT_EQ(AnalysePage.NbPortees, 0) << c.dit;
    }
  }
}

// A batch that meets a page file it cannot read (gone, or no image) ends
// there as a stop does: the pages read before it are its music, the load's
// alert names the file by its full path, and the progress window says
// which page could not be read and what was written.
TEST_F(Reconnaissances, ABatchThatCannotReadAPageWritesThePagesBeforeItAndNamesThatPage) {
  const std::string musique = Fichier("p1-all.msf").string();
  const struct {
    int16_t page;        // the page whose file is spoilt
    bool absente;        // gone, else not an image
    std::vector<std::string> pages;  // the pages of the result file afterwards
    std::string erreur;  // the load's alert
    std::string dit;     // the line that awaits Ok
  } cas[] = {
      {1, true, {"p1.png"}, "File '" + Pages() + "/p2.png' not found",
       "'" + Pages() + "/p2.png' could not be read: the music of the pages before it (1 of 3) was written."},
      {0, true, {}, "File '" + Pages() + "/p1.png' not found",
       "'" + Pages() + "/p1.png' could not be read: no music file was written."},
      {2, false, {"p1.png", "p2.png"}, "'p3.png' is not a valid graphic file",
       "'" + Pages() + "/p3.png' could not be read: the music of the pages before it (2 of 3) was written."},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.dit);
    NouveauDocument();
    for (const auto& f : fs::directory_iterator(dossier_.path() / "out")) fs::remove(f.path());
    ASSERT_NO_FATAL_FAILURE(Document(3));
    const fs::path fichier = dossier_.path() / "pages" / ("p" + std::to_string(c.page + 1) + ".png");
    if (c.absente) fs::remove(fichier);
    else std::ofstream(fichier, std::ios::trunc) << "no image";
    gErreurs.clear();
    questions_.clear();
    EXPECT_FALSE(ReconnaitToutesPages());
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(gErreurs, std::vector<std::string>{c.erreur});
    if (c.pages.empty()) {
      EXPECT_FALSE(fs::exists(Fichier("p1-all.msb")));
      EXPECT_FALSE(fs::exists(Fichier("p1-all.msf")));
    } else {
      EXPECT_EQ(PagesDuResultat("p1-all.msb"), c.pages);
      EXPECT_NE(Contenu("p1-all.msf").find("DebutMesure"), std::string::npos);
    }
    EXPECT_EQ(std::string(DerniereLigneCouleur()), c.dit);
    EXPECT_EQ(std::string(DerniereLigneStatut()), c.pages.empty() ? "" : "Music written to '" + musique + "'");
    EXPECT_EQ(ListePages.PageCourante, c.page);
  }
}

// A stopped run's progress says how far it went, and the line awaiting Ok
// what it wrote: a page stopped at once shows itself begun, none of an
// earlier run's progress; one stopped while its music is written is told
// so and is not 100 % done; a batch stopped as its second page starts
// shows that page begun, not the end of the first one's reading.
TEST_F(Reconnaissances, AStoppedRunsProgressSaysHowFarItWent) {
  ASSERT_NO_FATAL_FAILURE(Document(2));
  static int polls, arret;
  static int16_t pageArret;
  // Stop pressed at poll `arret` of the run, or at the first poll of page `pageArret`.
  DefinitProcInterruptionTest([] { return ++polls == arret || ListePages.PageCourante == pageArret; });
  const auto lance = [&](bool lot, int a, int16_t p) {
    polls = 0;
    arret = a;
    pageArret = p;
    if (lot) {
      EXPECT_FALSE(ReconnaitToutesPages());
    } else {
      Page1();
    }
  };
  lance(false, -1, -1);
  const int total = polls;
  ASSERT_TRUE(fs::exists(Fichier("p1.msf")));
  ASSERT_EQ(DernierePourcentageProgression(), 100);

  {
    SCOPED_TRACE("a page stopped at its first poll");
    fs::remove(Fichier("p1.msf"));
    lance(false, 1, -1);
    EXPECT_FALSE(fs::exists(Fichier("p1.msf")));
    EXPECT_EQ(DernierePourcentageProgression(), 0);
    EXPECT_STREQ(DernierMessageProgression(), "Loading the page");
    EXPECT_STREQ(DerniereLigneCouleur(), "Stopped after 0 of 1 pages: no music file was written.");
  }
  {
    SCOPED_TRACE("a page stopped while its music is written");
    // The last poll at which a stop leaves no music is one of the writing's.
    int a = total;
    for (; a > 0; --a) {
      fs::remove(Fichier("p1.msf"));
      lance(false, a, -1);
      if (!fs::exists(Fichier("p1.msf"))) break;
    }
    ASSERT_GT(a, 0);
    EXPECT_LT(DernierePourcentageProgression(), 100);
    EXPECT_STREQ(DerniereLigneCouleur(), "Stopped after 1 of 1 pages: no music file was written.");
  }
  {
    SCOPED_TRACE("a batch stopped as its second page starts, an earlier run's music kept");
    // An earlier run's result file names this document's batch.
    FILE* flux = OuvreFichierResultat("p1-all.msb", kRunLot);
    ASSERT_TRUE(flux && FermeFichierResultat("p1-all.msb", flux));
    std::ofstream(Fichier("p1-all.msf")) << "old";
    reponse_ = false;
    lance(true, -1, 1);
    EXPECT_EQ(Contenu("p1-all.msf"), "old");
    EXPECT_EQ(DernierePourcentageProgression(), 0);
    EXPECT_STREQ(DernierMessageProgression(), "Loading the page");
    EXPECT_STREQ(DerniereLigneCouleur(), "Stopped after 1 of 2 pages: no music file was written.");
  }
}

// Half Turn, Recognise, Undo: the page comes back upright, and as not
// recognised, for the music file holds the upside-down reading. An undo
// with no recognition since keeps the page's results.
TEST_F(Reconnaissances, AnUndoAfterARecognitionShowsThePageNotRecognised) {
  ASSERT_NO_FATAL_FAILURE(Document(1));
  Page1();
  ASSERT_GT(AnalysePage.NbPortees, 0);
  const int16_t image = IdMenu(kMenuImage), edition = IdMenu(kMenuEdition);
  GereMenu(CommandeMenu(image, 3));
  GereMenu(CommandeMenu(edition, 1));
  ASSERT_EQ(Courante()->NbRotations, 0);
  EXPECT_GT(AnalysePage.NbPortees, 0) << "nothing recognised since: the results stay";
  EXPECT_NE(Courante()->FichierPortees, nullptr);

  const std::string droite = Contenu("p1.msf");
  GereMenu(CommandeMenu(image, 3));
  GereMenu(CommandeMenu(IdMenu(kMenuTraitement), 1));
  ASSERT_NE(Contenu("p1.msf"), droite) << "the upside-down reading";
  GereMenu(CommandeMenu(edition, 1));
  EXPECT_EQ(Courante()->NbRotations, 0) << "upright again";
  EXPECT_EQ(AnalysePage.NbPortees, 0) << "the page's results would not be the music file's";
  EXPECT_EQ(Courante()->FichierPortees, nullptr);
}

// The pages of one PDF each write music of their own: the first under the
// file's name, a later one with its number. Recognising one page never
// replaces another page's music, and a page's own is replaced unasked.
TEST_F(Reconnaissances, ThePagesOfOnePdfWriteMusicFilesOfTheirOwn) {
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page("recognition/GiulianiOp100No12.pdf", "song.pdf").c_str(), false));
  ASSERT_EQ(ListePages.NbPages, 2);
  const struct {
    int16_t page;
    const char* musique;
    const char* resultat;
  } cas[] = {{0, "song.msf", "song.msb"}, {1, "song-2.msf", "song-2.msb"}, {0, "song.msf", "song.msb"}};
  std::vector<std::string> musiques;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.musique);
    ASSERT_TRUE(SelectionnePage(c.page, false));
    GereMenu(CommandeMenu(IdMenu(kMenuTraitement), 1));
    ASSERT_TRUE(fs::exists(Fichier(c.musique)));
    EXPECT_EQ(PagesDuResultat(c.resultat), (std::vector<std::string>{"song.pdf"}));
    musiques.push_back(Contenu(c.musique));
    EXPECT_NE(musiques.back().find("DebutMesure"), std::string::npos);
  }
  EXPECT_TRUE(questions_.empty()) << "a page's own music is replaced unasked: " << questions_.front();
  EXPECT_NE(musiques[0], musiques[1]) << "each page's own music";
  EXPECT_EQ(Contenu("song-2.msf"), musiques[1]) << "page 2's music after page 1 was recognised again";
}

// A document's page whose file name has a folder part ("../page.png" from
// the folder "sub", or a full path with no folder) is the page it names:
// Recognise Page writes its music and result files in the output folder,
// named after the page's file, and nothing anywhere else.
TEST_F(Reconnaissances, APageNamedWithAFolderPartWritesItsMusicInTheOutputFolder) {
  std::ifstream modele(ZINT_TEST_DATA "/crashes/H31-lfs-page-name-dotdot-writes-music-outside-output-folder.lfs_file");
  const std::string h31((std::istreambuf_iterator<char>(modele)), std::istreambuf_iterator<char>());
  ASSERT_NE(h31.find("NomFichier \"../page.png\""), std::string::npos);
  const auto remplace = [](std::string texte, const std::string& de, const std::string& par) {
    for (size_t at = texte.find(de); at != std::string::npos; at = texte.find(de, at + par.size()))
      texte.replace(at, de.size(), par);
    return texte;
  };
  const fs::path pages = dossier_.path() / "pages", documents = dossier_.path() / "documents";
  fs::create_directories(pages / "sub");
  fs::create_directories(documents);
  Page("recognition/staff-anna-beam.png", "page.png");
  const struct {
    const char* quoi;
    std::string document;
  } cas[] = {
      {"'../page.png' from the folder 'sub'", remplace(h31, "DOCDIR", pages.string())},
      {"a full path, no folder",
       remplace(remplace(h31, "\"DOCDIR/sub\"", "\"\""), "\"../page.png\"", "\"" + (pages / "page.png").string() + "\"")},
  };
  const auto tout = [&] {
    std::vector<std::string> chemins;
    for (const auto& e : fs::recursive_directory_iterator(dossier_.path()))
      chemins.push_back(fs::relative(e.path(), dossier_.path()).string());
    std::sort(chemins.begin(), chemins.end());
    return chemins;
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    for (const auto& e : fs::directory_iterator(dossier_.path() / "out")) fs::remove_all(e.path());
    std::ofstream(documents / "h31.lfs") << c.document;
    NouveauDocument();
    ASSERT_TRUE(ChargeDocumentLfs(documents.c_str(), "h31.lfs", true)) << ::testing::PrintToString(gErreurs);
    ASSERT_EQ(ListePages.NbPages, 1) << ::testing::PrintToString(gErreurs);
    EXPECT_EQ(fs::path(PageDuDocument(0)->LibPath), pages);
    EXPECT_STREQ(PageDuDocument(0)->NomFichier, "page.png");
    const std::vector<std::string> avant = tout();
    Page1();
    ASSERT_TRUE(fs::exists(Fichier("page.msf"))) << ::testing::PrintToString(gErreurs);
    EXPECT_EQ(PagesDuResultat("page.msb"), (std::vector<std::string>{"page.png"}));
    std::vector<std::string> attendus = avant;
    attendus.insert(attendus.end(), {"out/page.msb", "out/page.msf"});
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(tout(), attendus) << "the page's music and result files, and nothing else";
  }
}

// Without its results folder, where the start would make it, a file, a
// FIFO or a link to nothing (or one that became a file after the start),
// Recognise Page and Recognise All Pages each say why, once, ask nothing and
// write nothing anywhere: not beside zint.rsr in the application's folder,
// nor in the current folder. A results folder removed after the start, or
// its whole product folder, is made again as the start makes it, and takes
// the files.
TEST_F(Reconnaissances, WithoutItsResultsFolderARunSaysWhyAndWritesNothing) {
  const fs::path application = dossier_.path() / "ZInT";
  fs::create_directories(application / "bin");
  std::ofstream(application / "bin/ZInT") << "";
  fs::create_directory_symlink(".", application / "Rsrc");
  fs::create_directories(home_.home() / "Documents");
  std::ofstream(home_.preferences() / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
  const fs::path documents = fs::canonical(home_.home() / "Documents");
  const fs::path produit = documents / "Velmar Documents/ZInT", resultats = produit / "Results";
  const fs::path nulle = dossier_.path() / "nowhere";
  const struct {
    const char* quoi;
    bool apresDemarrage;  // made so after the start, else before it
    std::function<void()> fait;
    std::string raison;   // empty: the run writes its files in the results folder
  } cas[] = {
      {"a file", false, [&] { std::ofstream(resultats) << "the user's"; }, "is a file, not a folder"},
      {"a FIFO", false, [&] { ASSERT_EQ(mkfifo(resultats.c_str(), 0600), 0); }, "is a pipe or a socket, not a folder"},
      {"a link to nothing", false, [&] { fs::create_symlink(nulle, resultats); },
       "is a link to '" + nulle.string() + "', which is missing"},
      {"a file after the start", true, [&] {
         fs::remove_all(resultats);
         std::ofstream(resultats) << "the user's";
       }, "is a file, not a folder"},
      {"removed after the start", true, [&] { fs::remove_all(resultats); }, ""},
      {"its product folder removed after the start", true, [&] { fs::remove_all(produit); }, ""},
  };
  // The result and music files under the test's folders and in the current one.
  const auto ecrits = [&] {
    std::vector<std::string> fichiers;
    for (const fs::path& racine : {dossier_.path(), home_.home(), fs::current_path()})
      for (const auto& e : fs::recursive_directory_iterator(racine)) {
        const std::string nom = e.path().filename().string();
        if (nom.find(".msf") != std::string::npos || nom.find(".msb") != std::string::npos)
          fichiers.push_back(e.path().string());
      }
    std::sort(fichiers.begin(), fichiers.end());
    fichiers.erase(std::unique(fichiers.begin(), fichiers.end()), fichiers.end());
    return fichiers;
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    fs::remove_all(documents / "Velmar Documents");
    fs::create_directories(produit);
    if (!c.apresDemarrage) c.fait();
    // The start, from the application's folder.
    AppFileName((application / "bin/ZInT").c_str());
    ASSERT_EQ(KivoChdir(application.c_str()), 0);
    InitDossiers(nullptr);
    DefinitDossierResultats();
    if (c.apresDemarrage) c.fait();
    NouveauDocument();
    ASSERT_NO_FATAL_FAILURE(Document(2));
    gErreurs.clear();
    questions_.clear();
    Page1();
    ToutesLesPages();
    EXPECT_TRUE(questions_.empty()) << questions_.front();
    if (c.raison.empty()) {
      EXPECT_TRUE(gErreurs.empty()) << gErreurs.front();
      std::vector<std::string> attendus;
      for (const char* nom : {"p1-all.msb", "p1-all.msf", "p1.msb", "p1.msf"}) attendus.push_back((resultats / nom).string());
      EXPECT_EQ(ecrits(), attendus);
    } else {
      const std::string dit = "'" + resultats.string() + "' " + c.raison + ": the results can't be written";
      EXPECT_EQ(gErreurs, (std::vector<std::string>{dit, dit})) << "each command says why, once";
      EXPECT_EQ(ecrits(), std::vector<std::string>{}) << "nothing written anywhere";
      EXPECT_FALSE(fs::is_directory(resultats)) << "the user's entry stays as it was";
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(resultats)));
  }
}

// Two pages of other files can name one music file: a PDF's first page and
// an image of the PDF's name, a later page and an image named with its
// number, two images of one name, a later page and another PDF's first. A
// page's recognition over the other page's music asks first, naming that
// page (its file's full path, and its number after the first), and leaves
// the file as it was when the user says no; a page
// recognised again over its own music asks nothing, and the batch writes
// neither page's file.
TEST_F(Reconnaissances, APageReplacesAnotherPagesMusicOnlyWhenTheUserAgrees) {
  const struct {
    const char* premier;  // the file of the page recognised first, and its page
    int16_t pagePremier;
    const char* second;  // the file of the other page
    int16_t pageSecond;
    const char* musique;  // the music file both pages name
  } cas[] = {
      {"song.pdf", 1, "song.png", 1, "song.msf"},
      {"song.pdf", 2, "song-2.png", 1, "song-2.msf"},
      {"song.png", 1, "song.jpg", 1, "song.msf"},
      {"song.pdf", 2, "song-2.pdf", 1, "song-2.msf"},
  };
  // Pages of one staff; the loader reads an image by its bytes, so a PNG
  // named .jpg stands for a JPEG (only the name counts here).
  const std::string portees = std::string(ZINT_TEST_DATA) + "/recognition/";
  const std::string anna = portees + "staff-anna-beam.png", banzai = portees + "staff-banzai-beams.png";
  const auto ecrit = [&](const std::string& nom) {
    const fs::path fichier = dossier_.path() / "pages" / nom;
    if (nom.ends_with(".pdf")) return MakeImagesPdf(fichier.string(), {anna, banzai});
    return fs::copy_file(nom.starts_with("song-2") || nom.ends_with(".jpg") ? banzai : anna, fichier,
                         fs::copy_options::overwrite_existing);
  };
  const auto reconnait = [](const char* fichier, int16_t numero) {
    for (int16_t i = 0; i < ListePages.NbPages; ++i) {
      const PageDocument* p = PageDuDocument(i);
      if (std::strcmp(p->NomFichier, fichier) == 0 && p->NumPage == numero) {
        ASSERT_TRUE(SelectionnePage(i, false));
        GereMenu(CommandeMenu(IdMenu(kMenuTraitement), 1));
        return;
      }
    }
    FAIL() << fichier << " page " << numero << " is no page of the document";
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.premier) + " beside " + c.second);
    NouveauDocument();
    for (const auto& f : fs::directory_iterator(dossier_.path() / "out")) fs::remove(f.path());
    for (const char* fichier : {c.premier, c.second})
      ASSERT_TRUE(ecrit(fichier) && AjouteFichierPages(Pages().c_str(), fichier, false)) << fichier;
    const std::string resultat = fs::path(c.musique).replace_extension("msb").string();
    questions_.clear();
    ASSERT_NO_FATAL_FAILURE(reconnait(c.premier, c.pagePremier));
    ASSERT_EQ(PagesDuResultat(resultat), std::vector<std::string>{c.premier});
    const std::string musique = Contenu(c.musique);

    for (bool reponse : {false, true}) {
      questions_.clear();
      reponse_ = reponse;
      ASSERT_NO_FATAL_FAILURE(reconnait(c.second, c.pageSecond));
      ASSERT_EQ(questions_.size(), 1u) << "asked before another page's music is replaced";
      EXPECT_NE(questions_[0].find(Fichier(c.musique).string()), std::string::npos) << questions_[0];
      const std::string page = fs::weakly_canonical(dossier_.path() / "pages" / c.premier).string() +
                               (c.pagePremier > 1 ? ", page " + std::to_string(c.pagePremier) : "");
      EXPECT_NE(questions_[0].find("the page '" + page + "'"), std::string::npos) << questions_[0];
      EXPECT_EQ(PagesDuResultat(resultat), std::vector<std::string>{reponse ? c.second : c.premier}) << reponse;
      if (!reponse) {
        EXPECT_EQ(Contenu(c.musique), musique) << "the first page's music, as it was";
      }
    }
    // Its own music now: replaced unasked, and the batch's file is its own.
    questions_.clear();
    ASSERT_NO_FATAL_FAILURE(reconnait(c.second, c.pageSecond));
    ToutesLesPages();
    EXPECT_TRUE(questions_.empty()) << questions_.front();
    EXPECT_EQ(PagesDuResultat(resultat), std::vector<std::string>{c.second});
  }
}

// Recognise Page over a music file whose result file's name stands for no
// file (a FIFO without a writer, where the question waited for ever for
// one; a link to /dev/zero, read without end; a folder): the question comes
// at once, as over a music file whose result file is missing, naming the
// music file; No keeps the music and leaves the name as it stands, Yes
// writes the page's files, and the log says what the name was. (Each run is
// held to a minute: one that waits fails the test at once.)
TEST_F(Reconnaissances, AResultFileThatIsNoFileIsAskedAboutAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Document(1));
  const std::string musique = "music of another run";
  const fs::path journal = home_.preferences() / "LogKivo.txt";
  struct Cas {
    const char* quoi;
    std::function<void(const fs::path&)> fait;
    fs::file_type genre;
    const char* raison;
    std::vector<bool> reponses;  // a folder can't be replaced by the page's result file
  } const cas[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, fs::file_type::fifo,
       "is a pipe or a socket, not a file", {false, true}},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, fs::file_type::symlink,
       "is a device, not a file", {false, true}},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory,
       "is a folder, not a file", {false}},
  };
  StepWatch garde(60);
  for (const Cas& c : cas) {
    for (const bool reponse : c.reponses) {
      SCOPED_TRACE(std::string(c.quoi) + (reponse ? ", replaced" : ", kept"));
      for (const auto& f : fs::directory_iterator(dossier_.path() / "out")) fs::remove_all(f.path());
      std::ofstream(Fichier("p1.msf"), std::ios::binary) << musique;
      ASSERT_NO_FATAL_FAILURE(c.fait(Fichier("p1.msb")));
      fs::remove(journal);
      questions_.clear();
      reponse_ = reponse;
      garde.Step(std::string("Recognise Page, its result file ") + c.quoi);
      Page1();
      garde.Step("after Recognise Page");
      ASSERT_EQ(questions_.size(), 1u);
      EXPECT_EQ(questions_[0], "'" + Fichier("p1.msf").string() +
                                   "' is from an earlier run whose result file is missing or unreadable. Replace it?");
      const std::string dit = "'" + Fichier("p1.msb").string() + "' " + c.raison;
      EXPECT_NE(ReadFileText(journal).find(dit), std::string::npos) << dit << " not in:\n" << ReadFileText(journal);
      if (reponse) {
        EXPECT_NE(Contenu("p1.msf"), musique) << "the page's music";
        EXPECT_EQ(PagesDuResultat("p1.msb"), std::vector<std::string>{"p1.png"});
      } else {
        EXPECT_EQ(Contenu("p1.msf"), musique);
        EXPECT_EQ(fs::symlink_status(Fichier("p1.msb")).type(), c.genre) << "left as it stands";
      }
    }
  }
}

// The runs that write a music file (a page's recognition, a batch, a batch
// stopped, a batch that meets a page it cannot read) over a music file that
// a run wrote before, in a session of its own: a run replaces unasked only
// the music of this very page (the same file and page) or of this very
// document's batch (the same document file, or the same pages of an
// untitled one). Anything else is asked, and No keeps both files byte for
// byte; a batch ended early asks before it replaces anything. A file from
// before runs were recorded (its result file names no folder) is asked
// about once: replaced, it records its run.
TEST_F(Reconnaissances, AMusicFileIsReplacedUnaskedOnlyByTheRunThatWroteIt) {
  const std::string portees = std::string(ZINT_TEST_DATA) + "/recognition/";
  const std::string anna = portees + "staff-anna-beam.png", banzai = portees + "staff-banzai-beams.png";
  for (const char* dossier : {"A", "B"}) fs::create_directories(dossier_.path() / "pages" / dossier);
  // Two pieces, so that a file's music tells which was read.
  for (const char* nom : {"A/score.png", "A/x.png", "A/y.png", "A/Song.png", "B/a.png", "B/x.png", "song.png"})
    fs::copy_file(anna, dossier_.path() / "pages" / nom);
  for (const char* nom : {"A/a.png", "A/b.png", "B/score.png", "B/y.png", "B/b.png", "song-2.png", "song.jpg"})
    fs::copy_file(banzai, dossier_.path() / "pages" / nom);
  ASSERT_TRUE(MakeImagesPdf((dossier_.path() / "pages/song.pdf").string(), {anna, banzai}));
  ASSERT_TRUE(MakeImagesPdf((dossier_.path() / "pages/song-2.pdf").string(), {anna, banzai}));

  // A document of these pages (paths in the page folder), saved as `nom` when one is given.
  const auto ouvre = [&](const std::vector<std::string>& pages, const char* nom = nullptr) {
    NouveauDocument();
    for (const std::string& page : pages) {
      const fs::path chemin = dossier_.path() / "pages" / page;
      ASSERT_TRUE(AjouteFichierPages(chemin.parent_path().c_str(), chemin.filename().c_str(), false)) << page;
    }
    if (!nom) return;
    const fs::path document = dossier_.path() / "pages" / nom;
    std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", document.parent_path().c_str());
    std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", document.filename().c_str());
  };
  // Page `numero` of the file recognised.
  const auto page = [&](const std::string& fichier, int16_t numero = 1) {
    const fs::path chemin = dossier_.path() / "pages" / fichier;
    for (int16_t i = 0; i < ListePages.NbPages; ++i) {
      const PageDocument* p = PageDuDocument(i);
      if (fs::path(p->LibPath) / p->NomFichier == chemin && p->NumPage == numero) {
        ASSERT_TRUE(SelectionnePage(i, false));
        GereMenu(CommandeMenu(IdMenu(kMenuTraitement), 1));
        return;
      }
    }
    FAIL() << fichier << " page " << numero << " is no page of the document";
  };
  // The result file as the program wrote it before runs were recorded.
  const auto avantLesAuteurs = [&](const char* resultat) {
    std::istringstream texte(Contenu(resultat));
    std::string ancien;
    for (std::string ligne; std::getline(texte, ligne);)
      if (ligne.find("Auteur") == std::string::npos) ancien += ligne + "\n";
    ancien.pop_back();
    std::ofstream(Fichier(resultat), std::ios::binary | std::ios::trunc) << ancien;
  };

  enum Ecrivain { kPage, kLot, kArrete, kIllisible };
  const char* const kNoms[] = {"a page", "a batch", "a stopped batch", "a batch meeting a page it cannot read"};
  // What each question says: a batch's music names its document, or its pages' files (their names alone
  // in a file from before runs were recorded); a stopped batch's question says what the file holds.
  const std::string autrePage = "holds the music of the page '", page1 = "holds the music of one page",
                    autreLot = "of every page of this document?", inconnu = "result file is missing";
  const auto chemins = [&](const std::vector<std::string>& fichiers) {
    std::string texte;
    for (const std::string& f : fichiers)
      texte += (texte.empty() ? "" : ", ") + fs::weakly_canonical(dossier_.path() / "pages" / f).string();
    return texte;
  };
  const auto lot = [&](const std::string& document) {
    return "'" + Fichier("score.msf").string() + "' holds the music of every page of a document ('" +
           chemins({document}) + "'). Replace it with the music of this page?";
  };
  const auto arret = [&](const char* musique, const std::string& detenteur) {
    return "Stopped after 1 of 2 pages. Replace '" + Fichier(musique).string() + "', which holds " + detenteur +
           ", with their music?";
  };
  const std::string arretInconnu = "music of an earlier run whose result file is missing or unreadable";
  const std::vector<std::string> untitled = {"B/score.png", "B/y.png"}, song = {"B/x.png", "B/y.png"};
  struct Cas {
    const char* quoi;         // who wrote the music file there, in a session of its own
    std::function<void()> avant;
    Ecrivain ecrivain;
    std::vector<std::string> document;  // the writer's pages
    const char* nomDocument;  // its document file, or none
    std::string fichierPage;  // the page that a page's recognition reads, and its number
    int16_t numero;
    const char* musique;      // the file both write
    std::vector<std::string> questions;  // in order; none: replaced unasked
  };
  std::vector<Cas> cas = {
      {"this page", [&] { ouvre({"B/score.png"}); page("B/score.png"); }, kPage, {"B/score.png"}, nullptr,
       "B/score.png", 1, "score.msf", {}},
      {"the same name in another folder", [&] { ouvre({"A/score.png"}); page("A/score.png"); }, kPage,
       {"B/score.png"}, nullptr, "B/score.png", 1, "score.msf", {autrePage}},
      {"this document's batch", [&] { ouvre({"B/a.png", "B/b.png"}, "B/score.lfs"); ToutesLesPages(); }, kPage,
       {"B/a.png", "B/b.png", "B/score.png"}, "B/score.lfs", "B/score.png", 1, "score.msf", {lot("B/score.lfs")}},
      {"another document's batch", [&] { ouvre({"A/a.png", "A/b.png"}, "A/score.lfs"); ToutesLesPages(); }, kPage,
       {"B/score.png"}, nullptr, "B/score.png", 1, "score.msf", {lot("A/score.lfs")}},
      {"a page, before runs were recorded",
       [&] {
         ouvre({"B/score.png"});
         page("B/score.png");
         avantLesAuteurs("score.msb");
       },
       kPage, {"B/score.png"}, nullptr, "B/score.png", 1, "score.msf", {autrePage}},
      {"no result file",
       [&] {
         ouvre({"B/score.png"});
         page("B/score.png");
         fs::remove(Fichier("score.msb"));
       },
       kPage, {"B/score.png"}, nullptr, "B/score.png", 1, "score.msf", {inconnu}},
  };
  // The four name pairs: another file's page that names the same music file.
  const struct {
    const char* premier;
    int16_t pagePremier;
    const char* second;
    const char* musique;
  } paires[] = {{"song.pdf", 1, "song.png", "song.msf"},
                {"song.pdf", 2, "song-2.png", "song-2.msf"},
                {"song.png", 1, "song.jpg", "song.msf"},
                {"song.pdf", 2, "song-2.pdf", "song-2.msf"}};
  for (const auto& p : paires)
    cas.push_back({p.second, [&, p] { ouvre({p.premier, p.second}); page(p.premier, p.pagePremier); }, kPage,
                   {p.premier, p.second}, nullptr, p.second, 1, p.musique, {autrePage}});
  for (Ecrivain e : {kLot, kArrete, kIllisible}) {
    // A batch ended early asks once more before its music (the pages read) replaces any file.
    const auto puis = [&](std::vector<std::string> questions, const char* musique, const std::string& detenteur) {
      if (e != kLot) questions.push_back(arret(musique, detenteur));
      return questions;
    };
    const auto lotDe = [&](const std::string& document) {
      return "the music of every page of a document ('" + document + "')";
    };
    cas.push_back({"this document's batch", [&] { ouvre(untitled); ToutesLesPages(); }, e, untitled, nullptr, "", 0,
                   "score-all.msf", puis({}, "score-all.msf", lotDe(chemins(untitled)))});
    cas.push_back({"this saved document's batch", [&] { ouvre(song, "B/Song.lfs"); ToutesLesPages(); }, e, song,
                   "B/Song.lfs", "", 0, "Song.msf", puis({}, "Song.msf", lotDe(chemins({"B/Song.lfs"})))});
    cas.push_back({"another document's batch", [&] { ouvre({"A/score.png", "A/x.png"}); ToutesLesPages(); }, e,
                   untitled, nullptr, "", 0, "score-all.msf",
                   puis({autreLot}, "score-all.msf", lotDe(chemins({"A/score.png", "A/x.png"})))});
    cas.push_back({"a document of the same name in another folder",
                   [&] {
                     ouvre({"A/x.png", "A/y.png"}, "A/Song.lfs");
                     ToutesLesPages();
                   },
                   e, song, "B/Song.lfs", "", 0, "Song.msf",
                   puis({autreLot}, "Song.msf", lotDe(chemins({"A/Song.lfs"})))});
    cas.push_back({"a page", [&] { ouvre({"A/Song.png"}); page("A/Song.png"); }, e, song, "B/Song.lfs", "", 0,
                   "Song.msf", puis({page1}, "Song.msf", "the music of the page '" + chemins({"A/Song.png"}) + "'")});
    cas.push_back({"this document's batch, before runs were recorded",
                   [&] {
                     ouvre(untitled);
                     ToutesLesPages();
                     avantLesAuteurs("score-all.msb");
                   },
                   e, untitled, nullptr, "", 0, "score-all.msf",
                   puis({autreLot}, "score-all.msf", lotDe("score.png, y.png"))});
    cas.push_back({"no result file",
                   [&] {
                     ouvre(untitled);
                     ToutesLesPages();
                     fs::remove(Fichier("score-all.msb"));
                   },
                   e, untitled, nullptr, "", 0, "score-all.msf", puis({inconnu}, "score-all.msf", arretInconnu)});
  }

  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(kNoms[c.ecrivain]) + " over " + c.quoi);
    for (const auto& f : fs::directory_iterator(dossier_.path() / "out")) fs::remove(f.path());
    reponse_ = true;
    c.avant();
    const std::string resultat = fs::path(c.musique).replace_extension("msb").string();
    ASSERT_TRUE(fs::exists(Fichier(c.musique)));
    const std::string musique = Contenu(c.musique), ecrit = Contenu(resultat);
    std::vector<std::string> pages;
    for (const std::string& p : c.document) pages.push_back(fs::path(p).filename().string());
    // The writer's run, answering yes to each question but the last.
    const auto ecrivain = [&](bool derniere) {
      ouvre(c.document, c.nomDocument);
      questions_.clear();
      reponses_.assign(c.questions.size(), true);
      if (!reponses_.empty()) reponses_.back() = derniere;
      static int16_t arret;
      arret = c.ecrivain == kArrete ? 1 : -1;
      DefinitProcInterruptionTest([] { return ListePages.PageCourante == arret; });
      const fs::path illisible = dossier_.path() / "pages" / c.document.back();
      if (c.ecrivain == kIllisible) fs::rename(illisible, illisible.string() + ".gone");
      if (c.ecrivain == kPage) page(c.fichierPage, c.numero);
      else ToutesLesPages();
      if (c.ecrivain == kIllisible) fs::rename(illisible.string() + ".gone", illisible);
      DefinitProcInterruptionTest(nullptr);
      reponses_.clear();
    };
    ASSERT_NO_FATAL_FAILURE(ecrivain(false));
    EXPECT_EQ(questions_.size(), c.questions.size()) << (questions_.empty() ? "" : questions_.front());
    if (questions_.size() != c.questions.size()) continue;
    for (size_t q = 0; q < questions_.size(); ++q) {
      EXPECT_NE(questions_[q].find(c.questions[q]), std::string::npos) << questions_[q];
      EXPECT_NE(questions_[q].find(Fichier(c.musique).string()), std::string::npos) << questions_[q];
    }
    if (c.questions.empty()) {
      // Its own: replaced with what it read.
      const std::vector<std::string> lues =
          c.ecrivain == kPage ? std::vector<std::string>{pages.back()} : c.ecrivain == kLot ? pages
                                                                                            : std::vector<std::string>{pages[0]};
      EXPECT_EQ(PagesDuResultat(resultat), lues);
      continue;
    }
    EXPECT_EQ(Contenu(c.musique), musique) << "No keeps the music file as it was";
    EXPECT_EQ(Contenu(resultat), ecrit) << "and its result file";
    if (c.ecrivain != kPage && c.ecrivain != kLot) continue;
    // Yes replaces it; the file then records its run, which replaces it unasked.
    ASSERT_NO_FATAL_FAILURE(ecrivain(true));
    EXPECT_NE(Contenu(resultat), ecrit);
    ASSERT_NO_FATAL_FAILURE(ecrivain(true));
    EXPECT_TRUE(questions_.empty()) << questions_.front();
  }
}

// The sum of the page image's pixels inside a rect of it.
int64_t SommePixels(KivoOffscreen* image, const Rect& r) {
  const uint8_t* base = GetPixelsOffscreen(image);
  int64_t somme = 0;
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) somme += base[static_cast<size_t>(y) * PixelsRowBytes + x];
  return somme;
}

// A page turned a quarter either way or half round no longer shows the
// results of its reading before the turn, nor finds them again when it is
// selected again; its command area turns with it, over the same music.
// Undo brings back the page as it was: upright, its area where it was and
// its results.
TEST_F(Reconnaissances, ATurnedPageDropsItsResultsAndTurnsItsAreas) {
  ASSERT_NO_FATAL_FAILURE(Document(2));
  // Without margin removal: the page shown sideways loads with its staff
  // lines, columns that cross it from top to bottom, taken for margins.
  PageDuDocument(0)->MangeMarge = 0;
  const Rect zone{40, 100, 150, 180};  // over the staff of the 640 x 200 page
  const struct {
    int16_t item;
    const char* quoi;
    bool quart;
  } cas[] = {{4, "a quarter turn clockwise", true}, {5, "a quarter turn anticlockwise", true}, {3, "a half turn", false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    ASSERT_TRUE(SelectionnePage(0, false));
    LibereAiresCommande(0);
    ASSERT_EQ(AjouteAireCommande(0), 0);
    AireDeLaPage(0, 0)->Zone = zone;
    AireDeLaPage(0, 0)->Genre = kAireEfface;
    GereMenu(CommandeMenu(IdMenu(kMenuTraitement), 1));
    // The page as it loads (the recognition thresholded the image it read).
    ASSERT_TRUE(SelectionnePage(1, false));
    ASSERT_TRUE(SelectionnePage(0, false));
    ASSERT_GT(AnalysePage.NbPortees, 0);
    const int64_t couvert = SommePixels(ListePages.ImageCourante, zone);
    ASSERT_GT(couvert, 0);

    GereMenu(CommandeMenu(IdMenu(kMenuImage), c.item));
    EXPECT_EQ(AnalysePage.NbPortees, 0) << "the results of the page before the turn";
    const Rect tournee = AireDeLaPage(0, 0)->Zone;
    EXPECT_EQ(tournee.right - tournee.left, c.quart ? zone.bottom - zone.top : zone.right - zone.left);
    EXPECT_EQ(tournee.bottom - tournee.top, c.quart ? zone.right - zone.left : zone.bottom - zone.top);
    EXPECT_EQ(SommePixels(ListePages.ImageCourante, tournee), couvert) << "the area over the same music";
    ASSERT_TRUE(SelectionnePage(1, false));
    ASSERT_TRUE(SelectionnePage(0, false));
    EXPECT_EQ(AnalysePage.NbPortees, 0) << "selected again";

    GereMenu(CommandeMenu(IdMenu(kMenuEdition), 1));
    EXPECT_EQ(Courante()->NbRotations, 0);
    EXPECT_TRUE(EqualRect(&AireDeLaPage(0, 0)->Zone, &zone)) << "undone, the area where it was";
    EXPECT_GT(AnalysePage.NbPortees, 0) << "undone, the results";
  }
}

// What a music file holds in outline: its keys, each staff's bar count,
// and its number of notes.
struct Resume {
  std::vector<std::string> tonalites, mesures;
  int notes = 0;
};
Resume Resume_(const std::string& musique) {
  Resume r;
  std::istringstream lignes(musique);
  for (std::string ligne; std::getline(lignes, ligne);) {
    if (ligne.starts_with("Tonalite")) r.tonalites.push_back(ligne);
    if (ligne.starts_with("NbMesures")) r.mesures.push_back(ligne);
    if (ligne.starts_with("DureeNote")) ++r.notes;
  }
  return r;
}

// The music of a music file: its key, and staff by staff each bar's notes
// with their durations, places in the bar and pitches (what a reading
// finds, not where on the page it found it).
std::string Musique(const std::string& texte) {
  std::string musique;
  std::istringstream lignes(texte);
  for (std::string ligne; std::getline(lignes, ligne);) {
    std::istringstream mots(ligne);
    std::string cle, valeur;
    mots >> cle >> valeur;
    for (const char* garde : {"Tonalite", "DebutPortee", "NbMesures", "DebutMesure", "DureeNote", "PosNote", "Interligne"})
      if (cle == garde) musique += cle + " " + valeur + "\n";
  }
  return musique;
}

// How a page reaches its upright state: a sideways file turned upright, or
// the upright file from a document saved with the page turned, reopened and
// turned back.
struct Retournement {
  const char* quoi;
  const char* fichier;         // the page's file, in tests/data
  std::vector<int16_t> avant;  // Image menu items before the document is saved and reopened
  int16_t item;                // the item that makes it upright
  int16_t rotations;           // the page's turns then
  const char* droit;           // the same page's upright file, whose reading is the one to match
  // Its pixels are the upright file's: its reading matches note for note.
  // A PDF page drawn sideways has its vector glyphs rasterised at another
  // angle (a few edge pixels shaded otherwise): its key and bars match, and
  // its notes within 1 %, its quality within 3 %.
  bool memesPixels = true;
};
void PrintTo(const Retournement& r, std::ostream* os) { *os << r.quoi; }

// Pages read as a person reads them, and compared with the page of their upright file.
class LecturesDePages : public Reconnaissances {
 protected:
  struct Lecture {
    std::string musique;
    int16_t qualite;
    float echelle;
    int16_t largeur, hauteur;
  };
  // The page as loaded: its quality, its PDF scale and the size of its image.
  Lecture Chargee() {
    Lecture l{};
    l.qualite = QualitePageCourante();
    l.echelle = Courante()->ForceEchellePdf;
    if (ListePages.ImageCourante) {
      l.largeur = KivoOffscreenWidth(ListePages.ImageCourante);
      l.hauteur = KivoOffscreenHeight(ListePages.ImageCourante);
    }
    return l;
  }
  // A file of tests/data as the one page `nom` of a new document, loaded
  // (with a PDF page's automatic scale) and read.
  Lecture LectureFraiche(const std::string& source, const std::string& nom) {
    NouveauDocument();
    if (!AjouteFichierPages(Pages().c_str(), Page(source, nom).c_str(), false)) {
      ADD_FAILURE() << source;
      return {};
    }
    EXPECT_TRUE(SelectionnePage(0, true));
    Lecture l = Chargee();
    Page1();
    l.musique = Musique(Contenu(fs::path(nom).replace_extension(".msf").string()));
    return l;
  }
};

class PagesTournees : public LecturesDePages, public ::testing::WithParamInterface<Retournement> {};

// Image > Quarter Turn (or Half Turn) leaves the page as the upright file
// leaves it: Recognise right after the turn reads what the upright file
// reads (the same key, bars and notes, the same interlines), from an image
// of its size within a few pixels, of the same quality and, for a PDF page,
// at the same scale. A PDF page shown sideways (its /Rotate entry, or its
// music drawn sideways on a landscape page) and turned upright is rendered
// as the upright page: scale 1 sets its height as it stands after its turn.
TEST_P(PagesTournees, ATurnedPageIsReadAsTheUprightFile) {
  const Retournement& r = GetParam();
  const std::string extension = fs::path(r.fichier).extension().string();
  const Lecture attendue = LectureFraiche(r.droit, "upright" + extension);
  ASSERT_NE(attendue.musique.find("Tonalite 4"), std::string::npos) << "four sharps:\n" << attendue.musique;
  ASSERT_GE(attendue.qualite, 300);
  const Resume droit = Resume_(attendue.musique);
  ASSERT_GE(droit.notes, 20);

  NouveauDocument();
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), Page(r.fichier, "turned" + extension).c_str(), false));
  if (!r.avant.empty()) {
    for (int16_t item : r.avant) GereMenu(CommandeMenu(IdMenu(kMenuImage), item));
    std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", Pages().c_str());
    std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", "turned.lfs");
    ASSERT_TRUE(SauveDocumentLfs(false));
    ASSERT_TRUE(ChargeDocumentLfs(Pages().c_str(), "turned.lfs", true));
    ASSERT_TRUE(ListePages.ImageCourante);
  }
  GereMenu(CommandeMenu(IdMenu(kMenuImage), r.item));
  ASSERT_EQ(Courante()->NbRotations, r.rotations);
  Lecture lue = Chargee();
  GereMenu(CommandeMenu(IdMenu(kMenuTraitement), 1));
  lue.musique = Musique(Contenu("turned.msf"));
  EXPECT_NEAR(lue.largeur, attendue.largeur, 3) << "the upright file's width";
  EXPECT_NEAR(lue.hauteur, attendue.hauteur, 3) << "the upright file's height";
  EXPECT_NEAR(lue.echelle, attendue.echelle, 0.002f) << "the upright file's PDF scale";
  const Resume tourne = Resume_(lue.musique);
  EXPECT_EQ(tourne.tonalites, droit.tonalites) << "the upright file's keys";
  EXPECT_EQ(tourne.mesures, droit.mesures) << "the upright file's bars";
  if (r.memesPixels) {
    EXPECT_EQ(lue.qualite, attendue.qualite) << "the upright file's quality";
    EXPECT_EQ(lue.musique, attendue.musique) << "the upright file's notes";
  } else {
    EXPECT_NEAR(lue.qualite, attendue.qualite, attendue.qualite * 3 / 100) << "the upright file's quality";
    EXPECT_NEAR(tourne.notes, droit.notes, droit.notes / 100 + 1) << "the upright file's notes";
  }
  EXPECT_TRUE(gErreurs.empty()) << gErreurs.front();
}

const Retournement kRetournements[] = {
    {"png_turned_clockwise", "images/turn-study-cw.png", {}, 5, 3, "images/turn-study.png"},
    {"png_turned_anticlockwise", "images/turn-study-acw.png", {}, 4, 1, "images/turn-study.png"},
    {"png_reopened_one_turn", "images/turn-study.png", {4}, 5, 0, "images/turn-study.png"},
    {"png_reopened_three_turns", "images/turn-study.png", {5}, 4, 0, "images/turn-study.png"},
    {"png_reopened_half_turn", "images/turn-study.png", {3}, 3, 0, "images/turn-study.png"},
    {"jpeg_turned_clockwise", "images/turn-study-cw.jpg", {}, 5, 3, "images/turn-study.jpg"},
    {"jpeg_turned_anticlockwise", "images/turn-study-acw.jpg", {}, 4, 1, "images/turn-study.jpg"},
    {"jpeg_reopened_one_turn", "images/turn-study.jpg", {4}, 5, 0, "images/turn-study.jpg"},
    {"jpeg_reopened_three_turns", "images/turn-study.jpg", {4, 4, 4}, 4, 0, "images/turn-study.jpg"},
    {"pdf_turned_clockwise", "images/turn-study-cw.pdf", {}, 5, 3, "images/turn-study.pdf", false},
    {"pdf_turned_anticlockwise", "images/turn-study-acw.pdf", {}, 4, 1, "images/turn-study.pdf", false},
    {"pdf_reopened_one_turn", "images/turn-study.pdf", {4}, 5, 0, "images/turn-study.pdf"},
    {"pdf_reopened_three_turns", "images/turn-study.pdf", {5}, 4, 0, "images/turn-study.pdf"},
    // An A4 page shown as a landscape page: its height as it lies is its width upright.
    {"pdf_rotate_90_turned_anticlockwise", "images/liszt-rotate-90.pdf", {}, 5, 3, "recognition/liszt-consolation-no1.pdf",
     false},
    {"pdf_printed_sideways_turned_anticlockwise", "images/liszt-sideways.pdf", {}, 5, 3,
     "recognition/liszt-consolation-no1.pdf", false},
};
INSTANTIATE_TEST_SUITE_P(Table, PagesTournees, ::testing::ValuesIn(kRetournements),
                         [](const auto& info) { return std::string(info.param.quoi); });

// A document an older program saved (tests/data/documents/old-documents),
// its PDF page lying sideways in its file, turned upright, with the scale
// that program used written back (1.000: its scale 1 set the page's height
// as it lay). Opened, Recognise reads what the upright file reads: its
// keys, its bars, its notes within 5 % (its glyphs drawn sideways are
// rasterised at another angle), from an image of its size within 3 %
// (at scale 1 as the page now stands, 1.41 times smaller, its four sharps
// were read as none and its 50 bars as 60). The same page as that program
// showed it, sideways, with the same scale: Image > Quarter Turn
// anticlockwise stands it upright and it reads the same; and a document
// saved then says its scale is the automatic rule's, which it measured.
TEST_F(LecturesDePages, AnOlderProgramsDocumentReadsWhatItsUprightFileReads) {
  const Lecture attendue = LectureFraiche("documents/old-documents/small-staves-upright.pdf", "upright.pdf");
  ASSERT_NE(attendue.musique.find("Tonalite 4"), std::string::npos) << "four sharps:\n" << attendue.musique;
  const Resume droit = Resume_(attendue.musique);
  ASSERT_GE(droit.notes, 20);
  Page("documents/old-documents/small-staves-sideways-turned.pdf", "old.pdf");
  std::ifstream source(fs::path(ZINT_TEST_DATA) / "documents/old-documents/saved-before-turned-pdf-scale.lfs");
  std::string ancien((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  ancien.replace(ancien.find("DOCDIR"), 6, Pages());
  ancien.replace(ancien.find("small-staves-sideways-turned.pdf"), 32, "old.pdf");
  const auto lit = [&](const std::string& document, bool tourne) {
    SCOPED_TRACE(tourne ? "shown sideways, then turned" : "turned upright");
    std::ofstream(fs::path(Pages()) / "old.lfs") << document;
    ASSERT_TRUE(ChargeDocumentLfs(Pages().c_str(), "old.lfs", true));
    if (tourne) GereMenu(CommandeMenu(IdMenu(kMenuImage), 5));
    ASSERT_EQ(Courante()->NbRotations, 3);
    Lecture lue = Chargee();
    Page1();
    lue.musique = Musique(Contenu("old.msf"));
    EXPECT_NEAR(lue.largeur, attendue.largeur, attendue.largeur * 3 / 100) << "the upright file's width";
    EXPECT_NEAR(lue.hauteur, attendue.hauteur, attendue.hauteur * 3 / 100) << "the upright file's height";
    const Resume lu = Resume_(lue.musique);
    EXPECT_EQ(lu.tonalites, droit.tonalites) << "the upright file's keys";
    EXPECT_EQ(lu.mesures, droit.mesures) << "the upright file's bars";
    EXPECT_NEAR(lu.notes, droit.notes, droit.notes * 5 / 100) << "the upright file's notes";
  };
  lit(ancien, false);
  std::string couche = ancien;
  couche.replace(couche.find("NbRotations 3"), 13, "NbRotations 0");
  lit(couche, true);
  ASSERT_TRUE(SauveDocumentLfs(false));
  std::ifstream sauve(fs::path(Pages()) / "old.lfs");
  const std::string texte((std::istreambuf_iterator<char>(sauve)), std::istreambuf_iterator<char>());
  const std::string cle = "ForceEchellePdf 0.000 \n\t \t \t EchellePdfMesuree ";
  const size_t figure = texte.find(cle);
  ASSERT_NE(figure, std::string::npos) << texte;
  EXPECT_EQ(std::strtof(texte.c_str() + figure + cle.size(), nullptr), Courante()->ForceEchellePdf) << "the measure itself";
  EXPECT_TRUE(gErreurs.empty()) << gErreurs.front();
}

// A music file but for its date line (and the computing time it holds).
std::string SansDate(const std::string& musique) {
  std::string reste;
  std::istringstream lignes(musique);
  for (std::string ligne; std::getline(lignes, ligne);)
    if (ligne.find("DureeTraitement ") == std::string::npos) reste += ligne + "\n";
  return reste;
}

// A PDF page read at the automatic rule's scale, whose measure is no
// multiple of 0.001 (1.42270..., 2088 x 2953 pixels: its rows follow from
// its scale), in a document saved and opened again: read at the scale and
// the pixels it was first read at, Recognise writes the same music file
// but for its date. (Kept with 3 decimals, 1.423, the page was read at
// 2089 x 2953, and its staves, bars and ties read otherwise.)
TEST_F(LecturesDePages, ASavedDocumentReadsItsPdfPageAtThePixelsItRead) {
  NouveauDocument();
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(),
                                 Page("documents/old-documents/small-staves-upright.pdf", "upright.pdf").c_str(), false));
  ASSERT_TRUE(SelectionnePage(0, false));
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", Pages().c_str());
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", "upright.lfs");
  ASSERT_TRUE(SauveDocumentLfs(false));
  const Lecture premiere = Chargee();
  char troisDecimales[32];
  std::snprintf(troisDecimales, sizeof troisDecimales, "%.3f", static_cast<double>(premiere.echelle));
  ASSERT_NE(std::strtof(troisDecimales, nullptr), premiere.echelle) << "a measure 3 decimals do not keep";
  Page1();
  const std::string avant = SansDate(Contenu("upright.msf"));
  ASSERT_NE(avant.find("DebutMesure"), std::string::npos) << avant;

  ASSERT_TRUE(ChargeDocumentLfs(Pages().c_str(), "upright.lfs", true));
  const Lecture lue = Chargee();
  EXPECT_EQ(lue.echelle, premiere.echelle);
  EXPECT_EQ(lue.largeur, premiere.largeur) << "the width it was first read at";
  EXPECT_EQ(lue.hauteur, premiere.hauteur) << "the height it was first read at";
  Page1();
  EXPECT_EQ(SansDate(Contenu("upright.msf")), avant) << "the music it first gave";
  EXPECT_TRUE(gErreurs.empty()) << gErreurs.front();
}

TEST_F(Commandes, SuspendAndResumeFollowTheApplicationInFront) {
  EventRecord reprise = Evenement(osEvt, kResumeMessage);
  TraiteEvenement(&reprise);
  EXPECT_TRUE(EstApplicationActive());
  EventRecord autre = Evenement(osEvt, kMouseMovedMessage);
  TraiteEvenement(&autre);
  EXPECT_TRUE(EstApplicationActive()) << "a mouse-moved message is no suspend";
  EventRecord suspension = Evenement(osEvt, kSuspendMessage);
  TraiteEvenement(&suspension);
  EXPECT_FALSE(EstApplicationActive());
}

TEST_F(Commandes, AGrowStopsAtSixtyFourByThirtyTwo) {
  // A document with a grow box; content (100,100)-(400,300) global.
  WindowPtr fenetre = Make(8, true);
  session_.play({KivoStep::Down(392, 292), KivoStep::Move(20, 20), KivoStep::Up(20, 20)});
  EventRecord e{};
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  TraiteEvenement(&e);
  Rect r{};
  GetWindowPortBounds(fenetre, &r);
  EXPECT_EQ(r.right - r.left, 64);
  EXPECT_EQ(r.bottom - r.top, 32);
  FlushEvents(everyEvent, 0);
  session_.play({KivoStep::Down(160, 128), KivoStep::Move(3000, 3000), KivoStep::Up(3000, 3000)});
  ASSERT_TRUE(GetNextEvent(mDownMask, &e));
  TraiteEvenement(&e);
  GetWindowPortBounds(fenetre, &r);
  const Rect limites = LimitesAgrandissement();
  EXPECT_LE(r.right - r.left, limites.right);
  EXPECT_LE(r.bottom - r.top, limites.bottom);
  EXPECT_GT(r.right - r.left, 64) << "the window grew up to the screen";
}

std::vector<std::pair<WindowPtr, bool>> gActivations;
void NoteActivation(WindowPtr fenetre, bool actif) { gActivations.emplace_back(fenetre, actif); }

TEST_F(Commandes, HiliteFollowsTheGivenWindowAndTellsTheWindowsThatChanged) {
  WindowPtr arriere = Make(8, true, Rect{100, 100, 300, 400});
  WindowPtr avant = Make(8, true, Rect{150, 150, 350, 450});
  DefinitProcActivationFenetre(NoteActivation);
  gActivations.clear();
  HiliteFenetresApplication(arriere);
  EXPECT_TRUE(arriere->hilited);
  EXPECT_FALSE(avant->hilited);
  const size_t changes = gActivations.size();
  EXPECT_GE(changes, 1u);
  for (const auto& [fenetre, actif] : gActivations) EXPECT_EQ(actif, fenetre == arriere);
  HiliteFenetresApplication(arriere);
  EXPECT_EQ(gActivations.size(), changes) << "nothing changed, nobody is told";
  HiliteFenetresApplication(nullptr);
  EXPECT_FALSE(arriere->hilited);
  EXPECT_FALSE(avant->hilited);
  DefinitProcActivationFenetre(nullptr);
}

// One real page: the space key recognises it into the results folder, the
// command key of the batch reaches its command though its item was stale,
// and with "ChargeAuto" 2 only the batch starts the score editor. Keys typed
// during a run are gone when it ends.
TEST_F(Commandes, SpaceRecognisesThePageAndOnlyTheBatchStartsTheEditorWithChargeAutoTwo) {
  // One staff of the piece: what is checked is which runs start the editor,
  // not what they read, so a small page keeps the four runs short.
  const std::string nom = Page("recognition/staff-giuliani-clef-changes.png", "giuliani.png");
  ASSERT_TRUE(AjouteFichierPages(Pages().c_str(), nom.c_str(), false));
  PreferencesApplication.ChargeAuto = 2;
  PreferencesApplication.TeslirPremierPlan = 1;
  PostEvent(keyDown, '\b');
  Touche(' ');
  EXPECT_TRUE(Sortie("giuliani.msf")) << "the page's music file";
  EXPECT_TRUE(Sortie("giuliani.msb")) << "the page's result file";
  EXPECT_EQ(gEditeurLance, 0) << "one page does not start the editor with ChargeAuto 2";
  EventRecord reste{};
  EXPECT_FALSE(EventAvail(keyDownMask, &reste)) << "the key typed during the run was dropped";
  EXPECT_EQ(ListePages.NbPages, 1);

  DisableMenuItem(GetMenuHandle(IdMenu(kMenuTraitement)), 2);
  Touche('T', cmdKey);
  EXPECT_EQ(gEditeurLance, 1) << "the batch starts the editor";
  EXPECT_TRUE(Sortie("giuliani-all.msf")) << "an untitled batch is named after its first page, as no page is";
  EXPECT_STREQ(ListePages.NomDocument, "") << "the untitled document stays untitled";
  EXPECT_FALSE(Sortie(".msf"));

  PreferencesApplication.ChargeAuto = 1;
  Touche(' ');
  EXPECT_EQ(gEditeurLance, 2) << "ChargeAuto 1 starts it after one page";
  PreferencesApplication.TeslirPremierPlan = 0;
  Touche(' ');
  EXPECT_EQ(gEditeurLance, 2) << "not without TeslirPremierPlan";
}

}  // namespace
