// The standard menu definition procedure: item measuring, column layout, drawing, choosing and pop-up placement, the shortcut texts and mnemonics, and the drawn menu bar.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "toolkit/graphics/offscreens.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/menu_internal.h"
#include "toolkit/ui/screens.h"

namespace {

// Measures, lays out, draws and hit-tests menus, and lays out and draws the menu bar.
// KivoStandardMenuProc switches to the menu's window port and dispatches each message. Item sizes
// from KivoCalcMenuItemSize feed SizeMenu, which stores the item rects that drawing and choosing
// rely on, so measuring and sizing must come first. Text is drawn in theme callbacks that receive
// only a number, so gDrawnMenu tells the item callback which menu is meant, while gMenuChoice
// keeps the last item hit.
int32_t gMenuChoice = 0;
MenuHandle gDrawnMenu = nullptr;  // the menu whose items the text callback draws
constexpr uint16_t kMenuTitleFont = 100, kMenuItemFont = 101;
constexpr int16_t kJapanese = 5;

// A port of its own for measuring text, current for the scope; the caller's
// port and text state are untouched.
class MeasuringPort {
 public:
  MeasuringPort() {
    GetPort(&saved_);
    // One small offscreen is made on first use and kept for later measurements. If none can be
    // made, the current port stays in place.
    static KivoPort* port = nullptr;
    if (!port) port = KivoNewOffscreen(1, 1, 32, 1);
    if (port) SetPort(port);
  }
  ~MeasuringPort() { SetPort(saved_); }
  MeasuringPort(const MeasuringPort&) = delete;
  MeasuringPort& operator=(const MeasuringPort&) = delete;

