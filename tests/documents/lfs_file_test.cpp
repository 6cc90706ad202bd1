// The document file: saved and read back whole, written through a temporary file, and its reader facing files that are not documents, end early or are corrupt.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <filesystem>
#include <iterator>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/lfs_file.h"
#include "documents/page_selection.h"
#include "documents/recent_files.h"
#include "recognition/pdf_page_scale.h"
#include "tests/documents/support/document_setup.h"
#include "tests/documents/support/page_files.h"
#include "tests/support/heap_requests.h"
#include "tests/support/step_watch.h"
#include "tests/support/test_locale.h"
#include "toolkit/base/files.h"
#include "toolkit/graphics/offscreens.h"

namespace {

class LfsFile : public DocumentModelTest {
 protected:
  void SetUp() override {
    DocumentModelTest::SetUp();
    MakePdf(Path("trois.pdf"), 3);
    MakePng(Path("page.png"), 200, 150, 80, 60, 120, 90);
  }
  // Three PDF pages and a PNG, with settings and areas of their own.
  void BuildDocument() {
    ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
    ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
    // A scale the user set (the file keeps it as ForceEchellePdf).
    PageDuDocument(0)->ForceEchellePdf = 1.23456f;
    PageDuDocument(0)->SensEchellePdf = kEchellePdfChoisie;
    PageDuDocument(1)->NbRotations = 1;
    PageDuDocument(1)->VideoInverse = -1;
    PageDuDocument(2)->Seuil = 150000;
    PageDuDocument(2)->Depoussiere = 1;
    PageDuDocument(2)->NiveauDepoussiere = 4;
    PageDuDocument(3)->VideoInverse = 1;
    PageDuDocument(3)->MangeMarge = 0;
    ASSERT_EQ(AjouteAireCommande(0), 0);
    *AireDeLaPage(0, 0) = AireCommande{Rect{10, 20, 30, 40}, kAireEfface, 0};
    ASSERT_EQ(AjouteAireCommande(2), 0);
    ASSERT_EQ(AjouteAireCommande(2), 1);
    *AireDeLaPage(2, 1) = AireCommande{Rect{100, 110, 140, 160}, kAireImposeGlyphe, 106};
    ListePages.Config.ModeArmature = 2;
    ListePages.Config.PourcentGraceNote = 9;
    ListePages.TonaliteForcee = 3;
    ListePages.NbPagesTraites = 7;
    ListePages.DureeTraitementTotal = 12345;
    ListePages.Reglages.AccrocheLargeurMinimaleBarre = 2.5f;
    ListePages.Reglages.AccrochePenteLimite = 0.75f;
    ASSERT_TRUE(SelectionnePage(2, false));
    std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", root_.c_str());
    std::strcpy(ListePages.NomDocument, "doc.lfs");
    MarqueDocumentModifie();
  }
  // Opens the crash input `name`.lfs_file as a document, with its page file
  // `page` beside it.
  bool OpenCrashDocument(const std::string& name, const std::string& page) {
    const std::string crashes = std::string(ZINT_TEST_DATA) + "/crashes/";
    WriteFile(Path(name + ".lfs"), ReadFile(crashes + name + ".lfs_file"));
    WriteFile(Path(page), ReadFile(crashes + page));
    Errors().clear();
    return ChargeDocumentLfs(root_.c_str(), (name + ".lfs").c_str(), true);
  }
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    if (DIR* d = opendir(root_.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
      closedir(d);
    }
    return names;
  }
};

TEST_F(LfsFile, SavedAndLoadedKeepsEveryPageSettingAndArea) {
  BuildDocument();
  ASSERT_TRUE(SauveDocumentLfs(false));
  EXPECT_EQ(ListePages.Modifie, 0);
  const std::string texte = ReadFile(Path("doc.lfs"));
  EXPECT_EQ(texte.rfind("ZInT Document File\n", 0), 0u) << texte.substr(0, 40);
  EXPECT_NE(texte.find("\n\t Version 1.0 "), std::string::npos);
  EXPECT_NE(texte.find("\n\t \t \t ForceEchellePdf 1.23456 "), std::string::npos) << "the user's scale as it is";

  VideDocument();
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "doc.lfs", true));
  ASSERT_EQ(ListePages.NbPages, 4);
  EXPECT_STREQ(ListePages.DossierDocument, root_.c_str());
  EXPECT_STREQ(ListePages.NomDocument, "doc.lfs");
  EXPECT_EQ(ListePages.PageCourante, 2);
  EXPECT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_EQ(ListePages.Config.ModeArmature, 2);
  EXPECT_EQ(ListePages.Config.PourcentGraceNote, 9);
  EXPECT_EQ(ListePages.TonaliteForcee, 3);
  EXPECT_EQ(ListePages.NbPagesTraites, 7);
  EXPECT_EQ(ListePages.DureeTraitementTotal, 12345);
  EXPECT_FLOAT_EQ(ListePages.Reglages.AccrocheLargeurMinimaleBarre, 2.5f);
  EXPECT_FLOAT_EQ(ListePages.Reglages.AccrochePenteLimite, 0.75f);
  for (int16_t i = 0; i < 4; ++i) {
    const PageDocument* p = PageDuDocument(i);
    EXPECT_STREQ(p->LibPath, root_.c_str());
    EXPECT_STREQ(p->NomFichier, i < 3 ? "trois.pdf" : "page.png");
    EXPECT_EQ(p->NumPage, i < 3 ? i + 1 : 1);
    EXPECT_EQ(p->Icone, nullptr) << "icons are built again by the idle step";
  }
  EXPECT_EQ(PageDuDocument(0)->ForceEchellePdf, 1.23456f);
  EXPECT_EQ(PageDuDocument(1)->NbRotations, 1);
  EXPECT_EQ(PageDuDocument(1)->VideoInverse, -1) << "still to be decided at loading";
  EXPECT_EQ(PageDuDocument(2)->Seuil, 150000);
  EXPECT_EQ(PageDuDocument(2)->Depoussiere, 1);
  EXPECT_EQ(PageDuDocument(2)->NiveauDepoussiere, 4);
  EXPECT_EQ(PageDuDocument(3)->VideoInverse, 1);
  EXPECT_EQ(PageDuDocument(3)->MangeMarge, 0);
  ASSERT_EQ(NbAiresCommande(0), 1);
  EXPECT_EQ(NbAiresCommande(1), 0);
  ASSERT_EQ(NbAiresCommande(2), 2);
  const AireCommande a = *AireDeLaPage(0, 0);
  EXPECT_EQ((a.Zone.top << 24) | (a.Zone.left << 16) | (a.Zone.bottom << 8) | a.Zone.right, (10 << 24) | (20 << 16) | (30 << 8) | 40);
  EXPECT_EQ(a.Genre, kAireEfface);
  const AireCommande s = *AireDeLaPage(2, 1);
  EXPECT_EQ(s.Zone.left, 110);
  EXPECT_EQ(s.Zone.bottom, 140);
  EXPECT_EQ(s.Genre, kAireImposeGlyphe);
  EXPECT_EQ(s.Glyphe, 106u);
  EXPECT_EQ(AireDeLaPage(2, 0)->Genre, 0u);
}

