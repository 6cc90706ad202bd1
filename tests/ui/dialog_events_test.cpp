// Dialog events through scripted input: the modal loop's keys and clicks, DialogSelect, Tab between edit items, and alerts from 'ALRT'.
#include "toolkit/ui/dialog_events.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "tools/resource_source.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/headless_events.h"

namespace {

constexpr uint16_t kVKC = 8;
constexpr uint16_t kVKPeriod = 47;

// The box numbers run top, left, bottom, right. DITL 204 starts with a static text, so its item 1
// is no button; 205 has neither button nor edit item; 206 puts a button between two edit items.
// ALRT 301 names item list 999, which this source does not define. The tests rely on these gaps
// and on the item order, so a changed list changes the expected item numbers.
constexpr const char* kSource = R"(
DLOG 200 { box 40 40 160 340 proc 5 visible 1 items 200 title "Go to page" position 0x300A }
DLOG 204 { box 100 100 200 300 proc 5 visible 1 items 204 title "Static first" }
DLOG 205 { box 100 100 200 300 proc 5 visible 1 items 205 title "One text" }
DLOG 206 { box 100 100 300 400 proc 5 visible 1 items 206 title "Two fields" }
DITL 200 {
  button 90 230 110 290 "OK"
  button 90 150 110 210 "Cancel"
  static disabled 10 10 30 290 "Page ^0 of ^1"
  edit 40 10 56 100 "1"
}
DITL 204 { static 0 0 10 10 "first" button 0 20 10 30 "OK" }
DITL 205 { static 10 10 30 190 "Nothing to choose" }
DITL 206 { edit 10 10 30 100 "a" button 40 10 60 80 "OK" edit 70 10 90 100 "b" }
ALRT 300 { box 10 20 110 320 items 204 stages 0x8000 }
ALRT 301 { box 10 20 110 320 items 999 stages 0 }
ALRT 302 { box 10 20 110 320 items 205 stages 0 }
)";

// A global because the error sound is a plain function pointer and cannot reach the fixture. SetUp
// sets it back to 0, so each test counts from there.
int gBeeps = 0;
void CountBeep() { ++gBeeps; }

// Each test queues scripted input with session_.play, then runs a dialog call that consumes it.
// The templates are compiled from kSource for every test into a resource file of its own.
class DialogEvents : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    ASSERT_GE(resources_.file(), 0);
    std::string error;
    ASSERT_GT(CompileResourceSource(kSource, "dialogs.r", &error), 0) << error;
    InitDialogs(nullptr);
    KivoSetDialogErrorSound(CountBeep);
    gBeeps = 0;
  }
  // Unhooks the counter, so dialogs run after this fixture do not count into gBeeps.
  void TearDown() override {
    KivoSetDialogErrorSound(nullptr);
    WindowLayer::TearDown();
  }
  // Global point of a local one in the dialog.
  static Point Global(DialogPtr d, int16_t h, int16_t v) {
    // Point holds v first while this function takes h first, so the two are swapped here. The
    // casts are needed because the sums are int and braces refuse a narrowing conversion.
    return Point{static_cast<int16_t>(v + d->window.port.globalTop), static_cast<int16_t>(h + d->window.port.globalLeft)};
  }
  static int16_t Modal(KivoModalFilterProc filter = nullptr) {
    // No test expects -99, so a ModalDialog that returned without writing the item would fail the
    // comparison.
    int16_t item = -99;
    ModalDialog(filter, &item);
    return item;
  }
  TempHome home_;
  OpenResources resources_{{}};
  KivoHeadlessSession session_;
};

