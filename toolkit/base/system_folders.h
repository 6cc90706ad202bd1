// Well-known folders of the platform (the part of the system services the file layer needs).
#pragma once

#include "toolkit/base/types.h"

constexpr int16_t kOnSystemDisk = static_cast<int16_t>(0x8000);
constexpr int16_t kLocalDomain = static_cast<int16_t>(0x8003);
constexpr int16_t kUserDomain = static_cast<int16_t>(0x8005);

// Registers the folder of the type in the directory-id table and gives its
// volume number and id; the current folder is unchanged. 0, or -1 for an
// unknown type or a folder that does not exist or can't be entered.
// Types: 'temp' ($TMPDIR or /tmp), 'docs' (~/Documents), 'desk'
// (~/Desktop), 'pref' (the preferences folder: $XDG_CONFIG_HOME or ~/.config).
OSErr FindFolder(int16_t domain, OSType type, Boolean create, int16_t* volumeNumber, int32_t* directoryId);
OSErr SystemDependantFindFolder(int16_t domain, OSType type, Boolean create, int16_t* volumeNumber,
                                int32_t* directoryId);
