// The scrap: its entries in memory, the scrap file "ClpBoard.srp", and the text it trades with the desktop clipboard.
#include "toolkit/ui/scrap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/system_services.h"
#include "toolkit/base/text_encodings.h"

namespace {

ScrapStuff gScrap = {0, nullptr, 0, -1, "ClpBoard.srp"};

uint32_t ReadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void WriteLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The size of the well-formed entries at the start of the bytes; equals
// `size` when every entry is whole (its skip is its length + 4 and its data
// lie inside the bytes).
uint32_t WholeEntries(const uint8_t* bytes, uint32_t size) {
  uint32_t at = 0;
  while (size - at >= kScrapEntryHeader) {
    const uint32_t skip = ReadLE32(bytes + at + 4);
    const uint32_t length = ReadLE32(bytes + at + 8);
    if (skip != length + 4 || length > size - at - kScrapEntryHeader) break;
    at += kScrapEntryHeader + length;
  }
  return at;
}

// Offset of the first entry of the type, -1 when none.
int32_t FindEntry(const uint8_t* bytes, uint32_t size, OSType type) {
  const uint32_t whole = WholeEntries(bytes, size);
  for (uint32_t at = 0; at < whole; at += kScrapEntryHeader + ReadLE32(bytes + at + 8))
    if (ReadLE32(bytes + at) == type) return static_cast<int32_t>(at);
  return -1;
}

void Empty() {
  if (gScrap.scrapState == 0) {
    // An empty scrap file, written as every file of the program's own is
    // (KivoWriteWholeFile: what is no file at its name is left and logged).
    char path[1024];
    if (KivoScrapFilePath(path, sizeof path)) KivoWriteWholeFile(path, nullptr, 0);
    gScrap.scrapSize = 0;
  } else if (gScrap.scrapState == -1 || gScrap.scrapState == 1) {
    if (gScrap.scrapHandle) DisposeHandle(gScrap.scrapHandle);
    gScrap.scrapHandle = NewHandle(0, FourCC("Asp2"));
    gScrap.scrapSize = 0;
    gScrap.scrapState = 1;
  }
  ++gScrap.scrapCount;
}

std::string gMemoryClipboard;
bool gMemoryHasText = false;
char* MemoryCopy() { return gMemoryHasText ? strdup(gMemoryClipboard.c_str()) : nullptr; }
void MemorySet(const char* text) {
  gMemoryClipboard = text ? text : "";
  gMemoryHasText = text != nullptr;
}
KivoPasteboard gPasteboard = {MemoryCopy, MemorySet};

}  // namespace

const ScrapStuff* InfoScrap() { return &gScrap; }

bool KivoScrapFilePath(char* path, int32_t size) {
  char folder[1024];
  if (KivoFolderTypePath(kOnSystemDisk, FourCC("pref"), folder, sizeof folder) != 0) {
    // No preferences folder: the bare name, in the current folder.
    return std::snprintf(path, static_cast<size_t>(size), "%s", gScrap.scrapName) < size;
  }
  KivoMakePathFolders(folder);
  return std::snprintf(path, static_cast<size_t>(size), "%s/%s", folder, gScrap.scrapName) < size;
}

void KivoResetScrap() {
  if (gScrap.scrapHandle) DisposeHandle(gScrap.scrapHandle);
  gScrap = ScrapStuff{0, nullptr, 0, -1, "ClpBoard.srp"};
}

int32_t ZeroScrap() {
  Empty();
  return 0;
}

int32_t Loadscrap() {
  if (gScrap.scrapState == 1) return 0;
  char path[1024];
  if (!KivoScrapFilePath(path, sizeof path)) return -1;
  // A regular file only, read to the size its open found (anything else at
  // the name is logged and read as no scrap file).
  int64_t size = 0;
  FILE* f = KivoFOpenToRead(path, &size, nullptr);
  if (!f) return -1;
  if (size < 0 || size > 0x7FFFFFF0) {
    std::fclose(f);
    return -1;
  }
  Handle h = NewHandle(static_cast<int32_t>(size), FourCC("Asp1"));
  if (!h) {
    std::fclose(f);
    return -1;
  }
  const size_t read = size > 0 ? std::fread(*h, 1, static_cast<size_t>(size), f) : 0;
  std::fclose(f);
  const auto n = static_cast<uint32_t>(size);
  const uint32_t whole = read == n ? WholeEntries(reinterpret_cast<const uint8_t*>(*h), n) : 0;
  if (read != n || whole != n) {
    // A truncated or damaged file (or one of the other byte order) is
    // refused whole: the scrap keeps what it had.
    SystemDependantLog("ScrapManager: Loadscrap: %s damaged at byte %u of %u", path, whole, n);
    DisposeHandle(h);
    return -1;
  }
  if (gScrap.scrapHandle) DisposeHandle(gScrap.scrapHandle);
  gScrap.scrapHandle = h;
  gScrap.scrapSize = n;
  gScrap.scrapState = 1;
  return 0;
}

