// Files read for their contents (a page, an image): opened only when the name stands for a regular file, with the size a reader may read.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/base/system_services.h"  // fnfErr
#include "toolkit/base/types.h"

// Why a file to be read was refused, besides fnfErr (nothing of that name),
// kKivoFileUnreadableErr and kKivoNameTooLongErr. A device is read without end (/dev/zero), a
// pipe or a socket keeps its reader waiting on a writer that may never come,
// and a folder holds no bytes of its own: none of them is a file's contents.
constexpr OSErr kKivoFolderNotFileErr = -9560;
constexpr OSErr kKivoDeviceNotFileErr = -9561;
constexpr OSErr kKivoPipeNotFileErr = -9562;     // a FIFO or a socket
constexpr OSErr kKivoFileUnreadableErr = -9563;  // there, but it can't be opened for reading (its rights)
// A path or a name longer than the system takes (ENAMETOOLONG), or than the
// program keeps: not "not found", for the file may well be there.
constexpr OSErr kKivoNameTooLongErr = -9564;

// Opens the file for reading when it is a regular file: noErr, its
// descriptor and its size in bytes (when `size` is given), the one bound of
// every read of it. A name that stands for anything else is refused before
// any open (opening a device can act on it: a tape rewinds when closed);
// the open does not wait (a FIFO put there meanwhile would hold it for
// ever), and the file is judged again by the descriptor opened: a name
// given another file meanwhile is judged by what was opened. Once kept, the
// descriptor reads as a blocking one. Else the reason above, nothing left
// open.
OSErr KivoOpenRegularFile(const char* path, int* descriptor, int64_t* size);
// The same as a stdio stream opened "rb"; null with *error set (size and
// error may be null).
FILE* KivoFOpenRegularFile(const char* path, int64_t* size, OSErr* error);
// What a reason says of the file, in a few English words for the log and
// the command line ("is a device, not a file").
const char* KivoRegularFileReason(OSErr error);
