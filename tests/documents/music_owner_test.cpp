// The run a result file records, and what each run asks before its music replaces a music file, whichever run wrote it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "documents/document.h"
#include "documents/music_owner.h"
#include "documents/result_file.h"
#include "tests/documents/support/document_setup.h"
#include "tests/support/step_watch.h"

namespace fs = std::filesystem;

namespace {

// The runs of the tests' document (A/p1.png, then the second page of A/s.pdf): its two pages', its batch
// untitled and saved as A/doc.lfs, and its batch stopped.
enum RunTest { kP1, kS2, kSansTitre, kDoc, kArrete };

class MusicOwner : public DocumentModelTest {
 protected:
  void SetUp() override {
    DocumentModelTest::SetUp();
    for (const char* dossier : {"A", "B"}) fs::create_directories(Path(dossier));
    AjoutePageSansImage(Path("A"), "p1.png", 1);
    AjoutePageSansImage(Path("A"), "s.pdf", 2);
  }
  static void AjoutePageSansImage(const std::string& dossier, const char* nom, int16_t numero) {
    PageDocument* page = PageDuDocument(AjouteEntreePage());
    ASSERT_NE(page, nullptr);
    std::snprintf(page->LibPath, sizeof page->LibPath, "%s", dossier.c_str());
    std::snprintf(page->NomFichier, sizeof page->NomFichier, "%s", nom);
    page->NumPage = numero;
  }
  // The document as the run has it, and the run's number.
  int16_t Run(RunTest run) {
    const bool titre = run == kDoc || run == kArrete;
    std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", titre ? "doc.lfs" : "");
    std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", titre ? Path("A").c_str() : "");
    return run == kP1 ? 0 : run == kS2 ? 1 : run == kArrete ? kRunLotInterrompu : kRunLot;
  }
  std::string Complet(const std::string& relatif) const { return fs::weakly_canonical(Path(relatif)).string(); }
  int16_t Question(RunTest run, const std::string& musique, std::string* detenteur = nullptr) {
    char texte[2100] = "x";
    const int16_t q = QuestionRemplacementMusique(Run(run), musique.c_str(), texte, sizeof texte);
    if (detenteur) *detenteur = texte;
    return q;
  }
  void Musique(const std::string& nom) { WriteFile(Path("out/" + nom), "music of an earlier run"); }
};

// Every way a result file can name the run that wrote a music file, before and since runs are recorded,
// against every run: a run replaces unasked only the music of this very page (its file's full path and its
// number) or of this very document's batch (the document file, or an untitled one's pages); anything else
// is asked, the question naming what the file holds. A batch that ended early asks before it replaces
// anything. Files from before name only their pages' files and the document's name: a page named as the
// music file was a page's, anything else a batch's (each asked once).
TEST_F(MusicOwner, EachRunAsksBeforeItReplacesTheMusicOfAnotherRun) {
  const std::string debut = "\nDebutDocument \n\t NomDocument \"doc.lfs\" ";
  const std::string fin = "\nFinDocument ";
  const auto page = [](const char* nom) { return "\nDebutPage \n\t NomPage \"" + std::string(nom) + "\" \nFinPage "; };
  const auto auteur = [](const char* cle, const std::string& chemin, int numero = 0) {
    return "\n\t " + std::string(cle) + " \"" + chemin + "\" " + (numero ? std::to_string(numero) + " " : "");
  };
  const std::string p1 = Complet("A/p1.png"), s = Complet("A/s.pdf"), b1 = Complet("B/p1.png");
  const std::string doc = Complet("A/doc.lfs"), autreDoc = Complet("B/doc.lfs");
  const std::string pagesDocument = auteur("AuteurLotPage", p1, 1) + auteur("AuteurLotPage", s, 2);
  struct Cas {
    const char* quoi;
    RunTest run;
    const char* musique;
    std::string resultat;  // none: no result file
    int16_t question;
    std::string detenteur;
  } const cas[] = {
      // Since runs are recorded.
      {"this page", kP1, "p1.msf", debut + auteur("AuteurPage", p1, 1) + page("p1.png") + fin, 0, p1},
      {"this page of a PDF", kS2, "s-2.msf", debut + auteur("AuteurPage", s, 2) + page("s.pdf") + fin, 0, s + ", page 2"},
      {"the same name in another folder", kP1, "p1.msf", debut + auteur("AuteurPage", b1, 1) + page("p1.png") + fin,
       kQuestionPageSurAutrePage, b1},
      {"another page of the same file", kS2, "s-2.msf", debut + auteur("AuteurPage", s, 3) + page("s.pdf") + fin,
       kQuestionPageSurAutrePage, s + ", page 3"},
      {"this document's batch, by a page", kP1, "p1.msf", debut + auteur("AuteurLot", doc) + page("p1.png") + fin,
       kQuestionPageSurLot, doc},
      {"a page, by a batch", kDoc, "doc.msf", debut + auteur("AuteurPage", p1, 1) + page("p1.png") + fin,
       kQuestionLotSurPage, p1},
      {"this document's batch", kDoc, "doc.msf", debut + auteur("AuteurLot", doc) + page("p1.png") + fin, 0, doc},
      {"another document of the name", kDoc, "doc.msf", debut + auteur("AuteurLot", autreDoc) + page("p1.png") + fin,
       kQuestionLotSurAutreLot, autreDoc},
      {"an untitled document's batch, by a saved one", kDoc, "doc.msf", debut + pagesDocument + fin,
       kQuestionLotSurAutreLot, p1 + ", " + s},
      {"this untitled document's batch", kSansTitre, "p1-all.msf", debut + pagesDocument + fin, 0, p1 + ", " + s},
      {"an untitled document of other pages", kSansTitre, "p1-all.msf",
       debut + auteur("AuteurLotPage", b1, 1) + auteur("AuteurLotPage", s, 2) + fin, kQuestionLotSurAutreLot,
       b1 + ", " + s},
      {"an untitled document of fewer pages", kSansTitre, "p1-all.msf", debut + auteur("AuteurLotPage", p1, 1) + fin,
       kQuestionLotSurAutreLot, p1},
      {"a saved document's batch, by an untitled one", kSansTitre, "p1-all.msf", debut + auteur("AuteurLot", doc) + fin,
       kQuestionLotSurAutreLot, doc},
      {"two runs named: damaged", kP1, "p1.msf",
       debut + auteur("AuteurPage", p1, 1) + auteur("AuteurLot", doc) + page("p1.png") + fin, kQuestionAuteurInconnu, ""},
      {"two pages named: damaged", kP1, "p1.msf",
       debut + auteur("AuteurPage", p1, 1) + auteur("AuteurPage", p1, 1) + page("p1.png") + fin, kQuestionAuteurInconnu,
       ""},
      // A batch stopped asks before it replaces anything, its own document's music too, and says in words
      // what the file holds, since any run may have written it.
      {"this document's batch, by a stopped one", kArrete, "doc.msf", debut + auteur("AuteurLot", doc) + fin,
       kQuestionArretRemplace, "the music of every page of a document ('" + doc + "')"},
      {"an untitled document's batch, by a stopped one", kArrete, "doc.msf", debut + pagesDocument + fin,
       kQuestionArretRemplace, "the music of every page of a document ('" + p1 + ", " + s + "')"},
      {"a page, by a stopped batch", kArrete, "doc.msf", debut + auteur("AuteurPage", s, 2) + page("s.pdf") + fin,
       kQuestionArretRemplace, "the music of the page '" + s + ", page 2'"},
      {"before: a page's, by a stopped batch", kArrete, "doc.msf", "\nDebutDocument " + page("doc.png") + fin,
       kQuestionArretRemplace, "the music of the page 'doc.png'"},
      {"no result file, by a stopped batch", kArrete, "doc.msf", "", kQuestionArretRemplace,
       "music of an earlier run whose result file is missing or unreadable"},
      {"cut short, by a stopped batch", kArrete, "doc.msf", debut + page("p1.png"), kQuestionArretRemplace,
       "music of an earlier run whose result file is missing or unreadable"},
      // From before runs were recorded.
      {"before: a page of the music's name", kP1, "p1.msf", debut + page("p1.png") + fin, kQuestionPageSurAutrePage,
       "p1.png"},
      {"before: two pages", kP1, "p1.msf", debut + page("p1.png") + page("p2.png") + fin, kQuestionPageSurLot, "doc.lfs"},
      {"before: one page of another name", kDoc, "doc.msf", debut + page("p1.png") + fin, kQuestionLotSurAutreLot,
       "doc.lfs"},
      {"before: a page named in another case", kP1, "P1.msf", debut + page("p1.png") + fin, kQuestionPageSurLot, "doc.lfs"},
      {"before: an untitled document's batch", kSansTitre, "p1-all.msf",
       "\nDebutDocument " + page("p1.png") + page("s.pdf") + fin, kQuestionLotSurAutreLot, "p1.png, s.pdf"},
      {"before: a page's, by a batch", kDoc, "doc.msf", "\nDebutDocument " + page("doc.png") + fin, kQuestionLotSurPage,
       "doc.png"},
      {"before: a later page of a PDF", kS2, "s-2.msf", debut + page("s.pdf") + fin, kQuestionPageSurAutrePage, "s.pdf"},
      {"before: a tenth page of a PDF", kS2, "s-12.msf", debut + page("s.pdf") + fin, kQuestionPageSurAutrePage, "s.pdf"},
      {"before: the first page of a PDF", kS2, "s.msf", debut + page("s.pdf") + fin, kQuestionPageSurAutrePage, "s.pdf"},
      {"before: no number for the first page", kS2, "s-1.msf", debut + page("s.pdf") + fin, kQuestionPageSurLot,
       "doc.lfs"},
      {"before: a number written otherwise", kS2, "s-02.msf", debut + page("s.pdf") + fin, kQuestionPageSurLot, "doc.lfs"},
      {"before: a batch named after a page", kS2, "s-all.msf", debut + page("s.pdf") + fin, kQuestionPageSurLot,
       "doc.lfs"},
      {"before: two pages of one PDF", kS2, "s-2.msf", debut + page("s.pdf") + page("s.pdf") + fin, kQuestionPageSurLot,
       "doc.lfs"},
      // Result files that tell nothing.
      {"no result file", kP1, "p1.msf", "", kQuestionAuteurInconnu, ""},
      {"no result file, by a batch", kDoc, "doc.msf", "", kQuestionAuteurInconnu, ""},
      {"cut short", kP1, "p1.msf", debut + page("p1.png"), kQuestionAuteurInconnu, ""},
      {"cut in its head", kP1, "p1.msf", (debut + auteur("AuteurPage", p1, 1) + page("p1.png") + fin).substr(0, 30),
       kQuestionAuteurInconnu, ""},
      {"no tagged text", kP1, "p1.msf", std::string("\x01\xff\"\x00zz", 6), kQuestionAuteurInconnu, ""},
      {"no page and no run", kP1, "p1.msf", debut + fin, kQuestionAuteurInconnu, ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    for (const auto& f : fs::directory_iterator(Path("out"))) fs::remove(f.path());
    Musique(c.musique);
    if (!c.resultat.empty()) WriteFile(Path("out/" + fs::path(c.musique).replace_extension("msb").string()), c.resultat);
    std::string detenteur;
    EXPECT_EQ(Question(c.run, c.musique, &detenteur), c.question);
    EXPECT_EQ(detenteur, c.detenteur);
  }
  // No music file: nothing to ask, whatever the run.
  for (const auto& f : fs::directory_iterator(Path("out"))) fs::remove(f.path());
  WriteFile(Path("out/p1.msb"), debut + auteur("AuteurPage", b1, 1) + fin);
  for (RunTest run : {kP1, kDoc, kArrete}) EXPECT_EQ(Question(run, "p1.msf"), 0) << run;
  EXPECT_EQ(Question(kP1, ""), 0);

  // The stopped batch's words are the interface language's.
  LangueInterface = kLangueFrancais;
  Musique("doc.msf");
  WriteFile(Path("out/doc.msb"), debut + auteur("AuteurLot", autreDoc) + fin);
  std::string detenteur;
  EXPECT_EQ(Question(kArrete, "doc.msf", &detenteur), kQuestionArretRemplace);
  EXPECT_EQ(detenteur, "la musique de toutes les pages d'un document ('" + autreDoc + "')");
}

// A result file beside the music file whose name stands for no file to read: a FIFO without a writer (the
// question waited for ever for one), a link to /dev/zero (read without end), /dev/null, a folder. Every run
// asks at once, as over a result file that is missing, and a stopped batch names the music as that of a run
// not known; the name is left as it stands. (Each question is held to a few seconds: one that waits fails.)
TEST_F(MusicOwner, AResultFileThatIsNoFileIsAnsweredAtOnceAsARunNotKnown) {
  const std::string resultat = Path("out/p1.msb");
  struct Cas {
    const char* quoi;
    std::function<void()> fait;
    fs::file_type genre;
  } const cas[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(resultat.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", resultat); }, fs::file_type::symlink},
      {"a link to /dev/null", [&] { fs::create_symlink("/dev/null", resultat); }, fs::file_type::symlink},
      {"a folder", [&] { fs::create_directory(resultat); }, fs::file_type::directory},
  };
  StepWatch watch(10);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out"));
    Musique("p1.msf");
    ASSERT_NO_FATAL_FAILURE(c.fait());
    for (const RunTest run : {kP1, kDoc}) {
      watch.Step(std::string(c.quoi) + ", run " + std::to_string(run));
      std::string detenteur;
      EXPECT_EQ(Question(run, "p1.msf", &detenteur), kQuestionAuteurInconnu) << run;
      EXPECT_EQ(detenteur, "") << run;
    }
    watch.Step(std::string(c.quoi) + ", a stopped batch");
    std::string detenteur;
    EXPECT_EQ(Question(kArrete, "p1.msf", &detenteur), kQuestionArretRemplace);
    EXPECT_EQ(detenteur, "music of an earlier run whose result file is missing or unreadable");
    EXPECT_EQ(fs::symlink_status(resultat).type(), c.genre) << "left as it stands";
    EXPECT_EQ(ReadFile(Path("out/p1.msf")), "music of an earlier run");
  }
}

// What each run writes names it: read back, the run that wrote a music file replaces it unasked, and every
// other run asks; a page's file is known by its full path, through a link to its folder too.
TEST_F(MusicOwner, TheRunAResultFileRecordsIsKnownAgain) {
  const RunTest runs[] = {kP1, kS2, kSansTitre, kDoc};
  const int16_t attendues[4][4] = {
      // writer:      kP1                        kS2                        kSansTitre             kDoc
      /* kP1 */ {0, kQuestionPageSurAutrePage, kQuestionPageSurLot, kQuestionPageSurLot},
      /* kS2 */ {kQuestionPageSurAutrePage, 0, kQuestionPageSurLot, kQuestionPageSurLot},
      /* kSansTitre */ {kQuestionLotSurPage, kQuestionLotSurPage, 0, kQuestionLotSurAutreLot},
      /* kDoc */ {kQuestionLotSurPage, kQuestionLotSurPage, kQuestionLotSurAutreLot, 0},
  };
  for (int ecrivain = 0; ecrivain < 4; ++ecrivain) {
    FILE* flux = OuvreFichierResultat("m.msb", Run(runs[ecrivain]));
    ASSERT_NE(flux, nullptr);
    ASSERT_TRUE(FermeFichierResultat("m.msb", flux));
    Musique("m.msf");
    for (int run = 0; run < 4; ++run)
      EXPECT_EQ(Question(runs[run], "m.msf"), attendues[run][ecrivain]) << "run " << run << " over " << ecrivain;
    EXPECT_EQ(Question(kArrete, "m.msf"), kQuestionArretRemplace);
  }
  // The file keeps the run on lines of its own: a page's file by its full path and its number.
  Run(kS2);
  FILE* flux = OuvreFichierResultat("m.msb", 1);
  ASSERT_NE(flux, nullptr);
  ASSERT_TRUE(FermeFichierResultat("m.msb", flux));
  EXPECT_EQ(ReadFile(Path("out/m.msb")), "\nDebutDocument \n\t AuteurPage \"" + Complet("A/s.pdf") + "\" 2 \nFinDocument ");

  // The same page, its folder named through a link.
  fs::create_directory_symlink(Path("A"), Path("lien"));
  std::snprintf(PageDuDocument(0)->LibPath, sizeof PageDuDocument(0)->LibPath, "%s", Path("lien").c_str());
  EXPECT_EQ(Question(kP1, "m.msf"), kQuestionPageSurAutrePage);
  flux = OuvreFichierResultat("p1.msb", 0);
  ASSERT_NE(flux, nullptr);
  ASSERT_TRUE(FermeFichierResultat("p1.msb", flux));
  Musique("p1.msf");
  std::snprintf(PageDuDocument(0)->LibPath, sizeof PageDuDocument(0)->LibPath, "%s", Path("A").c_str());
  EXPECT_EQ(Question(kP1, "p1.msf"), 0) << "one file, whichever way its folder is named";

  // A page in a folder whose name holds a line break and a word of the file's own: its path is recorded whole,
  // read back whole, and the page is known again; another page asks, naming it whole.
  const std::string dossier = Path("d\nFinDocument x");
  fs::create_directories(dossier);
  std::snprintf(PageDuDocument(0)->LibPath, sizeof PageDuDocument(0)->LibPath, "%s", dossier.c_str());
  flux = OuvreFichierResultat("p1.msb", 0);
  ASSERT_NE(flux, nullptr);
  ASSERT_TRUE(FermeFichierResultat("p1.msb", flux));
  const std::string chemin = Complet("d\nFinDocument x/p1.png");
  EXPECT_NE(ReadFile(Path("out/p1.msb")).find("\n\t AuteurPage \"" + chemin + "\" 1 \n"), std::string::npos);
  EXPECT_EQ(Question(kP1, "p1.msf"), 0);
  std::snprintf(PageDuDocument(0)->LibPath, sizeof PageDuDocument(0)->LibPath, "%s", Path("A").c_str());
  std::string detenteur;
  EXPECT_EQ(Question(kP1, "p1.msf", &detenteur), kQuestionPageSurAutrePage);
  EXPECT_EQ(detenteur, chemin);
}

}  // namespace
