// Dialog items as real controls: the control each item kind makes, its data and embedding, the text tags, sub-controls, the TextEdit record following the focused edit item, the menus a modal dialog disables, and marked dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialog_events.h"
#include "toolkit/ui/headless_events.h"
#include "toolkit/ui/menus.h"
#include "tools/resource_source.h"

namespace {

// Dialog 210 nests its boxes on purpose: the item with 'CNTL' 300 surrounds most of the others,
// and the one with 301 lies inside it around the button. Item 8 names 'CNTL' 999, which isn't
// defined, and no 'cicn' 128 exists, so both fallbacks are reached.
constexpr const char* kSource = R"(
DLOG 200 { box 40 40 160 340 proc 5 visible 1 items 200 title "Go to page" }
DLOG 210 { box 100 100 300 400 proc 5 visible 1 items 210 title "Kinds" }
DLOG 211 { box 100 100 300 400 proc 5 visible 1 items 211 title "Two fields" }
DITL 200 {
  button 90 230 110 290 "OK"
  button 90 150 110 210 "Cancel"
  static disabled 10 10 30 290 "Page ^0 of ^1"
  edit 40 10 56 100 "1"
}
DITL 210 {
  control 0 0 1 1 300
  checkbox 20 20 36 120 "Staves"
  radio 40 20 56 120 "Notes"
  control 0 0 1 1 301
  button 60 20 80 90 "Inside"
  icon 10 200 42 232 128
  picture 50 200 90 240 400
  control 150 20 160 60 999
  user 120 20 140 60
}
DITL 211 { edit 10 10 30 100 "first" button 40 10 60 80 "OK" edit 70 10 90 100 "second" }
CNTL 300 { bounds 5 5 150 250 procID 256 }
CNTL 301 { bounds 55 15 100 200 procID 256 }
ICON 128 {
  "################################" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "#..............................#" "#..............................#"
  "#..............................#" "################################"
}
data 'PICT' 400 { hex "0001 0002 0003" }
)";

// Gives null for an item that has no control, which one test relies on after disposing a button.
ControlHandle ItemControl(DialogPtr d, int16_t item) {
  Handle h = nullptr;
  KivoGetDialogItemControl(d, item, &h);
  return reinterpret_cast<ControlHandle>(h);
}

std::string StringText(ControlHandle c) {
  KivoStringRef s = nullptr;
  if (GetControlData(c, 0, kControlStaticTextTag, sizeof s, &s, nullptr) != noErr || !s) return "<none>";
  char buffer[512];
  KivoStringGetCString(s, buffer, sizeof buffer, kKivoTextUTF8);
  KivoStringRelease(s);
  return buffer;
}

// The size reported may be larger than what fitted, so it is checked against the buffer before it
// is used as a length.
std::string TextData(ControlHandle c) {
  char buffer[512] = "";
  uint32_t size = 0;
  if (GetControlData(c, 0, kControlTextTag, sizeof buffer - 1, buffer, &size) != noErr) return "<none>";
  return std::string(buffer, size < sizeof buffer ? size : sizeof buffer - 1);
}

// The record's text isn't terminated; its length is in teLength. The text is reached through two
// handles, the record's and its own.
std::string TextOf(TEHandle te) { return std::string(*(*te)->hText, static_cast<size_t>((*te)->teLength)); }

class DialogControls : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    ASSERT_GE(resources_.file(), 0);
    std::string error;
    ASSERT_GT(CompileResourceSource(kSource, "dialogs.r", &error), 0) << error;
    KivoResetControlHooks();
    InitDialogs(nullptr);
    // No error sound is installed, so a refused key stays silent during the tests.
    KivoSetDialogErrorSound(nullptr);
  }
  void TearDown() override {
    KivoResetControlHooks();
    WindowLayer::TearDown();
  }
  TempHome home_;
  OpenResources resources_{{}};
  // Feeds the scripted key presses that ModalDialog takes as its events.
  KivoHeadlessSession session_;
};

