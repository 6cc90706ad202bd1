// The document model: pages added from PDF and image files, selected, deleted, inserted and undone; icons; spools and changed files; the save question.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "app/page_window.h"
#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/page_drivers.h"
#include "documents/page_selection.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/interface_hooks.h"
#include "tests/documents/support/document_setup.h"
#include "tests/documents/support/page_files.h"

namespace {

class DocumentModel : public DocumentModelTest {
 protected:
  void SetUp() override {
    DocumentModelTest::SetUp();
    MakePdf(Path("trois.pdf"), 3);
    MakePng(Path("page.png"), 200, 150, 80, 60, 120, 90);
  }
  std::string Name(int16_t n) { return PageDuDocument(n) ? PageDuDocument(n)->NomFichier : "?"; }
  // Inserts at the current page page `numero` of the file `nom` of the
  // folder, with the last page's settings; true when it was inserted.
  bool InserePageDuFichier(const char* nom, int16_t numero = 1) { return InserePageDe(root_, nom, numero); }
  // The same, of the file `nom` of `dossier`.
  static bool InserePageDe(const std::string& dossier, const std::string& nom, int16_t numero = 1) {
    PageDocument page;
    InitPageDocument(&page);
    page.Icone = nullptr;
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s", dossier.c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", nom.c_str());
    page.NumPage = numero;
    return InserePageCourante(&page);
  }
  // What every way in says of a name that names no file.
  static std::vector<std::string> NommeAucunFichier(const std::string& dossier, const std::string& nom) {
    return {"'" + nom + "' in '" + dossier + "' is not added: that name names no file."};
  }
  int16_t NumPage(int16_t n) { return PageDuDocument(n) ? PageDuDocument(n)->NumPage : -99; }
  // The ways a file name enters the document, each given the entry's folder
  // and name: true when the page entered.
  struct Voie {
    const char* voie;
    std::function<bool(const std::string&, const std::string&)> entre;
  };
  std::vector<Voie> Voies() {
    return {
        {"a file added", [](const std::string& dossier, const std::string& nom) {
           return AjoutePage(dossier.c_str(), nom.c_str());
         }},
        {"an entry inserted", [](const std::string& dossier, const std::string& nom) {
           return InserePageDe(dossier, nom);
         }},
        {"a document file", [this](const std::string& dossier, const std::string& nom) {
           WriteFile(Path("doc.lfs"), "DebutDocument\n DebutListe\n  DebutPage\n   LibPath \"" + dossier +
                                          "\"\n   NomFichier \"" + nom +
                                          "\"\n   NumPage 1\n  FinPage\n FinListe\nFinDocument\n");
           return ChargeDocumentLfs(root_.c_str(), "doc.lfs", true) && ListePages.NbPages == 1;
         }},
    };
  }
};

TEST_F(DocumentModel, PdfAndPngAddedSelectedDeletedAndUndone) {
  DefinitLargeurIcones(20);
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  ASSERT_EQ(ListePages.NbPages, 3);
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Name(i), "trois.pdf");
    EXPECT_EQ(NumPage(i), i + 1);
    EXPECT_NE(PageDuDocument(i)->Icone, nullptr) << "page " << i;
    EXPECT_EQ(PageDuDocument(i)->Seuillage, 1) << "a PDF page is thresholded";
  }
  EXPECT_EQ(ListePages.PageCourante, 0) << "the first page of the file ends up selected";
  EXPECT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_EQ(ListePages.Config.AutoriserRondes, 1);
  const PageDocument* premiere = PageDuDocument(0);
  EXPECT_EQ(premiere->Seuil, 182000);
  EXPECT_EQ(premiere->MangeMarge, 1);
  EXPECT_EQ(premiere->NiveauDepoussiere, 3);

  // The last page's settings go to the next file's page.
  PageDuDocument(2)->NiveauDepoussiere = 5;
  PageDuDocument(2)->Depoussiere = 1;
  PageDuDocument(2)->NbRotations = 2;
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  ASSERT_EQ(ListePages.NbPages, 4);
  const PageDocument* png = PageDuDocument(3);
  EXPECT_EQ(ListePages.PageCourante, 3);
  EXPECT_EQ(png->NumPage, 1);
  EXPECT_EQ(png->NiveauDepoussiere, 5);
  EXPECT_EQ(png->Depoussiere, 1);
  EXPECT_EQ(png->NbRotations, 2);
  EXPECT_EQ(png->Seuillage, 1);
  EXPECT_NE(png->VideoInverse, -1) << "decided when the image was loaded";
  EXPECT_EQ(png->Aires, nullptr);
  EXPECT_NE(png->Icone, nullptr);
  EXPECT_NE(png->Icone, PageDuDocument(2)->Icone) << "no icon is shared";
  EXPECT_EQ(png->LargeurImage, 200) << "a half turn keeps the size";
  EXPECT_EQ(png->HauteurImage, 150);
}

