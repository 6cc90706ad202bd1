// The document commands that reach outside the page list: the page clipboard, scanning through the scanner program, the image-quality dialogs and the about box.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "app/commands/commands.h"
#include "app/commands/commands.h"
#include "app/dialog_context.h"
#include "app/document_requests.h"
#include "app/external_programs.h"
#include "app/external_programs.h"
#include "app/file_dialogs.h"
#include "app/page_clipboard.h"
#include "app/page_window.h"
#include "app/quality_dialogs.h"
#include "app/scanner_link.h"
#include "program/startup/about_box.h"
#include "program/startup/main_application.h"
#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/lfs_file.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "documents/recent_files.h"
#include "recognition/command_areas.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_quality.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/app_folders.h"
#include "services/application_colours.h"
#include "services/temporary_files.h"
#include "tests/app/support/dialog_fixture.h"
#include "tests/documents/support/page_files.h"
#include "tests/support/folder_contents.h"
#include "tests/support/live_objects.h"
#include "tests/support/long_paths.h"
#include "tests/support/reference_png.h"
#include "tests/support/step_watch.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/ui/apple_events.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/scrap.h"
#include "toolkit/ui/window_accessors.h"

// Wrapped by the linker for this program (tests/app/CMakeLists.txt): the
// write of a set-aside record's line, which fails as on a full disk, and
// the addition of a page, which the document refuses, while the test asks.
extern "C" ssize_t __real_pwrite(int fd, const void* octets, size_t n, off_t position);
extern "C" bool __real__Z10AjoutePagePKcS0_(const char* dossier, const char* nom);

namespace {

bool gLigneRecordPleine = false;
int gEchecsLigneRecord = 0;
bool gPageRefusee = false;
// The folder of the records (the temporary folder) while the line's write fails.
std::string gDossierRecords;

// Whether the open file is a record of a file set aside, once it has its
// name: a "Replaced-" file of the records' folder, known by its identity (a
// record is written whole before its name is made, and its descriptor keeps
// showing no name).
bool EstRecordNomme(int fd) {
  struct stat ouvert {};
  if (fstat(fd, &ouvert) != 0 || !S_ISREG(ouvert.st_mode)) return false;
  std::error_code erreur;
  for (const auto& e : std::filesystem::directory_iterator(gDossierRecords, erreur)) {
    struct stat nomme {};
    if (e.path().filename().string().rfind("Replaced-", 0) == 0 && lstat(e.path().c_str(), &nomme) == 0 &&
        nomme.st_dev == ouvert.st_dev && nomme.st_ino == ouvert.st_ino)
      return true;
  }
  return false;
}

}  // namespace

extern "C" ssize_t __wrap_pwrite(int fd, const void* octets, size_t n, off_t position) {
  if (gLigneRecordPleine && EstRecordNomme(fd)) {
    ++gEchecsLigneRecord;
    errno = ENOSPC;
    return -1;
  }
  return __real_pwrite(fd, octets, n, position);
}

// bool AjoutePage(const char*, const char*)
extern "C" bool __wrap__Z10AjoutePagePKcS0_(const char* dossier, const char* nom) {
  return !gPageRefusee && __real__Z10AjoutePagePKcS0_(dossier, nom);
}

namespace {

std::string Text(const std::string& chemin) {
  std::ifstream in(chemin);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
std::string Source(const char* nom) { return Text(std::string(ZINT_TEST_DATA "/../../resources/") + nom); }
// The version resource, which the build makes from the project's version.
std::string SourceVersion() { return Text(ZINT_BUILD_DIR "/resources/zint_version.r"); }

// The clipboard holds one page: the file `nom` of `dossier`, its first page,
// with the settings of a new page.
void MetPageAuPressePapiers(const std::string& dossier, const std::string& nom) {
  PageDocument page;
  InitPageDocument(&page);
  page.Icone = nullptr;
  std::snprintf(page.LibPath, sizeof page.LibPath, "%s", dossier.c_str());
  std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", nom.c_str());
  page.NumPage = 1;
  uint8_t entree[kTailleEnteteScrap];
  ASSERT_EQ(EcritPageScrap(&page, entree, sizeof entree), kTailleEnteteScrap);
  ZeroScrap();
  Putscrap(sizeof entree, kTypeScrapPage, entree);
}

// Dialogs on a headless screen, the application's file dialogs and strings,
// and an empty document whose pages are PNG files of a private folder.
class PageCommands : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(Source("zint.r") + SourceVersion() + Source("zint_strings.r") + Source("zint_dialogs.r") +
          Source("zint_files.r"));
    KivoInstallImageDecoding();
    InitCouleursApplication();
    InitReglagesDefaut();
    EffacePortees();
    InitPreferences(&PreferencesApplication);
    ListePages = ListePagesRecord{};
    InitConfigReconnaissance(&ListePages.Config);
    DisposeAnnulation();
    DefinitLargeurIcones(0);
    OublieFichiersRecents();
    KivoResetScrap();
    PushPath();
  }
  void TearDown() override {
    PopPath();
    KivoSetFilePanelProcs(nullptr, nullptr);
    DefinitProgrammeScanner(nullptr);
    OublieDossierScan();
    DisposeAnnulation();
    VideDocument();
    EffacePortees();
    LibereVuePage();
    KivoResetScrap();
    OublieFichiersRecents();
    EXPECT_EQ(NbOffscreensVivants(), 0) << "an image was left alive";
    EXPECT_EQ(NbFichiersTemporaires(), 0) << "a spool was left open";
    AppDialogLayer::TearDown();
  }
  // Adds a page: a PNG of the folder with a black bar at the given column.
  void AddPage(const char* nom, int colonne) {
    MakePng(pages_.file(nom), 60, 80, colonne, 10, colonne + 8, 70);
    ASSERT_TRUE(AjoutePage(pages_.path().c_str(), nom)) << nom;
  }
  static std::string Names() {
    std::string s;
    for (int16_t i = 0; i < ListePages.NbPages; ++i) s += std::string(s.empty() ? "" : " ") + PageDuDocument(i)->NomFichier;
    return s;
  }
  TempFolder pages_;
};

// --- The page clipboard ---

// A page cut and pasted back comes with its settings and a copy of its
// areas of its own: the clipboard keeps its copy, whatever becomes of the
// pasted page's.
TEST_F(PageCommands, APastedPageHasItsOwnCopyOfTheAreas) {
  AddPage("one.png", 10);
  AddPage("two.png", 30);
  ASSERT_TRUE(SelectionnePage(0, false));
  PageDocument* premiere = PageDuDocument(0);
  premiere->NbRotations = 2;
  premiere->Seuil = 123456;
  ASSERT_EQ(AjouteAireCommande(0), 0);
  ASSERT_EQ(AjouteAireCommande(0), 1);
  *AireDeLaPage(0, 0) = AireCommande{Rect{1, 2, 3, 4}, 1, 0};
  *AireDeLaPage(0, 1) = AireCommande{Rect{5, 6, 7, 8}, kAireImposeGlyphe, 66};
  Coupe();
  EXPECT_TRUE(PageDansScrap());
  ASSERT_EQ(Names(), "two.png");
  for (int fois = 0; fois < 2; ++fois) {
    SCOPED_TRACE(fois);
    Colle();
    ASSERT_EQ(ListePages.NbPages, 2);
    EXPECT_EQ(Names(), "one.png two.png") << "pasted at the current page";
    const PageDocument* collee = PageDuDocument(ListePages.PageCourante);
    EXPECT_EQ(collee->NbRotations, 2);
    EXPECT_EQ(collee->Seuil, 123456);
    ASSERT_NE(collee->Aires, nullptr);
    ASSERT_EQ(GetHandleSize(collee->Aires), 32);
    auto* aires = reinterpret_cast<AireCommande*>(*collee->Aires);
    EXPECT_EQ(aires[1].Zone.right, 8);
    EXPECT_EQ(aires[1].Glyphe, 66u);
    // Changing the pasted page's areas leaves the clipboard's as they were.
    aires[1].Glyphe = 99;
    EXPECT_TRUE(ListePages.Modifie);
    // Undo takes the paste back.
    Annule();
    EXPECT_EQ(Names(), "two.png");
  }
}

// Paste Over Page puts the clipboard's page in the current page's place,
// also the last one's, and undo brings the replaced page back. A page is
// pasted over itself, but never beside itself: a paste the document refuses
// changes nothing, its undo included.
TEST_F(PageCommands, PasteOverTheLastPageKeepsItLastAndUndoBringsItBack) {
  AddPage("one.png", 10);
  AddPage("two.png", 30);
  AddPage("three.png", 40);
  AddPage("four.png", 50);
  Coupe();
  ASSERT_EQ(Names(), "one.png two.png three.png");
  ASSERT_TRUE(SelectionnePage(2, false));
  ColleRemplace();
  EXPECT_EQ(Names(), "one.png two.png four.png");
  EXPECT_EQ(ListePages.PageCourante, 2);
  ASSERT_TRUE(SelectionnePage(1, false));
  ColleRemplace();
  EXPECT_EQ(Names(), "one.png two.png four.png") << "four.png is a page already";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "'four.png' is already a page of the document.");
  Annule();
  EXPECT_EQ(Names(), "one.png two.png three.png") << "undo brings the replaced page back";
  ASSERT_TRUE(SelectionnePage(0, false));
  Copie();
  ColleRemplace();
  EXPECT_EQ(Names(), "one.png two.png three.png") << "over itself";
  EXPECT_EQ(ListePages.PageCourante, 0);
  // Cut moves the page to the clipboard; delete does not touch the clipboard.
  ASSERT_TRUE(SelectionnePage(1, false));
  Coupe();
  EXPECT_EQ(Names(), "one.png three.png");
  SupprimePage();
  EXPECT_EQ(ListePages.NbPages, 1);
  Colle();
  EXPECT_EQ(ListePages.NbPages, 2);
  EXPECT_STREQ(PageDuDocument(ListePages.PageCourante)->NomFichier, "two.png");
}

// A pasted page's file name is read as every way in reads it: a name with a
// folder part is the page it names, and one that names no file is refused
// with its reason, the document and its undo left as they were.
TEST_F(PageCommands, APastedPagesFileNameIsThePageItNames) {
  const std::string d = pages_.path().string();
  std::filesystem::create_directories(pages_.path() / "sub");
  MakePng(pages_.file("two.png"), 60, 80, 30, 10, 38, 70);
  const struct {
    const char* commande;
    void (*colle)();
    std::string dossier, nom;
    const char* pages;  // the document's pages after it, or null when refused
  } cas[] = {
      {"Insert Page", Colle, d + "/sub", "../two.png", "two.png one.png"},
      {"Paste Over Page", ColleRemplace, d + "/sub", "../two.png", "two.png"},
      {"Insert Page", Colle, "", d + "/two.png", "two.png one.png"},
      {"Insert Page", Colle, d, "sub/", nullptr},
      {"Paste Over Page", ColleRemplace, d + "/sub", "..", nullptr},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.commande) + ": '" + c.dossier + "' '" + c.nom + "'");
    VideDocument();
    DisposeAnnulation();
    AddPage("one.png", 10);
    ASSERT_NO_FATAL_FAILURE(MetPageAuPressePapiers(c.dossier, c.nom));
    errors.clear();
    c.colle();
    if (!c.pages) {
      EXPECT_EQ(Names(), "one.png");
      EXPECT_EQ(errors, std::vector<std::string>{"'" + c.nom + "' in '" + c.dossier +
                                                  "' is not added: that name names no file."});
      EXPECT_FALSE(AnnulationPossible()) << "the undo as it was";
      continue;
    }
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(Names(), c.pages);
    const PageDocument* collee = PageDuDocument(0);
    EXPECT_EQ(std::string(collee->LibPath), d);
    EXPECT_STREQ(collee->NomFichier, "two.png");
    EXPECT_NE(ListePages.ImageCourante, nullptr) << "the page's image";
  }
}

