// Files the program writes by names of its own (its path and command files, the log, the scrap, copies, help pages, downloads): opened for writing, or written whole, only where a regular file or nothing stands at the very name.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toolkit/base/regular_files.h"  // the reasons shared with the reads
#include "toolkit/base/types.h"

// Why a file of the program's own was not written, besides the reasons of
// the reads (kKivoFolderNotFileErr, kKivoDeviceNotFileErr,
// kKivoPipeNotFileErr, kKivoNameTooLongErr). A symbolic link at the name is
// never written through, nor replaced: it may lead to a file of the user's
// (whose bytes a write would overwrite), to /dev/null (a user's way of saying
// "keep none of this"), or to a pipe; it is left as the user made it. A
// link to one of the program's own folders, above the name, is followed.
constexpr OSErr kKivoLinkNotFileErr = -9565;
// A regular file or nothing stands there, and it can't be written all the
// same (its rights or its folder's, a folder missing, a full disk): errno
// says why when the call returns.
constexpr OSErr kKivoFileUnwritableErr = -9566;

// What stands at the name, a final link not followed: noErr for a regular
// file, fnfErr for nothing, else the reason it is not written (nothing is
// opened, so a device is not touched and nothing waits).
OSErr KivoJudgeNameToWrite(const char* path);

// How a file of the program's own is opened for writing.
enum KivoWriteFlags : uint16_t {
  kKivoWriteAppend = 1,    // each write at its end (O_APPEND)
  kKivoWriteTruncate = 2,  // emptied once judged a regular file
  kKivoWriteRead = 4,      // read too (O_RDWR)
  kKivoWriteNoCreate = 8,  // a missing file is not made: fnfErr
};

// The one open of a file of the program's own for writing (appended to or
// kept open: the log, the command files, a program's output): a regular
// file at the very name, or nothing there (then made with `mode`, less the
// umask). Anything else is refused before any open, and judged again by the
// descriptor opened, which is opened without waiting (a FIFO put there
// meanwhile opens at once or not at all) and without following a final
// link; it writes as a blocking one once kept. A descriptor (close-on-exec),
// or -1 with *error the reason (error may be null; errno tells why for
// kKivoFileUnwritableErr). Nothing is logged: the log itself opens so.
int KivoOpenFileToWrite(const char* path, uint16_t flags, mode_t mode, OSErr* error);

// The mode a new file gets: 0666 less the umask.
mode_t KivoNewFileMode();

// A file written whole: into a new file beside the name ("NAME.partial-XXXXXX",
// made with O_EXCL in the same folder and locked while it is written, by
// the procs of KivoSetPartialFileProcs when given), which is renamed over
// the name once every byte is on the disk. What
// stood at the name is never opened: a regular file there is replaced (its
// permissions kept), anything else (a folder, a device, a pipe or socket, a
// link) is left as it stands and the write refused. Each refusal and
// failure is logged with the full path and why.
struct KivoFileWrite {
  FILE* stream;  // where the bytes go
  int fd;        // the new file's own descriptor, which holds its lock
  char path[4096];
  char temporary[4200];
};
// Where a whole-file write makes its new file, and how that file ends: a
// layer above may give its own, which keeps a record of each new file so
// that a later start removes one a kill left (and a stop's signal handler
// the ones being written). Without them the new file is made here, with no
// record.
struct KivoPartialFileProcs {
  // Makes the new file for `path` (new, locked from its first moment, in
  // the same folder) and writes its path into `temporary`: its descriptor,
  // or -1 with errno saying why.
  int (*create)(const char* path, char* temporary, size_t size);
  // Renames it over `path` when `keep` (true when that was done), else
  // removes it; the descriptor is closed either way, errno kept on failure.
  bool (*finish)(int fd, const char* temporary, const char* path, bool keep);
};
// The procs every whole-file write uses from now on (null: the toolkit's own).
void KivoSetPartialFileProcs(const KivoPartialFileProcs* procs);

// Judges the name and makes the new file: its stream, or null with *error
// the reason (error may be null) and nothing made.
FILE* KivoBeginFileWrite(const char* path, KivoFileWrite* write, OSErr* error);
// Flushes the stream onto the disk, judges the name again and renames the
// new file over it: noErr, or the reason, the new file removed and the name
// left as it stood.
OSErr KivoEndFileWrite(KivoFileWrite* write);
// Removes the new file; the name is left as it stood.
void KivoAbandonFileWrite(KivoFileWrite* write);
// The bytes as the whole file at the name (KivoBeginFileWrite, then
// KivoEndFileWrite): noErr or the reason.
OSErr KivoWriteWholeFile(const char* path, const void* bytes, size_t length);

// What a reason says of the name, in a few English words for the log
// ("is a link, not a file").
const char* KivoFileWriteReason(OSErr error);
// Says that the file at the path (from the root: a relative one is taken
// from the current folder) was not written and why, into `text`: a link
// with what it leads to, kKivoFileUnwritableErr with the system's words for
// errno ("'/home/a/.config/x.cmd' is a pipe or a socket, not a file: left as
// it is, not written"). errno is kept.
void KivoDescribeFileNotWritten(const char* path, OSErr error, char* text, size_t size);
// The same into the log.
void KivoLogFileNotWritten(const char* path, OSErr error);
