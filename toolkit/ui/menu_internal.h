// What the Menu Manager's files share: the menu list's byte layout, text conversion and item measuring.
#pragma once

#include "toolkit/ui/menus.h"

// The menu list handle: bytes 0-1 the bar count, 6-7 the hierarchical count,
// 8 the bar-changed flag, 9 the needs-rebuild flag, entries of 10 bytes
// {menu handle (64-bit), i16} from byte 10, bar menus first.
constexpr int32_t kMenuListHeader = 10;
constexpr int32_t kMenuListEntry = 10;
constexpr int32_t kMenuListInitialSize = 20;

uint16_t KivoListBarCount(Handle list);
uint16_t KivoListHierCount(Handle list);
void KivoSetListBarCount(Handle list, uint16_t count);
void KivoSetListHierCount(Handle list, uint16_t count);
MenuHandle KivoListEntry(Handle list, int32_t index);
void KivoSetListEntry(Handle list, int32_t index, MenuHandle menu);
void KivoSetListFlag(Handle list, int32_t byte, uint8_t value);
uint8_t KivoListFlag(Handle list, int32_t byte);
constexpr int32_t kMenuBarChangedByte = 8;
constexpr int32_t kMenuNeedsRebuildByte = 9;

// Text in the language encoding to UTF-8, at most 255 bytes, into out[256].
void KivoMenuTextToUTF8(const char* text, char out[256]);
// UTF-8 back to the language encoding, at most 255 bytes.
void KivoMenuTextFromUTF8(const char* text, char out[256]);
// The item of a number (from 1), null when out of range.
KivoMenuItem* KivoItemAt(MenuHandle menu, int16_t item);
// Re-measures the item and marks the menu dirty.
void KivoItemChanged(MenuHandle menu, KivoMenuItem* item);
void KivoFreeItem(KivoMenuItem* item);
// The menu list's state for the tracking code.
bool KivoMenusInitialised();