TEST_F(PageCommands, ADamagedClipboardEntryIsRefusedBeforeAnythingIsRead) {
  AddPage("one.png", 10);
  ASSERT_EQ(AjouteAireCommande(0), 0);
  uint8_t entree[kTailleEnteteScrap + 16];
  ASSERT_EQ(EcritPageScrap(PageDuDocument(0), entree, sizeof entree), kTailleEnteteScrap + 16);
  // The entry's page is no page of the document.
  AddPage("two.png", 30);
  ASSERT_TRUE(SelectionnePage(0, false));
  SupprimePageCourante();
  const int16_t moinsUn = -1;
  const int16_t deux = 2;
  struct {
    const char* quoi;
    int32_t taille;
    const int16_t* compte;  // written over the count when not null
    bool lue;
  } cas[] = {
      {"whole", kTailleEnteteScrap + 16, nullptr, true},
      {"cut in the page record", 600, nullptr, false},
      {"cut in the areas", kTailleEnteteScrap + 8, nullptr, false},
      {"a count beyond the size", kTailleEnteteScrap + 16, &deux, false},
      {"a negative count", kTailleEnteteScrap, &moinsUn, false},
  };
  for (const auto& c : cas) {
    uint8_t copie[sizeof entree];
    std::memcpy(copie, entree, sizeof entree);
    if (c.compte) std::memcpy(copie + kTaillePageScrap, c.compte, 2);
    PageDocument page{};
    EXPECT_EQ(LitPageScrap(copie, c.taille, &page), c.lue) << c.quoi;
    if (page.Aires) DisposeHandle(page.Aires);
    // Paste ignores such an entry.
    ZeroScrap();
    Putscrap(c.taille, kTypeScrapPage, copie);
    Colle();
    ColleRemplace();
    EXPECT_EQ(ListePages.NbPages, c.lue ? 2 : 1) << c.quoi;
    while (ListePages.NbPages > 1) SupprimePageCourante();
  }
  // Names without their zero byte are ended within their fields.
  std::memset(entree + 6, 'x', 781 + 255);
  PageDocument page{};
  ASSERT_TRUE(LitPageScrap(entree, sizeof entree, &page));
  EXPECT_EQ(std::strlen(page.LibPath), 780u);
  EXPECT_EQ(std::strlen(page.NomFichier), 254u);
  DisposeHandle(page.Aires);
  // An empty clipboard pastes nothing; paste over keeps the page.
  ZeroScrap();
  ColleRemplace();
  EXPECT_EQ(ListePages.NbPages, 1);
}

// A page from the clipboard (another program's entry, or a damaged one) has
// its loading settings held to the program's ranges, as a document's pages do:
// a despeckle level of 32767 would make its loading walk for minutes.
TEST_F(PageCommands, APastedPagesSettingsAreHeldToTheirRanges) {
  AddPage("one.png", 10);
  PageDocument* source = PageDuDocument(0);
  source->Depoussiere = 7;
  source->NiveauDepoussiere = 32767;
  source->NbRotations = -6;
  source->Seuil = -1;
  uint8_t entree[kTailleEnteteScrap];
  ASSERT_EQ(EcritPageScrap(source, entree, sizeof entree), kTailleEnteteScrap);
  PageDocument page{};
  ASSERT_TRUE(LitPageScrap(entree, sizeof entree, &page));
  EXPECT_EQ(page.Depoussiere, 1);
  EXPECT_EQ(page.NiveauDepoussiere, 5);
  EXPECT_EQ(page.NbRotations, 3);
  EXPECT_EQ(page.Seuil, 0);
  EXPECT_STREQ(page.NomFichier, "one.png");
}

// A page an older program put on the clipboard does not say whose its PDF
// scale is (its record's byte for it is 0). One such page, its PDF page lying sideways in its file and turned
// upright at the scale that program rendered it at (1: the page's height as
// it lay), is pasted at the size of its upright file's page (within 3 %),
// not 1.41 times smaller; cut and pasted again by this program, it keeps
// the scale and size it had.
TEST_F(PageCommands, APastedPdfPageIsReadAtTheSizeItWasCopiedAt) {
  const std::string anciens = std::string(ZINT_TEST_DATA) + "/documents/old-documents/";
  for (const char* pdf : {"small-staves-sideways-turned.pdf", "small-staves-upright.pdf"})
    std::filesystem::copy_file(anciens + pdf, pages_.file(pdf));
  // The staff search measures with the document's tuning values.
  InitReglagesDefaut();
  ASSERT_TRUE(AjoutePage(pages_.path().c_str(), "small-staves-upright.pdf"));
  const int16_t largeur = KivoOffscreenWidth(ListePages.ImageCourante);
  const int16_t hauteur = KivoOffscreenHeight(ListePages.ImageCourante);
  ASSERT_GT(PageDuDocument(0)->ForceEchellePdf, 1.4f) << "rendered again at 14 pixels an interline";

  PageDocument ancienne = *PageDuDocument(0);
  std::snprintf(ancienne.NomFichier, sizeof ancienne.NomFichier, "%s", "small-staves-sideways-turned.pdf");
  ancienne.NbRotations = 3;
  ancienne.ForceEchellePdf = 1.0f;
  uint8_t entree[kTailleEnteteScrap];
  ASSERT_EQ(EcritPageScrap(&ancienne, entree, sizeof entree), kTailleEnteteScrap);
  entree[kOctetSensEchellePdf] = 0;
  ZeroScrap();
  ASSERT_GT(Putscrap(sizeof entree, kTypeScrapPage, entree), -1);
  Colle();
  ASSERT_EQ(ListePages.NbPages, 2);
  const PageDocument* collee = PageDuDocument(ListePages.PageCourante);
  ASSERT_STREQ(collee->NomFichier, "small-staves-sideways-turned.pdf");
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_NEAR(KivoOffscreenWidth(ListePages.ImageCourante), largeur, largeur * 3 / 100) << "the upright file's width";
  EXPECT_NEAR(KivoOffscreenHeight(ListePages.ImageCourante), hauteur, hauteur * 3 / 100) << "the upright file's height";
  const float echelle = collee->ForceEchellePdf;
  const int16_t largeurCollee = KivoOffscreenWidth(ListePages.ImageCourante);
  const int16_t hauteurCollee = KivoOffscreenHeight(ListePages.ImageCourante);

  Coupe();
  ASSERT_EQ(ListePages.NbPages, 1);
  Colle();
  ASSERT_EQ(ListePages.NbPages, 2);
  collee = PageDuDocument(ListePages.PageCourante);
  ASSERT_STREQ(collee->NomFichier, "small-staves-sideways-turned.pdf");
  EXPECT_FLOAT_EQ(collee->ForceEchellePdf, echelle);
  EXPECT_EQ(KivoOffscreenWidth(ListePages.ImageCourante), largeurCollee);
  EXPECT_EQ(KivoOffscreenHeight(ListePages.ImageCourante), hauteurCollee);
}

// The clipboard's page says whose its PDF scale is: its record's byte
// kOctetSensEchellePdf holds its meaning plus 1, and the scale is kept as
// the page held it, bit for bit. A byte of 0 (an older program's entry) or
// one that is no meaning reads as an older program's scale; an entry cut
// short, before or after that byte, is refused.
TEST_F(PageCommands, AClipboardEntrySaysWhoseItsPdfScaleIs) {
  AddPage("one.png", 10);
  const struct {
    uint8_t sens;
    float force;
  } pages[] = {
      {kEchellePdfAutomatique, 1.4284955f},
      {kEchellePdfAutomatique, 0.0f},
      {kEchellePdfChoisie, 0.8f},
      {kEchellePdfAncienne, 1.0f},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(testing::Message() << "meaning " << int{p.sens} << ", scale " << p.force);
    PageDocument source = *PageDuDocument(0);
    source.SensEchellePdf = p.sens;
    source.ForceEchellePdf = p.force;
    uint8_t entree[kTailleEnteteScrap];
    ASSERT_EQ(EcritPageScrap(&source, entree, sizeof entree), kTailleEnteteScrap);
    EXPECT_EQ(entree[kOctetSensEchellePdf], p.sens + 1);
    PageDocument page{};
    ASSERT_TRUE(LitPageScrap(entree, sizeof entree, &page));
    EXPECT_EQ(page.SensEchellePdf, p.sens);
    EXPECT_EQ(std::memcmp(&page.ForceEchellePdf, &p.force, sizeof p.force), 0);
    EXPECT_STREQ(page.NomFichier, "one.png");
  }
  const struct {
    const char* quoi;
    uint8_t octet;
    float force;
    uint8_t sens;  // once read
  } octets[] = {
      {"an older program's page", 0, 1.0f, kEchellePdfAncienne},
      {"an older program's page without a scale", 0, 0.0f, kEchellePdfAutomatique},
      {"a byte that is no meaning", 4, 1.0f, kEchellePdfAncienne},
      {"the last byte", 255, 0.8f, kEchellePdfAncienne},
      {"the user's, without a scale", 1 + kEchellePdfChoisie, 0.0f, kEchellePdfAutomatique},
  };
  for (const auto& o : octets) {
    SCOPED_TRACE(o.quoi);
    PageDocument source = *PageDuDocument(0);
    source.ForceEchellePdf = o.force;
    uint8_t entree[kTailleEnteteScrap];
    ASSERT_EQ(EcritPageScrap(&source, entree, sizeof entree), kTailleEnteteScrap);
    entree[kOctetSensEchellePdf] = o.octet;
    PageDocument page{};
    ASSERT_TRUE(LitPageScrap(entree, sizeof entree, &page));
    EXPECT_EQ(page.SensEchellePdf, o.sens);
    EXPECT_EQ(page.ForceEchellePdf, o.force);
  }
  PageDocument source = *PageDuDocument(0);
  source.SensEchellePdf = kEchellePdfChoisie;
  source.ForceEchellePdf = 0.8f;
  uint8_t entree[kTailleEnteteScrap];
  ASSERT_EQ(EcritPageScrap(&source, entree, sizeof entree), kTailleEnteteScrap);
  for (const int32_t taille : {kOctetSensEchellePdf, kOctetSensEchellePdf + 1, kTailleEnteteScrap - 1}) {
    PageDocument page{};
    page.ForceEchellePdf = 2.0f;
    EXPECT_FALSE(LitPageScrap(entree, taille, &page)) << taille << " bytes";
    EXPECT_EQ(page.ForceEchellePdf, 2.0f) << "the page untouched";
  }
}

