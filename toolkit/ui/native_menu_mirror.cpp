// The native menu bar as a mirror of the menu list: menus rebuilt when they change, item tags, the standard application items, and native choices posted as menu events.
#include <cstdio>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/icons.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/ui/cursors.h"
#include "toolkit/ui/menu_internal.h"

namespace {

// Copies the menu list into native menus through a table of platform functions, and turns native
// choices back into toolkit events. KivoRebuildMacMenuBar reads two flags of the list to rebuild
// the whole bar or just the marked menus, and AddMenuKivoToMenuMacOSX fills each one, going down
// into submenus. Every ordinary item carries a tag made of its menu id and item number, which
// KivoNativeMenuSelect later receives and posts. Without a function to add menus, the rebuild
// returns at once and leaves the flags set.
KivoNativeMenuOps gOps{};
KivoStandardMenuActions gActions{};
bool gInMenuAction = false;

constexpr uint32_t kFirstVersionWithStandardItems = 0x0A0C00;
// These cannot meet an ordinary tag: even menu id -1 starts at 0xFFFF0000, so it would take item
// 65532 to reach -4, beyond the 16-bit item count.
constexpr int32_t kHideTag = -1, kHideOthersTag = -2, kShowAllTag = -3, kQuitTag = -4;

void AddStandardItems(void* native) {
  if (!gOps.addMenuItem) return;
  const char* texts[4];
  KivoStandardMenuTexts(KivoGetLanguage(), texts);
  char app[256] = {0};
  KivoGetAppName(app);
  char line[4][512];
  // The texts are formats with at most one %s; where there is none, the extra argument is ignored.
  for (int i = 0; i < 4; ++i) std::snprintf(line[i], sizeof line[i], texts[i], app);
  gOps.addMenuItem(native, "-", 0, 0, true, false, nullptr, 0);
  gOps.addMenuItem(native, line[0], 'H', 0, true, false, nullptr, kHideTag);
  gOps.addMenuItem(native, line[1], 'H', kMenuOptionModifier, true, false, nullptr, kHideOthersTag);
  gOps.addMenuItem(native, line[2], 0, 0, true, false, nullptr, kShowAllTag);
  gOps.addMenuItem(native, "-", 0, 0, true, false, nullptr, 0);
  gOps.addMenuItem(native, line[3], 'Q', 0, true, false, nullptr, kQuitTag);
}

// The icon of an item, as an image of (item height - 4) points high.
KivoPort* ItemIcon(const KivoMenuItem* item) {
  if (!item->iconNumber) return nullptr;
  int16_t w = 0, h = 0;
  KivoGetMenuIconSize(item->iconNumber, &w, &h);
  // The width follows the icon's proportions: an item 20 high gives a height of 16, so a 48 by 32
  // icon becomes 24 by 16. Items no taller than 4 get a height of 16.
  const int16_t height = static_cast<int16_t>(item->height > 4 ? item->height - 4 : 16);
  const int16_t width = static_cast<int16_t>(h > 0 ? w * height / h : height);
  if (width <= 0 || height <= 0) return nullptr;
  const Rect r{0, 0, height, width};
  return KivoMenuIconImage(static_cast<int16_t>(item->iconNumber + 256), &r);
}

}  // namespace

void KivoSetNativeMenuOps(const KivoNativeMenuOps* ops) { gOps = ops ? *ops : KivoNativeMenuOps{}; }
void KivoSetStandardMenuActions(const KivoStandardMenuActions* actions) {
  gActions = actions ? *actions : KivoStandardMenuActions{};
}
bool KivoInMenuAction() { return gInMenuAction; }

void KivoStandardMenuTexts(int16_t language, const char* texts[4]) {
  static const char* const kTexts[][4] = {
      {"Masquer %s", "Masquer les autres", "Tout afficher", "Quitter %s"},
      {"Hide %s", "Hide Others", "Show All", "Quit %s"},
      {"Nasconde %s", "Nasconde altre", "Mostra tutte", "Esci da %s"},
      {"%s Ausblenden", "Andere Ausblenden", "Alle einblenden", "%s Beeden"},
      {"Ocultar %s", "Ocultar otros", "Mostrar todo", "Salir de %s"},
      {"Hide %s", "Hide Others", "Show All", "Quit %s"},
      {"Ocultar o %s", "Ocultar outras", "Mostrar tudo", "Sair do %s"},
      {"Verberg %s", "Verberg andere", "Toon alles", "Stop %s"},
  };
  // Languages outside the table fall back to the English row.
  const int row = language >= 0 && language <= 7 ? language : 1;
  for (int i = 0; i < 4; ++i) texts[i] = kTexts[row][i];
}

