// The tutorial script: HTML text with character references, the keywords
// that declare languages, sections and tutorials, the state file, the list's
// rows and the search.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "documents/preferences.h"
#include "services/app_strings.h"
#include "tests/support/step_watch.h"
#include "tests/tutorials/support/tutorials_fixture.h"
#include "toolkit/base/memory.h"
#include "tutorials/help_pages.h"
#include "tutorials/project.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace {

// Fixture for reading scripts. It fixes the interface to English and the server to default.host,
// so that messages, language filter and the rows' server don't depend on the machine. Tests write
// a page with WriteScript, load it with LitScriptTutoriels, then look at the rows, which are
// numbered from 0 in the order of the script.
class TutorialScript : public TutorialsTest {
 protected:
  void SetUp() override {
    TutorialsTest::SetUp();
    savedLanguage_ = LangueInterface;
    LangueInterface = kLangueAnglais;
    // Must come before a script is loaded: each tutorial row records the server that holds when it
    // is read.
    DefinitServeurTutoriels("default.host");
  }
  void TearDown() override {
    LangueInterface = savedLanguage_;
    DefinitServeurTutoriels(nullptr);
    TutorialsTest::TearDown();
  }
  std::string Read(const std::string& html, const char* needle = nullptr) {
    WriteText(Path("page.htm"), html);
    Handle h = LitFichierListe(Path("page.htm").c_str(), needle);
    if (!h) return "<none>";
    std::string s(*h);
    // Size and string length may differ only by the ending zero, so a zero byte inside the text or
    // unused bytes after it would fail here.
    EXPECT_EQ(static_cast<size_t>(GetHandleSize(h)), s.size() + 1);
    DisposeHandle(h);
    return s;
  }
  void WriteScript(const std::string& text) { WriteText(Path("Video/zinttutorials.htm"), text); }
  int16_t savedLanguage_ = 1;
};