TEST_F(DialogEvents, TheModalLoopAnswersKeys) {
  // Items count from 1 in DITL order: in dialog 200 OK is 1, Cancel 2 and the edit item 4. So a
  // result of 4 means that the key reached the focused text, while -1 and 0 name no item.
  struct Case {
    const char* what;
    int16_t dialogID;
    std::vector<KivoStep> keys;
    int16_t item;
  } cases[] = {
      {"Return gives the default item", 200, KivoStep::Key(kVKReturn, 13), 1},
      {"Enter too", 200, KivoStep::Key(kVKEnter, 3), 1},
      {"Escape gives the cancel item", 200, KivoStep::Key(kVKEscape, 27), 2},
      {"Return with a static item 1 gives 0", 204, KivoStep::Key(kVKReturn, 13), 0},
      {"Escape gives 2 with no item 2", 205, KivoStep::Key(kVKEscape, 27), 2},
      {"Command-period gives the cancel item, past the focused text", 200,
       {KivoStep::KeyDown(kVKPeriod, '.', KivoModCommand)}, 2},
      {"a period alone goes to the focused text", 200, KivoStep::Key(kVKPeriod, '.'), 4},
      {"Command-C without text gives -1", 205, {KivoStep::KeyDown(kVKC, 'c', KivoModCommand)}, -1},
      {"Command-C with text gives the edit item", 200, {KivoStep::KeyDown(kVKC, 'c', KivoModCommand)}, 4},
      {"a letter goes to the focused text", 200, KivoStep::Key(kVKA, 'a'), 4},
  };
  for (const Case& c : cases) {
    DialogPtr d = GetNewDialog(c.dialogID, nullptr, kInFrontOfAll);
    ASSERT_NE(d, nullptr) << c.what;
    // The script must be queued first, since the modal loop does not return until some input ends
    // it.
    session_.play(c.keys);
    EXPECT_EQ(Modal(), c.item) << c.what;
    DisposeDialog(d);
    // Drops whatever the script left in the queue, such as a key-up, so that it cannot reach the
    // next case's dialog.
    FlushEvents(everyEvent, 0);
  }
}

