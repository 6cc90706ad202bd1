// Appending to a request file that its reader takes away whole: the writer's side of the command files.
#pragma once

#include <cstddef>

// Appends the bytes as one write to the file, creating it (mode 0600), under
// an exclusive lock. A reader renames the file away and then locks it before
// reading: when the name no longer leads to the file opened, the writer
// opens the new one, so no line lands in a file already read.
bool KivoAppendLocked(const char* path, const char* bytes, size_t length);
