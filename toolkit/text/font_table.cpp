// The font table: entries with stable numbers, the number-to-index cache, classic-number relations, metrics and the "Fontes" codes.
//
// Entries lie one after another in a handle. A number finds its index through
// a 65536-entry cache (-1 unknown), the relation table (classic numbers such
// as 0 or 21 related to fonts that exist) and a walk of the entries. Numbers
// come from the "Fontes" section, from the "Ve " file-name rule, or are
// 1000 + the count of fonts before; the system's families are added in sorted
// order so that the same machine gives the same numbers on every run.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/string_utils.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text_internal.h"

namespace {

// Answers lookups by font number or name from one shared table, so that drawing code gets an
// entry, its metrics or the engine's family name. Adding and relating fonts change the entries and
// relations and then empty the cache, which lookups by number refill. Name lookups go from an
// exact match through fontconfig's substitutes to a default entry. The codes must be in place
// before fonts are added, because an entry takes its number at that moment and later code changes
// do not renumber it. Disposing the table keeps the codes, so a rebuild can use them again.
struct Relation {
  int16_t requested;
  int16_t number;
  int16_t index;
};

struct FontCode {
  char name[256];
  char code[16];
};

struct FontTable {
  Handle entries = nullptr;  // KivoFontEntry[count], tag 'Afn1'
  // Kept apart from the handle's size and raised only after an append succeeds, so a failed add
  // leaves the table as it was.
  int32_t count = 0;
  int32_t* cache = nullptr;  // 65536 indexes, tag 'Afn1'
  Handle relations = nullptr;  // Relation[], tag 'Afn2'
  Handle codes = nullptr;      // FontCode[], tag 'Afn3': the "Fontes" section
  // While true, name searches are exact only and DefaultIndex gives -1, so a font being added is
  // never mistaken for its substitute.
  bool adding = false;
};

FontTable gTable;

constexpr int32_t kCacheEntries = 65536;
constexpr int32_t kMaxFamilies = 2000;

// The pointer goes straight into the handle's block. Growing the handle may move that block, so
// fetch it again after an add instead of keeping it.
KivoFontEntry* Entries() { return gTable.entries ? reinterpret_cast<KivoFontEntry*>(*gTable.entries) : nullptr; }

int32_t RelationCount() {
  return gTable.relations ? GetHandleSize(gTable.relations) / static_cast<int32_t>(sizeof(Relation)) : 0;
}
Relation* Relations() { return gTable.relations ? reinterpret_cast<Relation*>(*gTable.relations) : nullptr; }

void ClearCache() {
  if (!gTable.cache) return;
  for (int32_t i = 0; i < kCacheEntries; ++i) gTable.cache[i] = -1;
}

// Creates whichever of the entry handle and the cache is still absent. If the cache fails, the
// empty handle stays and the next call tries only the cache again.
bool EnsureTable() {
  if (!gTable.entries) {
    gTable.entries = NewHandle(0, FourCC("Afn1"));
    if (!gTable.entries) return false;
  }
  if (!gTable.cache) {
    gTable.cache = reinterpret_cast<int32_t*>(KivoNewBlock(kCacheEntries * 4, FourCC("Afn1")));
    if (!gTable.cache) return false;
    ClearCache();
  }
  return true;
}

// Picks the entry that stands in for an unknown font: the one related to number 0, or entry 0 when
// that relation is absent or has lost its font. -1 means no fallback can be given.
int32_t DefaultIndex() {
  if (gTable.adding || gTable.count <= 0) return -1;
  const Relation* r = Relations();
  for (int32_t i = 0; i < RelationCount(); ++i)
    if (r[i].requested == 0) return r[i].index >= 0 ? r[i].index : 0;
  return 0;
}

// The entry of exactly that name (case and accents ignored), no fallback.
int32_t IndexOfName(const char* name) {
  KivoFontEntry* e = Entries();
  for (int32_t i = 0; i < gTable.count; ++i)
    if (KivoCompareNoCase(e[i].name, name) == 0) return i;
  return -1;
}

// The entry whose engine family is `family` (fontconfig's spelling, UTF-8).
int32_t IndexOfFamily(const char* family) {
  KivoFontEntry* e = Entries();
  for (int32_t i = 0; i < gTable.count; ++i) {
    // A file font is known to the engine by the family its file declares. Other entries compare
    // fullName, which AddFamily leaves in UTF-8, while name is converted to Mac Roman and could
    // miss an accented family.
    const char* f = e[i].graphicsFont ? e[i].graphicsFont->family : e[i].fullName;
    if (KivoCompareNoCase(f, family) == 0) return i;
  }
  return -1;
}

// A name present in the table itself or through a metric-compatible alias
// (strict), or, when not strict, through fontconfig's fallback as well.
int32_t ResolveName(const char* name, bool strict) {
  int32_t index = IndexOfName(name);
  if (index >= 0) return index;
  char family[256];
  // fontconfig may answer with a family that has no entry here, for instance one that could not be
  // measured. Such an answer counts as no match and the search goes on.
  if (KivoMatchFontFamily(name, true, family, sizeof family) && (index = IndexOfFamily(family)) >= 0) return index;
  if (!strict && KivoMatchFontFamily(name, false, family, sizeof family)) return IndexOfFamily(family);
  return -1;
}

// Reads the name's code as hexadecimal: "E100" gives 0xE100. A name without a code gets the
// fallback "-1", which %hx also accepts and turns into 0xFFFF, the same value as
// kKivoNoFontNumber.
uint16_t NumberFromCode(const char* name) {
  char code[80];
  KivoGetFontCode(name, "-1", code, sizeof code);
  unsigned short number = kKivoNoFontNumber;
  if (std::sscanf(code, "%hx", &number) != 1) number = kKivoNoFontNumber;
  return number;
}

// The maker's own font files are named "Ve " and two letters.
int32_t LetterValue(char c) {
  // Maps upper and lower case alike to 0..25: 'A' is 65 + 31 = 96 and 'a' is 97 + 31 = 128, both 0
  // modulo 32. The subtraction below folds remainders 26 to 31 back into that range.
  int32_t v = (static_cast<uint8_t>(c) + 31) % 32;
  if (v >= 26) v -= 26;
  return v;
}

// Callback for the enumeration: false stops it, true goes on. A family that cannot be measured is
// skipped with true, yet it still counts towards the limit.
bool AddFamily(const char* family, void* data) {
  auto* counted = static_cast<int32_t*>(data);
  if (++*counted > kMaxFamilies) {
    KivoErrorMessage("Err #091419a: Too many fonts in system, please check the consistency of your fonts.");
    return false;
  }
  KivoFontEntry e{};
  // The entry was zeroed and one byte is held back, so even a cut name ends in 0.
  std::strncpy(e.fullName, family, sizeof e.fullName - 1);
  std::strncpy(e.name, family, sizeof e.name - 1);
  KivoUTF8ToMacRomanInPlace(e.name, sizeof e.name);
  if (!KivoMeasureFontFamily(family, &e.ascent, &e.descent, &e.leading, &e.maxWidth)) return true;
  if (e.descent < 0) SystemDependantLog("AddOneFont %s\n", e.name);
  e.number = kKivoNoFontNumber;
  e.codePage = 1;
  KivoAddFont(&e);
  return true;
}

}  // namespace

