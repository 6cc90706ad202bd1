// The Menu Manager: menu records and items, the menu list and menu bars, keyboard equivalents, the standard menu definition procedure, menu tracking and the native menu bar mirror.
#pragma once

#include "toolkit/base/property_lists.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_menus.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/windows.h"

struct KivoMenuRecord;
using MenuHandle = KivoMenuRecord**;
using MenuRef = MenuHandle;

// The definition procedure: (message, menu, menu rect, point or value, item).
using KivoMenuDefProc = void (*)(int16_t message, MenuHandle menu, Rect* menuRect, Point hit, int16_t* item);
// Called as hook(item, &rect, 0, 0, 0) after an item is drawn, and as
// hook(-1, &rect, 0, width, height) while measuring: the extra width.
using KivoMenuItemHook = int16_t (*)(int16_t item, Rect* r, int32_t, int16_t width, int16_t height);

// Definition procedure messages.
enum : int16_t { kMenuDrawMsg = 0, kMenuChooseMsg = 1, kMenuSizeMsg = 2, kMenuPopUpMsg = 3 };

// Item modifier bits.
enum : uint8_t { kMenuShiftModifier = 0x01, kMenuOptionModifier = 0x02, kMenuControlModifier = 0x04,
                 kMenuNoCommandModifier = 0x08 };
// Special key-equivalent characters: the mark holds a submenu id (27), icon forms (29, 30).
enum : uint8_t { kMenuHierarchicalKey = 27, kMenuIconKey = 29, kMenuSmallIconKey = 30 };
constexpr uint8_t kMenuCheckMark = 18;

// One item: a block of its own, linked from the menu record.
struct KivoMenuItem {
  char* text;              // UTF-8, NUL-terminated; null until set; '-' first: a separator
  int16_t iconNumber;      // icon resource id = number + 256
  KivoPort* iconImage;     // cached off-screen icon, or null
  uint8_t keyEquivalent;   // as typed; 27: the mark holds a submenu id
  uint8_t modifiers;       // kMenu...Modifier
  uint8_t mark;            // 0 none, 18 check mark; a submenu id when the key is 27
  uint8_t style;           // 1 bold, 2 italic, 4 underline, 8 outline, 16 shadow
  int16_t submenuID;       // 0 none
  Rect itemRect;           // in the menu's window, set by the size message
  uint8_t enabled;         // 1 enabled
  int16_t unnamed;         // -1 at creation
  uint8_t typeSelect;      // compared with typed keys while tracking
  int16_t width, height;   // measured by KivoCalcMenuItemSize
  int16_t mnemonicIndex;   // byte index of the underlined character, -1 none
  uint8_t mnemonic;        // the underlined character, upper case
  KivoMenuItem* next;
};

struct KivoMenuRecord {
  int16_t menuID;          // negative ids are the toolkit's own menus
  int16_t menuWidth;
  int16_t menuHeight;
  KivoMenuDefProc defProc;
  PropertyList* properties;
  uint32_t enableFlags;    // bit 0 the whole menu
  char title[256];         // UTF-8
  KivoMenuItem* firstItem;
  uint16_t hierarchical;   // 1: inserted as a hierarchical menu
  Rect titleRect;          // in the menu bar
  int16_t unnamed;         // -1 at creation
  WindowPtr menuWindow;    // the window of a tracking
  uint8_t opensLeftwards;
  uint8_t needsRebuild;    // the native mirror is out of date
  void* nativeMenu;        // the native counterpart
  MenuHandle parent;       // the menu that holds this one as a submenu
  KivoMenuItemHook itemHook;
  int16_t titleMnemonicIndex;
  uint8_t titleMnemonic;
};

// ---------------------------------------------------------------------------
// Menus and the menu list (menu_list.cpp).