 private:
  KivoPort* saved_ = nullptr;
};

// Keeps the port current for the scope.
class PortScope {
 public:
  // A null port leaves the current one active; the destructor restores the saved port either way.
  explicit PortScope(KivoPort* port) {
    GetPort(&saved_);
    if (port) SetPort(port);
  }
  ~PortScope() { SetPort(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  KivoPort* saved_ = nullptr;
};

// The hierarchical and icon key values mark a kind of item rather than a key to press, so they
// count as no shortcut.
bool HasShortcut(uint8_t key) {
  return key != 0 && key != kMenuHierarchicalKey && key != kMenuIconKey && key != kMenuSmallIconKey;
}

float Utf8Width(const char* text) {
  return text && *text ? KivoTextWidthUtf8(text, 0, static_cast<int32_t>(std::strlen(text))) : 0.0f;
}

int16_t MenuBarHeight() {
  int16_t h = 22;
  GetThemeMenuBarHeight(&h);
  return h;
}

Rect ScreenBounds() { return qd.screenBits.bounds; }

// Bit 0 of enableFlags covers the whole menu; each item has its own enabled field besides.
bool MenuEnabled(MenuHandle menu) { return ((*menu)->enableFlags & 1u) != 0; }

// Disabled wins over selected, so a separator or an item of a disabled menu never shows as
// highlighted.
uint32_t ItemState(MenuHandle menu, const KivoMenuItem* item, bool selected) {
  if (KivoIsSeparatorItem(item) || !MenuEnabled(menu) || !item->enabled) return kThemeMenuDisabled;
  return selected ? kThemeMenuSelected : kThemeMenuActive;
}

void DrawItem(MenuHandle menu, const Rect* menuRect, KivoMenuItem* item, int16_t number, bool selected) {
  // An item outside the port (a column past the screen's edge, items below a
  // short window) shows nothing: a menu of a thousand items costs the ones seen.
  Rect seen;
  if (qd.thePort && !SectRect(&item->itemRect, &qd.thePort->portRect, &seen)) {
    // The hook is called for unseen items too, so it hears of every item whether or not it was
    // drawn.
    if ((*menu)->itemHook) (*menu)->itemHook(number, &item->itemRect, 0, 0, 0);
    return;
  }
  KivoThemeMenuItemInfo info{};
  info.text = item->text;
  info.iconID = item->iconNumber;
  info.icon = item->iconImage;
  if (item->iconNumber) KivoGetMenuIconSize(item->iconNumber, &info.iconWidth, &info.iconHeight);
  info.key = item->keyEquivalent;
  info.mark = item->mark;
  info.itemRect = item->itemRect;
  const bool separator = KivoIsSeparatorItem(item);
  // A submenu is recognised by either the special key or a submenuID; a separator stays plain even
  // with one of them set.
  const uint16_t type = !separator && (item->keyEquivalent == kMenuHierarchicalKey || item->submenuID)
                            ? kThemeMenuItemHierarchical
                            : kThemeMenuItemPlain;
  // KivoDrawMenuItemText finds its item through gDrawnMenu and the number passed as callback data,
  // so the menu is set just for the duration of the theme call.
  gDrawnMenu = menu;
  KivoSetThemeMenuItemInfo(&info);
  DrawThemeMenuItem(menuRect, &item->itemRect, 0, 0, ItemState(menu, item, selected), type, KivoDrawMenuItemText,
                    static_cast<uint32_t>(number));
  // The info record is a local, so the theme's pointer to it is cleared before it goes out of
  // scope.
  KivoSetThemeMenuItemInfo(nullptr);
  gDrawnMenu = nullptr;
  if ((*menu)->itemHook) (*menu)->itemHook(number, &item->itemRect, 0, 0, 0);
}

// Places the items of one column.
void PlaceColumn(KivoMenuItem* from, KivoMenuItem* to, int16_t x, int16_t width) {
  int16_t y = 0;
  for (KivoMenuItem* i = from; i && i != to; i = i->next) {
    i->itemRect = Rect{y, x, static_cast<int16_t>(y + i->height), static_cast<int16_t>(x + width)};
    y = static_cast<int16_t>(y + i->height);
  }
}

// Walks the items with t as the menu's assumed top and y as the current column's height. When an
// item would pass the bottom limit, the menu is first assumed to move up; once there is no room
// above, a new column starts. The moved top is used only for this layout and isn't returned.
void SizeMenu(MenuHandle menu, int16_t top) {
  const int16_t bar = MenuBarHeight();
  const Rect screen = ScreenBounds();
  int32_t t = top, x = 0, y = 0, columnWidth = 0, tallest = 0;
  KivoMenuItem* columnStart = (*menu)->firstItem;
  for (KivoMenuItem* i = (*menu)->firstItem; i; i = i->next) {
    const int32_t h = i->height;
    // With a screen bottom of 600, a bar of 22, top 23 and items 20 high, the test first holds at
    // y = 540, since 23 + 540 + 20 + 22 is 605 against 596. As 22 + 20 >= 23 leaves no room above,
    // the 28th item opens the second column.
    if (t + y + h + bar >= screen.bottom - 4) {
      if (bar + h >= t) {
        // An item that is already first in its column stays there however tall it is, which
        // prevents empty columns.
        if (i != columnStart) {
          PlaceColumn(columnStart, i, static_cast<int16_t>(x), static_cast<int16_t>(columnWidth));
          tallest = std::max(tallest, y);
          x += columnWidth + 2;
          y = 0;
          columnWidth = 0;
          columnStart = i;
        }
      } else {
        t -= h;
      }
    }
    y += h;
    columnWidth = std::max<int32_t>(columnWidth, i->width);
  }
  // The last column has no following item to close it, so it is placed after the loop.
  PlaceColumn(columnStart, nullptr, static_cast<int16_t>(x), static_cast<int16_t>(columnWidth));
  tallest = std::max(tallest, y);
  int32_t width = x + columnWidth;
  const Rect desktop = KivoDesktopBounds();
  if (width > desktop.right) width = desktop.right - columnWidth;
  (*menu)->menuWidth = static_cast<int16_t>(width);
  (*menu)->menuHeight = static_cast<int16_t>(tallest + 4);
}

void DrawMenu(MenuHandle menu, const Rect* menuRect) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const Rect all = port->portRect;
  DrawThemeMenuBackground(&all, 0);
  int16_t separatorWidth = 2;
  GetThemeMenuSeparatorHeight(&separatorWidth);
  int16_t number = 0, previousLeft = 0;
  for (KivoMenuItem* i = (*menu)->firstItem; i; i = i->next) {
    ++number;
    // A change in the left edge marks the start of a new column. The line is drawn just left of
    // it; at the default width of 2 it fills the gap SizeMenu leaves between columns.
    if (number > 1 && i->itemRect.left != previousLeft) {
      const Rect line{all.top, static_cast<int16_t>(i->itemRect.left - separatorWidth), all.bottom, i->itemRect.left};
      DrawThemeMenuSeparator(&line);
    }
    previousLeft = i->itemRect.left;
    DrawItem(menu, menuRect, i, number, false);
  }
}

// Takes the hit point in global coordinates, finds the item under it and moves the highlight
// there. The caller's *item holds the highlighted number between calls, with 0 for none.
void ChooseItem(MenuHandle menu, const Rect* menuRect, Point hit, int16_t* item) {
  WindowPtr w = (*menu)->menuWindow;
  if (w) {
    PortScope scope(&w->port);
    GlobalToLocal(&hit);
  } else {
    GlobalToLocal(&hit);
  }
  gMenuChoice = 0;
  int16_t chosen = 0, number = 0;
  for (KivoMenuItem* i = (*menu)->firstItem; i; i = i->next) {
    ++number;
    if (!PtInRect(hit, &i->itemRect)) continue;
    // The menu ID goes in the high 16 bits and the item number in the low ones: menu 129, item 3
    // gives 0x00810003. This is recorded for disabled items and separators as well, although
    // chosen stays 0 for them.
    gMenuChoice = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>((*menu)->menuID)) << 16) | number;
    if (i->enabled && MenuEnabled(menu) && !KivoIsSeparatorItem(i)) chosen = number;
    break;
  }
  // Nothing is redrawn while the pointer stays on the same item. With a null item only gMenuChoice
  // is updated.
  if (!item || chosen == *item) return;
  if (*item > 0) {
    KivoMenuItem* old = KivoItemAt(menu, *item);
    if (old) DrawItem(menu, menuRect, old, *item, false);
  }
  *item = chosen;
  if (chosen >= 1) DrawItem(menu, menuRect, KivoItemAt(menu, chosen), chosen, true);
}

