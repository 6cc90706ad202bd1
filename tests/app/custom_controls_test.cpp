// The scroll bar of definition 500: its registration, hit parts, thumb drags to the track's ends, the action only on a change of value, and its messages.
#include <gtest/gtest.h>

#include <vector>

#include "app/custom_controls.h"
#include "tests/app/support/palettes_fixture.h"
#include "tests/support/reference_png.h"

namespace {

// Drives scroll bars placed on the two user items of dialog 700: item 1 lies flat, 200 wide and 16
// high, and item 2 stands, 16 wide and 200 high. A test makes a bar with CreeAscenseur, whose
// numbers are the item, the starting value, the minimum, the maximum and the reference. It then
// queues mouse steps in session_ and lets TrackControl consume them. The action Note appends the
// value it finds to gValeurs, which tests compare with what the drag should have produced.
constexpr const char* kDialogue =
    "DITL 700 { user 10 10 26 210 user 40 10 240 26 }\n"
    "DLOG 700 { box 100 100 300 400 proc 1 visible 1 items 700 title \"Bars\" }\n";

// Global because the action is a plain function and can capture nothing. SetUp empties it;
// otherwise values noted in one test would upset the empty() checks of another.
std::vector<int32_t> gValeurs;
void Note(ControlHandle c, int16_t partie) {
  EXPECT_EQ(partie, kControlIndicatorPart);
  gValeurs.push_back(GetControl32BitValue(c));
}

class CustomControls : public PalettesLayer {
 protected:
  void SetUp() override {
    PalettesLayer::SetUp();
    Start(kDialogue);
    dialogue_ = GetNewDialog(700, nullptr, kInFrontOfAll);
    // A null dialog is a fatal failure in SetUp, so GoogleTest skips the test body and Window() is
    // not called on a null pointer.
    ASSERT_NE(dialogue_, nullptr);
    gValeurs.clear();
  }
  WindowPtr Window() { return &dialogue_->window; }
  // Drags the thumb from its centre through the local points; the value after.
  int32_t DragThumb(ControlHandle c, const std::vector<Point>& vers) {
    Rect pouce{};
    // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function
    // returning int32_t cannot do.
    EXPECT_TRUE(RectPouceAscenseur(c, &pouce));
    const Point depart{static_cast<int16_t>((pouce.top + pouce.bottom) / 2),
                       static_cast<int16_t>((pouce.left + pouce.right) / 2)};
    // The thumb's centre goes first so that the button is pressed on the thumb itself and not on a
    // page area.
    std::vector<Point> points{depart};
    points.insert(points.end(), vers.begin(), vers.end());
    session_.play(Drag(Window(), points));
    EventRecord e{};
    // Takes the press off the queue before tracking starts; TrackControl gets the same starting
    // point as an argument and follows the steps that remain.
    EXPECT_TRUE(TakeMouseDown(&e));
    // No action is passed here, yet the one given to CreeAscenseur still runs: the expected 1, 2,
    // 3, 4 in the action test depends on it.
    EXPECT_EQ(TrackControl(c, depart, nullptr), kControlIndicatorPart);
    return GetControl32BitValue(c);
  }
  DialogPtr dialogue_ = nullptr;
};

TEST_F(CustomControls, TheBarIsMadeOnTheItemWithDefinition500) {
  ControlHandle c = CreeAscenseur(Window(), 1, 3, 0, 10, 0, Note);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ((*c)->procID, kProcIDAscenseur);
  // The caller gives no rectangle: these bounds are the box of item 1 in the DITL above.
  const Rect b = (*c)->bounds;
  EXPECT_TRUE(b.top == 10 && b.left == 10 && b.bottom == 26 && b.right == 210);
  EXPECT_EQ(static_cast<int64_t>(GetControlReference(c)), kPouceNumerote) << "reference 0 labels the thumb";
  EXPECT_EQ(GetControlAction(c), Note);
  EXPECT_NE(KivoGetControlFeatures(c) & 4, 0u);
  Handle h = nullptr;
  GetDialogItem(dialogue_, 1, nullptr, &h, nullptr);
  EXPECT_EQ(reinterpret_cast<ControlHandle>(h), c) << "the control stands in the item's place";
  EXPECT_EQ(KivoCallControlDefProc(c, 27, 0), kReponseAscenseurOK);
  EXPECT_EQ(KivoCallControlDefProc(c, 42, 0), 0) << "unknown messages answer 0";
}

TEST_F(CustomControls, HitPartsAreThumbAndPages) {
  // Value 5 in 0 to 10 puts the thumb mid-track, which leaves room on both sides for the page
  // areas probed 3 pixels beyond its edges.
  ControlHandle c = CreeAscenseur(Window(), 1, 5, 0, 10, kPouceNumerote, nullptr);
  Rect pouce{};
  ASSERT_TRUE(RectPouceAscenseur(c, &pouce));
  const auto milieu = static_cast<int16_t>((pouce.top + pouce.bottom) / 2);
  EXPECT_EQ(TestControl(c, Point{milieu, static_cast<int16_t>((pouce.left + pouce.right) / 2)}), kControlIndicatorPart);
  EXPECT_EQ(TestControl(c, Point{milieu, static_cast<int16_t>(pouce.left - 3)}), kControlPageUpPart);
  EXPECT_EQ(TestControl(c, Point{milieu, static_cast<int16_t>(pouce.right + 3)}), kControlPageDownPart);
  EXPECT_EQ(TestControl(c, Point{milieu, 300}), 0) << "outside the bar";
  HiliteControl(c, 255);
  EXPECT_EQ(TestControl(c, Point{milieu, static_cast<int16_t>((pouce.left + pouce.right) / 2)}), 0) << "inactive";
}

TEST_F(CustomControls, DraggingPastTheTrackEndsGivesExactlyMaximumAndMinimum) {
  struct Case {
    const char* name;
    int16_t item, minimum, maximum;
    int64_t reference;
  } const cases[] = {
      {"labelled, from 0", 1, 0, 10, kPouceNumerote},
      {"labelled, from 5", 1, 5, 10, kPouceNumerote},
      {"theme thumb, negative minimum", 1, -3, 3, kPouceTheme},
      {"vertical, many values", 2, 0, 1000, kPouceTheme},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ControlHandle c = CreeAscenseur(Window(), k.item, k.minimum, k.minimum, k.maximum, k.reference, Note);
    ASSERT_NE(c, nullptr);
    const bool horizontal = k.item == 1;
    // Far beyond the item, which spans 10 to 210 along the track, while 18 stays on its middle
    // line (10 + 26) / 2. The value must stop at the limit instead of following the pointer.
    const Point loin = horizontal ? Point{18, 600} : Point{600, 18};
    const Point avant = horizontal ? Point{18, -300} : Point{-300, 18};
    EXPECT_EQ(DragThumb(c, {loin}), k.maximum);
    // DragThumb asks for the thumb's rectangle again, so this drag starts from the maximum end
    // where the previous one left it.
    EXPECT_EQ(DragThumb(c, {avant}), k.minimum);
    EXPECT_EQ(GetControlHilite(c), 0) << "the thumb is let go";
    // Three of the cases use item 1, so each bar is removed before the next is made in the same
    // place.
    DisposeControl(c);
  }
}

TEST_F(CustomControls, TheActionRunsOnlyWhenTheValueChanges) {
  ControlHandle c = CreeAscenseur(Window(), 1, 0, 0, 4, kPouceNumerote, Note);
  Rect pouce{};
  ASSERT_TRUE(RectPouceAscenseur(c, &pouce));
  const auto v = static_cast<int16_t>((pouce.top + pouce.bottom) / 2);
  const auto h = static_cast<int16_t>((pouce.left + pouce.right) / 2);
  // Moves of a pixel or two inside the first value's span change nothing.
  DragThumb(c, {Point{v, static_cast<int16_t>(h + 1)}, Point{v, static_cast<int16_t>(h + 2)}, Point{v, h}});
  EXPECT_TRUE(gValeurs.empty());
  EXPECT_EQ(GetControl32BitValue(c), 0);
  // A slow drag across the whole track: one call per new value, in order.
  std::vector<Point> pas;
  // Five values share a track of at most 200 pixels, so steps of 3 pixels are too short to jump
  // over one. The drag runs on to about 260, past the bar's right edge at 210, to reach the last
  // value.
  for (int16_t x = h; x <= 260; x += 3) pas.push_back(Point{v, x});
  EXPECT_EQ(DragThumb(c, pas), 4);
  EXPECT_EQ(gValeurs, (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(CustomControls, ABarWithNothingToScrollKeepsItsValue) {
  ControlHandle c = CreeAscenseur(Window(), 1, 2, 2, 2, kPouceNumerote, Note);
  ThemeTrackDrawInfo info{};
  EXPECT_TRUE(RemplitPisteAscenseur(c, true, &info, nullptr, nullptr));
  EXPECT_EQ(info.enableState, 2);
  EXPECT_EQ(info.attributes, 5);
  // Played by hand because DragThumb insists on a thumb rectangle and on the indicator part, which
  // this test leaves open. The press falls at the bar's middle, (10 + 210) / 2 = 110, then moves
  // towards both ends.
  session_.play(Drag(Window(), {Point{18, 110}, Point{18, 200}, Point{18, 20}}));
  EventRecord e{};
  ASSERT_TRUE(TakeMouseDown(&e));
  TrackControl(c, Point{18, 110}, nullptr);
  EXPECT_EQ(GetControl32BitValue(c), 2);
  EXPECT_TRUE(gValeurs.empty());
}

TEST_F(CustomControls, LooksAsDrawn) {
  ControlHandle a = CreeAscenseur(Window(), 1, 6, 0, 20, kPouceNumerote, nullptr);
  ControlHandle b = CreeAscenseur(Window(), 2, 30, 0, 100, kPouceTheme, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The theme button below is given a rectangle but no window, so it draws in the current port,
  // which must be the one compared with the picture.
  SetPort(&Window()->port);
  DrawControls(Window());
  const Rect bouton{60, 60, 80, 200};
  DessineBoutonTheme(&bouton, "Label");
  const Rect texte{100, 60, 124, 200};
  DessineBoutonTexte(dialogue_, &texte, "Push", false, false, 0);
  EXPECT_TRUE(MatchesReferencePng(&Window()->port, "app", "custom-controls", 40, 60));
}

}  // namespace
