// The application's answers to document requests: open-documents events for pages and list documents, the quit request and its cancel, and file drops.
#include "app/document_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/preferences.h"
#include "documents/recent_files.h"
#include "services/app_folders.h"
#include "tests/documents/support/document_setup.h"
#include "tests/documents/support/page_files.h"
#include "tests/support/file_text.h"
#include "toolkit/base/folders.h"
#include "toolkit/ui/events.h"

namespace {

// Drives the application's document handlers as the system would: open and quit requests go
// through the event queue and AEProcessEvent, while drops call DeposeFichier directly. Results are
// read from the shared globals ListePages and FichiersRecents and from the collected error
// messages. The save question is answered by a hook, so no test waits for a user. Each test starts
// with fresh event state, newly installed handlers and two page files, page.png and the two-page
// deux.pdf.
int gQuestions = 0;
// The answer given to the save question: with 3 a load goes on and replaces the modified document,
// with 2 it is cancelled.
int16_t gReponse = 3;
int16_t Repond(const char*) {
  ++gQuestions;
  return gReponse;
}

class DocumentRequests : public DocumentModelTest {
 protected:
  void SetUp() override {
    DocumentModelTest::SetUp();
    KivoResetEventState();
    KivoResetAppleEventHandlers();
    ASSERT_TRUE(InstalleAppleEvents());
    // Both are globals that tests change, so they are set again here or one test's cancel would
    // reach the next.
    gQuestions = 0;
    gReponse = 3;
    // The quality dialog of a new page waits for the user: not here.
    PreferencesApplication.AccicheQualiteNllePage = 0;
    crochets_.QuestionSauvegarde = Repond;
    DefinitCrochetsDocument(&crochets_);
    MakePng(Path("page.png"), 200, 150, 80, 60, 120, 90);
    MakePdf(Path("deux.pdf"), 2);
    PushPath();
  }
  void TearDown() override {
    // Matches the PushPath that ends SetUp, since tests and handlers may change the current
    // folder.
    PopPath();
    KivoResetAppleEventHandlers();
    KivoResetEventState();
    DocumentModelTest::TearDown();
  }
  // Posts an open request per path, then hands every queued request to the
  // handlers; their results.
  static std::vector<OSErr> Open(const std::vector<std::string>& paths) {
    // All paths are posted before any is handled, so several requests wait in the queue together
    // and the results come out in the order they are taken from it.
    for (const std::string& p : paths) EXPECT_EQ(KivoOpenDocumentEvent(p.c_str(), kKivoOpenDocumentRequest), 1) << p;
    std::vector<OSErr> results;
    EventRecord e;
    while (GetNextEvent(highLevelEventMask, &e)) results.push_back(AEProcessEvent(&e));
    return results;
  }
  // A saved list document of one page under that name.
  void SaveDocument(const char* name) {
    ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
    // With folder and name already set, SauveDocumentLfs has no need to ask where to save.
    std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s/", root_.c_str());
    std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", name);
    ASSERT_TRUE(SauveDocumentLfs(false));
    // Emptied so that the next call can add page.png again, a file the document would otherwise
    // refuse as already one of its pages.
    VideDocument();
  }
  static std::vector<std::string> Recents() {
    std::vector<std::string> names;
    for (int16_t i = 0; i < FichiersRecents.Nombre; ++i) names.emplace_back(FichiersRecents.Entrees[i].Nom);
    return names;
  }
  CrochetsDocument crochets_{};
};

TEST_F(DocumentRequests, PagesOfSeveralRequestsAreAddedInTurn) {
  EXPECT_EQ(Open({Path("page.png"), Path("deux.pdf")}), (std::vector<OSErr>{noErr, noErr}));
  // One page from the PNG and two from the PDF, so indexes 1 and 2 both carry the name deux.pdf.
  ASSERT_EQ(ListePages.NbPages, 3);
  EXPECT_STREQ(PageDuDocument(0)->NomFichier, "page.png");
  EXPECT_STREQ(PageDuDocument(2)->NomFichier, "deux.pdf");
  EXPECT_EQ(ListePages.Modifie, 1);
  // The latest file comes first, and a PDF makes one entry however many pages it adds.
  EXPECT_EQ(Recents(), (std::vector<std::string>{"deux.pdf", "page.png"}));
  EXPECT_EQ(FichiersRecents.Entrees[0].Genre, kRecentImage);
  char ici[kKivoPathBufferSize];
  // Read before SetApplicationPath moves to the application folder; read after it, the two paths
  // would match whatever the handler had done.
  KivoGetCurrentFolderPath(ici);
  SetApplicationPath();
  char application[kKivoPathBufferSize];
  KivoGetCurrentFolderPath(application);
  EXPECT_STREQ(ici, application) << "the application folder is current again";
}

TEST_F(DocumentRequests, ARefusedPageIsNeitherRecordedNorMarksTheDocument) {
  // The request itself succeeds even when its page is refused; the refusal shows only in the page
  // count and the errors.
  EXPECT_EQ(Open({Path("absent.png")}), std::vector<OSErr>{noErr});
  EXPECT_EQ(ListePages.NbPages, 0);
  EXPECT_EQ(ListePages.Modifie, 0);
  EXPECT_TRUE(Recents().empty());
  EXPECT_FALSE(Errors().empty()) << "AjoutePage says why";
}

TEST_F(DocumentRequests, ListDocumentsOpenWhateverTheCaseOfTheirExtension) {
  SaveDocument("Score.LFS");
  SaveDocument("other.lfs");
  // The document in hand is modified: the first request asks, the second
  // (the first document just loaded, unmodified) does not.
  ASSERT_TRUE(AjoutePage(root_.c_str(), "deux.pdf"));
  MarqueDocumentModifie();
  EXPECT_EQ(Open({Path("Score.LFS"), Path("other.lfs")}), (std::vector<OSErr>{noErr, noErr}));
  EXPECT_EQ(gQuestions, 1);
  EXPECT_STREQ(ListePages.NomDocument, "other.lfs") << "the second replaces the first";
  // One page, not two: loading a list document replaces the pages in hand, here deux.pdf, and does
  // not append to them.
  ASSERT_EQ(ListePages.NbPages, 1);
  EXPECT_STREQ(PageDuDocument(0)->NomFichier, "page.png");
  // Cancelled at the save question: the document in hand stays.
  MarqueDocumentModifie();
  gReponse = 2;
  Open({Path("Score.LFS")});
  EXPECT_STREQ(ListePages.NomDocument, "other.lfs");
}

TEST_F(DocumentRequests, QuitAsksToSaveAndACancelGivesMinus128) {
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  MarqueDocumentModifie();
  gReponse = 2;
  EXPECT_EQ(AEQuitte(nullptr, nullptr, 0), userCanceledErr);
  EXPECT_EQ(gQuestions, 1);
  EXPECT_EQ(ListePages.NbPages, 1) << "nothing closed";
  // Through the handler table the quit request runs AEQuitte.
  ASSERT_EQ(KivoOpenDocumentEvent(nullptr, kKivoQuitRequest), 1);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(highLevelEventMask, &e));
  // The answer is still 2, so AEQuitte cancels again, yet noErr comes back here. The second
  // question, not this result, shows that the handler ran.
  EXPECT_EQ(AEProcessEvent(&e), noErr);
  EXPECT_EQ(gQuestions, 2);
  // Not modified: the process ends with status 0.
  MarqueDocumentNonModifie();
  // The exit happens in a child process, so the test program itself goes on.
  EXPECT_EXIT(AEQuitte(nullptr, nullptr, 0), ::testing::ExitedWithCode(0), "");
}

