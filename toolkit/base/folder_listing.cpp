// Folder listing: the entries of a folder whose names match a wildcard pattern.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "toolkit/base/files.h"

namespace {

// The entry's type settles most cases without a stat. An unknown type or a link needs one, which
// follows the link: a link to a folder is a folder, a dangling one counts as a file.
bool IsFolder(const DirectoryListing* listing, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return false;
  char path[4096];
  const int n = std::snprintf(path, sizeof path, "%s/%s", listing->folder, entry->d_name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return false;
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int16_t KivoOpenDirectory(const char* pattern, uint16_t flags, DirectoryListing* listing) {
  if (!listing) return 0;
  // Cleared before anything can fail, so KivoCloseDirectory after a failed open finds a null
  // stream and does nothing.
  std::memset(listing, 0, sizeof *listing);
  if (!pattern) return 0;
  listing->flags = flags;
  const char* slash = std::strrchr(pattern, '/');
  const char* namePattern = slash ? slash + 1 : pattern;
  if (slash) {
    const size_t n = static_cast<size_t>(slash - pattern) + 1;
    if (n >= sizeof listing->folder) return 0;
    std::memcpy(listing->folder, pattern, n);
    listing->folder[n] = 0;
  } else {
    std::strcpy(listing->folder, "./");
  }
  std::snprintf(listing->pattern, sizeof listing->pattern, "%s", namePattern);
  DIR* stream = opendir(listing->folder);
  if (!stream) return 0;
  listing->stream = stream;
  if (KivoReadDirectory(listing)) return 1;
  KivoCloseDirectory(listing);
  return 0;
}

int16_t KivoReadDirectory(DirectoryListing* listing) {
  if (!listing || !listing->stream) return 0;
  auto* stream = static_cast<DIR*>(listing->stream);
  while (const dirent* entry = readdir(stream)) {
    // Skips "." and ".." as well as hidden names; a recursive caller would otherwise enter the
    // same folder again.
    if (entry->d_name[0] == '.') continue;
    const bool folder = IsFolder(listing, entry);
    // The pattern applies to files alone: with "*.txt" and flags 15 (8 included) a folder "docs"
    // is still listed.
    if (folder ? !(listing->flags & kKivoListFolders) : !KivoMatchWildcard(entry->d_name, listing->pattern)) continue;
    std::snprintf(listing->name, sizeof listing->name, "%s", entry->d_name);
    listing->kind = folder ? kKivoEntryFolder : kKivoEntryFile;
    return 1;
  }
  return 0;
}

int16_t KivoCloseDirectory(DirectoryListing* listing) {
  if (listing && listing->stream) {
    closedir(static_cast<DIR*>(listing->stream));
    listing->stream = nullptr;
  }
  return 1;
}
