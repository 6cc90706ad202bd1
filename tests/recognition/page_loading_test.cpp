// Page loading of the fixture scores (PNG and PDF) with their staff counts, and the loader's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "documents/document.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "tests/recognition/support/recognition_setup.h"
#include "tests/support/heap_requests.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/system_services.h"
#include "toolkit/gtk/pdf.h"

namespace {

class PageLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRecognitionForTest();
    ListePages = ListePagesRecord{};
    InitReglagesDefaut();
  }
  void TearDown() override { EffacePortees(); }

  // A page entry as a new document gives it: no thresholding of images,
  // PDF pages thresholded.
  static PageDocument Page(const char* name, int16_t number = 1) {
    PageDocument p{};
    std::snprintf(p.LibPath, sizeof p.LibPath, "%s/recognition/", ZINT_TEST_DATA);
    std::snprintf(p.NomFichier, sizeof p.NomFichier, "%s", name);
    p.NumPage = number;
    p.VideoInverse = -1;
    p.Seuil = 182000;
    p.MangeMarge = 1;
    p.NiveauDepoussiere = 3;
    p.Seuillage = EstFichierPdf(name) ? 1 : 0;
    return p;
  }
};

// Staves counted by eye on each page.
struct Fixture {
  const char* image;
  const char* pdf;
  int16_t pdfPage;
  int16_t staves;
};

constexpr Fixture kFixtures[] = {
    {"02-BlueBells.png", "02-BlueBells.pdf", 1, 6},
    {"BWV-127.png", "BWV-127.pdf", 1, 14},
    {"Czerny_Op_821_No_002.png", "Czerny_Op_821_No_002.pdf", 1, 4},
    {"GiulianiOp100No12-page1.png", "GiulianiOp100No12.pdf", 1, 9},
    {"GiulianiOp100No12-page2.png", "GiulianiOp100No12.pdf", 2, 6},
    {"J95000-Banzai-Bushi.png", "J95000-Banzai-Bushi.pdf", 1, 1},
    {"JPM069-Asaku-Tomo.png", "JPM069-Asaku-Tomo.pdf", 1, 5},
    {"anke.png", "anke.pdf", 1, 12},
    {"anna-magdalena-05.png", "anna-magdalena-05.pdf", 1, 8},
    {"knjze12monferD.png", "knjze12monferD.pdf", 1, 3},
    {"liszt-consolation-no1.png", "liszt-consolation-no1.pdf", 1, 10},
};

// Loads the page as the document does, thresholds it as the page drivers do
// and finds its staves; returns the staff count (-1 when nothing loaded).
int16_t StavesOf(PageDocument& page, float* interline) {
  KivoOffscreen* image = ChargeImagePage(&page);
  if (!image) return -1;
  if (!page.Seuillage) SeuilleOffscreen(image, kSeuilPageDefaut);
  EffacePortees();
  RecherchePortees(image);
  *interline = AnalysePage.InterligneMoyen;
  return AnalysePage.NbPortees;
}