void InitMenus();
// Disposes every menu of the list and the list itself (tests, shut-down).
void KivoDisposeMenus();
MenuHandle NewMenu(int16_t menuID, const char* title);
MenuHandle GetMenu(int16_t resourceID);
// A menu of the bytes of a 'MENU' resource; null when they are cut before its items.
MenuHandle KivoMenuFromResourceData(int16_t menuID, const uint8_t* data, int32_t size);
Handle GetNewMBar(int16_t resourceID);
void SetMenuBar(Handle menuBar);
Handle GetMenuBar();  // a copy of the list's bytes
void InsertMenu(MenuHandle menu, int16_t beforeID);
void DeleteMenu(int16_t menuID);
void DisposeMenu(MenuHandle menu);
MenuHandle GetMenuHandle(int16_t menuID);
MenuHandle KivoFindMenuTitleAt(Point where);
void DrawMenuBar();
void InvalMenuBar();
void HiliteMenu(int16_t menuID);
int16_t CountMenuItems(MenuHandle menu);
void KivoMarkMenuDirty(MenuHandle menu);
// The list: bar menus first, in bar order, then the hierarchical menus.
int16_t KivoCountBarMenus();
int16_t KivoCountListMenus();
MenuHandle KivoGetListMenu(int16_t index);  // from 0
// The menu list handle (null before InitMenus).
Handle KivoGetMenuList();
// The id remembered by the last MenuKey or MenuSelect for HiliteMenu(0).
int16_t KivoGetRememberedMenuID();
void KivoSetRememberedMenuID(int16_t menuID);
// Modal dialogs: the dialog's three saved fields live in this record.
struct KivoMenuBarSave {
  Handle menuList;
  int16_t barCount;
  uint32_t* flags;  // barCount values (tag 'amm3')
};
void KivoDisableMenuBar(KivoMenuBarSave* save);
void KivoRestoreMenuBar(KivoMenuBarSave* save);

// ---------------------------------------------------------------------------
// Items (menu_items.cpp). Items are numbered from 1.

void AppendMenu(MenuHandle menu, const char* text);
OSErr InsertMenuItem(MenuHandle menu, const char* text, int16_t afterItem);
void DeleteMenuItem(MenuHandle menu, int16_t item);
void SetMenuItemText(MenuHandle menu, int16_t item, const char* text);
// The same for a UTF-8 text (a file's name, a text of the resources' string
// lists): kept as written, cut on a character within 255 bytes.
void KivoSetMenuItemTextUtf8(MenuHandle menu, int16_t item, const char* text);
void GetMenuItemText(MenuHandle menu, int16_t item, char* buffer);  // 256 bytes
void EnableMenuItem(MenuHandle menu, int16_t item);
void DisableMenuItem(MenuHandle menu, int16_t item);
void CheckMenuItem(MenuHandle menu, int16_t item, bool checked);
void SetItemMark(MenuHandle menu, int16_t item, uint8_t mark);
void SetItemCmd(MenuHandle menu, int16_t item, uint8_t key);
void SetItemStyle(MenuHandle menu, int16_t item, uint8_t style);
void SetItemIcon(MenuHandle menu, int16_t item, int16_t iconNumber);
void SetMenuItemModifiers(MenuHandle menu, int16_t item, uint8_t modifiers);
void SetMenuItemHierarchicalID(MenuHandle menu, int16_t item, int16_t submenuID);
bool KivoIsMenuItemEnabled(MenuHandle menu, int16_t item);
KivoMenuItem* KivoGetMenuItem(MenuHandle menu, int16_t item);
void KivoGetMenuIconSize(int16_t iconNumber, int16_t* width, int16_t* height);
// The submenu an item leads to (its submenu id, or its mark with key 27), 0 none.
int16_t KivoItemSubmenuID(const KivoMenuItem* item);
bool KivoIsSeparatorItem(const KivoMenuItem* item);

// ---------------------------------------------------------------------------
// Keyboard equivalents (menu_keys.cpp).

int32_t MenuKey(int16_t character);
int32_t KivoMenuEvent(int16_t character, uint16_t modifiers);
int32_t KivoFindMenuItemByKey(MenuHandle menu, int16_t character, uint16_t modifiers, bool recurse,
                              bool checkEnabled);
bool KivoFindEditMenu(int16_t* menuID);

// ---------------------------------------------------------------------------
// The standard definition procedure and the drawn menu bar (menu_def_proc.cpp).

void KivoStandardMenuProc(int16_t message, MenuHandle menu, Rect* menuRect, Point hit, int16_t* item);
void KivoCalcMenuItemSize(MenuHandle menu, KivoMenuItem* item);
void KivoRecalcAllMenuItems();
void KivoDrawThemeMenuBar();
void KivoMenuShortcutText(const KivoMenuItem* item, char* buffer);  // 32 bytes
void KivoReplaceControlChars16(uint16_t* text, int32_t count);
int16_t KivoGetMenuFlashCount();
// The choice the last choose message saw: (menu id << 16) | item, 0 none.
int32_t MenuChoice();
void KivoSetMenuChoice(int32_t choice);
// Draws the item text of the item into its text rect (the theme's item callback).
void KivoDrawMenuItemText(const Rect* r, int16_t depth, bool colour, uint32_t data);
// Draws the title of the bar menu whose id is the data (the theme's title callback).
void KivoDrawMenuTitleText(const Rect* r, ThemeDrawState state, int16_t depth, bool colour, uint32_t data);

