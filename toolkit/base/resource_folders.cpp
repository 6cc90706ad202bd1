// Folders standing for resource files: a sub-folder per type, a file per resource.
#include <cstdlib>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resource_internal.h"

// Layout: "<folder>/<TYPE>/<id>(<name>).bin" (or "<id>.bin" when unnamed),
// where TYPE is the four characters of the type; a ".txt" file is listed
// but loads no data.
namespace {

// The first two tags mark what NewResourceEntry creates for an entry, the third the block holding
// an entry's file name, the last the handle holding loaded data.
constexpr OSType kFolderEntryTag = FourCC("rsrc");
constexpr OSType kFolderNameTag = FourCC("rnam");
constexpr OSType kFileNameTag = FourCC("rfnm");
constexpr OSType kFolderDataTag = FourCC("rfih");

// Writes the high byte first, the order in which ReadResourceFolder puts a type back together:
// 0x54455854 gives "TEXT". The fifth byte is for the closing NUL.
void TypeText(ResType type, char text[5]) {
  text[0] = static_cast<char>(type >> 24);
  text[1] = static_cast<char>(type >> 16);
  text[2] = static_cast<char>(type >> 8);
  text[3] = static_cast<char>(type);
  text[4] = 0;
}

// A type can name a folder when none of its characters is '/' or NUL and it
// does not start with '.' (the listing skips such names).
bool TypeFitsFolderName(ResType type) {
  char text[5];
  TypeText(type, text);
  if (text[0] == '.') return false;
  for (int i = 0; i < 4; ++i) {
    if (text[i] == 0 || text[i] == '/') return false;
  }
  return true;
}

// Reads "<id>(<name>).<ext>"; false for any other file name.
bool ParseResourceFileName(const char* fileName, int16_t* id, char* name, bool* hasName) {
  // Taking the last dot lets the resource name hold dots of its own, as in "12(a.b).bin".
  const char* dot = std::strrchr(fileName, '.');
  if (!dot || (std::strcmp(dot, ".bin") != 0 && std::strcmp(dot, ".txt") != 0)) return false;
  char* end = nullptr;
  const long value = std::strtol(fileName, &end, 10);
  // The id must start with a number and fit the int16_t it is cast to; "40000.bin" is refused
  // rather than wrapped to a negative id.
  if (end == fileName || value < -32768 || value > 32767) return false;
  *id = static_cast<int16_t>(value);
  *hasName = false;
  name[0] = 0;
  if (*end == '(') {
    // Searching from the end keeps parentheses inside the name: "5(a(b)).bin" gives "a(b)".
    const char* close = std::strrchr(end, ')');
    if (!close || close > dot) return false;
    const size_t n = static_cast<size_t>(close - end - 1);
    // The caller's buffer is 256 bytes, so 255 characters plus the NUL is the limit.
    if (n > 255) return false;
    std::memcpy(name, end + 1, n);
    name[n] = 0;
    *hasName = true;
    end = const_cast<char*>(close + 1);
  }
  // Nothing may stand between the id, or the closing parenthesis, and the extension: "12x.bin" and
  // "12(a)b.bin" are both refused.
  return end == dot;
}

// Lists the current directory, so the caller must already have changed into the type's folder.
// Files whose names don't parse are skipped; the result is false only when an entry or its file
// name can't be allocated.
bool ReadTypeFolder(ResourceFileRecord* file, ResType type) {
  DirectoryListing listing;
  bool more = KivoOpenDirectory("*.*", 0, &listing) != 0;
  bool ok = true;
  while (more && ok) {
    int16_t id;
    char name[256];
    bool hasName;
    if (listing.kind == kKivoEntryFile && ParseResourceFileName(listing.name, &id, name, &hasName)) {
      Handle entry = NewResourceEntry(file, type, id, hasName ? name : nullptr, kFolderEntryTag, kFolderNameTag);
      const size_t length = std::strlen(listing.name);
      Ptr fileName = entry ? KivoNewBlock(static_cast<int32_t>(length) + 1, kFileNameTag) : nullptr;
      if (!fileName) {
        FreeResourceEntry(entry);
        ok = false;
        break;
      }
      // The name is kept as listed because it can't always be rebuilt from the id: "007.bin" also
      // parses as id 7.
      std::memcpy(fileName, listing.name, length + 1);
      EntryOf(entry)->fileName = fileName;
      // Two files with the same id: the first one listed stands.
      if (!LinkResourceEntry(file, entry)) FreeResourceEntry(entry);
    }
    more = KivoReadDirectory(&listing) != 0;
  }
  KivoCloseDirectory(&listing);
  return ok;
}

// The resource's file, written whole beside its name and renamed over it
// (KivoBeginFileWrite: what is no file at the name is left and logged).
bool WriteWholeFile(const char* path, Handle data) {
  KivoFileWrite write;
  FILE* out = KivoBeginFileWrite(path, &write, nullptr);
  if (!out) return false;
  const size_t size = static_cast<size_t>(GetHandleSize(data));
  // The handle's block must not move while its dereferenced pointer is being written.
  HLock(data);
  // An empty resource writes nothing and still counts as success, leaving an empty file.
  const bool ok = size == 0 || ResourceWrite(*data, 1, size, out) == size;
  HUnlock(data);
  if (!ok) {
    KivoAbandonFileWrite(&write);
    return false;
  }
  return KivoEndFileWrite(&write) == noErr;
}

}  // namespace