// A PDF page turned a quarter from how its file lays it, whose scale a
// document says is the user's (0.8, which renders it 1174 x 1660, or 0.5)
// or the automatic rule's: Cut then Paste gives it back at the same scale,
// with the same meaning, at the same size, and the next save writes the
// scale as whose it is. (The clipboard once said nothing of it: the user's
// 0.8 pasted was measured again as an older program's scale, 2097 x 2965,
// and the user's 0.5 was saved as the automatic rule's measure.)
TEST_F(PageCommands, APastedPdfPageKeepsItsScaleAndWhoseItIs) {
  const std::string anciens = std::string(ZINT_TEST_DATA) + "/documents/old-documents/";
  std::filesystem::copy_file(anciens + "small-staves-sideways-turned.pdf", pages_.file("sideways.pdf"));
  std::string document = Text(anciens + "saved-before-turned-pdf-scale.lfs");
  document.replace(document.find("DOCDIR"), 6, pages_.path().string());
  document.replace(document.find("small-staves-sideways-turned.pdf"), 32, "sideways.pdf");
  const size_t echelle = document.find("ForceEchellePdf 1.000");
  ASSERT_NE(echelle, std::string::npos);
  const struct {
    const char* force;  // the document's scale keys
    uint8_t sens;
    const char* ecrit;  // how the next save writes it (the measure follows)
  } cas[] = {
      {"ForceEchellePdf 0.800 EchellePdfMesuree 0.000", kEchellePdfChoisie,
       "ForceEchellePdf 0.800 \n\t \t \t EchellePdfMesuree 0.000 "},
      {"ForceEchellePdf 0.5 EchellePdfMesuree 0", kEchellePdfChoisie,
       "ForceEchellePdf 0.500 \n\t \t \t EchellePdfMesuree 0.000 "},
      {"ForceEchellePdf 0 EchellePdfMesuree 0", kEchellePdfAutomatique,
       "ForceEchellePdf 0.000 \n\t \t \t EchellePdfMesuree "},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.force);
    std::string texte = document;
    texte.replace(echelle, 21, c.force);
    std::ofstream(pages_.file("doc.lfs")) << texte;
    ASSERT_TRUE(ChargeDocumentLfs(pages_.path().c_str(), "doc.lfs", true));
    ASSERT_EQ(ListePages.NbPages, 1);
    ASSERT_EQ(PageDuDocument(0)->NbRotations, 3);
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    const float force = PageDuDocument(0)->ForceEchellePdf;
    ASSERT_EQ(PageDuDocument(0)->SensEchellePdf, c.sens);
    const int16_t largeur = KivoOffscreenWidth(ListePages.ImageCourante);
    const int16_t hauteur = KivoOffscreenHeight(ListePages.ImageCourante);

    Coupe();
    ASSERT_EQ(ListePages.NbPages, 0);
    Colle();
    ASSERT_EQ(ListePages.NbPages, 1);
    const PageDocument* collee = PageDuDocument(0);
    ASSERT_STREQ(collee->NomFichier, "sideways.pdf");
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    EXPECT_EQ(collee->ForceEchellePdf, force);
    EXPECT_EQ(collee->SensEchellePdf, c.sens);
    EXPECT_EQ(KivoOffscreenWidth(ListePages.ImageCourante), largeur);
    EXPECT_EQ(KivoOffscreenHeight(ListePages.ImageCourante), hauteur);

    ASSERT_TRUE(SauveDocumentLfs(false));
    const std::string sauve = Text(pages_.file("doc.lfs"));
    const size_t trouve = sauve.find(c.ecrit);
    ASSERT_NE(trouve, std::string::npos) << c.ecrit << "\n" << sauve;
    if (c.sens == kEchellePdfAutomatique) {
      const size_t figure = sauve.find("EchellePdfMesuree ", trouve) + 18;
      EXPECT_EQ(std::strtof(sauve.c_str() + figure, nullptr), force) << "the measure itself";
    }
  }
}

// --- The Image menu ---

// Invert Video shows the page's negative, white ink on a black ground, and
// the page list's icon shows it too.
TEST_F(PageCommands, InvertVideoShowsTheNegativeAndItsIcon) {
  DefinitLargeurIcones(20);
  AddPage("one.png", 10);
  ASSERT_NE(PageDuDocument(0)->Icone, nullptr);
  EXPECT_LT(PourcentageEncre(PageDuDocument(0)->Icone), 50.0f);
  GereMenuImage(7);
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_EQ(PageDuDocument(0)->VideoInverse, 1);
  int64_t compte[256] = {};
  const uint8_t* base = GetPixelsOffscreen(ListePages.ImageCourante);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 60; ++x) ++compte[base[static_cast<size_t>(y) * PixelsRowBytes + x]];
  EXPECT_EQ(compte[CouleurMarge], 0) << "no margin mark: the ground is the page's own";
  EXPECT_EQ(compte[CouleurNoir], 60 * 80 - 8 * 60) << "the ground is black";
  EXPECT_EQ(compte[CouleurBlanc], 8 * 60) << "the bar is white";
  ASSERT_NE(PageDuDocument(0)->Icone, nullptr);
  EXPECT_GT(PourcentageEncre(PageDuDocument(0)->Icone), 50.0f) << "the icon shows the negative";
  DefinitLargeurIcones(0);
}

// --- Opening an image file ---

TEST_F(PageCommands, AnImageChosenInTheOpenDialogBecomesAPage) {
  MakePng(pages_.file("chosen.png"), 60, 80, 10, 10, 18, 70);
  static std::string chemin;
  chemin = pages_.file("chosen.png");
  KivoSetFilePanelProcs(
      [](const char*, void (*choisi)(const char*, void*), void* contexte) -> int16_t {
        choisi(chemin.c_str(), contexte);
        return 1;
      },
      nullptr);
  // The preference shows the new page's quality; Return closes it.
  PreferencesApplication.AccicheQualiteNllePage = 1;
  session_.play(KivoStep::Key(kVKReturn, 13));
  OuvreFichierDialogue();
  EXPECT_EQ(session_.pending(), 0u) << "the quality dialog was shown";
  EXPECT_EQ(FrontWindow(), nullptr);
  ASSERT_EQ(ListePages.NbPages, 1);
  EXPECT_EQ(PageDuDocument(0)->QualiteConnue, 1);
  EXPECT_STREQ(PageDuDocument(0)->NomFichier, "chosen.png");
  EXPECT_EQ(std::filesystem::path(PageDuDocument(0)->LibPath), std::filesystem::path(pages_.path().string() + "/"));
  EXPECT_TRUE(ListePages.Modifie);
  ASSERT_GE(FichiersRecents.Nombre, 1);
  EXPECT_STREQ(FichiersRecents.Entrees[0].Nom, "chosen.png");
  // Cancel adds nothing.
  KivoSetFilePanelProcs(nullptr, nullptr);
  OuvreFichierDialogue();
  EXPECT_EQ(ListePages.NbPages, 1);
}

// --- Where the choosers start ---

// The folder a panel was given to start in.
std::string DossierPanneau(int32_t id) {
  char chemin[kKivoPathBufferSize] = "";
  if (!KivoGetDirPath(id, chemin)) return "?";
  std::string s = chemin;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}
std::string gDepart;   // where the last panel started
std::string gChoisi;   // the path it answers; empty: cancelled
int16_t PanneauOuverture(const char*, void (*choisi)(const char*, void*), void* contexte) {
  gDepart = DossierPanneau(KivoGetOpenPanelFolder());
  if (gChoisi.empty()) return 0;
  choisi(gChoisi.c_str(), contexte);
  return 1;
}
int16_t PanneauSauvegarde(const char*, const char*, const char*, char* chemin, size_t taille, int16_t* format) {
  gDepart = DossierPanneau(KivoGetSavePanelFolder());
  if (format) *format = 0;
  std::snprintf(chemin, taille, "%s", gChoisi.c_str());
  return gChoisi.empty() ? 0 : 1;
}

// Every chooser starts in the folder last used for its kind of file, else
// in the user's documents folder, whatever folder is current (the program
// works in its installation's folder).
TEST_F(PageCommands, EachChooserStartsWhereItsKindOfFileWasLastUsed) {
  TempFolder racine;
  const std::filesystem::path installation = racine.path() / "ZInT", documents = racine.path() / "Documents",
                              images = racine.path() / "images", listes = racine.path() / "listes",
                              programmes = racine.path() / "programmes";
  for (const auto& d : {installation, documents, images, listes, programmes}) std::filesystem::create_directories(d);
  MakePng((images / "page.png").string(), 60, 80, 10, 10, 18, 70);
  std::ofstream((listes / "suite.lfs").string()) << "DebutDocument DebutListe FinListe FinDocument\n";
  ASSERT_EQ(KivoChdir(documents.c_str()), 0);
  KivoGetVolAndDir(&DossiersApplication.Documents.volume, &DossiersApplication.Documents.dossier);
  KivoSetFilePanelProcs(PanneauOuverture, PanneauSauvegarde);
  PreferencesApplication.AccicheQualiteNllePage = 0;
  CrochetsDocument crochets{};
  crochets.QuestionSauvegarde = [](const char*) -> int16_t { return 3; };
  // The document choosers' folder hooks, as the shell installs them.
  crochets.DossierDepartDocuments = DossierDepartDocuments;
  crochets.RetientDossierDocuments = RetientDossierDocuments;
  DefinitCrochetsDocument(&crochets);
  const struct {
    const char* quoi;
    void (*commande)();
    std::filesystem::path depart;
    std::string choix;
  } cas[] = {
      {"the first image", OuvreFichierDialogue, documents, (images / "page.png").string()},
      {"the next image", OuvreFichierDialogue, images, ""},
      {"the first list document", OuvreListeDialogue, documents, (listes / "suite.lfs").string()},
      {"Save As after it", [] { SauveDocumentLfs(true); }, listes, ""},
      {"an editor", [] { EcritConfigEditeurExterne(); }, documents, (programmes / "editeur").string()},
      {"the next editor", [] { EcritConfigEditeurExterne(); }, programmes, ""},
      {"the image chooser kept its own", OuvreFichierDialogue, images, ""},
  };
  for (const auto& c : cas) {
    ASSERT_EQ(KivoChdir(installation.c_str()), 0);
    gDepart.clear();
    gChoisi = c.choix;
    c.commande();
    EXPECT_EQ(gDepart, c.depart.string()) << c.quoi;
  }
  EXPECT_EQ(ListePages.NbPages, 0) << "the list document opened replaced the page";
  KivoSetFilePanelProcs(nullptr, nullptr);
  DefinitCrochetsDocument(nullptr);
  DossiersApplication.Documents = DossierApp{};
  OublieDossiersDialogues();
}

// The open dialog and the other doors (the command line, a drop, the recent
// files) show the page they open the same way: fitted to the page window.
TEST_F(PageCommands, APageOpenedIsFittedWhicheverDoorItCameBy) {
  Start(Source("zint_page_window.r"));
  PreferencesApplication.AccicheQualiteNllePage = 0;
  CreeFenetrePage();
  ASSERT_TRUE(FenetrePageOuverte());
  MakePng(pages_.file("large.png"), 1200, 1600, 100, 100, 120, 1500);
  MakePng(pages_.file("large2.png"), 1200, 1600, 100, 100, 120, 1500);
  static std::string chemin;
  chemin = pages_.file("large.png");
  const struct {
    const char* door;
    void (*open)();
  } doors[] = {{"Open Image", [] {
                  KivoSetFilePanelProcs(
                      [](const char*, void (*choisi)(const char*, void*), void* contexte) -> int16_t {
                        choisi(chemin.c_str(), contexte);
                        return 1;
                      },
                      nullptr);
                  OuvreFichierDialogue();
                  KivoSetFilePanelProcs(nullptr, nullptr);
                }},
               {"the command line", [] {
                  const std::filesystem::path p(chemin.substr(0, chemin.size() - 4) + "2.png");
                  AjouteFichierPages(p.parent_path().c_str(), p.filename().c_str(), true);
                }}};
  for (const auto& d : doors) {
    SCOPED_TRACE(d.door);
    ZoomUnitePage();
    d.open();
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    Rect vue{};
    GetRectVuePage(&vue);
    EXPECT_FLOAT_EQ(ZoomFenetrePage(), ZoomAjuste(1200, 1600, static_cast<int16_t>(vue.right - vue.left),
                                                  static_cast<int16_t>(vue.bottom - vue.top)));
  }
  FermeFenetrePage(GetDialogWindow(FenetrePage()));
  KivoClearControlDefinitions();  // the page window's scroll bars registered theirs
}

// --- Scanning ---