TEST_F(DocumentModel, AnExistingNameIsOnlySelectedWhateverItsFolderAndCase) {
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  ASSERT_EQ(ListePages.PageCourante, 3);
  EXPECT_FALSE(AjoutePage(Path("ailleurs").c_str(), "TROIS.PDF"));
  EXPECT_EQ(ListePages.NbPages, 4);
  EXPECT_EQ(ListePages.PageCourante, 0);
}

// A page's music file is named after its file: a file of a name already a
// page adds nothing and says why, the page of that name then selected. Another
// file of that name (another folder) is told apart from the page's own.
TEST_F(DocumentModel, AFileOfANameAlreadyAPageSaysWhyItIsNotAdded) {
  std::filesystem::create_directories(Path("ailleurs"));
  MakePdf(Path("ailleurs/TROIS.PDF"), 2);
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  const std::string autre = "'TROIS.PDF' is not added: the document already has a page of that name ('trois.pdf' in '" +
                            root_ + "'), and a page's music file is named after its file.";
  struct Cas {
    std::string dossier, nom, message;
    int16_t selectionnee;
  } const cas[] = {
      {root_, "page.png", "'page.png' is already a page of the document.", 3},
      {root_ + "/", "page.png", "'page.png' is already a page of the document.", 3},
      {Path("ailleurs"), "TROIS.PDF", autre, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.dossier + " " + c.nom);
    SelectionnePage(1, false);
    Errors().clear();
    EXPECT_FALSE(AjoutePage(c.dossier.c_str(), c.nom.c_str()));
    EXPECT_EQ(ListePages.NbPages, 4);
    EXPECT_EQ(ListePages.PageCourante, c.selectionnee);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], c.message);
  }
}

TEST_F(DocumentModel, DeleteAndWholeDocumentUndo) {
  DefinitLargeurIcones(20);
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  ASSERT_TRUE(SelectionnePage(1, false));
  EXPECT_EQ(ListePages.PageMarquee, -1);
  MemoriseAnnulation(kAnnulationDocument);
  EXPECT_TRUE(AnnulationPossible());
  SupprimePageCourante();
  ASSERT_EQ(ListePages.NbPages, 3);
  EXPECT_EQ(ListePages.PageCourante, 0) << "the page before the deleted one";
  EXPECT_EQ(NumPage(1), 3);
  EXPECT_EQ(Name(2), "page.png");
  EXPECT_EQ(ListePages.Modifie, 1);

  AnnuleDerniereOperation();
  EXPECT_FALSE(AnnulationPossible());
  ASSERT_EQ(ListePages.NbPages, 4);
  EXPECT_EQ(ListePages.PageCourante, 1);
  EXPECT_EQ(NumPage(1), 2);
  EXPECT_NE(ListePages.ImageCourante, nullptr) << "reloaded from its file";
  // Icons come back one per idle turn.
  EXPECT_EQ(PageDuDocument(0)->Icone, nullptr);
  EXPECT_EQ(PageDuDocument(3)->Icone, nullptr);
  CreeIconePageSuivante();
  EXPECT_NE(PageDuDocument(0)->Icone, nullptr);
  EXPECT_EQ(PageDuDocument(2)->Icone, nullptr);
  for (int i = 0; i < 4; ++i) CreeIconePageSuivante();
  for (int16_t i = 0; i < 4; ++i) EXPECT_NE(PageDuDocument(i)->Icone, nullptr) << i;
}

