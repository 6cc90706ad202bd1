// The tutorials window headless: the shipped tutorial listed and played, the
// list's rows opened by clicks, Return, the delayed search, a tutorial that
// does not load, closing while playing, its pictures in both modes, and the
// download status window's poll.
#include "tutorials/tutorials_window.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialog_items.h"
#include "tests/app/support/dialog_fixture.h"
#include "tests/support/names_no_file.h"
#include "tests/support/reference_png.h"
#include "tests/support/step_watch.h"
#include "toolkit/base/clock.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/ui/window_accessors.h"
#include "tutorials/download_window.h"
#include "tutorials/player.h"
#include "tutorials/tutorial_downloads.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void NoSound(int16_t) {}

class TutorialsWindow : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    const fs::path resources = fs::path(ZINT_TEST_DATA) / "../../resources";
    Start(ReadText(resources / "zint_tutorials.r") + ReadText(resources / "zint_tutorial_icons.r"));
    video_ = fs::path(ZINT_BUILD_DIR) / "tutorials_window" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name() / "Video";
    fs::remove_all(video_);
    fs::create_directories(video_);
    fs::copy(fs::path(ZINT_APP_DIR) / "Video", video_, fs::copy_options::recursive);
    DefinitDossierVideo(video_.c_str());
    DefinitDossierTemporaireTutoriels(video_.parent_path().c_str());
    // Nothing here may reach a network: the server is a closed local port.
    DefinitServeurTutoriels("127.0.0.1:9");
    DefinitTelechargementBavard(false);
    DefinitJoueurSons(NoSound);
    gEtatTutoriels = EtatTutoriels{};
  }
  void TearDown() override {
    if (DialogPtr d = FenetreTutoriels()) FermeFenetreTutoriels(&d->window);
    FermeFenetreTelechargement();
    DefinitJoueurSons(nullptr);
    DefinitDossierVideo(nullptr);
    DefinitDossierTemporaireTutoriels(nullptr);
    DefinitServeurTutoriels(nullptr);
    DefinitTelechargementBavard(true);
    gEtatTutoriels = EtatTutoriels{};
    AppDialogLayer::TearDown();
  }
  // Replaces the shipped script.
  void Script(const std::string& body) {
    std::ofstream(video_ / "zinttutorials.htm") << "<html><body>" << body << "<p>$FIN:</p></body></html>";
  }
  static DialogPtr Window() { return FenetreTutoriels(); }
  static std::string Title() {
    return Window()->window.title;
  }
  // The kinds of the listed rows (0 language, 1 section, 2 tutorial).
  static std::vector<int16_t> Kinds() {
    std::vector<int16_t> kinds;
    for (int16_t row : LignesListeTutoriels()) kinds.push_back(LigneTutorielIndex(row)->type);
    return kinds;
  }
  // A click at a local point of the window, handed to the window's click call.
  void ClickAt(int16_t item, int16_t h, int16_t v) {
    const Point g = Global(Window(), h, v);
    KivoResetEventQueue();
    session_.add(KivoStep::Down(g.h, g.v));
    session_.add(KivoStep::Up(g.h, g.v));
    EventRecord e{};
    ASSERT_TRUE(GetNextEvent(mDownMask, &e));
    EXPECT_TRUE(ClicDansFenetreTutoriels(&Window()->window, &e, item));
    while (session_.pending()) Button();
  }
  // A click on row r of the list (48-pixel rows below the item's frame).
  void ClickRow(int16_t r) {
    Rect item;
    GetDialogItem(Window(), kItemTutoListe, nullptr, nullptr, &item);
    ClickAt(kItemTutoListe, static_cast<int16_t>(item.left + 100), static_cast<int16_t>(item.top + 1 + 48 * r + 24));
  }
  bool Key(char c, uint32_t when) {
    EventRecord e{};
    e.what = keyDown;
    e.message = static_cast<uint8_t>(c);
    e.when = when;
    return ToucheFenetreTutoriels(&e);
  }
  void Draw() { DessineFenetreTutoriels(); }

  fs::path video_;
};