class Scanning : public PageCommands {
 protected:
  void SetUp() override {
    PageCommands::SetUp();
    std::filesystem::create_directories(temporaire_.path());
    ASSERT_EQ(KivoChdir(temporaire_.path().c_str()), 0);
    KivoGetVolAndDir(&DossiersApplication.Temporaire.volume, &DossiersApplication.Temporaire.dossier);
    // The documents folder, where the first scanned page's chooser starts.
    ASSERT_EQ(KivoChdir(pages_.path().c_str()), 0);
    KivoGetVolAndDir(&DossiersApplication.Documents.volume, &DossiersApplication.Documents.dossier);
    DefinitProgrammeScanner(ZINT_TEST_DATA "/scanner/fake_rexton.sh");
    std::snprintf(PreferencesApplication.FileType, sizeof PreferencesApplication.FileType, "png");
    PreferencesApplication.ScanMode = 1;
    PreferencesApplication.CloseRexton = 1;
    PreferencesApplication.AccicheQualiteNllePage = 0;
    setenv("FAKE_SCAN_LOG", log_.c_str(), 1);
    MakePng(image_, 60, 80, 20, 10, 28, 70);
    KivoSetFilePanelProcs(nullptr, SavePanel);
    proposed_.clear();
  }
  void TearDown() override {
    unsetenv("FAKE_SCAN_LOG");
    unsetenv("FAKE_SCAN_IMAGE");
    DossiersApplication.Temporaire = DossierApp{};
    DossiersApplication.Documents = DossierApp{};
    DossiersApplication.Application = DossierApp{};
    PageCommands::TearDown();
  }
  // The save panel: the proposed name is kept, in the current folder.
  static int16_t SavePanel(const char*, const char* nom, const char*, char* chemin, size_t taille, int16_t*) {
    proposed_.emplace_back(nom);
    char dossier[kKivoPathBufferSize];
    KivoGetCurrentFolderPath(dossier);
    std::snprintf(chemin, taille, "%s%s", dossier, nom);
    return 1;
  }
  // The Apple events' handlers, and the application's folder, where the
  // open requests go back to: one of the test's own.
  void InstalleDemandes() {
    ASSERT_TRUE(InstalleAppleEvents());
    PushPath();
    ASSERT_EQ(KivoChdir(installation_.path().c_str()), 0);
    KivoGetVolAndDir(&DossiersApplication.Application.volume, &DossiersApplication.Application.dossier);
    PopPath();
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lignes;
    std::ifstream in(log_);
    for (std::string l; std::getline(in, l);) lignes.push_back(l);
    return lignes;
  }
  // The name the ways in below give the program as a page, and those ways:
  // Open Image's panel choosing it, the desktop's open request, a file
  // dropped, the command line.
  static inline std::string entrant_;
  static void ParOuvrirImage() {
    KivoSetFilePanelProcs([](const char*, void (*choisi)(const char*, void*), void* contexte) -> int16_t {
      choisi(entrant_.c_str(), contexte);
      return 1;
    }, nullptr);
    OuvreFichierDialogue();
  }
  static void ParDemandeDuBureau() {
    ASSERT_EQ(KivoOpenDocumentEvent(entrant_.c_str(), kKivoOpenDocumentRequest), 1);
    EventRecord e{};
    ASSERT_TRUE(GetNextEvent(highLevelEventMask, &e));
    EXPECT_EQ(AEProcessEvent(&e), noErr);
  }
  static void ParDepot() { DeposeFichier(nullptr, Point{}, entrant_.c_str(), 0); }
  static void ParLigneDeCommande() {
    char* argv[] = {const_cast<char*>("ZInT"), entrant_.data()};
    OuvreFichiersArguments(2, argv);
  }
  // The document of the one page a.png, unmarked and with nothing to undo,
  // then `nom` given to the way in `entre` in the interface language
  // `langue`; what it says is in `errors`, and the panels are put back.
  void EntreDansUnDocumentDUnePage(const std::function<void()>& entre, const std::string& nom, int16_t langue) {
    VideDocument();
    DisposeAnnulation();
    const int16_t avant = LangueInterface;
    LangueInterface = kLangueAnglais;
    ASSERT_TRUE(AjoutePage(pages_.path().c_str(), "a.png"));
    MarqueDocumentNonModifie();
    LangueInterface = langue;
    entrant_ = nom;
    errors.clear();
    entre();
    LangueInterface = avant;
    KivoSetFilePanelProcs(nullptr, SavePanel);
  }
  // The folders a scan made in the temporary folder that are still there.
  std::vector<std::string> DossiersScan() const {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(temporaire_.path()))
      if (e.path().filename().string().rfind("Scan-", 0) == 0) noms.push_back(e.path().filename());
    return noms;
  }
  static inline std::vector<std::string> proposed_;
  TempFolder temporaire_, installation_;
  std::string log_ = temporaire_.file("scanner.log");
  std::string image_ = temporaire_.file("scanned.png");
};

TEST_F(Scanning, AScanBecomesAPageNamedAfterTheDocument) {
  setenv("FAKE_SCAN_IMAGE", image_.c_str(), 1);
  ASSERT_TRUE(AcquierePages());
  ASSERT_EQ(ListePages.NbPages, 1);
  EXPECT_STREQ(PageDuDocument(0)->NomFichier, "page-1.png");
  ASSERT_EQ(proposed_.size(), 1u);
  EXPECT_EQ(proposed_[0], "page-1.png") << "an untitled document proposes page-1";
  EXPECT_EQ(PageDuDocument(0)->Seuillage, 0);
  EXPECT_TRUE(std::filesystem::exists(pages_.file("page-1.png"))) << "saved in the documents folder";
  EXPECT_EQ(DossiersScan(), std::vector<std::string>{}) << "the scanner program's folder is removed with the scan";
  EXPECT_TRUE(ListePages.Modifie);
  // The scanner program writes into a folder made for the scan in the
  // temporary folder.
  const std::vector<std::string> attendus = {
      "-path", temporaire_.path().string() + "/Scan-", "-name", "VelmarScanFile",
      "-nbbits", "8", "-resolution", "200", "-kind", "1", "-filetype", "png", "-modequit", "1", "-str_open_scanner"};
  const std::vector<std::string> lignes = Log();
  ASSERT_GE(lignes.size(), attendus.size() + 8);
  for (size_t i = 0; i < attendus.size(); ++i) {
    if (i != 1) {
      EXPECT_EQ(lignes[i], attendus[i]) << i;
    }
  }
  EXPECT_EQ(lignes[1].rfind(attendus[1], 0), 0u) << lignes[1];
  EXPECT_EQ(lignes[1].size(), attendus[1].size() + 7) << lignes[1];
  EXPECT_EQ(lignes[1].back(), '/');
  EXPECT_EQ(lignes[15], "Open scanner") << "the buttons' texts in the user's language";
  EXPECT_EQ(lignes[16], "-str_close_scanner");
  EXPECT_EQ(lignes[22], "-str_scan");
  EXPECT_EQ(lignes[23], "Scan");

  // The second page of a saved document: its name without extension.
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "Sonata.lfs");
  ASSERT_TRUE(AcquierePages());
  EXPECT_EQ(proposed_.back(), "Sonata-2.png");
  EXPECT_EQ(ListePages.NbPages, 2);
}

TEST_F(Scanning, AScanStartedInTheApplicationFolderIsSavedInTheDocumentsFolder) {
  // The application's folder is current at the first scan, as after start-up.
  TempFolder installation, documents;
  ASSERT_EQ(KivoChdir(documents.path().c_str()), 0);
  KivoGetVolAndDir(&DossiersApplication.Documents.volume, &DossiersApplication.Documents.dossier);
  ASSERT_EQ(KivoChdir(installation.path().c_str()), 0);
  KivoGetVolAndDir(&DossiersApplication.Application.volume, &DossiersApplication.Application.dossier);
  setenv("FAKE_SCAN_IMAGE", image_.c_str(), 1);
  const bool ajoute = AcquierePages();
  DossiersApplication.Application = DossierApp{};
  DossiersApplication.Documents = DossierApp{};
  ASSERT_TRUE(ajoute);
  EXPECT_TRUE(std::filesystem::exists(documents.file("page-1.png")));
  EXPECT_FALSE(std::filesystem::exists(installation.file("page-1.png"))) << "nothing saved in the installation";
}

TEST_F(Scanning, ScannerClosedWithoutAFileAddsNothing) {
  // No image: the user gives up in the wait dialog (Return is its item 1).
  session_.play(KivoStep::Key(kVKReturn, 13));
  EXPECT_FALSE(AcquierePages());
  EXPECT_EQ(ListePages.NbPages, 0);
  EXPECT_TRUE(proposed_.empty());
  EXPECT_EQ(FrontWindow(), nullptr) << "the wait dialog is closed";
  for (int i = 0; i < 500 && Log().empty(); ++i) usleep(10000);
  EXPECT_FALSE(Log().empty()) << "the scanner program was started";
}

// A scan measured for its quality before the user decides leaves nothing
// alive: the page image loaded for the measure, its staff search and the
// dialog are let go. Counted over a second scan, once the first has made
// what the process keeps (fonts, caches).
TEST_F(Scanning, AScanMeasuredForItsQualityLeavesNothingAlive) {
  PreferencesApplication.AccicheQualiteNllePage = 1;
  setenv("FAKE_SCAN_IMAGE", image_.c_str(), 1);
  ContexteDialogue contexte;
  DialogPtr d = OuvreDialogueDetailQualite(CreeOffscreen(60, 80, 8), &contexte);
  ASSERT_NE(d, nullptr);
  const std::vector<KivoStep> abandon = Click(d, 2);
  FermeDialogueDetailQualite(&contexte);
  const auto scan = [&] {
    std::vector<KivoStep> pas(400, KivoStep::KeyDown(kVKH, 'h'));
    pas.insert(pas.end(), abandon.begin(), abandon.end());
    session_.play(pas);
    EXPECT_FALSE(AcquierePages());
    EXPECT_EQ(session_.pending(), 0u);
  };
  scan();
  const LiveObjects before = LiveObjects::Now();
  scan();
  EXPECT_TRUE(NothingLeft(before));
  EXPECT_EQ(ListePages.NbPages, 0);
}

TEST_F(Scanning, AskingForANewScanRunsTheScannerAgainWithoutAddingAPage) {
  PreferencesApplication.AccicheQualiteNllePage = 1;
  setenv("FAKE_SCAN_IMAGE", image_.c_str(), 1);
  const std::string runs = temporaire_.file("runs.txt");
  setenv("FAKE_SCAN_RUNS", runs.c_str(), 1);
  // Where the scan's quality dialog puts "Scan again" and "Give up".
  ContexteDialogue contexte;
  DialogPtr d = OuvreDialogueDetailQualite(CreeOffscreen(60, 80, 8), &contexte);
  ASSERT_NE(d, nullptr);
  const std::vector<KivoStep> encore = Click(d, 3);
  const std::vector<KivoStep> abandon = Click(d, 2);
  FermeDialogueDetailQualite(&contexte);
  // Each wait for the scanner reads key presses that neither dialog answers,
  // one a turn, until its file comes; the quality dialog reads the rest,
  // then the click.
  std::vector<KivoStep> pas;
  for (const std::vector<KivoStep>* clic : {&encore, &abandon}) {
    for (int i = 0; i < 400; ++i) pas.push_back(KivoStep::KeyDown(kVKH, 'h'));
    pas.insert(pas.end(), clic->begin(), clic->end());
  }
  session_.play(pas);
  EXPECT_FALSE(AcquierePages());
  unsetenv("FAKE_SCAN_RUNS");
  EXPECT_EQ(session_.pending(), 0u);
  EXPECT_EQ(ListePages.NbPages, 0);
  EXPECT_TRUE(proposed_.empty()) << "no scan was kept";
  std::ifstream in(runs);
  int n = 0;
  for (std::string l; std::getline(in, l);) ++n;
  EXPECT_EQ(n, 2) << "the scanner ran again";
  EXPECT_FALSE(std::filesystem::exists(temporaire_.file(kFichierScan)));
}