// Sizes the menu and places it so that the middle of the item numbered *item lies at where.v.
// Without such an item, the menu's top left corner goes to the given point.
void PlacePopUp(MenuHandle menu, Rect* menuRect, Point where, int16_t* item) {
  SizeMenu(menu, where.v);
  const int16_t w = (*menu)->menuWidth, h = (*menu)->menuHeight;
  KivoMenuItem* target = item ? KivoItemAt(menu, *item) : nullptr;
  if (!target) {
    *menuRect = Rect{where.v, where.h, static_cast<int16_t>(where.v + h), static_cast<int16_t>(where.h + w)};
    return;
  }
  int32_t offset = 0;
  for (KivoMenuItem* i = (*menu)->firstItem; i && i != target; i = i->next) offset += i->height;
  // For the third of several items 20 high and where.v 300, offset is 40 and top is 300 - (40 +
  // 10) = 250, so the item spans 290 to 310.
  int32_t top = where.v - (offset + target->height / 2), left = where.h;
  const Rect screen = ScreenBounds();
  const int16_t bar = MenuBarHeight();
  if (top + h > screen.bottom - 4) top = screen.bottom - 6 - h;
  if (left + w + 2 > screen.right) left = screen.right - 2 - w;
  // The top and left limits are applied last and so win when the menu is too large for the screen:
  // its start stays visible and its far end runs off.
  if (top - 2 < bar) top = bar + 2;
  if (left - 2 < screen.left) left = screen.left + 2;
  *menuRect = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + h),
                   static_cast<int16_t>(left + w)};
}