// Appends the items to a native menu that must already be empty, and records it in the menu for
// later partial rebuilds. menuDisabled is handed down, so a disabled menu also greys the ordinary
// items of its submenus.
void AddMenuKivoToMenuMacOSX(MenuHandle menu, void* nativeMenu, int16_t menuID, bool menuDisabled) {
  if (!menu || !nativeMenu) return;
  (*menu)->nativeMenu = nativeMenu;
  int16_t number = 0;
  for (KivoMenuItem* item = (*menu)->firstItem; item; item = item->next) {
    // Separators and submenu items are counted too, which keeps the number equal to the toolkit's
    // item number.
    ++number;
    KivoPort* icon = ItemIcon(item);
    const int16_t submenuID = KivoItemSubmenuID(item);
    if (!KivoIsSeparatorItem(item) && submenuID) {
      void* subNative = gOps.addMenuToMenu ? gOps.addMenuToMenu(nativeMenu, item->text ? item->text : "", icon) : nullptr;
      MenuHandle sub = GetMenuHandle(submenuID);
      // Shared by the nested calls. A menu that names itself is caught directly; a longer loop,
      // such as A to B to A, stops once eight levels are open.
      static int depth = 0;  // submenus that lead back to their parents end here
      if (!sub || sub == menu || depth >= 8) {
        SystemDependantLog("AddMenuKivoToMenuMacOSX err");
      } else {
        const bool disabled = menuDisabled || !((*sub)->enableFlags & 1u);
        ++depth;
        AddMenuKivoToMenuMacOSX(sub, subNative, submenuID, disabled);
        --depth;
        (*sub)->parent = menu;
        (*sub)->needsRebuild = 0;
      }
    } else if (gOps.addMenuItem) {
      const uint8_t key = item->keyEquivalent == kMenuHierarchicalKey || item->keyEquivalent == kMenuIconKey ||
                                  item->keyEquivalent == kMenuSmallIconKey
                              ? uint8_t{0}
                              : item->keyEquivalent;
      // The id goes through uint16_t so that a negative one fills only the high half. Menu 129,
      // item 3 gives 0x00810003.
      const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(menuID)) << 16) + number;
      gOps.addMenuItem(nativeMenu, item->text ? item->text : "", key, item->modifiers,
                       item->enabled && !menuDisabled, item->mark == kMenuCheckMark, icon, tag);
    }
    // The image is gone after this, so the table's functions must copy whatever they keep of it.
    if (icon) KivoDisposeOffscreen(icon);
  }
}

void KivoRebuildMacMenuBar() {
  Handle list = KivoGetMenuList();
  if (!list || !gOps.addMenuToMenu) return;
  const bool full = KivoListFlag(list, kMenuBarChangedByte) != 0;
  if (full) {
    if (gOps.clearMainMenu) gOps.clearMainMenu();
  } else if (!KivoListFlag(list, kMenuNeedsRebuildByte)) {
    return;
  }
  const int16_t count = KivoCountBarMenus();
  if (count == 0) {
    KivoSetListFlag(list, kMenuBarChangedByte, 0);
    KivoSetListFlag(list, kMenuNeedsRebuildByte, 0);
    return;
  }
  for (int16_t i = 0; i < count; ++i) {
    MenuHandle menu = KivoGetListMenu(i);
    if (!menu || (!full && !(*menu)->needsRebuild)) continue;
    void* native = (*menu)->nativeMenu;
    // After a full clear the stored native menus are stale, so new ones are made. A partial
    // rebuild empties the existing one and refills it, which keeps its place in the bar.
    if (full || !native) {
      native = gOps.addMenuToMenu(nullptr, (*menu)->title, nullptr);
    } else if (gOps.emptyMenu) {
      gOps.emptyMenu(native);
    }
    AddMenuKivoToMenuMacOSX(menu, native, (*menu)->menuID, !((*menu)->enableFlags & 1u));
    const uint32_t version = gOps.systemVersion ? gOps.systemVersion() : kFirstVersionWithStandardItems;
    // Emptying the first menu removed these items as well, so they are added again on a partial
    // rebuild too.
    if (i == 0 && version >= kFirstVersionWithStandardItems) AddStandardItems(native);
    (*menu)->needsRebuild = 0;
  }
  KivoSetListFlag(list, kMenuBarChangedByte, 0);
  KivoSetListFlag(list, kMenuNeedsRebuildByte, 0);
}

void CocoaPerformMenuItem(void* nativeMenu) {
  if (!nativeMenu || !gOps.performMenuItem) return;
  // While this is set, KivoNativeMenuSelect drops what it receives, so flashing a title does not
  // act as a choice.
  gInMenuAction = true;
  gOps.performMenuItem(nativeMenu);
  gInMenuAction = false;
}

void KivoNativeMenuSelect(int32_t tag) {
  if (gInMenuAction) return;
  switch (tag) {
    case kHideTag:
      if (gActions.hide) gActions.hide();
      break;
    case kHideOthersTag:
      if (gActions.hideOthers) gActions.hideOthers();
      break;
    case kShowAllTag:
      if (gActions.showAll) gActions.showAll();
      break;
    case kQuitTag:
      KivoGetEventHooks().postRequest(kKivoQuitRequest, nullptr);
      break;
    default:
      PostEvent(kMenuSelectEvent, static_cast<uint32_t>(tag));
      CocoaReapplyCursor();
      break;
  }
}

// The caller owns the image and disposes it with KivoDisposeOffscreen. A rect replaces the icon's
// own size, but the icon must still exist.
KivoPort* KivoMenuIconImage(int16_t iconID, const Rect* r) {
  KivoColorIcon icon = GetCIcon(iconID);
  if (!icon) return nullptr;
  // Copied out before DisposeCIcon, since the header lives in the icon's own block.
  Rect bounds = reinterpret_cast<KivoColorIconHeader*>(*icon)->pixMap.bits.bounds;
  DisposeCIcon(icon);
  if (r) bounds = *r;
  const auto w = static_cast<int16_t>(bounds.right - bounds.left), h = static_cast<int16_t>(bounds.bottom - bounds.top);
  if (w <= 0 || h <= 0) return nullptr;
  KivoPort* image = KivoNewOffscreenRGBA(w, h);
  if (!image) return nullptr;
  // Drawing goes to the current port, so the caller's port is put back afterwards.
  KivoPort* saved = nullptr;
  GetPort(&saved);
  SetPort(image);
  const Rect target{0, 0, h, w};
  KivoDrawMenuItemIcon(&target, iconID, true);
  SetPort(saved);
  return image;
}