TEST_F(DialogControls, EveryItemKindIsAControl) {
  DialogPtr d = GetNewDialog(210, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(CountDITL(d), 9);
  // The expected control for each item. Items 1 and 4 take their bounds from the 'CNTL', while
  // their item boxes are one pixel in size. The check box and the radio button have maximum 1, so
  // they can be switched on.
  struct Row {
    int16_t item, procID, maximum;
    Rect bounds;
  } rows[] = {
      {1, 256, 0, {5, 5, 150, 250}},     // the 'CNTL' box, not the item's
      {2, 369, 1, {20, 20, 36, 120}},
      {3, 370, 1, {40, 20, 56, 120}},
      {4, 256, 0, {55, 15, 100, 200}},
      {5, 368, 0, {60, 20, 80, 90}},
      {6, 320, 0, {10, 200, 42, 232}},   // no 'cicn' 128: the 'ICON'
      {7, 304, 0, {50, 200, 90, 240}},
      {8, 1000, 0, {150, 20, 160, 60}},  // missing 'CNTL': a user item in the item's box
      {9, 1000, 0, {120, 20, 140, 60}},
  };
  for (const Row& r : rows) {
    ControlHandle c = ItemControl(d, r.item);
    ASSERT_NE(c, nullptr) << r.item;
    EXPECT_EQ((*c)->procID, r.procID) << r.item;
    EXPECT_EQ((*c)->owner, &d->window) << r.item;
    // The item number is stored in the control, which is how a control leads back to its item.
    EXPECT_EQ((*c)->itemNumber, static_cast<uint32_t>(r.item)) << r.item;
    EXPECT_EQ((*c)->maximum, r.maximum) << r.item;
    EXPECT_EQ((*c)->visible, 255) << r.item;
    EXPECT_TRUE(EqualRect(&(*c)->bounds, &r.bounds)) << r.item;
  }
  int16_t type = 0;
  Handle h = nullptr;
  Rect box{};
  GetDialogItem(d, 8, &type, &h, &box);
  EXPECT_EQ(type, kUserDialogItem) << "the missing 'CNTL' reuses nothing";
  uint32_t size = 0;
  // With no buffer the call reports the size alone: 32 rows of 4 bytes for the icon.
  EXPECT_EQ(GetControlData(ItemControl(d, 6), 0, kControlIconTag, 0, nullptr, &size), noErr);
  EXPECT_EQ(size, 128u);
  EXPECT_EQ(GetControlData(ItemControl(d, 7), 0, kControlPictureTag, 0, nullptr, &size), noErr);
  // The picture's three words, 6 bytes, are handed on as raw data.
  EXPECT_EQ(size, 6u);
  // Embedding: each control in the smallest pane around it.
  EXPECT_EQ((*ItemControl(d, 1))->parent, nullptr);
  // The box from v 20 to 36 and h 20 to 120 lies inside the outer pane, 5 to 150 and 5 to 250, but
  // above the inner one, which starts at v 55.
  EXPECT_EQ((*ItemControl(d, 2))->parent, ItemControl(d, 1));
  EXPECT_EQ((*ItemControl(d, 5))->parent, ItemControl(d, 4)) << "the inner pane, not the outer one";
  EXPECT_EQ((*ItemControl(d, 4))->parent, ItemControl(d, 1));
  // Item 9 starts at v 120, below the inner pane's bottom at 100, so the outer pane is the
  // smallest one around it.
  EXPECT_EQ((*ItemControl(d, 9))->parent, ItemControl(d, 1));
  // A control whose rect equals a pane's is not put inside it.
  Rect same = (*ItemControl(d, 4))->bounds;
  ControlHandle twin = NewControl(&d->window, &same, "", false, 0, 0, 0, kControlPushButtonProc, 0);
  KivoEmbedInSmallestPane(twin, &d->window);
  EXPECT_EQ((*twin)->parent, ItemControl(d, 1));
  DisposeControl(twin);
  DisposeDialog(d);
}

TEST_F(DialogControls, SubControlsByIndex) {
  DialogPtr d = GetNewDialog(210, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  ControlHandle pane = ItemControl(d, 1);
  // Item 5 is missing because it belongs to the inner pane, and item 8 because its bottom at 160
  // passes the outer pane's at 150.
  EXPECT_EQ(CountSubControls(pane), 6);  // 2, 3, 4, 6, 7, 9
  struct Case {
    int16_t index;
    OSErr err;
    int16_t item;  // 0: null
  } cases[] = {{1, noErr, 2}, {3, noErr, 4}, {6, noErr, 9}, {7, paramErr, 0}, {0, noErr, 1}, {-4, noErr, 1}};
  for (const Case& c : cases) {
    // Starts as a non-null marker, so the failing case shows that the handle is set to null along
    // with the error.
    ControlHandle sub = reinterpret_cast<ControlHandle>(1);
    EXPECT_EQ(GetIndexedSubControl(pane, c.index, &sub), c.err) << c.index;
    EXPECT_EQ(sub, c.item ? ItemControl(d, c.item) : nullptr) << c.index;
  }
  // The window's root control: the top level.
  auto root = reinterpret_cast<ControlHandle>(d->window.rootControl);
  ControlHandle sub = nullptr;
  EXPECT_EQ(GetIndexedSubControl(root, 2, &sub), noErr);
  EXPECT_EQ(sub, ItemControl(d, 8));
  EXPECT_EQ(GetIndexedSubControl(nullptr, 1, &sub), paramErr);
  DisposeDialog(d);
}

// Text is written through one tag and read back through both, so a change by either has to show in
// the other.
TEST_F(DialogControls, TheTwoTextTagsHoldOneText) {
  WindowPtr w = Make(5, false);
  const Rect r{10, 10, 30, 200};
  ControlHandle c = NewControl(w, &r, "", false, 0, 0, 0, kControlStaticTextProc, 0);
  struct Case {
    const char* what;
    bool asString;
    std::string text;
  } cases[] = {
      {"bytes", false, "Page ^0 of ^1"},
      {"accented bytes", false, "Gr\xC3\xB6\xC3\x9F" "e"},
      {"a string object", true, "\xE2\x99\xAA notes"},
      {"empty", false, ""},
  };
  for (const Case& k : cases) {
    // Our reference is released right after the call, and the reads below still find the text, so
    // the control doesn't depend on it.
    if (k.asString) {
      KivoStringRef s = KivoStringCreateWithUTF8(k.text.c_str());
      EXPECT_EQ(SetControlData(c, 0, kControlStaticTextTag, sizeof s, &s), noErr);
      KivoStringRelease(s);
    } else {
      // The length is passed separately, without a terminator, which also makes an empty text of
      // length 0 possible.
      EXPECT_EQ(SetControlData(c, 0, kControlTextTag, static_cast<uint32_t>(k.text.size()), k.text.data()), noErr);
    }
    EXPECT_EQ(TextData(c), k.text) << k.what;
    EXPECT_EQ(StringText(c), k.text) << k.what;
  }
  // A 'cfst' of the wrong size is refused; the text stays.
  const int wrong = 0;
  EXPECT_EQ(SetControlData(c, 0, kControlStaticTextTag, sizeof wrong, &wrong), paramErr);
  // Here the size is right but the reference is null, which is refused as well.
  KivoStringRef none = nullptr;
  EXPECT_EQ(SetControlData(c, 0, kControlStaticTextTag, sizeof none, &none), paramErr);
  // The last case stored an empty text, so unchanged means empty here.
  EXPECT_EQ(TextData(c), "");
  DisposeControl(c);
  DisposeWindow(w);
}

TEST_F(DialogControls, TheTextRecordFollowsTheFocusedItem) {
  DialogPtr d = GetNewDialog(211, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  // A new dialog gives the focus to its first edit item. editField holds the item number itself,
  // counted from 1.
  ASSERT_EQ(d->editField, 1);
  TEHandle te = d->textH;
  EXPECT_EQ(TextOf(te), "first");
  // The record uses the item's own text handle and no copy, so typing changes the item directly.
  EXPECT_EQ((*te)->hText, KivoGetEditTextHandle(ItemControl(d, 1)));
  EXPECT_EQ((*te)->viewRect.left, 10);
  EXPECT_EQ((*te)->selStart, 0);
  EXPECT_EQ((*te)->selEnd, 5) << "all selected";
  // Bit 4 of the adornment marks the focus, and it has to move together with the record.
  EXPECT_EQ((*ItemControl(d, 1))->adornment & 4, 4) << "the focus mark";
  EXPECT_EQ((*ItemControl(d, 3))->adornment & 4, 0);
  // Typing replaces the selection in the item's own text.
  session_.play(KivoStep::Key(kVKA, 'a'));
  int16_t item = 0;
  ModalDialog(nullptr, &item);
  EXPECT_EQ(item, 1);
  char text[256];
  GetDialogItemText(reinterpret_cast<Handle>(ItemControl(d, 1)), text);
  EXPECT_STREQ(text, "a");
  // Tab: the record shows the second item's text; the first keeps its own.
  // Tab ends no turn of the loop: Return (no default item, 0) does.
  session_.play({KivoStep::KeyDown(kVKTab, 9), KivoStep::KeyDown(kVKReturn, 13)});
  ModalDialog(nullptr, &item);
  EXPECT_EQ(item, 0);
  EXPECT_EQ(d->editField, 3);
  EXPECT_EQ(TextOf(te), "second");
  EXPECT_EQ((*ItemControl(d, 1))->adornment & 4, 0);
  EXPECT_EQ((*ItemControl(d, 3))->adornment & 4, 4);
  GetDialogItemText(reinterpret_cast<Handle>(ItemControl(d, 1)), text);
  EXPECT_STREQ(text, "a");
  // Setting the shown item's text reaches the record, its selection kept inside.
  SetDialogItemText(reinterpret_cast<Handle>(ItemControl(d, 3)), "xy");
  // The new text is shorter than "second", so a selection reaching past 2 has to be pulled in.
  EXPECT_EQ(TextOf(te), "xy");
  EXPECT_LE((*te)->selEnd, 2);
  // Removing the focused item: the focus goes back to the first edit item,
  // and nothing holds the removed text.
  EXPECT_EQ(RemoveDialogItems(d, 3, 1, true), 0);
  EXPECT_EQ(d->editField, 1);
  EXPECT_EQ(TextOf(te), "a");
  // A control disposed by itself leaves its item empty.
  ControlHandle ok = ItemControl(d, 2);
  DisposeControl(ok);
  EXPECT_EQ(ItemControl(d, 2), nullptr);
  DisposeDialog(d);
}

// The dialog loop saves the menus' flags and switches the menus off; disposing the dialog puts the
// flags back. Undo is disabled beforehand, because a restore that simply enabled everything would
// switch it on.
TEST_F(DialogControls, AModalDialogDisablesTheMenusUntilDisposed) {
  InitMenus();
  MenuHandle file = NewMenu(128, "File");
  AppendMenu(file, "New;Open");
  SetItemCmd(file, 1, 'N');
  InsertMenu(file, 0);
  MenuHandle edit = NewMenu(129, "Edit");
  AppendMenu(edit, "Undo;-;Cut;Copy;Paste");
  // One key per item, by position. The dash fills the place of the separator, which the loop
  // skips.
  const char keys[] = "Z-XCV";
  for (int16_t i = 1; i <= 5; ++i)
    if (i != 2) SetItemCmd(edit, i, static_cast<uint8_t>(keys[i - 1]));
  InsertMenu(edit, 0);
  DisableMenuItem(edit, 1);  // Undo: the application's own state, kept throughout
  // Taken after Undo is disabled, so these are the exact flags to be found again at the end.
  const uint32_t fileFlags = (*file)->enableFlags, editFlags = (*edit)->enableFlags;
  struct Case {
    const char* what;
    int16_t dialogID;
    // 1 is bit 0, the menu itself: with a text in focus the edit menu stays reachable although its
    // items read as off.
    uint32_t editDuring;
  } cases[] = {
      {"no text: every menu off", 210, 0},
      {"a focused text: the edit menu on", 211, 1u},
  };
  for (const Case& c : cases) {
    DialogPtr d = GetNewDialog(c.dialogID, nullptr, kInFrontOfAll);
    ASSERT_NE(d, nullptr);
    // Escape answers item 2 whatever that item is: a check box in dialog 210, the OK button in
    // 211.
    session_.play(KivoStep::Key(kVKEscape, 27));
    int16_t item = 0;
    ModalDialog(nullptr, &item);
    EXPECT_EQ(item, 2) << c.what;
    EXPECT_EQ((*file)->enableFlags, 0u) << c.what;
    EXPECT_EQ((*edit)->enableFlags, c.editDuring) << c.what;
    EXPECT_FALSE(KivoIsMenuItemEnabled(edit, 1)) << c.what;
    // A second turn of the loop keeps the first saved flags.
    session_.play(KivoStep::Key(kVKEscape, 27));
    // If this turn saved the flags again it would save the disabled ones, and disposing the dialog
    // would leave the menus off for good.
    ModalDialog(nullptr, &item);
    DisposeDialog(d);
    EXPECT_EQ((*file)->enableFlags, fileFlags) << c.what;
    EXPECT_EQ((*edit)->enableFlags, editFlags) << c.what;
    EXPECT_FALSE(KivoIsMenuItemEnabled(edit, 1)) << c.what;
    EXPECT_TRUE(KivoIsMenuItemEnabled(edit, 4)) << c.what;
  }
  KivoDisposeMenus();
}

// Sets what EventHook answers: true means that the hook has dealt with the event, and the dialog
// must not handle it.
bool gEventHookAnswer = false;
// Holds the last item passed to ItemHook; 0 means that the hook wasn't called.
int16_t gItemSeen = 0;
bool EventHook(DialogPtr, EventRecord*, void*) { return gEventHookAnswer; }
void ItemHook(DialogPtr, int16_t item) { gItemSeen = item; }

TEST_F(DialogControls, OnlyMarkedDialogsAreHandled) {
  DialogPtr plain = GetNewDialog(211, nullptr, kInFrontOfAll);
  ASSERT_NE(plain, nullptr);
  EventRecord e{};
  e.what = keyDown;
  e.message = 'z';
  // An ordinary dialog isn't handled: the call returns 0 and writes a line to the log, which is
  // read back below. The French text has to match exactly.
  EXPECT_EQ(kivo_gere_dialogue(&e, plain, nullptr), 0);
  std::ifstream log(home_.preferences() / "LogKivo.txt");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("kivo_gere_dialogue:Ce n'est pas une fenetre dialoGUE."), std::string::npos);
  DisposeDialog(plain);

  // The dialog lives inside this caller-owned block, zeroed so that unset fields start as 0. It
  // comes from calloc and is given back with free at the end.
  auto* marked = static_cast<KivoMarkedDialog*>(std::calloc(1, sizeof(KivoMarkedDialog)));
  const Rect bounds{100, 100, 200, 300};
  // The dialog gets its own copy of the item list, so it doesn't work on the resource's handle,
  // which is released once its bytes are copied.
  Handle items = GetResource(FourCC("DITL"), 211);
  Handle copy = NewHandle(GetHandleSize(items), FourCC("test"));
  std::memcpy(*copy, *items, static_cast<size_t>(GetHandleSize(items)));
  ReleaseResource(items);
  DialogPtr d = NewDialog(marked, &bounds, "Marked", true, 5, kInFrontOfAll, false, 0, copy);
  // NewDialog has to build in the storage it was given; the mark beside the dialog would be out of
  // reach in any other block.
  ASSERT_EQ(d, &marked->dialog);
  // Marked after NewDialog and before the first event, so both hooks are in place when the key
  // arrives.
  KivoMarkDialog(marked, EventHook, ItemHook);
  gEventHookAnswer = true;
  gItemSeen = 0;
  // The return value is 1 whether the hook or the dialog takes the key, so gItemSeen is needed to
  // tell the two apart.
  EXPECT_EQ(kivo_gere_dialogue(&e, d, nullptr), 1);
  EXPECT_EQ(gItemSeen, 0) << "the event hook took it";
  gEventHookAnswer = false;
  EXPECT_EQ(kivo_gere_dialogue(&e, d, nullptr), 1);
  EXPECT_EQ(gItemSeen, 1) << "the key went to the focused edit item";
  // Disposed first, because the dialog's memory is part of the block freed next.
  DisposeDialog(d);
  std::free(marked);
}

}  // namespace

namespace {

TEST_F(DialogControls, ATemplatesMacRomanTitleIsConvertedOnce) {
  std::string error;
  // The doubled backslash leaves the escape to the resource compiler, which turns it into the Mac
  // Roman byte 8E. The dialog borrows item list 211 from the fixture's source.
  ASSERT_GT(CompileResourceSource("DLOG 230 { box 0 0 100 200 items 211 title \"Pr\\x8Ef\\x8Erences\" }", "title.r", &error), 0)
      << error;
  DialogPtr d = GetNewDialog(230, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  // A second conversion would take C3 and A9 for two Mac Roman characters and spoil the title. The
  // literal is split because "f" would otherwise be read as part of the \xA9 escape.
  EXPECT_STREQ(d->window.title, "Pr\xC3\xA9" "f\xC3\xA9rences");
  DisposeDialog(d);
}

}  // namespace
