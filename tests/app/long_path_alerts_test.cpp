// The error alerts that quote a path longer than their box holds, with the application's own dialog and strings: the path gives up its middle and what the alert says of it shows, whichever way the path came.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/dialog_items.h"
#include "app/document_requests.h"
#include "app/error_dialog.h"
#include "documents/document.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "program/startup/main_application.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "tests/app/support/dialog_fixture.h"
#include "tests/documents/support/page_files.h"
#include "tests/support/file_text.h"
#include "tests/support/long_paths.h"
#include "tests/support/reference_png.h"
#include "toolkit/base/folders.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/ui/headless_events.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

std::string Source(const char* nom) { return ReadFileText(std::string(ZINT_TEST_DATA "/../../resources/") + nom); }

// A folder `longueur` characters long, made in `racine`.
std::string DossierLong(const fs::path& racine, size_t longueur) {
  return fs::path(LongPath(racine, longueur + 2, "x")).parent_path().string();
}

// What the error dialog showed: its text, and whether ink touched the
// bottom rows of its text's box (a line cut through).
struct Montre {
  std::string texte;
  bool coupe = false;
};

// The application's error dialog on its own resources, with an empty
// document; each alert is looked at when it waits for an answer (against a
// reference image when one is named), then answered OK.
class LongPathAlerts : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(Source("zint.r") + ReadFileText(ZINT_BUILD_DIR "/resources/zint_version.r") + Source("zint_strings.r") +
          Source("zint_dialogs.r") + Source("zint_files.r"));
    KivoInstallImageDecoding();
    InitCouleursApplication();
    InitReglagesDefaut();
    EffacePortees();
    InitPreferences(&PreferencesApplication);
    PreferencesApplication.AccicheQualiteNllePage = 0;
    ListePages = ListePagesRecord{};
    InitConfigReconnaissance(&ListePages.Config);
    DefinitLargeurIcones(0);
    PushPath();
    InitDialogueErreur();
    idle_ = KivoGetEventHooks().idle;
    KivoGetEventHooks().idle = LookThenOk;
    montres_.clear();
    image_ = nullptr;
  }
  void TearDown() override {
    KivoGetEventHooks().idle = idle_;
    PopPath();
    VideDocument();
    EffacePortees();
    AppDialogLayer::TearDown();
  }
  static void LookThenOk(const EventRecord*) {
    auto* d = reinterpret_cast<DialogPtr>(FrontWindow());
    if (!d || KivoHeadlessPending() > 0) return;
    Montre m;
    m.texte = TexteDialogueErreur();
    Rect r{};
    GetRectItem(d, 2, &r);
    for (int y = r.bottom - 4; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) m.coupe = m.coupe || Lightness(d->window.port, x, y) < 3 * 0x90;
    montres_.push_back(m);
    if (image_) matched_ = MatchesReferencePng(&d->window.port, "app", image_, 40, 150);
    image_ = nullptr;
    PlayWhenIdle(KivoStep::Key(kVKReturn, 13));
  }
  static inline std::vector<Montre> montres_;
  static inline const char* image_ = nullptr;
  static inline ::testing::AssertionResult matched_ = ::testing::AssertionSuccess();
  void (*idle_)(const EventRecord*) = nullptr;
  TempFolder pages_;
};

// `texte` is `avant`, the start of `chemin`, an ellipsis, its end and
// `apres`: the path gave up its middle, and what was said around it shows.
::testing::AssertionResult CheminRaccourci(const std::string& texte, const std::string& avant,
                                           const std::string& chemin, const std::string& apres) {
  if (!texte.starts_with(avant) || !texte.ends_with(apres) || texte.size() < avant.size() + apres.size())
    return ::testing::AssertionFailure() << "not '" << avant << "' ... '" << apres << "': " << texte;
  const std::string montre = texte.substr(avant.size(), texte.size() - avant.size() - apres.size());
  const size_t points = montre.find(kEllipsis);
  if (points == std::string::npos || points == 0 || points + 3 == montre.size())
    return ::testing::AssertionFailure() << "the path is not shortened in its middle: " << montre;
  const std::string debut = montre.substr(0, points), fin = montre.substr(points + 3);
  if (!chemin.starts_with(debut) || !chemin.ends_with(fin) || debut.size() + fin.size() >= chemin.size())
    return ::testing::AssertionFailure() << "not the path's start and end: " << montre;
  return ::testing::AssertionSuccess();
}

// A page dropped whose path is 1218 characters long, its file there, is too
// long for a page to keep: the alert says so after the path, shortened in
// its middle (its start and its file's name kept), in English and in
// French; the alert's text ends in its box, where the path wrapped over its
// five lines, was cut through and said "not found" of a folder cut short.
TEST_F(LongPathAlerts, APageDroppedWhosePathIsTooLongToKeepSaysSo) {
  const std::string page = LongPath(pages_.path(), 1218, "page.png");
  ASSERT_EQ(page.size(), 1218u);
  MakePng(page, 60, 80, 10, 10, 18, 70);
  const struct {
    int16_t langue;
    const char* apres;
  } cas[] = {
      {kLangueAnglais, "' is not read: its path is too long for the program to keep"},
      {kLangueFrancais, "' n'est pas lu : son chemin est trop long pour que le programme le garde"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.apres);
    LangueInterface = c.langue;
    montres_.clear();
    DeposeFichier(nullptr, Point{}, page.c_str(), 0);
    LangueInterface = kLangueAnglais;
    ASSERT_EQ(montres_.size(), 1u);
    EXPECT_TRUE(CheminRaccourci(montres_[0].texte, "'", page, c.apres));
    EXPECT_TRUE(montres_[0].texte.find("/page.png'") != std::string::npos) << "its file's name shows";
    EXPECT_FALSE(montres_[0].coupe) << "no line cut through at the box's bottom";
    EXPECT_EQ(ListePages.NbPages, 0);
  }
}