// Pages in folders whose names hold line breaks and words of the file's own: the document saves and loads
// back the same pages, and the page and settings after them.
TEST_F(LfsFile, PagesInFoldersWithLineBreaksSaveAndLoadBack) {
  const std::string dossiers[] = {Path("d\nFinDocument x"), Path("e\nFinPage\nFinListe\n\t NomFichier y"), root_};
  const char* noms[] = {"a.png", "b.png", "page.png"};
  for (int i = 0; i < 3; ++i) {
    std::filesystem::create_directories(dossiers[i]);
    MakePng(dossiers[i] + "/" + noms[i], 200, 150, 80, 60, 120, 90);
    ASSERT_TRUE(AjoutePage(dossiers[i].c_str(), noms[i]));
  }
  PageDuDocument(2)->Seuil = 150000;
  ListePages.Config.PourcentGraceNote = 9;
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", root_.c_str());
  std::strcpy(ListePages.NomDocument, "doc.lfs");
  ASSERT_TRUE(SauveDocumentLfs(false));
  VideDocument();
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "doc.lfs", true));
  ASSERT_EQ(ListePages.NbPages, 3);
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(PageDuDocument(i)->LibPath, dossiers[i].c_str()) << i;
    EXPECT_STREQ(PageDuDocument(i)->NomFichier, noms[i]) << i;
  }
  EXPECT_EQ(PageDuDocument(2)->Seuil, 150000);
  EXPECT_EQ(ListePages.Config.PourcentGraceNote, 9);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LfsFile, EmptyDocumentWritesAnEmptyList) {
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", root_.c_str());
  std::strcpy(ListePages.NomDocument, "vide.lfs");
  ASSERT_TRUE(SauveDocumentLfs(false));
  EXPECT_NE(ReadFile(Path("vide.lfs")).find("\n\t DebutListe \n\t FinListe \nFinDocument "), std::string::npos);
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "vide.lfs", true));
  EXPECT_EQ(ListePages.NbPages, 0);
  EXPECT_EQ(ListePages.PageCourante, -1);
}

std::string gPropose;
std::string gCheminChoisi;
int16_t PanneauSauvegarde(const char*, const char* nom, const char*, char* chemin, size_t taille, int16_t* format) {
  gPropose = nom ? nom : "";
  std::snprintf(chemin, taille, "%s", gCheminChoisi.c_str());
  if (format) *format = 0;
  return gCheminChoisi.empty() ? 0 : 1;
}

TEST_F(LfsFile, SavingUntitledProposesTheFirstPagesNameAndRecordsARecentFile) {
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  KivoSetFilePanelProcs(nullptr, PanneauSauvegarde);
  char avant[2048];
  ASSERT_NE(KivoGetCwd(avant, sizeof avant), nullptr);
  gCheminChoisi.clear();
  EXPECT_FALSE(SauveDocumentLfs(false)) << "cancelled";
  EXPECT_EQ(gPropose, "trois.lfs");
  EXPECT_STREQ(ListePages.NomDocument, "");

  gCheminChoisi = Path("choisi");
  EXPECT_TRUE(SauveDocumentLfs(false));
  KivoSetFilePanelProcs(nullptr, nullptr);
  EXPECT_STREQ(ListePages.NomDocument, "choisi.lfs");
  EXPECT_STREQ(ListePages.DossierDocument, root_.c_str());
  EXPECT_TRUE(Exists(Path("choisi.lfs")));
  char apres[2048];
  ASSERT_NE(KivoGetCwd(apres, sizeof apres), nullptr);
  EXPECT_STREQ(apres, avant) << "the current folder is given back";
  ASSERT_EQ(FichiersRecents.Nombre, 1);
  EXPECT_EQ(FichiersRecents.Entrees[0].Genre, kRecentDocument);
  EXPECT_STREQ(FichiersRecents.Entrees[0].Nom, "choisi.lfs");
}

TEST_F(LfsFile, FileWithoutDocumentBlockLeavesTheDocumentUntouched) {
  BuildDocument();
  WriteFile(Path("autre.lfs"), "ZInT Document File\nDebutConfig FinConfig\n");
  EXPECT_FALSE(ChargeDocumentLfs(root_.c_str(), "autre.lfs", true));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "'autre.lfs' is not a valid LFS file");
  EXPECT_EQ(ListePages.NbPages, 4);
  EXPECT_STREQ(ListePages.NomDocument, "doc.lfs");
  EXPECT_EQ(NbAiresCommande(2), 2);

  Errors().clear();
  EXPECT_FALSE(ChargeDocumentLfs(root_.c_str(), "absent.lfs", false));
  EXPECT_TRUE(Errors().empty()) << "a missing file is reported only when asked";
  EXPECT_FALSE(ChargeDocumentLfs(root_.c_str(), "absent.lfs", true));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "File 'absent.lfs', not found");
  EXPECT_EQ(ListePages.NbPages, 4);
}

