// Tests of menu tracking and the standard definition procedure: scripted drags, clicks and keys through the headless backend, column layout, pop-up placement and the contextual edit menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/support/menu_fixture.h"
#include "toolkit/base/memory.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/headless_events.h"

namespace {

// Runs scripted mouse and key steps through MenuSelect and PopUpMenuSelect, and sends size, choose
// and pop-up messages straight to a menu's defProc. A tracking test first builds and draws its
// menus, then works out global points from the laid-out rectangles, then loads the steps into a
// KivoHeadlessSession. The script has to be complete before the tracking call, because that call
// returns only once the menu is closed. Choices come back as one number, the menu id in the high
// 16 bits and the item in the low 16, with 0 for no choice.
class MenuTrackingTest : public MenuLayer {
 protected:
  // A bar menu of the texts, inserted, with its items sized under the bar.
  static MenuHandle BarMenu(int16_t id, const char* title, const char* items) {
    MenuHandle menu = NewMenu(id, title);
    AppendMenu(menu, items);
    InsertMenu(menu, 0);
    // Drawing follows the insertion so that the bar is laid out with this menu in it; both point
    // helpers read titleRect afterwards.
    DrawMenuBar();
    return menu;
  }
  // The global centre of an item of a bar menu pulled down from its title.
  static Point ItemPoint(MenuHandle menu, int16_t item) {
    // The size message lays the items out under the title, one pixel below its bottom edge. The
    // right and bottom of r stay 0 because only its top left is used here.
    Rect r{static_cast<int16_t>((*menu)->titleRect.bottom + 1), (*menu)->titleRect.left, 0, 0};
    (*menu)->defProc(kMenuSizeMsg, menu, &r, Point{}, nullptr);
    // Item rectangles are relative to the menu's top left corner, so r is added to make the point
    // global: an item from 16 to 32 in a menu whose top is 24 has its centre at 24 + 24 = 48.
    const Rect ir = KivoGetMenuItem(menu, item)->itemRect;
    return Point{static_cast<int16_t>(r.top + (ir.top + ir.bottom) / 2),
                 static_cast<int16_t>(r.left + (ir.left + ir.right) / 2)};
  }
  // The bar must have been drawn since the menu was inserted, or titleRect does not describe its
  // place.
  static Point TitlePoint(MenuHandle menu) {
    const Rect t = (*menu)->titleRect;
    return Point{static_cast<int16_t>((t.top + t.bottom) / 2), static_cast<int16_t>((t.left + t.right) / 2)};
  }
};

// Flattens pairs of key code and character into one script, since KivoStep::Key gives a sequence
// of steps for one key.
std::vector<KivoStep> Keys(std::initializer_list<std::pair<uint16_t, uint16_t>> keys) {
  std::vector<KivoStep> steps;
  for (const auto& k : keys)
    for (const KivoStep& s : KivoStep::Key(k.first, k.second)) steps.push_back(s);
  return steps;
}

TEST_F(MenuTrackingTest, ADragReleasedOnQuitChoosesItem3) {
  OpenResources resources(TestBarResources());
  // SetMenuBar puts the menus in the current list, so the bar handle can go at once and
  // GetMenuHandle still finds menu 128.
  Handle bar = GetNewMBar(128);
  SetMenuBar(bar);
  DisposeHandle(bar);
  DrawMenuBar();
  MenuHandle file = GetMenuHandle(128);
  const Point title = TitlePoint(file), quit = ItemPoint(file, 3);
  KivoHeadlessSession session;
  // KivoStep takes the horizontal coordinate first while Point holds the vertical one first;
  // swapping them would send the mouse somewhere else.
  session.play({KivoStep::Move(title.h, title.v), KivoStep::Move(quit.h, quit.v), KivoStep::Ticks(3),
                KivoStep::Up(quit.h, quit.v)});
  // Menu 128 is 0x80 and Quit is item 3, which gives 0x00800003.
  EXPECT_EQ(MenuSelect(title), 0x00800003);
  EXPECT_EQ(KivoGetRememberedMenuID(), 128);
  EXPECT_FALSE(KivoIsMenuTracking());
  EXPECT_EQ(KivoGetOverlayWindowList(), nullptr) << "the menu window is gone";
}

TEST_F(MenuTrackingTest, ReleasedOnTheSeparatorChoosesNothing) {
  MenuHandle menu = BarMenu(7, "File", "Open;(-;Quit");
  const Point title = TitlePoint(menu), separator = ItemPoint(menu, 2);
  KivoHeadlessSession session;
  // The mouse button comes up on item 2, which cannot be chosen, so the whole result is 0 and not
  // the menu id with item 0.
  session.play({KivoStep::Move(separator.h, separator.v), KivoStep::Up(separator.h, separator.v)});
  EXPECT_EQ(MenuSelect(title), 0);
}

TEST_F(MenuTrackingTest, AClickOnAnEmptyPartOfTheBarOpensNothing) {
  BarMenu(7, "File", "Open");
  KivoHeadlessSession session;
  // The point is 10 down and 900 across, to the right of the single title. No steps are scripted,
  // so MenuSelect has to return without waiting for a release.
  EXPECT_EQ(MenuSelect(Point{10, 900}), 0);
  EXPECT_EQ(session.pending(), 0u);
}

// Items 1 and 4 are the choosable ones. The click starts on 1, one Down goes past 2 and 3 to 4, a
// second wraps to 1, and Up from 1 wraps to 4.
TEST_F(MenuTrackingTest, KeysMoveOverSeparatorsAndDisabledItemsAndWrap) {
  MenuHandle menu = BarMenu(7, "File", "Open;(-;(Gone;Quit");
  const Point title = TitlePoint(menu);
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    int32_t expected;
  } cases[] = {
      {"a click hilites the first enabled item", {{kVKReturn, 13}}, 0x00070001},
      {"down skips the separator and the disabled item", {{kVKDown, kKeyCharDown}, {kVKReturn, 13}}, 0x00070004},
      {"down wraps", {{kVKDown, kKeyCharDown}, {kVKDown, kKeyCharDown}, {kVKReturn, 13}}, 0x00070001},
      {"up wraps to the last", {{kVKUp, kKeyCharUp}, {kVKReturn, 13}}, 0x00070004},
      {"escape in a bar menu", {{kVKDown, kKeyCharDown}, {kVKEscape, 27}}, 0},
  };
  for (const Case& c : cases) {
    // A session for each case keeps the scripts apart, and the opening click leaves the menu down
    // so that the keys drive it.
    KivoHeadlessSession session;
    session.play({KivoStep::Up(title.h, title.v)});  // a click: the menu stays down
    std::vector<KivoStep> steps;
    for (const auto& k : c.keys)
      for (const KivoStep& s : KivoStep::Key(k.first, k.second)) steps.push_back(s);
    session.play(steps);
    EXPECT_EQ(MenuSelect(title), c.expected) << c.what;
  }
}

