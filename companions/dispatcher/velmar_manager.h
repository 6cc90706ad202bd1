// The file-open dispatcher VelmarManager: each open or print request for a
// document becomes one line of the command file of the document's kind, in
// the user's preferences folder, and the application serving that kind is
// started to read it.
#pragma once

#include <cstddef>
#include <cstdint>

// Results of AddCommand.
constexpr int16_t kDispatchLaunched = 0;       // line appended, application started
constexpr int16_t kDispatchNoApplication = 1;  // line appended, no application found: it waits there
constexpr int16_t kDispatchRefusedPath = -1;   // empty, too long, or holding a control character
constexpr int16_t kDispatchNoPreferences = -2; // no preferences folder
constexpr int16_t kDispatchCantWrite = -3;     // the command file can't be opened or written

// Longest document path a request line carries, as long as the reader takes
// (the longest path the system takes): the application says why a path
// longer than it keeps is not opened.
constexpr size_t kDispatchMaxPath = 4095;
// At most this many bytes of an application path file are read.
constexpr size_t kDispatchMaxAppPath = 512;

// The command files of one document kind.
struct DispatchKind {
  const char* requestFile;   // appended
  const char* appPathFile;   // written by the serving application at its start
  const char* fallbacks[3];  // applications looked for by name, in order (null-ended)
};

// The row of the document's kind: "pdf", then "lfs", else the third.
const DispatchKind& DispatchKindOf(const char* path);
// The row whose applications include `name` (an application's desktop entry
// sends every document it registers there); null when none serves it.
const DispatchKind* DispatchKindServing(const char* name);

// True when ext is shorter than path, the path ends with ext (ignoring case)
// and the character before it is '.'.
bool cmp_extension(const char* path, const char* ext);

// The preferences folder (created when missing). 1, or 0 when there is none.
int GetPathUserPreferences(char* buffer, size_t size);
// The path of the file of the preferences folder whose name matches fileName
// without regard to case (an exact match first); when none exists, the path
// under fileName itself. 1, or 0 when there is no preferences folder.
int GetPreferenceFilePath(const char* fileName, char* buffer, size_t size);
// An application path file's text: at most 512 bytes, NUL bytes skipped.
// Returns the length written (buffer holds at least 513 bytes).
size_t ExtractAppPath(const uint8_t* data, size_t size, char* buffer, size_t bufferSize);
// Reads the application path file of the preferences folder into buffer. 1,
// or 0 when the folder or the file is missing or empty, or when its name
// stands for no regular file (a pipe, a device, a folder: logged).
int GetPathApp(const char* fileName, char* buffer, size_t size);

// The program of an application folder: "<path>.app" when that folder
// exists, else "<path>", followed by "/bin/<last component of path>".
// Starts it (no shell, not waited for) and returns 1, or 0 when it is not an
// executable file or can't start.
int LaunchApp(const char* path);
// Starts the application serving the kind: the one its path file names,
// else the first of its fallbacks found by LaunchAppInAppFolder. 1 when one
// started, else 0.
int StartServingApp(const DispatchKind& kind);
// LaunchApp on the application named so in the Applications folders: the one
// of this installation ("<prefix>/lib/velmar", beside the program's "bin"),
// then the user's ("~/.local/lib/velmar").
int LaunchAppInAppFolder(const char* name);
// True when a regular file that opens for reading stands at the path.
bool FileExist(const char* path);

// Appends "<verb> <absolute path>\n" to the request file of the document's
// kind and starts its serving application (or a fallback). Every result but
// kDispatchLaunched is said on standard error and in the log.
int16_t AddCommand(const char* verb, const char* path);
// The same with the row given (null: by the document's kind).
int16_t AddCommandFor(const DispatchKind* kind, const char* verb, const char* path);
