// Tab dialogs: the 'Tong' and 'Ongl' forms of the resource compiler and their readers, pane switching by the previous and next items and the tabs, validation refusing to leave, nesting, an incomplete table, and the dialog's picture.
#include "app/tab_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "tests/app/support/dialog_fixture.h"
#include "tests/support/reference_png.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/memory.h"

namespace {

// The dialogs here run to their end inside GereDialogueOnglets, so each test feeds input from the
// idle procedure and judges the run afterwards. Init, Item and Other append to gLog, and the tests
// compare that log with the exact sequence expected. Tong 800 lists the pane ids, and each Ongl
// gives a pane's title and item list. The pane lists repeat the five items of DITL 800, so a
// pane's own items start at 6. Tong 900 names an Ongl 999 that this source lacks, and Tong 901
// gives the nested dialog a single pane.
constexpr const char* kSource = R"(
DLOG 800 { box 0 0 200 360 proc 5 visible 0 items 800 title "Settings" }
DITL 800 {
  button 166 270 186 346 "OK"
  button 166 180 186 256 "Cancel"
  button 166 14 186 40 "<"
  button 166 46 186 72 ">"
  user 10 10 34 350
}
Tong 800 { 801 802 803 }
Ongl 801 "General" { "General" 811 }
Ongl 802 { "Staves" 812 }
Ongl 803 { "Output" 813 }
DITL 811 {
  button 166 270 186 346 "OK"
  button 166 180 186 256 "Cancel"
  button 166 14 186 40 "<"
  button 166 46 186 72 ">"
  user 10 10 34 350
  checkbox 50 20 66 200 "Open the last document"
  button 80 20 100 120 "Nested"
}
DITL 812 {
  button 166 270 186 346 "OK"
  button 166 180 186 256 "Cancel"
  button 166 14 186 40 "<"
  button 166 46 186 72 ">"
  user 10 10 34 350
  static 50 20 66 200 "Staff height:"
  edit 50 210 66 260 "12"
}
DITL 813 {
  button 166 270 186 346 "OK"
  button 166 180 186 256 "Cancel"
  button 166 14 186 40 "<"
  button 166 46 186 72 ">"
  user 10 10 34 350
}
Tong 900 { 801 999 }
Tong 901 { 801 }
)";

// What the procedures saw, in order.
std::vector<std::string> gLog;
bool gAccept = true;
int gRefusals = 0;  // refusals left before accepting

void Init(DialogPtr, int16_t pane) { gLog.push_back("init " + std::to_string(pane)); }
// With validate 0 the answer is true at once and no refusal is used up, so a Cancel gets through
// even while refusals remain.
bool Item(DialogPtr, int16_t pane, int16_t validate) {
  gLog.push_back("item " + std::to_string(pane) + " " + std::to_string(validate));
  if (!validate) return true;
  if (gRefusals > 0) {
    --gRefusals;
    return false;
  }
  return gAccept;
}
void Other(DialogPtr, int16_t pane, int16_t item) {
  gLog.push_back("other " + std::to_string(pane) + " " + std::to_string(item));
}

class TabDialogs : public AppDialogLayer {
 protected:
  // The log and the counters are globals that outlive a test, so they are reset here. gClicks is
  // not: a test that uses PlayClicks sets its own list.
  void SetUp() override {
    AppDialogLayer::SetUp();
    Start(kSource);
    gLog.clear();
    gAccept = true;
    gRefusals = 0;
  }
  // Clicks on items of the dialog, each found once the dialog is open: the
  // idle procedure plays the next click when the previous one has been read.
  // The last one is played again until it ends the dialog (a window coming
  // back to the front may take a click to become active).
  static inline std::vector<int16_t> gClicks;
  // Nothing is added while earlier steps are pending, so each click is aimed at the dialog as the
  // previous one left it. With {7, OK}, the first pass plays 7 and drops it; later passes keep
  // playing OK.
  static void PlayClicks(DialogPtr d, int16_t) {
    if (KivoHeadlessPending() > 0 || gClicks.empty()) return;
    PlayWhenIdle(Click(d, gClicks.front()));
    if (gClicks.size() > 1) gClicks.erase(gClicks.begin());
  }
  // The pane goes in as the index to open on and comes back as the index last shown, after Cancel
  // as well as OK. The result tells the two apart: true for OK, false for Cancel.
  bool Run(std::vector<int16_t> clicks, int16_t* pane) {
    gClicks = std::move(clicks);
    return GereDialogueOnglets(800, 800, pane, Init, Item, Other, PlayClicks);
  }
};

