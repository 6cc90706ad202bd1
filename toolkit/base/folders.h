// Current folder, folder stack, folder copy and the toolkit's system-files folder.
#pragma once

#include "toolkit/base/files.h"

constexpr OSErr kKivoRegisterFailed = -9995;

// The current folder as (volume 1562, directory id, full path with a final
// '/'); 1, or 0 after showing why the folder cannot be read.
int16_t KivoGetCurrentFolder(int16_t* volumeNumber, char* name, int32_t* directoryId);
int16_t KivoGetCurrentFolderPath(char* name);
OSErr KivoSetCurrentFolder(int16_t volumeNumber, int32_t directoryId);
OSErr KivoChangeFolder(const char* path, int32_t directoryId);
// The folder's path (id 0: the current folder) without changing folders.
int16_t KivoGetFolderPath(int16_t volumeNumber, int32_t directoryId, char* path);

// One save slot and a stack of saved current folders.
void PreservePath();
int16_t RestorePath();
void PushPath();
void PopPath();
int32_t KivoPathStackDepth();

// Switching by path: relative to the folder of the id, or absolute.
OSErr FFixeChemin(int32_t directoryId, const char* path);
// The same with ':' or '/' between components.
OSErr KivoSetFolderFromPath(int16_t volumeNumber, int32_t directoryId, const char* path);

// Copies the source's tree into the target; a target file is replaced only
// by a newer source. When the flag is set, every copied "printable.htm" is
// handed to the help builder's page fix-up. 1, or 0 when the source cannot
// be entered.
int16_t KivoCopyFolder(const char* source, const char* target, int16_t flag);
// Copies the file's data as the target's whole file (KivoBeginFileWrite:
// a new file beside it renamed over it), so that a copy that fails halfway
// leaves the old target whole and no partial file under the target's name,
// and a pipe, a device, a folder or a link at the target's name is left as
// it stands; false (logged) on failure.
bool KivoCopyFileReplacing(const char* source, const char* target);
using KivoHelpPageFixProc = void (*)(const char* path);
void KivoSetHelpPageFixProc(KivoHelpPageFixProc proc);

// Default folders of the open and save panels.
void KivoSetOpenPanelFolder(int32_t directoryId);
void KivoSetSavePanelFolder(int32_t directoryId);
int32_t KivoGetOpenPanelFolder();
int32_t KivoGetSavePanelFolder();

OSErr KivoUseTemporaryFolder();

// The toolkit folder table: [0] the folder current when the search began,
// [1] the application folder, [2] the system-files folder (the one holding
// "DAriz.rsr", or the one the environment variable "WKIVO" names). With no
// system-files folder the program shows why and exits with status 1.
constexpr int16_t kKivoStartFolder = 0;
constexpr int16_t kKivoApplicationFolder = 1;
constexpr int16_t kKivoSystemFilesFolder = 2;
void KivoFindSystemFolder();
OSErr KivoUseToolkitFolder(int16_t index);
int32_t KivoGetToolkitFolder(int16_t index);  // its directory id, -1 before the search
int16_t KivoFindFileInTree(const char* folder, const char* name);
bool KivoGetSystemFilesFolder(char* path);
const char* KivoGetAppBundleName();
void KivoGetAppBundleRoot(char* path);
