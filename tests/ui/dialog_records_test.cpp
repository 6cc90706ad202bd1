// Dialog records and their item lists: dialogs from 'DLOG' and 'DITL', the default, cancel and focus items through insertions and removals, hiding and showing, and the hooks that make item controls.
#include "toolkit/ui/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "tools/resource_source.h"
#include "toolkit/base/memory.h"
#include "toolkit/ui/dialog_events.h"

namespace {

// DLOG 202 names item list 999, which is not defined here, and DITL 201 is empty. DITL 203 and 204
// have no DLOG: the tests load them through FromList or append them to an existing dialog. The
// left edges in DITL 203 are 20 apart, which tells its items from the boxes inserted at 50.
constexpr const char* kSource = R"(
DLOG 200 { box 40 40 160 340 proc 5 visible 1 items 200 title "Go to page" position 0x300A }
DLOG 201 { box 0 0 100 200 items 201 title "Empty" }
DLOG 202 { box 0 0 100 200 items 999 title "Lost" }
DITL 200 {
  button 90 230 110 290 "OK"
  button 90 150 110 210 "Cancel"
  static disabled 10 10 30 290 "Page ^0 of ^1"
  edit 40 10 56 100 "1"
}
DITL 201 { }
DITL 203 {
  button 0 0 10 10 "1"
  button 0 20 10 30 "2"
  button 0 40 10 50 "3"
  button 0 60 10 70 "4"
  edit 0 80 10 90 "5"
}
DITL 204 { static 0 0 10 10 "first" button 0 20 10 30 "OK" }
dctb 200 { entry 0 65535 65535 65000 }
DLOG 205 { box 0 0 60 80 visible 1 items 205 title "Tinted" }
DITL 205 { button 40 10 55 70 "OK" }
dctb 205 { entry 0 8192 32768 61440 }
)";

ControlHandle AsControl(Handle h) { return reinterpret_cast<ControlHandle>(h); }

// Gives an empty string if the log is missing or empty. Since only the last line counts, call it
// right after the call whose message is expected.
std::string LastLogLine(const TempHome& home) {
  std::ifstream in(home.preferences() / "LogKivo.txt");
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// Builds dialogs in two ways: GetNewDialog goes through a 'DLOG' template, while FromList passes
// an item list straight to NewDialog. Most tests then compare the record's 1-based defaultItem,
// cancelItem and editField, where 0 means none.
class DialogRecords : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    ASSERT_GE(resources_.file(), 0);
    std::string error;
    ASSERT_GT(CompileResourceSource(kSource, "dialogs.r", &error), 0) << error;
    InitDialogs(nullptr);
  }
  // Takes out the hooks that one test installs, so that later dialogs are not given its two-byte
  // handles as controls.
  void TearDown() override {
    KivoSetDialogControlHooks(nullptr);
    WindowLayer::TearDown();
  }
  // A dialog of the 'DITL' (a copy, which NewDialog disposes).
  static DialogPtr FromList(int16_t id) {
    Handle ditl = GetResource(FourCC("DITL"), id);
    if (!ditl) return nullptr;
    // NewDialog takes ownership of the list it is given. Passing the resource's own handle would
    // have the dialog dispose memory that belongs to the resource file.
    Handle copy = NewHandle(GetHandleSize(ditl), FourCC("test"));
    std::memcpy(*copy, *ditl, static_cast<size_t>(GetHandleSize(ditl)));
    ReleaseResource(ditl);
    const Rect bounds{100, 100, 300, 400};
    return NewDialog(nullptr, &bounds, "Test", false, 5, kInFrontOfAll, false, 0, copy);
  }
  TempHome home_;
  OpenResources resources_{{}};
};

