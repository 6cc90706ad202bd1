// Menu items: inserting with ';' splitting and the meta-character prefix, texts, marks, keys, styles, icons and enabled states.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/icons.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/ui/menu_internal.h"

namespace {

// Keeps each menu's items as a singly linked list, numbered from 1 in list order, and edits them
// by number. Incoming text is brought to UTF-8 and passed to ApplyItemText, which turns its prefix
// into item fields and stores the rest. Setters that can affect an item's size go through SetField
// or StoreText, which re-measure the item and mark the menu dirty only when a value really
// changes. Enabling and disabling by number only mark the menu dirty.
KivoMenuItem* NewItem() {
  auto* item = reinterpret_cast<KivoMenuItem*>(KivoNewBlockClear(sizeof(KivoMenuItem), FourCC("amm1")));
  if (!item) return nullptr;
  item->unnamed = -1;
  item->mnemonicIndex = -1;
  return item;
}

// The key that picks an item while a menu is tracked from the keyboard: the
// first character of its text when it is an ASCII letter or digit (upper
// case), else none. Separators have none.
uint8_t TypeSelectCharacter(const char* text) {
  const auto c = static_cast<uint8_t>(text[0]);
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  return 0;
}

// Stores the UTF-8 text (without its prefix) when it differs.
void StoreText(MenuHandle menu, KivoMenuItem* item, const char* text) {
  if (item->text && std::strcmp(item->text, text) == 0) return;
  const auto length = static_cast<int32_t>(std::strlen(text));
  // The copy is made before the old text is released, so a failed allocation leaves the item with
  // its previous text.
  char* copy = KivoNewBlock(length + 1, FourCC("amm2"));
  if (!copy) return;
  std::memcpy(copy, text, static_cast<size_t>(length) + 1);
  if (item->text) KivoDisposeBlock(item->text);
  item->text = copy;
  item->typeSelect = TypeSelectCharacter(copy);
  KivoItemChanged(menu, item);
}

// The field must belong to the given item, as that is the one re-measured. Field and value must
// have the same type for T to be deduced, hence the explicit uint8_t{0} at the calls.
template <typename T>
void SetField(MenuHandle menu, KivoMenuItem* item, T& field, T value) {
  if (field == value) return;
  field = value;
  KivoItemChanged(menu, item);
}

// Applies the meta-character prefix of a UTF-8 text to the item, then its text.
void ApplyItemText(MenuHandle menu, KivoMenuItem* item, const char* text) {
  // Prefix codes may follow one another in any order: "!*(/S<BOpen" sets the mark *, disables the
  // item, sets key S and bold, and leaves "Open". A code that needs a following character but ends
  // the text is kept as plain text.
  const char* p = text;
  for (;;) {
    const char c = *p;
    if (c == '!' && p[1]) {
      SetField(menu, item, item->mark, static_cast<uint8_t>(p[1]));
      p += 2;
    } else if (c == '(') {
      // No prefix enables an item, so a later text without '(' leaves a disabled item disabled.
      // Likewise, fields the prefix doesn't mention keep their values.
      SetField(menu, item, item->enabled, uint8_t{0});
      p += 1;
    } else if (c == '/' && p[1]) {
      SetField(menu, item, item->keyEquivalent, static_cast<uint8_t>(p[1]));
      p += 2;
    } else if (c == '<' && p[1]) {
      static constexpr char kLetters[] = "BIUOS";
      const char* at = std::strchr(kLetters, p[1]);
      // The letter's position gives the style bit, so U at index 2 sets 4. Bits add to the
      // existing style, and an unknown letter is skipped without effect.
      if (at) SetField(menu, item, item->style, static_cast<uint8_t>(item->style | (1 << (at - kLetters))));
      p += 2;
    } else if (c == '^' && p[1]) {
      SetField(menu, item, item->iconNumber, static_cast<int16_t>(p[1] - '0'));
      p += 2;
    } else {
      break;
    }
  }
  // One backslash ends the prefix and is dropped, so a text can begin with a code character: "\(x"
  // is stored as "(x".
  if (*p == '\\') ++p;
  StoreText(menu, item, p);
}

}  // namespace

KivoMenuItem* KivoItemAt(MenuHandle menu, int16_t item) {
  if (!menu || item < 1) return nullptr;
  KivoMenuItem* i = (*menu)->firstItem;
  for (int16_t n = 1; i && n < item; ++n) i = i->next;
  return i;
}

KivoMenuItem* KivoGetMenuItem(MenuHandle menu, int16_t item) { return KivoItemAt(menu, item); }

