// The menu list: menus made by calls and from 'MENU' resources, 'MBAR' bars, inserting, deleting and disposing of menus, the drawn bar and the modal-dialog bar state.
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/event_handlers.h"
#include "toolkit/ui/menu_internal.h"

namespace {

// Holds the bar count at byte 0, the hierarchical count at byte 6 and the menu handles from
// kMenuListHeader on. Bar menus come first and hierarchical ones after them, so the bar count is
// also the index of the first hierarchical entry. Null until InitMenus.
Handle gMenuList = nullptr;
// Menu whose title HiliteMenu(0) will act on; 0 means none.
int16_t gRememberedID = 0;

constexpr int32_t kMenuRecordSize = 368;  // the record with the fields of the theme layer
static_assert(sizeof(KivoMenuRecord) <= kMenuRecordSize);

// The high byte comes first whatever the processor: bytes 1 and 2 read as 258. The same reader
// serves the list counts and the 'MBAR' resource.
uint16_t ReadU16(Handle h, int32_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h) + at;
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
void WriteU16(Handle h, int32_t at, uint16_t v) {
  auto* p = reinterpret_cast<uint8_t*>(*h) + at;
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

int32_t TotalCount(Handle list) { return KivoListBarCount(list) + KivoListHierCount(list); }

// The entry index of a menu id, -1 when absent.
int32_t IndexOfID(int16_t menuID) {
  if (!gMenuList) return -1;
  const int32_t n = TotalCount(gMenuList);
  for (int32_t i = 0; i < n; ++i) {
    MenuHandle m = KivoListEntry(gMenuList, i);
    if (m && (*m)->menuID == menuID) return i;
  }
  return -1;
}

// Opens a gap at index `at` and fills it, but leaves the counts alone. The caller checks MemError
// and raises the right count only afterwards, so a failed growth leaves the list as it was.
void InsertEntry(int32_t at, MenuHandle menu) {
  const int32_t n = TotalCount(gMenuList);
  const int32_t needed = kMenuListHeader + (n + 1) * kMenuListEntry;
  if (GetHandleSize(gMenuList) < needed) {
    SetHandleSize(gMenuList, needed);
    if (MemError() != noErr) return;
  }
  // Taken after the resize, because growing a handle can move its block.
  char* base = *gMenuList + kMenuListHeader;
  std::memmove(base + (at + 1) * kMenuListEntry, base + at * kMenuListEntry,
               static_cast<size_t>((n - at) * kMenuListEntry));
  std::memset(base + at * kMenuListEntry, 0, kMenuListEntry);
  KivoSetListEntry(gMenuList, at, menu);
}

// Compares handles, not IDs, so a different menu with the same ID counts as absent.
bool ContainsMenu(Handle list, MenuHandle menu) {
  if (!list) return false;
  const int32_t n = TotalCount(list);
  for (int32_t i = 0; i < n; ++i)
    if (KivoListEntry(list, i) == menu) return true;
  return false;
}

}  // namespace

uint16_t KivoListBarCount(Handle list) { return list ? ReadU16(list, 0) : 0; }
uint16_t KivoListHierCount(Handle list) { return list ? ReadU16(list, 6) : 0; }
void KivoSetListBarCount(Handle list, uint16_t count) { WriteU16(list, 0, count); }
void KivoSetListHierCount(Handle list, uint16_t count) { WriteU16(list, 6, count); }
uint8_t KivoListFlag(Handle list, int32_t byte) { return list ? static_cast<uint8_t>((*list)[byte]) : 0; }
void KivoSetListFlag(Handle list, int32_t byte, uint8_t value) {
  if (list) (*list)[byte] = static_cast<char>(value);
}

// Gives null for an index outside the block as well as for an empty slot, so callers test each
// result. The pointer is copied bytewise because an entry need not be aligned for it.
MenuHandle KivoListEntry(Handle list, int32_t index) {
  MenuHandle m = nullptr;
  const int32_t at = kMenuListHeader + index * kMenuListEntry;
  if (!list || index < 0 || at + 8 > GetHandleSize(list)) return nullptr;
  std::memcpy(&m, *list + at, sizeof m);
  return m;
}

// Makes no range check of its own: the slot must already lie within the handle.
void KivoSetListEntry(Handle list, int32_t index, MenuHandle menu) {
  std::memcpy(*list + kMenuListHeader + index * kMenuListEntry, &menu, sizeof menu);
}

bool KivoMenusInitialised() { return gMenuList != nullptr; }
Handle KivoGetMenuList() { return gMenuList; }
int16_t KivoCountBarMenus() { return static_cast<int16_t>(KivoListBarCount(gMenuList)); }
int16_t KivoCountListMenus() { return gMenuList ? static_cast<int16_t>(TotalCount(gMenuList)) : int16_t{0}; }
MenuHandle KivoGetListMenu(int16_t index) {
  return index >= 0 && index < KivoCountListMenus() ? KivoListEntry(gMenuList, index) : nullptr;
}
int16_t KivoGetRememberedMenuID() { return gRememberedID; }
void KivoSetRememberedMenuID(int16_t menuID) { gRememberedID = menuID; }

// The result has at most 255 bytes and a closing zero, and is empty when the text is null or the
// conversion fails.
void KivoMenuTextToUTF8(const char* text, char out[256]) {
  out[0] = 0;
  if (!text) return;
  const auto length = static_cast<int32_t>(std::strlen(text));
  int32_t n = 0;
  Ptr converted = KivoGetLanguageEncoding() == kKivoTextJapanese ? KivoShiftJISToUnicode(text, 0, length, &n)
                                                                 : KivoMacRomanToUTF8(text, 0, length, &n);
  if (!converted) return;
  if (n > 255) {
    // Backs up over UTF-8 continuation bytes. If byte 255 is the second byte of a two-byte
    // character, n drops to 254 and the whole character is left out.
    n = 255;
    while (n > 0 && (static_cast<uint8_t>(converted[n]) & 0xC0) == 0x80) --n;  // whole characters
  }
  std::memcpy(out, converted, static_cast<size_t>(n));
  out[n] = 0;
  KivoReleaseTextBuffer(converted);
}

void KivoMenuTextFromUTF8(const char* text, char out[256]) {
  out[0] = 0;
  if (!text) return;
  const auto length = static_cast<int32_t>(std::strlen(text));
  int32_t n = 0;
  Ptr converted = KivoGetLanguageEncoding() == kKivoTextJapanese ? KivoUTF8ToShiftJIS(text, 0, length, &n)
                                                                 : KivoUTF8ToMacRoman(text, 0, length, &n);
  if (!converted) return;
  if (n > 255) n = 255;
  std::memcpy(out, converted, static_cast<size_t>(n));
  out[n] = 0;
  KivoReleaseTextBuffer(converted);
}

// Flags the menu, its chain of parents and the list itself. A null menu flags just the list, and
// before InitMenus the list flag is skipped.
void KivoMarkMenuDirty(MenuHandle menu) {
  for (int depth = 0; menu && depth < 64; ++depth) {  // a looped parent chain stops
    (*menu)->needsRebuild = 1;
    menu = (*menu)->parent;
  }
  KivoSetListFlag(gMenuList, kMenuNeedsRebuildByte, 1);
}

// May be called again: the hooks are set each time, but an existing list is kept with its menus.
void InitMenus() {
  KivoInstallThemeMenus();
  KivoSetContextualEditMenuProc(KivoMenuContextualEditMenu);
  KivoGetEventHooks().eventReturned = KivoTrackUnderMouse;
  if (gMenuList) return;
  gMenuList = NewHandleClear(kMenuListInitialSize, FourCC("Amm1"));
  KivoSetListFlag(gMenuList, kMenuBarChangedByte, 1);
}

void KivoDisposeMenus() {
  // Replaced only while it is still the tracking hook, so a handler set later by other code stays.
  // The empty function keeps the hook callable.
  if (KivoGetEventHooks().eventReturned == KivoTrackUnderMouse) KivoGetEventHooks().eventReturned = [](const EventRecord*) {};
  if (!gMenuList) return;
  for (int32_t i = TotalCount(gMenuList) - 1; i >= 0; --i) DisposeMenu(KivoListEntry(gMenuList, i));
  DisposeHandle(gMenuList);
  gMenuList = nullptr;
  gRememberedID = 0;
  KivoSetContextualEditMenuProc(nullptr);
}

// The record starts zeroed, so only fields whose resting value is not zero, or that depend on the
// arguments, are set. The caller owns the menu, which is in no list until InsertMenu.
MenuHandle NewMenu(int16_t menuID, const char* title) {
  auto menu = reinterpret_cast<MenuHandle>(NewHandleClear(kMenuRecordSize, FourCC("Amm2")));
  if (!menu) return nullptr;
  KivoMenuRecord& m = **menu;
  m.unnamed = -1;
  m.defProc = KivoStandardMenuProc;
  m.menuID = menuID;
  // Bit 0 enables the menu as a whole and bits 1 to 31 its first 31 items.
  m.enableFlags = 0xFFFFFFFFu;
  m.titleMnemonicIndex = -1;
  KivoMenuTextToUTF8(title, m.title);
  m.properties = KivoNewPropertyList();
  KivoMarkMenuDirty(menu);
  return menu;
}

// The title length is byte 14 and its text starts at 15, so a title of 4 bytes puts the first item
// at 19. Each item is a length byte, its text and 4 tail bytes; a 3-byte text takes 8 bytes in
// all. A length of 0 ends the list.
MenuHandle KivoMenuFromResourceData(int16_t menuID, const uint8_t* p, int32_t size) {
  // Header: id, width, height, procedure, filler (10 bytes), enable flags, title.
  if (!p || size < 15 || 15 + p[14] > size) return nullptr;
  const uint32_t flags = static_cast<uint32_t>(p[10]) << 24 | static_cast<uint32_t>(p[11]) << 16 |
                         static_cast<uint32_t>(p[12]) << 8 | p[13];
  char text[256];
  std::memcpy(text, p + 15, p[14]);
  text[p[14]] = 0;
  MenuHandle menu = NewMenu(menuID, text);
  if (!menu) return nullptr;
  int32_t at = 15 + p[14];
  while (at < size && p[at] != 0) {
    const int32_t length = p[at];
    // Checked before the copy, so neither the text nor the tail is read past the end of the data.
    if (at + 1 + length + 4 > size) break;  // a cut item ends the list
    std::memcpy(text, p + at + 1, static_cast<size_t>(length));
    text[length] = 0;
    const uint8_t* tail = p + at + 1 + length;
    const int16_t before = CountMenuItems(menu);
    AppendMenu(menu, text);
    at += 1 + length + 4;
    // AppendMenu may add nothing for this text; without the test the tail values would land on the
    // previous item.
    if (CountMenuItems(menu) == before) continue;
    const int16_t number = CountMenuItems(menu);
    // The tail holds icon, key equivalent, mark and style in that order, applied to the item that
    // is now last.
    SetItemStyle(menu, number, tail[3]);
    SetItemIcon(menu, number, tail[0]);
    SetItemMark(menu, number, tail[2]);
    SetItemCmd(menu, number, tail[1]);
  }
  (*menu)->enableFlags = flags;
  // Carries the flag bits over to the items: flags 0xFFFFFFFB have bit 2 clear, so item 2 is
  // disabled. Items past 31 have no bit and stay as they were added.
  for (int16_t i = 1; i <= 31; ++i)
    if (!(flags & (1u << i))) DisableMenuItem(menu, i);
  return menu;
}

// Builds a new menu on each call, and the caller must dispose of it. The menu ID is the resource
// ID, not the one stored in the data.
MenuHandle GetMenu(int16_t resourceID) {
  Handle res = GetResource(FourCC("MENU"), resourceID);
  if (!res) return nullptr;
  MenuHandle menu =
      KivoMenuFromResourceData(resourceID, reinterpret_cast<const uint8_t*>(*res), GetHandleSize(res));
  ReleaseResource(res);
  return menu;
}

Handle GetNewMBar(int16_t resourceID) {
  Handle res = GetResource(FourCC("MBAR"), resourceID);
  if (!res) return nullptr;
  const int32_t size = GetHandleSize(res);
  int16_t count = size >= 2 ? static_cast<int16_t>(ReadU16(res, 0)) : int16_t{0};
  if (count < 0) count = 0;
  // With 7 bytes and a stated count of 5, 12 bytes would be needed, so the count becomes (7 - 2) /
  // 2 = 2.
  if (2 + count * 2 > size) count = static_cast<int16_t>((size - 2) / 2);  // a cut list keeps its whole ids
  // An empty resource gives (0 - 2) / 2 = -1 above, which must not reach the size calculation.
  if (count < 0) count = 0;
  Handle bar = NewHandleClear(count * kMenuListEntry + kMenuListInitialSize, FourCC("Amm3"));
  if (!bar) {
    ReleaseResource(res);
    return nullptr;
  }
  KivoSetListBarCount(bar, static_cast<uint16_t>(count));
  // A menu that cannot be loaded leaves a null entry and still takes up its slot, which is one
  // reason the loops over the list test for null.
  for (int16_t i = 0; i < count; ++i)
    KivoSetListEntry(bar, i, GetMenu(static_cast<int16_t>(ReadU16(res, 2 + i * 2))));
  ReleaseResource(res);
  return bar;
}

// Copies the contents of the given bar into the list, so the caller still owns its handle, while
// the menus named in it are now shared with the list.
void SetMenuBar(Handle menuBar) {
  if (!gMenuList) {
    KivoErrorMessage("InitMenus() est manquant dans les ints du programme");
    return;
  }
  if (!menuBar) return;
  // Keeps an older memory error from being taken for a failed resize below.
  KivoClearMemError();
  // Only the menus that the new bar drops are disposed: a menu kept in the
  // new bar stays alive.
  for (int32_t i = TotalCount(gMenuList) - 1; i >= 0; --i) {
    MenuHandle m = KivoListEntry(gMenuList, i);
    if (m && !ContainsMenu(menuBar, m)) DisposeMenu(m);
  }
  const int32_t size = GetHandleSize(menuBar);
  // The list takes the exact size of the new bar, so the copy that follows fits and its counts
  // come along with the entries.
  SetHandleSize(gMenuList, size);
  if (MemError() == noErr) {
    std::memcpy(*gMenuList, *menuBar, static_cast<size_t>(size));
    KivoSetListFlag(gMenuList, kMenuBarChangedByte, 1);
  }
}

Handle GetMenuBar() {
  if (!gMenuList) return nullptr;
  Handle copy = KivoDuplicateHandle(gMenuList);
  return copy;
}

// Does nothing when a menu with the same ID is already listed. A beforeID of -1 adds a
// hierarchical menu at the very end; 0 or an ID not found in the bar adds after the last bar menu.
void InsertMenu(MenuHandle menu, int16_t beforeID) {
  if (!menu || !gMenuList || IndexOfID((*menu)->menuID) >= 0) return;
  const uint16_t bars = KivoListBarCount(gMenuList), hier = KivoListHierCount(gMenuList);
  if (beforeID == -1) {
    InsertEntry(bars + hier, menu);
    if (MemError() != noErr) return;
    (*menu)->hierarchical = 1;
    KivoSetListHierCount(gMenuList, static_cast<uint16_t>(hier + 1));
  } else {
    // With 3 bar menus and 2 hierarchical ones this is index 3, and the hierarchical entries move
    // from 3 and 4 to 4 and 5.
    int32_t at = bars;
    if (beforeID != 0) {
      for (int32_t i = 0; i < bars; ++i) {
        MenuHandle m = KivoListEntry(gMenuList, i);
        if (m && (*m)->menuID == beforeID) {
          at = i;
          break;
        }
      }
    }
    InsertEntry(at, menu);
    if (MemError() != noErr) return;
    (*menu)->hierarchical = 0;
    KivoSetListBarCount(gMenuList, static_cast<uint16_t>(bars + 1));
    KivoSetListFlag(gMenuList, kMenuBarChangedByte, 1);
  }
  KivoMarkMenuDirty(menu);
}

// Takes the menu out of the list without freeing it, so the caller still has to dispose of it if
// it is no longer wanted.
void DeleteMenu(int16_t menuID) {
  const int32_t at = IndexOfID(menuID);
  if (at < 0) return;
  const uint16_t bars = KivoListBarCount(gMenuList);
  const int32_t n = TotalCount(gMenuList);
  // The index tells which of the two counts to lower, since the bar menus fill the indexes below
  // the bar count.
  if (at < bars) {
    KivoSetListBarCount(gMenuList, static_cast<uint16_t>(bars - 1));
    KivoSetListFlag(gMenuList, kMenuBarChangedByte, 1);
  } else {
    KivoSetListHierCount(gMenuList, static_cast<uint16_t>(KivoListHierCount(gMenuList) - 1));
  }
  char* base = *gMenuList + kMenuListHeader;
  std::memmove(base + at * kMenuListEntry, base + (at + 1) * kMenuListEntry,
               static_cast<size_t>((n - at - 1) * kMenuListEntry));
  SetHandleSize(gMenuList, GetHandleSize(gMenuList) - kMenuListEntry);
}

// Frees the items, the properties and the record, but does not take the menu out of the list. For
// a listed menu that stays in use elsewhere, DeleteMenu comes first, as in
// KivoMenuContextualEditMenu.
void DisposeMenu(MenuHandle menu) {
  if (!menu) return;
  (*menu)->parent = nullptr;
  // Submenus that name this one as their parent forget it.
  for (int32_t i = 0, n = gMenuList ? TotalCount(gMenuList) : 0; i < n; ++i) {
    MenuHandle m = KivoListEntry(gMenuList, i);
    if (m && (*m)->parent == menu) (*m)->parent = nullptr;
  }
  KivoMenuItem* item = (*menu)->firstItem;
  (*menu)->firstItem = nullptr;
  while (item) {
    // Read before the item is freed, since the link lives in the item.
    KivoMenuItem* next = item->next;
    KivoFreeItem(item);
    item = next;
  }
  // The parent link is already cleared, so this reaches just the menu itself and the list flag.
  KivoMarkMenuDirty(menu);
  KivoReleasePropertyList((*menu)->properties);
  KivoRemoveDeferredHandlers(menu);
  DisposeHandle(reinterpret_cast<Handle>(menu));
}

// Finds listed menus only; one that was created but never inserted gives null.
MenuHandle GetMenuHandle(int16_t menuID) {
  const int32_t at = IndexOfID(menuID);
  return at >= 0 ? KivoListEntry(gMenuList, at) : nullptr;
}

MenuHandle KivoFindMenuTitleAt(Point where) {
  if (!gMenuList) return nullptr;
  for (int32_t i = 0; i < KivoListBarCount(gMenuList); ++i) {
    MenuHandle m = KivoListEntry(gMenuList, i);
    if (m && PtInRect(where, &(*m)->titleRect)) return m;
  }
  return nullptr;
}

void DrawMenuBar() {
  KivoDrawThemeMenuBar();
  KivoRebuildMacMenuBar();
}

void InvalMenuBar() { DrawMenuBar(); }

// An ID of 0 stands for the remembered menu and forgets it, so a second call with 0 does nothing.
void HiliteMenu(int16_t menuID) {
  if (menuID == 0) {
    if (gRememberedID == 0) return;
    menuID = gRememberedID;
    gRememberedID = 0;
  }
  MenuHandle m = GetMenuHandle(menuID);
  if (m) CocoaPerformMenuItem((*m)->nativeMenu);
}

int16_t CountMenuItems(MenuHandle menu) {
  int16_t n = 0;
  if (menu)
    for (KivoMenuItem* i = (*menu)->firstItem; i; i = i->next) ++n;
  return n;
}

// Saves the enable flags of each bar menu and then clears them. The save record must start with
// null flags: one already in use is refused, or the zeros written here would replace the real
// values.
void KivoDisableMenuBar(KivoMenuBarSave* save) {
  if (!save || save->flags || !gMenuList) return;
  const uint16_t bars = KivoListBarCount(gMenuList);
  // An empty bar still gets room for one entry, because a non-null block is what marks the record
  // as used.
  save->flags = reinterpret_cast<uint32_t*>(KivoNewBlockClear(static_cast<int32_t>((bars ? bars : 1) * 4), FourCC("amm3")));
  if (!save->flags) return;
  save->menuList = gMenuList;
  save->barCount = static_cast<int16_t>(bars);
  for (int32_t i = 0; i < bars; ++i) {
    MenuHandle m = KivoListEntry(gMenuList, i);
    if (!m) continue;
    save->flags[i] = (*m)->enableFlags;
    (*m)->enableFlags = 0;
    KivoMarkMenuDirty(m);
  }
}

void KivoRestoreMenuBar(KivoMenuBarSave* save) {
  if (!save || !save->flags) return;
  // The flags are saved by position, so they are put back only when the list and its bar count are
  // the same as before. Otherwise they are dropped, but the block is still freed and the bar
  // redrawn.
  if (save->menuList == gMenuList && gMenuList && save->barCount == KivoListBarCount(gMenuList)) {
    for (int32_t i = 0; i < save->barCount; ++i) {
      MenuHandle m = KivoListEntry(gMenuList, i);
      if (!m) continue;
      (*m)->enableFlags = save->flags[i];
      KivoMarkMenuDirty(m);
    }
  }
  KivoDisposeBlock(save->flags);
  save->flags = nullptr;
  save->menuList = nullptr;
  save->barCount = 0;
  KivoDrawThemeMenuBar();
  KivoRebuildMacMenuBar();
}