// A document's name that stands for no file's contents: a FIFO without a
// writer (whose open waited for ever), a device (read without end) and a
// folder are refused at once with why, and the open document stays.
TEST_F(LfsFile, ANameThatIsNoFileIsRefusedAtOnceWithWhy) {
  BuildDocument();
  ASSERT_EQ(mkfifo(Path("tube.lfs").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("dossier.lfs"));
  const std::string refus = "' is not read: a document is a file, and this is a folder, a device or a pipe";
  const struct {
    std::string dossier, nom;
  } cas[] = {{root_, "tube.lfs"}, {root_, "dossier.lfs"}, {"/dev", "zero"}, {"/dev", "null"}};
  // (An open that waits, or a read without end, stops the test in seconds.)
  StepWatch watch(10);
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    watch.Step("the document " + c.dossier + "/" + c.nom);
    Errors().clear();
    EXPECT_FALSE(ChargeDocumentLfs(c.dossier.c_str(), c.nom.c_str(), false));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "'" + c.nom + refus);
    EXPECT_EQ(ListePages.NbPages, 4);
    EXPECT_STREQ(ListePages.NomDocument, "doc.lfs");
  }
}

TEST_F(LfsFile, TruncatedFileKeepsThePagesReadAndReportsFailure) {
  BuildDocument();
  ASSERT_TRUE(SauveDocumentLfs(false));
  const std::string texte = ReadFile(Path("doc.lfs"));
  // Cut inside the third page block, before its file name: that page is
  // none (see APageCutBeforeItsFileNameIsNoPage).
  size_t coupe = 0;
  for (int i = 0; i < 3; ++i) coupe = texte.find("DebutPage", coupe + 1);
  ASSERT_NE(coupe, std::string::npos);
  ASSERT_LT(coupe + 60, texte.find("NomFichier", coupe));
  WriteFile(Path("coupe.lfs"), texte.substr(0, coupe + 60));
  Errors().clear();
  EXPECT_FALSE(ChargeDocumentLfs(root_.c_str(), "coupe.lfs", true));
  EXPECT_EQ(ListePages.NbPages, 2);
  EXPECT_EQ(PageDuDocument(1)->NbRotations, 1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("ends too soon"), std::string::npos) << Errors()[0];
}

// A two-page document cut at the end of each line of its second page's
// block, and inside its file name: a page whose block ends before its file
// name, or inside it (a name without its closing quote is no name), is no
// page (it would be the first page's file again), and the count of pages
// read says so; one cut after its file name is the second page.
TEST_F(LfsFile, APageCutBeforeItsFileNameIsNoPage) {
  MakePng(Path("autre.png"), 120, 80, 10, 10, 50, 40);
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  ASSERT_TRUE(AjoutePage(root_.c_str(), "autre.png"));
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", root_.c_str());
  std::strcpy(ListePages.NomDocument, "doc.lfs");
  ASSERT_TRUE(SauveDocumentLfs(false));
  const std::string texte = ReadFile(Path("doc.lfs"));
  const size_t debut = texte.find("DebutPage", texte.find("DebutPage") + 1);
  const size_t nom = texte.find("NomFichier", debut), fin = texte.find("FinPage", debut);
  ASSERT_NE(fin, std::string::npos) << texte;
  // The ends of the block's lines, and a cut inside the file name: `NomFichier "aut`.
  std::vector<size_t> bouts;
  for (size_t ligne = texte.find('\n', debut); ligne < texte.find('\n', fin) + 1; ligne = texte.find('\n', ligne + 1))
    bouts.push_back(ligne + 1);
  const size_t dansNom = texte.find('"', nom) + 4;
  ASSERT_EQ(texte.substr(dansNom - 4, 5), "\"autr");
  bouts.push_back(dansNom);
  int coupes = 0;
  for (const size_t bout : bouts) {
    const std::string coupe = texte.substr(0, bout);
    SCOPED_TRACE(coupe.substr(coupe.rfind('\n', coupe.size() - 2) + 1));
    ++coupes;
    const int16_t pages = bout > texte.find('\n', nom) ? 2 : 1;
    WriteFile(Path("coupe.lfs"), coupe);
    Errors().clear();
    EXPECT_FALSE(ChargeDocumentLfs(root_.c_str(), "coupe.lfs", true));
    ASSERT_EQ(ListePages.NbPages, pages);
    EXPECT_STREQ(PageDuDocument(0)->NomFichier, "page.png");
    if (pages == 2) {
      EXPECT_STREQ(PageDuDocument(1)->NomFichier, "autre.png");
    }
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find(pages == 1 ? "ends too soon: 1 page was read" : "ends too soon: 2 pages were read"),
              std::string::npos)
        << Errors().back();
    EXPECT_EQ(ListePages.Modifie, 0);
  }
  EXPECT_GE(coupes, 7) << "every line of the block, and inside the file name";
}

TEST_F(LfsFile, CorruptFilesLoadWhatMakesSense) {
  const std::string longue(1500, 'x');
  struct Cas {
    const char* nom;
    std::string texte;
    int16_t pages;
    bool complet;
  } cas[] = {
      {"unknown keys skipped",
       "DebutDocument Futur 1 2 3\n DebutListe DebutPage Nouveau \"a b\"\n NomFichier \"p.png\" FinPage FinListe FinDocument",
       1, true},
      {"numbers that are words",
       "DebutDocument NumPage abc DebutListe DebutPage NomFichier \"p.png\" Seuil zzz NumPage -- FinPage FinListe FinDocument",
       1, true},
      // The folder takes the rest of the file: the page has no file name, and is none.
      {"quote never closed", "DebutDocument DebutListe DebutPage LibPath \"/a/b FinPage FinListe FinDocument", 0, false},
      {"folder too long",
       "DebutDocument DebutListe DebutPage LibPath \"" + longue + "\" NomFichier \"p.png\" FinPage FinListe FinDocument", 1,
       true},
      {"area block outside a page", "DebutDocument \nDebutListe \nDebutAireCommande Aire 1 2 3 4 \nFinAireCommande \nFinListe \nFinDocument ", 0,
       true},
      {"area with missing keys",
       "DebutDocument DebutListe DebutPage NomFichier \"p.png\" DebutAireCommande Commande 2 FinAireCommande FinPage FinListe "
       "FinDocument",
       1, true},
      // An unknown word skips the rest of its line, here the whole list.
      {"binary bytes", std::string("DebutDocument \x01\xff\x7f DebutListe DebutPage \x80\x81 FinPage FinListe"), 0, false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    WriteFile(Path("c.lfs"), c.texte);
    Errors().clear();
    EXPECT_EQ(ChargeDocumentLfs(root_.c_str(), "c.lfs", true), c.complet);
    EXPECT_EQ(ListePages.NbPages, c.pages);
  }
  // The long folder was refused, not cut; the area's missing keys are 0.
  WriteFile(Path("c.lfs"), cas[3].texte);
  Errors().clear();
  ChargeDocumentLfs(root_.c_str(), "c.lfs", true);
  EXPECT_STREQ(PageDuDocument(0)->LibPath, "");
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors()[0].find("too long"), std::string::npos);
  WriteFile(Path("c.lfs"), cas[5].texte);
  ChargeDocumentLfs(root_.c_str(), "c.lfs", true);
  ASSERT_EQ(NbAiresCommande(0), 1);
  EXPECT_EQ(AireDeLaPage(0, 0)->Genre, 2u);
  EXPECT_EQ(AireDeLaPage(0, 0)->Zone.right, 0);
}

