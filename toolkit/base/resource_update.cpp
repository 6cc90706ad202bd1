// Writing a changed resource file back through a temporary file and a backup.
#include <unistd.h>

#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resource_internal.h"
#include "toolkit/base/resource_map.h"

// The new file is written whole beside the old one (name + ".tmp"); only
// when every byte is written and flushed does the old file become the
// backup (its last three characters replaced by "bak") and the new one take
// its name; the backup is deleted last. Any failure before the renames
// leaves the original untouched and deletes the temporary file.
namespace {

constexpr OSType kScratchTag = FourCC("are1");

// Failure sticks: after one short write, later calls return false without touching the stream. A
// caller can therefore chain writes and test the last result, or ask ok() afterwards.
class Writer {
 public:
  explicit Writer(FILE* out) : out_(out) {}
  bool Write(const void* data, size_t n) {
    if (!ok_) return false;
    // Writing zero bytes succeeds without a call, as happens for an empty resource.
    if (n && ResourceWrite(data, 1, n, out_) != n) ok_ = false;
    if (ok_) position_ += n;
    return ok_;
  }
  bool Write32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
    return Write(b, 4);
  }
  bool ok() const { return ok_; }
  // Counts the bytes written, not the place in the stream. Once UpdateResFile has gone back to
  // write the header, it is 256 more than the file's size.
  uint64_t position() const { return position_; }

 private:
  FILE* out_;
  bool ok_ = true;
  uint64_t position_ = 0;
};

// Copies an unchanged entry's block from the old file; false when the old
// file is short or its block does not fit where the map says.
bool CopyOldBlock(ResourceFileRecord* file, const ResourceEntry* entry, Writer& writer, uint32_t* length) {
  uint8_t word[4];
  // The field is signed; going through uint32_t keeps an offset past 0x7FFFFFFF from turning into
  // a huge 64-bit one.
  uint64_t at = static_cast<uint32_t>(entry->dataOffset);
  if (!ReadResourceBytes(file->stream, at, word, 4)) return false;
  at += 4;
  *length = (static_cast<uint32_t>(word[0]) << 24) | (static_cast<uint32_t>(word[1]) << 16) |
            (static_cast<uint32_t>(word[2]) << 8) | word[3];
  const ResourceHeader header{file->dataOffset, file->mapOffset, file->dataLength, file->mapLength, 0};
  // The length comes straight from the file, so it is tested before anything is written. A bad old
  // block thus leaves the writer ok, which is how WriteData tells unreadable old data from a write
  // error. The entry's offset is absolute and is made relative to the data section here.
  if (!ResourceDataFits(header, file->fileSize, static_cast<uint32_t>(entry->dataOffset) - file->dataOffset, *length))
    return false;
  if (!writer.Write32(*length)) return false;
  // Copying in pieces keeps a large resource out of memory: 150000 bytes go as 65536, 65536 and
  // 18928.
  char buffer[65536];
  for (uint32_t left = *length; left > 0;) {
    const size_t n = left < sizeof buffer ? left : sizeof buffer;
    if (!ReadResourceBytes(file->stream, at, buffer, n) || !writer.Write(buffer, n)) return false;
    left -= static_cast<uint32_t>(n);
    at += n;
  }
  return true;
}

// Writes the data section; false (with the reason) at the first problem.
bool WriteData(ResourceFileRecord* file, Writer& writer, const char** why) {
  // Holds the header's place; the real one is written last, when the lengths are known.
  static const uint8_t zeros[kResourceHeaderSize] = {};
  if (!writer.Write(zeros, sizeof zeros)) {
    *why = "write error";
    return false;
  }
  for (Handle e = file->entries; e; e = EntryOf(e)->next) {
    ResourceEntry* entry = EntryOf(e);
    const uint64_t start = writer.position();
    // The map stores block offsets in three bytes. Just the start is limited, so the last block
    // may run past 16 MB.
    if (start - kResourceHeaderSize >= (1u << 24)) {
      *why = "data section too large";
      return false;
    }
    // Kept apart from `dataOffset`, which CopyOldBlock still needs and which must stay right for
    // the old file if the update fails.
    entry->newDataOffset = static_cast<int32_t>(start);
    uint32_t length = 0;
    if (entry->attributes & resChanged) {
      if (!entry->data) {
        *why = "changed resource without data";
        return false;
      }
      length = static_cast<uint32_t>(GetHandleSize(entry->data));
      // Locked while `*entry->data` is used as a plain pointer, and unlocked before the result is
      // tested so that a failed write doesn't leave it locked.
      HLock(entry->data);
      const bool ok = writer.Write32(length) && writer.Write(*entry->data, length);
      HUnlock(entry->data);
      if (!ok) {
        *why = "write error";
        return false;
      }
    } else if (!CopyOldBlock(file, entry, writer, &length)) {
      *why = writer.ok() ? "old resource data unreadable" : "write error";
      return false;
    }
    // The 4 is the length word: a 10-byte resource starting at 256 must end at 270.
    if (writer.position() != start + 4 + length) {
      *why = "Unsync !";
      return false;
    }
  }
  return true;
}