TEST_F(DialogRecords, AColourTableColoursTheBackgroundAndUpdatesKeepIt) {
  DialogPtr d = GetNewDialog(205, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  // Reads one pixel at a local point, given h first. Pixels are four bytes wide, rows are rowBytes
  // apart, and the mask drops the top byte, which is not part of the colour.
  const auto pixel = [d](int16_t h, int16_t v) {
    int32_t rowBytes = 0;
    Ptr content = KivoGetPortPixels(&d->window.port, nullptr, &rowBytes, nullptr);
    uint32_t p = 0;
    std::memcpy(&p, content + v * rowBytes + h * 4, 4);
    return p & 0xFFFFFF;
  };
  EXPECT_EQ(d->window.port.rgbBkColor.green, 32768);
  // The top byte of each 16-bit component in dctb 205: 8192 is 0x2000 and gives 0x20, 32768 gives
  // 0x80 and 61440 gives 0xF0. The point 5, 5 lies clear of the button, so it shows the
  // background.
  EXPECT_EQ(pixel(5, 5), 0x2080F0u);
  // The dialog's update erases in the same colour.
  EventRecord update{};
  update.what = updateEvt;
  // An update event carries its window in the message, so one built by hand must set it for
  // DialogSelect to find the dialog.
  update.message = reinterpret_cast<uintptr_t>(&d->window);
  // Marks the whole port as needing an update, so that the erase covers the pixel read below.
  InvalWindowRect(&d->window, &d->window.port.portRect);
  DialogPtr hit = nullptr;
  int16_t item = 0;
  DialogSelect(&update, &hit, &item);
  EXPECT_EQ(hit, d);
  EXPECT_EQ(pixel(5, 5), 0x2080F0u);
  DisposeDialog(d);
}

TEST_F(DialogRecords, TheGoToPageDialogHasFourItemsAndItsDefault) {
  DialogPtr d = GetNewDialog(200, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->window.windowKind, 2);
  EXPECT_STREQ(d->window.title, "Go to page");
  EXPECT_EQ(CountDITL(d), 4);
  EXPECT_EQ(d->defaultItem, 1);
  EXPECT_EQ(d->cancelItem, 2);
  EXPECT_EQ(d->editField, 4) << "the edit item has the focus";
  // This call counts from 0 while editField counts from 1, so both name the edit item.
  EXPECT_EQ(GetDialogKeyboardFocusItem(d), 3);
  EXPECT_TRUE(d->window.visible);
  EXPECT_NE(d->textH, nullptr);
  int16_t type = 0;
  Handle control = nullptr;
  Rect box{};
  GetDialogItem(d, 3, &type, &control, &box);
  // The disabled flag is a bit added to the type, so a plain comparison with the static text type
  // would fail.
  EXPECT_EQ(type, kStaticTextDialogItem | kItemDisableBit);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ((*AsControl(control))->procID, 288);
  char text[256];
  GetDialogItemText(control, text);
  // The text reads back with its ^0 and ^1 markers still in it.
  EXPECT_STREQ(text, "Page ^0 of ^1");
  EXPECT_EQ(box.right, 290);
  ControlHandle ok = AsControl(KivoGetDialogItemEntry(d, 1)->control);
  EXPECT_EQ((*ok)->adornment & 1, 1) << "the default button's mark";
  EXPECT_EQ(KivoFindDialogItemByHandle(d, control), 3);
  // Point takes v first: 45 down falls in the edit item's 40 to 56, and 70 falls in the gap above
  // the buttons, which start at 90.
  EXPECT_EQ(FindDialogItem(d, Point{45, 20}), 3) << "0-based: the edit item";
  EXPECT_EQ(FindDialogItem(d, Point{70, 20}), -1) << "over no item";
  EXPECT_EQ(FindDialogItem(d, Point{-1, 20}), -1) << "outside the port";
  // Out of range: nothing.
  GetDialogItem(d, 5, &type, &control, &box);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(control, nullptr);
  EXPECT_TRUE(EmptyRect(&box));
  // Items start at 1, so 0 is refused with the parameter error -50.
  EXPECT_EQ(KivoGetDialogItemControl(d, 0, &control), -50);
  DisposeDialog(d);
}

TEST_F(DialogRecords, MissingResourcesGiveNoDialog) {
  DialogPtr empty = GetNewDialog(201, nullptr, kInFrontOfAll);
  ASSERT_NE(empty, nullptr) << "a count of -1 is a dialog without items";
  EXPECT_EQ(CountDITL(empty), 0);
  EXPECT_EQ(empty->items, nullptr);
  EXPECT_EQ(empty->defaultItem, 0);
  DisposeDialog(empty);
  EXPECT_EQ(GetNewDialog(202, nullptr, kInFrontOfAll), nullptr);
  EXPECT_NE(LastLogLine(home_).find("ALRT: DITL inconnu"), std::string::npos);
  EXPECT_EQ(GetNewDialog(777, nullptr, kInFrontOfAll), nullptr) << "no 'DLOG'";
  DialogPtr d = FromList(200);
  ASSERT_NE(d, nullptr);
  Handle list = GetResource(FourCC("DITL"), 200);
  // The append method 1 is refused, and the caller still owns the list and releases it below.
  EXPECT_EQ(AppendDialogItemList(d, list, 1), -50);
  EXPECT_NE(LastLogLine(home_).find("AppendDialogItemList : methode inconnue"), std::string::npos);
  ReleaseResource(list);
  EXPECT_EQ(KivoAppendDITLByID(d, 999, 2), -50);
  EXPECT_EQ(KivoAppendDITLByID(d, 204, 2), 0);
  // Four items plus the two of DITL 204; the two refused appends added nothing.
  EXPECT_EQ(CountDITL(d), 6);
  DisposeDialog(d);
}

TEST_F(DialogRecords, RemovalsKeepTheDefaultCancelAndFocusInStep) {
  // DITL 203 has four buttons and an edit item, with cancel at 2 and focus at 5. Removing items 2
  // and 3 leaves the old 1, 4 and 5: default 4 becomes 2, cancel becomes 0 because its item went,
  // and focus 5 becomes 3. A first item below 1 gives -50 and changes nothing.
  struct Case {
    const char* what;
    int16_t defaultItem, first, count;
    int16_t items, defaultAfter, cancelAfter, focusAfter;
  } cases[] = {
      {"items 2-3 with default 4", 4, 2, 2, 3, 2, 0, 3},
      {"the default itself", 4, 4, 1, 4, 0, 2, 4},
      {"past the end is cut", 1, 3, 50, 2, 1, 2, 0},
      {"first below 1", 4, 0, 1, 5, 4, 2, 5},
      {"none", 4, 2, 0, 5, 4, 2, 5},
  };
  for (const Case& c : cases) {
    DialogPtr d = FromList(203);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(CountDITL(d), 5);
    // Set before the removal, since most cases need a default other than item 1.
    SetDialogDefaultItem(d, c.defaultItem);
    ASSERT_EQ(d->defaultItem, c.defaultItem);
    EXPECT_EQ(d->editField, 5);
    EXPECT_EQ(RemoveDialogItems(d, c.first, c.count, true), c.first < 1 ? -50 : 0) << c.what;
    EXPECT_EQ(CountDITL(d), c.items) << c.what;
    EXPECT_EQ(d->defaultItem, c.defaultAfter) << c.what;
    EXPECT_EQ(d->cancelItem, c.cancelAfter) << c.what;
    EXPECT_EQ(d->editField, c.focusAfter) << c.what;
    DisposeDialog(d);
  }
  DialogPtr d = FromList(203);
  // Asking for more than the list holds empties it, and the items pointer becomes null.
  EXPECT_EQ(ShortenDITL(d, 100), 0);
  EXPECT_EQ(CountDITL(d), 0);
  EXPECT_EQ(d->items, nullptr);
  EXPECT_EQ(RemoveDialogItems(d, 1, 1, true), 0) << "no list";
  DisposeDialog(d);
}

TEST_F(DialogRecords, InsertionsMoveTheItemsBehindThem) {
  DialogPtr d = FromList(203);
  SetDialogDefaultItem(d, 4);
  const Rect box{50, 50, 60, 60};
  // The new item goes in behind item 1 and becomes item 2. Those after it move up by one: default
  // 4 to 5, cancel 2 to 3, focus 5 to 6.
  EXPECT_EQ(InsertDialogItem(d, 1, kUserDialogItem, nullptr, &box), 0);
  EXPECT_EQ(CountDITL(d), 6);
  EXPECT_EQ(d->defaultItem, 5);
  EXPECT_EQ(d->cancelItem, 3);
  EXPECT_EQ(d->editField, 6);
  Rect got;
  KivoGetDialogItemBox(d, 2, &got);
  EXPECT_EQ(got.left, 50);
  EXPECT_EQ(InsertDialogItem(d, 99, kUserDialogItem, nullptr, &box), 0) << "past the end: appended";
  // Six items were there, so the appended one is item 7; the default lies before it and stays at
  // 5.
  KivoGetDialogItemBox(d, 7, &got);
  EXPECT_EQ(got.top, 50);
  EXPECT_EQ(d->defaultItem, 5);
  DisposeDialog(d);
}

TEST_F(DialogRecords, HidingTwiceOffsetsOnceAndMovesTheFocus) {
  DialogPtr d = GetNewDialog(200, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  Rect box;
  KivoGetDialogItemBox(d, 4, &box);
  const int16_t left = box.left;
  HideDialogItem(d, 4);
  HideDialogItem(d, 4);
  KivoGetDialogItemBox(d, 4, &box);
  // From 10 the left edge moves to 16394. A second shift would give 32778, past the largest
  // int16_t, so hiding a hidden item must leave the box alone.
  EXPECT_EQ(box.left, left + 16384);
  EXPECT_EQ(d->editField, 0) << "no other edit item takes the focus";
  ControlHandle edit = AsControl(KivoGetDialogItemEntry(d, 4)->control);
  EXPECT_EQ((*edit)->visible, 0);
  ShowDialogItem(d, 4);
  ShowDialogItem(d, 4);
  KivoGetDialogItemBox(d, 4, &box);
  EXPECT_EQ(box.left, left);
  EXPECT_EQ((*edit)->visible, 255);
  EXPECT_EQ(d->editField, 4) << "shown again, it takes the focus back";
  // A non-button cannot be the default.
  EXPECT_EQ(SetDialogDefaultItem(d, 3), 0);
  EXPECT_EQ(d->defaultItem, 0);
  ControlHandle ok = AsControl(KivoGetDialogItemEntry(d, 1)->control);
  EXPECT_EQ((*ok)->adornment & 1, 0) << "the former default button lost its mark";
  DisposeDialog(d);

  DialogPtr first = FromList(204);  // item 1 is a static text
  EXPECT_EQ(first->defaultItem, 0);
  DisposeDialog(first);
}

TEST_F(DialogRecords, ItemTextsKeepAt254Bytes) {
  DialogPtr d = GetNewDialog(200, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  Handle edit = nullptr;
  ASSERT_EQ(KivoGetDialogItemControl(d, 4, &edit), 0);
  char text[256];
  GetDialogItemText(edit, text);
  EXPECT_STREQ(text, "1");
  SetDialogItemText(edit, std::string(300, 'a').c_str());
  GetDialogItemText(edit, text);
  // With its closing zero the text takes 255 bytes, so it fits the 256-byte buffer.
  EXPECT_EQ(std::strlen(text), 254u);
  // A two-byte character across the limit is left out whole.
  SetDialogItemText(edit, (std::string(253, 'a') + "\xC3\xA9" + "b").c_str());
  GetDialogItemText(edit, text);
  // The two-byte character would fill bytes 254 and 255, so the cut comes before it, and the b
  // behind it goes too.
  EXPECT_EQ(std::strlen(text), 253u);
  SetDialogItemText(edit, "");
  GetDialogItemText(edit, text);
  EXPECT_STREQ(text, "");
  GetDialogItemText(nullptr, text);
  EXPECT_STREQ(text, "");
  DisposeDialog(d);
}

// Item controls made through the hooks the Control Manager fills.
std::vector<int16_t> gMade;
int gDisposed = 0;
// The handle is just two bytes holding the procID, which ProcID reads back, so these handles must
// not reach code that expects a real control record.
Handle MakeControl(DialogPtr, int16_t item, const KivoItemControlSpec* spec, const KivoDITLItem*) {
  gMade.push_back(spec->procID);
  Handle h = NewHandleClear(2, FourCC("test"));
  **reinterpret_cast<int16_t**>(h) = static_cast<int16_t>(spec->procID + 0 * item);
  return h;
}
void DisposeControl(Handle h) {
  ++gDisposed;
  DisposeHandle(h);
}
int16_t ProcID(Handle h) { return **reinterpret_cast<int16_t**>(h); }

TEST_F(DialogRecords, ItemControlsComeFromTheHooks) {
  // The slots are filled by position: make, dispose and, fifth, the procID reader. The others stay
  // null.
  const KivoDialogControlHooks hooks{MakeControl, DisposeControl, nullptr, nullptr, ProcID,  nullptr,
                                     nullptr,     nullptr,        nullptr, nullptr, nullptr};
  // Must come before GetNewDialog, which makes the item controls.
  KivoSetDialogControlHooks(&hooks);
  gMade.clear();
  gDisposed = 0;
  DialogPtr d = GetNewDialog(200, nullptr, kInFrontOfAll);
  ASSERT_NE(d, nullptr);
  // One call per item in list order: 368 for the two buttons, 288 for the static text and 272 for
  // the edit item.
  EXPECT_EQ(gMade, (std::vector<int16_t>{368, 368, 288, 272}));
  EXPECT_EQ(d->defaultItem, 1);
  EXPECT_EQ(d->editField, 4);
  DisposeDialog(d);
  // Disposing the dialog hands all four controls back through the hook, matching the four that
  // were made.
  EXPECT_EQ(gDisposed, 4);
}

}  // namespace