TEST_F(LfsFile, VideoInverseWordsReadBack) {
  struct Cas {
    const char* mot;
    int16_t attendu;
  } cas[] = {{"-1", -1}, {"0", 0}, {"1", 1}, {"true", 1}, {"TRUE", 1}, {"false", 0}, {"5", 1}, {"x", 0}};
  for (const Cas& c : cas) {
    WriteFile(Path("v.lfs"), std::string("DebutDocument NumPage 5 DebutListe DebutPage NomFichier \"absent.png\" VideoInverse ") + c.mot +
                                 " FinPage FinListe FinDocument");
    ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "v.lfs", true)) << c.mot;
    EXPECT_EQ(PageDuDocument(0)->VideoInverse, c.attendu) << c.mot;
  }
}

TEST_F(LfsFile, FailedSaveLeavesTheOldFileWhole) {
  BuildDocument();
  ASSERT_TRUE(SauveDocumentLfs(false));
  const std::string ancien = ReadFile(Path("doc.lfs"));
  PageDuDocument(3)->Seuil = 99;
  MarqueDocumentModifie();
  // Full disk in the header, in the settings and in the page list.
  for (int64_t limite : {int64_t{10}, int64_t{300}, int64_t{900}}) {
    SCOPED_TRACE(limite);
    DefinitLimiteEcritureTest(limite);
    Errors().clear();
    EXPECT_FALSE(SauveDocumentLfs(false));
    DefinitLimiteEcritureTest(-1);
    EXPECT_EQ(ReadFile(Path("doc.lfs")), ancien);
    EXPECT_EQ(ListePages.Modifie, 1);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Can't write 'doc.lfs'"), std::string::npos) << Errors()[0];
  }
  std::vector<std::string> fichiers = FolderEntries();
  for (const std::string& f : fichiers) EXPECT_EQ(f.find("doc.lfs."), std::string::npos) << "temporary file left: " << f;
}

// A Save As whose file cannot be written (here the name chosen is a folder)
// leaves the document named and placed as it was, and out of the recent files.
TEST_F(LfsFile, AFailedSaveAsKeepsTheOldNameAndPlace) {
  BuildDocument();
  ASSERT_TRUE(SauveDocumentLfs(false));
  std::filesystem::create_directories(Path("ailleurs/nouveau.lfs"));
  gCheminChoisi = Path("ailleurs/nouveau");
  KivoSetFilePanelProcs(nullptr, PanneauSauvegarde);
  OublieFichiersRecents();
  Errors().clear();
  EXPECT_FALSE(SauveDocumentLfs(true));
  KivoSetFilePanelProcs(nullptr, nullptr);
  gCheminChoisi.clear();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("nouveau.lfs"), std::string::npos) << Errors()[0];
  EXPECT_STREQ(ListePages.NomDocument, "doc.lfs");
  EXPECT_STREQ(ListePages.DossierDocument, root_.c_str());
  EXPECT_EQ(FichiersRecents.Nombre, 0) << "the failed name is not a recent document";
  // Save goes on writing the document where it was.
  PageDuDocument(3)->Seuil = 77;
  ASSERT_TRUE(SauveDocumentLfs(false));
  EXPECT_NE(ReadFile(Path("doc.lfs")).find("Seuil 77"), std::string::npos);
}

// Hand-edited documents whose page forces a PDF scale that would render
// 21787 x 21787 pixels (past the image limit: 1.9 GB asked for once, then
// refused) or 11579 x 11579 (just within it: 692 MB, then 250 MB and seconds
// of work): each opens with its page held to 2^23 pixels, 2896 x 2896 (the
// square page's 2075 pixels at scale 1.396), and the document keeps the scale
// its page was rendered at.
TEST_F(LfsFile, APdfScaleAskingForMoreThanAPageMayCostIsHeld) {
  for (const char* name : {"G2-lfs-forced-pdf-scale", "H11-lfs-pdf-scale-at-pixel-limit"}) {
    SCOPED_TRACE(name);
    VideDocument();
    const std::string crashes = std::string(ZINT_TEST_DATA) + "/crashes/";
    WriteFile(Path("held.lfs"), ReadFile(crashes + name + ".lfs_file"));
    WriteFile(Path("G2-lfs-forced-pdf-scale.pdf"), ReadFile(crashes + "G2-lfs-forced-pdf-scale.pdf"));
    Errors().clear();
    HeapRequests heap;
    ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "held.lfs", true));
    EXPECT_LT(heap.largest(), size_t{10} << 20);
    ASSERT_EQ(ListePages.NbPages, 1);
    EXPECT_NEAR(PageDuDocument(0)->ForceEchellePdf, 2896.3f / 2075.0f, 0.001f);
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    EXPECT_NEAR(KivoOffscreenWidth(ListePages.ImageCourante), 2896, 1);
    EXPECT_NEAR(KivoOffscreenHeight(ListePages.ImageCourante), 2896, 1);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
  }
}