// Builds the map of the file's entries as they will stand in the new file;
// the block (tag 'are1') or null.
Ptr BuildMap(ResourceFileRecord* file, uint32_t* mapLength) {
  // Relies on WriteData having set every entry's `newDataOffset`.
  int32_t total = 0;
  ResourceTypeEntry* rows = TypeRows(file);
  for (int16_t t = 0; t < file->typeCount; ++t) total += rows[t].count;
  const int32_t typeBytes = file->typeCount * static_cast<int32_t>(sizeof(ResourceMapType));
  const int32_t entryBytes = total * static_cast<int32_t>(sizeof(ResourceMapEntry));
  const int32_t nameBytes = total * 256;
  // One block holds three arrays: types, entries, then 256 bytes of name per entry. The structs
  // with pointers come first so that the byte-sized names can't upset their alignment. The extra
  // byte keeps the size above 0 for a file without resources.
  Ptr scratch = KivoNewBlock(typeBytes + entryBytes + nameBytes + 1, kScratchTag);
  if (!scratch) return nullptr;
  auto* types = reinterpret_cast<ResourceMapType*>(scratch);
  auto* entries = reinterpret_cast<ResourceMapEntry*>(scratch + typeBytes);
  auto* names = reinterpret_cast<uint8_t*>(scratch + typeBytes + entryBytes);
  int32_t next = 0;
  for (int16_t t = 0; t < file->typeCount; ++t) {
    // Oldest first, so that reading the file back gives the same chain.
    const int32_t count = rows[t].count;
    Handle e = rows[t].newest;
    // The chain runs from new to old while the slots fill from the back: of three entries, the
    // newest goes to slot 2 and the oldest to slot 0. No type is compared, so a type's entries
    // must stand together in the chain.
    for (int32_t i = count - 1; i >= 0; --i, e = EntryOf(e)->next) {
      const ResourceEntry* entry = EntryOf(e);
      ResourceMapEntry& out = entries[next + i];
      out.id = entry->id;
      // Cleared just in the copy for the file; the entry keeps its bit until the new file is in
      // place.
      out.attributes = entry->attributes & static_cast<uint8_t>(~resChanged);
      // From an absolute offset to one within the data section: the first block, at 256, becomes
      // 0.
      out.dataOffset = static_cast<uint32_t>(entry->newDataOffset) - kResourceHeaderSize;
      out.name = nullptr;
      out.nameLength = 0;
      if (entry->name) {
        uint8_t* name = names + (next + i) * 256;
        size_t length = 0;
        if (entry->type == FourCC("DRVR")) name[length++] = '.';  // read back without it
        const size_t n = std::strlen(entry->name);
        // The length must fit one byte, so longer names are cut at 255 characters, or at 254 after
        // the dot.
        const size_t room = 255 - length;
        std::memcpy(name + length, entry->name, n < room ? n : room);
        length += n < room ? n : room;
        out.name = name;
        out.nameLength = static_cast<uint8_t>(length);
      }
    }
    types[t] = {rows[t].type, std::span<const ResourceMapEntry>(entries + next, static_cast<size_t>(count))};
    next += count;
  }
  const std::span<const ResourceMapType> typeSpan(types, static_cast<size_t>(file->typeCount));
  *mapLength = ResourceMapSize(typeSpan);
  // The spans and names still point into `scratch`, so it can be freed only after the map is
  // written.
  Ptr map = *mapLength ? KivoNewBlock(static_cast<int32_t>(*mapLength), kScratchTag) : nullptr;
  if (map && !WriteResourceMap(typeSpan, std::span<uint8_t>(reinterpret_cast<uint8_t*>(map), *mapLength))) {
    KivoDisposeBlock(map);
    map = nullptr;
  }
  KivoDisposeBlock(scratch);
  return map;
}

// Flushes the stream's buffer, then has the system put the data on disk, so that the renames don't
// swap in a file that is still partly in memory. fclose stands first in the last line so that it
// runs even after a failure.
bool CloseFlushed(FILE* out) {
  bool ok = std::fflush(out) == 0;
  if (ok) ok = fsync(fileno(out)) == 0;
  return std::fclose(out) == 0 && ok;
}

