// fontconfig side of the font table: the private configuration, family enumeration, name matching and font metrics read with HarfBuzz.
//
// The toolkit asks for fonts by the names of another platform (Helvetica,
// Times, Geneva...). fontconfig's substitution rules put metric-compatible
// families in their place with a strong binding (Helvetica -> Nimbus Sans,
// Arial -> Liberation Sans); further down the list come weak generic
// fallbacks. A strict match accepts only the strong ones.
#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "toolkit/text/fonts.h"
#include "toolkit/text/text_internal.h"

namespace {

// What a name matched (found, and the family), remembered per strictness.
struct Match {
  bool found;
  std::string family;
};

struct FontConfigState {
  FcConfig* config = nullptr;
  std::set<std::string> installed;  // folded family names of every font in the configuration
  // Answers of KivoMatchFontFamily: themes and menus ask for the same few
  // names (installed or not) for every item they draw, and each question to
  // fontconfig costs its substitution rules. Forgotten when a font is added,
  // and when names read from files have made it large.
  std::map<std::string, Match> matches[2];
  int32_t queries = 0;
};

FontConfigState& State() {
  static FontConfigState state;
  return state;
}

// fontconfig compares family names ignoring case and blanks.
std::string Fold(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p)
    if (*p != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return out;
}

void AddInstalled(FcFontSet* set) {
  if (!set) return;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    for (int id = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, id, &family) == FcResultMatch; ++id)
      State().installed.insert(Fold(reinterpret_cast<const char*>(family)));
  }
}

FcConfig* Config() {
  FontConfigState& s = State();
  if (!s.config) {
    s.config = FcInitLoadConfigAndFonts();
    if (!s.config) return nullptr;
    AddInstalled(FcConfigGetFonts(s.config, FcSetSystem));
  }
  return s.config;
}

bool Installed(const char* family) { return State().installed.count(Fold(family)) != 0; }

void CopyName(const char* from, char* to, int32_t size) {
  if (size <= 0) return;
  std::strncpy(to, from, static_cast<size_t>(size) - 1);
  to[size - 1] = 0;
}

// The file and face index fontconfig picks for a family.
bool FileOfFamily(const char* family, std::string* path, int* index) {
  FcConfig* config = Config();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    *path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  }
  FcPatternDestroy(match);
  return ok;
}

// Reads a big-endian 16-bit field of a font table.
int32_t ReadBE16(const char* data, uint32_t length, uint32_t offset, bool isSigned) {
  if (offset + 2 > length) return 0;
  const auto v = static_cast<uint16_t>((static_cast<uint8_t>(data[offset]) << 8) | static_cast<uint8_t>(data[offset + 1]));
  return isSigned ? static_cast<int16_t>(v) : v;
}

}  // namespace

void* KivoFontConfig() { return Config(); }

void KivoResetFontConfig() {
  KivoResetSlotTable();
  FontConfigState& s = State();
  if (s.config) FcConfigDestroy(s.config);
  s.config = nullptr;
  s.installed.clear();
}

bool KivoQueryFontFile(const char* path, char* family, int32_t size) {
  if (!path) return false;
  int count = 0;
  FcPattern* query = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path), 0, nullptr, &count);
  if (!query) return false;
  FcChar8* name = nullptr;
  const bool named = FcPatternGetString(query, FC_FAMILY, 0, &name) == FcResultMatch;
  if (named) CopyName(reinterpret_cast<const char*>(name), family, size);
  FcPatternDestroy(query);
  return named;
}

bool KivoAddFontFileToConfig(const char* path, char* family, int32_t size) {
  FcConfig* config = Config();
  if (!config || !KivoQueryFontFile(path, family, size)) return false;
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path))) return false;
  State().installed.insert(Fold(family));
  for (auto& m : State().matches) m.clear();
  KivoResetSlotTable();  // the engine's font map must see the new file
  return true;
}

void KivoEnumerateFontFamilies(bool (*each)(const char* family, void* data), void* data) {
  FcConfig* config = Config();
  if (!config) return;
  FcFontSet* set = FcConfigGetFonts(config, FcSetSystem);
  if (!set) return;
  std::vector<std::string> families;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    for (int id = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, id, &family) == FcResultMatch; ++id) {
      const char* f = reinterpret_cast<const char*>(family);
      if (f[0] != '.') families.emplace_back(f);
    }
  }
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  for (const std::string& f : families)
    if (!each(f.c_str(), data)) break;
}

namespace {

// fontconfig's answer for the name: its strong substitutes (strict), else
// its best match too.
bool MatchFamily(FcConfig* config, const char* name, bool strict, char* family, int32_t size) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  bool found = false;
  FcValue value;
  FcValueBinding binding;
  for (int id = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, id, &value, &binding) == FcResultMatch; ++id) {
    if (value.type != FcTypeString) continue;
    if (strict && binding != FcValueBindingStrong) break;
    const char* f = reinterpret_cast<const char*>(value.u.s);
    if (Installed(f)) {
      CopyName(f, family, size);
      found = true;
      break;
    }
  }
  if (!found && !strict) {
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* f = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, 0, &f) == FcResultMatch) {
        CopyName(reinterpret_cast<const char*>(f), family, size);
        found = true;
      }
      FcPatternDestroy(match);
    }
  }
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

bool KivoMatchFontFamily(const char* name, bool strict, char* family, int32_t size) {
  FcConfig* config = Config();
  if (!config || !name || !name[0]) return false;
  std::map<std::string, Match>& known = State().matches[strict ? 1 : 0];
  if (const auto m = known.find(name); m != known.end()) {
    if (m->second.found) CopyName(m->second.family.c_str(), family, size);
    return m->second.found;
  }
  const bool found = MatchFamily(config, name, strict, family, size);
  ++State().queries;
  if (known.size() >= 256) known.clear();
  known.emplace(name, Match{found, found ? std::string(family) : std::string()});
  return found;
}

int32_t KivoFontMatchQueryCount() { return State().queries; }

bool KivoMeasureFontFile(const char* path, int index, int32_t* ascent, int32_t* descent, int32_t* leading,
                         int32_t* maxWidth) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path);
  if (!blob) return false;
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
  hb_blob_destroy(blob);
  const unsigned upem = hb_face_get_upem(face);
  hb_font_t* font = hb_font_create(face);
  hb_font_set_scale(font, static_cast<int>(upem), static_cast<int>(upem));
  hb_font_extents_t extents{};
  const bool ok = upem > 0 && hb_font_get_h_extents(font, &extents);
  if (ok) {
    const auto thousandths = [upem](int32_t v) { return static_cast<int32_t>(std::lround(v * 1000.0 / upem)); };
    *ascent = thousandths(extents.ascender);
    *descent = thousandths(-extents.descender);
    *leading = thousandths(extents.line_gap);
    hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(head, &length);
    const int32_t xMin = data ? ReadBE16(data, length, 36, true) : 0;
    const int32_t xMax = data ? ReadBE16(data, length, 40, true) : 0;
    *maxWidth = thousandths(xMax - xMin);
    hb_blob_destroy(head);
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  return ok;
}

bool KivoMeasureFontFamily(const char* family, int32_t* ascent, int32_t* descent, int32_t* leading,
                           int32_t* maxWidth) {
  std::string path;
  int index = 0;
  if (!family || !FileOfFamily(family, &path, &index)) return false;
  return KivoMeasureFontFile(path.c_str(), index, ascent, descent, leading, maxWidth);
}