TEST_F(TutorialScript, HtmlTextAndCharacterReferences) {
  // The expected bytes are Mac Roman: \x8E is é, \x83 is É and \xCA the no-break space. Unknown
  // names and numbers that can't be converted give a question mark, a reference cut off by the end
  // of the text still counts, and a lone > is dropped, which leaves two blanks in "a  b".
  const struct {
    const char* html;
    std::string text;
  } cases[] = {
      {"<p>Hello&nbsp;&eacute;</p>", "Hello\xCA\x8E"},
      {"&#233;", "\x8E"},
      {"a&bogus;b", "a?b"},
      {"&Eacute;&EACUTE;", "\x83?"},  // names compare with case
      {"<a href=\"x\">link</a>\nnext\rline", "link next line"},
      {"&#65;&#;&#9999999999;", "A??"},
      {"text<b unclosed tag", "text"},
      {"cut &eacute", "cut \x8E"},
      {"a > b", "a  b"},
      {"zero\0after", "zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    // strlen stops at the zero byte inside the last row, so 6 is added for that row alone: the
    // zero and the five letters of "after". The reader thus gets all 10 bytes and must itself stop
    // after "zero".
    EXPECT_EQ(Read(std::string(c.html, std::strlen(c.html) + (std::string(c.html) == "zero" ? 6 : 0))), c.text);
  }
  // A reference name longer than 32 characters ends there; the rest is text.
  EXPECT_EQ(Read("&" + std::string(40, 'x') + ";"), "?" + std::string(8, 'x') + ";");
  // With a needle, a page that doesn't contain it is refused whole. The next line shows that it is
  // looked for in the text left once the tags are gone.
  EXPECT_EQ(Read("no end marker", "$FIN:"), "<none>");
  EXPECT_EQ(Read("<i>$FIN:</i>", "$FIN:"), "$FIN:");
  EXPECT_EQ(LitFichierListe(Path("missing.htm").c_str(), nullptr), nullptr);
}

// One script that uses the keywords together, with blanks, tags and character references around
// them as in a real page.
TEST_F(TutorialScript, KeywordsMakeRows) {
  WriteScript(
      "<html><body><p>$LANGUE: GB</p>\n<p>$SECTION:  Getting   started $</p>"
      "<p>$:intro.mov|12|9|new|First steps  with   scores$</p>"
      "<p>$SERVEUR: other.host:8080 $</p><p>$:second.avi|3|1||Second$</p>"
      "<p>$LANGUE:fr</p><p>$:troisi&egrave;me.vlt|5|2|x|Troisi&egrave;me$</p>"
      "<p>$LANGUE:XX</p>$FIN:</body></html>");
  std::filesystem::create_directories(Path("Video/english"));
  // The script says second.avi, but the file looked for is second.vlt in the language's folder.
  // Its content doesn't matter for the row to count as present.
  WriteText(Path("Video/english/second.vlt"), "x");
  ASSERT_TRUE(LitScriptTutoriels());
  // Seven rows: English 0, its section 1, intro 2, second 3, French 4, troisième 5, and the
  // unknown XX 6. $SERVEUR and $FIN make none.
  ASSERT_EQ(NbLignesTutoriels(), 7);
  const LigneTutoriel* gb = LigneTutorielIndex(0);
  EXPECT_EQ(gb->type, kLigneLangue);
  EXPECT_EQ(gb->langue, 1);
  EXPECT_STREQ(gb->titre, "ENGLISH");
  const LigneTutoriel* section = LigneTutorielIndex(1);
  EXPECT_EQ(section->type, kLigneSection);
  EXPECT_STREQ(section->titre, "Getting started");
  const LigneTutoriel* intro = LigneTutorielIndex(2);
  EXPECT_EQ(intro->type, kLigneTutoriel);
  EXPECT_STREQ(intro->fichier, "intro.vlt");
  EXPECT_EQ(intro->minutes, 12);
  // The script gives 9, which comes out as 4, while the 12 minutes are kept as written.
  EXPECT_EQ(intro->niveau, 4);
  EXPECT_STREQ(intro->note, "new");
  EXPECT_STREQ(intro->titre, "First steps with scores");
  // $SERVEUR stands after this tutorial, so it keeps the default. Only second, which follows the
  // keyword, gets other.host:8080.
  EXPECT_STREQ(intro->serveur, "default.host");
  EXPECT_EQ(intro->langue, 1);
  EXPECT_FALSE(intro->present);
  const LigneTutoriel* second = LigneTutorielIndex(3);
  EXPECT_STREQ(second->serveur, "other.host:8080");
  EXPECT_TRUE(second->present);
  EXPECT_EQ(LigneTutorielIndex(4)->langue, 0);
  // The literal is split because a hex escape takes every hex digit after it: "\x82AIS" would read
  // the A as part of the number.
  EXPECT_STREQ(LigneTutorielIndex(4)->titre, "FRAN\x82" "AIS") << "with its cedilla, in Mac Roman as every title";
  EXPECT_STREQ(LigneTutorielIndex(5)->fichier, "troisi\x8Fme.vlt");
  // The argument is a row and not a language number: row 5 is the French tutorial.
  EXPECT_STREQ(NomDossierLangue(5), "francais");
  // The test itself made only the english folder, so this one was made by the program.
  EXPECT_TRUE(std::filesystem::is_directory(Path("Video/francais")));
  // An unknown code keeps the language before it.
  EXPECT_EQ(LigneTutorielIndex(6)->type, kLigneLangue);
  EXPECT_EQ(LigneTutorielIndex(6)->langue, 0);
}

// First a script without its end marker, which loads no row at all, then one whose bad file names
// are dropped while the rest of the script is kept.
TEST_F(TutorialScript, RefusedScriptsAndFileNames) {
  WriteScript("$LANGUE:GB $:intro.vlt|1|1|a|Intro$ (no end marker)");
  EXPECT_FALSE(LitScriptTutoriels());
  EXPECT_EQ(NbLignesTutoriels(), 0);
  WriteScript("$LANGUE:GB $:../../evil.vlt|1|1|a|Up$ $:dir/evil.vlt|1|1|a|Down$ $:..vlt|1|1|a|Dots$ "
              "$:ok.vlt|1|1|a|Ok$ $:cut|7$FIN:");
  ASSERT_TRUE(LitScriptTutoriels());
  // The language, ok and cut. The three names with a folder or with dots before the extension make
  // no row.
  ASSERT_EQ(NbLignesTutoriels(), 3);
  EXPECT_STREQ(LigneTutorielIndex(1)->fichier, "ok.vlt");
  // A tutorial with fields missing is still accepted: the extension is added, the 7 is read as the
  // minutes and the title stays empty.
  EXPECT_STREQ(LigneTutorielIndex(2)->fichier, "cut.vlt");
  EXPECT_EQ(LigneTutorielIndex(2)->minutes, 7);
  EXPECT_STREQ(LigneTutorielIndex(2)->titre, "");
  // From Video/english, the name ../../evil.vlt would lead to exactly this path.
  EXPECT_FALSE(std::filesystem::exists(Path("evil.vlt")));
}

// Loads a state file written by hand, saves the state with two changes, then clears it and loads
// again, so that both reading and writing are tested.
TEST_F(TutorialScript, StateFileRoundTripAndLanguages) {
  WriteScript("$LANGUE:GB $SECTION:Basics$ $:Intro.vlt|10|1|a|Intro$ $:more.vlt|5|1|a|More$ $LANGUE:IT "
              "$:uno.vlt|1|1|a|Uno$ $FIN:");
  // The names are written in another case than in the script and must still match. Inconnu is an
  // unknown keyword with values of its own, which has to be skipped without spoiling the rest.
  WriteText(Path("config/Velmar Preferences/ZInTTutorials.cfg"),
            "\nDebutVideo \n\t Aire 10 20 300 400 \n\t Visualise \"INTRO.VLT\" \n\t Ouvert \"basics\" "
            "\n\t Inconnu 1 2 3 \nFinVideo ");
  ASSERT_TRUE(LitScriptTutoriels());
  EXPECT_TRUE(LigneTutorielIndex(2)->vu);   // the name differs only in case
  EXPECT_FALSE(LigneTutorielIndex(3)->vu);
  EXPECT_TRUE(LigneTutorielIndex(1)->ouvert);
  // The four numbers of Aire come in the order left, top, right, bottom.
  EXPECT_EQ(gEtatTutoriels.aire.left, 10);
  EXPECT_EQ(gEtatTutoriels.aire.top, 20);
  EXPECT_EQ(gEtatTutoriels.aire.right, 300);
  EXPECT_EQ(gEtatTutoriels.aire.bottom, 400);
  EXPECT_FALSE(gEtatTutoriels.multiLangue);
  gEtatTutoriels.seulementNonVus = 1;
  LigneTutorielIndex(0)->ouvert = 1;
  ASSERT_TRUE(SauveConfigTutoriels());
  // Cleared so that what is checked below can only come from the saved file. Loading the script
  // again also rebuilds the rows, whose open and seen marks come back from there too.
  gEtatTutoriels = EtatTutoriels{};
  ASSERT_TRUE(LitScriptTutoriels());
  EXPECT_TRUE(gEtatTutoriels.seulementNonVus);
  EXPECT_TRUE(LigneTutorielIndex(0)->ouvert);
  EXPECT_TRUE(LigneTutorielIndex(2)->vu);
  EXPECT_EQ(gEtatTutoriels.aire.bottom, 400);
  // Italian shows every language even without "MultiLangue".
  LangueInterface = kLangueItalien;
  // Loaded again because the language is taken into account while loading; changing
  // LangueInterface alone wouldn't set multiLangue.
  ASSERT_TRUE(LitScriptTutoriels());
  EXPECT_TRUE(gEtatTutoriels.multiLangue);
}

TEST_F(TutorialScript, TheTitleCountsOneTutorialInTheSingular) {
  WriteScript("$LANGUE:GB $SECTION:Basics$ $:a.vlt|10|1|a|Scores basics$ $FIN:");
  ASSERT_TRUE(LitScriptTutoriels());
  std::vector<int16_t> list;
  char title[256];
  // The function returns the number of tutorials, here 1, and not the number of rows put in the
  // list.
  EXPECT_EQ(RemplitListeTutoriels(&list, title, sizeof title), 1);
  EXPECT_STREQ(title, "1 tutorial (0h10)");
}

// The rows are GB 0, Basics 1, a 2, b 3, More 4, c 5, FR 6 and d 7. The list holds row numbers,
// and opening or filtering shows only once it is filled again.
TEST_F(TutorialScript, ListRowsFiltersAndSearch) {
  WriteScript("$LANGUE:GB $SECTION:Basics$ $:a.vlt|10|1|a|Scores basics$ $:b.vlt|65|1|a|Pages$ "
              "$SECTION:More$ $:c.vlt|5|1|a|More scores$ $LANGUE:FR $:d.vlt|1|1|a|Partitions$ $FIN:");
  ASSERT_TRUE(LitScriptTutoriels());
  std::vector<int16_t> list;
  char title[256];
  // Closed language: only its row; the tutorials still count.
  EXPECT_EQ(RemplitListeTutoriels(&list, title, sizeof title), 3);
  EXPECT_EQ(list, std::vector<int16_t>({0}));
  // 10 + 65 + 5 is 80 minutes, so 1h20. The French d isn't counted while multiLangue is off.
  EXPECT_STREQ(title, "3 tutorials (1h20)");
  LigneTutorielIndex(0)->ouvert = 1;
  RemplitListeTutoriels(&list, title, sizeof title);
  // An open language shows its sections, but each section hides its tutorials until it is opened
  // itself.
  EXPECT_EQ(list, std::vector<int16_t>({0, 1, 4}));
  LigneTutorielIndex(1)->ouvert = 1;
  LigneTutorielIndex(4)->ouvert = 1;
  RemplitListeTutoriels(&list, title, sizeof title);
  EXPECT_EQ(list, std::vector<int16_t>({0, 1, 2, 3, 4, 5}));
  // Only the tutorials not seen yet.
  LigneTutorielIndex(2)->vu = 1;
  gEtatTutoriels.seulementNonVus = 1;
  RemplitListeTutoriels(&list, title, sizeof title);
  // Row 2 has been seen and drops out. The language and section rows stay whatever the filter.
  EXPECT_EQ(list, std::vector<int16_t>({0, 1, 3, 4, 5}));
  gEtatTutoriels.seulementNonVus = 0;
  // The search runs over the list it is given, so row 2 must be back in it first.
  RemplitListeTutoriels(&list, title, sizeof title);
  // Search from the selection, round the list.
  std::strcpy(gEtatTutoriels.recherche, "SCO");
  // The search ignores case and looks inside titles: "SCO" is in "Scores basics" and "More
  // scores". -1 starts from the top. From 5, the last match, it goes round to 2.
  EXPECT_EQ(ChercheTutoriel(list, -1), 2);
  EXPECT_EQ(ChercheTutoriel(list, 2), 5);
  EXPECT_EQ(ChercheTutoriel(list, 5), 2);
  std::strcpy(gEtatTutoriels.recherche, "nothing");
  EXPECT_EQ(ChercheTutoriel(list, 0), -1);
  // Every language shown.
  gEtatTutoriels.multiLangue = 1;
  // The three English tutorials and d.
  EXPECT_EQ(RemplitListeTutoriels(&list, title, sizeof title), 4);
}

TEST_F(TutorialScript, ServerAndVolumeComeFromThePreferences) {
  // PreferencesApplication is a global, so it is set to its defaults before the first check,
  // whatever an earlier test left in it.
  InitPreferences(&PreferencesApplication);
  AppliquePreferencesTutoriels();
  EXPECT_STREQ(ServeurTutoriels(), kServeurTutorielsDefaut);
  EXPECT_STREQ(VolumeTutoriels(), kVolumeTutorielsDefaut);
  WriteText(Path("config/Velmar Preferences/ZintPref.cfg"),
            "\nDebutConfig \n\t ServeurTutoriels \"127.0.0.1:8080\" \n\t VolumeTutoriels \"/mnt/disc\" \nFinConfig ");
  LitPreferences();
  AppliquePreferencesTutoriels();
  EXPECT_STREQ(ServeurTutoriels(), "127.0.0.1:8080");
  EXPECT_STREQ(VolumeTutoriels(), "/mnt/disc");
  // The longest host the preference holds is taken whole.
  const std::string host = std::string(241, 'h') + ".example:8080";
  // 241 letters and the 13 characters of ".example:8080" make 254, which leaves one byte of the
  // field for the ending zero. If the field's size changes, this line fails and the 241 has to
  // follow.
  ASSERT_EQ(host.size(), sizeof PreferencesApplication.ServeurTutoriels - 1);
  WriteText(Path("config/Velmar Preferences/ZintPref.cfg"),
            "\nDebutConfig \n\t ServeurTutoriels \"" + host + "\" \nFinConfig ");
  LitPreferences();
  AppliquePreferencesTutoriels();
  EXPECT_EQ(std::string(ServeurTutoriels()), host);
  // Takes back the long host and the volume, which the fixture's TearDown doesn't reset.
  InitPreferences(&PreferencesApplication);
  DefinitVolumeTutoriels(nullptr);
}

// The tutorials' files read from outside (a page of the script, the state
// file of the preferences folder, a tutorial's project, the help's source
// and its template) whose name stands for no file: a FIFO without a writer
// (whose open waited for ever), a link to /dev/zero (read without end), a
// folder. Each is read as a missing file, at once, the name left as it
// stands and the log told what it is. (Each read is held to a few seconds:
// one that waits fails the test at once.)
TEST_F(TutorialScript, ATutorialFileThatIsNoFileIsReadAsAMissingOneAtOnce) {
  namespace fs = std::filesystem;
  // The link to /dev/zero must be reported as a device: the reason is about what the link leads
  // to, unlike the update of the list, which refuses a link as such.
  const struct {
    const char* quoi;
    std::function<void(const fs::path&)> fait;
    const char* raison;
  } genres[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a pipe or a socket, not a file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
  };
  fs::create_directories(Path("config/Velmar Preferences"));
  // A complete source with one page, needed by the template case: there the source is good and
  // only the template is no file.
  WriteText(Path("Docs/English/printable.htm"), "<!--|a.htm|A|-->a<!--ENDPAGE-->");
  // Each reader is paired with the path it reads, and absent returns true if it behaved as for a
  // missing file.
  const struct {
    const char* quoi;
    std::string chemin;
    std::function<bool()> absent;
  } lecteurs[] = {
      {"a page of the script", Path("page.htm"),
       [this] { return LitFichierListe(Path("page.htm").c_str(), nullptr) == nullptr; }},
      {"the state file", Path("config/Velmar Preferences/ZInTTutorials.cfg"), [] { return !ChargeConfigTutoriels(); }},
      {"a project", Path("intro.vlt"), [this] { return !ChargeProjet(&projet_, Path("intro.vlt").c_str()); }},
      {"the help's source", Path("Docs/French/printable.htm"),
       [this] { return ConstruitPagesAide(Path("Docs/French/printable.htm").c_str()) == 0; }},
      {"the help's template", Path("Docs/templates/template.htm"), [this] {
         // The page is still counted, hence 1, but without a template no a.htm is written.
         return ConstruitPagesAide(Path("Docs/English/printable.htm").c_str()) == 1 &&
                !fs::exists(Path("Docs/English/a.htm"));
       }},
  };
  // The kinds are created with calls that don't make parent folders, so these must exist
  // beforehand.
  fs::create_directories(Path("Docs/French"));
  fs::create_directories(Path("Docs/templates"));
  StepWatch garde(10);
  // Three kinds with five readers give fifteen rounds, each starting from a free path and no log.
  for (const auto& g : genres) {
    for (const auto& l : lecteurs) {
      SCOPED_TRACE(std::string(l.quoi) + ": " + g.quoi);
      ASSERT_NO_FATAL_FAILURE(g.fait(l.chemin));
      const fs::file_type avant = fs::symlink_status(l.chemin).type();
      garde.Step(std::string(l.quoi) + ", " + g.quoi);
      EXPECT_TRUE(l.absent());
      garde.Step("after " + std::string(l.quoi));
      // The type is that of the link itself, so a link swapped for an ordinary file would be
      // noticed.
      EXPECT_EQ(fs::symlink_status(l.chemin).type(), avant) << "left as it stands";
      const std::string dit = "'" + l.chemin + "' " + g.raison;
      const std::string journal = ReadFile(Path("config/LogKivo.txt"));
      EXPECT_NE(journal.find(dit), std::string::npos) << dit << " not in the log:\n" << journal;
      // Frees the path for the next kind, since mkfifo fails on a name that exists. For the link,
      // only the link is removed and not /dev/zero.
      fs::remove_all(l.chemin);
      // Each round then reads a log of its own, and a failure prints only the lines of the reader
      // that failed.
      fs::remove(Path("config/LogKivo.txt"));
    }
  }
}

}  // namespace
