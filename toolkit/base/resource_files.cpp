// Resource files: opening, the chain of open files, lookups and loading data.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resource_internal.h"
#include "toolkit/base/resource_map.h"
#include "toolkit/base/resources_testing.h"
#include "toolkit/base/string_utils.h"

namespace {

// Keeps the open resource files in a chain, newest first, and looks resources up from the current
// file towards the older ones. Opening finds the name in a series of folders, reads its map or
// resource folder into a record of entries, and links the record only when that worked. LoadEntry
// brings in an entry's data when a lookup wants it and it is not there. Callers hold data handles
// rather than entries, so calls on a resource first search the chain for the entry owning the
// handle. Outcomes go to one shared error word, read by ResError.
constexpr OSType kRecordTag = FourCC("ArM1");
constexpr OSType kEntryTag = FourCC("ArM1");
constexpr OSType kNameTag = FourCC("ArM2");
constexpr OSType kTypeTableTag = FourCC("Arm3");
constexpr OSType kFolderTypeTableTag = FourCC("tblk");
constexpr OSType kEmptyDataTag = FourCC("Arm1");
constexpr OSType kDataTag = FourCC("Arm2");
constexpr OSType kMapTag = FourCC("are1");

ResourceFileRecord* gFiles = nullptr;  // newest first
// The reference number where lookups start. It may name no open file, at the start or once the
// last file is closed, and CurrentFile then gives null.
int16_t gCurrentFile = -1;
OSErr gResError = noErr;
// When 0, LoadEntry gives an entry without data an empty handle instead of reading the file.
Boolean gResLoad = 1;
int32_t gOpenStreams = 0;
KivoResourceWriteProc gWrite = nullptr;

// Both members are null when no open file owns the handle.
struct EntryOwner {
  ResourceFileRecord* file;
  Handle entry;
};

// The entry (of any open file) whose data is this handle.
EntryOwner FindOwner(Handle data) {
  if (!data) return {nullptr, nullptr};
  for (ResourceFileRecord* file = gFiles; file; file = file->next) {
    for (Handle e = file->entries; e; e = EntryOf(e)->next) {
      if (EntryOf(e)->data == data) return {file, e};
    }
  }
  return {nullptr, nullptr};
}

// The row returned points into the type table's handle, so it must not be kept across a call that
// resizes the table.
ResourceTypeEntry* FindTypeRow(ResourceFileRecord* file, ResType type) {
  ResourceTypeEntry* rows = TypeRows(file);
  for (int16_t i = 0; i < file->typeCount; ++i) {
    if (rows[i].type == type) return &rows[i];
  }
  return nullptr;
}

// The text needs no terminator of its own; the block gets one byte more than the length for it.
Ptr CopyName(const char* text, size_t length, OSType tag) {
  Ptr name = KivoNewBlock(static_cast<int32_t>(length) + 1, tag);
  if (!name) return nullptr;
  std::memcpy(name, text, length);
  name[length] = 0;
  return name;
}

void CloseStream(ResourceFileRecord* file) {
  // A folder-form file has a marker in place of a stdio stream, which must not reach fclose.
  if (file->stream && !IsFolderForm(file)) {
    std::fclose(file->stream);
    file->stream = nullptr;
    --gOpenStreams;
  }
}

// LoadEntry closes the stream after a failed read, so a later load opens the file again from the
// folder and name recorded at opening. The folder already ends with a slash, and reads give their
// own offset, so no file position has to be restored.
bool ReopenStream(ResourceFileRecord* file) {
  if (file->stream) return true;
  char path[2048];
  std::snprintf(path, sizeof path, "%s%s", file->folder, file->foundName);
  file->stream = KivoFOpenResFork(path, "rb");
  if (!file->stream) return false;
  ++gOpenStreams;
  return true;
}

// Opens the name in the current folder: a folder standing for the file, or
// the file itself. The folder of what was found (with a final '/') and its
// last component go out.
FILE* TryHere(const char* name, const char* mode, char* folder, char* found) {
  // Keeps the name and each of its parts within the 1024-byte buffers below.
  if (std::strlen(name) >= 1023) return nullptr;
  char cwd[kKivoPathBufferSize];
  if (!KivoGetCurrentFolderPath(cwd)) return nullptr;
  char base[1024], leaf[1024];
  KivoSplitPath(name, base, leaf);
  // When the split gives no last component, the whole name stands for it.
  if (!leaf[0]) std::snprintf(leaf, sizeof leaf, "%s", name);
  char where[2048];
  // An absolute name ignores the current folder. Otherwise the base is appended to it: "/a/" and
  // base "b" give "/a/b/", and with no base "/a/" is kept as it is.
  if (name[0] == '/') {
    std::snprintf(where, sizeof where, "%s/", base);
  } else if (base[0]) {
    std::snprintf(where, sizeof where, "%s%s/", cwd, base);
  } else {
    std::snprintf(where, sizeof where, "%s", cwd);
  }
  FILE* stream = nullptr;
  // A folder is tested for first and is not opened; the marker alone says that one was found.
  if (KivoIsResourceFolder(name)) {
    stream = kKivoResourceFolderStream;
  } else {
    stream = KivoFOpenResFork(name, mode);
  }
  if (!stream) return nullptr;
  // A longer folder would be cut when copied out, and the file could not be reopened from it. The
  // search treats it as not found and closes a real stream.
  if (std::strlen(where) >= 1024) {
    if (stream != kKivoResourceFolderStream) std::fclose(stream);
    return nullptr;
  }
  KivoCopyStringMax(folder, where, 1024);
  KivoCopyStringMax(found, leaf, 1024);
  return stream;
}

bool IsReportedName(const char* name) {
  return KivoCompareNoCase(name, "Tessaly.rsr") == 0 || KivoCompareNoCase(name, "Lirano.rsr") == 0 ||
         KivoCompareNoCase(name, "SorvaneUN.rsr") == 0;
}

// The search report for the score editors' files: what the first folder holds.
FILE* ReportMissingFile(const char* name, const char* mode, int16_t index, int32_t startFolder) {
  KivoSetCurrentFolder(kKivoVolumeNumber, startFolder);
  char startPath[kKivoPathBufferSize] = {}, lastPath[kKivoPathBufferSize] = {}, appPath[kKivoPathBufferSize] = {};
  KivoGetDirPath(startFolder, startPath);
  KivoGetCurrentFolderPath(lastPath);
  KivoGetAppParentPath(appPath);
  char list[4096] = {};
  FILE* stream = nullptr;
  DirectoryListing listing;
  bool more = KivoOpenDirectory("*.*", 15, &listing) != 0;
  // Looks at no more than 11 directory entries, and entries that are not files use up the count
  // too.
  for (int n = 0; more && n < 11; ++n) {
    if (listing.kind == kKivoEntryFile) {
      struct stat info;
      const long size = stat(listing.name, &info) == 0 ? static_cast<long>(info.st_size) : 0;
      // Listed names are relative to the current folder, which was set to the starting folder
      // above. An exact match is opened here, so the report can still end with a usable stream.
      if (std::strcmp(listing.name, name) == 0) {
        if (!stream) stream = KivoFOpenResFork(name, mode);
        KivoStrCatFormat(list, "---> %s", stream ? " OPEN " : " NO_OPEN ");
      }
      // The spare 64 bytes leave room for the rest of the line around the name; a name that
      // doesn't fit is left out of the list.
      if (std::strlen(list) + std::strlen(listing.name) + 64 < sizeof list)
        KivoStrCatFormat(list, "%s (%s) %ld oct.\n", listing.name, "file", size);
    }
    more = KivoReadDirectory(&listing) != 0;
  }
  KivoCloseDirectory(&listing);
  KivoErrorMessage("Unknown %s file in %s and %s\nModule path %s\nMode %s Level %d\nList:\n%s", name, startPath,
                   lastPath, appPath, mode, index, list);
  return stream;
}

void LinkRecord(ResourceFileRecord* file) {
  // One above the newest file's number, so numbers fall along the chain. With 1, 2 and 3 open,
  // closing 2 makes the next number 4, while closing 3 makes it 3 again.
  file->refNum = static_cast<int16_t>(gFiles ? gFiles->refNum + 1 : 1);
  file->next = gFiles;
  gFiles = file;
}

void UnlinkRecord(ResourceFileRecord* file) {
  // Walks the links themselves rather than the records, so the head of the chain needs no case of
  // its own.
  for (ResourceFileRecord** link = &gFiles; *link; link = &(*link)->next) {
    if (*link == file) {
      *link = file->next;
      return;
    }
  }
}

void FreeRecord(ResourceFileRecord* file) {
  Handle e = file->entries;
  while (e) {
    // The next entry is read before this one is disposed. The data handle is freed separately,
    // because FreeResourceEntry leaves it alone.
    Handle next = EntryOf(e)->next;
    if (EntryOf(e)->data) DisposeHandle(EntryOf(e)->data);
    FreeResourceEntry(e);
    e = next;
  }
  CloseStream(file);
  if (file->typeTable) DisposeHandle(file->typeTable);
  if (file->removedFiles) DisposeHandle(file->removedFiles);
  KivoDisposeBlock(file);
}

// Reads the header and map of a file-form resource file into the record;
// 0, -1 for a short header, -4 for a map that can't be read or is corrupt.
int16_t ReadFileMap(ResourceFileRecord* file) {
  uint8_t header[20];
  if (!ReadResourceBytes(file->stream, 0, header, sizeof header)) {
    char cwd[251] = {};
    KivoGetCwd(cwd, sizeof cwd);
    KivoErrorMessage("Error #1: RSRC file Header read error on '%s/%s'", cwd, file->foundName);
    return -1;
  }
  const ResourceHeader values = ReadResourceHeader(header);
  // Kept in the record because LoadEntry checks each resource's length against these bounds long
  // after the header is gone.
  file->dataOffset = values.dataOffset;
  file->mapOffset = values.mapOffset;
  file->dataLength = values.dataLength;
  file->mapLength = values.mapLength;
  const int32_t size = KivoFileSize(file->stream);
  // An unknown size counts as 0, which makes the range test below refuse the map. That test adds
  // in 64 bits: in 32 bits an offset of 0xFFFFFFF0 and a length of 0x20 would wrap to 0x10 and
  // pass.
  file->fileSize = size < 0 ? 0 : static_cast<uint64_t>(size);
  // The lengths are checked against the file before anything is allocated.
  if (static_cast<uint64_t>(values.mapOffset) + values.mapLength > file->fileSize || values.mapLength < 28 ||
      values.mapLength > 0x7FFFFFFF) {
    KivoErrorMessage("Resource map read error on file : %s", file->foundName);
    return -4;
  }
  Ptr map = KivoNewBlock(static_cast<int32_t>(values.mapLength), kMapTag);
  if (!map) return -1;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(map), values.mapLength);
  int16_t result = 0;
  // The map is checked only once its bytes are in, and its rows are decoded only after the check
  // has passed.
  if (!ReadResourceBytes(file->stream, values.mapOffset, map, values.mapLength) ||
      CheckResourceMap(values, bytes, file->fileSize) != ResourceMapFault::none) {
    KivoErrorMessage("Resource map read error on file : %s", file->foundName);
    result = -4;
  }
  if (result == 0) {
    file->typeListOffset = ResourceMapTypeListOffset(bytes);
    file->nameListOffset = ResourceMapNameListOffset(bytes);
    const int32_t types = ResourceMapTypeCount(bytes);
    for (int32_t t = 0; t < types && result == 0; ++t) {
      const ResourceTypeRow row = ResourceMapTypeRow(bytes, t);
      for (int32_t r = 0; r < row.count; ++r) {
        const ResourceReferenceRow ref = ResourceMapReference(bytes, row, r);
        std::span<const uint8_t> name = ResourceMapName(bytes, ref.nameOffset);
        // Driver names are stored with a leading period that callers omit.
        if (row.type == FourCC("DRVR") && !name.empty()) name = name.subspan(1);
        char text[256];
        if (!name.empty()) std::memcpy(text, name.data(), name.size());
        text[name.size()] = 0;
        Handle entry = NewResourceEntry(file, row.type, ref.id,
                                        ref.nameOffset == kResourceNoName ? nullptr : text, kEntryTag, kNameTag);
        if (!entry) {
          result = -1;
          break;
        }
        // An entry just read agrees with the file. Left set, the changed bit would make
        // ReleaseResource refuse it.
        EntryOf(entry)->attributes = ref.attributes & static_cast<uint8_t>(~resChanged);
        // Stored from the start of the file: a data area at 256 and a reference offset of 40 give
        // 296. LoadEntry takes the data area's offset off again for its bounds check.
        EntryOf(entry)->dataOffset = static_cast<int32_t>(values.dataOffset + ref.dataOffset);
        // The map's rows of a type may repeat an id; the first row wins.
        if (!LinkResourceEntry(file, entry)) {
          FreeResourceEntry(entry);
          result = -1;
        }
      }
    }
  }
  // The entries hold copies of their names, so nothing points into the map any more.
  KivoDisposeBlock(map);
  return result;
}

