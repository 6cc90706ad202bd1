// The current theme record, its switches and the window transition and shadow values with their built-in defaults.
#include <cstring>

#include "toolkit/themes/theme_internal.h"
#include "toolkit/themes/themes.h"

namespace {

// Holds the one current theme with its name and answers questions about it from its property list.
// KivoReplaceCurrentTheme and KivoDisposeCurrentTheme change this shared state and release the old
// list; the getters only read it. Window values are searched from specific to general: the kind's
// own entry, the entry for any kind, then built-in values.
KivoTheme* gTheme = nullptr;
char gThemeName[512] = "";
bool gNotClassic = true;

// A false result means no entry was read, so callers preset value.
bool ReadByte(uint32_t index, uint8_t* value) {
  uint32_t size = 1;
  return KivoGetProperty(gTheme, kThemeValueType, index, &size, value) == noErr;
}

struct BuiltInTransition {
  uint32_t kind;
  KivoThemeWindowTransition values;
};

// The values of each kind when neither the kind nor -1 has an entry.
constexpr BuiltInTransition kBuiltInTransitions[] = {
    {10, {1, 100, 0, 100, 75, 0}},  {11, {2, 200, 0, 100, 75, 0}},  {20, {2, 200, 0, 100, 75, 0}},
    {12, {7, 100, 7, 100, 75, 0}},  {13, {0, 100, 0, 100, 75, 0}},  {101, {1, 100, 1, 100, 85, 0}},
    {102, {1, 100, 1, 100, 85, 0}}, {103, {7, 200, 7, 200, 0, 0}},  {104, {7, 200, 7, 200, 0, 0}},
    {105, {7, 100, 7, 100, 200, 0}}, {106, {7, 300, 7, 300, 0, 0}},
};

}  // namespace

// Copies field by field into 16 bytes without gaps, in the machine's byte order. Copying the
// struct whole could bring in padding, since a four-byte field follows a two-byte one at offset 6.
// KivoUnpackWindowTransition must use the same offsets.
void KivoPackWindowTransition(const KivoThemeWindowTransition* t, uint8_t out[16]) {
  std::memcpy(out, &t->firstTransition, 4);
  std::memcpy(out + 4, &t->firstDuration, 2);
  std::memcpy(out + 6, &t->secondTransition, 4);
  std::memcpy(out + 10, &t->secondDuration, 2);
  std::memcpy(out + 12, &t->transparency, 2);
  std::memcpy(out + 14, &t->further, 2);
}

void KivoUnpackWindowTransition(const uint8_t in[16], KivoThemeWindowTransition* t) {
  std::memcpy(&t->firstTransition, in, 4);
  std::memcpy(&t->firstDuration, in + 4, 2);
  std::memcpy(&t->secondTransition, in + 6, 4);
  std::memcpy(&t->secondDuration, in + 10, 2);
  std::memcpy(&t->transparency, in + 12, 2);
  std::memcpy(&t->further, in + 14, 2);
}

KivoTheme* KivoGetCurrentTheme() { return gTheme; }

bool KivoThemeDrawsByHand() {
  uint8_t value = 0;
  // The entry must exist and hold exactly 1.
  return ReadByte(kThemeDrawByHandValue, &value) && value == 1;
}

bool KivoThemePermitsDarkMode() {
  uint8_t value = 0;
  // Here the entry's presence is enough, whatever its value; hand-drawn themes qualify without it.
  return ReadByte(kThemeDarkModeValue, &value) || KivoThemeDrawsByHand();
}

void KivoGetThemeWindowTransition(uint32_t kind, KivoThemeWindowTransition* out) {
  uint8_t packed[16];
  uint32_t size = sizeof packed;
  // An entry of another size is passed over as if absent, so the unpacking reads only complete
  // data.
  if (KivoGetProperty(gTheme, kThemeTransitionType, kind, &size, packed) == noErr && size == sizeof packed) {
    KivoUnpackWindowTransition(packed, out);
    return;
  }
  // Set again because the first call may have changed it.
  size = sizeof packed;
  if (KivoGetProperty(gTheme, kThemeTransitionType, kThemeAnyWindowKind, &size, packed) == noErr &&
      size == sizeof packed) {
    KivoUnpackWindowTransition(packed, out);
    return;
  }
  *out = KivoThemeWindowTransition{0, 100, 0, 100, 0, 0};
  // Kinds outside the table keep the default above; kind 11, for example, gets 2 and 200, then 0
  // and 100, with 75.
  for (const BuiltInTransition& b : kBuiltInTransitions)
    if (b.kind == kind) *out = b.values;
}

void KivoGetThemeWindowEffect(uint32_t windowClass, KivoThemeWindowTransition* out) {
  if (out) KivoGetThemeWindowTransition(windowClass, out);
}

void KivoGetThemeWindowShadow(uint32_t kind, KivoThemeWindowShadow* out) {
  uint32_t size = sizeof *out;
  // Read straight into the caller's struct, so the entry must match its size. The final assignment
  // clears whatever unsuitable data was left there.
  if (KivoGetProperty(gTheme, kThemeShadowType, kind, &size, out) == noErr && size == sizeof *out) return;
  size = sizeof *out;
  if (KivoGetProperty(gTheme, kThemeShadowType, kThemeAnyWindowKind, &size, out) == noErr && size == sizeof *out)
    return;
  *out = KivoThemeWindowShadow{};
}

// Points to the shared buffer, whose text changes with the theme; copy it to keep it.
const char* KivoGetThemeName() { return gThemeName; }
bool KivoThemeIsNotClassic() { return gNotClassic; }

// Takes over theme, which is released at the next replacement or disposal. name may be null but
// must not point into gThemeName, as snprintf doesn't allow overlapping buffers.
void KivoReplaceCurrentTheme(KivoTheme* theme, const char* name) {
  // The desktop picture decoded from the old theme's bytes goes with it.
  KivoDisposeThemeBackgroundPicture();
  if (gTheme) KivoReleasePropertyList(gTheme);
  gTheme = theme;
  // Names longer than 511 characters are cut.
  std::snprintf(gThemeName, sizeof gThemeName, "%s", name ? name : "");
  gNotClassic = KivoCompareNoCase(gThemeName, "Classic") != 0;
}

void KivoDisposeCurrentTheme() {
  KivoDisposeThemeBrushes();
  KivoDisposeThemeBackgroundPicture();
  if (gTheme) KivoReleasePropertyList(gTheme);
  // Cleared so that a later replacement doesn't release the same list again.
  gTheme = nullptr;
  gThemeName[0] = 0;
  gNotClassic = true;
}