// A file that gives no page (a locked PDF, a damaged one) adds nothing,
// says why, and leaves the current page shown.
TEST_F(DocumentModel, APdfThatCannotBeReadLeavesTheCurrentPageShown) {
  std::filesystem::copy_file(ZINT_TEST_DATA "/images/score-locked.pdf", Path("locked.pdf"));
  WriteFile(Path("damaged.pdf"), "%PDF-1.4\nnot really\n");
  const struct {
    const char* nom;
    const char* raison;
  } cas[] = {{"locked.pdf", "it is locked"}, {"damaged.pdf", "it is damaged"}};
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  KivoPort* image = ListePages.ImageCourante;
  ASSERT_NE(image, nullptr);
  for (const auto& c : cas) {
    Errors().clear();
    EXPECT_FALSE(AjoutePage(root_.c_str(), c.nom)) << c.nom;
    EXPECT_EQ(ListePages.NbPages, 1);
    EXPECT_EQ(ListePages.PageCourante, 0);
    EXPECT_EQ(ListePages.ImageCourante, image) << c.nom << ": the page's image is still there";
    EXPECT_EQ(Interface().OffscreenPage(), image) << c.nom << ": and shown";
    ASSERT_EQ(Errors().size(), 1u) << c.nom;
    EXPECT_NE(Errors()[0].find(c.raison), std::string::npos) << Errors()[0];
  }
}

// A document's page whose name stands for no file to read (a FIFO without
// a writer, /dev/zero) is said for what it is wherever it is loaded, at
// once: as the document's current page when it opens, when selected, and
// when a page's file, changed meanwhile, is loaded again as the program
// becomes active; the icons of the idle step are made without it, saying
// nothing. The document stays open with its pages, and a page added of
// such a name is refused.
TEST_F(DocumentModel, APageThatIsNoFileIsSaidForWhatItIsWhereverItIsLoaded) {
  ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder.png"));
  SetModificationTime(Path("page.png"), time(nullptr) - 1000);
  const std::string dossier = root_ + "/";
  WriteFile(Path("doc.lfs"), "ZInT Document File\nDebutDocument\nNumPage 1\nDebutListe\n"
                             " DebutPage LibPath \"" + dossier + "\" NomFichier \"page.png\" FinPage\n"
                             " DebutPage LibPath \"" + dossier + "\" NomFichier \"pipe.png\" FinPage\n"
                             " DebutPage LibPath \"/dev\" NomFichier \"zero\" FinPage\n"
                             "FinListe\nFinDocument\n");
  const std::string page = ": a page is read from an image or PDF file";
  const std::string pipe = "'" + Path("pipe.png") + "' is a pipe or a socket, not a file" + page;
  const std::string zero = "'/dev/zero' is a device, not a file" + page;
  Errors().clear();
  EXPECT_TRUE(ChargeDocumentLfs(root_.c_str(), "doc.lfs", true));
  EXPECT_EQ(ListePages.NbPages, 3);
  EXPECT_EQ(ListePages.PageCourante, 1);
  EXPECT_EQ(ListePages.ImageCourante, nullptr);
  EXPECT_EQ(Errors(), std::vector<std::string>{pipe}) << "the current page, on opening";
  Errors().clear();
  DefinitLargeurIcones(20);
  for (int i = 0; i < 3; ++i) CreeIconePageSuivante();
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(PageDuDocument(i)->IconeFaite, 1) << i;
    EXPECT_EQ(PageDuDocument(i)->Icone != nullptr, i == 0) << i;
  }
  EXPECT_TRUE(Errors().empty()) << "the icons say nothing";
  EXPECT_FALSE(SelectionnePage(2, false));
  EXPECT_EQ(Errors(), std::vector<std::string>{zero}) << "selected";
  // page.png, shown, becomes a FIFO: the program, made active, loads it again.
  ASSERT_TRUE(SelectionnePage(0, false));
  ASSERT_NE(PageDuDocument(0)->FichierImage, nullptr);
  std::filesystem::remove(Path("page.png"));
  ASSERT_EQ(mkfifo(Path("page.png").c_str(), 0600), 0);
  Errors().clear();
  VerifieFichiersPagesModifies();
  EXPECT_EQ(Errors(), std::vector<std::string>{"'" + Path("page.png") + "' is a pipe or a socket, not a file" + page});
  EXPECT_EQ(ListePages.ImageCourante, nullptr);
  // Added, such a name is no page.
  ASSERT_EQ(mkfifo(Path("other.png").c_str(), 0600), 0);
  for (const auto& [nom, dit] :
       {std::pair<std::string, std::string>{"other.png", "'" + Path("other.png") + "' is a pipe or a socket, not a file" + page},
        {"folder.png", "'" + Path("folder.png") + "' is a folder, not a file" + page}}) {
    Errors().clear();
    EXPECT_FALSE(AjoutePage(root_.c_str(), nom.c_str()));
    EXPECT_EQ(Errors(), std::vector<std::string>{dit});
    EXPECT_EQ(ListePages.NbPages, 3);
  }
}

