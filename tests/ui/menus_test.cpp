// Tests of the menu records: items and their meta-characters, the menu list and bars, 'MENU' and 'MBAR' resources, keyboard equivalents, the modal bar and the native mirror.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/error_capture.h"
#include "tests/ui/support/menu_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/headless_events.h"

namespace {

using MenusTest = MenuLayer;

std::string ItemText(MenuHandle menu, int16_t item) {
  const KivoMenuItem* i = KivoGetMenuItem(menu, item);
  return i && i->text ? i->text : "<none>";
}

TEST_F(MenusTest, SemicolonsSplitAnInsertedTextIntoItems) {
  MenuHandle menu = NewMenu(1, "Test");
  // The number is the item to insert after, so 0 puts the pieces at the front.
  ASSERT_EQ(InsertMenuItem(menu, "Open;Close", 0), noErr);
  ASSERT_EQ(CountMenuItems(menu), 2);
  EXPECT_EQ(ItemText(menu, 1), "Open");
  EXPECT_EQ(ItemText(menu, 2), "Close");
  InsertMenuItem(menu, "First", 0);
  // "Middle" goes after item 2, Open. The empty piece behind it stops the splitting, so "Lost" is
  // never added.
  InsertMenuItem(menu, "Middle;;Lost", 2);
  // A position past the end appends, so 99 makes this the fifth item.
  InsertMenuItem(menu, "Last", 99);
  const std::vector<std::string> expected{"First", "Open", "Middle", "Close", "Last"};
  ASSERT_EQ(CountMenuItems(menu), 5) << "an empty piece ends the insertion";
  for (int16_t i = 1; i <= 5; ++i) EXPECT_EQ(ItemText(menu, i), expected[static_cast<size_t>(i - 1)]);
  DeleteMenuItem(menu, 1);
  // Four items are left, so item 9 does not exist and the call changes nothing.
  DeleteMenuItem(menu, 9);
  EXPECT_EQ(ItemText(menu, 1), "Open");
  DisposeMenu(menu);
}

TEST_F(MenusTest, MetaCharactersSetTheItem) {
  // The mark's literal is split in two because C++ would take the C of "Checked" as another digit
  // of the hex escape. Styles are bits: bold is 1, italic 2 and underline 4, so "<I<U" gives 6 and
  // the unknown "<Z" adds nothing.
  struct Case {
    const char* what;
    const char* text;
    const char* stored;
    uint8_t key, mark, style, enabled;
    int16_t icon;
  } cases[] = {
      {"a disabled separator", "(-", "-", 0, 0, 0, 0, 0},
      {"key and bold", "/S<BSave", "Save", 'S', 0, 1, 1, 0},
      {"a backslash keeps a parenthesis", "\\(Paren", "(Paren", 0, 0, 0, 1, 0},
      {"a mark", "!\x12" "Checked", "Checked", 0, 18, 0, 1, 0},
      {"an icon", "^3Icon", "Icon", 0, 0, 0, 1, 3},
      {"styles add up, unknown letters are skipped", "<I<U<ZOdd", "Odd", 0, 0, 6, 1, 0},
      {"plain text", "Plain", "Plain", 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    // A fresh menu for each case makes the appended text item 1, with no state left from the case
    // before.
    MenuHandle menu = NewMenu(1, "Test");
    AppendMenu(menu, c.text);
    const KivoMenuItem* item = KivoGetMenuItem(menu, 1);
    ASSERT_NE(item, nullptr) << c.what;
    EXPECT_STREQ(item->text, c.stored) << c.what;
    EXPECT_EQ(item->keyEquivalent, c.key) << c.what;
    EXPECT_EQ(item->mark, c.mark) << c.what;
    EXPECT_EQ(item->style, c.style) << c.what;
    EXPECT_EQ(item->enabled, c.enabled) << c.what;
    EXPECT_EQ(item->iconNumber, c.icon) << c.what;
    // A text that begins with '-' counts as disabled whatever its flag says, so the expected value
    // looks at both.
    EXPECT_EQ(KivoIsMenuItemEnabled(menu, 1), c.enabled && c.stored[0] != '-') << c.what;
    DisposeMenu(menu);
  }
}

TEST_F(MenusTest, ItemTextsTravelInTheLanguageEncoding) {
  // Titles and item texts come in as Mac Roman and are stored as UTF-8: the byte 8E becomes the
  // two bytes C3 A9, and C9, the ellipsis, becomes three.
  MenuHandle menu = NewMenu(1, "Caf\x8E");  // Mac Roman e acute
  EXPECT_STREQ((*menu)->title, "Caf\xC3\xA9");
  AppendMenu(menu, "Save\xC9");
  EXPECT_STREQ(KivoGetMenuItem(menu, 1)->text, "Save\xE2\x80\xA6");
  char back[256];
  // Reading the text turns the UTF-8 back into Mac Roman, so the three bytes of the ellipsis are
  // the single byte C9 again.
  GetMenuItemText(menu, 1, back);
  EXPECT_STREQ(back, "Save\xC9");
  // A missing item has to empty the buffer, or the caller would go on with the text of the
  // previous call.
  GetMenuItemText(menu, 7, back);
  EXPECT_STREQ(back, "");
  DisposeMenu(menu);
}

// A file's name in a menu (the recent documents) is UTF-8 as written on
// disk: kept as it is, after the style marks, cut on a character.
TEST_F(MenusTest, UTF8ItemTextsAreKeptAsWritten) {
  MenuHandle menu = NewMenu(1, "Recent");
  AppendMenu(menu, "x");
  // In the italic case the style mark is read and removed, and the backslash ends the marks and is
  // dropped too. The last two texts stop inside a letter, and its stray bytes are left out.
  struct Case {
    const char* what;
    std::string text;
    std::string kept;
    uint8_t style;
  } const cases[] = {
      {"é", "Bach page \xC3\xA9.png", "Bach page \xC3\xA9.png", 0},
      {"ü and a Cyrillic letter in italics", "<I\\M\xC3\xBCller \xD0\x96.tif", "M\xC3\xBCller \xD0\x96.tif", 2},
      {"a name cut inside its last letter", "ab\xC3", "ab", 0},
      {"a name cut inside a letter of three bytes", "ab\xE2\x80", "ab", 0},
  };
  for (const Case& c : cases) {
    // The same item serves all the cases, so the style is cleared to show what the new text sets
    // by itself.
    KivoGetMenuItem(menu, 1)->style = 0;
    KivoSetMenuItemTextUtf8(menu, 1, c.text.c_str());
    EXPECT_EQ(std::string(KivoGetMenuItem(menu, 1)->text), c.kept) << c.what;
    EXPECT_EQ(KivoGetMenuItem(menu, 1)->style, c.style) << c.what;
  }
  // The text is 256 bytes long with a two-byte letter at the end. A cut after 255 would leave half
  // of that letter, so the whole letter goes and 254 bytes remain.
  const std::string long_ = std::string(254, 'a') + "\xC3\xA9";
  KivoSetMenuItemTextUtf8(menu, 1, long_.c_str());
  EXPECT_EQ(std::string(KivoGetMenuItem(menu, 1)->text), std::string(254, 'a'));
  DisposeMenu(menu);
}

TEST_F(MenusTest, TheListKeepsBarMenusBeforeHierarchicalOnes) {
  MenuHandle a = NewMenu(10, "A"), b = NewMenu(20, "B"), c = NewMenu(30, "C"), sub = NewMenu(40, "Sub");
  // The list grows as A, then A Sub, then A C Sub, and last A B C Sub. A 0 appends to the bar
  // menus, which stay in front of the hierarchical ones, and an id inserts before that menu.
  InsertMenu(a, 0);
  InsertMenu(sub, -1);
  InsertMenu(c, 0);
  InsertMenu(b, 30);  // before C
  InsertMenu(NewMenu(10, "Twin"), 0);  // a duplicate id: nothing (the test disposes it below)
  EXPECT_EQ(KivoCountBarMenus(), 3);
  EXPECT_EQ(KivoCountListMenus(), 4);
  EXPECT_EQ(KivoGetListMenu(0), a);
  EXPECT_EQ(KivoGetListMenu(1), b);
  EXPECT_EQ(KivoGetListMenu(2), c);
  EXPECT_EQ(KivoGetListMenu(3), sub);
  EXPECT_EQ((*sub)->hierarchical, 1);
  EXPECT_EQ(GetMenuHandle(40), sub);
  // DeleteMenu takes the menu out of the list without freeing it, so b stays valid and the test
  // disposes it at the end.
  DeleteMenu(20);
  EXPECT_EQ(KivoCountBarMenus(), 2);
  EXPECT_EQ(GetMenuHandle(20), nullptr);
  EXPECT_EQ(KivoGetListMenu(1), c);
  // No menu has the id 99, so the count stays at the three left: A, C and Sub.
  DeleteMenu(99);
  EXPECT_EQ(KivoCountListMenus(), 3);
  DisposeMenu(b);
}

TEST_F(MenusTest, ADuplicateInsertLeavesTheListAlone) {
  MenuHandle a = NewMenu(10, "A");
  MenuHandle twin = NewMenu(10, "Twin");
  InsertMenu(a, 0);
  // The id 10 is already taken, so the twin is refused both as a bar menu and as a hierarchical
  // one. It never enters the list, and the test still has to dispose it.
  InsertMenu(twin, 0);
  InsertMenu(twin, -1);
  EXPECT_EQ(KivoCountListMenus(), 1);
  EXPECT_EQ(GetMenuHandle(10), a);
  DisposeMenu(twin);
}

TEST_F(MenusTest, KeyEquivalentsFollowTheModifierBits) {
  MenuHandle menu = NewMenu(5, "Edit");
  AppendMenu(menu, "/SSave;/PPlain;/>Shifted;/ZOdd");
  SetMenuItemModifiers(menu, 2, kMenuNoCommandModifier);
  SetMenuItemModifiers(menu, 4, kMenuShiftModifier);
  InsertMenu(menu, 0);
  // In the modifiers 0x100 is command, 0x200 shift and 0x800 option, so 0x300 is command with
  // shift and 0x900 command with option. The item's own bits have to agree with them, except that
  // the '>' key is found with shift down although its item has no shift bit.
  struct Case {
    const char* what;
    int16_t character;
    uint16_t modifiers;
    int32_t expected;
  } cases[] = {
      {"lower case finds the upper-case key", 's', 0x100, 0x00050001},
      {"a no-command item is not a command key", 'p', 0x100, 0},
      {"the no-command item without command", 'p', 0, 0x00050002},
      {"'>' matches whatever the shift key", '>', 0x300, 0x00050003},
      {"a shift item needs shift", 'z', 0x100, 0},
      {"a shift item with shift", 'z', 0x300, 0x00050004},
      {"option is compared", 's', 0x900, 0},
      {"a control character", 19, 0x100, 0},
      {"a character above 127", 200, 0x100, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KivoMenuEvent(c.character, c.modifiers), c.expected) << c.what;
  // MenuKey takes no modifiers and behaves as if command alone were held.
  EXPECT_EQ(MenuKey('s'), 0x00050001);
  DisableMenuItem(menu, 1);
  EXPECT_EQ(MenuKey('s'), 0) << "a disabled item ends the search";
  // Item 0 stands for the whole menu. Save is enabled again next, so the 0 that follows comes from
  // the menu's flag alone.
  DisableMenuItem(menu, 0);
  EnableMenuItem(menu, 1);
  EXPECT_EQ(MenuKey('s'), 0) << "a disabled menu";
}

TEST_F(MenusTest, KeysAreFoundInSubmenus) {
  MenuHandle top = NewMenu(1, "Top");
  AppendMenu(top, "More");
  SetMenuItemHierarchicalID(top, 1, 2);
  MenuHandle sub = NewMenu(2, "Sub");
  AppendMenu(sub, "/DDeep");
  InsertMenu(top, 0);
  InsertMenu(sub, -1);
  // The search goes from the item in Top to the menu it leads to. The result and the remembered id
  // both name the submenu, 2, and not the bar menu.
  EXPECT_EQ(MenuKey('d'), 0x00020001);
  EXPECT_EQ(KivoGetRememberedMenuID(), 2);
}

// Each menu leads to the other. No item has the key 'x', so the search follows both links and
// would go round for ever if it did not notice the loop. DrawMenuBar gets the same menus and has
// just to return.
TEST_F(MenusTest, SubmenusLeadingBackToTheirParentsEndTheSearch) {
  MenuHandle a = NewMenu(1, "A"), b = NewMenu(2, "B");
  AppendMenu(a, "To B");
  SetMenuItemHierarchicalID(a, 1, 2);
  AppendMenu(b, "To A");
  SetMenuItemHierarchicalID(b, 1, 1);
  InsertMenu(a, 0);
  InsertMenu(b, -1);
  EXPECT_EQ(MenuKey('x'), 0);
  DrawMenuBar();
}

TEST_F(MenusTest, UnderMouseWidgetsAndTheOptionKey) {
  KivoSetUnderMouseWidget(kUnderMouseMenuTitle, nullptr, nullptr, 5);
  EXPECT_EQ(KivoGetUnderMouse().kind, kUnderMouseMenuTitle);
  EXPECT_EQ(KivoGetUnderMouse().part, 5);
  EventRecord e{};
  e.what = nullEvent;
  // The point lies outside every title, so tracking has to drop the menu title that was set above.
  e.where = Point{300, 300};
  e.modifiers = 0x0800;  // option alone
  KivoTrackUnderMouse(&e);
  EXPECT_TRUE(KivoGetOptionKeyFlag());
  EXPECT_EQ(KivoGetUnderMouse().kind, kUnderMouseNone) << "over the desktop";
  // The flag means option and nothing else, so adding command clears it.
  e.modifiers = 0x0900;  // option and command
  KivoTrackUnderMouse(&e);
  EXPECT_FALSE(KivoGetOptionKeyFlag());
  // A theme that forbids it never highlights anything.
  KivoTheme* theme = KivoNewPropertyList();
  // The theme value is a single byte, and 0 turns the highlighting off.
  const uint8_t zero = 0;
  KivoSetProperty(theme, kThemeValueType, kThemeUnderMouseValue, 1, &zero);
  // The theme becomes the current one and is released through KivoDisposeCurrentTheme, which also
  // keeps it from reaching the tests that follow.
  KivoSetCurrentTheme(theme, "NoHover");
  KivoSetUnderMouseWidget(kUnderMouseMenuTitle, nullptr, nullptr, 7);
  // The part is compared with the new value 7 because the call must be ignored while the theme
  // forbids highlighting.
  EXPECT_NE(KivoGetUnderMouse().part, 7);
  KivoDisposeCurrentTheme();
}

// With no menu in the list each lookup has to give its empty result: a count of 0, no key found,
// no title and no edit menu.
TEST_F(MenusTest, EmptyBar) {
  EXPECT_EQ(KivoCountBarMenus(), 0);
  EXPECT_EQ(MenuKey('q'), 0);
  EXPECT_EQ(KivoFindMenuTitleAt(Point{5, 5}), nullptr);
  int16_t id = 0;
  EXPECT_FALSE(KivoFindEditMenu(&id));
}

TEST_F(MenusTest, TheEditMenuHasCutCopyPasteAtThreeToFive) {
  MenuHandle file = NewMenu(1, "File");
  AppendMenu(file, "/NNew");
  MenuHandle edit = NewMenu(2, "Edit");
  // The separator is counted as an item, which puts Cut, Copy and Paste at 3, 4 and 5.
  AppendMenu(edit, "/ZUndo;(-;/XCut;/CCopy;/VPaste");
  InsertMenu(file, 0);
  InsertMenu(edit, 0);
  int16_t id = 0;
  EXPECT_TRUE(KivoFindEditMenu(&id));
  EXPECT_EQ(id, 2);
  // Changing the key of Paste is enough to lose the match although the title is still "Edit": the
  // menu is recognised by the keys at those places.
  SetItemCmd(edit, 5, 'B');
  EXPECT_FALSE(KivoFindEditMenu(&id));
}

TEST_F(MenusTest, SetMenuBarBeforeInitMenusSaysSo) {
  // Undoes the set-up of the menus so that SetMenuBar finds none. The capture is made before the
  // call, or the message would not be recorded.
  KivoDisposeMenus();
  ErrorCapture errors;
  Handle bar = NewHandleClear(20, FourCC("Amm3"));
  SetMenuBar(bar);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "InitMenus() est manquant dans les ints du programme");
  DisposeHandle(bar);
}

TEST_F(MenusTest, TheTestBarFromItsResources) {
  OpenResources resources(TestBarResources());
  Handle bar = GetNewMBar(128);
  ASSERT_NE(bar, nullptr);
  SetMenuBar(bar);
  DisposeHandle(bar);
  MenuHandle file = GetMenuHandle(128);
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ((*file)->title, "File");
  ASSERT_EQ(CountMenuItems(file), 3);
  EXPECT_TRUE(KivoIsSeparatorItem(KivoGetMenuItem(file, 2)));
  EXPECT_FALSE(KivoIsMenuItemEnabled(file, 2));
  // Both cases of a letter find the item: 'o' gives item 1 and 'Q' item 3 of menu 128, which is
  // 0x80.
  EXPECT_EQ(MenuKey('o'), 0x00800001);
  EXPECT_EQ(MenuKey('Q'), 0x00800003);
  // The successful MenuKey above left its menu's id behind, so the 0 shows a real reset.
  HiliteMenu(0);
  EXPECT_EQ(KivoGetRememberedMenuID(), 0) << "HiliteMenu(0) forgets the id";
}

// Setting a bar that keeps the menus of the current one must not free them.
TEST_F(MenusTest, SetMenuBarKeepsTheMenusOfTheNewBar) {
  OpenResources resources(TestBarResources());
  Handle bar = GetNewMBar(128);
  SetMenuBar(bar);
  DisposeHandle(bar);
  // GetMenuBar returns a separate handle that lists the current menus. SetMenuBar has to see that
  // the old and the new bar share them before it disposes of what it drops.
  Handle same = GetMenuBar();
  SetMenuBar(same);  // every menu kept
  DisposeHandle(same);
  // This copy is taken before Extra is inserted, so Extra is the one menu that the next SetMenuBar
  // does not find in the new bar.
  Handle withoutExtra = GetMenuBar();
  InsertMenu(NewMenu(200, "Extra"), 0);  // dropped by the next bar: disposed there
  SetMenuBar(withoutExtra);
  DisposeHandle(withoutExtra);
  EXPECT_EQ(GetMenuHandle(200), nullptr);
  MenuHandle file = GetMenuHandle(128);
  ASSERT_NE(file, nullptr);
  // The item count and the key show that File came through both changes with its items intact, not
  // just with its id in the list.
  EXPECT_EQ(CountMenuItems(file), 3);
  EXPECT_EQ(MenuKey('o'), 0x00800001);
}

TEST_F(MenusTest, EnableFlagsOfAResourceDisableItemsUpTo31) {
  std::vector<MenuItemBytes> items;
  // With 33 items the menu has two more than the 32 flag bits can describe, since bit 0 is used
  // for the menu itself.
  for (int i = 1; i <= 33; ++i) items.push_back({"Item" + std::to_string(i)});
  OpenResources resources({{FourCC("MENU"), 300, "", MenuResource("Many", items, 0x5)}});
  MenuHandle menu = GetMenu(300);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(CountMenuItems(menu), 33);
  // Bit 0 the menu, bit n item n: 0x5 enables the menu and item 2.
  EXPECT_EQ((*menu)->enableFlags, 0x5u);
  for (int16_t i = 1; i <= 31; ++i) EXPECT_EQ(KivoGetMenuItem(menu, i)->enabled, i == 2 ? 1 : 0) << i;
  // Items 32 and 33 have no bit of their own and stay enabled.
  EXPECT_EQ(KivoGetMenuItem(menu, 32)->enabled, 1);
  EXPECT_EQ(KivoGetMenuItem(menu, 33)->enabled, 1);
  DisposeMenu(menu);
}

TEST_F(MenusTest, TruncatedAndCorruptResources) {
  // A well-formed resource is the base of the first three cases, which cut it at a different
  // depth.
  const std::string whole = MenuResource("File", {{"Open"}, {"Quit"}});
  // The string lengths are given explicitly where the data holds zero bytes, which would otherwise
  // end the literal. In bar 5 the count 7FFF claims 32767 menus while a single id follows, 0x63 or
  // 99. The title length in menu 4 is 255 with three bytes behind it.
  OpenResources resources({
      {FourCC("MENU"), 1, "", whole.substr(0, 12)},                     // cut in the header
      {FourCC("MENU"), 2, "", whole.substr(0, 17)},                     // cut in the title
      {FourCC("MENU"), 3, "", whole.substr(0, whole.size() - 4)},       // cut in the last item
      {FourCC("MENU"), 4, "", std::string(14, '\0') + "\xFF" "abc"},    // a title longer than the data
      {FourCC("MBAR"), 5, "", std::string("\x7F\xFF\x00\x63", 4)},      // a count past the data
      {FourCC("MBAR"), 6, "", std::string("\xFF\xFF", 2)},              // a negative count
      {FourCC("MBAR"), 7, "", std::string()},                           // empty
  });
  EXPECT_EQ(GetMenu(1), nullptr);
  EXPECT_EQ(GetMenu(2), nullptr);
  // Damage in the header or title gives no menu at all, but a cut among the items loses just the
  // item it falls in.
  MenuHandle cut = GetMenu(3);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(CountMenuItems(cut), 1) << "the whole items before the cut stay";
  DisposeMenu(cut);
  EXPECT_EQ(GetMenu(4), nullptr);
  EXPECT_EQ(GetMenu(99), nullptr);
  for (int16_t id : {5, 6, 7}) {
    Handle bar = GetNewMBar(id);
    // A damaged bar still gives a handle, with its count reduced to the entries the data holds:
    // one for bar 5 and none for the two others.
    ASSERT_NE(bar, nullptr) << id;
    // The count is stored with its high byte first. The casts to uint8_t keep a byte above 127
    // from being extended with its sign and spoiling the sum.
    const int32_t count = static_cast<uint8_t>((*bar)[0]) << 8 | static_cast<uint8_t>((*bar)[1]);
    EXPECT_EQ(count, id == 5 ? 1 : 0) << id;
    if (count == 1) {
      MenuHandle m = nullptr;
      // The entry holds a menu handle at offset 10, which need not be aligned for a pointer, so it
      // is copied out and not read through a cast.
      std::memcpy(&m, *bar + 10, sizeof m);
      EXPECT_EQ(m, nullptr) << "there is no menu 99";
    }
    DisposeHandle(bar);
  }
}

TEST_F(MenusTest, CheckMarksAndIconSizes) {
  MenuHandle menu = NewMenu(1, "M");
  AppendMenu(menu, "One;Two");
  CheckMenuItem(menu, 1, true);
  // Item 0 is the menu itself and takes no mark, so this call must leave item 1 as it is.
  CheckMenuItem(menu, 0, true);
  EXPECT_EQ(KivoGetMenuItem(menu, 1)->mark, 18);
  CheckMenuItem(menu, 1, false);
  EXPECT_EQ(KivoGetMenuItem(menu, 1)->mark, 0);
  int16_t w = 0, h = 0;
  // Without an icon to measure, the size is 32 by 32; the zeros above show that the call writes
  // both values.
  KivoGetMenuIconSize(7, &w, &h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
  // Items are numbered from 1 to the count, so 0 and 3 both lie just outside the two items.
  EXPECT_EQ(KivoGetMenuItem(menu, 0), nullptr);
  EXPECT_EQ(KivoGetMenuItem(menu, 3), nullptr);
  DisposeMenu(menu);
}

TEST_F(MenusTest, ModalDialogsDisableAndRestoreTheBar) {
  MenuHandle a = NewMenu(1, "A"), b = NewMenu(2, "B");
  InsertMenu(a, 0);
  InsertMenu(b, 0);
  // B is disabled before the dialog, which shows that restoring brings back each menu's own flags
  // and does not just enable everything.
  DisableMenuItem(b, 0);
  KivoMenuBarSave save{};
  KivoDisableMenuBar(&save);
  EXPECT_EQ((*a)->enableFlags, 0u);
  KivoRestoreMenuBar(&save);
  EXPECT_EQ((*a)->enableFlags, 0xFFFFFFFFu);
  // Bit 0 is the menu's own flag, so a disabled menu with all its items enabled reads FFFFFFFE.
  EXPECT_EQ((*b)->enableFlags, 0xFFFFFFFEu);
  EXPECT_EQ(save.flags, nullptr);
  // A menu inserted during the dialog: the flags stay as they are.
  KivoDisableMenuBar(&save);
  // The saved flags no longer match the number of menus, so the restore applies none of them and A
  // keeps the 0 it got from the disabling.
  InsertMenu(NewMenu(3, "C"), 0);
  KivoRestoreMenuBar(&save);
  EXPECT_EQ((*a)->enableFlags, 0u);
}

// ---------------------------------------------------------------------------
// The native mirror, through a recording table.

struct NativeItem {
  std::string menu, title;
  uint8_t key, modifiers;
  bool enabled, checked;
  int32_t tag;
};
// The callbacks in the table get no context of their own, so what they record is kept in globals.
std::vector<NativeItem> gNativeItems;
std::vector<std::string> gNativeMenus;
int gPerformed = 0;

// The handle is the menu's position counted from 1, so it is never null and a null parent can mean
// the main menu. The first menu gets 1, and AddNativeItem subtracts 1 to find its title at index
// 0.
void* AddNativeMenu(void* parent, const char* title, KivoPort*) {
  gNativeMenus.push_back(std::string(parent ? "sub " : "") + title);
  return reinterpret_cast<void*>(gNativeMenus.size());
}
void AddNativeItem(void* menu, const char* title, uint8_t key, uint8_t modifiers, bool enabled, bool checked, KivoPort*,
                   int32_t tag) {
  gNativeItems.push_back({gNativeMenus[reinterpret_cast<uintptr_t>(menu) - 1], title, key, modifiers, enabled, checked, tag});
}

class NativeMirrorTest : public MenuLayer {
 protected:
  void SetUp() override {
    // The base set-up runs before the table is installed, so the records start empty with the
    // test's own menus.
    MenuLayer::SetUp();
    gNativeItems.clear();
    gNativeMenus.clear();
    gPerformed = 0;
    KivoNativeMenuOps ops{};
    // Both lists are cleared together, because the handles are positions in the list of menus.
    ops.clearMainMenu = [] { gNativeMenus.clear(); gNativeItems.clear(); };
    ops.addMenuToMenu = AddNativeMenu;
    ops.addMenuItem = AddNativeItem;
    // Emptying a menu removes nothing from the records, so a rebuilt menu adds its items a second
    // time and shows as growth of the list.
    ops.emptyMenu = [](void*) {};
    ops.performMenuItem = [](void*) { ++gPerformed; };
    KivoSetNativeMenuOps(&ops);
  }
  void TearDown() override {
    // The table is taken out before the base class tears the menus down, so that work is not
    // recorded. The language is put back because a test here changes it.
    KivoSetNativeMenuOps(nullptr);
    KivoSetLanguage(1);
    MenuLayer::TearDown();
  }
};

TEST_F(NativeMirrorTest, ItemsCarryTagsKeysChecksAndTheStandardItems) {
  MenuHandle menu = NewMenu(1001, "File");
  AppendMenu(menu, "/OOpen;(-;/SSave;More");
  SetMenuItemModifiers(menu, 3, kMenuShiftModifier);
  CheckMenuItem(menu, 1, true);
  SetMenuItemHierarchicalID(menu, 4, 1002);
  MenuHandle sub = NewMenu(1002, "Sub");
  AppendMenu(sub, "(Deep");
  InsertMenu(menu, 0);
  InsertMenu(sub, -1);
  // The language is set before the bar is drawn, since the texts of the standard items are made
  // during that draw.
  KivoSetLanguage(3);
  DrawMenuBar();
  ASSERT_EQ(gNativeMenus, (std::vector<std::string>{"File", "sub More"}));
  // Four items come from the menus: Open, the separator, Save and Deep. More is added as a submenu
  // and so is not among them; the six others are the standard items.
  ASSERT_EQ(gNativeItems.size(), 4u + 6u);
  // A tag packs the menu id and item like a menu choice: 1001 is 0x03E9, so Open is 0x03E90001,
  // and Deep in menu 1002 is 0x03EA0001.
  EXPECT_EQ(gNativeItems[0].tag, 0x03E90001);
  EXPECT_TRUE(gNativeItems[0].checked);
  EXPECT_EQ(gNativeItems[0].key, 'O');
  EXPECT_EQ(gNativeItems[1].title, "-");
  EXPECT_FALSE(gNativeItems[1].enabled);
  EXPECT_EQ(gNativeItems[2].tag, 0x03E90003);
  EXPECT_EQ(gNativeItems[2].modifiers, kMenuShiftModifier);
  EXPECT_EQ(gNativeItems[3].menu, "sub More");
  EXPECT_EQ(gNativeItems[3].tag, 0x03EA0001);
  EXPECT_FALSE(gNativeItems[3].enabled);
  EXPECT_EQ((*sub)->parent, menu);
  const NativeItem& quit = gNativeItems.back();
  // The standard items have negative tags, which cannot be mistaken for the tags of menus with a
  // positive id. Quit is the last one added.
  EXPECT_EQ(quit.tag, -4);
  EXPECT_EQ(quit.key, 'Q');
  EXPECT_NE(quit.title.find(" Beeden"), std::string::npos) << quit.title;
  EXPECT_EQ(gNativeItems[gNativeItems.size() - 5].tag, -1);
  EXPECT_EQ(gNativeItems[gNativeItems.size() - 4].modifiers, kMenuOptionModifier);

  // Nothing changed: nothing rebuilt; a change rebuilds that menu only.
  const size_t before = gNativeItems.size();
  DrawMenuBar();
  EXPECT_EQ(gNativeItems.size(), before);
  // The change is in the submenu, but its items are added together with the parent's, so the
  // parent has to be built again.
  DisableMenuItem(sub, 0);
  DrawMenuBar();
  EXPECT_GT(gNativeItems.size(), before) << "the submenu's parent is rebuilt";
}

TEST_F(NativeMirrorTest, ChoicesArePostedAsMenuEvents) {
  KivoHeadlessSession session;
  // A positive tag travels unchanged as the message of the event, so the program reads it as it
  // would a result of MenuSelect.
  KivoNativeMenuSelect(0x03E90003);
  EventRecord e{};
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, kMenuSelectEvent);
  EXPECT_EQ(e.message, 0x03E90003u);
  // A standard item arrives as a high-level event whose message carries a handle. Whoever takes
  // the event owns that handle, so the test disposes it.
  KivoNativeMenuSelect(-4);
  ASSERT_TRUE(GetNextEvent(everyEvent, &e));
  EXPECT_EQ(e.what, kHighLevelEvent);
  DisposeHandle(reinterpret_cast<Handle>(static_cast<uintptr_t>(e.message)));
}

TEST_F(NativeMirrorTest, StandardItemTextsByLanguage) {
  const char* texts[4];
  // The call fills the caller's four pointers, from Hide at index 0 to Quit at index 3. The %s
  // stays in the text because its place differs by language: it comes last in French and first in
  // German.
  KivoStandardMenuTexts(0, texts);
  EXPECT_STREQ(texts[3], "Quitter %s");
  KivoStandardMenuTexts(3, texts);
  EXPECT_STREQ(texts[3], "%s Beeden");
  // No language has the number 42, and the English texts are used in its place.
  KivoStandardMenuTexts(42, texts);
  EXPECT_STREQ(texts[0], "Hide %s");
}

}  // namespace
