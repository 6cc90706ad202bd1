// Staff geometry queries and part heights over hand-made staff records.
#include <gtest/gtest.h>

#include <cstring>

#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"
#include "recognition/systems.h"
#include "toolkit/base/memory.h"

namespace {

// Builds a two-staff page analysis by hand, with no image, so the geometry queries can be checked
// against exact arithmetic. The tests reach it through the global AnalysePage, which setup fills
// and teardown frees and zeroes. Staff 0 carries two samples; staff 1 has none and exercises the
// fallbacks.
class StaffGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&AnalysePage, 0, sizeof AnalysePage);
    // Cleared memory is what leaves staff 1 with a null sample handle and a count of 0.
    AnalysePage.Portees = NewHandleClear(2 * sizeof(Portee), FourCC("NHMJ"));
    AnalysePage.NbPortees = 2;
    AnalysePage.InterligneMoyen = 10;
    Portee* s = reinterpret_cast<Portee*>(*AnalysePage.Portees);
    s[0].Interligne = 10;
    s[0].HautBande = 100;
    s[0].BasBande = 140;
    s[1].Interligne = 0.5f;
    s[1].HautBande = 300;
    s[1].BasBande = 340;
    s[1].PlaceSysteme = 1;
    samples_ = NewHandle(2 * sizeof(EchantillonPortee), FourCC("NHMK"));
    auto* e = reinterpret_cast<EchantillonPortee*>(*samples_);
    // A sample gives a column, the line's y there and the interline.
    e[0] = {0, 100.0f, 50.0f, 10.0f};
    e[1] = {0, 200.0f, 60.0f, 12.0f};
    s[0].Echantillons = samples_;
    s[0].NbEchantillons = 2;
    s[0].Origine.top = 20;
  }
  void TearDown() override {
    // Staff 0's record holds this same handle, so it is released only here.
    DisposeHandle(samples_);
    DisposeHandle(AnalysePage.Portees);
    std::memset(&AnalysePage, 0, sizeof AnalysePage);
  }
  Handle samples_ = nullptr;
};

TEST_F(StaffGeometry, InterpolatesAndExtrapolatesBetweenSamples) {
  // Column 150 is midway, so 10 and 12 give 11; past either end the slope of 2 per 100 columns
  // continues.
  EXPECT_FLOAT_EQ(InterlignePortee(0, 150), 11.0f);
  EXPECT_FLOAT_EQ(InterlignePortee(0, 0), 8.0f);     // left of the first sample
  EXPECT_FLOAT_EQ(InterlignePortee(0, 300), 14.0f);  // right of the last
  EXPECT_FLOAT_EQ(PosYLignePortee(0, 150), 35.0f);   // 55 less the origin top
  EXPECT_FLOAT_EQ(InterlignePortee(1, 0), 1.0f);     // never below one pixel
  EXPECT_FLOAT_EQ(PosYLignePortee(1, 0), 0.0f);      // no samples
  EXPECT_FLOAT_EQ(InterlignePortee(7, 0), 1.0f);     // no such staff
}

TEST_F(StaffGeometry, PartHeights) {
  float h = -1, base = -1;
  ASSERT_TRUE(CalculeHauteurPortee(&AnalysePage, 0, &h, &base));
  EXPECT_FLOAT_EQ(h, 16.0f);   // from 60 to (140 + 300) / 2
  EXPECT_FLOAT_EQ(base, 8.0f);
  ASSERT_TRUE(CalculeHauteurPortee(&AnalysePage, 1, &h, &base));
  // These 160 pixels make 16 through the page's mean interline of 10, not staff 1's own 0.5.
  EXPECT_FLOAT_EQ(h, 16.0f);   // from 220 to 380
  EXPECT_FALSE(CalculeHauteurPortee(&AnalysePage, 2, &h, &base));
  EXPECT_FLOAT_EQ(h, 16.0f);   // untouched
}

}  // namespace
