// The theme's menu drawing: the bodies of the Appearance menu entries (bar, titles, menu background, items, separators) in flat colours, and the item icons.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// What an item body needs of the item being drawn; the menu definition
// procedure sets it before each DrawThemeMenuItem (null: a plain item).
struct KivoThemeMenuItemInfo {
  const char* text;        // UTF-8; '-' first: a separator
  int16_t iconID;          // 0 none
  KivoPort* icon;          // off-screen icon, or null
  int16_t iconWidth;       // the icon resource's size (KivoGetMenuIconSize)
  int16_t iconHeight;
  uint8_t key;             // key equivalent (27 submenu, 29 and 30 icon forms)
  uint8_t mark;            // 0 none, 18 check mark
  Rect itemRect;
};
void KivoSetThemeMenuItemInfo(const KivoThemeMenuItemInfo* info);

// Menu states.
enum : uint32_t { kThemeMenuActive = 0, kThemeMenuSelected = 1, kThemeMenuDisabled = 3, kThemeMenuUnderMouse = 4 };
// Item types.
enum : uint16_t { kThemeMenuItemPlain = 0, kThemeMenuItemHierarchical = 1 };

// Puts the menu bodies into both body tables.
void KivoInstallThemeMenus();

// The text size of theme font 101 (menu items).
float KivoGetMenuItemFontSize();
// Plots the colour icon of the id (black on white when enabled, blended with
// a grey op colour when not), else the one-bit icon.
void KivoDrawMenuItemIcon(const Rect* r, int16_t iconID, bool enabled);

// Key characters the bodies look at.
constexpr uint8_t kMenuHierarchicalKeyChar = 27, kMenuIconKeyChar = 29, kMenuSmallIconKeyChar = 30;
constexpr uint8_t kMenuCheckMarkChar = 18;
