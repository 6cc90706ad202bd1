// The application's dialogs opened, placed, polled and closed: the placements on the screen and over the front window, the hit codes of one event, and the context's life.
#include "app/dialog_context.h"

#include <gtest/gtest.h>

#include "tests/app/support/dialog_fixture.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_accessors.h"

namespace {

constexpr const char* kSource = R"(
DLOG 500 { box 0 0 100 200 proc 5 visible 0 items 500 title "Small" }
DLOG 501 { box 0 0 1000 1400 proc 5 visible 0 items 500 title "Huge" }
DITL 500 {
  button 70 120 90 190 "OK"
  button 70 20 90 100 "Cancel"
  static 10 10 26 190 "Text"
  edit 30 10 46 100 "1"
}
)";

class DialogContext : public AppDialogLayer {
 protected:
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(kSource);
  }
  // Where a dialog opened with the placement ends (global top-left of its content).
  static Point OpenedAt(int16_t id, int32_t placement) {
    ContexteDialogue c;
    DialogPtr d = OuvreDialogue(id, placement, false, false, true, &c);
    EXPECT_NE(d, nullptr);
    if (!d) return Point{};
    const Point p{d->window.port.globalTop, d->window.port.globalLeft};
    FermeDialogue(&c);
    return p;
  }
  static Rect Usable() { return Rect{GetMBarHeight(), 0, 768, 1024}; }
};

TEST_F(DialogContext, PlacementsWithoutAFrontWindowActAsTheThirdOfTheScreen) {
  const Rect u = Usable();
  const Point third = OpenedAt(500, kPlacementTiersEcran);
  EXPECT_EQ(third.h, (u.left + u.right) / 2 - 100);
  EXPECT_EQ(third.v, GetMBarHeight() + (u.bottom - u.top - 100) / 3);
  for (int32_t placement : {kPlacementSurFenetre, kPlacementHautFenetre}) {
    const Point p = OpenedAt(500, placement);
    EXPECT_EQ(p.h, third.h) << placement;
    EXPECT_EQ(p.v, third.v) << placement;
  }
}

TEST_F(DialogContext, AnOversizedDialogEndsOnTheUsableScreensRightAndBottomEdges) {
  for (int32_t placement : {kPlacementTiersEcran, kPlacementSurFenetre, kPlacementHautFenetre}) {
    const Point p = OpenedAt(501, placement);
    EXPECT_EQ(p.h, 1024 - 1400) << placement;
    EXPECT_EQ(p.v, 768 - 1000) << placement;
  }
}

TEST_F(DialogContext, PlacementsOverTheFrontWindow) {
  WindowPtr w = Make(8, true, Rect{200, 300, 500, 800});
  ASSERT_EQ(FenetreDevant(), w);
  const Point over = OpenedAt(500, kPlacementSurFenetre);
  EXPECT_EQ(over.h, 300 + (500 - 200) / 2);
  EXPECT_EQ(over.v, 200 + (300 - 100) / 2);
  Rect frame;
  CarboniseGetWindowStructureBounds(w, &frame);
  const int16_t title = static_cast<int16_t>(200 - frame.top);
  const Point top = OpenedAt(500, kPlacementHautFenetre);
  EXPECT_EQ(top.h, (frame.left + frame.right) / 2 - 100);
  EXPECT_EQ(top.v, frame.top + 2 * title);
  // A window reaching above the screen: the dialog comes down to the usable top.
  MoveWindow(w, 300, static_cast<int16_t>(-4 * title - 10), false);
  EXPECT_EQ(OpenedAt(500, kPlacementHautFenetre).v, Usable().top);
  // Placement 0 keeps the first centring on the main screen.
  const Point centred = OpenedAt(500, kPlacementCentreEcran);
  EXPECT_EQ(centred.h, (1024 - 200) / 2);
  EXPECT_EQ(centred.v, GetMBarHeight() + (768 - 100) / 2);
}

