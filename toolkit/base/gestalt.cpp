// Gestalt answers, the operating-system version and the mode pair.
#include <cstdio>
#include <cstring>

#include "toolkit/base/files.h"
#include "toolkit/base/system_services.h"
#include "toolkit/base/system_services_testing.h"

namespace {

// Answers system queries from fixed data and from the machine's os-release file. Gestalt looks a
// selector up in a constant table, while the system version is read from disk on first demand and
// cached as one packed number. Replacing the file's path clears that cache. The mode pair is plain
// storage that is set and read back together.
struct GestaltAnswer {
  OSType selector;
  int32_t response;
};

constexpr GestaltAnswer kAnswers[] = {
    {1, 1},                     // folder services
    {2, 1},
    {3, 10},
    {FourCC("appr"), 1},
    {FourCC("evnt"), 1},
    {FourCC("apvr"), 0x200},    // appearance version
    {FourCC("cbon"), 0x140},
    {FourCC("drag"), 0},
    {FourCC("qdtf"), 4},
    {FourCC("sysv"), 0x999},    // system version
};

// 0 means not known yet, so a read that found no version is tried again at the next call.
uint32_t gOSVersion = 0;
const char* gOSReleasePath = nullptr;

uint8_t gModeFlag = 0;
int16_t gModeValue = 1;

// VERSION_ID of an os-release file, "12" or "24.04" or "10.13.6", quotes
// optional. 0 when the file or the key is missing.
uint32_t ReadOSRelease(const char* path) {
  FILE* file = KivoFOpenToRead(path, nullptr, nullptr);
  if (!file) return 0;
  char line[256];
  uint32_t version = 0;
  while (std::fgets(line, sizeof line, file)) {
    if (std::strncmp(line, "VERSION_ID=", 11) != 0) continue;
    const char* p = line + 11;
    if (*p == '"' || *p == '\'') ++p;
    // Each part is read with "%d"; a part that can't be read counts 0.
    int parts[3] = {0, 0, 0};
    for (int& part : parts) {
      // "%d" stops at a dot or a closing quote, so neither needs removing.
      if (std::sscanf(p, "%d", &part) != 1) part = 0;
      const char* dot = std::strchr(p, '.');
      if (!dot) break;
      p = dot + 1;
    }
    // Limits each part to one byte so that it can't spill into its neighbour: "10.13.6" packs to
    // 0x0A0D06 and "24.04" to 0x180400.
    auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    version = (clamp(parts[0]) << 16) + (clamp(parts[1]) << 8) + clamp(parts[2]);
    break;
  }
  std::fclose(file);
  return version;
}

}  // namespace

OSErr Gestalt(OSType selector, int32_t* response) {
  for (const GestaltAnswer& answer : kAnswers) {
    if (answer.selector == selector) {
      // An unknown selector leaves *response untouched.
      if (response) *response = answer.response;
      return noErr;
    }
  }
  return gestaltUndefSelectorErr;
}

uint32_t SystemDependantGetOSVersion() {
  if (gOSVersion == 0) {
    if (gOSReleasePath) {
      gOSVersion = ReadOSRelease(gOSReleasePath);
    } else {
      gOSVersion = ReadOSRelease("/etc/os-release");
      // The second location is consulted only when the first gave no version; a path set by
      // KivoSetOSReleasePath has no such fallback.
      if (gOSVersion == 0) gOSVersion = ReadOSRelease("/usr/lib/os-release");
    }
  }
  return gOSVersion;
}

void KivoSetOSReleasePath(const char* path) {
  gOSReleasePath = path;
  gOSVersion = 0;
}

OSErr KivoSetModeGlobals(uint8_t flag, int16_t value) {
  gModeFlag = flag;
  gModeValue = value;
  return noErr;
}

uint8_t KivoGetModeGlobals(int16_t* value) {
  if (value) *value = gModeValue;
  return gModeFlag;
}