bool LoadEntry(ResourceFileRecord* file, Handle entryHandle) {
  ResourceEntry* entry = EntryOf(entryHandle);
  // An empty handle counts as not loaded, since it may be the placeholder made while loading is
  // off. Loading then disposes of it and puts a new handle in its place, so a caller must not go
  // on using the empty one.
  if (entry->data && GetHandleSize(entry->data) > 0) return true;
  if (!gResLoad) {
    if (!entry->data) entry->data = NewHandle(0, kEmptyDataTag);
    return entry->data != nullptr;
  }
  if (entry->data) {
    DisposeHandle(entry->data);
    entry->data = nullptr;
  }
  if (IsFolderForm(file)) return LoadResourceFolderData(file, entry);
  if (!ReopenStream(file)) {
    KivoErrorMessage("Erreur lecture datas ressource #2");
    return false;
  }
  uint8_t length[4];
  if (!ReadResourceBytes(file->stream, static_cast<uint32_t>(entry->dataOffset), length, 4)) {
    CloseStream(file);
    KivoErrorMessage("Erreur lecture datas ressource #2");
    return false;
  }
  // The length is stored high byte first: 00 00 01 02 is 258.
  const uint32_t size = (static_cast<uint32_t>(length[0]) << 24) | (static_cast<uint32_t>(length[1]) << 16) |
                        (static_cast<uint32_t>(length[2]) << 8) | length[3];
  const ResourceHeader header{file->dataOffset, file->mapOffset, file->dataLength, file->mapLength, 0};
  const uint32_t offset = static_cast<uint32_t>(entry->dataOffset) - file->dataOffset;
  // The length comes from the file, so it is held against the data area and the file size before
  // memory is asked for it.
  if (!ResourceDataFits(header, file->fileSize, offset, size) || size > 0x7FFFFFFF) {
    CloseStream(file);
    KivoErrorMessage("Erreur lecture datas ressource");
    return false;
  }
  Handle data = NewHandle(static_cast<int32_t>(size), kDataTag);
  if (!data) {
    CloseStream(file);
    KivoErrorMessage("No more mem #25446");
    return false;
  }
  // The bytes follow the 4-byte length. The sum is made in 64 bits so that it can't wrap near the
  // end of the 32-bit range.
  if (size > 0 && !ReadResourceBytes(file->stream, static_cast<uint32_t>(entry->dataOffset) + 4ull, *data, size)) {
    DisposeHandle(data);
    CloseStream(file);
    KivoErrorMessage("Erreur lecture datas ressource");
    return false;
  }
  // Set only after a complete read, so a failed load leaves the entry without data and a later
  // lookup can try again.
  entry->data = data;
  return true;
}