// Undo gives the page list back as it was, with each page's recognition
// results: deleting or inserting a page and undoing keeps the staff tables
// of the pages kept.
TEST_F(DocumentModel, UndoKeepsEachPagesRecognitionResults) {
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  // A recognised page: page i holds i + 1 staves.
  for (int16_t i = 0; i < 3; ++i) {
    EffacePortees();
    for (int16_t k = 0; k <= i; ++k) PorteeDeLaPage(AjoutePortee())->NbLignes = 5;
    SauvePorteesPage(i);
  }
  const struct {
    const char* quoi;
    std::function<void()> edit;
  } cas[] = {
      {"delete", [] { SupprimePageCourante(); }},
      {"insert", [&] { EXPECT_TRUE(InserePageDuFichier("page.png")); }},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    ASSERT_TRUE(SelectionnePage(1, false));
    ASSERT_EQ(AnalysePage.NbPortees, 2);
    MemoriseAnnulation(kAnnulationDocument);
    c.edit();
    AnnuleDerniereOperation();
    ASSERT_EQ(ListePages.NbPages, 3);
    EXPECT_EQ(ListePages.PageCourante, 1);
    EXPECT_EQ(AnalysePage.NbPortees, 2) << "the current page shows its results again";
    for (int16_t i = 0; i < 3; ++i) {
      ChargePorteesPage(i);
      EXPECT_EQ(AnalysePage.NbPortees, i + 1) << "page " << i;
    }
  }
  // A snapshot dropped lets its copies go.
  MemoriseAnnulation(kAnnulationDocument);
  DisposeAnnulation();
  EffacePortees();
}

// The page window's title names the current page: it is rebuilt at every
// selection, also of a page whose image comes back from its spool.
TEST_F(DocumentModel, SelectingAPageRebuildsTheTitle) {
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  static int titres = 0;
  titres = 0;
  CrochetsDocument crochets = Crochets();
  const CrochetsDocument avant = crochets;
  crochets.TitreFenetrePage = [] { ++titres; };
  DefinitCrochetsDocument(&crochets);
  const struct {
    int16_t page;
    bool chargee;
  } cas[] = {{1, true}, {3, true}, {1, true}, {9, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.page);
    titres = 0;
    EXPECT_EQ(SelectionnePage(c.page, false), c.chargee);
    EXPECT_GE(titres, 1);
  }
  DefinitCrochetsDocument(&avant);
}

TEST_F(DocumentModel, DeletingTheLastPageLeavesNoCurrentPage) {
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  SupprimePageCourante();
  EXPECT_EQ(ListePages.NbPages, 0);
  EXPECT_EQ(ListePages.PageCourante, -1);
  EXPECT_EQ(ListePages.ImageCourante, nullptr);
  // Nothing to delete: nothing happens.
  SupprimePageCourante();
  EXPECT_EQ(ListePages.NbPages, 0);
  EXPECT_FALSE(SelectionnePage(0, false));
  EXPECT_EQ(ListePages.PageCourante, -1);
}

TEST_F(DocumentModel, InsertedPageTakesTheCurrentPlace) {
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  ASSERT_TRUE(SelectionnePage(2, false));
  SupprimePageCourante();
  ASSERT_TRUE(SelectionnePage(1, false));
  ASSERT_TRUE(InserePageDuFichier("trois.pdf", 3));
  ASSERT_EQ(ListePages.NbPages, 3);
  EXPECT_EQ(ListePages.PageCourante, 1);
  EXPECT_EQ(NumPage(0), 1);
  EXPECT_EQ(NumPage(1), 3);
  EXPECT_EQ(NumPage(2), 2);
  // Without a current page it goes to the end.
  ListePages.PageCourante = -1;
  ASSERT_TRUE(InserePageDuFichier("page.png"));
  EXPECT_EQ(ListePages.PageCourante, 3);
  EXPECT_EQ(Name(3), "page.png");
  // A page of the document already goes nowhere, and says why.
  Errors().clear();
  EXPECT_FALSE(InserePageDuFichier("trois.pdf", 2));
  EXPECT_EQ(ListePages.NbPages, 4);
  EXPECT_EQ(Errors(), std::vector<std::string>{"'trois.pdf' is already a page of the document."});
}