// KivoAddFont clears this flag whenever it returns, so a value set here lasts only until the next
// add.
void KivoSetAddingFont(bool adding) { gTable.adding = adding; }

bool KivoAddFont(KivoFontEntry* entry) {
  gTable.adding = true;
  struct ClearAdding {
    ~ClearAdding() { gTable.adding = false; }
  } clearAdding;  // every path below leaves the flag clear
  if (!entry || !EnsureTable()) return false;
  if (entry->name[0]) {
    const int32_t same = IndexOfName(entry->name);
    // An existing entry numbered 0 does not block the add; any other number under the same name
    // does.
    if (same >= 0 && Entries()[same].number != 0) return false;
  }
  // Works on a copy, so the caller's entry stays untouched on failure and receives only the final
  // number on success.
  KivoFontEntry e = *entry;
  e.kind = 0;
  e.kindWord = 1;
  // The order decides which number wins: a number given by the caller comes before the code, the
  // "Ve " rule overrides both, and the count is used only when nothing else gave one.
  if (e.number == kKivoNoFontNumber) e.number = NumberFromCode(e.name);
  const size_t length = std::strlen(e.name);
  if (length >= 4 && std::strncmp(e.name, "Ve ", 3) == 0)
    e.number = static_cast<uint16_t>(0xEA00 + 26 * LetterValue(e.name[3]) + LetterValue(e.name[4]));
  if (e.number == kKivoNoFontNumber) e.number = static_cast<uint16_t>(1000 + gTable.count);
  // Numbers from 0xF000 up are symbol fonts, whose bytes must not go through the language code
  // page.
  if (e.number >= kKivoFirstSymbolFont) e.codePage = 0;
  if (PtrAndHand(&e, gTable.entries, sizeof e) != noErr) return false;
  ClearCache();
  ++gTable.count;
  entry->number = e.number;
  return true;
}

