// A page's stored PDF scale given its meaning: whose it is, and a scale stored by an older program on a page turned a quarter, read at the size that program read.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>

#include "documents/document.h"
#include "recognition/page_list.h"
#include "recognition/page_loading.h"
#include "recognition/pdf_page_scale.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "tests/recognition/support/recognition_setup.h"
#include "tests/support/temp_folder.h"

namespace {

// The sideways page of smaller staves turned upright (tests/data/documents/old-documents).
constexpr const char* kCouche = "documents/old-documents/small-staves-sideways-turned.pdf";
constexpr const char* kDroit = "documents/old-documents/small-staves-upright.pdf";
// The same page printed sideways the other way, which a clockwise turn stands upright.
constexpr const char* kCoucheAutreSens = "documents/old-documents/small-staves-sideways-acw.pdf";

class EchellePdf : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRecognitionForTest();
    ListePages = ListePagesRecord{};
    InitReglagesDefaut();
  }
  void TearDown() override {
    EffacePortees();
    EXPECT_EQ(NbOffscreensVivants(), 0);
  }

  // A PDF page of tests/data (`fichier` under its folder) with a document's
  // settings, shown with `rotations` turns.
  static PageDocument Page(const std::string& fichier, int16_t rotations) {
    PageDocument p{};
    const size_t barre = fichier.rfind('/');
    std::snprintf(p.LibPath, sizeof p.LibPath, "%s/%s", ZINT_TEST_DATA, fichier.substr(0, barre).c_str());
    std::snprintf(p.NomFichier, sizeof p.NomFichier, "%s", fichier.substr(barre + 1).c_str());
    p.NumPage = 1;
    p.NbRotations = rotations;
    p.VideoInverse = -1;
    p.Seuil = 182000;
    p.MangeMarge = 1;
    p.NiveauDepoussiere = 3;
    p.Seuillage = 1;
    return p;
  }

  struct Chargee {
    int16_t largeur = 0, hauteur = 0;
  };
  // The page loaded as a document loads it; its scale and meaning are the page's afterwards.
  static Chargee Charge(PageDocument* page) {
    KivoOffscreen* image = nullptr;
    EXPECT_EQ(ChargeFichierGraphique(page, &image), 0) << page->NomFichier;
    Chargee c;
    if (image) {
      c.largeur = KivoOffscreenWidth(image);
      c.hauteur = KivoOffscreenHeight(image);
    }
    DisposeOffscreen(&image);
    return c;
  }
};

// How a page's scale was stored, and what it must read as.
struct Cas {
  const char* quoi;
  const char* fichier;  // under tests/data
  int16_t rotations;
  float force;          // ForceEchellePdf as stored ("%.3f")
  bool dit;             // the record says whose its scale is (EchellePdfMesuree)
  float mesuree;        // EchellePdfMesuree
  // The reading to match: this scale and size exactly, or (echelle 0) the
  // upright file's size within 3 %.
  float echelle;
  int16_t largeur, hauteur;
  uint8_t sens;         // SensEchellePdf once loaded
};
void PrintTo(const Cas& c, std::ostream* os) { *os << c.quoi; }

