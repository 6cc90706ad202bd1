// The beam-parameters window: opening once, closing, its place, the value bars' labels, dragging past either end of a bar, and the window's picture.
#include "app/settings/beam_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "app/app_utilities.h"
#include "app/palette_positions.h"
#include "app/windows/tool_palette.h"
#include "recognition/tuning.h"
#include "tests/app/support/settings_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/ui/windows.h"

namespace {

// The bars write straight into the global recognition settings, so the fixture gives every test
// the same two starting values, those that the labels show as 100%, and puts the whole structure
// back afterwards.
class BeamWindow : public SettingsLayer {
 protected:
  void SetUp() override {
    SettingsLayer::SetUp();
    saved_ = ReglagesReconnaissance();
    ReglagesReconnaissance().AccrocheLargeurMinimaleBarre = 2.0f;
    ReglagesReconnaissance().AccrochePenteLimite = 0.5f;
  }
  void TearDown() override {
    // The command toggles, so it is called only when a test left the window open; otherwise it
    // would open one during the clean-up.
    if (DialogueAccrochesOuvert()) BasculeDialogueAccroches();
    ReglagesReconnaissance() = saved_;
    SettingsLayer::TearDown();
  }
  // A press on the bar of the item, a move to `toH` (global), and the release.
  float Drag(DialogPtr d, int16_t item, int16_t toH) {
    Rect r, bar;
    GetRectItem(d, item, &r);
    RectBarreAccroche(&r, &bar);
    const Point at = Global(d, static_cast<int16_t>((bar.left + bar.right) / 2), static_cast<int16_t>((bar.top + bar.bottom) / 2));
    // Old events are dropped so that the press taken below is the one played here.
    FlushEvents(everyEvent, 0);
    session_.play({KivoStep::Down(at.h, at.v)});
    EventRecord down{};
    bool taken = false;
    // The press may not come out on the first call, so a few tries are allowed; the limit keeps a
    // lost press from hanging the test.
    for (int i = 0; i < 10 && !taken; ++i) taken = GetNextEvent(mDownMask, &down);
    EXPECT_TRUE(taken);
    // The move and the release are queued before the click is handled, because the handler follows
    // the mouse until the button goes up.
    session_.play({KivoStep::Move(toH, at.v), KivoStep::Up(toH, at.v)});
    EXPECT_TRUE(ClicDialogueAccroches(d, &down, item));
    BarreAccroche barre{};
    // barre.valeur points into the settings, so the value returned is what the click stored there,
    // not a copy held by the window.
    BarreDeItem(item, &barre);
    return *barre.valeur;
  }
  ParametresReconnaissance saved_{};
};

TEST_F(BeamWindow, OpensOnceFloatingAndClosesByTheViewCommand) {
  EXPECT_FALSE(DialogueAccrochesOuvert());
  DialogPtr d = OuvreDialogueAccroches();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(OuvreDialogueAccroches(), d) << "opening again gives the same window";
  EXPECT_TRUE(DialogueAccrochesOuvert());
  EXPECT_TRUE(EstFenetreFlottante(&d->window));
  EXPECT_TRUE(EstDialogueAccroches(&d->window.port));
  EXPECT_FALSE(EstDialogueAccroches(nullptr));
  // Its first place: in the work area's bottom-right corner, above the tool
  // palette's, clear of it.
  Rect place{};
  // Returns true and fills the rectangle only while the window is open; the same call fails below
  // once it is closed.
  ASSERT_TRUE(GetRectDialogueAccroches(&place));
  Rect ecran{};
  GetRectEcranPrincipal(&ecran);
  EXPECT_EQ(place.right, ecran.right - 24);
  EXPECT_EQ(place.right - place.left, 350);
  EXPECT_EQ(place.bottom - place.top, 56);
  // The palette's first place is computed for its full size, without opening it; this window must
  // end above its top.
  const Rect palette = PremierePlacePalette(kLargeurPalette, kHauteurPalette, 0);
  EXPECT_LT(place.bottom, palette.top);
  EXPECT_GE(place.top, ecran.top);
  EventRecord event{};
  EXPECT_FALSE(ClicDialogueAccroches(nullptr, &event, 1)) << "another dialog is not handled";
  FermeDialogueAccroches(nullptr);
  EXPECT_TRUE(DialogueAccrochesOuvert()) << "closing another window leaves this one";
  // The same command closes the open window here and opens it again at the end of the test.
  BasculeDialogueAccroches();
  EXPECT_FALSE(DialogueAccrochesOuvert());
  EXPECT_FALSE(GetRectDialogueAccroches(&place));
  RedessineDialogueAccroches();  // nothing to draw
  BasculeDialogueAccroches();
  EXPECT_TRUE(DialogueAccrochesOuvert());
}

TEST_F(BeamWindow, LabelsGiveTheValueAgainstItsReference) {
  // The percentage is the value over its reference, 2.0 for item 1 and 0.5 for item 2: 3.0 / 2.0
  // gives 150% and 0.01 / 0.5 gives 2%. A single digit is padded to two places, hence the space in
  // "( 5%)".
  struct Case {
    int16_t item;
    float value;
    const char* label;
  } cases[] = {
      {1, 2.0f, "Minimum beam width (100%)"}, {1, 3.0f, "Minimum beam width (150%)"},
      {1, 0.1f, "Minimum beam width ( 5%)"},  {2, 0.5f, "Beam slope limit (100%)"},
      {2, 0.01f, "Beam slope limit ( 2%)"},   {2, 1.0f, "Beam slope limit (200%)"},
  };
  for (const Case& c : cases) {
    BarreAccroche barre{};
    ASSERT_TRUE(BarreDeItem(c.item, &barre));
    *barre.valeur = c.value;
    char label[300];
    // Gets only the item number and reads the value from the settings, which is why the case's
    // value is first written through barre.valeur.
    LibelleBarreAccroche(c.item, label, sizeof label);
    EXPECT_STREQ(label, c.label);
  }
  BarreAccroche none{};
  // Only items 1 and 2 have a bar; for another item the result is false and the structure must not
  // be used.
  EXPECT_FALSE(BarreDeItem(3, &none));
}

TEST_F(BeamWindow, DraggingPastTheEndsGivesTheMinimumOrMaximum) {
  DialogPtr d = OuvreDialogueAccroches();
  ASSERT_NE(d, nullptr);
  // Global 0 lies left of the bar and 1000 right of it, so the value stops at the bar's limits:
  // 0.1 to 3.0 for the width, 0.01 to 1.0 for the slope.
  EXPECT_FLOAT_EQ(Drag(d, 1, 0), 0.1f);
  EXPECT_FLOAT_EQ(ReglagesReconnaissance().AccrocheLargeurMinimaleBarre, 0.1f) << "the recognition reads it";
  EXPECT_FLOAT_EQ(Drag(d, 1, 1000), 3.0f);
  EXPECT_FLOAT_EQ(Drag(d, 2, 0), 0.01f);
  EXPECT_FLOAT_EQ(Drag(d, 2, 1000), 1.0f);
  // Halfway along the bar.
  Rect r, bar;
  GetRectItem(d, 2, &r);
  RectBarreAccroche(&r, &bar);
  // The middle of the range is 0.01 + 0.99 / 2 = 0.505; the tolerance leaves room for the bar's
  // whole pixels.
  const float half = Drag(d, 2, Global(d, static_cast<int16_t>((bar.left + bar.right) / 2), 0).h);
  EXPECT_NEAR(half, 0.505f, 0.01f);
}

TEST_F(BeamWindow, TheValueFollowsTheBarsScale) {
  BarreAccroche barre{};
  ASSERT_TRUE(BarreDeItem(1, &barre));
  // The bar runs from left 10 to right 300, so a pixel is worth 0.01: position 200 gives 0.1 + 190
  // * 0.01 = 2.0. Positions -50 and 400 fall outside and are held to the limits.
  const Rect bar{20, 10, 28, 300};  // 290 pixels for 2.9
  EXPECT_FLOAT_EQ(ValeurBarreAccroche(barre, bar, 10), 0.1f);
  EXPECT_NEAR(ValeurBarreAccroche(barre, bar, 200), 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(ValeurBarreAccroche(barre, bar, -50), 0.1f);
  EXPECT_FLOAT_EQ(ValeurBarreAccroche(barre, bar, 400), 3.0f);
  // Left and right are both 10, so scaling by the width would divide by zero.
  const Rect empty{20, 10, 28, 10};
  EXPECT_FLOAT_EQ(ValeurBarreAccroche(barre, empty, 50), 0.1f) << "a bar of no width gives the minimum";
}

// In the dark look the labels stand out light from the window's dark ground.
TEST_F(BeamWindow, TheDarkLookDrawsTheLabelsLight) {
  // Declared before the window is opened and kept to the end of the test, so both the opening and
  // the drawing happen in the dark look.
  const DarkLook sombre;
  ASSERT_TRUE(KivoIsDarkMode());
  DialogPtr d = OuvreDialogueAccroches();
  ASSERT_NE(d, nullptr);
  DrawDialog(d);
  const KivoPort& port = d->window.port;
  const auto lumiere = [&port](int x, int y) { return Lightness(port, x, y); };
  for (int16_t item : {1, 2}) {
    Rect r{};
    GetRectItem(d, item, &r);
    // The label's line: its ground at the item's left edge, its brightest ink.
    const uint32_t fond = lumiere(r.left + 2, r.top + 8);
    // Most pixels around the letters are ground and their edges may be blended, so the lightest
    // pixel of the area stands for the ink.
    uint32_t encre = 0;
    for (int y = r.top + 2; y < r.top + 14; ++y)
      for (int x = r.left + 8; x < r.left + 120 && x < r.right; ++x) encre = std::max(encre, lumiere(x, y));
    // Both limits are written as three times a channel level, 0x60 for the ground and 0xC0 for the
    // letters, which leaves a wide gap between them.
    EXPECT_LT(fond, 3u * 0x60) << "item " << item << ": a dark ground";
    EXPECT_GT(encre, 3u * 0xC0) << "item " << item << ": light letters";
  }
}

TEST_F(BeamWindow, LooksAsDrawn) {
  // Half the reference value, so the two bars differ in the picture: the width stays at 100% and
  // the slope shows 50%.
  ReglagesReconnaissance().AccrochePenteLimite = 0.25f;
  DialogPtr d = OuvreDialogueAccroches();
  ASSERT_NE(d, nullptr);
  // The contents must be drawn into the window's port before its pixels are compared.
  RedessineDialogueAccroches();
  EXPECT_TRUE(MatchesReferencePng(&d->window.port, "app", "beam-window", 40, 60));
}

}  // namespace