TEST_F(DocumentModel, TouchedFileReloadsOnActivateAndAnUntouchedOneComesFromItsSpool) {
  const time_t avant = time(nullptr) - 1000;
  SetModificationTime(Path("page.png"), avant);
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  ASSERT_NE(PageDuDocument(0)->FichierImage, nullptr);
  EXPECT_EQ(PageDuDocument(0)->DateFichier, static_cast<int32_t>(avant));
  EXPECT_TRUE(EncreCourante(100, 75));
  EXPECT_FALSE(EncreCourante(40, 40));

  // New content, same date: the spool stands for the file.
  MakePng(Path("page.png"), 200, 150, 30, 30, 50, 50);
  SetModificationTime(Path("page.png"), avant);
  ASSERT_TRUE(SelectionnePage(0, false));
  EXPECT_TRUE(EncreCourante(100, 75));
  VerifieFichiersPagesModifies();
  EXPECT_TRUE(EncreCourante(100, 75));

  // A new date: activation reloads the page from its file.
  SetModificationTime(Path("page.png"), avant + 100);
  VerifieFichiersPagesModifies();
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_FALSE(EncreCourante(100, 75));
  EXPECT_TRUE(EncreCourante(40, 40));
  EXPECT_EQ(PageDuDocument(0)->DateFichier, static_cast<int32_t>(avant + 100));
}

TEST_F(DocumentModel, IconsAreNeverSharedNorLeaked) {
  DefinitLargeurIcones(20);
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  KivoPort* icone = PageDuDocument(0)->Icone;
  ASSERT_NE(icone, nullptr);
  EXPECT_EQ(PageDuDocument(0)->HauteurIcone, 16) << "150 x 20 / 200 = 15, raised to 16";
  // A new entry copies the last one's settings but not its icon.
  const int16_t n = AjouteEntreePage();
  ASSERT_EQ(n, 1);
  EXPECT_EQ(PageDuDocument(1)->Icone, nullptr);
  EXPECT_EQ(PageDuDocument(1)->IconeFaite, 0);
  SupprimeEntreePage(1);
  // Replacing an icon disposes of the old one.
  const int32_t vivants = NbOffscreensVivants();
  CreeIconePageCourante();
  CreeIconePageCourante();
  EXPECT_EQ(NbOffscreensVivants(), vivants);

  int16_t hauteur = 7;
  EXPECT_EQ(FabriqueIconePage(nullptr, &hauteur), nullptr);
  EXPECT_EQ(hauteur, 32);
  DefinitLargeurIcones(0);
  hauteur = 7;
  EXPECT_EQ(FabriqueIconePage(ListePages.ImageCourante, &hauteur), nullptr);
  EXPECT_EQ(hauteur, 7) << "no page-list window: the height stays";
  // With the window closed the idle step only marks the entries.
  RecalculeLargeursIcones();
  EXPECT_EQ(PageDuDocument(0)->HauteurIcone, 0);
  CreeIconePageSuivante();
  EXPECT_EQ(PageDuDocument(0)->IconeFaite, 1);
}

TEST_F(DocumentModel, AreasUndoAfterTheSnapshotsPagesIsIgnored) {
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  MemoriseAnnulation(kAnnulationAires);
  ASSERT_TRUE(AjoutePage(root_.c_str(), "trois.pdf"));
  ASSERT_EQ(ListePages.PageCourante, 1);
  ASSERT_EQ(AjouteAireCommande(1), 0);
  AnnuleDerniereOperation();
  EXPECT_EQ(NbAiresCommande(1), 1) << "page 1 came after the snapshot: nothing to undo";
  EXPECT_FALSE(AnnulationPossible());

  // On a page of the snapshot, the areas go back to it.
  ASSERT_TRUE(SelectionnePage(0, false));
  ASSERT_EQ(AjouteAireCommande(0), 0);
  MemoriseAnnulation(kAnnulationAires);
  ASSERT_EQ(AjouteAireCommande(0), 1);
  AireDeLaPage(0, 0)->Genre = kAireEfface;
  AnnuleDerniereOperation();
  EXPECT_EQ(NbAiresCommande(0), 1);
  EXPECT_EQ(AireDeLaPage(0, 0)->Genre, 0u);
}

TEST_F(DocumentModel, PathsTooLongOrUnkeepableAreRefusedNotCut) {
  const std::string longDossier = "/" + std::string(800, 'd');
  const std::string longNom = std::string(260, 'n') + ".png";
  struct Cas {
    std::string dossier, nom, message;
  } cas[] = {
      {longDossier, "page.png", "too long"},
      {root_, longNom, "too long"},
      {root_, "pa\"ge.png", "'\"'"},
      {root_, "absente.png", "not found"},
  };
  for (const Cas& c : cas) {
    Errors().clear();
    EXPECT_FALSE(AjoutePage(c.dossier.c_str(), c.nom.c_str())) << c.nom;
    EXPECT_EQ(ListePages.NbPages, 0);
    ASSERT_EQ(Errors().size(), 1u) << c.nom;
    EXPECT_NE(Errors()[0].find(c.message), std::string::npos) << Errors()[0];
  }
}