void KivoItemChanged(MenuHandle menu, KivoMenuItem* item) {
  KivoCalcMenuItemSize(menu, item);
  KivoMarkMenuDirty(menu);
}

// Frees the item with its text and icon but doesn't unlink it; the caller must take it out of the
// list first.
void KivoFreeItem(KivoMenuItem* item) {
  if (!item) return;
  if (item->text) KivoDisposeBlock(item->text);
  if (item->iconImage) KivoDisposeOffscreen(item->iconImage);
  KivoDisposeBlock(item);
}

// Judged by the stored text, after any prefix has been removed.
bool KivoIsSeparatorItem(const KivoMenuItem* item) { return item && item->text && item->text[0] == '-'; }

// An explicit submenuID wins. Otherwise the hierarchical key means that the mark byte holds the
// ID, which limits that form to 255.
int16_t KivoItemSubmenuID(const KivoMenuItem* item) {
  if (!item) return 0;
  if (item->submenuID) return item->submenuID;
  return item->keyEquivalent == kMenuHierarchicalKey ? item->mark : int16_t{0};
}

void AppendMenu(MenuHandle menu, const char* text) { InsertMenuItem(menu, text, CountMenuItems(menu)); }

// Inserts one item per ';' separated piece after the given item, in text order. Position 0 or
// below means the head, and one past the end means the last place. A null menu or text does
// nothing and still returns noErr.
OSErr InsertMenuItem(MenuHandle menu, const char* text, int16_t afterItem) {
  if (!menu || !text) return noErr;
  char utf8[256];
  KivoMenuTextToUTF8(text, utf8);
  const int16_t count = CountMenuItems(menu);
  if (afterItem > count) afterItem = count;
  if (afterItem < 0) afterItem = 0;
  KivoMenuItem* previous = KivoItemAt(menu, afterItem);  // null: at the head
  const char* piece = utf8;
  for (bool first = true;; first = false) {
    const char* end = std::strchr(piece, ';');
    const size_t length = end ? static_cast<size_t>(end - piece) : std::strlen(piece);
    // An empty piece ends the insertion: "Cut;Copy;" makes two items and "A;;B" only A. The first
    // piece is exempt, so an empty text still makes one item.
    if (!first && length == 0) break;
    KivoMenuItem* item = NewItem();
    if (!item) return -108;
    char part[256];
    std::memcpy(part, piece, length);
    part[length] = 0;
    // Set before the prefix is applied, so a separator starts disabled and a '(' can still disable
    // any other item.
    item->enabled = part[0] == '-' ? 0 : 1;
    if (previous) {
      item->next = previous->next;
      previous->next = item;
    } else {
      item->next = (*menu)->firstItem;
      (*menu)->firstItem = item;
    }
    previous = item;
    ApplyItemText(menu, item, part);
    if (!item->text) StoreText(menu, item, "");
    if (!end) break;
    piece = end + 1;
  }
  KivoMarkMenuDirty(menu);
  return noErr;
}

void DeleteMenuItem(MenuHandle menu, int16_t item) {
  if (!menu || item < 1) return;
  // Holding the address of the link rather than the previous item lets the first item be removed
  // in the same way as the others.
  KivoMenuItem** link = &(*menu)->firstItem;
  for (int16_t n = 1; *link && n < item; ++n) link = &(*link)->next;
  KivoMenuItem* gone = *link;
  if (!gone) return;
  *link = gone->next;
  KivoFreeItem(gone);
  KivoMarkMenuDirty(menu);
}

// The new text may carry a prefix as well, so this call can change the mark, key, style, icon and
// enabled state too.
void SetMenuItemText(MenuHandle menu, int16_t item, const char* text) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (!i || !text) return;
  char utf8[256];
  KivoMenuTextToUTF8(text, utf8);
  ApplyItemText(menu, i, utf8);
}

