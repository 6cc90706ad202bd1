// The dispatcher's command files: which file a document's request goes to,
// where the preferences folder is, and how the application path file is read.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "companions/dispatcher/velmar_manager.h"
#include "toolkit/base/files.h"
#include "toolkit/base/user_folders.h"

namespace {

// DispatchKindOf picks rows by position, so the order is fixed: pdf, lfs, then everything else.
// StartServingApp tries each row's names from left to right and skips nulls.
const DispatchKind kKinds[] = {
    {"VelmarManagerPdf.cmd", "VelmarManagerAppPDF.cmd", {"Sorvane Pro", "Sorvane", nullptr}},
    {"VelmarManagerLfs.cmd", "VelmarManagerAppLFS.cmd", {"ZInT", nullptr, nullptr}},
    {"VelmarManagerVlr.cmd", "VelmarManagerAppVlr.cmd", {"Tessaly", "Lirano", "Vorlino"}},
};

// The terminating NUL counts, so a 10-character text needs a size of at least 11. On failure the
// buffer is left untouched rather than given a cut path.
bool Fits(const std::string& text, char* buffer, size_t size) {
  if (!buffer || text.size() >= size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

const DispatchKind& DispatchKindOf(const char* path) {
  if (cmp_extension(path, "pdf")) return kKinds[0];
  if (cmp_extension(path, "lfs")) return kKinds[1];
  // A null path ends here too, because cmp_extension answers false for it.
  return kKinds[2];
}

const DispatchKind* DispatchKindServing(const char* name) {
  if (!name) return nullptr;
  // Names are compared exactly, case included. The pointer returned leads into the static table,
  // so it stays valid and is not to be freed.
  for (const DispatchKind& kind : kKinds)
    for (const char* application : kind.fallbacks)
      if (application && std::strcmp(application, name) == 0) return &kind;
  return nullptr;
}

bool cmp_extension(const char* path, const char* ext) {
  if (!path || !ext) return false;
  const size_t pathLength = std::strlen(path);
  const size_t extLength = std::strlen(ext);
  // This keeps tail[-1] inside the path: "pdf" alone is refused, while for "a.pdf" the tail starts
  // at index 2 and the dot is at index 1.
  if (extLength >= pathLength) return false;
  const char* tail = path + pathLength - extLength;
  return tail[-1] == '.' && strcasecmp(tail, ext) == 0;
}

int GetPathUserPreferences(char* buffer, size_t size) {
  char folder[4096];
  if (KivoMakeUserPreferencesPath(folder, sizeof folder) != noErr) return 0;
  return Fits(folder, buffer, size) ? 1 : 0;
}

int GetPreferenceFilePath(const char* fileName, char* buffer, size_t size) {
  char path[4096];
  if (KivoGetPreferenceFilePath(fileName, path, sizeof path) != noErr) return 0;
  return Fits(path, buffer, size) ? 1 : 0;
}

size_t ExtractAppPath(const uint8_t* data, size_t size, char* buffer, size_t bufferSize) {
  if (!buffer || bufferSize == 0) return 0;
  size_t length = 0;
  // The 512 limit counts bytes read, skipped NULs included, while the buffer limit counts bytes
  // kept and leaves one for the terminator. The bytes 'a', 0, 'b' give "ab" and 2.
  for (size_t i = 0; i < size && i < kDispatchMaxAppPath && length + 1 < bufferSize; ++i)
    if (data[i] != 0) buffer[length++] = static_cast<char>(data[i]);
  buffer[length] = 0;
  return length;
}

int GetPathApp(const char* fileName, char* buffer, size_t size) {
  char path[4096];
  if (!buffer || size == 0 || !GetPreferenceFilePath(fileName, path, sizeof path)) return 0;
  buffer[0] = 0;
  FILE* file = KivoFOpenToRead(path, nullptr, nullptr);
  if (!file) return 0;
  uint8_t bytes[kDispatchMaxAppPath];
  const size_t read = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  // A file holding nothing but NUL bytes counts as empty, which sends StartServingApp on to the
  // fallbacks.
  return ExtractAppPath(bytes, read, buffer, size) > 0 ? 1 : 0;
}

bool FileExist(const char* path) {
  if (!path) return false;
  FILE* file = KivoFOpenToRead(path, nullptr, nullptr);
  if (!file) return false;
  std::fclose(file);
  return true;
}