TEST(TabResources, TheCompilerWritesWhatTheReadersRead) {
  TempHome home;
  OpenResources resources{{}};
  std::string why;
  // The empty table counts as a resource too, which makes three.
  ASSERT_EQ(CompileResourceSource("Tong 1 { 10 -2 }\nOngl 10 { \"Pr\xC3\xA9\" 700 }\nTong 2 { }", "t.r", &why), 3)
      << why;
  Handle table = GetResource(FourCC("Tong"), 1);
  ASSERT_NE(table, nullptr);
  // A two-byte count, then two bytes per id, high byte first: 00 02, 00 0A for 10, FF FE for -2.
  // The explicit length keeps the comparison from stopping at the first zero.
  EXPECT_EQ(std::string(*table, 6), std::string("\0\x02\0\x0A\xFF\xFE", 6));
  std::vector<int16_t> panes;
  ASSERT_TRUE(LitTableOnglets(reinterpret_cast<const uint8_t*>(*table), GetHandleSize(table), &panes));
  EXPECT_EQ(panes, (std::vector<int16_t>{10, -2}));
  Handle pane = GetResource(FourCC("Ongl"), 10);
  ASSERT_NE(pane, nullptr);
  // Four title bytes (the accented letter takes two), a zero, then 02 BC, which is 700: seven
  // bytes in all.
  EXPECT_EQ(std::string(*pane, static_cast<size_t>(GetHandleSize(pane))), std::string("Pr\xC3\xA9\0\x02\xBC", 7));
  EntreeOnglet entry;
  ASSERT_TRUE(LitOnglet(reinterpret_cast<const uint8_t*>(*pane), GetHandleSize(pane), &entry));
  EXPECT_STREQ(entry.titre, "Pr\xC3\xA9");
  EXPECT_EQ(entry.ditl, 700);
  struct Bad {
    const char* source;
    const char* error;
  } bad[] = {
      {"Tong 3 { \"a\" }", "t.r:1: expected a pane id or '}'"},
      {"Ongl 3 { \"a\" }", "t.r:1: expected the pane's item list id"},
      {"Ongl 3 { 4 }", "t.r:1: expected a string"},
      {"Ongl 3 { \"a\" 4 5 }", "t.r:1: expected '}' after the item list id"},
  };
  for (const Bad& b : bad) {
    EXPECT_EQ(CompileResourceSource(b.source, "t.r", &why), -1) << b.source;
    EXPECT_EQ(why, b.error) << b.source;
  }
  // 64 bytes is one more than the reader keeps of a title, and the compiler refuses it instead of
  // cutting it.
  EXPECT_EQ(CompileResourceSource("Ongl 3 { \"" + std::string(64, 'a') + "\" 4 }", "t.r", &why), -1);
}

