// The preferences dialog: OK stores its panes, writes "ZintPref.cfg" and rebuilds the page window's title; Cancel changes nothing; the defaults; the least search depth; pane 1's hidden items; its pictures in English and French.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/colour_palette.h"
#include "app/dialog_items.h"
#include "app/external_programs.h"
#include "app/settings/settings_dialogs.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/preferences.h"
#include "tests/app/support/settings_fixture.h"
#include "toolkit/graphics/colour.h"
#include "tests/support/reference_png.h"

namespace {

std::string PreferencesFile() {
  char path[1024];
  EXPECT_TRUE(CheminFichierDossier(kDossierPreferences, kFichierPreferences, path, sizeof path));
  return path;
}

bool Same(const PreferencesApplicationRecord& a, const PreferencesApplicationRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

PreferencesApplicationRecord Defaults() {
  PreferencesApplicationRecord p;
  InitPreferences(&p);
  return p;
}

int gTitles = 0;

class PreferencesDialog : public SettingsLayer {
 protected:
  void SetUp() override {
    SettingsLayer::SetUp();
    DefinitTacheReglagesTest([](DialogPtr d, int16_t) { Play(d); });
    InitPreferences(&PreferencesApplication);
    gTitles = 0;
    CrochetsDocument crochets{};
    crochets.TitreFenetrePage = [] { ++gTitles; };
    DefinitCrochetsDocument(&crochets);
  }
  void TearDown() override {
    DefinitTacheReglagesTest(nullptr);
    DefinitCrochetsDocument(nullptr);
    InitPreferences(&PreferencesApplication);
    SettingsLayer::TearDown();
  }
  // The dialog, opening on the first pane.
  void Run() {
    int16_t pane = OngletPreferencesCourant();
    while (pane-- > 0) script.insert(script.begin(), ClickItem(kItemOngletPrecedent));
    FlushEvents(everyEvent, 0);  // the end of an earlier run
    EXPECT_TRUE(DialoguePreferences());
  }
  // No sounds, no splash; the music file never goes to the editor, played
  // later; a search depth of 3.
  static std::vector<ActionDialogue> Changes() {
    return {ClickItem(10), ClickItem(12), ClickItem(kItemOngletSuivant), ClickItem(kItemOngletSuivant), ClickItem(8),
            ClickItem(12), ClickItem(kItemOngletSuivant), [](DialogPtr d) { SetTexteItem(d, 8, "3"); }};
  }
};

TEST_F(PreferencesDialog, OkStoresThePanesAndWritesTheFile) {
  script = Changes();
  script.push_back(ClickItem(kItemOngletOK));
  Run();
  PreferencesApplicationRecord expected = Defaults();
  expected.AutoriseSons = 0;
  expected.SplashScreen = 0;
  expected.ChargeAuto = 0;
  expected.JoueAussitot = 0;
  expected.ProfondeurMaxCalcul = 8;  // 3 is raised to the least depth
  EXPECT_TRUE(Same(PreferencesApplication, expected));
  EXPECT_EQ(gTitles, 1);
  EXPECT_EQ(OngletPreferencesCourant(), 3);
  // The file gives the same record back.
  InitPreferences(&PreferencesApplication);
  LitPreferences();
  EXPECT_TRUE(Same(PreferencesApplication, expected));
}

// The first pane shows the external editor by its path: its folder (with
// its '/', as the chooser writes it, or without) and its name joined by one
// '/'.
TEST_F(PreferencesDialog, TheFirstPaneShowsTheEditorByItsPath) {
  char chemin[1024];
  ASSERT_TRUE(CheminFichierDossier(kDossierPreferences, kFichierEditeurExterne, chemin, sizeof chemin));
  static std::string montre;
  for (const char* fichier : {"gimp\n/usr/bin/\n", "gimp\n/usr/bin\n"}) {
    std::filesystem::create_directories(std::filesystem::path(chemin).parent_path());
    std::ofstream(chemin) << fichier;
    montre.clear();
    next = 0;
    script = {[](DialogPtr d) {
                char texte[256] = "";
                GetValItem(d, 14, texte);
                montre = texte;
              },
              ClickItem(kItemOngletAnnuler)};
    Run();
    EXPECT_EQ(montre, "/usr/bin/gimp") << fichier;
  }
}

TEST_F(PreferencesDialog, CancelChangesNeitherTheRecordNorTheFile) {
  script = Changes();
  script.push_back(ClickItem(kItemOngletAnnuler));
  Run();
  EXPECT_TRUE(Same(PreferencesApplication, Defaults()));
  EXPECT_FALSE(std::filesystem::exists(PreferencesFile()));
  EXPECT_EQ(gTitles, 0);
}

// Escape and Ctrl+. cancel on a pane reached by Next as Cancel does; OK
// stands behind them only to end a dialog that ran on.
TEST_F(PreferencesDialog, EscapeAndControlPeriodCancelOnEveryPane) {
  const std::vector<KivoStep> keys[] = {
      KivoStep::Key(kVKEscape, 27),
      {KivoStep::KeyDown(47, '.', KivoModCommand), KivoStep::KeyUp(47, '.', KivoModCommand)}};
  for (const std::vector<KivoStep>& key : keys) {
    next = 0;
    script = Changes();
    script.push_back([key](DialogPtr) { PlayWhenIdle(key); });
    script.push_back(ClickItem(kItemOngletOK));
    Run();
    EXPECT_TRUE(Same(PreferencesApplication, Defaults())) << key[0].character;
    EXPECT_EQ(gTitles, 0);
  }
}

TEST_F(PreferencesDialog, TheDefaultsChangeOnlyTheWorkingCopyUntilOk) {
  PreferencesApplication.AutoriseSons = 0;
  PreferencesApplication.CouleurAires = 5;
  std::strcpy(PreferencesApplication.FileType, "png");
  const PreferencesApplicationRecord before = PreferencesApplication;
  script = {ClickConfirmed(6), ClickItem(kItemOngletAnnuler)};
  Run();
  EXPECT_TRUE(Same(PreferencesApplication, before));
  next = 0;
  script = {ClickConfirmed(6), ClickItem(kItemOngletOK)};
  Run();
  EXPECT_TRUE(Same(PreferencesApplication, Defaults()));
  EXPECT_STREQ(PreferencesApplication.FileType, "tiff");
}

TEST_F(PreferencesDialog, DepthsAtAndAboveTheLeastAreKept) {
  struct Case {
    const char* typed;
    int16_t stored;
  } cases[] = {{"8", 8}, {"40", 40}, {"", 8}, {"x", 8}, {"-2", 8}};
  for (const Case& c : cases) {
    static const char* typed = nullptr;
    typed = c.typed;
    next = 0;
    script = {ClickItem(kItemOngletPrecedent), ClickItem(kItemOngletPrecedent),
              [](DialogPtr d) { SetTexteItem(d, 8, typed); }, ClickItem(kItemOngletOK)};
    Run();
    EXPECT_EQ(PreferencesApplication.ProfondeurMaxCalcul, c.stored) << "'" << c.typed << "'";
  }
}

TEST_F(PreferencesDialog, TheScannerPaneHidesItsUnusedItemsAndTogglesItsBoxes) {
  static bool hidden = false;
  hidden = false;
  script = {ClickItem(kItemOngletSuivant),
            [](DialogPtr d) {
              hidden = !ItemVisible(d, 8) && !ItemVisible(d, 9) && !ItemVisible(d, 14) && !ItemVisible(d, 15) &&
                       ItemVisible(d, 10) && ItemVisible(d, 13);
              PlayWhenIdle(Click(d, 10));
            },
            ClickItem(13), ClickItem(kItemOngletOK)};
  Run();
  EXPECT_TRUE(hidden);
  EXPECT_EQ(PreferencesApplication.TwainAssist, 0);
  EXPECT_EQ(PreferencesApplication.CloseRexton, 0);
}

TEST_F(PreferencesDialog, LooksAsDrawnInEnglishAndFrench) {
  struct Case {
    int16_t language;
    const char* image;
  } cases[] = {{kLangueAnglais, "preferences-en"}, {kLangueFrancais, "preferences-fr"}};
  for (const Case& c : cases) {
    LangueInterface = c.language;
    bool matched = false;
    next = 0;
    script = {MatchThenCancel(c.image, &matched)};
    Run();
    EXPECT_TRUE(matched) << c.image;
  }
}

// A click on the first swatch opens the colour grid over its colour; a
// click one cell to the right picks the next colour, which OK keeps.
TEST_F(PreferencesDialog, AClickOnASwatchThenOnTheGridChangesTheColour) {
  next = 0;
  script = {ClickItem(kItemOngletPrecedent), [](DialogPtr d) {
              std::vector<KivoStep> steps = Click(d, 8);
              const Point swatch = Global(d, 0, 0);
              Rect r{};
              GetDialogItem(d, 8, nullptr, nullptr, &r);
              const auto h = static_cast<int16_t>(swatch.h + (r.left + r.right) / 2);
              const auto v = static_cast<int16_t>(swatch.v + (r.top + r.bottom) / 2);
              // The mouse rests on the swatch a moment after the click (the
              // item's tracking reads to the release), then goes one cell right.
              for (const KivoStep& s : {KivoStep::Move(h, v), KivoStep::Move(h, v), KivoStep::Move(h + 10, v),
                                        KivoStep::Down(h + 10, v), KivoStep::Up(h + 10, v)})
                steps.push_back(s);
              PlayWhenIdle(steps);
            },
            ClickItem(kItemOngletOK)};
  Run();
  EXPECT_EQ(PreferencesApplication.CouleurNoteOk, Defaults().CouleurNoteOk + 1);
}

TEST_F(PreferencesDialog, TheColourPaneShowsEachSwatch) {
  // Headless, the application is not in front: every swatch is the
  // inactive grey, painted over the dialog's themed background.
  static std::vector<std::pair<Rect, RGBColor>> seen;
  seen.clear();
  next = 0;
  script = {ClickItem(kItemOngletPrecedent), [](DialogPtr d) {
              SetPort(&d->window.port);
              for (int16_t item = 8; item < 12; ++item) {
                Rect r{};
                GetRectItem(d, item, &r);
                RGBColor c{};
                GetCPixel(static_cast<int16_t>(r.left + 8), static_cast<int16_t>((r.top + r.bottom) / 2), &c);
                seen.emplace_back(r, c);
              }
              PlayWhenIdle(Click(d, kItemOngletAnnuler));
            }};
  Run();
  ASSERT_EQ(seen.size(), 4u);
  RGBColor gris{};
  KivoGetIndexedColor(kCouleurInactive, &gris);
  for (const auto& [r, c] : seen) {
    SCOPED_TRACE(r.top);
    EXPECT_EQ(c.red >> 8, gris.red >> 8);
    EXPECT_EQ(c.green >> 8, gris.green >> 8);
    EXPECT_EQ(c.blue >> 8, gris.blue >> 8);
  }
}

}  // namespace