// Draws a text with its mnemonic byte underlined, and the ellipsis of a
// text ending with one as three full stops.
void DrawMnemonicText(const char* text, int16_t mnemonicIndex, uint8_t mnemonic, bool underline) {
  // Bit 4 is the underline style. It is removed first so that the mnemonic alone is underlined,
  // even in an underlined item.
  TextFace(static_cast<uint8_t>(KivoGetTextFace() & ~4u));
  auto length = static_cast<int32_t>(std::strlen(text));
  int32_t from = 0;
  // Masking with 0xDF folds ASCII lower case to upper, so 'f' (0x66) matches a mnemonic stored as
  // 'F' (0x46). If the byte at the index doesn't match, the text is drawn without an underline.
  if (underline && mnemonicIndex >= 0 && mnemonicIndex < length &&
      (static_cast<uint8_t>(text[mnemonicIndex]) & 0xDF) == mnemonic) {
    KivoDrawUtf8Text(text, 0, mnemonicIndex);
    const uint8_t face = KivoGetTextFace();
    TextFace(static_cast<uint8_t>(face | 4u));
    KivoDrawUtf8Text(text, mnemonicIndex, 1);
    TextFace(face);
    from = mnemonicIndex + 1;
  }
  bool ellipsis = false;
  if (KivoGetLanguage() != kJapanese && length > from) {
    // A single 0xC9 byte is the ellipsis in Mac Roman. Valid UTF-8 can't end with that byte, so
    // the two tests don't collide.
    if (static_cast<uint8_t>(text[length - 1]) == 0xC9) {
      ellipsis = true;
      length -= 1;
    } else if (length - from >= 3 && std::memcmp(text + length - 3, "\xE2\x80\xA6", 3) == 0) {
      ellipsis = true;  // the same ellipsis once the text is UTF-8
      length -= 3;
    }
  }
  if (length > from) KivoDrawUtf8Text(text, from, length - from);
  if (ellipsis) KivoDrawUtf8Text("...", 0, 3);
}

}  // namespace

int32_t MenuChoice() { return gMenuChoice; }
void KivoSetMenuChoice(int32_t choice) { gMenuChoice = choice; }

// The callback data is the menu ID, which is looked up again here; a menu no longer found draws
// nothing.
void KivoDrawMenuTitleText(const Rect* r, ThemeDrawState, int16_t, bool, uint32_t data) {
  MenuHandle menu = GetMenuHandle(static_cast<int16_t>(data));
  if (!menu || !r) return;
  int16_t extra = 14;
  GetThemeMenuTitleExtra(&extra, false);
  FontInfo font{};
  GetFontInfo(&font);
  const auto ascent = static_cast<int32_t>(font.ascent + 0.5f);
  const int32_t full = static_cast<int32_t>(font.ascent + 0.5f + font.descent);
  // Half of the theme's extra width goes before the title, matching the titleRect that
  // KivoDrawThemeMenuBar makes from extra plus text width.
  KivoMoveToF(static_cast<float>(r->left + extra / 2),
              static_cast<float>(r->top + ascent + (r->bottom - r->top - 2 - full) / 2));
  // Title mnemonics are underlined only while the option key flag is set or a menu is being
  // tracked; item texts pass true and show theirs at all times.
  DrawMnemonicText((*menu)->title, (*menu)->titleMnemonicIndex, (*menu)->titleMnemonic,
                   KivoGetOptionKeyFlag() || KivoIsMenuTracking());
}


// The buffer must hold 32 bytes. Ctrl is included unless the no-command flag is set, so option and
// shift with key S give "Ctrl+Alt+Shift+S", the longest form at 16 characters.
void KivoMenuShortcutText(const KivoMenuItem* item, char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (!item || !item->keyEquivalent) return;
  std::snprintf(buffer, 32, "%s%s%s%c", (item->modifiers & kMenuNoCommandModifier) ? "" : "Ctrl+",
                (item->modifiers & kMenuOptionModifier) ? "Alt+" : "",
                (item->modifiers & kMenuShiftModifier) ? "Shift+" : "", item->keyEquivalent);
}