TEST_F(Scanning, AScannerProgramThatCannotStartIsReportedWithoutWaiting) {
  DefinitProgrammeScanner(temporaire_.file("no-such-scanner").c_str());
  // Return would end a wait: it stays unread, since nothing waits.
  session_.play(KivoStep::Key(kVKReturn, 13));
  const size_t pas = session_.pending();
  EXPECT_FALSE(AcquierePages());
  EXPECT_EQ(session_.pending(), pas) << "no wait dialog was shown";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Can't start the scanner program '" + temporaire_.file("no-such-scanner") + "'.");
  EXPECT_EQ(ListePages.NbPages, 0);
  EXPECT_EQ(FrontWindow(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(temporaire_.file(kJournalScanner)));
}

// The scanner program ends without a file: the wait ends with it, and a
// failure is told with the program's own words (or its status). Its output
// file is read as a file: one that became a FIFO (whose open waited for
// ever for a writer) gives the status at once. (Each run is held to half a
// minute: one that waits fails the test at once.)
TEST_F(Scanning, TheWaitEndsWhenTheScannerProgramEndsWithoutAFile) {
  struct Cas {
    const char* etat;     // FAKE_SCAN_EXIT
    const char* message;  // FAKE_SCAN_SAYS
    const char* erreur;   // the alert, or none
    bool tube = false;    // FAKE_SCAN_OUTPUT_FIFO
  };
  const Cas cas[] = {
      {"0", "", nullptr},
      {"1", "Rexton: no display", "The scanner program stopped without a scan: no display"},
      {"3", "", "The scanner program stopped without a scan: exit status 3"},
      {"1", "Rexton: no display", "The scanner program stopped without a scan: exit status 1", true},
  };
  StepWatch garde(30);
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.etat) + (c.tube ? ", its output a FIFO" : ""));
    garde.Step(std::string("a scanner program ending with status ") + c.etat + (c.tube ? ", its output a FIFO" : ""));
    errors.clear();
    setenv("FAKE_SCAN_EXIT", c.etat, 1);
    setenv("FAKE_SCAN_SAYS", c.message, 1);
    if (c.tube) setenv("FAKE_SCAN_OUTPUT_FIFO", "1", 1);
    else unsetenv("FAKE_SCAN_OUTPUT_FIFO");
    // Were the end not seen, the file would come after a minute (and fail the test).
    std::atomic<bool> fini{false};
    std::thread garde([&] {
      for (int i = 0; i < 6000 && !fini; ++i) usleep(10000);
      if (fini) return;
      for (const std::string& dossier : DossiersScan())
        std::filesystem::copy_file(image_, temporaire_.path() / dossier / "VelmarScanFile.png");
    });
    const bool ajoute = AcquierePages();
    fini = true;
    garde.join();
    EXPECT_FALSE(ajoute);
    EXPECT_EQ(errors, c.erreur ? std::vector<std::string>{c.erreur} : std::vector<std::string>{});
    EXPECT_EQ(FrontWindow(), nullptr) << "the wait dialog is closed";
    EXPECT_EQ(DossiersScan(), std::vector<std::string>{}) << "its output file is removed with its folder";
  }
  unsetenv("FAKE_SCAN_EXIT");
  unsetenv("FAKE_SCAN_SAYS");
  unsetenv("FAKE_SCAN_OUTPUT_FIFO");
}

// The scanner program writes into a folder made for the scan: the user's
// files in the temporary folder (scratch space of theirs, through a link)
// named as the scanner program's scan under either spelling, its hidden
// name, its journal or the scan once it arrived keep their bytes whether the
// scan becomes a page, the scanner program fails, or the user closes it
// without a scan, and nothing of the scan stays behind.
TEST_F(Scanning, TheUsersFilesOfTheScannerProgramsNamesKeepTheirBytes) {
  namespace fs = std::filesystem;
  setenv("FAKE_SCAN_LOG", installation_.file("arguments").c_str(), 1);
  for (const char* nom : {kFichierScan, kJournalScanner, "VelmarScanFile.png", "VelmarScanFile.jpeg",
                          ".VelmarScanFile.part"})
    WriteFileText(temporaire_.path() / nom, std::string("the user's ") + nom);
  const FolderContents avant = ContentsOf(temporaire_.path());
  const struct {
    const char* quoi;
    const char* image;   // FAKE_SCAN_IMAGE, or none
    const char* etat;    // FAKE_SCAN_EXIT, or none
    bool ajoute;
  } cas[] = {
      {"a scan kept", image_.c_str(), nullptr, true},
      {"a scanner program that fails", nullptr, "1", false},
      {"closed without a scan", nullptr, nullptr, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    errors.clear();
    if (c.image) setenv("FAKE_SCAN_IMAGE", c.image, 1);
    else unsetenv("FAKE_SCAN_IMAGE");
    if (c.etat) setenv("FAKE_SCAN_EXIT", c.etat, 1);
    else unsetenv("FAKE_SCAN_EXIT");
    setenv("FAKE_SCAN_SAYS", "Rexton: no scanner", 1);
    // Closed without a scan: given up in the wait dialog (Return is its item 1).
    if (!c.image && !c.etat) session_.play(KivoStep::Key(kVKReturn, 13));
    EXPECT_EQ(AcquierePages(), c.ajoute);
    EXPECT_EQ(errors.size(), c.etat ? 1u : 0u);
    EXPECT_EQ(ContentsOf(temporaire_.path()), avant) << "the temporary folder as it was";
  }
  unsetenv("FAKE_SCAN_EXIT");
  unsetenv("FAKE_SCAN_SAYS");
  EXPECT_EQ(ListePages.NbPages, 1);
}

// The scanner programs this process started that still run (a program
// ended and not yet reaped is no longer running).
int RunningScanners() {
  int running = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string ligne;
    if (!std::getline(in, ligne)) continue;
    const size_t fin = ligne.rfind(')');
    if (fin == std::string::npos) continue;
    char etat = 0;
    int parent = 0;
    if (std::sscanf(ligne.c_str() + fin + 1, " %c %d", &etat, &parent) != 2 || parent != getpid()) continue;
    const std::string nom = ligne.substr(ligne.find('(') + 1, fin - ligne.find('(') - 1);
    if (etat != 'Z' && (nom == "sleep" || nom == "fake_rexton.sh" || nom == "sh")) ++running;
  }
  return running;
}

// Waits (at most 20 s) until `n` scanner programs run.
bool ScannersRunning(int n) {
  for (int i = 0; i < 2000; ++i) {
    if (RunningScanners() == n) return true;
    usleep(10000);
  }
  return false;
}

// Given up in the wait dialog, the scanner program goes with it: it never
// stays open behind a wait that has ended.
TEST_F(Scanning, TheCancelEndsTheScannerProgram) {
  setenv("FAKE_SCAN_STAY", "1", 1);
  session_.play(KivoStep::Key(kVKReturn, 13));
  EXPECT_FALSE(AcquierePages());
  unsetenv("FAKE_SCAN_STAY");
  EXPECT_EQ(FrontWindow(), nullptr) << "the wait dialog is closed";
  EXPECT_TRUE(ScannersRunning(0)) << "the scanner program was ended";
}

// A quit asked while the Scanning dialog waits (Ctrl+Q, the Quit item)
// ends the wait and the scanner program, as Cancel does; the request stays
// for the main loop, which then quits.
TEST_F(Scanning, AQuitAskedDuringTheWaitEndsTheScannerProgramAndStaysAsked) {
  setenv("FAKE_SCAN_STAY", "1", 1);
  ASSERT_EQ(KivoOpenDocumentEvent(nullptr, kKivoQuitRequest), 1);
  // Were the request lost, Return would end the wait all the same.
  session_.play(KivoStep::Key(kVKReturn, 13));
  EXPECT_FALSE(AcquierePages());
  unsetenv("FAKE_SCAN_STAY");
  EXPECT_EQ(FrontWindow(), nullptr) << "the wait dialog is closed";
  EXPECT_TRUE(ScannersRunning(0)) << "the scanner program was ended";
  EventRecord e{};
  ASSERT_TRUE(GetNextEvent(highLevelEventMask, &e)) << "the quit request waits for the main loop";
  EXPECT_EQ(KivoRequestCode(&e), kKivoQuitRequest);
  KivoDisposeRequestMessage(reinterpret_cast<Handle>(static_cast<uintptr_t>(e.message)));
}

// A scanner program left open after its scan (not in quit mode) stays for
// the next scan of the user's, until a new scan starts another one or the
// application ends it (as its exit does).
TEST_F(Scanning, AScannerProgramLeftOpenEndsWithTheNextScanOrTheApplication) {
  setenv("FAKE_SCAN_STAY", "1", 1);
  setenv("FAKE_SCAN_IMAGE", image_.c_str(), 1);
  PreferencesApplication.CloseRexton = 0;
  ASSERT_TRUE(AcquierePages());
  EXPECT_EQ(RunningScanners(), 1) << "left open after its scan";
  ASSERT_TRUE(AcquierePages());
  EXPECT_TRUE(ScannersRunning(1)) << "the first one ended when the second started";
  TermineScanner();
  EXPECT_TRUE(ScannersRunning(0));
  TermineScanner();  // nothing left to end
  unsetenv("FAKE_SCAN_STAY");
  EXPECT_EQ(ListePages.NbPages, 2);
}

// Every way a page enters the document makes the check Open Image makes: a
// second page of one file is refused, by its own name or another (a
// symbolic or a hard link), and so is a file of a page's name in another
// folder (a page's music file is named after its file), each with its
// reason. Nothing changes: the pages, the file, the folders (a scan is
// refused before its file is written), and the document is not marked
// modified.
TEST_F(Scanning, EveryWayInRefusesASecondPageOfOneFile) {
  const std::filesystem::path autre = pages_.path() / "other";
  std::filesystem::create_directories(autre);
  MakePng(pages_.file("a.png"), 60, 80, 10, 10, 18, 70);
  MakePng(pages_.file("b.png"), 60, 80, 30, 10, 38, 70);
  MakePng((autre / "a.png").string(), 60, 80, 40, 10, 48, 70);
  std::filesystem::create_symlink("a.png", pages_.file("link.png"));
  std::filesystem::create_hard_link(pages_.file("a.png"), (autre / "hard.png"));
  setenv("FAKE_SCAN_IMAGE", image_.c_str(), 1);
  ASSERT_NO_FATAL_FAILURE(InstalleDemandes());
  static const auto sauve = [](const char*, const char*, const char*, char* choisi, size_t taille, int16_t*) -> int16_t {
    std::snprintf(choisi, taille, "%s", entrant_.c_str());
    return 1;
  };
  const struct {
    const char* voie;
    std::function<void()> entre;
  } voies[] = {
      {"Open Image", ParOuvrirImage},
      {"the desktop's open request", ParDemandeDuBureau},
      {"a file dropped", ParDepot},
      {"the command line", ParLigneDeCommande},
      {"Insert Page", [] { Colle(); }},
      {"Paste Over Page", [] { ColleRemplace(); }},
      {"a scan", [] {
         KivoSetFilePanelProcs(nullptr, sauve);
         AcquierePages();
       }},
      {"a document file", [] {
         // The document as saved, with the page once more at its end.
         const std::string document = Text(ListePages.DossierDocument + std::string("/doc.lfs"));
         const size_t debut = document.rfind("DebutPage", document.find("\"b.png\""));
         const size_t fin = document.find("FinPage", debut) + 7;
         std::string page = document.substr(document.rfind("DebutPage", document.find("\"a.png\"")));
         page = page.substr(0, page.find("FinPage") + 7);
         const std::filesystem::path p(entrant_);
         const std::string dossier = "\"" + std::string(PageDuDocument(0)->LibPath) + "\"";
         page.replace(page.find(dossier), dossier.size(), "\"" + p.parent_path().string() + "\"");
         page.replace(page.find("\"a.png\""), 7, "\"" + p.filename().string() + "\"");
         std::ofstream(ListePages.DossierDocument + std::string("/doc.lfs"))
             << document.substr(0, fin) << "\n" << page << document.substr(fin);
         const std::string dossierDocument = ListePages.DossierDocument;
         ChargeDocumentLfs(dossierDocument.c_str(), "doc.lfs", true);
       }},
  };
  const std::string pages = pages_.path().string();
  const struct {
    std::string fichier;
    std::string raison;
    std::string raisonLigneDeCommande;  // when it differs: the command line names a symbolic link's file
  } fichiers[] = {
      {pages_.file("a.png"), "'a.png' is already a page of the document.", ""},
      {(autre / "a.png").string(), "'a.png' is not added: the document already has a page of that name ('a.png' in '" +
                                       pages + "'), and a page's music file is named after its file.", ""},
      {pages_.file("link.png"), "'link.png' is already a page of the document, as 'a.png' in '" + pages + "'.",
       "'a.png' is already a page of the document."},
      {(autre / "hard.png").string(), "'hard.png' is already a page of the document, as 'a.png' in '" + pages + "'.",
       ""},
  };
  for (const auto& f : fichiers) {
    for (const auto& v : voies) {
      SCOPED_TRACE(std::string(v.voie) + ": " + f.fichier);
      VideDocument();
      DisposeAnnulation();
      ASSERT_TRUE(AjoutePage(pages.c_str(), "a.png"));
      ASSERT_TRUE(AjoutePage(pages.c_str(), "b.png"));
      std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", pages.c_str());
      std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "doc.lfs");
      ASSERT_TRUE(SauveDocumentLfs(false));
      // The clipboard holds the page of that file.
      const std::filesystem::path p(f.fichier);
      ASSERT_NO_FATAL_FAILURE(MetPageAuPressePapiers(p.parent_path().string(), p.filename().string()));
      std::map<std::string, std::string> avant;
      for (const auto& e : std::filesystem::recursive_directory_iterator(pages_.path()))
        if (e.is_regular_file() && e.path().filename() != "doc.lfs") avant[e.path().string()] = Text(e.path().string());
      entrant_ = f.fichier;
      errors.clear();
      v.entre();
      KivoSetFilePanelProcs(nullptr, SavePanel);
      EXPECT_EQ(Names(), "a.png b.png");
      const bool ligne = std::string(v.voie) == "the command line" && !f.raisonLigneDeCommande.empty();
      EXPECT_EQ(errors, std::vector<std::string>{ligne ? f.raisonLigneDeCommande : f.raison});
      EXPECT_EQ(ListePages.Modifie, 0) << "nothing changed";
      std::map<std::string, std::string> apres;
      for (const auto& e : std::filesystem::recursive_directory_iterator(pages_.path()))
        if (e.is_regular_file() && e.path().filename() != "doc.lfs") apres[e.path().string()] = Text(e.path().string());
      EXPECT_EQ(apres, avant) << "every file as it was, and none left";
    }
  }
  DossiersApplication.Application = DossierApp{};
}