// A PDF page is rendered into the 8-bit page a band at a time: what it costs
// is the page's own byte a pixel, not a 32-bit copy of it besides (a page at
// the pixel limit, as H11-lfs-pdf-scale-at-pixel-limit.lfs asks for, took
// 692 MB). Here the same page at scale 1: 2075 x 2075 pixels.
TEST_F(LfsFile, APdfPageCostsNoThirtyTwoBitCopyOfItself) {
  std::string document = ReadFile(std::string(ZINT_TEST_DATA) + "/crashes/G2-lfs-forced-pdf-scale.lfs_file");
  const size_t scale = document.find("ForceEchellePdf 10.5");
  ASSERT_NE(scale, std::string::npos);
  document.replace(scale, 20, "ForceEchellePdf 1");
  WriteFile(Path("scale1.lfs"), document);
  WriteFile(Path("G2-lfs-forced-pdf-scale.pdf"), ReadFile(std::string(ZINT_TEST_DATA) + "/crashes/G2-lfs-forced-pdf-scale.pdf"));
  HeapRequests heap;
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "scale1.lfs", true));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_EQ(KivoOffscreenWidth(ListePages.ImageCourante), 2075);
  EXPECT_EQ(KivoOffscreenHeight(ListePages.ImageCourante), 2075);
  EXPECT_LT(heap.largest(), size_t{2075} * 2075 * 2);
}

// The page blocks of a document file's text, in order.
std::vector<std::string> BlocsDePage(const std::string& texte) {
  std::vector<std::string> blocs;
  for (size_t debut = texte.find("DebutPage"); debut != std::string::npos; debut = texte.find("DebutPage", debut + 1))
    blocs.push_back(texte.substr(debut, texte.find("FinPage", debut) - debut));
  return blocs;
}

// A document an older program saved (tests/data/documents/old-documents),
// its PDF page lying sideways in its file and turned upright, with the
// scale 1.000 that program chose written back: opened, its page is read at
// the upright page's size (the automatic rule's 14 pixels an interline, as
// the page of its upright file), and saved it says the scale is the
// automatic rule's: ForceEchellePdf 0 (a program of any age measures it
// again) and the measure, which this program reads back and renders at
// once. A page not loaded since the older document was opened is written
// as it was read, and given its meaning when it is; one whose scale the
// user set keeps it.
TEST_F(LfsFile, AnOlderDocumentsPdfScaleIsReadAsItMeantAndSavedAsWhoseItIs) {
  const std::string anciens = std::string(ZINT_TEST_DATA) + "/documents/old-documents/";
  for (const char* pdf : {"small-staves-sideways-turned.pdf", "small-staves-upright.pdf"})
    WriteFile(Path(pdf), ReadFile(anciens + pdf));
  std::string ancien = ReadFile(anciens + "saved-before-turned-pdf-scale.lfs");
  ASSERT_NE(ancien.find("LibPath \"DOCDIR\""), std::string::npos);
  ancien.replace(ancien.find("DOCDIR"), 6, root_);
  WriteFile(Path("old.lfs"), ancien);
  Errors().clear();
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "old.lfs", true));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  // The upright file's page is 2088 x 2953 pixels; at scale 1 this page was 1468 x 2075.
  EXPECT_NEAR(KivoOffscreenWidth(ListePages.ImageCourante), 2088, 2088 * 3 / 100);
  EXPECT_NEAR(KivoOffscreenHeight(ListePages.ImageCourante), 2953, 2953 * 3 / 100);
  const float mesuree = PageDuDocument(0)->ForceEchellePdf;
  EXPECT_GT(mesuree, 1.4f);
  ASSERT_TRUE(SauveDocumentLfs(false));
  std::vector<std::string> blocs = BlocsDePage(ReadFile(Path("old.lfs")));
  ASSERT_EQ(blocs.size(), 1u);
  const std::string cle = "ForceEchellePdf 0.000 \n\t \t \t EchellePdfMesuree ";
  const size_t figure = blocs[0].find(cle);
  ASSERT_NE(figure, std::string::npos) << blocs[0];
  EXPECT_EQ(ReadInC(blocs[0].c_str() + figure + cle.size()), mesuree) << "the measure itself";
  const int16_t largeur = KivoOffscreenWidth(ListePages.ImageCourante);
  const int16_t hauteur = KivoOffscreenHeight(ListePages.ImageCourante);
  // A measure that is no number is none: the automatic rule measures the page again.
  std::string texte = ReadFile(Path("old.lfs"));
  const size_t debutMesure = texte.find("EchellePdfMesuree") + 18;
  texte.replace(debutMesure, texte.find(' ', debutMesure) - debutMesure, "x.y.z");
  WriteFile(Path("corrupt.lfs"), texte);
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "corrupt.lfs", true));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_NEAR(KivoOffscreenWidth(ListePages.ImageCourante), largeur, 1);
  EXPECT_NEAR(KivoOffscreenHeight(ListePages.ImageCourante), hauteur, 1);
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "old.lfs", true));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_EQ(PageDuDocument(0)->ForceEchellePdf, mesuree);
  EXPECT_EQ(KivoOffscreenWidth(ListePages.ImageCourante), largeur);
  EXPECT_EQ(KivoOffscreenHeight(ListePages.ImageCourante), hauteur);

  // The upright file before the older page, with a scale set by hand that
  // the document says is the user's, shown; the older page is not loaded.
  const size_t debut = ancien.find("DebutPage"), fin = ancien.find("FinPage") + 7;
  ASSERT_LT(debut, fin);
  const std::string page = ancien.substr(debut, fin - debut);
  std::string droite = page;
  droite.replace(droite.find("small-staves-sideways-turned.pdf"), 32, "small-staves-upright.pdf");
  droite.replace(droite.find("ForceEchellePdf 1.000"), 21, "ForceEchellePdf 1.300 EchellePdfMesuree 1.423");
  droite.replace(droite.find("NbRotations 3"), 13, "NbRotations 0");
  std::string deux = ancien;
  deux.replace(deux.find(page), page.size(), droite + " \n" + page);
  WriteFile(Path("two.lfs"), deux);
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "two.lfs", true));
  ASSERT_EQ(ListePages.NbPages, 2);
  ASSERT_EQ(ListePages.PageCourante, 0);
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_FLOAT_EQ(PageDuDocument(0)->ForceEchellePdf, 1.3f);
  EXPECT_NEAR(KivoOffscreenHeight(ListePages.ImageCourante), 2075 * 1.3, 1);
  ASSERT_TRUE(SauveDocumentLfs(false));
  blocs = BlocsDePage(ReadFile(Path("two.lfs")));
  ASSERT_EQ(blocs.size(), 2u);
  EXPECT_NE(blocs[0].find("ForceEchellePdf 1.300 \n\t \t \t EchellePdfMesuree 0.000 "), std::string::npos) << blocs[0];
  EXPECT_NE(blocs[1].find("ForceEchellePdf 1.000 "), std::string::npos) << blocs[1];
  EXPECT_EQ(blocs[1].find("EchellePdfMesuree"), std::string::npos) << blocs[1];
  ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "two.lfs", true));
  ASSERT_TRUE(SelectionnePage(1, false));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_NEAR(KivoOffscreenWidth(ListePages.ImageCourante), largeur, 1);
  EXPECT_NEAR(KivoOffscreenHeight(ListePages.ImageCourante), hauteur, 1);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// A PDF page read at the automatic rule's scale, whose measure is no
