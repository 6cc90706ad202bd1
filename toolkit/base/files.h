// File layer: the toolkit's fopen variants, the directory-id table, folder
// listing with wildcard names, the application's path and the file panels.
#pragma once

#include <cstddef>
#include <cstdio>

#include "toolkit/base/types.h"

// Every registered folder path is absolute, ends with '/' and holds at most
// this many characters; path buffers of the file layer hold one more byte.
constexpr int32_t kKivoMaxPath = 780;
constexpr int32_t kKivoPathBufferSize = kKivoMaxPath + 1;

// The volume number every current-folder query hands out.
constexpr int16_t kKivoVolumeNumber = 1562;

constexpr OSErr nsvErr = -120;             // no such folder (directory id not in the table)
constexpr OSErr kKivoCwdUnreadable = -9557;  // the current folder cannot be read

// A folder named the classic way. A directory id of 0 means that the volume
// number stands for the id; a registered folder has volume number =
// directory id = its index in the table + 1.
struct FolderRef {
  int32_t directoryId;
  int16_t volumeNumber;
  char* name;  // NUL-terminated, may be null
};

// Folder listing state; flags bit 8 asks for sub-folders too.
constexpr uint16_t kKivoListFolders = 8;
constexpr uint8_t kKivoEntryFile = 0;
constexpr uint8_t kKivoEntryFolder = 8;
struct DirectoryListing {
  uint16_t flags;
  char pattern[33];
  char name[256];
  uint8_t kind;
  void* stream;  // the platform directory stream
  char folder[kKivoPathBufferSize];
};

// What the standard file panels fill (cleared first). The chosen file's
// folder becomes the current folder instead of being returned here.
struct StandardFileReply {
  uint8_t good;
  uint8_t reserved;
  int16_t folderNumber;  // stays 0
  char name[788];
};
static_assert(sizeof(StandardFileReply) == 792);

// Directory-id table.
OSErr KivoRegisterCurrentFolder(FolderRef* folder);
OSErr KivoGetVolAndDir(int16_t* volumeNumber, int32_t* directoryId);
OSErr GetVol(char* name, int16_t* volumeNumber);
OSErr SetVol(const char* name, int16_t volumeNumber);
OSErr KivoResolveFolderRef(const FolderRef* folder);
int16_t KivoGetDirPath(int32_t directoryId, char* path);  // path holds kKivoPathBufferSize
OSErr KivoGetFullPath(int16_t volumeNumber, int32_t directoryId, const char* relativePath);
int32_t KivoDirectoryCount();

// A file read by name for its contents (a settings file, a resource file, a
// result file read back): opened "rb" through the one open of a regular file
// (KivoFOpenRegularFile, toolkit/base/regular_files.h), with its size when
// `size` is given. A name that stands for something else (a folder, a
// device, a pipe) is refused at once, never waited on nor read without
// end, and the refusal logged with its reason: the caller takes it as a
// file that is not there. Null then, *error the reason (fnfErr when nothing
// is there, which is not logged); size and error may be null.
FILE* KivoFOpenToRead(const char* path, int64_t* size, OSErr* error);
// A file of the program's own opened for writing with a stdio mode ("wb",
// "ab", "a+", "r+b"), through the one open of such a file
// (KivoOpenFileToWrite, toolkit/base/file_writes.h): a regular file at the
// very name, or nothing there (made, but for "r+"). A folder, a device, a
// pipe or a link at the name is refused at once, never waited on nor
// written through, and the refusal logged with its reason. Null then,
// *error the reason (error may be null).
FILE* KivoFOpenToWrite(const char* path, const char* mode, OSErr* error);
// The toolkit's fopen: the path as the toolkit's strings have it, retried
// once for read modes with ':' in place of '/' when nothing stood at the
// name. A mode that only reads ("r", "rb") opens through KivoFOpenToRead,
// any other through KivoFOpenToWrite.
FILE* KivoFOpen(const char* path, const char* mode);
// A regular file that opens for reading stands at the path (KivoFOpen "r").
int16_t KivoFileExists(const char* path);
// On this platform a file has no resource fork: a resource file holds the
// fork's layout as its plain contents, so the switch only selects which of
// the two names the caller meant; both open the same file. A mode that only
// reads opens through KivoFOpenToRead, any other through KivoFOpenToWrite.
FILE* KivoFOpenResFork(const char* path, const char* mode);
void KivoSetUseResourceFork(int16_t flag);
int16_t KivoGetUseResourceFork();