// Every way a file enters the document as a page reads it through the one
// open of a regular file: a FIFO without a writer (the open waited for
// ever), /dev/zero (read without end) or a folder is said for what it is,
// at once, in the interface language; no page is added for it, whichever
// way it came (a page pasted from the clipboard, whose file became a FIFO,
// was inserted as a page that shows nothing), and the document is neither
// changed nor marked modified.
TEST_F(Scanning, EveryWayInSaysWhatANameThatIsNoFileStandsFor) {
  MakePng(pages_.file("a.png"), 60, 80, 10, 10, 18, 70);
  ASSERT_EQ(mkfifo(pages_.file("pipe.png").c_str(), 0600), 0);
  std::filesystem::create_directory(pages_.file("folder.png"));
  ASSERT_NO_FATAL_FAILURE(InstalleDemandes());
  const struct {
    const char* voie;
    std::function<void()> entre;
  } voies[] = {
      {"Open Image", ParOuvrirImage},
      {"the desktop's open request", ParDemandeDuBureau},
      {"a file dropped", ParDepot},
      {"the command line", ParLigneDeCommande},
      {"Insert Page", [] {
         const std::filesystem::path p(entrant_);
         MetPageAuPressePapiers(p.parent_path().string(), p.filename().string());
         Colle();
       }},
      {"Paste Over Page", [] {
         const std::filesystem::path p(entrant_);
         MetPageAuPressePapiers(p.parent_path().string(), p.filename().string());
         ColleRemplace();
       }},
  };
  const struct {
    std::string fichier;
    int16_t langue;
    std::string raison;
  } fichiers[] = {
      {pages_.file("pipe.png"), kLangueAnglais,
       "'" + pages_.file("pipe.png") + "' is a pipe or a socket, not a file: a page is read from an image or PDF file"},
      {"/dev/zero", kLangueAnglais, "'/dev/zero' is a device, not a file: a page is read from an image or PDF file"},
      {pages_.file("folder.png"), kLangueAnglais,
       "'" + pages_.file("folder.png") + "' is a folder, not a file: a page is read from an image or PDF file"},
      {"/dev/zero", kLangueFrancais,
       "'/dev/zero' est un périphérique, pas un fichier : une page se lit dans un fichier image ou PDF"},
      {pages_.file("pipe.png"), kLangueFrancais,
       "'" + pages_.file("pipe.png") + "' est un tube ou une socket, pas un fichier : une page se lit dans un fichier image ou PDF"},
  };
  for (const auto& f : fichiers) {
    for (const auto& v : voies) {
      SCOPED_TRACE(std::string(v.voie) + ": " + f.fichier + (f.langue == kLangueFrancais ? " (French)" : ""));
      ASSERT_NO_FATAL_FAILURE(EntreDansUnDocumentDUnePage(v.entre, f.fichier, f.langue));
      EXPECT_EQ(Names(), "a.png");
      EXPECT_EQ(ListePages.PageCourante, 0);
      EXPECT_EQ(ListePages.Modifie, 0) << "nothing changed";
      EXPECT_FALSE(AnnulationPossible()) << "the undo as it was";
      EXPECT_EQ(errors, std::vector<std::string>{f.raison});
    }
  }
  DossiersApplication.Application = DossierApp{};
}

// A page whose path is longer than a page keeps (1218 characters, its file
// there), and one longer than the system takes (over 4096 characters, its
// file there too): every way in says that its path is too long to keep, with
// the path whole, in the interface language, where it was cut to a file
// "not found" (a drop), refused as a cancel (Open Image) or in silence (the
// desktop's request); nothing is added and the document is not modified.
// (A page pasted is one of a document, whose record keeps its whole path.)
TEST_F(Scanning, EveryWaySaysAPathTooLongToKeepIsTooLong) {
  ASSERT_NO_FATAL_FAILURE(InstalleDemandes());
  MakePng(pages_.file("a.png"), 60, 80, 10, 10, 18, 70);
  const std::string page = LongPath(pages_.path(), 1218, "page.png");
  ASSERT_EQ(page.size(), 1218u);
  MakePng(page, 60, 80, 10, 10, 18, 70);
  const DeepFile profond(pages_.path().string(), 21, "deep.png", page);
  ASSERT_TRUE(profond.ok());
  const std::string& systeme = profond.path();
  ASSERT_GT(systeme.size(), 4096u);
  const struct {
    const char* voie;
    std::function<void()> entre;
  } voies[] = {
      {"Open Image", ParOuvrirImage},
      {"the desktop's open request", [] {
         EXPECT_EQ(KivoGetEventHooks().postRequest(kKivoOpenDocumentRequest, entrant_.c_str()), 0);
         EventRecord e{};
         EXPECT_FALSE(GetNextEvent(highLevelEventMask, &e)) << "no request posted";
       }},
      {"a file dropped", ParDepot},
      {"the command line", ParLigneDeCommande},
  };
  const struct {
    std::string fichier;
    int16_t langue;
    std::string raison;
  } fichiers[] = {
      {page, kLangueAnglais, "'" + page + "' is not read: its path is too long for the program to keep"},
      {page, kLangueFrancais,
       "'" + page + "' n'est pas lu : son chemin est trop long pour que le programme le garde"},
      {systeme, kLangueAnglais, "'" + systeme + "' is not read: its path is too long for the program to keep"},
  };
  for (const auto& f : fichiers) {
    for (const auto& v : voies) {
      SCOPED_TRACE(std::string(v.voie) + ": " + std::to_string(f.fichier.size()) + " characters" +
                   (f.langue == kLangueFrancais ? " (French)" : ""));
      ASSERT_NO_FATAL_FAILURE(EntreDansUnDocumentDUnePage(v.entre, f.fichier, f.langue));
      EXPECT_EQ(Names(), "a.png");
      EXPECT_EQ(ListePages.Modifie, 0) << "nothing changed";
      EXPECT_EQ(errors, std::vector<std::string>{f.raison});
    }
  }
  DossiersApplication.Application = DossierApp{};
}

// A page pasted from the clipboard whose file is there but gives no image
// (random bytes, a PNG cut short) is not put in the document either: its
// load says why, once; Insert Page leaves the document as it was, unmarked,
// and Paste Over Page leaves the page it was to replace in its place. The
// pasted page's command area, its own copy, is freed once.
TEST_F(PageCommands, APastedPageWhoseImageCannotBeReadIsNotPutIn) {
  // The clipboard's page of that file, with one command area.
  const auto metPage = [&](const char* fichier) {
    PageDocument page;
    InitPageDocument(&page);
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s", pages_.path().c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", fichier);
    page.NumPage = 1;
    page.Aires = NewHandle(kTailleAireScrap, FourCC("test"));
    ASSERT_NE(page.Aires, nullptr);
    std::memset(*page.Aires, 0, kTailleAireScrap);
    std::vector<uint8_t> entree(kTailleEnteteScrap + kTailleAireScrap);
    const int32_t ecrits = EcritPageScrap(&page, entree.data(), static_cast<int32_t>(entree.size()));
    DisposeHandle(page.Aires);
    ASSERT_EQ(ecrits, static_cast<int32_t>(entree.size()));
    ZeroScrap();
    Putscrap(ecrits, kTypeScrapPage, entree.data());
  };
  AddPage("a.png", 10);
  AddPage("b.png", 30);
  {
    std::ofstream(pages_.file("garbage.png"), std::ios::binary) << std::string(300, '\x5a');
    const std::string png = Text(pages_.file("a.png"));
    std::ofstream(pages_.file("cut.png"), std::ios::binary) << png.substr(0, png.size() / 2);
  }
  const struct {
    const char* voie;
    void (*colle)();
  } voies[] = {{"Insert Page", Colle}, {"Paste Over Page", ColleRemplace}};
  for (const char* fichier : {"garbage.png", "cut.png"}) {
    for (const auto& v : voies) {
      SCOPED_TRACE(std::string(v.voie) + ": " + fichier);
      ASSERT_TRUE(SelectionnePage(1, false));
      MarqueDocumentNonModifie();
      ASSERT_NO_FATAL_FAILURE(metPage(fichier));
      errors.clear();
      v.colle();
      EXPECT_EQ(Names(), "a.png b.png");
      EXPECT_EQ(ListePages.PageCourante, 1) << "the current page as it was";
      EXPECT_NE(ListePages.ImageCourante, nullptr) << "and shown";
      EXPECT_EQ(ListePages.Modifie, 0);
      EXPECT_EQ(errors.size(), 1u) << "its load said why, once";
      DisposeAnnulation();
    }
  }
}