void BackupPath(const char* path, char* backup, size_t size) {
  const size_t length = std::strlen(path);
  const char* slash = std::strrchr(path, '/');
  const size_t nameLength = slash ? length - static_cast<size_t>(slash + 1 - path) : length;
  // More than 4 characters means that something stands before the dot: "a.rsc" becomes "a.bak",
  // but ".rsc" becomes ".rsc.bak".
  if (nameLength > 4 && path[length - 4] == '.') {
    std::snprintf(backup, size, "%.*sbak", static_cast<int>(length - 3), path);
  } else {
    std::snprintf(backup, size, "%s.bak", path);  // no three-letter extension to replace
  }
}

void Fail(const char* message, const char* path) {
  KivoErrorMessage("UpdateResFile : %s on '%s'", message, path);
  SetResError(resNotFound);
}

}  // namespace

// `changed` and the entries' resChanged bits are cleared only after the new file has taken the old
// name, so after a failure the changes are still pending and a later call tries again.
void UpdateResFile(int16_t refNum) {
  ResourceFileRecord* file = FindResourceFile(refNum);
  if (!file) {
    SetResError(resFNotFound);
    return;
  }
  SetResError(noErr);
  if (!file->changed) return;
  if (IsFolderForm(file)) {
    if (UpdateResourceFolder(file)) {
      file->changed = 0;
    } else {
      SetResError(resNotFound);
    }
    return;
  }
  char path[2048], temporary[2100], backup[2100];
  std::snprintf(path, sizeof path, "%s%s", file->folder, file->foundName);
  std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
  BackupPath(path, backup, sizeof backup);
  // The stream is null after an earlier update, which closes it before renaming.
  if (!file->stream) {
    file->stream = KivoFOpenResFork(path, "rb");
    if (!file->stream) return Fail("can't reopen the file", path);
  }
  // Switched on for this one open and off again before the result is tested, so the early return
  // can't leave it on.
  KivoSetUseResourceFork(1);
  FILE* out = KivoFOpenResFork(temporary, "wb");
  KivoSetUseResourceFork(0);
  if (!out) {
    KivoErrorMessage("UpdateResFile : can't open temp file for writing!");
    SetResError(resNotFound);
    return;
  }
  Writer writer(out);
  const char* why = nullptr;
  bool ok = WriteData(file, writer, &why);
  // Taken before the map and header move the position on: this is where the data section ends and
  // the map begins.
  const uint64_t dataEnd = writer.position();
  uint32_t mapLength = 0;
  if (ok) {
    Ptr map = BuildMap(file, &mapLength);
    ok = map && writer.Write(map, mapLength);
    if (!map) why = "map too large";
    else if (!ok) why = "write error";
    if (map) KivoDisposeBlock(map);
  }
  if (ok) {
    uint8_t header[kResourceHeaderSize];
    WriteResourceHeader({kResourceHeaderSize, static_cast<uint32_t>(dataEnd),
                         static_cast<uint32_t>(dataEnd - kResourceHeaderSize), mapLength, kResourceFileTag},
                        header);
    ok = std::fseek(out, 0, SEEK_SET) == 0 && writer.Write(header, sizeof header);
    if (!ok) why = "write error";
  }
  // Closes the file even when writing has failed; the `ok` test keeps the first reason from being
  // overwritten.
  if (!CloseFlushed(out) && ok) {
    ok = false;
    why = "write error";
  }
  if (!ok) {
    std::remove(temporary);
    return Fail(why, path);
  }
  // Unchanged blocks were copied from this stream, so it can't be closed any earlier.
  std::fclose(file->stream);
  file->stream = nullptr;
  if (std::rename(path, backup) != 0) {
    std::remove(temporary);
    return Fail("can't make the backup", path);
  }
  if (std::rename(temporary, path) != 0) {
    // Puts the original back under its own name, since at this point it exists only as the backup.
    std::rename(backup, path);
    std::remove(temporary);
    return Fail("can't replace the file", path);
  }
  std::remove(backup);
  // The old offsets no longer match the file under this name, so entries not yet loaded need the
  // new ones.
  for (Handle e = file->entries; e; e = EntryOf(e)->next) {
    EntryOf(e)->dataOffset = EntryOf(e)->newDataOffset;
    EntryOf(e)->attributes &= static_cast<uint8_t>(~resChanged);
  }
  // The next update checks old blocks against these values. With a single 10-byte resource the
  // data length is 14 and the map starts at 270.
  file->dataOffset = kResourceHeaderSize;
  file->dataLength = static_cast<uint32_t>(dataEnd - kResourceHeaderSize);
  file->mapOffset = static_cast<uint32_t>(dataEnd);
  file->mapLength = mapLength;
  file->fileSize = dataEnd + mapLength;
  file->changed = 0;
}