ResourceFileRecord* CurrentFile() { return gFiles ? FindResourceFile(gCurrentFile) : nullptr; }

}  // namespace

// Shared with the other Resource Manager files.
void SetResError(OSErr error) { gResError = error; }
ResourceFileRecord* FirstResourceFile() { return gFiles; }

ResourceFileRecord* FindResourceFile(int16_t refNum) {
  for (ResourceFileRecord* file = gFiles; file; file = file->next) {
    if (file->refNum == refNum) return file;
  }
  return nullptr;
}

// The handle is cleared, so the link, the data and the file name start out null. The file's number
// is copied here, which is why a file must be numbered before its entries are made. Returns null,
// with nothing left allocated, when the entry or its name can't be had.
Handle NewResourceEntry(ResourceFileRecord* file, ResType type, int16_t id, const char* name, OSType tag,
                        OSType nameTag) {
  Handle h = NewHandleClear(sizeof(ResourceEntry), tag);
  if (!h) return nullptr;
  ResourceEntry* entry = EntryOf(h);
  entry->type = type;
  entry->id = id;
  entry->refNum = file->refNum;
  if (name) {
    entry->name = CopyName(name, std::strlen(name), nameTag);
    if (!entry->name) {
      DisposeHandle(h);
      return nullptr;
    }
  }
  return h;
}