// The name proposed for a scan is neither a page of the document (a page
// deleted before leaves its number to a page still there) nor a file of the
// folder (a new session in the folder of an earlier one).
TEST_F(Scanning, TheProposedNameIsNeitherAPageNorAFileOfTheFolder) {
  const std::filesystem::path autre = pages_.path() / "other";
  std::filesystem::create_directories(autre);
  const struct {
    const char* quoi;
    const char* document;            // the document's name, or none
    std::vector<std::string> pages;  // in the page folder, or "other/" for the other folder
    std::vector<std::string> fichiers;  // other files of the page folder
    const char* propose;
  } cas[] = {
      {"a new untitled document", "", {}, {}, "page-1.png"},
      {"the second page", "", {"page-1.png"}, {}, "page-2.png"},
      // page-1.png deleted from the document, its file still there.
      {"after a page was deleted", "", {"page-2.png"}, {"page-1.png"}, "page-3.png"},
      {"a page of that name in another folder", "", {"other/PAGE-2.PNG"}, {}, "page-3.png"},
      {"a new session in the same folder", "", {}, {"page-1.png", "page-2.png"}, "page-3.png"},
      {"a saved document", "Sonata.lfs", {"a.png", "b.png", "c.png"}, {"Sonata-4.png"}, "Sonata-5.png"},
      {"a folder of the name", "", {}, {"page-1.png/"}, "page-2.png"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    VideDocument();
    for (const auto& e : std::filesystem::directory_iterator(pages_.path())) std::filesystem::remove_all(e.path());
    std::filesystem::create_directories(autre);
    for (const std::string& f : c.fichiers) {
      if (f.back() == '/') std::filesystem::create_directories(pages_.path() / f);
      else MakePng(pages_.file(f.c_str()), 60, 80, 10, 10, 18, 70);
    }
    for (const std::string& page : c.pages) {
      const std::filesystem::path chemin = pages_.path() / page;
      MakePng(chemin.string(), 60, 80, 10, 10, 18, 70);
      ASSERT_TRUE(AjoutePage(chemin.parent_path().c_str(), chemin.filename().c_str())) << page;
    }
    std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", c.document);
    char nom[kTailleNomSauve];
    NomPageScannee(pages_.path().c_str(), "png", nom, sizeof nom);
    EXPECT_STREQ(nom, c.propose);
  }
}

// A scan is judged a page under the name chosen before anything is written
// beside it, then written under a temporary name and takes the name only
// once it is a page: a scan that can't be read as a page, or a name the
// document refuses (a double quote), leaves the folder as it was, a file the
// user agreed to replace included, and while the refusal is said too; one
// that is a page replaces it, and leaves nothing set aside.
TEST_F(Scanning, AScanTakesItsNameOnlyOnceItIsAPage) {
  static std::string choisi;
  KivoSetFilePanelProcs(nullptr, [](const char*, const char*, const char*, char* chemin, size_t taille, int16_t*) -> int16_t {
    std::snprintf(chemin, taille, "%s", choisi.c_str());
    return 1;
  });
  // What the folder holds, its file of the name chosen read: when each
  // refusal is said, and at the end.
  static std::function<std::string()> dossier;
  static std::vector<std::string> alertes;
  dossier = [&] {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator(pages_.path())) noms.push_back(e.path().filename());
    std::sort(noms.begin(), noms.end());
    std::string texte;
    for (const std::string& n : noms) texte += n + (n == std::filesystem::path(choisi).filename() ? ": " + Text(choisi) : "") + "\n";
    return texte;
  };
  DefinitProcAfficheErreur([](const char* texte) {
    errors.emplace_back(texte);
    alertes.push_back(dossier());
  });
  const std::string pasImage = temporaire_.file("not-an-image.png");
  std::ofstream(pasImage) << "no image";
  const struct {
    const char* nom;
    const char* ancien;  // the file of that name already there, or none
    bool image;          // the scanner gives an image
    bool ajoute;
    bool plein = false;  // the disk fills up while the scan is written
  } cas[] = {
      {"new.png", nullptr, true, true},
      {"old.png", "the user's file", true, true},
      {"old.png", "the user's file", false, false},
      {"new.png", nullptr, false, false},
      {"a\"b.png", nullptr, true, false},
      {"a\"b.png", "the user's file", true, false},
      {"old.png", "the user's file", true, false, true},
  };
  const std::string scan = Text(image_);
  for (const auto& c : cas) {
    SCOPED_TRACE(std::string(c.nom) + (c.ancien ? " over a file" : "") + (c.image ? "" : ", no image") +
                 (c.plein ? ", the disk full" : ""));
    VideDocument();
    for (const auto& e : std::filesystem::directory_iterator(pages_.path())) std::filesystem::remove_all(e.path());
    if (c.ancien) std::ofstream(pages_.file(c.nom)) << c.ancien;
    setenv("FAKE_SCAN_IMAGE", (c.image ? image_ : pasImage).c_str(), 1);
    choisi = pages_.file(c.nom);
    const std::string avant = dossier();
    errors.clear();
    alertes.clear();
    DefinitLimiteEcritureTest(c.plein ? 10 : -1);
    EXPECT_EQ(AcquierePages(), c.ajoute);
    DefinitLimiteEcritureTest(-1);
    EXPECT_EQ(ListePages.NbPages, c.ajoute ? 1 : 0);
    EXPECT_EQ(errors.empty(), c.ajoute) << (errors.empty() ? "" : errors[0]);
    if (!c.image) {
      EXPECT_EQ(errors, std::vector<std::string>{"'" + std::string(c.nom) + "' is not a valid graphic file"})
          << "the scan named as the user typed it";
    }
    if (c.plein) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind("Can't copy file ", 0), 0u) << errors[0];
    }
    for (const std::string& vu : alertes) EXPECT_EQ(vu, avant) << "the folder while the refusal is said";
    std::vector<std::string> entrees;
    for (const auto& e : std::filesystem::directory_iterator(pages_.path())) entrees.push_back(e.path().filename());
    EXPECT_EQ(entrees, c.ajoute || c.ancien ? std::vector<std::string>{c.nom} : std::vector<std::string>{})
        << "nothing else left in the folder";
    if (c.ajoute) {
      EXPECT_EQ(Text(pages_.file(c.nom)), scan);
    } else if (c.ancien) {
      EXPECT_EQ(Text(pages_.file(c.nom)), c.ancien) << "the user's file as it was";
    }
    EXPECT_EQ(NbFichiersMisDeCote(), 0);
    for (const auto& e : std::filesystem::directory_iterator(temporaire_.path()))
      EXPECT_TRUE(e.path().filename().string().rfind("Scan", 0) != 0 &&
                  e.path().filename().string().rfind("Replaced-", 0) != 0)
          << e.path().filename() << " left in the temporary folder";
  }
  DefinitProcAfficheErreur(RecordError);
}

// The record of the user's page set aside can't learn which scan took its
// name (its disk full: the line's write fails), and the document then
// refuses the scan: the running program knows the scan it wrote, so the
// page is back under its own name, nothing is left beside it, and nothing
// calls the refused scan a newer file.
TEST_F(Scanning, ARefusedScanGivesThePageBackWhenItsRecordCanNotNameTheScan) {
  static std::string choisi;
  choisi = pages_.file("old.png");
  KivoSetFilePanelProcs(nullptr, [](const char*, const char*, const char*, char* chemin, size_t taille, int16_t*) -> int16_t {
    std::snprintf(chemin, taille, "%s", choisi.c_str());
    return 1;
  });
  std::ofstream(choisi, std::ios::binary) << "the user's page";
  setenv("FAKE_SCAN_IMAGE", image_.c_str(), 1);
  errors.clear();
  gEchecsLigneRecord = 0;
  gDossierRecords = temporaire_.path();
  gLigneRecordPleine = true;
  gPageRefusee = true;
  EXPECT_FALSE(AcquierePages());
  gLigneRecordPleine = false;
  gPageRefusee = false;
  EXPECT_EQ(gEchecsLigneRecord, 1) << "the record's line failed once";
  std::map<std::string, std::string> dossier;
  for (const auto& e : std::filesystem::directory_iterator(pages_.path())) dossier[e.path().filename()] = Text(e.path());
  EXPECT_EQ(dossier, (std::map<std::string, std::string>{{"old.png", "the user's page"}}));
  for (const std::string& e : errors) EXPECT_EQ(e.find("newer file"), std::string::npos) << e;
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(ListePages.NbPages, 0);
  EXPECT_EQ(NbFichiersMisDeCote(), 0);
  for (const auto& e : std::filesystem::directory_iterator(temporaire_.path()))
    EXPECT_NE(e.path().filename().string().rfind("Replaced-", 0), 0u) << e.path().filename() << " left";
}

// The scanner program is pointed at the temporary folder, and a scan judged
// in a folder made for it there, never in another folder: a temporary
// folder removed since the start is made again; one that can't be (a file
// in its place) or that the program never had gives the scan up with why
// before the scanner program starts; one removed while the scan's name is
// asked gives it up with why. In each case the user's folder named "Scan" in
// the current folder, the one the page is saved in, keeps its files, and
// nothing of the scan stays behind.
TEST_F(Scanning, AScanIsJudgedOnlyInAFolderMadeForIt) {
  namespace fs = std::filesystem;
  const fs::path temporaire = fs::canonical(temporaire_.path());
  // The scanner's image and what it writes, outside the temporary folder.
  const std::string lancements = installation_.file("runs"), image = installation_.file("scanned.png"),
                    arguments = installation_.file("arguments");
  fs::copy_file(image_, image);
  setenv("FAKE_SCAN_IMAGE", image.c_str(), 1);
  setenv("FAKE_SCAN_RUNS", lancements.c_str(), 1);
  setenv("FAKE_SCAN_LOG", arguments.c_str(), 1);
  static bool retireAuNom;
  static std::string aRetirer;
  aRetirer = temporaire.string();
  KivoSetFilePanelProcs(nullptr, [](const char* invite, const char* nom, const char* type, char* chemin, size_t taille,
                                    int16_t* volume) -> int16_t {
    if (retireAuNom) fs::remove_all(aRetirer);
    return SavePanel(invite, nom, type, chemin, taille, volume);
  });
  const struct {
    const char* quoi;
    std::function<void()> avant;  // done before Scan Pages
    bool auNom;                   // the temporary folder removed while the name is asked
    std::string erreur;           // empty: the scan becomes a page
    bool lance;                   // the scanner program started
  } cas[] = {
      {"removed since the start", [&] { fs::remove_all(temporaire); }, false, "", true},
      {"a file in its place", [&] {
         fs::remove_all(temporaire);
         std::ofstream(temporaire) << "the user's";
       }, false, "The scan is given up: '" + temporaire.string() + "' is a file, not a folder", false},
      {"never had", [&] {
         DossiersApplication.Temporaire = DossierApp{};
         DossiersApplication.CheminTemporaire[0] = 0;
       }, false,
       "The scan is given up: the program has no temporary folder", false},
      {"removed while the name is asked", [] {}, true,
       "The scan is given up: no folder for it can be made in '" + temporaire.string() + "' (No such file or directory)",
       true},
  };
  const fs::path scan = pages_.path() / "Scan";
  // The user's folder and everything in it, with each file's text.
  const auto contenu = [](const fs::path& dossier) {
    std::vector<std::string> tout;
    if (!fs::is_directory(dossier)) return std::vector<std::string>{"(no folder)"};
    for (const auto& e : fs::recursive_directory_iterator(dossier))
      tout.push_back(fs::relative(e.path(), dossier).string() + (e.is_regular_file() ? ": " + Text(e.path()) : ""));
    std::sort(tout.begin(), tout.end());
    return tout;
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.quoi);
    VideDocument();
    for (const auto& e : fs::directory_iterator(pages_.path())) fs::remove_all(e.path());
    fs::create_directories(scan / "sub");
    std::ofstream(scan / "notes.txt") << "the user's notes";
    std::ofstream(scan / "sub/page-1.png") << "the user's page";
    const std::vector<std::string> avant = contenu(scan);
    if (!fs::is_directory(temporaire)) fs::remove(temporaire);
    fs::create_directories(temporaire);
    PushPath();
    ASSERT_EQ(KivoChdir(temporaire.c_str()), 0);
    KivoGetVolAndDir(&DossiersApplication.Temporaire.volume, &DossiersApplication.Temporaire.dossier);
    PopPath();
    fs::remove(lancements);
    c.avant();
    retireAuNom = c.auNom;
    // Scan Pages from the folder the page is saved in, the current one.
    ASSERT_EQ(KivoChdir(pages_.path().c_str()), 0);
    errors.clear();
    const bool ajoute = AcquierePages();
    retireAuNom = false;
    EXPECT_EQ(ajoute, c.erreur.empty());
    EXPECT_EQ(errors, c.erreur.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.erreur});
    EXPECT_EQ(fs::exists(lancements), c.lance) << "the scanner program started";
    EXPECT_EQ(contenu(scan), avant) << "the user's folder named Scan as it was";
    std::vector<std::string> noms;
    for (const auto& e : fs::directory_iterator(pages_.path())) noms.push_back(e.path().filename());
    std::sort(noms.begin(), noms.end());
    const std::vector<std::string> attendus =
        c.erreur.empty() ? std::vector<std::string>{"Scan", "page-1.png"} : std::vector<std::string>{"Scan"};
    EXPECT_EQ(noms, attendus) << "the page saved, and nothing else";
    if (c.erreur.empty()) {
      std::ifstream dit(arguments);
      std::string option, dossier;
      std::getline(dit, option);
      std::getline(dit, dossier);
      EXPECT_EQ(option, "-path");
      EXPECT_EQ(dossier.rfind(temporaire.string() + "/Scan-", 0), 0u)
          << dossier << ": the scanner program's folder, in the temporary folder made again";
      EXPECT_EQ(Text(pages_.file("page-1.png")), Text(image));
    }
    // (The page's own temporary files stay while it is a page.)
    if (fs::is_directory(temporaire)) {
      for (const auto& e : fs::directory_iterator(temporaire)) {
        for (const char* debut : {"Scan", "VelmarScanFile", "Rexton"})
          EXPECT_NE(e.path().filename().string().rfind(debut, 0), 0u) << e.path().filename() << " left in the temporary folder";
      }
    }
  }
  unsetenv("FAKE_SCAN_RUNS");
  setenv("FAKE_SCAN_LOG", log_.c_str(), 1);
}

