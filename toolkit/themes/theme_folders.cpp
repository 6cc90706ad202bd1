// Theme folders: the user's Themes folder, installing the toolkit's themes into it, theme file reading, and the toolkit language.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/user_folders.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/themes/theme_internal.h"

namespace {

char gToolkitThemes[kKivoPathBufferSize] = "";  // empty: the toolkit folder's "Themes"
// Holds the result of KivoGetThemeFolderPath between calls, so the returned pointer stays valid
// but its text can change with the next call.
char gFolderPath[781] = "";

// The user's Themes folder, without a final '/'.
bool UserThemesPath(char* path, size_t size) {
  // A path cut short by the buffer counts as failure, so no caller works on a truncated folder
  // name.
  char preferences[kKivoPathBufferSize];
  if (KivoGetUserPreferencesPath(preferences, sizeof preferences) != noErr) return false;
  const int n = std::snprintf(path, size, "%s/%s/Themes", preferences, kKivoMakerPreferencesFolder);
  return n > 0 && static_cast<size_t>(n) < size;
}

bool IsFolder(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// a is later than b.
bool Later(const struct stat& a, const struct stat& b) {
  // Whole seconds decide first, nanoseconds only break a tie. Equal times are not later, so a file
  // with the same time as its copy is left alone.
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// Copies the files of one theme folder (the source's current folder) that are
// missing or older in the destination.
void InstallTheme(const char* sourceRoot, const char* destinationRoot, const char* theme) {
  // The theme is entered by its bare name, so the caller must have made the source root the
  // current folder. The roots are also passed as full paths because the file checks and copies
  // below use complete names.
  char source[2 * kKivoPathBufferSize], destination[2 * kKivoPathBufferSize];
  std::snprintf(destination, sizeof destination, "%s/%s", destinationRoot, theme);
  if (!IsFolder(destination) && SystemDependantMakeDir(destination) != 0) return;
  // Each way out from here must pop the path again, as the caller goes on listing its own folder
  // afterwards.
  PushPath();
  if (KivoChdir(theme) != 0) {
    PopPath();
    return;
  }
  DirectoryListing listing;
  // Opening also delivers the first entry, which is why the loop handles the listing before it
  // reads on.
  bool more = KivoOpenDirectory("*.*", 15, &listing) != 0;
  while (more) {
    // Subfolders are skipped, so only the files directly inside a theme are copied.
    if (listing.kind != kKivoEntryFolder) {
      const int a = std::snprintf(source, sizeof source, "%s/%s/%s", sourceRoot, theme, listing.name);
      const int b = std::snprintf(destination, sizeof destination, "%s/%s/%s", destinationRoot, theme, listing.name);
      // A file is copied only if both names fit, the source can be examined, and the destination
      // is missing or older. A user's file with a newer time therefore survives.
      struct stat from, to;
      if (a > 0 && b > 0 && static_cast<size_t>(a) < sizeof source && static_cast<size_t>(b) < sizeof destination &&
          stat(source, &from) == 0 && (stat(destination, &to) != 0 || Later(from, to)))
        KivoCopyFileReplacing(source, destination);
    }
    more = KivoReadDirectory(&listing) != 0;
  }
  KivoCloseDirectory(&listing);
  PopPath();
}

}  // namespace

// Creates the folder if needed and makes it the current one. It stays current on success, so
// callers that need their old folder must push the path first.
bool SetThemeDir() {
  char path[kKivoPathBufferSize];
  if (!UserThemesPath(path, sizeof path)) return false;
  if (!IsFolder(path) && SystemDependantMakeDir(path) != 0) return false;
  return KivoChdir(path) == 0;
}

// Null or an empty path goes back to the toolkit folder's own "Themes". The text is copied, so the
// caller's string need not outlive the call.
void KivoSetToolkitThemesFolder(const char* path) {
  std::snprintf(gToolkitThemes, sizeof gToolkitThemes, "%s", path ? path : "");
}

void KivoInstallThemes() {
  char destination[kKivoPathBufferSize], source[kKivoPathBufferSize];
  if (!UserThemesPath(destination, sizeof destination)) return;
  PushPath();
  // Called here so that the destination exists; the current folder moves on to the source right
  // after.
  if (!SetThemeDir()) {
    PopPath();
    return;
  }
  bool entered;
  if (gToolkitThemes[0])
    entered = KivoChdir(gToolkitThemes) == 0;
  else
    entered = KivoUseToolkitFolder(kKivoApplicationFolder) == noErr && KivoChdir("Themes") == 0;
  // The source path is read back from the current folder, so both ways of entering it give
  // InstallTheme the same kind of root.
  if (!entered || !KivoGetCwd(source, sizeof source)) {
    PopPath();
    return;
  }
  DirectoryListing listing;
  bool more = KivoOpenDirectory("*.*", 15, &listing) != 0;
  while (more) {
    char setup[kKivoPathBufferSize];
    // A folder counts as a theme only if it holds a Setup.txt; other folders and loose files are
    // passed over.
    const int n = std::snprintf(setup, sizeof setup, "%s%cSetup.txt", listing.name, '/');
    if (listing.kind == kKivoEntryFolder && n > 0 && n < static_cast<int>(sizeof setup) && KivoFileExists(setup))
      InstallTheme(source, destination, listing.name);
    more = KivoReadDirectory(&listing) != 0;
  }
  KivoCloseDirectory(&listing);
  PopPath();
}

// The path ends in '/', so a file name can be appended directly. The result is a shared buffer:
// copy it to keep it past the next call.
const char* KivoGetThemeFolderPath() {
  char themes[kKivoPathBufferSize];
  if (UserThemesPath(themes, sizeof themes) && IsFolder(themes))
    if (std::snprintf(gFolderPath, sizeof gFolderPath, "%s%c%s%c", themes, '/', KivoGetThemeName(), '/') >=
        static_cast<int>(sizeof gFolderPath))
      gFolderPath[0] = 0;  // a path that does not fit is no path
  return gFolderPath;
}

// The caller owns the returned handle and must dispose it. Null means the file could not be
// opened, measured or read in full.
Handle KivoReadFileToHandle(const char* path) {
  FILE* file = path ? KivoFOpen(path, "rb") : nullptr;
  if (!file) return nullptr;
  Handle data = nullptr;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    // The limit keeps the size within the int32_t that NewHandle takes. A size of 0 is allowed and
    // skips the read, so an empty file is not treated as a read error.
    if (size >= 0 && size < 0x7FFFFFFF && std::fseek(file, 0, SEEK_SET) == 0) {
      data = NewHandle(static_cast<int32_t>(size), FourCC("Asl1"));
      if (data && size > 0 && std::fread(*data, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
        DisposeHandle(data);
        data = nullptr;
      }
    }
  }
  std::fclose(file);
  return data;
}

bool KivoIsJapanese() { return KivoGetLanguage() == 5; }

// Returns only if the resource file opens; otherwise it shows the message and ends the program.
// The current folder is restored before either outcome.
void KivoCheckInitResFile() {
  PushPath();
  const bool found = KivoUseToolkitFolder(kKivoSystemFilesFolder) == noErr && OpenResFile("DAriz.rsr") >= 0;
  PopPath();
  if (found) return;
  KivoErrorMessage("Le fichier 'Dariz.rsr' est introuvable.");
  std::exit(1);
}