// Builds entries from the folder tree without reading any resource data; LoadResourceFolderData
// does that later. Each PushPath is matched by a PopPath on every way out, so the caller's current
// directory is restored.
bool ReadResourceFolder(ResourceFileRecord* file) {
  char path[2048];
  std::snprintf(path, sizeof path, "%s%s", file->folder, file->foundName);
  PushPath();
  if (KivoChdir(path) != 0) {
    PopPath();
    return false;
  }
  DirectoryListing listing;
  bool more = KivoOpenDirectory("", kKivoListFolders, &listing) != 0;
  bool ok = true;
  while (more && ok) {
    if (listing.kind == kKivoEntryFolder && std::strlen(listing.name) == 4) {
      // Read as unsigned, since a character above 0x7F would otherwise sign-extend and overwrite
      // the higher bytes of the type.
      const auto* c = reinterpret_cast<const uint8_t*>(listing.name);
      const ResType type = (static_cast<ResType>(c[0]) << 24) | (static_cast<ResType>(c[1]) << 16) |
                           (static_cast<ResType>(c[2]) << 8) | c[3];
      PushPath();
      // A sub-folder that can't be entered is skipped, while a failure inside ReadTypeFolder ends
      // the whole listing.
      if (KivoChdir(listing.name) == 0) ok = ReadTypeFolder(file, type);
      PopPath();
    }
    more = KivoReadDirectory(&listing) != 0;
  }
  KivoCloseDirectory(&listing);
  PopPath();
  return ok;
}

// Sets entry->data only after a complete read, so a failure leaves the entry as it was. An entry
// without a file name has no file to load yet.
bool LoadResourceFolderData(ResourceFileRecord* file, ResourceEntry* entry) {
  if (!entry->fileName) return false;
  const char* dot = std::strrchr(entry->fileName, '.');
  if (!dot || std::strcmp(dot, ".bin") != 0) return false;
  char type[5];
  TypeText(entry->type, type);
  char path[3200];
  std::snprintf(path, sizeof path, "%s%s/%s/%s", file->folder, file->foundName, type, entry->fileName);
  FILE* in = KivoFOpen(path, "rb");
  if (!in) return false;
  const int32_t size = KivoFileSize(in);
  Handle data = size >= 0 ? NewHandle(size, kFolderDataTag) : nullptr;
  bool ok = data != nullptr;
  // A zero size skips the read and yields an empty handle; a short read counts as failure.
  if (ok && size > 0 && std::fread(*data, 1, static_cast<size_t>(size), in) != static_cast<size_t>(size)) ok = false;
  std::fclose(in);
  if (!ok) {
    if (data) DisposeHandle(data);
    KivoErrorMessage("Erreur lecture datas ressource");
    return false;
  }
  entry->data = data;
  return true;
}

// Stops at the first resource that can't be written. Those already written have lost resChanged,
// so a later call goes on with the rest.
bool UpdateResourceFolder(ResourceFileRecord* file) {
  char base[2048];
  std::snprintf(base, sizeof base, "%s%s", file->folder, file->foundName);
  // Removed files first, so that a resource removed and added again under
  // the same id keeps its new file.
  if (file->removedFiles) {
    // The handle packs NUL-terminated paths relative to the base folder, end to end: "TEXT/5.bin"
    // takes 11 bytes, so the next path starts at offset 11.
    const int32_t size = GetHandleSize(file->removedFiles);
    for (int32_t at = 0; at < size;) {
      const char* relative = *file->removedFiles + at;
      char path[3200];
      std::snprintf(path, sizeof path, "%s/%s", base, relative);
      std::remove(path);
      at += static_cast<int32_t>(std::strlen(relative)) + 1;
    }
    DisposeHandle(file->removedFiles);
    // Cleared so that the next update doesn't delete files written since under the same names.
    file->removedFiles = nullptr;
  }
  for (Handle e = file->entries; e; e = EntryOf(e)->next) {
    ResourceEntry* entry = EntryOf(e);
    if (!(entry->attributes & resChanged)) continue;
    char type[5];
    TypeText(entry->type, type);
    // A '/' in the resource name would be taken as a further folder level in the path.
    if (!entry->data || !TypeFitsFolderName(entry->type) || (entry->name && std::strchr(entry->name, '/'))) {
      KivoErrorMessage("UpdateResFile : can't write resource '%s' %d in '%s'", type, entry->id, base);
      return false;
    }
    // Only an entry with no file yet gets a name, such as "128(Main).bin"; later updates write to
    // that same file.
    if (!entry->fileName) {
      char name[300];
      if (entry->name) {
        std::snprintf(name, sizeof name, "%d(%s).bin", entry->id, entry->name);
      } else {
        std::snprintf(name, sizeof name, "%d.bin", entry->id);
      }
      const size_t length = std::strlen(name);
      entry->fileName = KivoNewBlock(static_cast<int32_t>(length) + 1, kFileNameTag);
      if (!entry->fileName) return false;
      std::memcpy(entry->fileName, name, length + 1);
    }
    char folder[2100], path[3200];
    std::snprintf(folder, sizeof folder, "%s/%s", base, type);
    std::snprintf(path, sizeof path, "%s/%s", folder, entry->fileName);
    // This runs for each changed entry, so it relies on a result of 0 for a type folder that
    // already exists.
    if (SystemDependantMakeDir(folder) != 0 || !WriteWholeFile(path, entry->data)) {
      KivoErrorMessage("UpdateResFile : can't write resource '%s' %d in '%s'", type, entry->id, base);
      return false;
    }
    // Cleared only once the file is in place, so a failed write stays marked for the next update.
    entry->attributes &= static_cast<uint8_t>(~resChanged);
  }
  return true;
}