// Frees the entry and its two strings but not its data: callers dispose of the data first or leave
// it to whoever holds the handle.
void FreeResourceEntry(Handle h) {
  if (!h) return;
  if (EntryOf(h)->name) KivoDisposeBlock(EntryOf(h)->name);
  if (EntryOf(h)->fileName) KivoDisposeBlock(EntryOf(h)->fileName);
  DisposeHandle(h);
}

// Puts the entry in front of its type's run in the chain and keeps the type row in step. After A1,
// A2 and B5 the chain is B5, A2, A1; adding A3 makes it B5, A3, A2, A1. On false (the id is taken,
// a count is full or memory ran out) the entry is not linked and stays the caller's to free.
bool LinkResourceEntry(ResourceFileRecord* file, Handle h) {
  ResourceEntry* entry = EntryOf(h);
  ResourceTypeEntry* row = FindTypeRow(file, entry->type);
  if (row) {
    if (row->count >= 32767) return false;
    Handle walk = row->newest;
    // The run is unbroken, so count steps from the newest entry visit exactly this type's entries.
    for (int16_t i = 0; i < row->count && walk; ++i, walk = EntryOf(walk)->next) {
      if (EntryOf(walk)->id == entry->id) return false;
    }
    // A type's entries stand together: the new one goes just before them.
    if (file->entries == row->newest) {
      file->entries = h;
    } else {
      // The chain has no back links, so the entry before the run is found by walking from the
      // head.
      for (Handle e = file->entries; e; e = EntryOf(e)->next) {
        if (EntryOf(e)->next == row->newest) {
          EntryOf(e)->next = h;
          break;
        }
      }
    }
    entry->next = row->newest;
    row->newest = h;
    ++row->count;
    return true;
  }
  if (file->typeCount >= 32767) return false;
  if (!file->typeTable) {
    file->typeTable = NewHandle(0, IsFolderForm(file) ? kFolderTypeTableTag : kTypeTableTag);
    if (!file->typeTable) return false;
  }
  const ResourceTypeEntry added{entry->type, 1, h};
  // The row is appended before the count goes up, so a failure leaves the count matching the rows.
  if (PtrAndHand(&added, file->typeTable, sizeof added) != noErr) return false;
  ++file->typeCount;
  entry->next = file->entries;
  file->entries = h;
  return true;
}

