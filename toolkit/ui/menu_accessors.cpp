// The accessor layer's menu entries: an item's submenu id, disabling, the stored size, the id and the title from a string object.
#include "toolkit/ui/window_accessors.h"

#include <cstring>

#include "toolkit/ui/menus.h"

int16_t GetMenuItemHierarchicalID(MenuHandle menu, int16_t item, int16_t* id) {
  const KivoMenuItem* i = KivoGetMenuItem(menu, item);
  if (id) *id = 0;
  if (!i) return paramErr;
  if (id) *id = KivoItemSubmenuID(i);
  return noErr;
}

void KivoDisableMenuItem(MenuHandle menu, int16_t item) { DisableMenuItem(menu, item); }

void KivoSetMenuSize(MenuHandle menu, int16_t width, int16_t height) {
  if (!menu || !*menu) return;
  (*menu)->menuWidth = width;
  (*menu)->menuHeight = height;
}

int16_t GetMenuID(MenuHandle menu) { return menu && *menu ? (*menu)->menuID : 0; }

int16_t SetMenuTitleWithString(MenuHandle menu, KivoStringRef string) {
  if (!menu || !*menu || !string) return -1;
  char title[256];
  KivoStringGetCString(string, title, sizeof title, kKivoTextUTF8);
  title[255] = 0;
  std::memcpy((*menu)->title, title, sizeof title);
  KivoMarkMenuDirty(menu);
  return 0;
}

int16_t KivoMenuStub() { return paramErr; }