void KivoSetMenuItemTextUtf8(MenuHandle menu, int16_t item, const char* text) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (!i || !text) return;
  // At most 255 bytes, never ending inside a character (a name cut short
  // by its caller included).
  char utf8[256];
  size_t n = strnlen(text, 255);
  // Steps back over continuation bytes to just past the last lead byte, then checks that the whole
  // character fits. With 254 ASCII bytes before a two-byte character, the cut at 255 keeps only
  // its lead byte, so n falls back to 254.
  size_t lead = n;
  while (lead > 0 && (static_cast<uint8_t>(text[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead > 0) {
    const auto b = static_cast<uint8_t>(text[lead - 1]);
    const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (lead - 1 + length > n) n = lead - 1;
  }
  std::memcpy(utf8, text, n);
  utf8[n] = 0;
  ApplyItemText(menu, i, utf8);
}

// The buffer must have room for 256 bytes and is left as an empty string when there is no such
// item. The text comes back without its prefix, which wasn't stored with it.
void GetMenuItemText(MenuHandle menu, int16_t item, char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  const KivoMenuItem* i = KivoItemAt(menu, item);
  if (i && i->text) KivoMenuTextFromUTF8(i->text, buffer);
}

void EnableMenuItem(MenuHandle menu, int16_t item) {
  if (!menu || item < 0) return;
  // Item 0 stands for the menu itself and uses bit 0 of its flags; the items' own states are
  // untouched.
  if (item == 0) {
    if ((*menu)->enableFlags & 1u) return;
    (*menu)->enableFlags |= 1u;
    KivoMarkMenuDirty(menu);
    return;
  }
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (!i || i->enabled) return;
  i->enabled = 1;
  KivoMarkMenuDirty(menu);
}

void DisableMenuItem(MenuHandle menu, int16_t item) {
  if (!menu || item < 0) return;
  // Since the items keep their own flags, enabling the menu again brings back the same mix of
  // enabled and disabled items.
  if (item == 0) {
    if (!((*menu)->enableFlags & 1u)) return;
    (*menu)->enableFlags &= ~1u;
    KivoMarkMenuDirty(menu);
    return;
  }
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (!i || !i->enabled) return;
  i->enabled = 0;
  KivoMarkMenuDirty(menu);
}

void CheckMenuItem(MenuHandle menu, int16_t item, bool checked) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  // Unchecking clears the mark whatever it was, including one set through SetItemMark.
  if (i) SetField(menu, i, i->mark, checked ? kMenuCheckMark : uint8_t{0});
}

void SetItemMark(MenuHandle menu, int16_t item, uint8_t mark) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (i) SetField(menu, i, i->mark, mark);
}

void SetItemCmd(MenuHandle menu, int16_t item, uint8_t key) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (i) SetField(menu, i, i->keyEquivalent, key);
}

void SetItemStyle(MenuHandle menu, int16_t item, uint8_t style) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (i) SetField(menu, i, i->style, style);
}

void SetItemIcon(MenuHandle menu, int16_t item, int16_t iconNumber) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (i) SetField(menu, i, i->iconNumber, iconNumber);
}

void SetMenuItemModifiers(MenuHandle menu, int16_t item, uint8_t modifiers) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  if (i) SetField(menu, i, i->modifiers, modifiers);
}

void SetMenuItemHierarchicalID(MenuHandle menu, int16_t item, int16_t submenuID) {
  KivoMenuItem* i = KivoItemAt(menu, item);
  // Passing 0 removes the explicit ID, and KivoItemSubmenuID then falls back to the mark if the
  // item has the hierarchical key.
  if (i) SetField(menu, i, i->submenuID, submenuID);
}

// An item counts as enabled only if its menu is too. Separators and items without text report
// false whatever their flag says.
bool KivoIsMenuItemEnabled(MenuHandle menu, int16_t item) {
  if (!menu || !((*menu)->enableFlags & 1u)) return false;
  if (item == 0) return true;
  const KivoMenuItem* i = KivoItemAt(menu, item);
  if (!i || !i->text || KivoIsSeparatorItem(i)) return false;
  return i->enabled != 0;
}

void KivoGetMenuIconSize(int16_t iconNumber, int16_t* width, int16_t* height) {
  int16_t w = 32, h = 32;
  // Icon numbers are offset by 256 to give the resource ID, so icon 3 is 'cicn' 259. If it is
  // missing or can't be decoded, the size stays 32 by 32.
  const auto id = static_cast<int16_t>(iconNumber + 256);
  Handle res = GetResource(FourCC("cicn"), id);
  if (res) {
    KivoColorIcon icon = KivoColorIconFromData(reinterpret_cast<const uint8_t*>(*res), GetHandleSize(res));
    if (icon) {
      // The bounds are a reference into the icon's own data, so both sizes must be read before
      // DisposeCIcon.
      const Rect& b = reinterpret_cast<KivoColorIconHeader*>(*icon)->pixMap.bits.bounds;
      w = static_cast<int16_t>(b.right - b.left);
      h = static_cast<int16_t>(b.bottom - b.top);
      DisposeCIcon(icon);
    }
    ReleaseResource(res);
  }
  if (width) *width = w;
  if (height) *height = h;
}