// multiple of 0.001, saved in a document and opened again: it is read at
// that very scale, at the pixels it was first read at (a page's rows follow
// from its scale: at 1.423, the 3 decimals a document once kept of the
// upright page's 1.42270..., it reads 2089 x 2953 instead of 2088 x 2953,
// and other music). A document that kept 3 decimals reads at them, as it
// did, without measuring the page again.
TEST_F(LfsFile, AMeasuredPdfScaleReadsBackAtThePixelsItWasReadAt) {
  const struct {
    const char* fichier;  // under tests/data
    int16_t rotations;
  } cas[] = {
      {"documents/old-documents/small-staves-upright.pdf", 0},
      {"documents/old-documents/small-staves-sideways-turned.pdf", 3},
      {"recognition/bass-clef-study.pdf", 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.fichier);
    VideDocument();
    const std::string nom = std::filesystem::path(c.fichier).filename();
    WriteFile(Path(nom), ReadFile(std::string(ZINT_TEST_DATA) + "/" + c.fichier));
    ASSERT_TRUE(AjoutePage(root_.c_str(), nom.c_str()));
    if (c.rotations) {
      // Turned as Image > Quarter Turn turns it: measured again as it stands.
      PageDuDocument(0)->NbRotations = c.rotations;
      EchellePdfAutomatique(PageDuDocument(0));
      ASSERT_TRUE(SelectionnePage(0, true));
    }
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    const float mesuree = PageDuDocument(0)->ForceEchellePdf;
    const int16_t largeur = KivoOffscreenWidth(ListePages.ImageCourante);
    const int16_t hauteur = KivoOffscreenHeight(ListePages.ImageCourante);
    const std::string troisDecimales = PrintedInC("%.3f", static_cast<double>(mesuree));
    ASSERT_NE(ReadInC(troisDecimales.c_str()), mesuree) << "a measure 3 decimals do not keep";
    std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", root_.c_str());
    std::strcpy(ListePages.NomDocument, "doc.lfs");
    ASSERT_TRUE(SauveDocumentLfs(false));

    ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "doc.lfs", true));
    ASSERT_EQ(ListePages.NbPages, 1);
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    EXPECT_EQ(PageDuDocument(0)->ForceEchellePdf, mesuree);
    EXPECT_EQ(PageDuDocument(0)->SensEchellePdf, kEchellePdfAutomatique);
    EXPECT_EQ(KivoOffscreenWidth(ListePages.ImageCourante), largeur) << "the width it was first read at";
    EXPECT_EQ(KivoOffscreenHeight(ListePages.ImageCourante), hauteur) << "the height it was first read at";

    // The document as the program wrote it before: the measure's 3 decimals.
    std::string texte = ReadFile(Path("doc.lfs"));
    const size_t debut = texte.find("EchellePdfMesuree ") + 18;
    ASSERT_LT(debut, texte.size());
    texte.replace(debut, texte.find(' ', debut) - debut, troisDecimales);
    WriteFile(Path("before.lfs"), texte);
    ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "before.lfs", true));
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    EXPECT_EQ(PageDuDocument(0)->ForceEchellePdf, ReadInC(troisDecimales.c_str())) << "not measured again";
    EXPECT_EQ(PageDuDocument(0)->SensEchellePdf, kEchellePdfAutomatique);
  }
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// The PDF scales and the beam settings of a document saved under the C
// locale or under one with a decimal comma, and opened under either: each
// scale, the user's (ForceEchellePdf) and the measured one
// (EchellePdfMesuree), is written with a point to read back as the very
// float it was; the beam settings, written with 3 decimals, read back as the
// figures printed (the slope 0.5 once read as 0, held to the least slope).
TEST_F(LfsFile, ScalesAndBeamSettingsReadBackAlikeUnderEveryLocale) {
  const float echelles[] = {1.4227049f, 0.75f, 1.3f, 0.5f, FLT_TRUE_MIN, FLT_MAX};
  const std::string largeur = "1.423", pente = "0.500";  // 1.4227049 and 0.5 printed with 3 decimals
  for (const char* ecriture : {"C", kCommaLocale}) {
    for (const char* lecture : {"C", kCommaLocale}) {
      SCOPED_TRACE(std::string("saved under ") + ecriture + ", opened under " + lecture);
      VideDocument();
      for (size_t i = 0; i < 2 * std::size(echelles); ++i) {
        const std::string nom = "p" + std::to_string(i) + ".png";
        MakePng(Path(nom), 40, 30, 5, 5, 20, 20);
        ASSERT_TRUE(AjoutePage(root_.c_str(), nom.c_str()));
        PageDocument* page = PageDuDocument(static_cast<int16_t>(i));
        page->ForceEchellePdf = echelles[i / 2];
        page->SensEchellePdf = i % 2 ? kEchellePdfAutomatique : kEchellePdfChoisie;
      }
      ListePages.Reglages.AccrocheLargeurMinimaleBarre = 1.4227049f;
      ListePages.Reglages.AccrochePenteLimite = 0.5f;
      std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", root_.c_str());
      std::strcpy(ListePages.NomDocument, "figures.lfs");
      {
        ScopedLocale locale(ecriture);
        ASSERT_TRUE(locale.ok());
        ASSERT_TRUE(SauveDocumentLfs(false));
      }
      const std::string texte = ReadFile(Path("figures.lfs"));
      EXPECT_NE(texte.find("ForceEchellePdf 1.4227049 "), std::string::npos) << texte;
      EXPECT_NE(texte.find("EchellePdfMesuree 1.4227049 "), std::string::npos) << texte;
      EXPECT_NE(texte.find("EpaisseurAccroche " + largeur + " "), std::string::npos) << texte;
      EXPECT_NE(texte.find("PenteAccroche " + pente + " "), std::string::npos) << texte;
      EXPECT_FALSE(std::regex_search(texte, std::regex("[0-9],[0-9]"))) << "no figure with a comma";

      VideDocument();
      ScopedLocale locale(lecture);
      ASSERT_TRUE(locale.ok());
      ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "figures.lfs", true));
      ASSERT_EQ(ListePages.NbPages, static_cast<int16_t>(2 * std::size(echelles)));
      for (size_t i = 0; i < 2 * std::size(echelles); ++i) {
        const PageDocument* page = PageDuDocument(static_cast<int16_t>(i));
        EXPECT_EQ(std::bit_cast<uint32_t>(page->ForceEchellePdf), std::bit_cast<uint32_t>(echelles[i / 2]))
            << "page " << i << " read " << page->ForceEchellePdf;
        EXPECT_EQ(page->SensEchellePdf, i % 2 ? kEchellePdfAutomatique : kEchellePdfChoisie) << "page " << i;
      }
      EXPECT_EQ(ListePages.Reglages.AccrocheLargeurMinimaleBarre, ReadInC(largeur.c_str()));
      EXPECT_EQ(ListePages.Reglages.AccrochePenteLimite, ReadInC(pente.c_str()));
    }
  }
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// The same page's document written under the C locale, and written by the
// program under a locale with a decimal comma before its figures had one
// form ("EchellePdfMesuree 1,4227049", "PenteAccroche 0,500"), the second
// whole as that program wrote it: each opened under either locale reads the
// page at the scale measured, 2088 x 2953 pixels (1468 x 2075 at scale 1,
// as the comma was read before), with the beam settings 2 and 0.5.
TEST_F(LfsFile, ADocumentSavedWithDecimalCommasReadsAsItMeant) {
  const std::string anciens = std::string(ZINT_TEST_DATA) + "/documents/old-documents/";
  WriteFile(Path("small-staves-upright.pdf"), ReadFile(anciens + "small-staves-upright.pdf"));
  for (const char* document : {"measured-pdf-scale.lfs", "measured-pdf-scale-decimal-comma.lfs",
                               "saved-under-a-decimal-comma-locale.lfs"}) {
    std::string texte = ReadFile(anciens + document);
    ASSERT_NE(texte.find("LibPath \"DOCDIR\""), std::string::npos) << document;
    texte.replace(texte.find("DOCDIR"), 6, root_);
    WriteFile(Path(document), texte);
    for (const char* lecture : {"C", kCommaLocale}) {
      SCOPED_TRACE(std::string(document) + " opened under " + lecture);
      ScopedLocale locale(lecture);
      ASSERT_TRUE(locale.ok());
      VideDocument();
      ListePages.Reglages.AccrocheLargeurMinimaleBarre = 3.0f;
      ListePages.Reglages.AccrochePenteLimite = 1.0f;
      ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), document, true));
      ASSERT_EQ(ListePages.NbPages, 1);
      // (Two of them name a page 1 as the one shown, which they have not: the
      // page is shown as a click in the page list shows it.)
      if (ListePages.PageCourante != 0) {
        ASSERT_TRUE(SelectionnePage(0, false));
      }
      ASSERT_NE(ListePages.ImageCourante, nullptr);
      EXPECT_EQ(PageDuDocument(0)->ForceEchellePdf, ReadInC("1.4227049"));
      EXPECT_EQ(PageDuDocument(0)->SensEchellePdf, kEchellePdfAutomatique);
      EXPECT_EQ(KivoOffscreenWidth(ListePages.ImageCourante), 2088);
      EXPECT_EQ(KivoOffscreenHeight(ListePages.ImageCourante), 2953);
      if (texte.find("Accroche") != std::string::npos) {
        EXPECT_EQ(ListePages.Reglages.AccrocheLargeurMinimaleBarre, 2.0f);
        EXPECT_EQ(ListePages.Reglages.AccrochePenteLimite, 0.5f);
      }
    }
  }
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// A hand-edited document whose page asks for despeckling at level 32767 (the
// menus offer 1 to 5), beside its page of 1 x 30000 ink pixels: the level is
// held to 5 as the document is read, and the page loads and is despeckled at
// once (the walk took tens of seconds at that level).
TEST_F(LfsFile, ADespeckleLevelPastTheMenusIsHeldToTheirLast) {
  HeapRequests heap;
  EXPECT_TRUE(OpenCrashDocument("H5-lfs-despeckle-level-32767", "H5-lfs-despeckle-level-32767.png"));
  EXPECT_LT(heap.total(), size_t{16} << 20);
  ASSERT_EQ(ListePages.NbPages, 1);
  EXPECT_EQ(PageDuDocument(0)->Depoussiere, 1);
  EXPECT_EQ(PageDuDocument(0)->NiveauDepoussiere, 5);
  EXPECT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_TRUE(Errors().empty());
}

