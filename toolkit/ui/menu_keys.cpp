// Keyboard equivalents: MenuKey and the search of menus and submenus for an item's key, and finding the edit menu.
#include "toolkit/base/system_services.h"
#include "toolkit/ui/menu_internal.h"

namespace {

// Modifier bits of the event record.
constexpr int kMaxSubmenuDepth = 8;
constexpr uint16_t kCommandBit = 0x100, kShiftBit = 0x200, kOptionBit = 0x800, kControlBit = 0x1000;

// Each modifier must agree both ways, so an extra key held down fails as surely as a missing one.
// The command test is inverted because the item stores "no command": an item with modifiers 0
// needs command down and shift, option and control up. For '>' the state of shift is ignored.
bool ModifiersMatch(const KivoMenuItem* item, int16_t character, uint16_t modifiers) {
  if (character != '>' && ((modifiers & kShiftBit) != 0) != ((item->modifiers & kMenuShiftModifier) != 0)) return false;
  if (((modifiers & kCommandBit) != 0) != !(item->modifiers & kMenuNoCommandModifier)) return false;
  if (((modifiers & kOptionBit) != 0) != ((item->modifiers & kMenuOptionModifier) != 0)) return false;
  return ((modifiers & kControlBit) != 0) == ((item->modifiers & kMenuControlModifier) != 0);
}

}  // namespace

// Returns the menu ID in the high word and the item number, counted from 1, in the low word, or 0
// for no match. Item 3 of menu 129 gives 129 * 65536 + 3 = 8454147. Items that lead to a submenu
// are searched through and do not match themselves.
int32_t KivoFindMenuItemByKey(MenuHandle menu, int16_t character, uint16_t modifiers, bool recurse,
                              bool checkEnabled) {
  if (!menu || !((*menu)->enableFlags & 1u)) return 0;
  int16_t number = 0;
  for (KivoMenuItem* item = (*menu)->firstItem; item; item = item->next) {
    ++number;
    const int16_t submenu = KivoItemSubmenuID(item);
    if (item->keyEquivalent == kMenuHierarchicalKey || item->submenuID) {
      if (recurse && submenu && (item->enabled || !checkEnabled) && submenu != (*menu)->menuID) {
        MenuHandle sub = GetMenuHandle(submenu);
        int32_t found = 0;
        // The counter is static, so all nested calls share it, and each increment needs its
        // decrement before any return.
        static int depth = 0;  // submenus that lead back to their parents end here
        if (depth >= kMaxSubmenuDepth) continue;
        ++depth;
        if (sub) {
          found = KivoFindMenuItemByKey(sub, character, modifiers, recurse, checkEnabled);
        } else if ((sub = GetMenu(submenu)) != nullptr) {
          // A submenu outside the menu list is loaded just for this search, without going deeper,
          // and freed before the result is passed on. The menu ID in the result may then have no
          // listed menu, which is why KivoMenuEvent accepts a null owner.
          found = KivoFindMenuItemByKey(sub, character, modifiers, false, checkEnabled);
          DisposeMenu(sub);
        }
        --depth;
        if (found) return found;
      }
      continue;
    }
    if (item->keyEquivalent != character || !ModifiersMatch(item, character, modifiers)) continue;
    // A disabled match ends the search of this menu, so a later item with the same key is not
    // tried here.
    if (checkEnabled && !item->enabled) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>((*menu)->menuID)) << 16) | number;
  }
  return 0;
}

int32_t KivoMenuEvent(int16_t character, uint16_t modifiers) {
  // Key equivalents are compared exactly, so small letters are raised first: 'x' (120) becomes 'X'
  // (88).
  if (character >= 'a' && character <= 'z') character = static_cast<int16_t>(character - 32);
  if (character < 32 || character > 127) return 0;
  for (int16_t i = 0, n = KivoCountListMenus(); i < n; ++i) {
    MenuHandle menu = KivoGetListMenu(i);
    const int32_t found = KivoFindMenuItemByKey(menu, character, modifiers, true, true);
    if (!found) continue;
    const auto menuID = static_cast<int16_t>(found >> 16);
    KivoSetRememberedMenuID(menuID);
    MenuHandle owner = GetMenuHandle(menuID);
    CocoaPerformMenuItem(owner ? (*owner)->nativeMenu : nullptr);
    if (menuID < 0) {  // the toolkit's own menus act by themselves
      SystemDependantSystemMenu(found);
      return 0;
    }
    return found;
  }
  return 0;
}

int32_t MenuKey(int16_t character) { return KivoMenuEvent(character, kCommandBit); }

// Recognises the menu by its keys, not its title: X, C and V must be items 3, 4 and 5. The first
// enabled menu that has a plain X decides the answer, even when its layout then fails.
bool KivoFindEditMenu(int16_t* menuID) {
  for (int16_t i = 0, n = KivoCountListMenus(); i < n; ++i) {
    MenuHandle menu = KivoGetListMenu(i);
    if (!menu || !((*menu)->enableFlags & 1u)) continue;
    int16_t number = 0, cut = 0;
    for (KivoMenuItem* item = (*menu)->firstItem; item; item = item->next) {
      ++number;
      if (item->keyEquivalent == 'X' && item->modifiers == 0) {
        cut = number;
        break;
      }
    }
    if (cut == 0) continue;
    if (cut != 3) return false;
    const KivoMenuItem* copy = KivoItemAt(menu, 4);
    const KivoMenuItem* paste = KivoItemAt(menu, 5);
    if (!copy || copy->keyEquivalent != 'C' || !paste || paste->keyEquivalent != 'V') return false;
    if (menuID) *menuID = (*menu)->menuID;
    return true;
  }
  return false;
}