// A page is the file of a plain name in a folder, whatever way its entry
// comes in: a file name with a folder part is read as the page it names
// (its folder joined to the entry's), and one that names no file is refused
// with its reason. A page's music file is named after that plain name.
TEST_F(DocumentModel, AFileNameWithAFolderPartIsThePageItNames) {
  const std::string d = Path("D");
  std::filesystem::create_directories(Path("D/sub"));
  MakePng(Path("D/page.png"), 200, 150, 80, 60, 120, 90);
  // A ".." is followed by the system: the folder is then its full path.
  const std::string reel = std::filesystem::canonical(d).string();
  const struct {
    std::string dossier, nom;
    std::string dossierPage;  // the page's folder, or empty when refused
  } cas[] = {
      {d + "/sub", "../page.png", reel},
      {d + "/sub/", "../page.png", reel},
      {"", d + "/page.png", d},
      {"", d + "/sub/../page.png", reel},
      {d, "sub/../page.png", reel},
      {d + "/sub", "./.././page.png", reel},
      {d, "//page.png", d},
      // A plain name leaves the folder as it is written.
      {d, "page.png", d},
      {d + "/", "page.png", d + "/"},
      {d, "sub/", ""},
      {d, "..", ""},
      {d, ".", ""},
      {d + "/sub", "..", ""},
      {d, "sub/..", ""},
      {d, "page.png/.", ""},
      {d, "", ""},
  };
  const std::vector<Voie> voies = Voies();
  for (const auto& v : voies) {
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(v.voie) + ": '" + c.dossier + "' '" + c.nom + "'");
      VideDocument();
      Errors().clear();
      const bool entree = v.entre(c.dossier, c.nom);
      ASSERT_EQ(entree, !c.dossierPage.empty()) << ::testing::PrintToString(Errors());
      EXPECT_EQ(ListePages.Modifie, entree && std::string(v.voie) == "an entry inserted") << "nothing changed";
      if (!entree) {
        EXPECT_EQ(ListePages.NbPages, 0);
        EXPECT_EQ(Errors(), NommeAucunFichier(c.dossier, c.nom));
        continue;
      }
      EXPECT_EQ(Errors(), std::vector<std::string>{});
      ASSERT_EQ(ListePages.NbPages, 1);
      EXPECT_EQ(PageDuDocument(0)->LibPath, c.dossierPage);
      EXPECT_STREQ(PageDuDocument(0)->NomFichier, "page.png");
      EXPECT_NE(ListePages.ImageCourante, nullptr) << "the page's image";
      char musique[300];
      NomMusiquePage(0, musique, sizeof musique);
      EXPECT_STREQ(musique, "page.msf");
    }
  }
}

