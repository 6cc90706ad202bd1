// The Resource Manager's records, shared by its files; not for other callers.
#pragma once

#include <cstdio>

#include "toolkit/base/resources.h"

// One resource of an open file, in a handle; the file's entries are chained
// newest first through `next`, and a type's entries stand together in the
// chain, starting at the type row's newest entry.
struct ResourceEntry {
  ResType type;
  int16_t id;
  uint8_t attributes;
  Ptr name;          // NUL-terminated, null when unnamed
  Ptr fileName;      // folder form: the resource's file in its type folder
  int32_t dataOffset;     // absolute offset of the data block in the file
  int32_t newDataOffset;  // used while writing
  Handle data;       // null until loaded
  int16_t refNum;
  Handle next;
};

struct ResourceTypeEntry {
  ResType type;
  int16_t count;
  Handle newest;
};

struct ResourceFileRecord {
  int16_t refNum;
  char folder[1024];
  char foundName[1024];
  char askedName[1024];
  uint16_t changed;
  uint32_t dataOffset;
  uint32_t mapOffset;
  uint32_t dataLength;
  uint32_t mapLength;
  uint64_t fileSize;
  uint16_t typeListOffset;
  uint16_t nameListOffset;
  Handle entries;
  FILE* stream;      // null while closed, kKivoResourceFolderStream for a folder
  int16_t typeCount;
  Handle typeTable;  // ResourceTypeEntry rows
  Handle removedFiles;  // folder form: "TYPE/file" texts, NUL-ended, to delete
  ResourceFileRecord* next;
};

inline ResourceEntry* EntryOf(Handle h) { return reinterpret_cast<ResourceEntry*>(*h); }
inline ResourceTypeEntry* TypeRows(ResourceFileRecord* file) {
  return file->typeTable ? reinterpret_cast<ResourceTypeEntry*>(*file->typeTable) : nullptr;
}
inline bool IsFolderForm(const ResourceFileRecord* file) { return file->stream == kKivoResourceFolderStream; }

// Shared state and helpers.
void SetResError(OSErr error);
ResourceFileRecord* FirstResourceFile();
ResourceFileRecord* FindResourceFile(int16_t refNum);
Handle NewResourceEntry(ResourceFileRecord* file, ResType type, int16_t id, const char* name, OSType tag,
                        OSType nameTag);
// Links a new entry into the file's chain and type table.
bool LinkResourceEntry(ResourceFileRecord* file, Handle entry);
// Takes the entry out of its file's chain and type table (not freed).
void UnlinkResourceEntry(ResourceFileRecord* file, Handle entry);
void FreeResourceEntry(Handle entry);
size_t ResourceWrite(const void* data, size_t size, size_t count, FILE* stream);
// Reads `size` bytes of a file-form resource file's stream at `offset`,
// without moving the position that its descriptor shares: a process forked
// after the file was opened (a recognise worker) shares that position with
// its parent and siblings, and a seek of one between another's seek and read
// would hand it the wrong bytes. False when the file holds fewer.
bool ReadResourceBytes(FILE* stream, uint64_t offset, void* data, size_t size);

// Folder form.
bool ReadResourceFolder(ResourceFileRecord* file);
bool LoadResourceFolderData(ResourceFileRecord* file, ResourceEntry* entry);
bool UpdateResourceFolder(ResourceFileRecord* file);