void AddOneFont() {
  // Starting from an empty table makes the count-based numbers begin again at 1000, and frees the
  // file fonts' records too.
  KivoDisposeFontTable();
  int32_t counted = 0;
  KivoEnumerateFontFamilies(AddFamily, &counted);
  for (const int16_t id : {0, 1, 3, 21}) KivoAddDefaultFont(id, "Helvetica");
  // The first name that resolves ends the chain, so a later spelling is tried only when the
  // earlier ones fail.
  if (!KivoAddDefaultFont(20, "Times") && !KivoAddDefaultFont(20, "Times-Roman") &&
      !KivoAddDefaultFont(20, "Times New Roman"))
    KivoAddDefaultFont(22, "Courier");
  KivoUpdateFontRelations();
}

// Does nothing if a real entry already has the number. Otherwise it relates the id to the closest
// font by name, replacing an earlier relation for that id so there is at most one per id.
bool KivoAddDefaultFont(int16_t id, const char* name) {
  KivoFontEntry* e = Entries();
  for (int32_t i = 0; i < gTable.count; ++i)
    if (e[i].number == static_cast<uint16_t>(id)) return true;
  const int32_t index = name ? ResolveName(name, false) : -1;
  if (index < 0) {
    SystemDependantLog("KivoAddDefaultFont : Can't related id %d to '%s', font not present.\n", id, name ? name : "");
    return false;
  }
  if (!gTable.relations && !(gTable.relations = NewHandle(0, FourCC("Afn2")))) return false;
  const Relation r{id, static_cast<int16_t>(Entries()[index].number), static_cast<int16_t>(index)};
  Relation* existing = Relations();
  for (int32_t i = 0; i < RelationCount(); ++i) {
    if (existing[i].requested == id) {
      existing[i] = r;
      ClearCache();
      return true;
    }
  }
  if (PtrAndHand(&r, gTable.relations, sizeof r) != noErr) return false;
  // A relation is consulted before the entries, so an answer cached earlier for this id could now
  // be wrong.
  ClearCache();
  return true;
}

// Finds each relation's index again from its stored font number. A relation whose font is gone
// keeps -1, which lookups by number skip.
void KivoUpdateFontRelations() {
  Relation* r = Relations();
  KivoFontEntry* e = Entries();
  for (int32_t i = 0; i < RelationCount(); ++i) {
    r[i].index = -1;
    for (int32_t j = 0; j < gTable.count; ++j) {
      if (e[j].number == static_cast<uint16_t>(r[i].number)) {
        r[i].index = static_cast<int16_t>(j);
        break;
      }
    }
  }
  ClearCache();
}

int32_t KivoFontIndex(int16_t number) {
  if (!gTable.entries || !gTable.cache || gTable.count <= 0) return DefaultIndex();
  // Numbers above 0x7FFF arrive negative: 0xE100 comes in as -7936 and must become 57600 to index
  // the cache and match an entry's unsigned number.
  const uint16_t key = static_cast<uint16_t>(number);
  if (gTable.cache[key] >= 0) return gTable.cache[key];
  int32_t found = -1;
  const Relation* r = Relations();
  for (int32_t i = 0; i < RelationCount() && found < 0; ++i)
    if (r[i].requested == number && r[i].index >= 0) found = r[i].index;
  const KivoFontEntry* e = Entries();
  for (int32_t i = 0; i < gTable.count && found < 0; ++i)
    if (e[i].number == key) found = i;
  // The default is returned but not cached, so an unknown number is searched for again each time
  // and follows later changes of the default.
  if (found < 0) return DefaultIndex();
  gTable.cache[key] = found;
  return found;
}

KivoFontEntry* KivoFontAt(int32_t index) {
  if (index < 0 || index >= gTable.count || !gTable.entries) return nullptr;
  return Entries() + index;
}