TEST_F(MenuTrackingTest, EscapeClosesOnlyTheSubmenu) {
  MenuHandle menu = BarMenu(7, "File", "Open;More");
  // The item stores just the id 8, so the link can be made before that menu exists; it has to be
  // in the list by the time the tracking opens it.
  SetMenuItemHierarchicalID(menu, 2, 8);
  MenuHandle sub = NewMenu(8, "Sub");
  AppendMenu(sub, "Deep;Deeper");
  // Inserting with -1 files the menu as hierarchical: it is found by its id but gets no title in
  // the bar.
  InsertMenu(sub, -1);
  const Point title = TitlePoint(menu);
  int opened = 0;
  // The hook lambda captures nothing, so it reaches the local count through a static pointer that
  // is set before the hooks are installed.
  static int* counter = nullptr;
  counter = &opened;
  KivoSetMenuTrackingHooks([](const Rect*) { ++*counter; }, GiveUpWhenScriptEnds);
  {
    KivoHeadlessSession session;
    session.play({KivoStep::Up(title.h, title.v)});
    // Down reaches More, Right opens Sub with Deep hilited, Down moves to Deeper, Escape closes
    // Sub alone, Up returns to Open and Return chooses it.
    session.play(Keys({{kVKDown, kKeyCharDown}, {kVKRight, kKeyCharRight}, {kVKDown, kKeyCharDown},
                       {kVKEscape, 27}, {kVKUp, kKeyCharUp}, {kVKReturn, 13}}));
    EXPECT_EQ(MenuSelect(title), 0x00070001) << "back in the parent, up to Open";
    // One opening for File and one for Sub; going back to the parent does not open it again.
    EXPECT_EQ(opened, 2);
  }
  {
    KivoHeadlessSession session;
    session.play({KivoStep::Up(title.h, title.v)});
    session.play(Keys({{kVKDown, kKeyCharDown}, {kVKRight, kKeyCharRight}, {kVKDown, kKeyCharDown},
                       {kVKReturn, 13}}));
    // The same keys without Escape and Up end on Deeper, item 2 of menu 8, so the submenu's id is
    // reported and not the parent's.
    EXPECT_EQ(MenuSelect(title), 0x00080002) << "keyboard mode hilites Deep first";
  }
}

