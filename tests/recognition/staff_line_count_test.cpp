// A staff's line count: a long slur over or under a staff is no sixth line, the six straight lines of a tablature are.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "tests/recognition/support/recognition_setup.h"

namespace {

class StaffLineCount : public ::testing::Test {
 protected:
  void SetUp() override { InitRecognitionForTest(); }
  void TearDown() override { EffacePortees(); }
};

// The staff of a cut-out page: one staff, its line count and its top line's
// row (page coordinates) at a few columns.
void OneStaff(const char* fichier, int16_t lignes, float interligne, float haut, std::initializer_list<int16_t> colonnes) {
  SCOPED_TRACE(fichier);
  KivoOffscreen* page = LoadDataPage(fichier);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(RecherchePortees(page));
  ASSERT_EQ(AnalysePage.NbPortees, 1);
  const Portee& p = *PorteeDeLaPage(0);
  EXPECT_EQ(p.NbLignes, lignes);
  EXPECT_NEAR(p.Interligne, interligne, 0.5f);
  for (const int16_t x : colonnes) EXPECT_NEAR(PosYLignePortee(0, x) + p.Origine.top, haut, 1.5f) << "column " << x;
  EXPECT_EQ(NbOffscreensVivants(), 0);
}

TEST_F(StaffLineCount, ALongSlurOverATrebleStaffIsNoSixthLine) {
  // The first treble staff of long-slurs.png: from the first note to the
  // last bar a flat slur runs about one interline over the top line, and
  // the staff was read as a six-line tablature (and skipped).
  OneStaff("staff-long-slurs-treble.png", 5, 20.8f, 43.0f, {300, 1200, 1800, 2300});
}

TEST_F(StaffLineCount, TablatureStavesKeepTheirSixLines) {
  // A printed tablature, its lines cut by the fret numbers.
  OneStaff("staff-tablature.png", 6, 20.2f, 41.0f, {400, 1000, 1800});
  // Drawn ones: straight, skewed, broken.
  const StaffSpec tablatures[] = {
      {150, 12.0f, 2, 0.0f, 0, 6},
      {150, 14.0f, 2, 12.0f, 0, 6},
      {150, 14.0f, 2, -10.0f, 8, 6},
  };
  for (const StaffSpec& t : tablatures) {
    SCOPED_TRACE(t.skew);
    EffacePortees();
    EXPECT_TRUE(RecherchePortees(SyntheticPage(1000, 500, {t})));
    ASSERT_EQ(AnalysePage.NbPortees, 1);
    EXPECT_EQ(PorteeDeLaPage(0)->NbLignes, 6);
  }
}

// One column's sequence of a staff whose top line is at row 100 with an
// interline of 20, from x = 100 to 1100; `extra` is the distance of a sixth
// line above (negative) or below (positive) the staff, 0 for none.
SuiteLignes Colonne(int16_t x, float extra, float inclinaison = 0.0f) {
  const float haut = 100.0f + inclinaison * static_cast<float>(x - 100) / 1000.0f;
  if (extra == 0.0f) return {0, x, static_cast<int16_t>(std::lround(haut)), 5, 20.0f};
  if (extra < 0.0f) return {0, x, static_cast<int16_t>(std::lround(haut + extra)), 6, (80.0f - extra) / 5.0f};
  return {0, x, static_cast<int16_t>(std::lround(haut)), 6, (80.0f + extra) / 5.0f};
}

struct SuitesCase {
  const char* name;
  int16_t debut, fin;                // columns of the six-line sequences
  float (*extra)(int16_t x);         // the sixth line's distance at column x
  float inclinaison;                 // the staff's drop over its width
  int16_t lignes;                    // the staff's line count
  float premiereLigne;               // the first line of every five-line sequence after the count
};

float ArcDessus(int16_t x) {  // a flat arc, within two pixels of one interline over the top line
  const float u = static_cast<float>(x - 600) / 350.0f;
  return -(22.0f - 4.0f * u * u);
}
float ArcDessous(int16_t x) { return -ArcDessus(x); }
float SlurMontant(int16_t x) { return -(18.0f + 4.0f * static_cast<float>(x - 250) / 700.0f); }
float LigneDessus(int16_t) { return -20.0f; }
float LigneDessous(int16_t) { return 20.0f; }

TEST_F(StaffLineCount, OnlyAStraightLineAcrossTheStaffIsASixthLine) {
  const SuitesCase cases[] = {
      {"slur over the staff", 250, 950, ArcDessus, 0.0f, 5, 100.0f},
      {"slur under the staff", 250, 950, ArcDessous, 0.0f, 5, 100.0f},
      {"rising slur over a skewed staff", 250, 950, SlurMontant, 8.0f, 5, 100.0f},
      {"line over the staff", 100, 1100, LigneDessus, 0.0f, 6, 80.0f},
      {"line under a skewed staff", 100, 1100, LigneDessous, 10.0f, 6, 100.0f},
      {"line over the staff's middle only", 300, 900, LigneDessus, 0.0f, 5, 100.0f},
  };
  for (const SuitesCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SuiteLignes> suites;
    for (int16_t x = 100; x <= 1100; ++x)
      suites.push_back(Colonne(x, x >= c.debut && x <= c.fin ? c.extra(x) : 0.0f, c.inclinaison));
    std::vector<SuiteLignes*> siennes;
    for (SuiteLignes& s : suites) siennes.push_back(&s);
    EXPECT_EQ(NombreLignesPortee(siennes, 100, 1100), c.lignes);
    for (const SuiteLignes& s : suites) {
      if (s.NbLignes != c.lignes) continue;
      const float haut = c.premiereLigne + c.inclinaison * static_cast<float>(s.x - 100) / 1000.0f;
      ASSERT_NEAR(s.PremiereLigne, haut, 1.0f) << "column " << s.x;
    }
  }
}

}  // namespace