int32_t KivoCountFonts() { return gTable.count; }

KivoFontEntry* KivoGetFontEntry(int16_t number) { return KivoFontAt(KivoFontIndex(number)); }

const char* KivoGetFontName(int16_t number) {
  const KivoFontEntry* e = KivoGetFontEntry(number);
  return e ? e->name : nullptr;
}

// Outside an add, an unknown name yields the default entry, so a non-null result does not prove
// the font exists. KivoFontIsInstalled answers that question.
KivoFontEntry* KivoFindFontByName(const char* name) {
  if (!name || !gTable.entries) return nullptr;
  const int32_t index = gTable.adding ? IndexOfName(name) : ResolveName(name, true);
  return KivoFontAt(index >= 0 ? index : DefaultIndex());
}

int16_t KivoGetFontNumber(const char* name) {
  if (!gTable.entries || gTable.count == 0) return 0;
  const KivoFontEntry* e = KivoFindFontByName(name);
  return e ? static_cast<int16_t>(e->number) : 0;
}

void GetFNum(const char* name, int16_t* number) {
  if (number) *number = KivoGetFontNumber(name);
}

void GetFontName(int16_t number, Str255 name) {
  if (!name) return;
  name[0] = 0;
  const char* own = KivoGetFontName(number == 1 ? int16_t{3} : number);
  if (!own) return;
  const size_t length = std::min<size_t>(std::strlen(own), 255);
  // A Pascal string: the length byte comes first and no 0 is written after the text.
  name[0] = static_cast<uint8_t>(length);
  std::memcpy(name + 1, own, length);
}

namespace {

// A metric truncated to 16 bits as the table keeps it, held to that range: a
// size read from a picture (1e30, an infinity) must not reach a cast whose
// result is undefined.
float Metric16(float v) {
  // Written as a negated test because NaN fails every comparison and so lands in this branch,
  // where it becomes 0.
  if (!(v > -32768.0f)) return v != v ? 0.0f : -32768.0f;
  return v < 32767.0f ? static_cast<float>(static_cast<int16_t>(v)) : 32767.0f;
}

}  // namespace

void KivoGetFontMetrics(int16_t number, float out[4], float size) {
  const KivoFontEntry* e = KivoGetFontEntry(number);
  if (!e) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  if (size == 0.0f) size = 12.0f;
  // Adding 900 before the truncation rounds up unless the fraction is below about a tenth: ascent
  // 905 at size 12 gives 11.76, so 11, while at size 10 it gives 9.95, so 9.
  out[0] = Metric16((e->ascent * size + 900.0f) * 0.001f);
  out[1] = Metric16((e->descent * size + 900.0f) * 0.001f);
  out[2] = Metric16(e->maxWidth * size * 0.001f);
  out[3] = Metric16(e->leading * size * 0.001f);
  // A small leading would vanish: 33 at size 12 is 0.396, truncated to 0, and is raised to 1 here.
  if (e->leading != 0 && out[3] <= 0.0f) out[3] = 1.0f;
}

bool KivoDefaultFontName(int16_t, char* name) {
  for (const char* candidate : {"Ubuntu", "Tahoma", "Verdana", "Arial"}) {
    // Strict matching matters: a generic substitute for the first candidate would end the search
    // before the later names are tried.
    const int32_t index = ResolveName(candidate, true);
    if (index >= 0) {
      // Copies without a limit, so the caller's buffer must hold 256 bytes, the size of an entry's
      // name.
      std::strcpy(name, Entries()[index].name);
      return true;
    }
  }
  return false;
}

void KivoDisposeFontTable() {
  KivoFontEntry* e = Entries();
  // The file records are reachable only through the entries, so they must be freed before the
  // entry handle.
  for (int32_t i = 0; i < gTable.count; ++i) KivoDisposeBlock(e[i].graphicsFont);
  DisposeHandle(gTable.entries);
  DisposeHandle(gTable.relations);
  KivoDisposeBlock(gTable.cache);
  gTable.entries = nullptr;
  gTable.relations = nullptr;
  gTable.cache = nullptr;
  gTable.count = 0;
  gTable.adding = false;
}

KivoFontEntry* KivoFindFontRecord(const char* name, bool exact) {
  if (!name || !gTable.entries) return nullptr;
  if (exact) return KivoFontAt(IndexOfName(name));
  return KivoFindFontByName(name);
}