int16_t KivoChdir(const char* path);
char* KivoGetCwd(char* buffer, size_t size);
// folder and name hold at least the path's length + 1; either may be null.
void KivoSplitPath(const char* path, char* folder, char* name);
const char* KivoGetRootPath();
const char* KivoSetPosixRoot();
char KivoGetPathSeparator();
// Creates the folder and its missing parents with mode 0775; 0 or -1.
int32_t SystemDependantMakeDir(const char* path);
int16_t KivoSetDrive(int16_t drive);

// Folder listing: KivoOpenDirectory positions on the first match.
int16_t KivoOpenDirectory(const char* pattern, uint16_t flags, DirectoryListing* listing);
int16_t KivoReadDirectory(DirectoryListing* listing);
int16_t KivoCloseDirectory(DirectoryListing* listing);
int16_t KivoMatchWildcard(const char* name, const char* pattern);

// The application's own path (set once at start-up by the platform entry).
void AppFileName(const char* executablePath);
// The running program's own file, links resolved (/proc/self/exe), so that a
// link to the program in a bin/ folder elsewhere still leads to its folder;
// argv0 made absolute when the system can't say. False when neither fits.
bool KivoResolveExecutablePath(const char* argv0, char* path, size_t size);
int16_t KivoGetAppParentPath(char* path);
void KivoGetAppBundleBase(char* path);
void KivoGetAppName(char* name);
void KivoGetAppBundlePath(char* path);

// The platform's file panels, installed by the window layer. The open panel
// gets a type list (null: any file) and calls `chosen` once per path; it
// returns 1 when any was chosen. The save panel, given a filter, offers its
// labels as formats; it writes the chosen path (as typed: the format's
// extension is put on afterwards), stores the format item the user left
// selected (0 or less: none) and returns its status word (1 when a path was
// chosen).
using KivoOpenPanelProc = int16_t (*)(const char* types, void (*chosen)(const char* path, void* context),
                                      void* context);
using KivoSavePanelProc = int16_t (*)(const char* prompt, const char* defaultName, const char* filter, char* path,
                                      size_t size, int16_t* selectedFormat);
void KivoSetFilePanelProcs(KivoOpenPanelProc openPanel, KivoSavePanelProc savePanel);
// The caller's file filter of the open panels: a name it answers false for
// is neither listed nor taken. Null (the default) shows every name the type
// list allows. Returns the previous filter.
using KivoFileNameFilter = bool (*)(const char* name);
KivoFileNameFilter KivoSetOpenPanelNameFilter(KivoFileNameFilter filter);
bool KivoOpenPanelShowsName(const char* name);
// The open panel: the chosen file's name in the reply, its folder made
// current, the good byte set. A path longer than kKivoMaxPath does not fit:
// the reply stays as if cancelled, and KivoOpenPanelPathTooLong gives the
// path, so that the caller may say why.
void StandardGetFile(const char* prompt, StandardFileReply* reply);
// The path chosen in the last open panel (StandardGetFile,
// KivoGetFileForOpen) that was too long for its reply; empty when its
// choice fitted or was cancelled.
const char* KivoOpenPanelPathTooLong();
int16_t KivoStandardPutFile(const char* prompt, const char* defaultName, StandardFileReply* reply);
// The open panel with a filter ("label|*.ext;*.ext|label|..."; null: any
// file): the chosen file's name in the reply, its folder made current, the
// good byte set. Cancel leaves the cleared reply.
void KivoGetFileForOpen(StandardFileReply* reply, const char* filter);
// The save panel with the filter's labels as formats: returns the chosen
// format's index (0 none); the name, with the format's extension, in the
// reply and its folder made current. A path longer than 780 bytes counts as
// cancelled.
int16_t KivoGetFileForSave(const char* prompt, const char* defaultName, const char* filter, StandardFileReply* reply);
// Shows the folder that holds `path` (a path ending in '/' shows that folder
// itself): SystemDependantShowInFolder's answer, 1 when shown.
int32_t KivoRevealFolder(const char* path);
// Opens a web address with the desktop's browser: 1 when it was taken.
int32_t KivoOpenURL(const char* text);