// Every page setting read from a document is held to the range the program
// itself gives it (its menus and dialogs); a value inside it is read as it is.
TEST_F(LfsFile, PageSettingsAreHeldToTheirRanges) {
  struct Cas {
    const char* cle;
    const char* valeur;
    double attendu;
  } cas[] = {
      {"NiveauDepoussiere", "3", 3},      {"NiveauDepoussiere", "0", 1},     {"NiveauDepoussiere", "-7", 1},
      {"NiveauDepoussiere", "32767", 5},  {"Depoussiere", "1", 1},          {"Depoussiere", "0", 0},
      {"Depoussiere", "9", 1},            {"Seuil", "150000", 150000},      {"Seuil", "-20000", 0},
      {"Seuil", "2000000000", 196605},    {"NbRotations", "2", 2},          {"NbRotations", "-1", 3},
      {"NbRotations", "7", 3},            {"NbRotations", "0", 0},          {"EpaisseurAccroche", "2.5", 2.5},
      {"EpaisseurAccroche", "1e30", 3.0}, {"EpaisseurAccroche", "0", 0.1},  {"EpaisseurAccroche", "nan", 2.0},
      {"PenteAccroche", "0.75", 0.75},    {"PenteAccroche", "-4", 0.01},    {"PenteAccroche", "inf", 1.0},
  };
  const auto lu = [](const std::string& cle) -> double {
    const PageDocument* p = PageDuDocument(0);
    if (cle == "NiveauDepoussiere") return p->NiveauDepoussiere;
    if (cle == "Depoussiere") return p->Depoussiere;
    if (cle == "Seuil") return p->Seuil;
    if (cle == "NbRotations") return p->NbRotations;
    if (cle == "EpaisseurAccroche") return ListePages.Reglages.AccrocheLargeurMinimaleBarre;
    return ListePages.Reglages.AccrochePenteLimite;
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.cle) + " " + c.valeur);
    WriteFile(Path("r.lfs"), std::string("DebutDocument DebutListe DebutPage NomFichier \"absent.png\" ") + c.cle + " " +
                                 c.valeur + " FinPage FinListe FinDocument");
    ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "r.lfs", false));
    ASSERT_EQ(ListePages.NbPages, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(lu(c.cle)), static_cast<float>(c.attendu));
  }
}