TEST_F(TutorialsWindow, ListsTheShippedTutorialAndUnfoldsItsLanguageAndSection) {
  ASSERT_NE(OuvreFenetreTutoriels(), nullptr);
  EXPECT_TRUE(FenetreTutorielsOuverte());
  EXPECT_FALSE(ModeLecteurTutoriels());
  EXPECT_EQ(Title(), "1 tutorial (0h01)") << "one tutorial, in the singular";
  EXPECT_EQ(Kinds(), (std::vector<int16_t>{kLigneLangue}));
  ClickRow(0);
  EXPECT_EQ(Kinds(), (std::vector<int16_t>{kLigneLangue, kLigneSection}));
  ClickRow(1);
  ASSERT_EQ(Kinds(), (std::vector<int16_t>{kLigneLangue, kLigneSection, kLigneTutoriel}));
  const LigneTutoriel* t = LigneTutorielIndex(LignesListeTutoriels()[2]);
  EXPECT_STREQ(t->fichier, "firststeps.vlt");
  EXPECT_TRUE(t->present);
  // A second opening brings the same window forward.
  EXPECT_EQ(OuvreFenetreTutoriels(), Window());
  Draw();
  EXPECT_TRUE(MatchesReferencePng(&Window()->window.port, "app", "tutorials-list", 40, 400));
}