// Documents as the program saved them before pages said whose their scale
// is: the scale used written back as ForceEchellePdf. The scales and sizes
// to match are what that program gives them (measured with the program of
// commit a048105): a document it saved reads as it did. A scale stored by
// an older program still, whose scale 1 set a page's height as it lay, on a
// page that a quarter turn stands upright, reads at the upright file's size.
// A scale set by hand is kept; one a document says is the user's is kept
// whatever it gives, and the automatic rule's measure it gives is taken as
// it stands, not measured again.
const Cas kCas[] = {
    // Saved by the program of commit a048105.
    {"an_upright_page_at_scale_1", "recognition/liszt-consolation-no1.pdf", 0, 1.000f, false, 0, 1.000f, 1469, 2075,
     kEchellePdfAncienne},
    {"a_page_printed_sideways_turned_upright_at_scale_1", "images/liszt-sideways.pdf", 3, 1.000f, false, 0, 1.000f, 1469,
     2075, kEchellePdfAutomatique},
    {"a_page_shown_sideways_by_its_box_turned_upright_at_scale_1", "images/liszt-rotate-90.pdf", 3, 1.000f, false, 0,
     1.000f, 1469, 2075, kEchellePdfAutomatique},
    {"an_upright_page_measured_again", kDroit, 0, 1.423f, false, 0, 1.423f, 2089, 2953, kEchellePdfAncienne},
    {"a_page_printed_sideways_turned_upright_measured_again", kCouche, 3, 1.428f, false, 0, 1.428f, 2096, 2964,
     kEchellePdfAutomatique},
    {"a_square_page_turned_upright_measured_again", "images/turn-study-cw.pdf", 3, 1.273f, false, 0, 1.273f, 2642, 2642,
     kEchellePdfAutomatique},
    // Saved by an older program: scale 1 set the page's height as it lay
    // (the upright page's width); its staves measured 12 pixels an
    // interline there, so it kept 1. One of staves closer still was held
    // to the most pixels a page may have, scale 1.174 of its box as it lay.
    {"older_a_page_printed_sideways_turned_upright_at_scale_1", kCouche, 3, 1.000f, false, 0, 0, 0, 0,
     kEchellePdfAutomatique},
    {"older_a_page_printed_sideways_turned_upright_held", kCouche, 3, 1.174f, false, 0, 0, 0, 0, kEchellePdfAutomatique},
    {"older_a_page_printed_sideways_the_other_way_turned_upright_at_scale_1", kCoucheAutreSens, 1, 1.000f, false, 0, 0, 0,
     0, kEchellePdfAutomatique},
    {"older_a_page_printed_sideways_the_other_way_turned_upright_held", kCoucheAutreSens, 1, 1.174f, false, 0, 0, 0, 0,
     kEchellePdfAutomatique},
    // Set by hand.
    {"by_hand_an_upright_page", kDroit, 0, 1.300f, false, 0, 1.300f, 1909, 2697, kEchellePdfAncienne},
    {"by_hand_a_page_turned_upright_its_staves_12_pixels_apart_or_more", kCouche, 3, 1.600f, false, 0, 1.600f, 2349,
     3320, kEchellePdfAutomatique},
    // Saved by this program.
    {"the_users_scale_whatever_it_gives", kCouche, 3, 0.800f, true, 0, 0.800f, 1175, 1660, kEchellePdfChoisie},
    {"the_users_scale_before_a_measure_it_gives", kDroit, 0, 1.300f, true, 1.5f, 1.300f, 1909, 2697,
     kEchellePdfChoisie},
    {"the_automatic_rules_measure_taken_as_it_stands", kCouche, 3, 0.0f, true, 1.000f, 1.000f, 1468, 2075,
     kEchellePdfAutomatique},
    {"the_automatic_rule_without_a_measure", kCouche, 3, 0.0f, true, 0.0f, 0, 0, 0, kEchellePdfAutomatique},
};

class EchellesStockees : public EchellePdf, public ::testing::WithParamInterface<Cas> {};

TEST_P(EchellesStockees, AStoredScaleReadsAsTheProgramThatStoredItRead) {
  const Cas& c = GetParam();
  Chargee attendue{c.largeur, c.hauteur};
  if (c.echelle == 0.0f) {
    // The upright file, with the automatic scale.
    PageDocument droit = Page(kDroit, 0);
    attendue = Charge(&droit);
    ASSERT_GT(droit.ForceEchellePdf, 1.4f) << "its staves are rendered again at 14 pixels an interline";
  }
  PageDocument page = Page(c.fichier, c.rotations);
  page.ForceEchellePdf = c.force;
  SensEchellePdfLu(&page, c.dit, c.mesuree);
  const Chargee lue = Charge(&page);
  if (c.echelle != 0.0f) {
    EXPECT_FLOAT_EQ(page.ForceEchellePdf, c.echelle);
    EXPECT_NEAR(lue.largeur, attendue.largeur, 1);
    EXPECT_NEAR(lue.hauteur, attendue.hauteur, 1);
  } else {
    EXPECT_NEAR(lue.largeur, attendue.largeur, attendue.largeur * 0.03) << "the upright file's width";
    EXPECT_NEAR(lue.hauteur, attendue.hauteur, attendue.hauteur * 0.03) << "the upright file's height";
  }
  EXPECT_EQ(page.SensEchellePdf, c.sens);
  // Loaded again, the page renders at the scale it kept, at once.
  const Chargee encore = Charge(&page);
  EXPECT_EQ(encore.largeur, lue.largeur);
  EXPECT_EQ(encore.hauteur, lue.hauteur);
}

INSTANTIATE_TEST_SUITE_P(Table, EchellesStockees, ::testing::ValuesIn(kCas),
                         [](const auto& info) { return std::string(info.param.quoi); });