TEST(TabResources, TruncatedAndDamagedBytesAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    bool table;
    bool ok;
  } cases[] = {
      {"an empty table", std::string("\0\0", 2), true, true},
      {"no count", "", true, false},
      {"half a count", std::string("\0", 1), true, false},
      {"fewer ids than counted", std::string("\0\x03\0\x01\0\x02", 6), true, false},
      {"a negative count", std::string("\xFF\xFF\0\x01", 4), true, false},
      {"a pane", std::string("Tab\0\0\x05", 6), false, true},
      {"a pane without its id", std::string("Tab\0\0", 5), false, false},
      {"a title without its end", "Tab", false, false},
      {"nothing", "", false, false},
  };
  // The readers must go by the size they are given. A std::string holds a zero just past its data,
  // so "Tab" with size 3 would pass for a finished title if they read on. Likewise a count of 3
  // needs 8 bytes and the case has 6.
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const auto size = static_cast<int32_t>(c.bytes.size());
    std::vector<int16_t> panes;
    EntreeOnglet entry;
    EXPECT_EQ(c.table ? LitTableOnglets(bytes, size, &panes) : LitOnglet(bytes, size, &entry), c.ok) << c.what;
  }
  // A long title is kept to 63 bytes.
  const std::string longTitle = std::string(100, 't') + std::string("\0\x01\x02", 3);
  EntreeOnglet entry;
  ASSERT_TRUE(LitOnglet(reinterpret_cast<const uint8_t*>(longTitle.data()), static_cast<int32_t>(longTitle.size()), &entry));
  EXPECT_EQ(std::string(entry.titre), std::string(63, 't'));
  // The id is found after the whole 100-byte title, not after the 63 bytes kept.
  EXPECT_EQ(entry.ditl, 0x0102);
}

TEST_F(TabDialogs, PreviousAndNextWrapRound) {
  int16_t pane = 0;
  EXPECT_TRUE(Run({kItemOngletPrecedent, kItemOngletSuivant, kItemOngletSuivant, kItemOngletOK}, &pane));
  EXPECT_EQ(pane, 1);
  // From pane 0, previous wraps to 2, next wraps back to 0, and next again gives 1. Each pane left
  // is validated before the following one is initialised.
  EXPECT_EQ(gLog, (std::vector<std::string>{"init 0", "item 0 1", "init 2", "item 2 1", "init 0", "item 0 1",
                                            "init 1", "item 1 1"}));
  EXPECT_EQ(NombreOngletsCourant(), 0) << "the table is gone with the dialog";
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(TabDialogs, AFalseValidateKeepsThePane) {
  int16_t pane = 1;
  gRefusals = 2;
  // Refused: leaving for the next pane, then OK; accepted: Cancel.
  EXPECT_FALSE(Run({kItemOngletSuivant, kItemOngletOK, kItemOngletAnnuler}, &pane));
  EXPECT_EQ(pane, 1);
  // Next and OK use up the two refusals. No second "init" appears because the pane never changed,
  // and Cancel asks with validate 0.
  EXPECT_EQ(gLog, (std::vector<std::string>{"init 1", "item 1 1", "item 1 1", "item 1 0"}));
}

TEST_F(TabDialogs, ATabClickShowsItsPane) {
  int16_t pane = 0;
  gClicks.clear();
  // The current pane chooses the step: the tab is clicked while pane 0 shows, and OK once another
  // pane has come up.
  const auto clickTab = [](DialogPtr d, int16_t current) {
    if (KivoHeadlessPending() > 0) return;
    if (current == 0) {
      // The third tab, wherever the tabs control lays it out.
      ControlHandle tabs = ControleDeItem(d, kItemOngletBande);
      ASSERT_NE(tabs, nullptr);
      Rect strip;
      GetControlBounds(tabs, &strip);
      // The scan goes right one pixel at a time, 9 below the strip's top, until the control
      // reports part 3. Parts count from 1, so that is pane index 2.
      Point at{static_cast<int16_t>(strip.top + 9), strip.left};
      while (at.h < strip.right && TestControl(tabs, at) != 3) ++at.h;
      ASSERT_LT(at.h, strip.right);
      // The scan stops on the tab's first pixel; four more put the click inside it.
      at.h = static_cast<int16_t>(at.h + 4);
      const Point p = AppDialogLayer::Global(d, at.h, at.v);
      PlayWhenIdle({KivoStep::Down(p.h, p.v), KivoStep::Up(p.h, p.v)});
    } else {
      PlayWhenIdle(AppDialogLayer::Click(d, kItemOngletOK));
    }
  };
  EXPECT_TRUE(GereDialogueOnglets(800, 800, &pane, Init, Item, Other, clickTab));
  EXPECT_EQ(pane, 2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"init 0", "item 0 1", "init 2", "item 2 1"}));
}

