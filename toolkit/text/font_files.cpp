// Font files of the application's "Fonts" folder: loading into the private fontconfig configuration, their table entries and the loaded-file list.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text_internal.h"

namespace {

// One loaded file: the name as given, the name cut at its first '.', the full
// path (three blocks tagged 'lfnt').
struct LoadedFile {
  char* name;
  char* stem;
  char* path;
};
static_assert(sizeof(LoadedFile) == 24);

Handle gLoaded = nullptr;  // LoadedFile[], tag 'tfft'
char gFontsFolder[1024];   // empty: the application folder's "Fonts"

char* CopyBlock(const char* text, size_t length) {
  char* block = KivoNewBlock(static_cast<int32_t>(length + 1), FourCC("lfnt"));
  if (block) {
    std::memcpy(block, text, length);
    block[length] = 0;
  }
  return block;
}

void RecordLoaded(const char* name, const char* path) {
  if (!gLoaded && !(gLoaded = NewHandle(0, FourCC("tfft")))) return;
  const char* dot = std::strchr(name, '.');
  LoadedFile f{CopyBlock(name, std::strlen(name)), CopyBlock(name, dot ? static_cast<size_t>(dot - name) : std::strlen(name)),
               CopyBlock(path, std::strlen(path))};
  PtrAndHand(&f, gLoaded, sizeof f);
}

bool HasFontExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (!dot) return false;
  std::string ext(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "ttf" || ext == "otf" || ext == "ttc";
}

}  // namespace

void KivoSetFontsFolder(const char* path) {
  std::snprintf(gFontsFolder, sizeof gFontsFolder, "%s", path ? path : "");
}

void KivoGetFontsFolder(char* path, int32_t size) {
  if (size <= 0) return;
  if (gFontsFolder[0]) {
    std::snprintf(path, static_cast<size_t>(size), "%s%s", gFontsFolder,
                  gFontsFolder[std::strlen(gFontsFolder) - 1] == '/' ? "" : "/");
    return;
  }
  char parent[kKivoPathBufferSize];
  if (!KivoGetAppParentPath(parent)) parent[0] = 0;
  std::snprintf(path, static_cast<size_t>(size), "%sFonts/", parent);
}

int16_t KivoLoadFontFile(const char* fileName, int16_t, int16_t folder, bool ownMapping) {
  if (!fileName || !fileName[0]) return -1;
  char path[2048];
  if (folder == kKivoFontsFolder) {
    char base[1024];
    KivoGetFontsFolder(base, sizeof base);
    if (std::snprintf(path, sizeof path, "%s%s", base, fileName) >= static_cast<int>(sizeof path)) return -2;
  } else if (std::snprintf(path, sizeof path, "%s", fileName) >= static_cast<int>(sizeof path)) {
    return -2;
  }
  // A font file is a regular file (judged by the one open of one): a pipe
  // put in the fonts folder would hold the libraries' reads for ever.
  int judged = -1;
  const OSErr refused = KivoOpenRegularFile(path, &judged, nullptr);
  if (refused != noErr) {
    if (refused != fnfErr) SystemDependantLog("Font file '%s' %s: not loaded", path, KivoRegularFileReason(refused));
    return -3;
  }
  close(judged);
  auto* file = reinterpret_cast<KivoFontFile*>(KivoNewBlockClear(sizeof(KivoFontFile), FourCC("lfnt")));
  if (!file) return -4;
  const size_t pathLength = std::strlen(path);
  if (pathLength >= sizeof file->path) {
    KivoDisposeBlock(file);
    return -2;
  }
  std::memcpy(file->path, path, pathLength + 1);
  // fontconfig must read the file (its family), HarfBuzz its metrics, before
  // the configuration takes it.
  KivoFontEntry e{};
  int32_t ascent = 0, descent = 0, leading = 0, width = 0;
  if (!KivoQueryFontFile(path, file->family, sizeof file->family)) {
    KivoDisposeBlock(file);
    return -4;
  }
  if (!KivoMeasureFontFile(path, 0, &ascent, &descent, &leading, &width) ||
      !KivoAddFontFileToConfig(path, file->family, sizeof file->family)) {
    KivoDisposeBlock(file);
    return -5;
  }
  // The entry is named for the file, cut at its last '.'.
  const char* slash = std::strrchr(fileName, '/');
  const char* leaf = slash ? slash + 1 : fileName;
  const char* dot = std::strrchr(leaf, '.');
  const size_t length = std::min(dot ? static_cast<size_t>(dot - leaf) : std::strlen(leaf), sizeof e.name - 1);
  std::memcpy(e.name, leaf, length);
  std::memcpy(e.fullName, leaf, length);
  e.ascent = ascent;
  e.descent = descent;
  e.leading = leading;
  e.maxWidth = width;
  e.number = kKivoNoFontNumber;
  e.codePage = ownMapping ? 0 : 1;
  e.graphicsFont = file;
  if (!KivoAddFont(&e)) KivoDisposeBlock(file);  // already in the table: the file is still usable by name
  RecordLoaded(fileName, path);
  return 0;
}

int32_t KivoLoadApplicationFonts() {
  char folder[1024];
  KivoGetFontsFolder(folder, sizeof folder);
  DIR* dir = opendir(folder);
  if (!dir) return 0;
  std::vector<std::string> names;
  while (const dirent* d = readdir(dir))
    if (d->d_name[0] != '.' && HasFontExtension(d->d_name)) names.emplace_back(d->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  int32_t loaded = 0;
  for (const std::string& name : names) {
    // Symbol and music fonts map their bytes themselves.
    const bool own = name.rfind("STambrel", 0) == 0 || name.rfind("Tambrel", 0) == 0;
    if (KivoLoadFontFile(name.c_str(), 0, kKivoFontsFolder, own) == 0) ++loaded;
  }
  return loaded;
}

int32_t KivoCountLoadedFontFiles() {
  return gLoaded ? GetHandleSize(gLoaded) / static_cast<int32_t>(sizeof(LoadedFile)) : 0;
}

void KivoDisposeLoadedFontFiles() {
  if (!gLoaded) return;
  auto* f = reinterpret_cast<LoadedFile*>(*gLoaded);
  for (int32_t i = 0; i < KivoCountLoadedFontFiles(); ++i) {
    KivoDisposeBlock(f[i].name);
    KivoDisposeBlock(f[i].stem);
    KivoDisposeBlock(f[i].path);
  }
  DisposeHandle(gLoaded);
  gLoaded = nullptr;
}
