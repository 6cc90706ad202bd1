// System services: well-known folders, Gestalt, the operating-system version,
// opening documents and URLs, sound files, and the platform hooks.
#pragma once

#include "toolkit/base/types.h"

// FindFolder domains: the system disk, the local domain; any other value is
// the user's domain.
constexpr int16_t kOnSystemDisk = static_cast<int16_t>(0x8000);
constexpr int16_t kLocalDomain = static_cast<int16_t>(0x8003);
constexpr int16_t kUserDomain = static_cast<int16_t>(0x8005);

constexpr OSErr gestaltUndefSelectorErr = -5551;
constexpr OSErr fnfErr = -43;

// Finds the folder of a type ('pref', 'docs', 'desk', 'temp', 'fntf', 'logs',
// 'apps', 'aplg', 'macs'), registers it and gives its volume number and
// directory id. 0, or -1 for an unknown type or a folder that can't be
// entered; the current folder is unchanged. With `create` set, a missing
// folder is created first.
OSErr FindFolder(int16_t domain, OSType type, Boolean create, int16_t* vRefNum, int32_t* dirID);
OSErr SystemDependantFindFolder(int16_t domain, OSType type, Boolean create, int16_t* vRefNum, int32_t* dirID);
// The Linux place of a folder type, without a final '/': 0, or -1 for an
// unknown type or a path that does not fit.
OSErr KivoFolderTypePath(int16_t domain, OSType type, char* path, int32_t size);

// System facts of the classic interface.
OSErr Gestalt(OSType selector, int32_t* response);
// (major << 16) + (minor << 8) + patch of VERSION_ID in /etc/os-release
// (else /usr/lib/os-release), read once; 0 is read again next time.
uint32_t SystemDependantGetOSVersion();

// The mode pair: flag 0 and value 1 at launch.
OSErr KivoSetModeGlobals(uint8_t flag, int16_t value);
uint8_t KivoGetModeGlobals(int16_t* value);

// Enters, or creates, each folder of the path in turn; 1, or 0 when one can
// be neither entered nor made. The current folder is the same afterwards.
int32_t KivoMakePathFolders(const char* path);
// 0, or -43 when the rename failed.
OSErr KivoRename(const char* oldPath, const void* unused, const char* newPath);

// Documents and URLs through the desktop's default applications, never a
// shell. 0 when a handler took the document (else -1, or
// kKivoNoApplication when the desktop has no program for it); 1 when one
// took the URL (else 0).
constexpr int32_t kKivoNoApplication = -2;
int32_t SystemDependantOpenDocument(const char* path);
int32_t SystemDependantOpenURL(const char* url);
// Shows the folder that holds the path in the file browser; 1.
int32_t KivoShowInFolder(const char* path);
// The same: 1 when shown, 0 when not, kKivoNoApplication when the desktop
// has no file browser.
int32_t SystemDependantShowInFolder(const char* path);
// Starts playing a sound file (relative to the current folder) and returns at
// once: 1 while it plays, 0 when it can't be read as a sound or no audio
// output can be had.
int32_t SystemDependantPlaySoundFile(const char* path, int32_t unused);
// The sound channel's output: nothing plays on this platform; 0.
int32_t SystemDependantPlaySoundBuffer(const void* data, int32_t length, int32_t parameter);
int32_t SystemDependantStopSound();

// The platform layer's calls, installed at start-up; null members (or a null
// table) leave the headless answers: nothing opens, nothing plays.
struct KivoPlatformServices {
  int32_t (*openDocument)(const char* path);  // 0 when taken, kKivoNoApplication without a program
  int32_t (*openURL)(const char* url);        // 1 when taken
  int32_t (*showInFolder)(const char* path);  // 1 when shown, kKivoNoApplication without a program
  int32_t (*playSoundFile)(const char* path); // 1 when playing
};
void KivoSetPlatformServices(const KivoPlatformServices* services);

// Hooks that other platforms fill and this one leaves empty.
struct EventRecord;
using KivoIdleCallback = void (*)();
void SystemDependantModalIdle();
void SystemDependantSystemMenu(int32_t choice);
void SystemDependantPreEvent();
int32_t SystemDependantSetIdleCallback(KivoIdleCallback callback);  // -1
int16_t SystemDependantEventFilter(const EventRecord* event);      // 0: keep the event
int16_t KivoIsUnixDesktop();                                        // 0
