// The accessor layer over dialogs, controls and menus: setting and replacing items, selecting an item's text, the dialog's font, the theme's fonts and sizes of items, control finding, focus and font style, and the menu entries.
#include "toolkit/ui/window_accessors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/open_resources.h"
#include "tests/ui/support/window_fixture.h"
#include "tools/resource_source.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/dialog_events.h"

namespace {

// Items are numbered in the order written, from 1: button, static text, edit text, user item,
// check box. Boxes run top, left, bottom, right. The font table with id 221 belongs to the second
// dialog, which the font test uses as its exception.
constexpr const char* kSource = R"(
DLOG 220 { box 100 100 300 400 proc 5 visible 1 items 220 title "Accessors" }
DLOG 221 { box 100 100 300 400 proc 5 visible 1 items 221 title "With fonts" }
DITL 220 {
  button 10 10 30 90 "OK"
  static 40 10 60 200 "Label"
  edit 70 10 90 200 "abcdef"
  user 100 10 140 200
  checkbox 150 10 166 120 "Check"
}
DITL 221 { static 10 10 30 200 "Label" }
dftb 221 { font 1 3 12 1 0 0 0 0 65535 65535 65535 "Sans" }
)";

// The handle starts as null, so an item without a control yields null and not a stray value.
ControlHandle ItemControl(DialogPtr d, int16_t item) {
  Handle h = nullptr;
  KivoGetDialogItemControl(d, item, &h);
  return reinterpret_cast<ControlHandle>(h);
}

// Counts the calls of DrawUserItem; a test sets it to 0 before drawing.
int gDrawn = 0;
void DrawUserItem(WindowPtr, int16_t) { ++gDrawn; }

class DialogAccessors : public WindowLayer {
 protected:
  // The resource file must be open before the source is compiled, and the dialog can be built just
  // after both have succeeded. The hooks are reset before the dialogs start up, so nothing set by
  // an earlier test carries over.
  void SetUp() override {
    WindowLayer::SetUp();
    ASSERT_GE(resources_.file(), 0);
    std::string error;
    ASSERT_GT(CompileResourceSource(kSource, "dialogs.r", &error), 0) << error;
    KivoResetControlHooks();
    InitDialogs(nullptr);
    dialog_ = GetNewDialog(220, nullptr, kInFrontOfAll);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    DisposeDialog(dialog_);
    // The font test switches this shared flag off, so it is put back here even when that test
    // stops early.
    KivoSetThemeBackgroundsOn(true);
    KivoResetControlHooks();
    WindowLayer::TearDown();
  }
  DialogPtr dialog_ = nullptr;
  // Declared before the resource file, so it is built first and destroyed last.
  TempHome home_;
  OpenResources resources_{{}};
};

TEST_F(DialogAccessors, SetDialogItemSwapsControlsAndKeepsUserProcedures) {
  // Another control: the previous one is disposed, the box moves the new one.
  const Rect where{10, 250, 30, 290};
  // The new control is made in the dialog's own window, but in a different place from the box
  // passed below, so the move can be observed.
  ControlHandle replacement = NewControl(&dialog_->window, &where, "New", true, 0, 0, 0, kControlPushButtonProc, 0);
  const Rect box{12, 260, 36, 296};
  // The item takes the control over as a plain handle. The box then sets its bounds: left 260,
  // bottom 36.
  SetDialogItem(dialog_, 1, kButtonDialogItem, reinterpret_cast<Handle>(replacement), &box);
  EXPECT_EQ(ItemControl(dialog_, 1), replacement);
  EXPECT_EQ((*replacement)->bounds.left, 260);
  EXPECT_EQ((*replacement)->bounds.bottom, 36);
  int controls = 0;
  for (ControlHandle c = KivoGetFirstControl(&dialog_->window); c; c = (*c)->nextControl) ++controls;
  // Five items had five controls. One was added and one disposed, so five again.
  EXPECT_EQ(controls, 5) << "the former button is gone";
  // A user item keeps its control and answers the procedure given.
  ControlHandle user = ItemControl(dialog_, 4);
  // For a user item the handle argument is a drawing procedure. It goes beside the item's control
  // and doesn't replace it.
  SetDialogItem(dialog_, 4, kUserDialogItem, reinterpret_cast<Handle>(DrawUserItem), nullptr);
  EXPECT_EQ(ItemControl(dialog_, 4), user);
  int16_t type = -1;
  Handle handle = nullptr;
  Rect got{};
  GetDialogItem(dialog_, 4, &type, &handle, &got);
  EXPECT_EQ(type, kUserDialogItem);
  // GetDialogItem gives back the procedure for this kind, so the control has to be fetched with
  // KivoGetDialogItemControl.
  EXPECT_EQ(handle, reinterpret_cast<Handle>(DrawUserItem));
  gDrawn = 0;
  DrawDialog(dialog_);
  EXPECT_EQ(gDrawn, 1) << "the user item is drawn by its procedure";
  // A hidden item's box moves its control by the box without the offset.
  HideDialogItem(dialog_, 5);
  Rect hidden{};
  KivoGetDialogItemBox(dialog_, 5, &hidden);
  // The box read back is that of a hidden item and still carries the hiding offset. Moving it down
  // by 4 must take the control from top 150 to 154 and leave its left at 10, free of that offset.
  OffsetRect(&hidden, 0, 4);
  SetDialogItem(dialog_, 5, kCheckBoxDialogItem, reinterpret_cast<Handle>(ItemControl(dialog_, 5)), &hidden);
  EXPECT_EQ((*ItemControl(dialog_, 5))->bounds.left, 10);
  EXPECT_EQ((*ItemControl(dialog_, 5))->bounds.top, 154);
  SetDialogItem(dialog_, 99, kButtonDialogItem, nullptr, &box);  // out of range: nothing
}