TEST_F(PageLoading, EveryFixturePageGivesTheStavesItShows) {
  for (const Fixture& f : kFixtures) {
    for (const char* name : {f.image, f.pdf}) {
      SCOPED_TRACE(name);
      PageDocument page = Page(name, name == f.pdf ? f.pdfPage : 1);
      float interline = 0.0f;
      EXPECT_EQ(StavesOf(page, &interline), f.staves);
      EXPECT_GE(interline, 12.0f);
      EXPECT_EQ(page.VideoInverse, 0);
      if (name == f.pdf) {
        EXPECT_GT(page.ForceEchellePdf, 0.0f);
      }
    }
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A PDF page's automatic scale is measured on the page as it is shown: a
// page drawn sideways in its file, shown upright by its turns, is rendered
// again as the upright page is (about 11 px an interline at scale 1), not at
// the scale its sideways image would give.
TEST_F(PageLoading, APdfPagesAutomaticScaleIsMeasuredOnThePageTurnedAsShown) {
  struct Case {
    const char* file;
    int16_t rotations;
  };
  float upright = 0.0f;
  for (const Case& c : {Case{"turn-study.pdf", 0}, Case{"turn-study-cw.pdf", 3}, Case{"turn-study-acw.pdf", 1}}) {
    SCOPED_TRACE(c.file);
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/images/", ZINT_TEST_DATA);
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", c.file);
    page.NumPage = 1;
    page.NbRotations = c.rotations;
    KivoOffscreen* image = nullptr;
    ASSERT_EQ(ChargeFichierGraphique(&page, &image), 0);
    DisposeOffscreen(&image);
    if (c.rotations == 0) {
      upright = page.ForceEchellePdf;
      EXPECT_GT(upright, 1.1f) << "rendered again at 14 px an interline";
    } else {
      EXPECT_NEAR(page.ForceEchellePdf, upright, 0.01f);
    }
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// Page files whose header asks for more pixels than any page may hold are
// refused as not graphic from their header, whatever reader takes them: a
// PNG read row by row (30000 x 30000 in 68 bytes, 16384 x 16384 of zeros),
// and a PGM read whole.
TEST_F(PageLoading, APageFileAskingForMorePixelsThanAnyPageIsRefusedFromItsHeader) {
  TempFolder folder;
  for (const char* name : {"F4-png-30000x30000-crafted", "G1-png-rows-no-pixel-limit", "F4-pgm-header-oom"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/" + name + ".image", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    std::ofstream(folder.file("page.png"), std::ios::binary) << bytes;
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/", folder.path().c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "page.png");
    KivoOffscreen* image = nullptr;
    HeapRequests heap;
    EXPECT_EQ(ChargeFichierGraphique(&page, &image), 2);
    EXPECT_EQ(image, nullptr);
    EXPECT_LT(heap.largest(), size_t{16} << 20);
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A JPEG page the band reader refuses is refused for good, and one cut short
// is told so: the whole-image loader is not asked to decode it again (its
// error word stays as it was), which cost 38 s for a file of a thousand
// scans whose end marker stands only in a comment.
TEST_F(PageLoading, AJpegPageTheBandReaderRefusesIsNotDecodedAgain) {
  TempFolder folder;
  struct Case {
    const char* file;
    bool cutShort;
  };
  const Case cases[] = {{"H18-jpeg-cut-short-then-end-marker-accepted", true},
                        {"H17c-jpeg-1000-scans-end-marker-only-in-comment", false},
                        {"H16b-jpeg-cmyk-progressive-6000x6000-439mb", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::string(ZINT_TEST_DATA) + "/crashes/" + c.file + ".image", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    std::ofstream(folder.file("page.jpg"), std::ios::binary) << bytes;
    PageDocument page{};
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s/", folder.path().c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "page.jpg");
    EXPECT_EQ(KivoLoadImageFileToOffscreen(folder.file("none.png").c_str()), nullptr);
    ASSERT_EQ(KivoImageError(), fnfErr);
    KivoOffscreen* image = nullptr;
    EXPECT_EQ(ChargeFichierGraphique(&page, &image), 2);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(DernierePageTronquee(), c.cutShort);
    EXPECT_FALSE(DernierePageTropGrande());
    EXPECT_EQ(KivoImageError(), fnfErr) << "decoded again by the whole-image loader";
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A one-page PDF with the given media box and no content.
std::string OnePagePdf(const char* mediaBox) {
  std::string pdf = "%PDF-1.4\n";
  const std::string objects[3] = {"1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n",
                                  "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n",
                                  std::string("3 0 obj << /Type /Page /Parent 2 0 R /MediaBox ") + mediaBox + " >> endobj\n"};
  size_t offsets[3];
  for (int i = 0; i < 3; ++i) {
    offsets[i] = pdf.size();
    pdf += objects[i];
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  return pdf + "trailer << /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

TEST_F(PageLoading, PdfPagesRenderAtTheirHeightAndEmptyOrHugePagesAreRefused) {
  TempFolder folder;
  const std::string letter = folder.file("letter.pdf"), flat = folder.file("flat.pdf");
  std::ofstream(letter) << OnePagePdf("[0 0 612 792]");
  std::ofstream(flat) << OnePagePdf("[0 0 612 0.5]");
  DialogCapture dialogs;
  // 792 points high: 2075 pixels at scale 1, twice that at scale 2.
  for (const float scale : {1.0f, 2.0f}) {
    KivoOffscreen* page = RendPagePdf(letter.c_str(), 1, scale);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(KivoOffscreenHeight(page), static_cast<int16_t>(2075 * scale));
    // The renderer rounds the width up: 1603.4 pixels give 1604.
    EXPECT_NEAR(KivoOffscreenWidth(page), 612 * (2075.0 / 792) * scale, 1.0);
    DisposeOffscreen(&page);
  }
  EXPECT_TRUE(dialogs.messages().empty());
  struct Case {
    const char* name;
    const std::string* file;
    int16_t page;
    float scale;
    const char* message;  // null: refused without a message
  };
  const Case cases[] = {
      {"box of height 0", &flat, 1, 1.0f, "empty page"},
      {"scale 0", &letter, 1, 0.0f, "empty page"},
      {"scale over 32767 pixels", &letter, 1, 16.0f, "over the image size limit"},
      {"scale over the pixel limit", &letter, 1, 10.5f, "over the image size limit"},
      {"page past the last", &letter, 2, 1.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.clear();
    EXPECT_EQ(RendPagePdf(c.file->c_str(), c.page, c.scale), nullptr);
    if (c.message) {
      ASSERT_EQ(dialogs.messages().size(), 1u);
      EXPECT_NE(dialogs.messages()[0].find(c.message), std::string::npos) << dialogs.messages()[0];
    } else {
      EXPECT_TRUE(dialogs.messages().empty());
    }
  }
  // Automatic mode on a page without staves keeps the first rendering and scale 1.
  float scale = 0.0f;
  KivoOffscreen* page = ChargePagePdf(letter.c_str(), 1, &scale);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(KivoOffscreenHeight(page), 2075);
  DisposeOffscreen(&page);
  // A page's scale that would pass 2^23 pixels is held to that many and
  // the scale used is kept (the letter page at 4 would take 53 million);
  // one within them is rendered as asked.
  for (const auto& [asked, held] : {std::pair{4.0f, 1.588f}, std::pair{1.2f, 1.2f}}) {
    scale = asked;
    page = ChargePagePdf(letter.c_str(), 1, &scale);
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(scale, held, 0.001f);
    EXPECT_NEAR(KivoOffscreenHeight(page), 2075 * held, 1.5);
    EXPECT_LE(static_cast<int64_t>(KivoOffscreenWidth(page)) * KivoOffscreenHeight(page), (int64_t{1} << 23) + 4000);
    DisposeOffscreen(&page);
  }
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

// A page far wider than high, whose height alone sets scale 1: 15000 x 950
// points took 32764 x 2075 pixels at scale 1, drawn in 17 bands, each
// drawing the page's whole content (H19's form drawn 10^5 times: 13 s).
// Whatever its scale, automatic or from the document, it is held to the
// pixels of any page, drawn in one band, and the scale used is kept.
TEST_F(PageLoading, AWidePageIsHeldToThePixelsOfAnyPage) {
  TempFolder folder;
  const std::string wide = folder.file("wide.pdf");
  std::ofstream(wide) << OnePagePdf("[0 0 15000 950]");
  for (const auto& [asked, used] : {std::pair{0.0f, 0.3513f}, std::pair{1.0f, 0.3513f}, std::pair{0.2f, 0.2f}}) {
    SCOPED_TRACE(asked);
    float scale = asked;
    KivoOffscreen* page = ChargePagePdf(wide.c_str(), 1, &scale);
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(scale, used, 0.0001f);
    EXPECT_NEAR(KivoOffscreenHeight(page), 2075 * used, 1.5);
    const int64_t pixels = int64_t{KivoOffscreenWidth(page)} * KivoOffscreenHeight(page);
    EXPECT_LE(pixels, (int64_t{1} << 23) + 2 * 32767 + 1);
    EXPECT_LE(pixels, kPDFBandPixels) << "drawn in one band";
    DisposeOffscreen(&page);
  }
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

}  // namespace