TEST_F(TabDialogs, OtherItemsGoToTheCallerAndAPaneBeyondTheLastIsTheLast) {
  int16_t pane = 7;
  // Index 7 is past the three panes, so the dialog opens on 2, and next wraps to 0. Item 6 is that
  // pane's checkbox, which goes to Other without any validation.
  EXPECT_FALSE(Run({kItemOngletSuivant, 6, kItemOngletAnnuler}, &pane));
  EXPECT_EQ(pane, 0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"init 2", "item 2 1", "init 0", "other 0 6", "item 0 0"}));
}

// The nested dialog runs from the outer one's "Nested" button.
void RunNested(DialogPtr, int16_t, int16_t) {
  const int16_t outerCount = NombreOngletsCourant();
  int16_t inner = 0;
  gLog.push_back("nested");
  // The nested run uses the same DLOG with a one-pane table and no procedures, so it adds nothing
  // to gLog itself. It has its own idle procedure because gClicks still holds the outer dialog's
  // OK.
  const bool ok = GereDialogueOnglets(800, 901, &inner, nullptr, nullptr, nullptr,
                                      [](DialogPtr d, int16_t) {
                                        AppDialogLayer::PlayWhenIdle(AppDialogLayer::Click(d, kItemOngletOK));
                                      });
  // The tables differ in length, three panes against one, so a table left behind by the inner
  // dialog would show in the count.
  gLog.push_back(ok && NombreOngletsCourant() == outerCount ? "outer table back" : "outer table lost");
}

TEST_F(TabDialogs, ATabDialogRunsInsideAnother) {
  int16_t pane = 0;
  // Item 7 is the "Nested" button of pane 0's list.
  gClicks = {7, kItemOngletOK};
  EXPECT_TRUE(GereDialogueOnglets(800, 800, &pane, Init, Item, RunNested, PlayClicks));
  EXPECT_EQ(pane, 0) << "the outer dialog kept its pane";
  EXPECT_EQ(gLog, (std::vector<std::string>{"init 0", "nested", "outer table back", "item 0 1"}));
}

TEST_F(TabDialogs, AnIncompleteTableDoesNotOpen) {
  int16_t pane = 0;
  // Pane 801 exists, but one unknown id is enough to refuse the whole table, and this happens
  // before Init is called, as the empty log shows.
  EXPECT_FALSE(GereDialogueOnglets(800, 900, &pane, Init, Item, Other, nullptr));
  EXPECT_EQ(errors, std::vector<std::string>{"La ressource 'Tong' d'id 900 indexe sur un 'Ongl' inconnu d'id 999"});
  // Cleared so that the next check sees only what the second call reports: a missing table is
  // refused without a message.
  errors.clear();
  EXPECT_FALSE(GereDialogueOnglets(800, 1234, &pane, Init, Item, Other, nullptr)) << "no table at all";
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(TabDialogs, LooksAsDrawn) {
  int16_t pane = 1;
  // Static so that the lambda can set it without a capture, and set to false again below because a
  // static keeps its value if the test is repeated in one process.
  static bool matched = false;
  matched = false;
  EXPECT_FALSE(GereDialogueOnglets(800, 800, &pane, nullptr, nullptr, nullptr, [](DialogPtr d, int16_t) {
    if (KivoHeadlessPending() > 0) return;
    // The picture is compared before the Cancel click is queued, while the dialog is still open.
    matched = MatchesReferencePng(&d->window.port, "app", "tab-dialog", 40, 80);
    PlayWhenIdle(Click(d, kItemOngletAnnuler));
  }));
  EXPECT_TRUE(matched);
}

}  // namespace
