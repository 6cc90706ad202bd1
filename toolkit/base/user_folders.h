// Where the user's preferences live on this platform.
#pragma once

#include <cstddef>
#include "toolkit/base/types.h"

// The user's preferences folder: $XDG_CONFIG_HOME, or ~/.config when the
// variable is unset or empty. Writes the path without a trailing '/'.
// Returns noErr, or -1 when no path can be had or it does not fit.
OSErr KivoGetUserPreferencesPath(char* path, size_t size);

// The maker's folder inside it.
constexpr const char* kKivoMakerPreferencesFolder = "Velmar Preferences";