TEST_F(DialogAccessors, ReplacingAnItemKeepsItsNumber) {
  // The starting place doesn't matter, because the control is moved to the box of the item it
  // replaces.
  const Rect anywhere{0, 0, 10, 10};
  ControlHandle c = NewControl(&dialog_->window, &anywhere, "", true, 0, 0, 1, kControlCheckBoxProc, 0);
  EXPECT_EQ(KivoReplaceDialogItemByControl(dialog_, 2, c), 0);
  // The count stays at 5, so the later items keep their numbers, and the edit item is still number
  // 3 for the focus.
  EXPECT_EQ(CountDITL(dialog_), 5);
  EXPECT_EQ(ItemControl(dialog_, 2), c);
  Rect box{};
  KivoGetDialogItemBox(dialog_, 2, &box);
  EXPECT_EQ(box.top, 40) << "the replaced item's box";
  EXPECT_EQ(dialog_->editField, 3) << "the focus keeps its item";
  // The way back from a control to its dialog also has to work for one added after the dialog was
  // built.
  EXPECT_EQ(KivoGetControlDialog(c), dialog_);
  EXPECT_EQ(KivoGetControlDialog(nullptr), nullptr);
}

TEST_F(DialogAccessors, SelectingTextAndTheDialogFont) {
  // The line height checked below is measured from a font, so the fonts folder and the text hooks
  // must be set first.
  KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
  KivoInstallTextHooks();
  // Offsets 2 to 4 in "abcdef" select "cd". The call also gives the item the focus and activates
  // the text record.
  SelectDialogItemText(dialog_, 3, 2, 4);
  EXPECT_EQ(dialog_->editField, 3);
  EXPECT_EQ((*dialog_->textH)->selStart, 2);
  EXPECT_EQ((*dialog_->textH)->selEnd, 4);
  EXPECT_TRUE((*dialog_->textH)->active);
  // This form writes the size and face to the dialog's fields and to its text record. The plain
  // form further down changes the record alone, so afterwards the dialog says 18 and the record
  // 10.
  KivoSetDialogFontCore(dialog_, 0, 18, 1);
  EXPECT_EQ(dialog_->txSize, 18);
  EXPECT_EQ(dialog_->txFace, 1);
  EXPECT_EQ((*dialog_->textH)->txSize, 18);
  EXPECT_GT((*dialog_->textH)->lineHeight, 0);
  KivoSetDialogFont(dialog_, 0, 10, 0);
  EXPECT_EQ(dialog_->txSize, 18) << "the plain form leaves the dialog's fields";
  EXPECT_EQ((*dialog_->textH)->txSize, 10);
}

TEST_F(DialogAccessors, ThemeFontsAndSizesOfItems) {
  // Both calls are first made with the flag off, to show that they depend on it, then repeated
  // with it on.
  KivoSetThemeBackgroundsOn(false);
  CarboniseAdapteStaticText(dialog_, 220, 3, 9);
  KivoSetDialogControlSizes(dialog_, 220, 1, 3, 1);
  EXPECT_NE((*ItemControl(dialog_, 2))->fontStyle.size, 9) << "theme backgrounds off: nothing";
  KivoSetThemeBackgroundsOn(true);
  CarboniseAdapteStaticText(dialog_, 220, 3, 9);
  // The static text and the edit text take the font and size given; the button is skipped.
  for (int16_t item : {2, 3}) {
    EXPECT_EQ((*ItemControl(dialog_, item))->fontStyle.font, 3) << item;
    EXPECT_EQ((*ItemControl(dialog_, item))->fontStyle.size, 9) << item;
  }
  EXPECT_NE((*ItemControl(dialog_, 1))->fontStyle.size, 9) << "buttons keep theirs";
  // The size codes are separate for the two kinds: 1 gives the push button font -2, and 3 gives
  // the check box font -5.
  KivoSetDialogControlSizes(dialog_, 220, 1, 3, 1);
  EXPECT_EQ((*ItemControl(dialog_, 1))->fontStyle.font, -2) << "small button";
  EXPECT_EQ((*ItemControl(dialog_, 5))->fontStyle.font, -5) << "mini check box";
  // A dialog with its own font table keeps its fonts.
  DialogPtr own = GetNewDialog(221, nullptr, kInFrontOfAll);
  // Read before the call, since the size comes from the dialog's own table and just its staying
  // the same matters.
  const int16_t before = (*ItemControl(own, 1))->fontStyle.size;
  CarboniseAdapteStaticText(own, 221, 3, 9);
  EXPECT_EQ((*ItemControl(own, 1))->fontStyle.size, before);
  DisposeDialog(own);
}