// A front window narrower than the dialog (the page list at the screen's
// edge) gives way to the first window behind it that holds the dialog.
TEST_F(DialogContext, ADialogWiderThanTheFrontWindowGoesOverTheWindowBehind) {
  WindowPtr large = Make(8, true, Rect{100, 200, 600, 900});
  WindowPtr etroite = Make(8, true, Rect{100, 0, 600, 120});
  ASSERT_EQ(FenetreDevant(), etroite);
  const Point over = OpenedAt(500, kPlacementSurFenetre);
  EXPECT_EQ(over.h, 200 + (700 - 200) / 2);
  EXPECT_EQ(over.v, 100 + (500 - 100) / 2);
  Rect frame;
  CarboniseGetWindowStructureBounds(large, &frame);
  EXPECT_EQ(OpenedAt(500, kPlacementHautFenetre).h, (frame.left + frame.right) / 2 - 100);
  // With no window behind that holds it (the page list alone, the page
  // window closed), it stands where a dialog without a window does: a
  // narrow window at the screen's edge would push it off the screen.
  HideWindow(large);
  const Point third = OpenedAt(500, kPlacementTiersEcran);
  for (int32_t placement : {kPlacementSurFenetre, kPlacementHautFenetre}) {
    const Point p = OpenedAt(500, placement);
    EXPECT_EQ(p.h, third.h) << placement;
    EXPECT_EQ(p.v, third.v) << placement;
  }
}

TEST_F(DialogContext, TheContextLivesFromOpeningToClosing) {
  WindowPtr w = Make(8, true);
  SetPort(&w->port);
  ContexteDialogue c;
  c.filtre = reinterpret_cast<FiltreToucheDialogue>(1);  // cleared by the opening
  DialogPtr d = OuvreDialogue(500, kPlacementTiersEcran, false, false, true, &c);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(c.magic, kMagicDialogue);
  EXPECT_EQ(c.id, 500);
  EXPECT_EQ(c.filtre, nullptr);
  EXPECT_EQ(c.dialogue, d);
  EXPECT_EQ(c.portSauve, &w->port);
  EXPECT_EQ(GetWRefCon(&d->window), reinterpret_cast<uint64_t>(&c.magic));
  EXPECT_EQ(KivoGetWindowList(), &d->window) << "in front of all, shown by the first poll";
  EXPECT_TRUE(d->window.hilited);
  EXPECT_EQ(d->defaultItem, 1);
  EXPECT_EQ(d->txFont, FonteDialogue());
  EXPECT_EQ(d->txSize, 9);
  FermeDialogue(&c);
  KivoPort* port = nullptr;
  GetPort(&port);
  EXPECT_EQ(port, &w->port);
  EXPECT_EQ(FrontWindow(), w);
  EXPECT_TRUE(w->hilited) << "the window left in front is active again";
  EXPECT_TRUE(errors.empty());
}

TEST_F(DialogContext, OneEventGivesOneHitCode) {
  ContexteDialogue c;
  DialogPtr d = OuvreDialogue(500, kPlacementTiersEcran, false, false, true, &c);
  ASSERT_NE(d, nullptr);
  struct Case {
    const char* what;
    std::vector<KivoStep> steps;
    int16_t item;
  } cases[] = {
      {"Return answers item 1", KivoStep::Key(kVKReturn, 13), 1},
      {"Enter too", KivoStep::Key(kVKEnter, 3), 1},
      {"a click on Cancel", Click(d, 2), 2},
      {"the application resumed", {KivoStep::Activate()}, kItemReprise},
      {"the application suspended", {KivoStep::Deactivate()}, kItemSuspension},
      {"a click outside every window", {KivoStep::Down(1010, 760), KivoStep::Up(1010, 760)}, kAucunItem},
  };
  for (const Case& k : cases) {
    FlushEvents(everyEvent, 0);
    session_.play(k.steps);
    int16_t item = -99;
    // Events the dialog only consumes (a key-up, a mouse-up) answer no item.
    for (int turn = 0; turn < 4 && item == -99; ++turn) {
      int16_t hit = -99;
      AttendEvenementDialogue(&c, &hit);
      if (hit != kAucunItem) item = hit;
    }
    EXPECT_EQ(item == -99 ? kAucunItem : item, k.item) << k.what;
  }
  // The point asked for is local to the event's window.
  FlushEvents(everyEvent, 0);
  const Point g = Global(d, 30, 40);
  session_.play({KivoStep::Down(g.h, g.v), KivoStep::Up(g.h, g.v)});
  int16_t hit = 0;
  Point local{};
  AttendEvenementDialogue(&c, &hit, &local);
  EXPECT_EQ(local.h, 30);
  EXPECT_EQ(local.v, 40);
  FermeDialogue(&c);
}

TEST_F(DialogContext, FloatingWindowsAreNeverTheFrontWindow) {
  WindowPtr document = Make(8, true);
  WindowPtr palette = Make(8, true, Rect{50, 50, 100, 100});
  CarboniseSetWindowClass(palette, 105);
  EXPECT_TRUE(EstFenetreFlottante(palette));
  EXPECT_FALSE(EstFenetreFlottante(document));
  EXPECT_EQ(FenetreDevant(), document);
  HideWindow(document);
  EXPECT_EQ(FenetreDevant(), nullptr);
}

}  // namespace