TEST(StartedPrograms, AnEndedProgramIsReapedByTheMainLoop) {
  const char* arguments[] = {"/bin/true", nullptr};
  pid_t pid = 0;
  ASSERT_TRUE(LanceProgramme(arguments, &pid));
  const std::string etat = "/proc/" + std::to_string(pid) + "/stat";
  // Ended and not yet reaped: a zombie ('Z' after the name in brackets).
  bool zombie = false;
  for (int i = 0; i < 2000 && !zombie; ++i) {
    std::ifstream in(etat);
    std::string ligne;
    std::getline(in, ligne);
    const size_t fin = ligne.rfind(')');
    zombie = fin != std::string::npos && ligne.compare(fin, 3, ") Z") == 0;
    if (!zombie) usleep(10000);
  }
  ASSERT_TRUE(zombie);
  IdleApplication();
  EXPECT_FALSE(std::filesystem::exists(etat)) << "reaped";
}

TEST(ScannerNames, TheOtherSpellingsOfAnExtension) {
  EXPECT_EQ(AutreExtension("jpg"), "jpeg");
  EXPECT_EQ(AutreExtension("JPEG"), "jpg");
  EXPECT_EQ(AutreExtension("aif"), "aiff");
  EXPECT_EQ(AutreExtension("aiff"), "aif");
  EXPECT_EQ(AutreExtension("png"), "");
}

// --- Image quality ---

TEST_F(PageCommands, QualityWordsAndTheScoreOfNoPage) {
  const struct {
    int16_t score;
    const char* mot;
  } cas[] = {{1000, "Excellent"}, {999, "Excellent"}, {800, "Very good"}, {799, "Good"}, {100, "Very poor"},
             {99, "Unusable"},   {0, "Unusable"},    {-5, "Unusable"}};
  for (const auto& c : cas) EXPECT_STREQ(TexteQualite(c.score), c.mot) << c.score;
  EXPECT_EQ(QualitePageCourante(), -1);
  EXPECT_STREQ(TexteQualitePageCourante(), "...");
  InvalideQualitePage();  // no page: nothing
}

TEST_F(PageCommands, ThePagesScoreIsKeptUntilItsImageChanges) {
  AddPage("one.png", 10);
  int titres = 0;
  static int* compteur = nullptr;
  compteur = &titres;
  CrochetsDocument crochets{};
  crochets.TitreFenetrePage = [] { ++*compteur; };
  DefinitCrochetsDocument(&crochets);
  PageDocument* page = PageDuDocument(0);
  const int16_t score = QualitePageCourante();
  EXPECT_GE(score, 0);
  EXPECT_LE(score, 1000);
  EXPECT_EQ(page->QualiteConnue, 1);
  EXPECT_EQ(page->Qualite, score);
  ASSERT_NE(ListePages.ImageCourante, nullptr) << "the image came back from its spool";
  EXPECT_EQ(ListePages.ImageCourante, OffscreenPage());
  page->Qualite = 777;  // kept: not measured again
  EXPECT_EQ(QualitePageCourante(), 777);
  EXPECT_STREQ(TexteQualitePageCourante(), "Good");
  InvalideQualitePage();
  EXPECT_EQ(page->QualiteConnue, 0);
  EXPECT_EQ(titres, 1) << "the title is rebuilt";
  EXPECT_EQ(QualitePageCourante(), score);
  DefinitCrochetsDocument(nullptr);
}

// Measuring the quality runs a staff search of its own: the page's
// recognised staves are still there afterwards, for the overlay to draw.
TEST_F(PageCommands, MeasuringTheQualityKeepsThePagesResults) {
  AddPage("one.png", 10);
  EffacePortees();
  for (int k = 0; k < 3; ++k) PorteeDeLaPage(AjoutePortee())->NbLignes = 5;
  SauvePorteesPage(0);
  PageDocument* page = PageDuDocument(0);
  page->QualiteConnue = 0;
  EXPECT_GE(QualitePageCourante(), 0);
  EXPECT_EQ(AnalysePage.NbPortees, 3) << "the staves recognised on the page";
  // So does the first-steps dialog, which measures afresh.
  ContexteDialogue contexte;
  ASSERT_NE(OuvreDialogueQualiteImage(&contexte), nullptr);
  EXPECT_EQ(AnalysePage.NbPortees, 3);
  FermeDialogue(&contexte);
}

// The save question of an untitled document names it as its window does.
TEST_F(PageCommands, TheSaveQuestionOfAnUntitledDocumentUsesTheUntitledName) {
  AddPage("one.png", 10);
  MarqueDocumentModifie();
  static std::string nom;
  CrochetsDocument crochets{};
  crochets.QuestionSauvegarde = [](const char* n) -> int16_t {
    nom = n;
    return 2;
  };
  DefinitCrochetsDocument(&crochets);
  EXPECT_FALSE(DemandeSauveDocument());
  EXPECT_EQ(nom, "Untitled document");
  DefinitCrochetsDocument(nullptr);
}

TEST_F(PageCommands, TheScanQualityDialogAnswersKeepScanAgainOrGiveUp) {
  const struct {
    int16_t item;
    int16_t reponse;
  } cas[] = {{1, 1}, {3, 2}, {2, 0}};
  AnalysePage.NbPortees = 0;
  AnalysePage.InterligneMoyen = 12.5f;  // the page's own record, kept
  for (const auto& c : cas) {
    KivoOffscreen* image = CreeOffscreen(60, 80, 8);
    ContexteDialogue contexte;
    DialogPtr d = OuvreDialogueDetailQualite(image, &contexte);
    ASSERT_NE(d, nullptr);
    const std::vector<KivoStep> clic = Click(d, c.item);
    FermeDialogueDetailQualite(&contexte);
    session_.play(clic);
    EXPECT_EQ(DialogueDetailQualiteImage(CreeOffscreen(60, 80, 8)), c.reponse) << c.item;
    EXPECT_EQ(AnalysePage.InterligneMoyen, 12.5f) << "the page's record is put back";
  }
}

TEST_F(PageCommands, TheQualityDialogLooksAsDrawn) {
  // Values of each kind: bad (bold, cross), middle (no icon), good (tick).
  ContexteDialogue contexte;
  DialogPtr d = OuvreDialogueQualiteImage(&contexte);
  ASSERT_NE(d, nullptr);
  const int16_t valeurs[5] = {1000, 100, 650, 850, 100};
  std::memcpy(ValeursQualite, valeurs, sizeof valeurs);
  DrawDialog(d);
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "quality-dialog", 40, 60));
  FermeDialogue(&contexte);
}

// --- The about box ---

TEST_F(PageCommands, TheAboutBoxLooksAsDrawnAndClosesOnOK) {
  // The version comes from the application's resource file.
  DefinitFichierRessourcesApplication(resources_.file());
  ContexteDialogue contexte;
  DialogPtr d = OuvreAProposDe(&contexte);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "about-box", 40, 60));
  const std::vector<KivoStep> ok = Click(d, 1);
  FermeDialogue(&contexte);
  session_.play(ok);
  AProposDe();
  EXPECT_EQ(session_.pending(), 0u);
  EXPECT_EQ(FrontWindow(), nullptr);
  DefinitFichierRessourcesApplication(-1);
}

// The about box is one dialog for every language: its lines and the credits
// behind its picture come from the interface's messages.
TEST_F(PageCommands, TheAboutBoxAndItsCreditsSpeakTheInterfacesLanguage) {
  struct Case {
    int16_t langue;
    const char* ligne;
    const char* scanner;
    const char* credits;
  } const cases[] = {
      {kLangueFrancais, "Reconnaissance optique de musique, © Velmar", "Scanner : Rexton et SANE",
       "ZInT repose sur la boîte à outils Kivo. Merci à tous ceux qui ont essayé ses premières pages de musique."},
      {kLangueAnglais, "Optical music recognition, © Velmar", "Scanner : Rexton and SANE",
       "ZInT stands on the Kivo toolkit. Thanks to everyone who tried its first pages of music."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.langue);
    LangueInterface = k.langue;
    ContexteDialogue contexte;
    DialogPtr d = OuvreAProposDe(&contexte);
    ASSERT_NE(d, nullptr);
    for (const auto& [item, texte] : {std::pair{3, k.ligne}, std::pair{4, k.scanner}}) {
      Handle h = nullptr;
      GetDialogItem(d, static_cast<int16_t>(item), nullptr, &h, nullptr);
      char lu[256] = {};
      GetDialogItemText(h, lu);
      EXPECT_STREQ(lu, texte) << item;
    }
    // The picture shows the credits (Return closes them), then OK.
    std::vector<KivoStep> pas = Click(d, 2);
    for (const KivoStep& p : KivoStep::Key(kVKReturn, 13)) pas.push_back(p);
    for (const KivoStep& p : Click(d, 1)) pas.push_back(p);
    FermeDialogue(&contexte);
    ParamText("", "", "", "");
    session_.play(pas);
    AProposDe();
    EXPECT_STREQ(KivoGetParamText(0), k.credits);
    EXPECT_EQ(FrontWindow(), nullptr);
    FlushEvents(everyEvent, 0);
  }
}

// The credits behind the about box's picture stand over the about box, a
// third of the way down, on the screen below the menu bar.
TEST_F(PageCommands, TheCreditsAlertStandsOverTheAboutBox) {
  ContexteDialogue contexte;
  DialogPtr d = OuvreAProposDe(&contexte);
  ASSERT_NE(d, nullptr);
  MoveWindow(&d->window, 500, 300, true);
  Rect about{};
  KivoGetWindowContentRect(&d->window, &about);
  static Rect alert;
  alert = Rect{};
  session_.play({KivoStep::KeyDown(kVKA, 'a')});  // an event for the alert's filter
  EXPECT_EQ(Alert(kAlerteCredits,
                  [](DialogPtr a, EventRecord*, int16_t* item) {
                    KivoGetWindowContentRect(&a->window, &alert);
                    *item = 1;
                    return true;
                  },
                  1),
            1);
  FermeDialogue(&contexte);
  EXPECT_EQ(alert.left + alert.right, about.left + about.right) << "centred across the about box";
  EXPECT_GT(alert.top, about.top);
  EXPECT_LT(alert.top, (about.top + about.bottom) / 2);
  EXPECT_GE(alert.top, GetMBarHeight());
}

}  // namespace
