// The music font made current at a staff's size: glyph widths against the interline and against the rendered ink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "recognition/glyph_measure.h"
#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"
#include "recognition/staff_table.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

class StaffMusicFont : public ::testing::Test {
 protected:
  void SetUp() override {
    InitRecognitionForTest();
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    port_ = KivoNewOffscreen(40, 40, 8, 1);
    GetPort(&saved_);
    SetPort(port_);
  }
  void TearDown() override {
    SetPort(saved_);
    KivoDisposeOffscreen(port_);
    EffacePortees();
  }
  // One staff whose music-font size is the design size of the interline.
  static int16_t Staff(float interline) {
    EffacePortees();
    const int16_t s = AjoutePortee();
    Portee* p = PorteeDeLaPage(s);
    p->Interligne = interline;
    p->TaillePoliceMusique = static_cast<int16_t>(std::lround(12.0f * interline));
    return s;
  }
  KivoPort* port_ = nullptr;
  KivoPort* saved_ = nullptr;
};

TEST_F(StaffMusicFont, WidthsFollowTheInterline) {
  // The font's filled head is 300 units wide and its dot 112, on a staff
  // space of 250 units (12 points per interline on a 3000-unit em).
  for (const float il : {8.0f, 10.0f, 14.0f, 20.0f, 30.0f}) {
    SCOPED_TRACE(il);
    const int16_t s = Staff(il);
    const int16_t head = FixeTaillePoliceMusique(s, 207);
    EXPECT_EQ(KivoGetTextFont(), kKivoMusicFontNumber);
    EXPECT_EQ(KivoGetTextFace(), 0);
    EXPECT_FLOAT_EQ(KivoGetTextSizeFloat(), std::lround(12.0f * il));
    const int16_t dot = FixeTaillePoliceMusique(s, 46);
    EXPECT_NEAR(head, 1.2f * il, 1.0f);
    EXPECT_NEAR(dot, 0.448f * il, 1.0f);
    // Only the low byte of the code counts.
    EXPECT_EQ(FixeTaillePoliceMusique(s, 207 + 256), head);
    // The width is the glyph's ink width: a stem put at head x + width
    // touches the head's right edge.
    Rect ink{};
    ASSERT_TRUE(MesureEncreGlyphe(207, PorteeDeLaPage(s)->TaillePoliceMusique, &ink));
    EXPECT_NEAR(head, ink.right - ink.left + 1, 1.0f);
  }
}

TEST_F(StaffMusicFont, AStaffOutsideTheTableChangesNothing) {
  Staff(10.0f);
  TextFont(0);
  TextSize(9.0f);
  EXPECT_EQ(FixeTaillePoliceMusique(1, 207), 0);
  EXPECT_EQ(FixeTaillePoliceMusique(-1, 207), 0);
  EXPECT_EQ(KivoGetTextFont(), 0);
  EXPECT_FLOAT_EQ(KivoGetTextSizeFloat(), 9.0f);
}

}  // namespace