int32_t UnLoadscrap() {
  if (gScrap.scrapState != 1) return 0;
  char path[1024];
  if (!KivoScrapFilePath(path, sizeof path)) return -1;
  const size_t n = gScrap.scrapSize;
  if (n > 0 && !gScrap.scrapHandle) return ioErr;
  // Written whole beside the name and renamed over it: a pipe, a device, a
  // folder or a link at the name is left as it stands (and logged), never
  // waited on nor written through.
  if (KivoWriteWholeFile(path, n > 0 ? *gScrap.scrapHandle : nullptr, n) != noErr) return ioErr;  // kept in memory
  if (gScrap.scrapHandle) DisposeHandle(gScrap.scrapHandle);
  gScrap.scrapHandle = nullptr;
  gScrap.scrapState = 0;
  return 0;
}

int32_t Putscrap(int32_t length, OSType type, const void* source) {
  if (length < 0 || (length > 0 && !source)) return -1;
  if (gScrap.scrapState < 0) Empty();
  bool loaded = false;
  if (gScrap.scrapState == 0) {
    if (Loadscrap() != 0) {
      KivoErrorMessage("ScrapManager: Putscrap: Loadscrap Error");
      return -1;
    }
    loaded = true;
  }
  if (!gScrap.scrapHandle) gScrap.scrapHandle = NewHandle(0, FourCC("Asp2"));
  const uint32_t size = gScrap.scrapSize;
  if (gScrap.scrapHandle && static_cast<uint64_t>(size) + static_cast<uint64_t>(length) + 12 <= 0x7FFFFFFF)
    SetHandleSize(gScrap.scrapHandle, static_cast<int32_t>(size + static_cast<uint32_t>(length) + 12));
  if (!gScrap.scrapHandle || MemError() != noErr ||
      GetHandleSize(gScrap.scrapHandle) != static_cast<int32_t>(size + static_cast<uint32_t>(length) + 12)) {
    KivoErrorMessage("ScrapManager: Putscrap: SetHandle Size Error: Handle %p scrap size=%d length block=%d",
                     static_cast<void*>(gScrap.scrapHandle), static_cast<int>(size), static_cast<int>(length + 4));
    return -1;
  }
  auto* at = reinterpret_cast<uint8_t*>(*gScrap.scrapHandle) + size;
  WriteLE32(at, type);
  WriteLE32(at + 4, static_cast<uint32_t>(length) + 4);
  WriteLE32(at + 8, static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(at + 12, source, static_cast<size_t>(length));
  gScrap.scrapSize = size + static_cast<uint32_t>(length) + 12;
  if (loaded && UnLoadscrap() != 0) {
    KivoErrorMessage("ScapMangger: Putscrap: UnLoadscrap Error");
    return -1;
  }
  return 0;
}

int32_t Getscrap(Handle destination, OSType type, int32_t* offset) {
  if (offset) *offset = -1;
  if (gScrap.scrapState < 0) Empty();
  bool loaded = false;
  if (gScrap.scrapState == 0) {
    if (Loadscrap() != 0) {
      KivoErrorMessage("ScapMangger: Get: Loadscrap Error");
      return -1;
    }
    loaded = true;
  }
  int32_t result;
  if (!gScrap.scrapHandle) {
    result = 0;
  } else if (gScrap.scrapSize == 0) {
    result = noTypeErr;
  } else {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*gScrap.scrapHandle);
    const int32_t at = FindEntry(bytes, gScrap.scrapSize, type);
    if (at < 0) {
      result = noTypeErr;
    } else {
      const auto length = static_cast<int32_t>(ReadLE32(bytes + at + 8));
      if (offset) *offset = at + kScrapEntryHeader;
      result = length;
      if (destination) {
        SetHandleSize(destination, length);
        // An empty entry leaves the destination without a block: nothing to copy into it.
        if (MemError() != noErr || GetHandleSize(destination) != length)
          result = -1;
        else if (length > 0)
          std::memcpy(*destination, *gScrap.scrapHandle + at + kScrapEntryHeader, static_cast<size_t>(length));
      }
    }
  }
  if (loaded && UnLoadscrap() != 0) {
    KivoErrorMessage("ScapManager: Getscrap: UnLoadscrap Error");
    return -1;
  }
  return result;
}