TEST_F(MenuTrackingTest, TypedLettersPickItemsAndOpenSubmenus) {
  MenuHandle menu = BarMenu(7, "File", "Open;(Print;Save;More");
  SetMenuItemHierarchicalID(menu, 4, 8);
  MenuHandle sub = NewMenu(8, "Sub");
  AppendMenu(sub, "Deep;zoom");
  InsertMenu(sub, -1);
  // The key is taken from the first letter of "zoom" and raised to upper case, yet the typed 'z'
  // below finds it, so case does not matter to the match.
  EXPECT_EQ(KivoGetMenuItem(sub, 2)->typeSelect, 'Z') << "letters are upper case";
  const Point title = TitlePoint(menu);
  // ANSI key codes of the letters (the tracking reads the characters).
  constexpr uint16_t kS = 1, kM = 46, kZ = 6, kX = 7, kP = 35;
  // An unmatched letter leaves the menu open, which is why the 'x' case needs an Escape to finish.
  // The letter of the disabled Print closes the menu by itself and gives 0.
  const struct {
    const char* what;
    std::vector<KivoStep> keys;
    int32_t expected;
  } cases[] = {
      {"s chooses Save", Keys({{kS, 's'}}), 0x00070003},
      {"m opens More, z chooses zoom in it", Keys({{kM, 'm'}, {kZ, 'z'}}), 0x00080002},
      {"a letter of no item does nothing", Keys({{kX, 'x'}, {kVKEscape, 27}}), 0},
      {"a disabled item ends the menu without a choice", Keys({{kP, 'p'}}), 0},
  };
  for (const auto& c : cases) {
    KivoHeadlessSession session;
    session.play({KivoStep::Up(title.h, title.v)});
    session.play(c.keys);
    EXPECT_EQ(MenuSelect(title), c.expected) << c.what;
  }
}

TEST_F(MenuTrackingTest, TheSubmenuOpensAtItsDelay) {
  MenuHandle menu = BarMenu(7, "File", "Open;More");
  SetMenuItemHierarchicalID(menu, 2, 8);
  MenuHandle sub = NewMenu(8, "Sub");
  AppendMenu(sub, "Deep");
  InsertMenu(sub, -1);
  const Point title = TitlePoint(menu), more = ItemPoint(menu, 2);
  // Both hooks are lambdas without captures, so the count and the deadline are static and are set
  // again for each wait.
  static int opened = 0;
  static uint32_t until = 0;
  // The mouse rests on More while each idle turn lets 2 ticks pass; the
  // tracking is given up when the time is over.
  KivoSetMenuTrackingHooks([](const Rect*) { ++opened; },
                           [] {
                             // The script holds no release, so this abort is what ends MenuSelect,
                             // with the result 0.
                             if (KivoHeadlessTicks() >= until) KivoAbortMenuTracking();
                           });
  // The two waits lie on either side of the submenu delay: after 20 ticks just the bar menu has
  // opened, after 40 the submenu has too.
  for (const uint32_t wait : {20u, 40u}) {
    opened = 0;
    KivoHeadlessSession session;
    session.play({KivoStep::Move(more.h, more.v)});
    // The deadline is an absolute tick count, taken from the session's clock just before the
    // tracking starts.
    until = session.ticks() + wait;
    EXPECT_EQ(MenuSelect(title), 0) << wait;
    EXPECT_EQ(opened, wait > 25 ? 2 : 1) << "waited " << wait << " ticks";
  }
}

TEST_F(MenuTrackingTest, AClickReleasedPopUpStaysOpen) {
  MenuHandle menu = NewMenu(9, "Pop");
  AppendMenu(menu, "(-;One;Two");
  InsertMenu(menu, -1);
  KivoHeadlessSession session;
  session.play({KivoStep::Move(300, 300)});
  EventRecord e;
  // Taking this event applies the move, so the mouse already rests at 300, 300 when the release
  // arrives. A release without movement counts as a click and leaves the pop-up open for the
  // Return key.
  GetNextEvent(everyEvent, &e);  // the mouse is at the pop-up's place
  session.play({KivoStep::Up(300, 300)});
  session.play(Keys({{kVKReturn, 13}}));
  // Item 1, asked for in the call, is a disabled separator, so the hilite falls on item 2 of menu
  // 9.
  EXPECT_EQ(PopUpMenuSelect(menu, 300, 300, 1), 0x00090002) << "the first enabled item is hilited";
}