TEST_F(DialogEvents, ClicksHitItemsAndAClickElsewhereBeeps) {
  DialogPtr d = GetNewDialog(200, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  // Local points inside the boxes of DITL 200: h 250, v 100 lies in OK (90 to 110 down, 230 to 290
  // across), v 20 in the static text and v 45 in the edit item.
  const Point ok = Global(d, 250, 100), text = Global(d, 20, 20), edit = Global(d, 20, 45);
  session_.play({KivoStep::Down(5, 990), KivoStep::Up(5, 990), KivoStep::Down(ok.h, ok.v), KivoStep::Up(ok.h, ok.v)});
  EXPECT_EQ(Modal(), 1) << "the click outside is dropped";
  EXPECT_EQ(gBeeps, 1);
  // The disabled static text answers nothing; the edit item takes the focus.
  session_.play({KivoStep::Down(text.h, text.v), KivoStep::Up(text.h, text.v), KivoStep::Down(edit.h, edit.v),
                 KivoStep::Up(edit.h, edit.v)});
  // Had the static text answered, this would be 3, because its click comes first in the script.
  EXPECT_EQ(Modal(), 4);
  EXPECT_EQ(gBeeps, 1);
  DisposeDialog(d);
}

TEST_F(DialogEvents, TabMovesTheFocusBetweenEditItems) {
  DialogPtr d = GetNewDialog(206, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->editField, 1);
  // The edit items of DITL 206 are 1 and 3. Tab skips the button and wraps round: 1 to 3, 3 to 1,
  // then with shift 1 to 3 and 3 to 1.
  struct Step {
    uint32_t mods;
    int16_t focus;
  } steps[] = {{0, 3}, {0, 1}, {KivoModShift, 3}, {KivoModShift, 1}};
  for (const Step& s : steps) {
    session_.play(KivoStep::Key(kVKTab, 9, s.mods));
    EventRecord e;
    // Polls until the scripted key-down arrives; the mask keeps other events from being taken for
    // it.
    while (!GetNextEvent(keyDownMask, &e)) {
    }
    DialogPtr which = nullptr;
    int16_t item = 0;
    // Tab moves the focus without hitting an item, so the result is false, yet the dialog is still
    // reported.
    EXPECT_FALSE(DialogSelect(&e, &which, &item));
    EXPECT_EQ(which, d);
    EXPECT_EQ(d->editField, s.focus);
    FlushEvents(everyEvent, 0);
  }
  // One edit item: shift-Tab keeps it.
  DialogPtr one = GetNewDialog(200, nullptr, kInFrontOfAll);
  session_.play(KivoStep::Key(kVKTab, 9, KivoModShift));
  EventRecord e;
  while (!GetNextEvent(keyDownMask, &e)) {
  }
  // Both outputs may be null.
  EXPECT_FALSE(DialogSelect(&e, nullptr, nullptr));
  EXPECT_EQ(one->editField, 4);
  EXPECT_TRUE(IsDialogEvent(&e));
  DisposeDialog(one);
  DisposeDialog(d);
}

TEST_F(DialogEvents, AlertsRunUntilARealItem) {
  // Stages 0x8000: the default is item 2. Command-C answers -1, which must
  // not end the alert.
  session_.play({KivoStep::KeyDown(kVKC, 'c', KivoModCommand), KivoStep::KeyDown(kVKReturn, 13)});
  // ALRT 300 shows DITL 204, whose item 2 is the OK button.
  EXPECT_EQ(Alert(300, nullptr, 8), 2);
  EXPECT_EQ(FrontWindow(), nullptr) << "the alert is gone";
  // A static first item and no default: Return answers 0 and the alert goes on.
  session_.play({KivoStep::KeyDown(kVKReturn, 13), KivoStep::KeyDown(kVKEscape, 27)});
  // DITL 205 has a single item, yet Escape still answers 2, and that ends the alert.
  EXPECT_EQ(KivoAlertNoIcon(302, nullptr), 2);
}

// Counts the alert's controls outside its item list, then ends it with item 1.
int gLooseControls = -1;
bool CountLooseControls(DialogPtr d, EventRecord*, int16_t* itemHit) {
  gLooseControls = 0;
  // The icon's control hangs in the window's control chain but not in the item list, so the search
  // for it gives 0 and it is counted.
  for (ControlHandle c = KivoGetFirstControl(&d->window); c; c = (*c)->nextControl)
    if (KivoFindDialogItemByHandle(d, reinterpret_cast<Handle>(c)) == 0) ++gLooseControls;
  *itemHit = 1;
  // True ends the modal loop with the item set above.
  return true;
}

TEST_F(DialogEvents, AlertIconsUpToEight) {
  struct Case {
    int16_t iconID;
    // Both ends of the range that shows an icon, 0 and 8, and the numbers just beyond them.
    int icons;
  } cases[] = {{8, 1}, {0, 1}, {9, 0}, {-1, 0}};
  for (const Case& c : cases) {
    // If the filter did not run, -1 would stay and match neither expected count.
    gLooseControls = -1;
    session_.play({KivoStep::KeyDown(kVKA, 'a')});
    EXPECT_EQ(Alert(300, CountLooseControls, c.iconID), 1) << c.iconID;
    EXPECT_EQ(gLooseControls, c.icons) << c.iconID;
  }
}

TEST_F(DialogEvents, AlertsWithoutTheirResources) {
  ErrorCapture errors;
  EXPECT_EQ(Alert(999, nullptr, -1), -1);
  ASSERT_EQ(errors.messages().size(), 1u);
  // The literal is split before the last e because a hex escape takes in every hex digit that
  // follows it.
  EXPECT_EQ(errors.messages()[0], "Kdialmgr: Ressource 'ALRT' id 999 non trouv\xC3\xA9" "e");
  // The alert exists but its item list does not: the answer is 0 and the message goes to the log.
  // The count of two errors further down shows that no error was raised here.
  EXPECT_EQ(Alert(301, nullptr, -1), 0);
  std::ifstream log(home_.preferences() / "LogKivo.txt");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("ALRT: DITL inconnu"), std::string::npos);
  // No dialog in front.
  int16_t item = 5;
  // Without a dialog the loop must return at once, as no input is queued to end it; the 5 must be
  // overwritten.
  ModalDialog(nullptr, &item);
  EXPECT_EQ(item, -1);
  ASSERT_EQ(errors.messages().size(), 2u);
  EXPECT_EQ(errors.messages()[1], "Modal Dialog : pas de fenetre");
}

}  // namespace