// A folder part is followed as the system follows it: a ".." after a
// symbolic link leaves the folder the link leads to, not the folder holding
// the link. With "link" a link to "real/sub", "link/../page.png" is the page
// of real/page.png (read, and saved, as such), not of the page.png beside the
// link; a folder part through a missing folder, or through a file, names no
// file.
TEST_F(DocumentModel, AFolderPartIsFollowedThroughItsLinks) {
  const std::string d = Path("D");
  std::filesystem::create_directories(Path("D/real/sub"));
  std::filesystem::create_directory_symlink("real/sub", Path("D/link"));
  MakePng(Path("D/page.png"), 200, 150, 80, 60, 120, 90);
  MakePng(Path("D/real/page.png"), 120, 90, 10, 10, 30, 30);
  const std::string reel = std::filesystem::canonical(Path("D/real")).string();
  const struct {
    std::string dossier, nom;
    bool entre;
  } cas[] = {
      {d, "link/../page.png", true},
      {d + "/link", "../page.png", true},
      {d + "/link/", "./../page.png", true},
      {"", d + "/link/../page.png", true},
      {d, "link/./../page.png", true},
      {d, "missing/../page.png", false},
      {d, "page.png/../page.png", false},
  };
  for (const auto& v : Voies()) {
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(v.voie) + ": '" + c.dossier + "' '" + c.nom + "'");
      VideDocument();
      Errors().clear();
      ASSERT_EQ(v.entre(c.dossier, c.nom), c.entre) << ::testing::PrintToString(Errors());
      if (!c.entre) {
        EXPECT_EQ(ListePages.NbPages, 0);
        EXPECT_EQ(Errors(), NommeAucunFichier(c.dossier, c.nom));
        continue;
      }
      EXPECT_EQ(Errors(), std::vector<std::string>{});
      ASSERT_EQ(ListePages.NbPages, 1);
      EXPECT_EQ(PageDuDocument(0)->LibPath, reel);
      EXPECT_STREQ(PageDuDocument(0)->NomFichier, "page.png");
      // real/page.png's image: 120 x 90, ink at (20, 20).
      EXPECT_EQ(PageDuDocument(0)->LargeurImage, 120);
      EXPECT_EQ(PageDuDocument(0)->HauteurImage, 90);
      EXPECT_TRUE(EncreCourante(20, 20));
      // Saved, the document names that file, and reads it back.
      std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", root_.c_str());
      std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "saved.lfs");
      ASSERT_TRUE(SauveDocumentLfs(false));
      const std::string sauve = ReadFile(Path("saved.lfs"));
      EXPECT_NE(sauve.find("\"" + reel + "\""), std::string::npos) << sauve;
      EXPECT_EQ(sauve.find("\"" + d + "\""), std::string::npos) << sauve;
      EXPECT_NE(sauve.find("\"page.png\""), std::string::npos) << sauve;
      ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "saved.lfs", true));
      ASSERT_EQ(ListePages.NbPages, 1);
      EXPECT_EQ(PageDuDocument(0)->LibPath, reel);
      EXPECT_EQ(PageDuDocument(0)->LargeurImage, 120);
    }
  }
}

// One file is one page whatever its name: a symbolic or a hard link to a
// page's file is that page, refused as it is under its own name, and so is
// a file of a page's name in another folder; another page of one PDF, by
// whatever name, and a copy of a page's file are pages of their own.
TEST_F(DocumentModel, OneFileIsOnePageWhateverItsName) {
  std::filesystem::create_directories(Path("ailleurs"));
  std::filesystem::create_symlink("page.png", Path("lien.png"));
  std::filesystem::create_hard_link(Path("page.png"), Path("dur.png"));
  std::filesystem::create_hard_link(Path("trois.pdf"), Path("ailleurs/quatre.pdf"));
  std::filesystem::create_directory_symlink(root_, Path("alias"));
  std::filesystem::copy_file(Path("page.png"), Path("copie.png"));
  MakePng(Path("ailleurs/page.png"), 200, 150, 10, 10, 40, 40);
  const std::string ici = root_;
  const std::string deja = "is already a page of the document, as 'page.png' in '" + ici + "'.";
  const struct {
    std::string dossier, nom;
    int16_t numPage;      // 0: the file added as pages
    std::string raison;   // empty: entered
  } cas[] = {
      {ici, "lien.png", 0, "'lien.png' " + deja},
      {ici, "dur.png", 0, "'dur.png' " + deja},
      {ici, "lien.png", 1, "'lien.png' " + deja},
      {ici, "dur.png", 1, "'dur.png' " + deja},
      {Path("alias"), "page.png", 0, "'page.png' is already a page of the document."},
      {Path("ailleurs"), "quatre.pdf", 0, "'quatre.pdf' is already a page of the document, as 'trois.pdf' in '" + ici + "'."},
      {Path("ailleurs"), "quatre.pdf", 2, "'quatre.pdf' is already a page of the document, as 'trois.pdf' in '" + ici + "'."},
      {Path("ailleurs"), "page.png", 0,
       "'page.png' is not added: the document already has a page of that name ('page.png' in '" + ici +
           "'), and a page's music file is named after its file."},
      {Path("ailleurs"), "quatre.pdf", 1, ""},
      {ici, "copie.png", 0, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.dossier + " " + c.nom + " page " + std::to_string(c.numPage));
    VideDocument();
    ASSERT_TRUE(AjoutePage(ici.c_str(), "page.png"));
    ASSERT_TRUE(AjoutePage(ici.c_str(), "trois.pdf"));
    // Of the PDF, its page 2 alone.
    SupprimePageCourante();
    ASSERT_TRUE(SelectionnePage(2, false));
    SupprimePageCourante();
    ASSERT_EQ(ListePages.NbPages, 2);
    ASSERT_EQ(PageDuDocument(1)->NumPage, 2);
    MarqueDocumentNonModifie();
    Errors().clear();
    bool entree;
    if (c.numPage == 0) {
      entree = AjoutePage(c.dossier.c_str(), c.nom.c_str());
    } else {
      PageDocument page;
      InitPageDocument(&page);
      page.Icone = nullptr;
      std::snprintf(page.LibPath, sizeof page.LibPath, "%s", c.dossier.c_str());
      std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", c.nom.c_str());
      page.NumPage = c.numPage;
      entree = InserePageCourante(&page);
    }
    EXPECT_EQ(entree, c.raison.empty());
    EXPECT_EQ(ListePages.NbPages, c.raison.empty() ? 3 : 2);
    EXPECT_EQ(ListePages.Modifie, c.raison.empty() && c.numPage != 0) << "a page refused changes nothing";
    EXPECT_EQ(Errors(), c.raison.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.raison});
  }
}