// The same alert as the user sees it, for a path of a user's score folders
// 1218 characters long (a path of its own: the picture can't depend on where
// the tests run; whether its file is there changes nothing of it), in
// English and in French.
TEST_F(LongPathAlerts, ThePathTooLongToKeepLooksShortenedInItsMiddle) {
  std::string page = "/home/anna-magdalena/Scores for the winter concert season 2026";
  for (const char* dossier : {"/Choir parts and piano accompaniment", "/Second half of the concert, after the interval",
                              "/Copies for the rehearsals of the second sopranos"}) {
    page += dossier;
  }
  for (int semaine = 1; page.size() + 26 + 60 < 1218; ++semaine)
    page += "/Rehearsal copies, week " + std::to_string(10 + semaine);
  // The last folder's name as long as the path's length asks.
  const std::string dernier = "/Sopranos and altos of the second choir, with the tenors' part";
  page += dernier.substr(0, 1218 - page.size() - 9) + "/song.png";
  ASSERT_EQ(page.size(), 1218u);
  const struct {
    int16_t langue;
    const char* image;
    const char* apres;
  } cas[] = {
      {kLangueAnglais, "long-path-alert", "' is not read: its path is too long for the program to keep"},
      {kLangueFrancais, "long-path-alert-fr", "' n'est pas lu : son chemin est trop long pour que le programme le garde"},
  };
  for (const auto& c : cas) {
    LangueInterface = c.langue;
    montres_.clear();
    image_ = c.image;
    matched_ = ::testing::AssertionFailure() << "the alert was not shown";
    DeposeFichier(nullptr, Point{}, page.c_str(), 0);
    LangueInterface = kLangueAnglais;
    EXPECT_TRUE(matched_) << c.image;
    ASSERT_EQ(montres_.size(), 1u);
    EXPECT_TRUE(CheminRaccourci(montres_[0].texte, "'", page, c.apres));
  }
}

// Every alert that quotes a path, reached as the user reaches it with a
// path longer than its box: the path gives up its middle, and what the
// alert says after it ends inside the box. The texts were cut at 1023
// bytes before they reached the dialog, and the dialog cut what did not fit
// its five lines.
TEST_F(LongPathAlerts, EveryAlertThatQuotesAPathShowsWhatItSaysOfIt) {
  const std::string dossier = DossierLong(pages_.path(), 770);
  const std::string nomLong = std::string(200, 'n');
  MakePng(dossier + "/a.png", 60, 80, 10, 10, 18, 70);
  fs::create_directories(dossier + "/" + nomLong + ".png");
  fs::copy_file(ZINT_TEST_DATA "/images/score-locked.pdf", dossier + "/" + nomLong + ".pdf");
  const std::string autre = DossierLong(pages_.path() / "other", 770);
  fs::create_hard_link(dossier + "/a.png", autre + "/b.png");
  const std::string document = DossierLong(pages_.path() / "documents", 1200) + "/song.lfs";
  std::ofstream(document) << "ZInT Document File\nDebutDocument\nFinDocument\n";
  const std::string absent = DossierLong(pages_.path() / "absent", 1200) + "/missing.png";
  const struct {
    const char* quoi;
    std::function<void()> action;
    std::string avant, chemin, apres;
  } cas[] = {
      {"a page file not found",
       [&] { EXPECT_FALSE(AjoutePage(dossier.c_str(), (nomLong + "-missing.png").c_str())); }, "File '",
       dossier + "/" + nomLong + "-missing.png", "' not found"},
      {"a folder named as a page", [&] { EXPECT_FALSE(AjoutePage(dossier.c_str(), (nomLong + ".png").c_str())); },
       "'", dossier + "/" + nomLong + ".png", "' is a folder, not a file: a page is read from an image or PDF file"},
      {"a locked PDF file", [&] { EXPECT_FALSE(AjoutePage(dossier.c_str(), (nomLong + ".pdf").c_str())); },
       "Can't load the PDF file '", dossier + "/" + nomLong + ".pdf",
       "': it is locked (it asks for a password or does not allow printing)"},
      {"a page of the document already, by another name",
       [&] {
         ASSERT_TRUE(AjoutePage(dossier.c_str(), "a.png"));
         EXPECT_FALSE(AjoutePage(autre.c_str(), "b.png"));
       },
       "'b.png' is already a page of the document, as 'a.png' in '", dossier, "'."},
      {"a document dropped whose path is too long to keep",
       [&] { DeposeFichier(nullptr, Point{}, document.c_str(), 0); }, "'", document,
       "' is not read: its path is too long for the program to keep"},
      {"a file named on the command line that is not there",
       [&] {
         char* argv[] = {const_cast<char*>("ZInT"), const_cast<char*>(absent.c_str())};
         OuvreFichiersArguments(2, argv);
       },
       "Can't find the file '", absent, "'"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    VideDocument();
    montres_.clear();
    c.action();
    ASSERT_EQ(montres_.size(), 1u);
    EXPECT_TRUE(CheminRaccourci(montres_[0].texte, c.avant, c.chemin, c.apres));
    EXPECT_FALSE(montres_[0].coupe) << "no line cut through at the box's bottom";
  }
}

}  // namespace