bool KivoFontIsInstalled(const char* name) { return name && name[0] && gTable.entries && ResolveName(name, true) >= 0; }

bool KivoAddFontRecord(const KivoFontEntry* entry, const char* name) {
  if (!entry || !name) return false;
  KivoFontEntry copy = *entry;
  // The copy draws through the same engine family; the file record stays the
  // original entry's (the table frees it once).
  if (copy.graphicsFont) std::snprintf(copy.fullName, sizeof copy.fullName, "%s", copy.graphicsFont->family);
  copy.graphicsFont = nullptr;
  std::snprintf(copy.name, sizeof copy.name, "%s", name);
  // Dropping the original's number lets KivoAddFont choose one for the new name, from its own code
  // if it has one.
  copy.number = kKivoNoFontNumber;
  return KivoAddFont(&copy);
}

const char* KivoEngineFamily(int16_t number) {
  if (number == 0) number = 3;
  const KivoFontEntry* e = KivoGetFontEntry(number);
  if (!e) return nullptr;
  return e->graphicsFont ? e->graphicsFont->family : e->fullName;
}

// ---------------------------------------------------------------------------
// The "Fontes" section.

namespace {

int32_t CodeCount() { return gTable.codes ? GetHandleSize(gTable.codes) / static_cast<int32_t>(sizeof(FontCode)) : 0; }

FontCode* FindCode(const char* name) {
  auto* c = gTable.codes ? reinterpret_cast<FontCode*>(*gTable.codes) : nullptr;
  for (int32_t i = 0; i < CodeCount(); ++i)
    if (KivoCompareNoCase(c[i].name, name) == 0) return c + i;
  return nullptr;
}

}  // namespace

void KivoGetFontCode(const char* name, const char* fallback, char* out, int32_t size) {
  if (size <= 0) return;
  const FontCode* c = name ? FindCode(name) : nullptr;
  std::snprintf(out, static_cast<size_t>(size), "%s", c ? c->code : fallback);
}

// Overwrites the code of a known name in place, ignoring case, so a name keeps a single record.
// Codes longer than 15 characters are cut.
void KivoWriteFontCode(const char* name, const char* code) {
  if (!name || !code) return;
  if (FontCode* c = FindCode(name)) {
    std::snprintf(c->code, sizeof c->code, "%s", code);
    return;
  }
  if (!gTable.codes && !(gTable.codes = NewHandle(0, FourCC("Afn3")))) return;
  FontCode c{};
  std::snprintf(c.name, sizeof c.name, "%s", name);
  std::snprintf(c.code, sizeof c.code, "%s", code);
  PtrAndHand(&c, gTable.codes, sizeof c);
}

void KivoClearFontCodes() {
  DisposeHandle(gTable.codes);
  gTable.codes = nullptr;
}

int16_t KivoInitFontCodes() {
  static constexpr const char* kCodes[][2] = {
      {"Wingdings", "E000"},        {"PT Dingbats 1", "E001"},   {"PT Dingbats 2", "E002"},
      {"Marlett", "E003"},          {"Times New Roman", "E100"}, {"Symbol", "E101"},
      {"Arial", "E200"},            {"Bermuda Script", "E201"},  {"PT Utah Condensed", "E202"},
      {"Courier New", "E300"},      {"Arial Alternative", "E301"}, {"Arial Alternative Symbol", "E302"},
      {"Germany", "E400"},          {"San Diego", "E500"},       {"US", "E501"},
      {"Times", "E180"},            {"Bookman", "E181"},         {"Palatino", "E182"},
      {"AvantGarde", "E280"},       {"Helvetica", "E281"},       {"Helvetica-Narrow", "E282"},
      {"NewCenturySchlbk", "E283"}, {"ZapfChancery", "E480"},    {"ZapfDingbats", "E580"},
      {"Tambrel", "F5FF"},          {"STambrel", "F5FE"},
  };
  for (const auto& [name, code] : kCodes) {
    char current[80];
    KivoGetFontCode(name, "", current, sizeof current);
    // Only absent or short codes are filled in: a four-digit code written earlier survives, so
    // calling this again is harmless to it.
    if (std::strlen(current) < 4) KivoWriteFontCode(name, code);
  }
  return 1;
}
