// Resource Manager: resource files in resource-fork layout or as folders,
// chained newest first, searched by type and id or name, changed and
// rewritten safely through a temporary file and a backup.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/base/types.h"

// ResError values.
constexpr OSErr resNotFound = -192;   // resource (handle) not found, or the rewrite failed
constexpr OSErr resFNotFound = -193;  // file not found or not open
constexpr OSErr addResFailed = -194;  // AddResource refused
constexpr OSErr rmvResFailed = -196;  // RemoveResource refused
constexpr OSErr resAttrErr = -198;   // a changed resource can't be released
constexpr OSErr mapReadErr = -199;    // the file's header or map is truncated or corrupt

constexpr uint8_t resChanged = 2;     // attribute bit: data to write back

// Returned by KivoOpenResourceFileSearch for a folder that stands for the file.
inline FILE* const kKivoResourceFolderStream = reinterpret_cast<FILE*>(uintptr_t{1});

struct ResourceFileRecord;

OSErr ResError();

// Opening and closing.
int16_t OpenResFile(const char* name);
// Looks for the file in the current folder, the application folder and the
// system-files folder (index -1), or in toolkit folder [index]; the folder
// path (with a final '/') and the name found are written out (1024 bytes
// each). The stream, kKivoResourceFolderStream, or null.
FILE* KivoOpenResourceFileSearch(const char* name, const char* mode, int16_t index, char* folder, char* found);
// Whether the path names a folder standing for a resource file.
bool KivoIsResourceFolder(const char* path);
// Creates an empty resource file (or, for a name ending in '/', an empty
// resource folder) in the current folder; ResError tells.
void CreateResFile(const char* name);
void CloseResFile(int16_t refNum);
void UpdateResFile(int16_t refNum);
int16_t CurResFile();
// The file opened last (-1 when none is open).
int16_t KivoNewestResFile();
inline int16_t KivoGetNewestResFile() { return KivoNewestResFile(); }
void UseResFile(int16_t refNum);
void SetResLoad(Boolean load);

// Lookups through the open files from the current one to the oldest.
Handle GetResource(ResType type, int16_t id);
Handle GetNamedResource(ResType type, const char* name);
// Loads the data of the entry holding this handle again (the Cocoa layer's
// way to fill an empty handle); the handle, or null.
Handle KivoLoadResourceData(Handle entry);

// Enumerating the current file.
int16_t Count1Types();
ResType Get1IndType(int16_t index);  // 1-based; 0 when out of range
int16_t Count1Resources(ResType type);
Handle Get1IndResource(ResType type, int16_t index);  // 1-based, in map order

// Questions about a loaded handle.
void ReleaseResource(Handle data);
ResourceFileRecord* DetachResource(Handle data);
int16_t KivoGetHandleResFile(Handle data);
void GetResInfo(Handle data, int16_t* id, ResType* type, char* name);  // name holds 256 bytes
uint8_t GetResAttrs(Handle data);

// Changing the current file; the changes are written by UpdateResFile or
// CloseResFile. AddResource takes the handle over (it becomes the entry's
// data); the name may be null.
void AddResource(Handle data, ResType type, int16_t id, const char* name);
void ChangedResource(Handle data);
void RemoveResource(Handle data);

int32_t KivoFileSize(FILE* stream);
