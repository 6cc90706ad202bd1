// Test seam of the system services: where the operating-system version is read.
#pragma once

// Reads the version from this file from now on (null: the system's files)
// and forgets the kept value.
void KivoSetOSReleasePath(const char* path);
