// The Scrap Manager: typed entries in one handle, moved out to "ClpBoard.srp" in the preferences folder and back, and text exchanged with the desktop clipboard.
#pragma once

#include "toolkit/base/types.h"

// An entry, in memory and in the file alike: type, skip (length + 4),
// length, then the data; entries follow each other without gaps. Every
// word is little-endian, the type included: 'TEXT' is stored as the bytes
// "TXET" and reads back as 'TEXT'. A file written in the other byte order
// fails the skip check and is refused.
constexpr int32_t kScrapEntryHeader = 12;

constexpr OSErr noTypeErr = -102;
constexpr OSErr ioErr = -34;  // the scrap file could not be written

int32_t ZeroScrap();
int32_t Putscrap(int32_t length, OSType type, const void* source);
// The data length; -102 without an entry of that type, 0 without a scrap
// handle, -1 when the scrap file cannot be read. *offset (may be null) gets
// the entry's data offset, -1 when none.
int32_t Getscrap(Handle destination, OSType type, int32_t* offset);
void KivoPurgeScrap(OSType type);
int32_t UnLoadscrap();
int32_t Loadscrap();

struct ScrapStuff {
  uint32_t scrapSize;
  Handle scrapHandle;
  int16_t scrapCount;
  int16_t scrapState;  // 1 in memory, 0 in the file, -1 not yet used
  const char* scrapName;
};
const ScrapStuff* InfoScrap();
// The scrap file's full path.
bool KivoScrapFilePath(char* path, int32_t size);
// Back to the state of a fresh start (tests): frees the handle, state -1.
void KivoResetScrap();

// Text with the desktop clipboard: on activation the clipboard's text comes
// in as 'utxt' (UTF-16, host order) and 'TEXT' (Mac Roman); on deactivation
// 'utxt' (else 'TEXT') goes out.
void KivoScrapFromPasteboard();
void KivoScrapToPasteboard();

// The desktop clipboard. copyText answers a UTF-8 string from malloc (the
// caller frees it) or null when the clipboard holds no text; setText
// replaces the clipboard's contents. Null procedures: an in-memory clipboard
// (emptied by every KivoSetPasteboard).
struct KivoPasteboard {
  char* (*copyText)();
  void (*setText)(const char* utf8);
};
void KivoSetPasteboard(const KivoPasteboard* pasteboard);