// ---------------------------------------------------------------------------
// Under-mouse highlighting (menu_under_mouse.cpp).

enum : int16_t { kUnderMouseNone = 0, kUnderMouseMenuTitle = 1, kUnderMouseWidget = 2, kUnderMouseControl = 3 };
struct KivoUnderMouse {
  int16_t kind;
  WindowPtr window;
  void* control;
  int16_t part;
};
void KivoTrackUnderMouse(const EventRecord* event);
void KivoSetUnderMouseWidget(int16_t kind, WindowPtr window, void* control, int16_t part);
const KivoUnderMouse& KivoGetUnderMouse();
bool KivoGetOptionKeyFlag();
bool KivoUnderMouseDrawing();
// What the control manager answers for the under-mouse search and redraw;
// null until it installs them.
struct KivoUnderMouseControlHooks {
  void* (*findControl)(Point local, WindowPtr window, int16_t* part);
  void (*redrawControl)(void* control, int16_t part, bool underMouse);
};
void KivoSetUnderMouseControlHooks(const KivoUnderMouseControlHooks* hooks);

// ---------------------------------------------------------------------------
// Tracking (menu_tracking.cpp).

int32_t MenuSelect(Point start);
int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem);
MenuHandle KivoTrackMenu(MenuHandle menu, Rect* menuRect, int32_t* result, bool popUp, bool first);
void KivoTrackChildMenu(MenuHandle parent, const Rect* parentRect, int16_t* item, bool* chosen, int32_t* result,
                        bool popUp);
bool KivoIsMenuTracking();
// Gives the running tracking up: nothing is chosen.
void KivoAbortMenuTracking();
// 1 when an edit command was chosen and applied to the dialog; with a null
// dialog, the item chosen (1 cut, 2 copy, 3 paste, 4 clear, 5 select all) for
// the caller to apply, 0 for none.
int16_t KivoMenuContextualEditMenu(void* dialog, Point global);
// The dialog layer applies an edit item (1..5) to a dialog's focused text.
using KivoDialogEditProc = void (*)(void* dialog, int16_t item);
void KivoSetDialogEditProc(KivoDialogEditProc proc);
// Hooks that may stay null: called with the rect as a menu opens, and once per turn.
using KivoMenuOpenHook = void (*)(const Rect* r);
using KivoMenuTurnHook = void (*)();
void KivoSetMenuTrackingHooks(KivoMenuOpenHook open, KivoMenuTurnHook turn);

// ---------------------------------------------------------------------------
// The native menu bar mirror (native_menu_mirror.cpp). The platform fills the
// table; every slot may be null (no native menu bar).

struct KivoNativeMenuOps {
  // Empties the main menu (a full rebuild).
  void (*clearMainMenu)();
  // Adds to `parent` (the main menu when null) an item titled `title` with a
  // new submenu, which it returns.
  void* (*addMenuToMenu)(void* parent, const char* title, KivoPort* icon);
  // Adds an item ("-" a separator) to a native menu.
  void (*addMenuItem)(void* menu, const char* title, uint8_t key, uint8_t modifiers, bool enabled, bool checked,
                      KivoPort* icon, int32_t tag);
  // Removes every item of a native menu.
  void (*emptyMenu)(void* menu);
  // Flashes the menu's title without choosing anything.
  void (*performMenuItem)(void* menu);
  // The system version, major << 16 | minor << 8 | patch.
  uint32_t (*systemVersion)();
};
void KivoSetNativeMenuOps(const KivoNativeMenuOps* ops);
void KivoRebuildMacMenuBar();
void AddMenuKivoToMenuMacOSX(MenuHandle menu, void* nativeMenu, int16_t menuID, bool menuDisabled);
void CocoaPerformMenuItem(void* nativeMenu);
// A native item was chosen: the standard items act, any other tag is posted
// as a kind-24 event.
void KivoNativeMenuSelect(int32_t tag);
// The native item's in-menu-action flag.
bool KivoInMenuAction();
// The standard application items' texts of a language ("%s": the application).
void KivoStandardMenuTexts(int16_t language, const char* texts[4]);
// What the standard items do (hide, hide others, show all); null: nothing.
struct KivoStandardMenuActions {
  void (*hide)();
  void (*hideOthers)();
  void (*showAll)();
};
void KivoSetStandardMenuActions(const KivoStandardMenuActions* actions);
// Renders a colour icon into an off-screen of the rect's size (its own bounds
// without a rect); null when there is no such icon.
KivoPort* KivoMenuIconImage(int16_t iconID, const Rect* r);
