// Where the user's preferences live on this platform.
#pragma once

#include <cstddef>
#include "toolkit/base/types.h"

// A program's first call: the XDG folder variables holding a relative path
// (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME,
// XDG_RUNTIME_DIR) are unset, and the relative entries of XDG_DATA_DIRS and
// XDG_CONFIG_DIRS dropped, as the XDG rule says; so neither the program, the
// libraries it uses nor the programs it starts make folders inside whatever
// folder they stand in.
void KivoIgnoreRelativeXdgFolders();

// The user's preferences folder: $XDG_CONFIG_HOME, or ~/.config when the
// variable is unset, empty or relative. Writes the path without a trailing '/'.
// Returns noErr, or -1 when no path can be had or it does not fit.
OSErr KivoGetUserPreferencesPath(char* path, size_t size);

// The same folder, created (mode 0700) when it is missing. noErr, or -1.
OSErr KivoMakeUserPreferencesPath(char* path, size_t size);
// The path of the file of that folder whose name matches fileName without
// regard to case (an exact match first, then the first match in name order,
// so the choice is stable); when none exists, the path under fileName
// itself. noErr, or -1 when there is no folder or the path does not fit.
OSErr KivoGetPreferenceFilePath(const char* fileName, char* path, size_t size);

// The maker's folder inside it.
constexpr const char* kKivoMakerPreferencesFolder = "Velmar Preferences";