void UnlinkResourceEntry(ResourceFileRecord* file, Handle h) {
  ResourceEntry* entry = EntryOf(h);
  ResourceTypeEntry* row = FindTypeRow(file, entry->type);
  if (row) {
    // The run is unbroken, so the following entry is the type's next newest as long as others
    // remain. It has to be read before the entry's link is cleared at the end.
    if (row->newest == h) row->newest = row->count > 1 ? entry->next : nullptr;
    if (--row->count == 0) {
      ResourceTypeEntry* rows = TypeRows(file);
      const auto index = row - rows;
      // Closes the gap before the table shrinks: with 5 types and index 1, the 3 rows behind it
      // move down. Rows found earlier are no longer valid after this.
      std::memmove(row, row + 1, sizeof *row * static_cast<size_t>(file->typeCount - index - 1));
      --file->typeCount;
      SetHandleSize(file->typeTable, file->typeCount * static_cast<int32_t>(sizeof(ResourceTypeEntry)));
    }
  }
  if (file->entries == h) {
    file->entries = entry->next;
  } else {
    for (Handle e = file->entries; e; e = EntryOf(e)->next) {
      if (EntryOf(e)->next == h) {
        EntryOf(e)->next = entry->next;
        break;
      }
    }
  }
  // The entry is only taken out; freeing it is left to the caller.
  entry->next = nullptr;
}

// Reads at a given offset without using or moving the stream's own position. Short reads are
// continued and interrupted ones repeated; the end of the file before the last byte counts as
// failure. A size of 0 succeeds without reading.
bool ReadResourceBytes(FILE* stream, uint64_t offset, void* data, size_t size) {
  const int descriptor = fileno(stream);
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = pread(descriptor, bytes, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n, offset += static_cast<uint64_t>(n), size -= static_cast<size_t>(n);
  }
  return true;
}

size_t ResourceWrite(const void* data, size_t size, size_t count, FILE* stream) {
  return gWrite ? gWrite(data, size, count, stream) : std::fwrite(data, size, count, stream);
}

void KivoSetResourceWriteProc(KivoResourceWriteProc proc) { gWrite = proc; }
int32_t KivoOpenResourceFileCount() {
  int32_t n = 0;
  for (ResourceFileRecord* file = gFiles; file; file = file->next) ++n;
  return n;
}

OSErr ResError() { return gResError; }