TEST_F(DocumentRequests, DroppedFilesAddPagesOrLoadTheDocument) {
  SaveDocument("Dropped.LFS");
  char avant[kKivoPathBufferSize];
  // Taken after SaveDocument, so the comparison at the end covers the drops alone.
  KivoGetCurrentFolderPath(avant);
  DeposeFichier(nullptr, Point{0, 0}, Path("page.png").c_str(), 0);
  ASSERT_EQ(ListePages.NbPages, 1);
  EXPECT_EQ(ListePages.Modifie, 1);
  // SaveDocument left no entry of its own: saving under a name already set does not record the
  // file.
  EXPECT_EQ(Recents(), std::vector<std::string>{"page.png"});
  DeposeFichier(nullptr, Point{0, 0}, Path("absent.tif").c_str(), 0);
  EXPECT_EQ(Recents(), std::vector<std::string>{"page.png"}) << "a refused page is not recorded";
  DeposeFichier(nullptr, Point{0, 0}, Path("Dropped.LFS").c_str(), 0);
  // Only the list document asks, because the first drop left the document modified; adding pages
  // replaces nothing and asks nothing.
  EXPECT_EQ(gQuestions, 1);
  EXPECT_STREQ(ListePages.NomDocument, "Dropped.LFS");
  char apres[kKivoPathBufferSize];
  KivoGetCurrentFolderPath(apres);
  EXPECT_STREQ(apres, avant) << "the current folder is given back";
}

