// The platform's fonts of the theme roles, found through fontconfig, and the Japanese-font question.
#include <cstdio>
#include <cstring>

#include "toolkit/base/string_utils.h"
#include "toolkit/text/fonts.h"

namespace {

struct Role {
  const char* name;
  const char* family;  // what fontconfig is asked for
  uint16_t size;       // points
  uint8_t style;
};

// The desktop's interface family at the sizes of the classic control sizes.
constexpr Role kRoles[] = {
    {"kThemeSystemFont", "sans-serif", 13, 0},          {"kThemeEmphasizedSystemFont", "sans-serif", 13, 1},
    {"kThemeSmallSystemFont", "sans-serif", 11, 0},     {"kThemeSmallEmphasizedSystemFont", "sans-serif", 11, 1},
    {"kThemeMiniSystemFont", "sans-serif", 9, 0},       {"kThemeApplicationFont", "sans-serif", 12, 0},
    {"kThemeLabelFont", "sans-serif", 10, 0},           {"kThemeMenuTitleFont", "sans-serif", 13, 0},
};

}  // namespace

bool KivoHasNativeJapaneseFont() { return false; }

bool KivoThemeFontToNSFont(const char* role, char* name, uint16_t* size, uint8_t* style) {
  if (!role) return false;
  for (const Role& r : kRoles) {
    if (std::strcmp(r.name, role) != 0) continue;
    char family[256];
    if (!KivoMatchFontFamily(r.family, false, family, sizeof family)) return false;
    // A hidden family (a name starting '.') is not shown by name.
    if (name) std::snprintf(name, 256, "%s", family[0] == '.' ? "Geneva" : family);
    if (size) *size = r.size;
    if (style) *style = r.style;
    return true;
  }
  return false;
}