void KivoPurgeScrap(OSType type) {
  bool loaded = false;
  if (gScrap.scrapState == 0) {
    if (Loadscrap() != 0) {
      KivoErrorMessage("ScapManager: KivoPurgeScrap: Loadscrap Error");
      return;
    }
    loaded = true;
  }
  if (gScrap.scrapHandle) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*gScrap.scrapHandle);
    const uint32_t whole = WholeEntries(bytes, gScrap.scrapSize);
    Handle kept = NewHandle(0, FourCC("Asp3"));
    if (kept) {
      for (uint32_t at = 0; at < whole;) {
        const uint32_t entry = kScrapEntryHeader + ReadLE32(bytes + at + 8);
        if (ReadLE32(bytes + at) != type) PtrAndHand(bytes + at, kept, static_cast<int32_t>(entry));
        at += entry;
      }
      DisposeHandle(gScrap.scrapHandle);
      gScrap.scrapHandle = kept;
      gScrap.scrapSize = static_cast<uint32_t>(GetHandleSize(kept));
    }
  }
  if (loaded && UnLoadscrap() != 0) KivoErrorMessage("ScapManager: KivoPurgeScrap: UnLoadscrap Error");
}

// ---------------------------------------------------------------------------
// The desktop clipboard.

void KivoSetPasteboard(const KivoPasteboard* pasteboard) {
  MemorySet(nullptr);
  gPasteboard = pasteboard ? *pasteboard : KivoPasteboard{MemoryCopy, MemorySet};
  if (!gPasteboard.copyText) gPasteboard.copyText = MemoryCopy;
  if (!gPasteboard.setText) gPasteboard.setText = MemorySet;
}

void KivoScrapFromPasteboard() {
  KivoPurgeScrap(FourCC("TEXT"));
  KivoPurgeScrap(FourCC("utxt"));
  char* text = gPasteboard.copyText();
  if (!text) return;
  const auto bytes = static_cast<int32_t>(std::strlen(text));
  int32_t units = 0;
  UniChar* utf16 = bytes > 0 ? KivoUTF8ToUnicode(text, 0, bytes, &units) : nullptr;
  Putscrap(units * 2, FourCC("utxt"), utf16);
  int32_t length = 0;
  Ptr roman = units > 0 ? KivoUnicodeToMacRoman(utf16, 0, units, &length) : nullptr;
  Putscrap(length, FourCC("TEXT"), roman);
  if (roman) KivoReleaseTextBuffer(roman);
  if (utf16) KivoReleaseTextBuffer(utf16);
  std::free(text);
}

void KivoScrapToPasteboard() {
  Handle data = NewHandle(0, FourCC("crap"));
  if (!data) return;
  bool unicode = true;
  int32_t length = Getscrap(data, FourCC("utxt"), nullptr);
  if (length < 0) {
    unicode = false;
    length = Getscrap(data, FourCC("TEXT"), nullptr);
  }
  if (length >= 0 && GetHandleSize(data) == length && !(length == 0 && !gScrap.scrapHandle)) {
    int32_t outLength = 0;
    Ptr utf8 = nullptr;
    if (length > 0)
      utf8 = unicode ? KivoUnicodeToUTF8(reinterpret_cast<const UniChar*>(*data), 0, length / 2, &outLength)
                     : KivoMacRomanToUTF8(*data, 0, length, &outLength);
    const std::string text = utf8 ? std::string(utf8, static_cast<size_t>(outLength)) : std::string();
    if (utf8) KivoReleaseTextBuffer(utf8);
    gPasteboard.setText(text.c_str());
  }
  DisposeHandle(data);
}
