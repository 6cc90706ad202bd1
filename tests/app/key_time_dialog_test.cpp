// The key and time signature dialog: the scroll positions of the keys, OK and Cancel with the replaced values, a field that is no number, the scroll bar's arrow, the recognition's question in mode 0, and the dialog's picture.
#include "app/key_time_dialog.h"

#include <gtest/gtest.h>

#include "app/dialog_items.h"
#include "documents/document.h"
#include "recognition/staff_start.h"
#include "tests/app/support/settings_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/ui/controls.h"

namespace {

class KeyTimeDialog : public SettingsLayer {
 protected:
  void SetUp() override {
    SettingsLayer::SetUp();
    DefinitTacheArmatureTest([](DialogPtr d) { Play(d); });
  }
  void TearDown() override {
    DefinitTacheArmatureTest(nullptr);
    SettingsLayer::TearDown();
  }
};

TEST(KeyCodes, ScrollPositionsRunFromSevenSharpsToSevenFlats) {
  const int16_t expected[kNbTonalites] = {7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12, 13, 14};
  for (int16_t p = 0; p < kNbTonalites; ++p) {
    EXPECT_EQ(TonaliteDePosition(p), expected[p]) << p;
    EXPECT_EQ(PositionDeTonalite(expected[p]), p) << p;
  }
  EXPECT_EQ(PositionDeTonalite(15), 0) << "a code outside the table gives seven sharps";
  EXPECT_EQ(PositionDeTonalite(-1), 0);
}

TEST_F(KeyTimeDialog, ReturnTakesTheKeyAndTheNumbersShown) {
  int16_t key = 3, numerator = 0, denominator = -2;
  script = {Return()};
  EXPECT_TRUE(DialogueArmatureMesure(&key, &numerator, &denominator));
  EXPECT_EQ(key, 3);
  EXPECT_EQ(numerator, 4);
  EXPECT_EQ(denominator, 4);
}

TEST_F(KeyTimeDialog, CancelKeepsTheValuesButThoseBelowOne) {
  struct Case {
    int16_t key, numerator, denominator;
    int16_t position;  // of the scroll bar while the dialog runs
    int16_t numeratorAfter, denominatorAfter;
  } cases[] = {
      {10, 3, 8, 10, 3, 8},
      {20, 0, 0, 0, 4, 4},  // a key outside the table leaves the bar at seven sharps
      {0, 6, -1, 7, 6, 4},
  };
  for (const Case& c : cases) {
    static int16_t position = -1;
    position = -1;
    next = 0;
    script = {[](DialogPtr d) {
      position = GetValeurControle(d, 4);
      PlayWhenIdle(KivoStep::Key(kVKEscape, 27));
    }};
    int16_t key = c.key, numerator = c.numerator, denominator = c.denominator;
    EXPECT_FALSE(DialogueArmatureMesure(&key, &numerator, &denominator));
    EXPECT_EQ(position, c.position) << c.key;
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(numerator, c.numeratorAfter) << c.key;
    EXPECT_EQ(denominator, c.denominatorAfter) << c.key;
  }
}

TEST_F(KeyTimeDialog, AFieldThatIsNoNumberKeepsTheOldTimeSignature) {
  struct Case {
    const char* numerator;
    const char* denominator;
    int16_t numeratorAfter, denominatorAfter;
  } cases[] = {
      {"6", "8", 6, 8},   {"x", "8", 3, 4}, {"6", "", 3, 4},
      {"0", "8", 3, 4},   {"6", "4b", 3, 4}, {" 12 ", "16", 12, 16},
  };
  for (const Case& c : cases) {
    static const Case* current = nullptr;
    current = &c;
    next = 0;
    script = {[](DialogPtr d) {
      SetTexteItem(d, 5, current->numerator);
      SetTexteItem(d, 6, current->denominator);
      SetValeurControle(d, 4, 9);  // two flats
      PlayWhenIdle(Click(d, 1));
    }};
    int16_t key = 0, numerator = 3, denominator = 4;
    EXPECT_TRUE(DialogueArmatureMesure(&key, &numerator, &denominator));
    EXPECT_EQ(key, 9) << "the key is taken whatever the fields hold";
    EXPECT_EQ(numerator, c.numeratorAfter) << c.numerator << "/" << c.denominator;
    EXPECT_EQ(denominator, c.denominatorAfter) << c.numerator << "/" << c.denominator;
  }
}

TEST_F(KeyTimeDialog, TheScrollBarsArrowStepsTheKey) {
  script = {[](DialogPtr d) {
              Rect r;
              GetRectItem(d, 4, &r);
              // The right arrow: one flat more.
              const Point p = Global(d, static_cast<int16_t>(r.right - 6), static_cast<int16_t>((r.top + r.bottom) / 2));
              PlayWhenIdle({KivoStep::Down(p.h, p.v), KivoStep::Up(p.h, p.v)});
            },
            Return()};
  int16_t key = 0, numerator = 4, denominator = 4;
  EXPECT_TRUE(DialogueArmatureMesure(&key, &numerator, &denominator));
  EXPECT_EQ(key, 8);
}

TEST_F(KeyTimeDialog, ModeZeroAsksBeforeRecognising) {
  const ListePagesRecord saved = ListePages;
  ListePages.Config.ModeArmature = 1;
  script.clear();
  EXPECT_TRUE(DemandeArmature()) << "no question in the other modes";
  ListePages.Config.ModeArmature = 0;
  ListePages.TonaliteForcee = 11;
  ListePages.NbNoteRefParMesure = 0;
  ListePages.NbNoteRefParRonde = 2;
  script = {Return()};
  EXPECT_TRUE(DemandeArmature());
  EXPECT_EQ(ListePages.TonaliteForcee, 11);
  EXPECT_EQ(ListePages.NbNoteRefParMesure, 4);
  EXPECT_EQ(ListePages.NbNoteRefParRonde, 2);
  next = 0;
  script = {Escape()};
  EXPECT_FALSE(DemandeArmature()) << "Cancel stops the recognition";
  ListePages = saved;
}

// The dialog as drawn, its texts in the system's fonts with some slack; its
// preview's staff, clef and accidentals in the music font exactly: a wrong
// key differs there by one accidental at least, fewer pixels than the
// whole picture's slack.
TEST_F(KeyTimeDialog, LooksAsDrawn) {
  struct Case {
    const char* reference;
    int16_t key;
  } const cases[] = {{"key-time-dialog", 10}, {"key-time-dialog-d-major", 2}};  // three flats, two sharps
  for (const Case& k : cases) {
    SCOPED_TRACE(k.reference);
    static const Case* current = nullptr;
    static bool matched = false, staff = false;
    current = &k;
    matched = staff = false;
    script = {[](DialogPtr d) {
      matched = MatchesReferencePng(&d->window.port, "app", current->reference, 40, 120);
      Rect preview{};
      GetRectItem(d, 3, &preview);
      // Inside the frame, above the key's name.
      const Rect portee{static_cast<int16_t>(preview.top + 1), static_cast<int16_t>(preview.left + 1),
                        static_cast<int16_t>(preview.bottom - 19), static_cast<int16_t>(preview.right - 1)};
      staff = MatchesReferencePng(&d->window.port, "app", current->reference, 2, 0, &portee);
      PlayWhenIdle(KivoStep::Key(kVKEscape, 27));
    }};
    next = 0;
    int16_t key = k.key, numerator = 3, denominator = 4;
    EXPECT_FALSE(DialogueArmatureMesure(&key, &numerator, &denominator));
    EXPECT_TRUE(matched);
    EXPECT_TRUE(staff);
  }
}

}  // namespace