bool KivoIsResourceFolder(const char* path) {
  struct stat info;
  return path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

FILE* KivoOpenResourceFileSearch(const char* name, const char* mode, int16_t index, char* folder, char* found) {
  if (!name || !*name || !mode || !folder || !found) return nullptr;
  FolderRef start{0, 0, nullptr};
  // The search changes the current folder, so the folder at entry is remembered and set again
  // before returning.
  const bool haveStart = KivoRegisterCurrentFolder(&start) == noErr;
  FILE* stream = nullptr;
  // An index of 0 or more tries that one toolkit folder. A negative one tries the current folder
  // and then each toolkit folder in order, stopping at the first hit.
  if (index >= 0) {
    if (KivoUseToolkitFolder(index) == noErr) stream = TryHere(name, mode, folder, found);
  } else {
    stream = TryHere(name, mode, folder, found);
    for (int16_t level = kKivoApplicationFolder; !stream && level <= kKivoSystemFilesFolder; ++level) {
      const int32_t id = KivoGetToolkitFolder(level);
      if (id > 0 && KivoSetCurrentFolder(kKivoVolumeNumber, id) == noErr) stream = TryHere(name, mode, folder, found);
    }
  }
  if (!stream && haveStart && IsReportedName(name)) {
    stream = ReportMissingFile(name, mode, index, start.directoryId);
    if (stream) {
      KivoGetCurrentFolderPath(folder);
      std::snprintf(found, 1024, "%s", name);
    }
  }
  if (haveStart) KivoSetCurrentFolder(kKivoVolumeNumber, start.directoryId);
  return stream;
}

int16_t OpenResFile(const char* name) {
  gResError = noErr;
  if (!name) {
    gResError = resFNotFound;
    return -1;
  }
  // A name asked for before gives the number of the file already open, whatever its letter case.
  // The current file is not changed in that case.
  for (ResourceFileRecord* file = gFiles; file; file = file->next) {
    if (KivoCompareNoCase(file->askedName, name) == 0) return file->refNum;
  }
  char folder[1024] = {}, found[1024] = {};
  FILE* stream = KivoOpenResourceFileSearch(name, "rb", -1, folder, found);
  if (!stream) {
    gResError = resFNotFound;
    return -1;
  }
  auto* file = reinterpret_cast<ResourceFileRecord*>(KivoNewBlockClear(sizeof(ResourceFileRecord), kRecordTag));
  if (!file) {
    if (stream != kKivoResourceFolderStream) std::fclose(stream);
    gResError = memFullErr;
    return -1;
  }
  file->stream = stream;
  std::snprintf(file->askedName, sizeof file->askedName, "%s", name);
  std::snprintf(file->foundName, sizeof file->foundName, "%s", found);
  std::snprintf(file->folder, sizeof file->folder, "%s", folder);
  // Counted before the map is read, because FreeRecord closes the stream on failure and takes the
  // count down again.
  if (stream != kKivoResourceFolderStream) ++gOpenStreams;
  // The reference number must be known before entries are made.
  file->refNum = static_cast<int16_t>(gFiles ? gFiles->refNum + 1 : 1);
  int16_t result = IsFolderForm(file) ? (ReadResourceFolder(file) ? 0 : -1) : ReadFileMap(file);
  // The record is not in the chain yet, so freeing it is enough. The caller gets the negative
  // result, while the error word holds mapReadErr for each kind of failure.
  if (result != 0) {
    gResError = mapReadErr;
    FreeRecord(file);
    return result;
  }
  // Gives the same number as set above, as long as the chain has not changed while the map was
  // read.
  LinkRecord(file);
  gCurrentFile = file->refNum;
  return file->refNum;
}

void CloseResFile(int16_t refNum) {
  ResourceFileRecord* file = FindResourceFile(refNum);
  if (!file) {
    gResError = resFNotFound;
    return;
  }
  gResError = noErr;
  // Changes are written while the file is still in the chain and its entries still hold their
  // data. The file is closed afterwards whatever came of the writing.
  if (file->changed) UpdateResFile(refNum);
  UnlinkRecord(file);
  FreeRecord(file);
  // Closing the current file makes the newest one left current. With none left the old number
  // stays, and CurrentFile answers null.
  if (gCurrentFile == refNum && gFiles) gCurrentFile = gFiles->refNum;
}

int16_t CurResFile() { return gCurrentFile; }

int16_t KivoNewestResFile() { return gFiles ? gFiles->refNum : -1; }

void UseResFile(int16_t refNum) {
  if (!FindResourceFile(refNum)) {
    gResError = resFNotFound;
    return;
  }
  gResError = noErr;
  gCurrentFile = refNum;
}

void SetResLoad(Boolean load) { gResLoad = load; }

// Loads the data of a known entry without a lookup, finding the file by the number in the entry.
// Failure is told by null alone, as the error word is not set here.
Handle KivoLoadResourceData(Handle entry) {
  if (!entry) return nullptr;
  ResourceFileRecord* file = FindResourceFile(EntryOf(entry)->refNum);
  if (!file || !LoadEntry(file, entry)) return nullptr;
  return EntryOf(entry)->data;
}

Handle GetResource(ResType type, int16_t id) {
  // Files opened after the current one are not searched, since the chain runs from newer to older.
  for (ResourceFileRecord* file = CurrentFile(); file; file = file->next) {
    ResourceTypeEntry* row = FindTypeRow(file, type);
    if (!row) continue;
    Handle e = row->newest;
    for (int16_t i = 0; i < row->count && e; ++i, e = EntryOf(e)->next) {
      if (EntryOf(e)->id != id) continue;
      if (LoadEntry(file, e) && EntryOf(e)->data) {
        gResError = noErr;
        return EntryOf(e)->data;
      }
      // Ends only the walk in this file. If its resource can't be loaded, the older files are
      // still tried for the same type and id.
      break;
    }
  }
  gResError = resNotFound;
  return nullptr;
}

Handle GetNamedResource(ResType type, const char* name) {
  if (!name) return nullptr;
  for (ResourceFileRecord* file = CurrentFile(); file; file = file->next) {
    for (Handle e = file->entries; e; e = EntryOf(e)->next) {
      const ResourceEntry* entry = EntryOf(e);
      // Names must match in letter case, and entries without a name are passed over. The whole
      // chain of entries is walked, not just the type's run.
      if (entry->type != type || !entry->name || std::strcmp(entry->name, name) != 0) continue;
      if (LoadEntry(file, e) && EntryOf(e)->data) {
        gResError = noErr;
        return EntryOf(e)->data;
      }
      break;
    }
  }
  gResError = resNotFound;
  return nullptr;
}

int16_t Count1Types() {
  ResourceFileRecord* file = CurrentFile();
  return file ? file->typeCount : 0;
}

ResType Get1IndType(int16_t index) {
  ResourceFileRecord* file = CurrentFile();
  // Indexes start at 1 and follow the table's order, in which a new type is added at the end. Type
  // 0 means no such index or no current file, and the error word is left alone.
  if (!file || index < 1 || index > file->typeCount) return 0;
  return TypeRows(file)[index - 1].type;
}

int16_t Count1Resources(ResType type) {
  ResourceFileRecord* file = CurrentFile();
  const ResourceTypeEntry* row = file ? FindTypeRow(file, type) : nullptr;
  return row ? row->count : 0;
}

Handle Get1IndResource(ResType type, int16_t index) {
  ResourceFileRecord* file = CurrentFile();
  const ResourceTypeEntry* row = file ? FindTypeRow(file, type) : nullptr;
  if (!row || index < 1 || index > row->count) {
    gResError = resNotFound;
    return nullptr;
  }
  // The chain holds a type's entries newest first; map order is the reverse.
  Handle e = row->newest;
  // With 3 resources, index 1 takes two steps to the oldest and index 3 takes none. The links are
  // not tested for null, so the row's count must match the run.
  for (int16_t i = 0; i < row->count - index; ++i) e = EntryOf(e)->next;
  if (!LoadEntry(file, e)) {
    gResError = resNotFound;
    return nullptr;
  }
  gResError = noErr;
  return EntryOf(e)->data;
}

void ReleaseResource(Handle data) {
  const EntryOwner owner = FindOwner(data);
  if (!owner.entry) {
    gResError = resNotFound;
    return;
  }
  // A changed resource keeps its data until it is written.
  if (EntryOf(owner.entry)->attributes & resChanged) {
    gResError = resAttrErr;
    return;
  }
  gResError = noErr;
  // The entry stays in the file without data, so a later lookup loads it again into a new handle.
  DisposeHandle(data);
  EntryOf(owner.entry)->data = nullptr;
}

// Hands the data over to the caller: the entry stays but forgets the handle, so closing the file
// won't dispose of it. The changed bit goes too, because the entry has no data left to write.
// Returns the file that owned it, or null.
ResourceFileRecord* DetachResource(Handle data) {
  const EntryOwner owner = FindOwner(data);
  if (!owner.entry) {
    gResError = resNotFound;
    return nullptr;
  }
  gResError = noErr;
  EntryOf(owner.entry)->data = nullptr;
  EntryOf(owner.entry)->attributes &= static_cast<uint8_t>(~resChanged);
  return owner.file;
}

int16_t KivoGetHandleResFile(Handle data) {
  const EntryOwner owner = FindOwner(data);
  if (!owner.entry) {
    gResError = resNotFound;
    return -1;
  }
  gResError = noErr;
  return owner.file->refNum;
}

void GetResInfo(Handle data, int16_t* id, ResType* type, char* name) {
  const EntryOwner owner = FindOwner(data);
  // The results are cleared before the owner is tested, so a failed call leaves zeros and an empty
  // name. The name buffer must hold 256 bytes.
  if (id) *id = 0;
  if (type) *type = 0;
  if (name) name[0] = 0;
  if (!owner.entry) {
    gResError = resNotFound;
    return;
  }
  gResError = noErr;
  const ResourceEntry* entry = EntryOf(owner.entry);
  if (id) *id = entry->id;
  if (type) *type = entry->type;
  if (name && entry->name) std::snprintf(name, 256, "%s", entry->name);
}

uint8_t GetResAttrs(Handle data) {
  const EntryOwner owner = FindOwner(data);
  gResError = owner.entry ? noErr : resNotFound;
  return owner.entry ? EntryOf(owner.entry)->attributes : 0;
}

void AddResource(Handle data, ResType type, int16_t id, const char* name) {
  ResourceFileRecord* file = CurrentFile();
  // A handle that already belongs to an entry is refused, because two owners would each dispose of
  // it. Names are held to 255 bytes, which with the terminator fill the buffer GetResInfo expects.
  if (!file || !data || FindOwner(data).entry || (name && std::strlen(name) > 255)) {
    gResError = addResFailed;
    return;
  }
  const bool folder = IsFolderForm(file);
  Handle entry = NewResourceEntry(file, type, id, name, folder ? FourCC("rsrc") : kEntryTag,
                                  folder ? FourCC("rnam") : kNameTag);
  if (!entry) {
    gResError = addResFailed;
    return;
  }
  // Marked as changed from the start, so ReleaseResource won't drop data that exists nowhere else
  // yet. Once the entry is linked the file owns the handle, and closing the file disposes of it.
  EntryOf(entry)->attributes = resChanged;
  EntryOf(entry)->data = data;
  if (!LinkResourceEntry(file, entry)) {
    // The handle stays the caller's when adding fails.
    EntryOf(entry)->data = nullptr;
    FreeResourceEntry(entry);
    gResError = addResFailed;
    return;
  }
  file->changed = 1;
  gResError = noErr;
}

void ChangedResource(Handle data) {
  const EntryOwner owner = FindOwner(data);
  if (!owner.entry) {
    gResError = resNotFound;
    return;
  }
  // Both marks are needed: the entry's keeps its data from being released, and the file's makes
  // CloseResFile call for an update.
  EntryOf(owner.entry)->attributes |= resChanged;
  owner.file->changed = 1;
  gResError = noErr;
}

void RemoveResource(Handle data) {
  const EntryOwner owner = FindOwner(data);
  if (!owner.entry) {
    gResError = rmvResFailed;
    return;
  }
  ResourceFileRecord* file = owner.file;
  ResourceEntry* entry = EntryOf(owner.entry);
  // In a folder-form file a resource with a file name has a file of its own, so its path is noted
  // in removedFiles. This comes before the unlinking, so that a failure leaves the resource in
  // place.
  if (IsFolderForm(file) && entry->fileName) {
    if (!file->removedFiles) file->removedFiles = NewHandle(0, FourCC("rfnm"));
    char path[1100];
    const int n = std::snprintf(path, sizeof path, "%c%c%c%c/%s", static_cast<char>(entry->type >> 24),
                                static_cast<char>(entry->type >> 16), static_cast<char>(entry->type >> 8),
                                static_cast<char>(entry->type), entry->fileName);
    // The terminating 0 is stored too and separates the paths: type PICT with file name "128" adds
    // the 9 bytes of "PICT/128" and its 0.
    if (!file->removedFiles || n < 0 || PtrAndHand(path, file->removedFiles, n + 1) != noErr) {
      gResError = rmvResFailed;
      return;
    }
  }
  UnlinkResourceEntry(file, owner.entry);
  entry->data = nullptr;  // the handle is the caller's again
  FreeResourceEntry(owner.entry);
  file->changed = 1;
  gResError = noErr;
}

// Measures by seeking to the end and then puts the position back, so it can be called in the
// middle of reading. Gives -1 for null, for the folder marker or when seeking fails, and caps
// larger files at 0x7FFFFFFF.
int32_t KivoFileSize(FILE* stream) {
  if (!stream || stream == kKivoResourceFolderStream) return -1;
  const long position = std::ftell(stream);
  if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(stream);
  std::fseek(stream, position, SEEK_SET);
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(size);
}

void CreateResFile(const char* name) {
  if (!name || !*name) {
    gResError = paramErr;
    return;
  }
  const size_t length = std::strlen(name);
  struct stat info;
  if (stat(name, &info) == 0) {
    gResError = -48;  // a file or folder of that name exists
    return;
  }
  // A final slash asks for the folder form, for which an empty folder is enough.
  if (name[length - 1] == '/') {
    gResError = SystemDependantMakeDir(name) == 0 ? noErr : resNotFound;
    return;
  }
  const uint32_t mapLength = ResourceMapSize({});
  uint8_t bytes[kResourceHeaderSize + 64];
  // An empty file is a header with the map right behind it: both offsets are the header's size and
  // the data length is 0.
  WriteResourceHeader({kResourceHeaderSize, kResourceHeaderSize, 0, mapLength, kResourceFileTag},
                      std::span<uint8_t>(bytes, kResourceHeaderSize));
  WriteResourceMap({}, std::span<uint8_t>(bytes + kResourceHeaderSize, mapLength));
  FILE* out = KivoFOpenResFork(name, "wb");
  if (!out) {
    gResError = resNotFound;
    return;
  }
  const bool ok = ResourceWrite(bytes, 1, kResourceHeaderSize + mapLength, out) == kResourceHeaderSize + mapLength;
  // Buffered bytes may reach the disk only at fclose, so its result counts as much as the write's.
  // A file that was not fully written is removed.
  if (std::fclose(out) != 0 || !ok) {
    std::remove(name);
    gResError = resNotFound;
    return;
  }
  gResError = noErr;
}
