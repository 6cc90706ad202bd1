// Appending to a request file that its reader takes away whole: the writer's side of the command files.
#pragma once

#include <cstddef>

#include "toolkit/base/types.h"

// Appends the bytes as one write to the file, creating it (mode 0600), under
// an exclusive lock. A reader renames the file away and then locks it before
// reading: when the name no longer leads to the file opened, the writer
// opens the new one, so no line lands in a file already read. The file is
// opened as every file of the program's own is (KivoOpenFileToWrite,
// toolkit/base/file_writes.h): a pipe, a device, a folder or a link at its
// name is refused at once, never waited on nor written through. False, with
// the reason in *error when given (errno tells why for
// kKivoFileUnwritableErr), when the line was not appended.
bool KivoAppendLocked(const char* path, const char* bytes, size_t length, OSErr* error = nullptr);