// The key and time the document imposes are held to what the key and time
// dialog offers: one of its 15 keys, and numbers above 0 (4 when not).
TEST_F(LfsFile, TheImposedKeyAndTimeAreHeldToTheDialogsRanges) {
  struct Cas {
    const char* texte;
    int16_t tonalite, mesure, ronde;
  } cas[] = {
      {"TonaliteForcee 10 NbNoteRefParMesure 6 NbNoteRefParRonde 8", 10, 6, 8},
      {"TonaliteForcee 15 NbNoteRefParMesure 0 NbNoteRefParRonde -2", 0, 4, 4},
      {"TonaliteForcee -3 NbNoteRefParMesure 3 NbNoteRefParRonde 2", 0, 3, 2},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    WriteFile(Path("k.lfs"), std::string("DebutDocument ") + c.texte + " DebutListe FinListe FinDocument");
    ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "k.lfs", false));
    EXPECT_EQ(ListePages.TonaliteForcee, c.tonalite);
    EXPECT_EQ(ListePages.NbNoteRefParMesure, c.mesure);
    EXPECT_EQ(ListePages.NbNoteRefParRonde, c.ronde);
  }
}

TEST_F(LfsFile, PageNamesWithAQuoteAreRefused) {
  BuildDocument();
  std::strcpy(PageDuDocument(1)->NomFichier, "a\"b.png");
  EXPECT_FALSE(SauveDocumentLfs(false));
  EXPECT_FALSE(Exists(Path("doc.lfs")));
  ASSERT_EQ(Errors().size(), 1u);
  // Named by its path, the folder and the name joined by one '/'.
  ASSERT_NE(root_.back(), '/');
  EXPECT_EQ(Errors()[0], "The page '" + root_ + "/a\"b.png' has a '\"' in its name: the document can't be saved");
}

// A document of thousands of pages is read at once, each page's file read
// once: 2000 pages, each a file of its own, then three that are pages
// already (the same path, a hard link to a page's file, another file of a
// page's name), refused as a page entering alone is. Its reading took a
// minute under the sanitizers when each page was compared with each page
// before it, both files' status read again for each pair, and the page
// table was copied whole for each page; it takes a fraction of a second
// now, and the bound leaves a wide margin for a loaded machine.
TEST_F(LfsFile, ADocumentOfThousandsOfPagesIsReadAtOnce) {
  constexpr int kPages = 2000;
  constexpr int kBorne = 5;  // seconds
  const std::string pages = Path("pages");
  std::filesystem::create_directories(pages);
  std::filesystem::create_directories(Path("ailleurs"));
  std::string document = "DebutDocument\nDebutListe\n";
  const auto page = [&document](const std::string& dossier, const std::string& nom) {
    document += "DebutPage LibPath \"" + dossier + "\" NomFichier \"" + nom + "\" NumPage 1 FinPage\n";
  };
  for (int i = 0; i < kPages; ++i) {
    char nom[32];
    std::snprintf(nom, sizeof nom, "p%04d.png", i);
    // The first page, shown once read, is an image; the others are read by name only.
    if (i == 0)
      MakePng(pages + "/" + nom, 40, 30, 5, 5, 10, 10);
    else
      WriteFile(pages + "/" + nom, "");
    page(pages, nom);
  }
  std::filesystem::create_hard_link(pages + "/p0007.png", pages + "/dur.png");
  WriteFile(Path("ailleurs/p0009.png"), "");
  page(pages, "p0003.png");
  page(pages, "dur.png");
  page(Path("ailleurs"), "p0009.png");
  WriteFile(Path("grand.lfs"), document + "FinListe\nFinDocument\n");
  Errors().clear();
  {
    StepWatch watch(kBorne);
    watch.Step("reading a document of 2000 pages");
    ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "grand.lfs", true));
  }
  ASSERT_EQ(ListePages.NbPages, kPages);
  EXPECT_STREQ(PageDuDocument(kPages - 1)->NomFichier, "p1999.png");
  EXPECT_EQ(ListePages.Modifie, 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "'p0003.png' is already a page of the document.",
                          "'dur.png' is already a page of the document, as 'p0007.png' in '" + pages + "'.",
                          "'p0009.png' is not added: the document already has a page of that name ('p0009.png' in '" +
                              pages + "'), and a page's music file is named after its file.",
                      }));
}

}  // namespace