// The contrast ratio of two 0xRRGGBB colours (1 to 21).
double Contrast(uint32_t a, uint32_t b) {
  const auto luminance = [](uint32_t c) {
    const auto canal = [](uint32_t v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal((c >> 16) & 0xFF) + 0.7152 * canal((c >> 8) & 0xFF) + 0.0722 * canal(c & 0xFF);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// In the dark look the language and section rows keep a dark ground, their
// names and rules readable on it, and the flag shows its own colours, as in
// the light look.
TEST_F(TutorialsWindow, TheDarkLookKeepsTheLanguageAndSectionRowsReadable) {
  ASSERT_NE(OuvreFenetreTutoriels(), nullptr);
  ClickRow(0);
  ClickRow(1);
  ASSERT_EQ(Kinds(), (std::vector<int16_t>{kLigneLangue, kLigneSection, kLigneTutoriel}));
  Rect item;
  GetDialogItem(Window(), kItemTutoListe, nullptr, nullptr, &item);
  const auto pixel = [](int x, int y) {
    const KivoPort& port = Window()->window.port;
    uint32_t p = 0;
    std::memcpy(&p, port.contentBase + y * port.rowStride + x * 4, 4);
    return p & 0xFFFFFF;
  };
  const int gauche = item.left + 1;
  const int milieu = item.top + 1 + 24;
  // The flag of the language row, 32 x 32 at (left + 24, mid - 16).
  const auto drapeau = [&] {
    std::vector<uint32_t> pixels;
    for (int y = milieu - 16; y < milieu + 16; ++y)
      for (int x = gauche + 24; x < gauche + 56; ++x) pixels.push_back(pixel(x, y));
    return pixels;
  };
  Draw();
  const std::vector<uint32_t> clair = drapeau();
  // The dark look for this test alone, whatever its end.
  struct LookSombre {
    LookSombre() {
      KivoSetDarkModeRequest(1);
      KivoUpdateDarkMode();
    }
    ~LookSombre() {
      KivoSetDarkModeRequest(0);
      KivoUpdateDarkMode();
    }
  } look;
  ASSERT_TRUE(KivoIsDarkMode());
  Draw();
  const std::vector<uint32_t> sombre = drapeau();
  for (const int ligne : {0, 1}) {
    SCOPED_TRACE(ligne == 0 ? "the language row" : "the section row");
    const int haut = item.top + 1 + 48 * ligne;
    const uint32_t fond = pixel(item.right - 40, haut + 3);
    EXPECT_LT(Contrast(fond, 0), 3.0) << "a dark ground " << std::hex << fond;
    // The name, from (left + 64): its strongest pixel against the ground.
    double meilleur = 1.0;
    for (int y = haut + 8; y < haut + 40; ++y)
      for (int x = gauche + 64; x < gauche + 160; ++x) meilleur = std::max(meilleur, Contrast(pixel(x, y), fond));
    EXPECT_GE(meilleur, 7.0) << "the name on its ground";
  }
  size_t pleins = 0;
  for (size_t i = 0; i < clair.size(); ++i) {
    // What the light look shows of the flag itself (not its white ground).
    if (clair[i] == 0xFFFFFF) continue;
    ++pleins;
    ASSERT_EQ(sombre[i], clair[i]) << "flag pixel " << i % 32 << "," << i / 32;
  }
  EXPECT_GT(pleins, 200u) << "the flag was drawn";
}

TEST_F(TutorialsWindow, ReturnWithNothingSelectedPlaysTheFirstTutorialOfTheLanguage) {
  ASSERT_NE(OuvreFenetreTutoriels(), nullptr);
  EXPECT_EQ(SelectionListeTutoriels(), -1);
  EXPECT_TRUE(Key(13, TickCount()));
  ASSERT_TRUE(ModeLecteurTutoriels());
  EXPECT_EQ(Title(), "First steps: from a page to a music file");
  VueTexte* projet = ProjetTutoriels();
  EXPECT_EQ(NbLignesVueTexte(projet), 6);
  EXPECT_FALSE(LecteurEnPause(projet));
  // The first tick shows step 0 with its balloon.
  IdleTutoriels();
  EXPECT_EQ(EtapeAfficheeLecteur(projet), 0);
  Draw();
  EXPECT_TRUE(MatchesReferencePng(&Window()->window.port, "app", "tutorials-player", 40, 400));
  // The tutorial is seen now (the other language's is not), and the back
  // button shows the list again.
  for (int16_t i = 0; i < NbLignesTutoriels(); ++i) {
    const LigneTutoriel* t = LigneTutorielIndex(i);
    if (t->type == kLigneTutoriel) { EXPECT_EQ(t->vu, t->langue == LangueInterface) << t->langue; }
  }
  Rect back;
  GetDialogItem(Window(), kItemTutoRetour, nullptr, nullptr, &back);
  ClickAt(kItemTutoRetour, static_cast<int16_t>(back.left + 4), static_cast<int16_t>(back.top + 4));
  EXPECT_FALSE(ModeLecteurTutoriels());
  EXPECT_EQ(NbLignesVueTexte(projet), 0) << "the project is cleared with the player";
}

TEST_F(TutorialsWindow, ThePlayerGoesBackToTheListWhenTheTutorialEnds) {
  ASSERT_NE(OuvreFenetreTutoriels(), nullptr);
  EXPECT_TRUE(Key(3, TickCount()));
  ASSERT_TRUE(ModeLecteurTutoriels());
  for (int turn = 0; turn < 4000 && ModeLecteurTutoriels(); ++turn) {
    session_.advance(2);
    IdleTutoriels();
  }
  EXPECT_FALSE(ModeLecteurTutoriels());
}

TEST_F(TutorialsWindow, TypingSearchesAfterAPauseAndTypingAgainStartsANewText) {
  Script("<p>$LANGUE:GB</p><p>$SECTION: One $</p><p>$:a.mov|1|1|n|Reading scores$</p>"
         "<p>$:b.mov|2|2|n|Basics$</p><p>$:c.mov|3|3|n|More scores$</p><p>$:d.mov|3|3|n|Sconce$</p>");
  ASSERT_NE(OuvreFenetreTutoriels(), nullptr);
  ClickRow(0);
  ClickRow(1);
  ASSERT_EQ(Kinds(), (std::vector<int16_t>{kLigneLangue, kLigneSection, 2, 2, 2, 2}));
  const uint32_t t0 = TickCount();
  EXPECT_TRUE(Key('s', t0));
  EXPECT_TRUE(Key('c', t0 + 5));
  EXPECT_TRUE(Key('o', t0 + 10));
  EXPECT_STREQ(gEtatTutoriels.recherche, "sco");
  IdleTutoriels();
  EXPECT_EQ(SelectionListeTutoriels(), -1) << "nothing before the pause";
  session_.advance(71);
  IdleTutoriels();
  EXPECT_EQ(SelectionListeTutoriels(), 2) << "Reading scores";
  EXPECT_EQ(gEtatTutoriels.echeanceRecherche, 0u);
  // Tab searches again at the next tick, from the selection.
  EXPECT_TRUE(Key(9, TickCount()));
  session_.advance(1);
  IdleTutoriels();
  EXPECT_EQ(SelectionListeTutoriels(), 4) << "More scores";
  // After the pause a new letter starts a new text; Backspace takes it off.
  EXPECT_TRUE(Key('b', TickCount()));
  EXPECT_STREQ(gEtatTutoriels.recherche, "b");
  EXPECT_TRUE(Key(8, TickCount()));
  EXPECT_STREQ(gEtatTutoriels.recherche, "");
  EXPECT_TRUE(Key(' ', TickCount())) << "the blank is swallowed";
  EXPECT_STREQ(gEtatTutoriels.recherche, "");
  EXPECT_FALSE(Key(27, TickCount())) << "other control characters are not for the window";
}

TEST_F(TutorialsWindow, ATutorialThatDoesNotLoadIsMarkedMissingAndItsTitleStays) {
  Script("<p>$LANGUE:GB</p><p>$SECTION: One $</p><p>$:broken.mov|1|1|n|A broken tutorial$</p>");
  fs::create_directories(video_ / "english");
  std::ofstream(video_ / "english/broken.vlt") << "not a project at all";
  ASSERT_NE(OuvreFenetreTutoriels(), nullptr);
  EXPECT_TRUE(Key(13, TickCount()));
  EXPECT_TRUE(ModeLecteurTutoriels());
  EXPECT_EQ(Title(), "A broken tutorial");
  EXPECT_EQ(NbLignesVueTexte(ProjetTutoriels()), 0);
  for (int16_t i = 0; i < NbLignesTutoriels(); ++i) {
    if (LigneTutorielIndex(i)->type == kLigneTutoriel) { EXPECT_FALSE(LigneTutorielIndex(i)->present); }
  }
  session_.advance(10);
  IdleTutoriels();
  EXPECT_TRUE(ModeLecteurTutoriels()) << "the window keeps showing the title";
}

// A list of tutorials whose name stands for no file (a FIFO without a
// writer, a link to /dev/zero, a folder) is said with its reason as the
// window opens: never called a network failure, the server never asked
// (here a closed port, which would be said unreachable), and the window
// opens on an empty list at once.
TEST_F(TutorialsWindow, AListThatIsNoFileIsSaidWithItsReasonAndNoDownloadIsTried) {
  const fs::path list = video_ / "zinttutorials.htm";
  StepWatch watch(10);
  for (const NameNoFileToRead& c : NamesNoFileToRead()) {
    SCOPED_TRACE(c.what);
    fs::remove_all(list);
    ASSERT_NO_FATAL_FAILURE(c.make(list));
    errors.clear();
    watch.Step(std::string("the window, the list ") + c.what);
    ASSERT_NE(OuvreFenetreTutoriels(), nullptr);
    watch.Step("after");
    EXPECT_EQ(errors, std::vector<std::string>{"'" + list.string() + "' " + c.reason +
                                                ": the list of tutorials can't be read"});
    EXPECT_EQ(NbLignesTutoriels(), 0);
    FermeFenetreTutoriels(&Window()->window);
  }
}

TEST_F(TutorialsWindow, ClosingWhilePlayingStopsThePlayerAndSavesTheState) {
  ASSERT_NE(OuvreFenetreTutoriels(), nullptr);
  EXPECT_TRUE(Key(13, TickCount()));
  IdleTutoriels();
  ASSERT_TRUE(ModeLecteurTutoriels());
  FermeFenetreTutoriels(&Window()->window);
  EXPECT_FALSE(FenetreTutorielsOuverte());
  EXPECT_FALSE(ModeLecteurTutoriels());
  EXPECT_EQ(NbLignesVueTexte(ProjetTutoriels()), 0);
  EXPECT_EQ(ProjetTutoriels()->affichage, nullptr);
  std::string state;
  for (const auto& f : fs::recursive_directory_iterator(home_.home()))
    if (f.path().filename() == "ZInTTutorials.cfg") state = ReadText(f.path());
  EXPECT_NE(state.find("firststeps.vlt"), std::string::npos) << state;
  EXPECT_NE(state.find("Aire"), std::string::npos) << state;
  // The toggle opens it again, in list mode, and closes it.
  BasculeFenetreTutoriels();
  EXPECT_TRUE(FenetreTutorielsOuverte());
  EXPECT_FALSE(ModeLecteurTutoriels());
  BasculeFenetreTutoriels();
  EXPECT_FALSE(FenetreTutorielsOuverte());
}

TEST_F(TutorialsWindow, TheDownloadWindowIsPolledAtMostTwiceASecond) {
  LangueInterface = kLangueFrancais;
  FermeFenetreTelechargement();  // nothing open: nothing happens
  OuvreFenetreTelechargement("127.0.0.1", false);
  ASSERT_TRUE(FenetreTelechargementOuverte());
  DialogPtr d = FrontWindow() ? reinterpret_cast<DialogPtr>(FrontWindow()) : nullptr;
  ASSERT_NE(d, nullptr);
  // Cancel pressed before each status line.
  auto cancel = [&] {
    KivoResetEventQueue();
    for (const KivoStep& s : Click(d, 1)) session_.add(s);
  };
  cancel();
  EXPECT_TRUE(AfficheEtatTelechargement("%s %d", "line", 1)) << "the first line polls";
  char text[256] = {};
  GetValItem(d, 3, text);
  EXPECT_STREQ(text, "line 1");
  while (session_.pending()) Button();
  cancel();
  EXPECT_FALSE(AfficheEtatTelechargement("line 2")) << "within 30 ticks: no poll";
  session_.advance(31);
  EXPECT_TRUE(AfficheEtatTelechargement("line 3"));
  while (session_.pending()) Button();
  FermeFenetreTelechargement();
  EXPECT_FALSE(FenetreTelechargementOuverte());
  FermeFenetreTelechargement();
  EXPECT_FALSE(TesteAnnulationTelechargement()) << "no window: never cancelled";
}

}  // namespace
