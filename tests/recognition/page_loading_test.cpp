// Page loading of the fixture scores (PNG and PDF) with their staff counts, and the loader's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/application_colours.h"
#include "documents/document.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/base/memory.h"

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

}  // namespace