TEST_F(MenuTrackingTest, NegativeMenusAreTheSystemsOwn) {
  MenuHandle menu = BarMenu(-5, "Sys", "Act");
  const Point title = TitlePoint(menu), act = ItemPoint(menu, 1);
  KivoHeadlessSession session;
  session.play({KivoStep::Move(act.h, act.v), KivoStep::Up(act.h, act.v)});
  // The release is on an enabled item, yet a menu with a negative id reports no choice to the
  // caller.
  EXPECT_EQ(MenuSelect(title), 0);
}

TEST_F(MenuTrackingTest, ATallMenuWrapsIntoColumnsTwoPixelsApart) {
  MenuHandle menu = NewMenu(3, "Tall");
  for (int i = 0; i < 80; ++i) AppendMenu(menu, ("Item " + std::to_string(i)).c_str());
  // The menu starts at 23, so the space down to the screen's bottom is too short for 80 items in
  // one column.
  Rect r{23, 0, 0, 0};
  (*menu)->defProc(kMenuSizeMsg, menu, &r, Point{}, nullptr);
  const Rect first = KivoGetMenuItem(menu, 1)->itemRect;
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.top, 0);
  // A change of left edge marks a new column. It must start 2 pixels after the right edge of the
  // item before it and at top 0: if the first column ends at 60, the next begins at 62.
  int16_t columns = 1, previousLeft = 0, lowest = 0;
  for (int16_t i = 1; i <= 80; ++i) {
    const Rect ir = KivoGetMenuItem(menu, i)->itemRect;
    if (ir.left != previousLeft) {
      ++columns;
      EXPECT_EQ(ir.left, KivoGetMenuItem(menu, static_cast<int16_t>(i - 1))->itemRect.right + 2) << i;
      EXPECT_EQ(ir.top, 0) << i;
      previousLeft = ir.left;
    }
    // The last column may be the shortest, so the height is checked against the lowest item of the
    // whole menu plus 4, while the width is the right edge of item 80.
    lowest = std::max(lowest, ir.bottom);
  }
  EXPECT_GE(columns, 2) << "item height " << KivoGetMenuItem(menu, 1)->height << " width " << KivoGetMenuItem(menu, 1)->width << " bottom " << qd.screenBits.bounds.bottom;
  EXPECT_EQ((*menu)->menuWidth, KivoGetMenuItem(menu, 80)->itemRect.right);
  EXPECT_EQ((*menu)->menuHeight, lowest + 4);
  DisposeMenu(menu);
}

TEST_F(MenuTrackingTest, ADisabledItemIsChosenButNotHilited) {
  MenuHandle menu = NewMenu(4, "M");
  AppendMenu(menu, "One;(Two");
  Rect r{100, 100, 0, 0};
  (*menu)->defProc(kMenuSizeMsg, menu, &r, Point{}, nullptr);
  // The size message leaves the width and height in the menu record; the full rectangle is built
  // from them before the window is made and the choose messages are sent.
  r.right = static_cast<int16_t>(r.left + (*menu)->menuWidth);
  r.bottom = static_cast<int16_t>(r.top + (*menu)->menuHeight);
  WindowPtr w = KivoNewOverlayWindow(&r, nullptr, 12);
  (*menu)->menuWindow = w;
  const Rect two = KivoGetMenuItem(menu, 2)->itemRect;
  // The choose message reads and writes this as the hilited item, so the same variable is handed
  // to both calls.
  int16_t item = 0;
  (*menu)->defProc(kMenuChooseMsg, menu, &r, Point{static_cast<int16_t>(r.top + two.top + 2), static_cast<int16_t>(r.left + 4)},
                   &item);
  // MenuChoice names the disabled item under the mouse, menu 4 item 2, although item stays 0. This
  // lets a caller learn what was pointed at when nothing was chosen.
  EXPECT_EQ(MenuChoice(), 0x00040002);
  EXPECT_EQ(item, 0);
  const Rect one = KivoGetMenuItem(menu, 1)->itemRect;
  (*menu)->defProc(kMenuChooseMsg, menu, &r, Point{static_cast<int16_t>(r.top + one.top + 2), static_cast<int16_t>(r.left + 4)},
                   &item);
  EXPECT_EQ(item, 1);
  (*menu)->menuWindow = nullptr;
  // The record's pointer is cleared first, so the menu never refers to a disposed window.
  KivoDisposeOverlayWindow(w);
  DisposeMenu(menu);
}