// A page that cannot be rendered keeps its scale and what it means: the
// automatic scale stays to be measured (it was left at 1, and so kept 1
// once the file could be read), an older program's stays to be given its
// meaning.
TEST_F(EchellePdf, APageThatCannotBeRenderedKeepsItsScaleAndItsMeaning) {
  TempFolder dossier;
  std::ofstream(dossier.file("letter.pdf")) << "Dear reader,\nthis is no PDF file.\n";
  for (const float force : {0.0f, 1.0f}) {
    SCOPED_TRACE(force);
    PageDocument page = Page(kCouche, 3);
    std::snprintf(page.LibPath, sizeof page.LibPath, "%s", dossier.path().c_str());
    std::snprintf(page.NomFichier, sizeof page.NomFichier, "%s", "letter.pdf");
    page.ForceEchellePdf = force;
    SensEchellePdfLu(&page, false, 0.0f);
    const uint8_t sens = page.SensEchellePdf;
    KivoOffscreen* image = nullptr;
    EXPECT_EQ(ChargeFichierGraphique(&page, &image), 2);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(page.ForceEchellePdf, force);
    EXPECT_EQ(page.SensEchellePdf, sens);
  }
}

// What a document file keeps of each meaning: the user's scale as
// ForceEchellePdf, the automatic rule's as its measure with ForceEchellePdf
// 0 (so that any program measures it again rather than read it in its own
// units), and an older program's scale not yet given its meaning as it was
// read, without saying whose it is.
TEST_F(EchellePdf, AScaleIsWrittenAsWhoseItIs) {
  struct Ecrit {
    uint8_t sens;
    bool dit;
    float force, mesuree;
  };
  const Ecrit cas[] = {
      {kEchellePdfAutomatique, true, 0.0f, 1.428f},
      {kEchellePdfChoisie, true, 1.428f, 0.0f},
      {kEchellePdfAncienne, false, 1.428f, 0.0f},
  };
  for (const Ecrit& c : cas) {
    SCOPED_TRACE(c.sens);
    PageDocument page = Page(kCouche, 3);
    page.ForceEchellePdf = 1.428f;
    page.SensEchellePdf = c.sens;
    float force = -1.0f, mesuree = -1.0f;
    EXPECT_EQ(EchellesPdfAEcrire(&page, &force, &mesuree), c.dit);
    EXPECT_EQ(force, c.force);
    if (c.dit) {
      EXPECT_EQ(mesuree, c.mesuree);
    }
    // Read back, the page means what it meant.
    PageDocument lue = Page(kCouche, 3);
    lue.ForceEchellePdf = force;
    SensEchellePdfLu(&lue, c.dit, mesuree);
    EXPECT_EQ(lue.SensEchellePdf, c.sens);
    EXPECT_EQ(lue.ForceEchellePdf, 1.428f);
  }
  // A record that keeps the scale as the page held it beside whose it is
  // (the page clipboard's) gives it the same meaning; one that does not say
  // (-1), or says what is no meaning, reads as an older program's.
  const struct {
    int sens;
    float force;
    uint8_t lu;
    float echelle;
  } recus[] = {
      {kEchellePdfAutomatique, 1.4284955f, kEchellePdfAutomatique, 1.4284955f},
      {kEchellePdfAutomatique, 0.0f, kEchellePdfAutomatique, 0.0f},
      {kEchellePdfChoisie, 0.8f, kEchellePdfChoisie, 0.8f},
      {kEchellePdfChoisie, 0.0f, kEchellePdfAutomatique, 0.0f},
      {kEchellePdfAncienne, 1.0f, kEchellePdfAncienne, 1.0f},
      {-1, 1.0f, kEchellePdfAncienne, 1.0f},
      {-1, 0.0f, kEchellePdfAutomatique, 0.0f},
      {199, 0.8f, kEchellePdfAncienne, 0.8f},
  };
  for (const auto& r : recus) {
    SCOPED_TRACE(testing::Message() << "received " << r.sens << " " << r.force);
    PageDocument page = Page(kCouche, 3);
    page.ForceEchellePdf = r.force;
    SensEchellePdfRecu(&page, r.sens);
    EXPECT_EQ(page.SensEchellePdf, r.lu);
    EXPECT_EQ(page.ForceEchellePdf, r.echelle);
  }
  // A measure that is no scale is none.
  for (const float mesuree : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    PageDocument page = Page(kCouche, 3);
    SensEchellePdfLu(&page, true, mesuree);
    EXPECT_EQ(page.ForceEchellePdf, 0.0f);
    EXPECT_EQ(page.SensEchellePdf, kEchellePdfAutomatique);
  }
}

}  // namespace