// A page's file is what its name reaches when another page enters, not
// what it reached when the page entered: a page's file replaced (a new
// inode), a file made after its page entered, a page removed, or one an
// undo brought back, leave no stale file behind to let a second page of
// one file in or to refuse another file.
TEST_F(DocumentModel, APagesFileIsWhatItsNameReachesNow) {
  const std::string ici = root_;
  const std::string deja = "'dur.png' is already a page of the document, as 'page.png' in '" + ici + "'.";
  const struct {
    const char* cas;
    std::function<void()> avant;  // with page.png a page of the document
    std::string raison;           // empty: dur.png entered
  } cas[] = {
      {"page.png replaced by another file", [this] {
         MakePng(Path("nouveau.png"), 100, 80, 10, 10, 20, 20);
         std::filesystem::rename(Path("nouveau.png"), Path("page.png"));
       }, deja},
      {"page.png made after its page entered", [this] {
         std::filesystem::rename(Path("page.png"), Path("ailleurs.png"));
         WriteFile(Path("doc.lfs"), "DebutDocument DebutListe DebutPage LibPath \"" + root_ +
                                        "\" NomFichier \"page.png\" NumPage 1 FinPage FinListe FinDocument\n");
         ASSERT_TRUE(ChargeDocumentLfs(root_.c_str(), "doc.lfs", false));
         ASSERT_EQ(ListePages.NbPages, 1);
         std::filesystem::rename(Path("ailleurs.png"), Path("page.png"));
       }, deja},
      {"page.png's page removed", [] { SupprimePageCourante(); }, ""},
      {"page.png's page removed and brought back", [] {
         MemoriseAnnulation(kAnnulationDocument);
         SupprimePageCourante();
         AnnuleDerniereOperation();
       }, deja},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.cas);
    VideDocument();
    std::filesystem::remove(Path("dur.png"));
    ASSERT_TRUE(AjoutePage(ici.c_str(), "page.png"));
    c.avant();
    std::filesystem::create_hard_link(Path("page.png"), Path("dur.png"));
    Errors().clear();
    EXPECT_EQ(AjoutePage(ici.c_str(), "dur.png"), c.raison.empty());
    EXPECT_EQ(Errors(), c.raison.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.raison});
  }
}

int16_t gReponse = 0;
int gQuestions = 0;
std::string gNomDemande;
int16_t Reponse(const char* nom) {
  ++gQuestions;
  gNomDemande = nom;
  return gReponse;
}

TEST_F(DocumentModel, SaveQuestionMapsItsThreeButtons) {
  CrochetsDocument crochets{};
  crochets.QuestionSauvegarde = Reponse;
  DefinitCrochetsDocument(&crochets);
  gQuestions = 0;
  EXPECT_TRUE(DemandeSauveDocument()) << "nothing changed: no question";
  EXPECT_EQ(gQuestions, 0);

  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  MarqueDocumentModifie();
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", root_.c_str());
  std::strcpy(ListePages.NomDocument, "doc.lfs");
  gReponse = 2;
  EXPECT_FALSE(DemandeSauveDocument()) << "cancel";
  EXPECT_EQ(gNomDemande, "doc.lfs");
  gReponse = 3;
  EXPECT_TRUE(DemandeSauveDocument()) << "don't save";
  EXPECT_FALSE(Exists(Path("doc.lfs")));
  EXPECT_EQ(ListePages.Modifie, 1);
  gReponse = 1;
  EXPECT_TRUE(DemandeSauveDocument()) << "save";
  EXPECT_TRUE(Exists(Path("doc.lfs")));
  EXPECT_EQ(ListePages.Modifie, 0);
  EXPECT_EQ(gQuestions, 3);
}

}  // namespace