void KivoCalcMenuItemSize(MenuHandle menu, KivoMenuItem* item) {
  if (!item) return;
  // An item without text gets zero size and so takes up no room in the layout.
  if (!item->text) {
    item->width = item->height = 0;
    return;
  }
  MeasuringPort port;
  UseThemeFont(kMenuItemFont, 0);
  TextFace(item->style);
  FontInfo font{};
  GetFontInfo(&font);
  const float textWidth = Utf8Width(item->text);
  int32_t width = static_cast<int32_t>(textWidth) + 22;
  int32_t height = static_cast<int32_t>(font.ascent + font.descent + 0.5f);
  const bool hasSubmenu = item->submenuID != 0 || item->keyEquivalent == kMenuHierarchicalKey;
  if (item->iconImage) {
    width += KivoOffscreenWidth(item->iconImage);
    height = std::max<int32_t>(height, KivoOffscreenHeight(item->iconImage));
  } else if (item->iconNumber && (item->keyEquivalent == kMenuIconKey || item->keyEquivalent == kMenuSmallIconKey)) {
    // Items with the special icon keys get a fixed allowance, 16 more than the plain 22, without
    // looking up the icon's size.
    width = static_cast<int32_t>(textWidth) + 38;
    height = std::max<int32_t>(height, 16);
  } else if (item->iconNumber) {
    int16_t w = 0, h = 0;
    KivoGetMenuIconSize(item->iconNumber, &w, &h);
    width += w;
    height = std::max<int32_t>(height, h);
  }
  if (!HasShortcut(item->keyEquivalent)) {
    if (hasSubmenu) width += 32;
  } else {
    char shortcut[32];
    KivoMenuShortcutText(item, shortcut);
    width += static_cast<int32_t>(Utf8Width(shortcut));
    if (hasSubmenu) width += 32;
  }
  height += 4;
  // Item number -1 tells the hook that this is a measuring call; what it returns is added to the
  // width. Drawing calls pass the real item number.
  if (menu && (*menu)->itemHook) {
    Rect r{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    width += (*menu)->itemHook(-1, &r, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));
  }
  // The sums are kept in 32 bits and capped here, so a very long text gives 32767 rather than
  // wrapping to a negative size.
  item->width = static_cast<int16_t>(std::min<int32_t>(width, 32767));
  item->height = static_cast<int16_t>(std::min<int32_t>(height, 32767));
}

// Every listed menu is re-measured and marked dirty before the single rebuild of the bar, so the
// rebuild sees the new sizes.
void KivoRecalcAllMenuItems() {
  for (int16_t m = 0, n = KivoCountListMenus(); m < n; ++m) {
    MenuHandle menu = KivoGetListMenu(m);
    if (!menu) continue;
    for (KivoMenuItem* i = (*menu)->firstItem; i; i = i->next) KivoCalcMenuItemSize(menu, i);
    KivoMarkMenuDirty(menu);
  }
  KivoRebuildMacMenuBar();
}

void KivoDrawMenuItemText(const Rect* r, int16_t, bool, uint32_t data) {
  // Outside DrawItem gDrawnMenu is null, and the callback then draws nothing.
  KivoMenuItem* item = gDrawnMenu ? KivoItemAt(gDrawnMenu, static_cast<int16_t>(data)) : nullptr;
  if (!item || !item->text || !r) return;
  FontInfo font{};
  GetFontInfo(&font);
  const float height = static_cast<float>(r->bottom - r->top);
  // Centres the line vertically: in a rect 20 high with ascent 12 and descent 4, the baseline
  // falls 12 + 2 = 14 below the top.
  KivoMoveToF(static_cast<float>(r->left + 2), r->top + font.ascent + (height - font.ascent - font.descent) / 2);
  TextFace(item->style);
  DrawMnemonicText(item->text, item->mnemonicIndex, item->mnemonic, true);
  if (!HasShortcut(item->keyEquivalent)) return;
  char shortcut[32];
  KivoMenuShortcutText(item, shortcut);
  // The shortcut is drawn plain whatever the item's style. The reset must precede the width
  // measurement, or the right alignment would be computed for the styled text.
  TextFace(0);
  const float width = Utf8Width(shortcut);
  KivoMoveToF(r->right - width - 2, r->top + font.ascent + (height - font.ascent - font.descent) / 2);
  KivoDrawUtf8Text(shortcut, 0, static_cast<int32_t>(std::strlen(shortcut)));
}