TEST_F(MenuTrackingTest, PopUpsAreKeptOnTheScreen) {
  MenuHandle menu = NewMenu(4, "M");
  AppendMenu(menu, "One;Two;Three");
  // The points hold the vertical coordinate first, on a screen 1024 wide and 768 high. A top of -1
  // asks for the corner limits of 762 and 1022, and -2 leaves the top unchecked.
  struct Case {
    const char* what;
    Point where;
    int16_t item;
    int16_t top, left;  // -1: computed below
  } cases[] = {
      {"near the bottom right corner", {760, 1020}, 1, -1, -1},
      {"under the menu bar", {5, 100}, 3, 24, 100},
      {"left of the screen", {300, 0}, 1, -2, 2},
  };
  for (const Case& c : cases) {
    Rect r{};
    int16_t item = c.item;
    (*menu)->defProc(kMenuPopUpMsg, menu, &r, c.where, &item);
    EXPECT_EQ(r.right - r.left, (*menu)->menuWidth) << c.what;
    EXPECT_EQ(r.bottom - r.top, (*menu)->menuHeight) << c.what;
    if (c.top == -1) {
      EXPECT_EQ(r.bottom, 768 - 6) << c.what;
      EXPECT_EQ(r.right, 1024 - 2) << c.what;
    } else if (c.top >= 0) {
      EXPECT_EQ(r.top, c.top) << c.what;
    }
    EXPECT_EQ(r.left, c.left == -1 ? r.left : c.left) << c.what;
  }
  Rect r{};
  // The menu has three items, so 9 names none to line up with and the menu's top left corner goes
  // exactly to the point.
  int16_t missing = 9;
  (*menu)->defProc(kMenuPopUpMsg, menu, &r, Point{200, 300}, &missing);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.left, 300);
  DisposeMenu(menu);
}

TEST_F(MenuTrackingTest, ShortcutTexts) {
  MenuHandle menu = NewMenu(4, "M");
  AppendMenu(menu, "/SA;/TB;C");
  // The no-command bit takes "Ctrl" away from the T item, and the two other bits become "Alt" and
  // "Shift", in that order. The S item has no bits set and shows plain "Ctrl".
  SetMenuItemModifiers(menu, 2, kMenuNoCommandModifier | kMenuOptionModifier | kMenuShiftModifier);
  char text[32];
  KivoMenuShortcutText(KivoGetMenuItem(menu, 1), text);
  EXPECT_STREQ(text, "Ctrl+S");
  KivoMenuShortcutText(KivoGetMenuItem(menu, 2), text);
  EXPECT_STREQ(text, "Alt+Shift+T");
  KivoMenuShortcutText(KivoGetMenuItem(menu, 3), text);
  EXPECT_STREQ(text, "");
  DisposeMenu(menu);
}

TEST_F(MenuTrackingTest, TextEditsContextualMenuGoesThroughTheMenus) {
  KivoHeadlessSession session;
  session.play({KivoStep::Move(200, 200)});
  EventRecord e;
  // The move is taken before the menu opens, as for any pop-up, so that the release at the same
  // place keeps it open.
  GetNextEvent(everyEvent, &e);
  session.play({KivoStep::Up(200, 200)});
  session.play(Keys({{kVKDown, kKeyCharDown}, {kVKReturn, 13}}));
  // One Down from the first item reaches item 2. The result is the bare item number, without a
  // menu id in the high half.
  EXPECT_EQ(KivoContextualEditMenu(nullptr, Point{200, 200}), 2) << "Copy";
  EXPECT_EQ(GetMenuHandle(-2867), nullptr) << "removed afterwards";
  // A second run shows that the menu can be built again after its removal, and that Escape gives
  // 0.
  session.play({KivoStep::Up(200, 200)});
  session.play(Keys({{kVKEscape, 27}}));
  EXPECT_EQ(KivoContextualEditMenu(nullptr, Point{200, 200}), 0);
}

}  // namespace