TEST_F(DialogAccessors, ControlEntries) {
  // A marker that is compared but not dereferenced. If the call wrote anything, even null, the
  // comparison below would fail.
  ControlHandle untouched = reinterpret_cast<ControlHandle>(1);
  EXPECT_EQ(FindControlRef(Point{15, 20}, nullptr, &untouched), 0);
  EXPECT_EQ(untouched, reinterpret_cast<ControlHandle>(1)) << "a null window touches nothing";
  ControlHandle found = nullptr;
  EXPECT_EQ(FindControlRef(Point{15, 20}, &dialog_->window, &found), kControlButtonPart);
  EXPECT_EQ(found, ItemControl(dialog_, 1));
  ControlHandle ok = ItemControl(dialog_, 1);
  // The starting bits are kept so that both checks can show that bit 4 changes and the others
  // stay.
  const uint32_t features = KivoGetControlFeatures(ok);
  KivoSetControlFocusable(ok, false);
  EXPECT_EQ(KivoGetControlFeatures(ok), features & ~4u);
  KivoSetControlFocusable(ok, true);
  EXPECT_EQ(KivoGetControlFeatures(ok), features | 4u);
  KivoControlFontStyle style{};
  // The flags say which fields count: 2 for the size and 8 for the text colour. Font 99 is filled
  // in on purpose and must be ignored.
  style.flags = 2 | 8;
  style.font = 99;
  style.size = 21;
  style.foreColor = RGBColor{1, 2, 3};
  const int16_t font = (*ok)->fontStyle.font;
  EXPECT_EQ(SetControlFontStyle(ok, &style), noErr);
  EXPECT_EQ((*ok)->fontStyle.font, font) << "flag 1 not given";
  EXPECT_EQ((*ok)->fontStyle.size, 21);
  EXPECT_EQ((*ok)->fontStyle.foreColor.blue, 3);
  EXPECT_EQ(SetControlFontStyle(nullptr, &style), paramErr);
}

// Covers the menu functions in one pass over a menu with two items, so an item number of 9 is out
// of range.
TEST_F(DialogAccessors, MenuEntries) {
  InitMenus();
  MenuHandle m = NewMenu(130, "View");
  AppendMenu(m, "Zoom;Pages");
  SetMenuItemHierarchicalID(m, 2, 140);
  int16_t id = -1;
  EXPECT_EQ(GetMenuItemHierarchicalID(m, 2, &id), noErr);
  EXPECT_EQ(id, 140);
  // An item without a submenu is no error: the call succeeds and gives 0. An item that doesn't
  // exist gives paramErr.
  EXPECT_EQ(GetMenuItemHierarchicalID(m, 1, &id), noErr);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(GetMenuItemHierarchicalID(m, 9, &id), paramErr);
  KivoDisableMenuItem(m, 1);
  EXPECT_FALSE(KivoIsMenuItemEnabled(m, 1));
  // Item 0 stands for the whole menu, whose state is bit 0 of the flags.
  KivoDisableMenuItem(m, 0);
  EXPECT_EQ((*m)->enableFlags & 1u, 0u);
  KivoSetMenuSize(m, 120, 40);
  EXPECT_EQ((*m)->menuWidth, 120);
  EXPECT_EQ((*m)->menuHeight, 40);
  EXPECT_EQ(GetMenuID(m), 130);
  EXPECT_EQ(GetMenuID(nullptr), 0);
  KivoStringRef title = KivoStringCreateWithUTF8("Ansicht \xC3\xBC");
  EXPECT_EQ(SetMenuTitleWithString(m, title), 0);
  // Released before the title is checked, which shows that the menu holds its own text and doesn't
  // depend on the string object.
  KivoStringRelease(title);
  EXPECT_STREQ((*m)->title, "Ansicht \xC3\xBC");
  // A null string is refused with -1, not with paramErr as in the calls above.
  EXPECT_EQ(SetMenuTitleWithString(m, nullptr), -1);
  EXPECT_EQ(KivoMenuStub(), paramErr);
  DisposeMenu(m);
  KivoDisposeMenus();
}

}  // namespace