// For the pop-up message hit is the wanted position and menuRect receives the result. For sizing,
// menuRect supplies only the top, which defaults to one pixel below the menu bar.
void KivoStandardMenuProc(int16_t message, MenuHandle menu, Rect* menuRect, Point hit, int16_t* item) {
  if (!menu) return;
  WindowPtr w = (*menu)->menuWindow;
  PortScope scope(w ? &w->port : nullptr);
  switch (message) {
    case kMenuDrawMsg:
      DrawMenu(menu, menuRect);
      break;
    case kMenuChooseMsg:
      ChooseItem(menu, menuRect, hit, item);
      break;
    case kMenuSizeMsg:
      SizeMenu(menu, menuRect ? menuRect->top : static_cast<int16_t>(MenuBarHeight() + 1));
      break;
    case kMenuPopUpMsg:
      if (menuRect) PlacePopUp(menu, menuRect, hit, item);
      break;
    default:
      break;
  }
}

void KivoDrawThemeMenuBar() {
  Handle list = KivoGetMenuList();
  if (!list) return;
  KivoPort* desktop = KivoGetDesktopPort();
  // Drawing needs a desktop port that has pixels; otherwise only the title rects are computed,
  // using the screen's width for the bar.
  const bool drawn = desktop && KivoGetPortPixels(desktop, nullptr, nullptr, nullptr);
  int16_t extra = 14;
  GetThemeMenuTitleExtra(&extra, false);
  const Rect bar{0, 0, MenuBarHeight(), drawn ? desktop->portRect.right : ScreenBounds().right};
  // The title rects are laid out even without a drawn bar: tracking finds titles by them.
  {
    MeasuringPort port;
    UseThemeFont(kMenuTitleFont, 0);
    int16_t x = 0;
    for (int16_t i = 0, n = KivoCountBarMenus(); i < n; ++i) {
      MenuHandle menu = KivoGetListMenu(i);
      if (!menu) continue;
      const auto width = static_cast<int16_t>(Utf8Width((*menu)->title));
      (*menu)->titleRect = Rect{bar.top, x, bar.bottom, static_cast<int16_t>(x + extra + width)};
      // Titles adjoin without gaps: with extra 14, a 30 pixel title spans 0 to 44 and the next
      // begins at 44.
      x = (*menu)->titleRect.right;
    }
  }
  if (!drawn) return;
  PortScope scope(desktop);
  UseThemeFont(kMenuTitleFont, 0);
  DrawThemeMenuBarBackground(&bar, 0);
  for (int16_t i = 0, n = KivoCountBarMenus(); i < n; ++i) {
    MenuHandle menu = KivoGetListMenu(i);
    if (!menu) continue;
    // The ID is passed as 16 unsigned bits and cast back to int16 by KivoDrawMenuTitleText, so a
    // negative ID survives: -5 travels as 0xFFFB.
    DrawThemeMenuTitle(&bar, &(*menu)->titleRect, MenuEnabled(menu) ? kThemeMenuActive : kThemeMenuDisabled, 0,
                       KivoDrawMenuTitleText, static_cast<uint32_t>(static_cast<uint16_t>((*menu)->menuID)));
  }
}

// Works in place on UTF-16 units, turning tabs, line breaks and other units below 32 into spaces;
// the length stays the same.
void KivoReplaceControlChars16(uint16_t* text, int32_t count) {
  if (!text) return;
  for (int32_t i = 0; i < count; ++i)
    if (text[i] < 32) text[i] = 32;
}

int16_t KivoGetMenuFlashCount() {
  int16_t count = 0;
  uint32_t size = sizeof count;
  // The size goes in as the capacity and comes back as the stored length. A missing property or
  // one of another length counts as no flashes.
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeValueType, kThemeMenuFlashesValue, &size, &count) != noErr ||
      size != sizeof count)
    return 0;
  return count;
}