// A file that is no image: one alert, no page, the document as it was.
TEST_F(DocumentRequests, AFileThatIsNoImageGivesOneAlertAndNoPage) {
  // The first 8 bytes of a PNG are its signature, so the "header only.png" case looks like an
  // image at its start and has nothing after it.
  const std::string png = ReadFileText(Path("page.png"));
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"garbage.png", "this is no image at all, only words"},
      {"header only.png", png.substr(0, 8)},
      {"zeros.jpg", std::string(600, '\0')},
      {"words.pdf", "%PDF-1.4 and then nothing a reader can use"},
  };
  for (const bool avecPage : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (avecPage ? " after a page" : " first"));
      // SetUp runs once for all eight rounds, so each round empties the document and clears its
      // modified mark itself.
      VideDocument();
      MarqueDocumentNonModifie();
      if (avecPage) {
        ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
        MarqueDocumentNonModifie();
      }
      // The unnamed stream is destroyed at the end of this statement, which closes the file before
      // Open reads it.
      std::ofstream(Path(c.name), std::ios::binary) << c.bytes;
      Errors().clear();
      EXPECT_EQ(Open({Path(c.name)}), std::vector<OSErr>{noErr});
      // (This fixture has no application folder for the handler to go back to.)
      std::vector<std::string> alertes;
      for (const std::string& e : Errors())
        if (e.find("Can't set application path") == std::string::npos) alertes.push_back(e);
      EXPECT_EQ(alertes.size(), 1u) << "one alert: " << ::testing::PrintToString(alertes);
      EXPECT_EQ(ListePages.NbPages, avecPage ? 1 : 0) << "no page for it";
      if (avecPage) {
        EXPECT_EQ(ListePages.PageCourante, 0);
      }
      // Checked both ways: an image is shown when a page came before, and none when the document
      // is empty.
      EXPECT_EQ(ListePages.ImageCourante != nullptr, avecPage) << "the page shown before is shown again";
      EXPECT_EQ(ListePages.Modifie, 0) << "nothing to save";
      EXPECT_EQ(gQuestions, 0);
    }
  }
}

// The save question names an untitled document as the page window does.
TEST_F(DocumentRequests, TheSaveQuestionNamesAnUntitledDocument) {
  std::vector<std::string> asked;
  // The hook is a lambda without captures, as a plain function pointer requires, so it reaches the
  // local list through this static pointer.
  static std::vector<std::string>* gAsked = nullptr;
  gAsked = &asked;
  crochets_.QuestionSauvegarde = [](const char* nom) -> int16_t {
    gAsked->emplace_back(nom);
    // Cancelling saves nothing and leaves the document modified, so the second call asks again,
    // this time with the name set in between.
    return 2;
  };
  DefinitCrochetsDocument(&crochets_);
  ASSERT_TRUE(AjoutePage(root_.c_str(), "page.png"));
  MarqueDocumentModifie();
  EXPECT_FALSE(DemandeSauveDocument());
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", "Sonate.lfs");
  EXPECT_FALSE(DemandeSauveDocument());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "Untitled document");
  EXPECT_EQ(asked[1], "Sonate.lfs");
  // The list dies with this test, so the static pointer must not keep its address.
  gAsked = nullptr;
}

}  // namespace
