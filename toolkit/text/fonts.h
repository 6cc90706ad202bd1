// The font table: stable font numbers and names, metrics in thousandths of an em, classic-number relations, font files and fontconfig name matching.
#pragma once

#include "toolkit/base/types.h"

// A font loaded from a file: the family the file declares (the name the text
// engine knows it by) and the file's full path. Block tag 'lfnt'.
struct KivoFontFile {
  char family[256];
  char path[1024];
};

// One font of the table.
struct KivoFontEntry {
  uint16_t number;        // 0xFFFF handed to KivoAddFont: not assigned yet
  char name[256];         // family name (Mac Roman, zero-terminated): key of every search
  char fullName[1024];    // a second copy of the name
  int32_t ascent;         // thousandths of the em (the font at size 1000), descent positive
  int32_t descent;
  int32_t leading;
  int32_t maxWidth;       // width of the font's bounding box
  uint8_t codePage;       // one-byte text converts with the language code page
  uint8_t privateUse;     // one-byte text maps to U+F000 + byte
  uint8_t kind;           // 0 for every font (read nowhere)
  uint32_t kindWord;      // 1 for every font (read nowhere)
  KivoFontFile* graphicsFont;  // file fonts only; null for system families
};

constexpr uint16_t kKivoNoFontNumber = 0xFFFF;
constexpr uint16_t kKivoFirstSymbolFont = 0xF000;
// The music font's number (its "Fontes" code).
constexpr int16_t kKivoMusicFontNumber = static_cast<int16_t>(0xF5FE);

// Builds the table from the system's font families (sorted, so numbers are
// the same from run to run) and relates the classic numbers.
void AddOneFont();
// Appends a filled entry and numbers it; returns false when a font of that
// name already has a number (the entry is not added) or memory runs out.
bool KivoAddFont(KivoFontEntry* entry);
bool KivoAddDefaultFont(int16_t id, const char* name);
void KivoUpdateFontRelations();
int16_t KivoGetFontNumber(const char* name);
KivoFontEntry* KivoFindFontByName(const char* name);
int32_t KivoFontIndex(int16_t number);
KivoFontEntry* KivoGetFontEntry(int16_t number);
const char* KivoGetFontName(int16_t number);
// ascent, descent, maximum width, leading at the size (0 means 12).
void KivoGetFontMetrics(int16_t number, float out[4], float size);
bool KivoDefaultFontName(int16_t language, char* name);
int16_t KivoInitFontCodes();
// The entry of the name: exact, only an entry of that very name (case and
// accents ignored) or null; otherwise as KivoFindFontByName, substitutes and
// the default entry included.
KivoFontEntry* KivoFindFontRecord(const char* name, bool exact);
// Whether the name is a font of the table or a metric-compatible alias of
// one (no generic fallback).
bool KivoFontIsInstalled(const char* name);
// Adds a copy of the entry under another name, drawn with the entry's font;
// false when that name is already numbered or memory runs out.
bool KivoAddFontRecord(const KivoFontEntry* entry, const char* name);
// Whether the platform has a font of its own for Japanese text: not on this one.
bool KivoHasNativeJapaneseFont();
// The platform's font of a theme role ("kThemeSystemFont",
// "kThemeSmallSystemFont", ...): the desktop's sans-serif family through
// fontconfig, its point size for the role and its style. False for any other
// role or when no family can be had. name holds 256 bytes; outputs may be null.
bool KivoThemeFontToNSFont(const char* role, char* name, uint16_t* size, uint8_t* style);

void KivoDisposeFontTable();
void KivoSetAddingFont(bool adding);
int32_t KivoCountFonts();
// The entry at a table index, or null.
KivoFontEntry* KivoFontAt(int32_t index);
// Classic name: the font number of a name (GetFNum's toolbox spelling).
void GetFNum(const char* name, int16_t* number);
// Classic name: the font's name as a Pascal string, empty when the number has
// none (or there is no table); number 1 is read as 3, as TextFont stores it.
void GetFontName(int16_t number, Str255 name);

// The "Fontes" section: font-name keys with a hexadecimal number. Held for
// the session; KivoInitFontCodes writes the defaults. Read copies at most
// size - 1 bytes and a 0; a missing key gives the default.
void KivoGetFontCode(const char* name, const char* fallback, char* out, int32_t size);
void KivoWriteFontCode(const char* name, const char* code);
void KivoClearFontCodes();

// Font files (font_files.cpp). Folder selector 1 is the application
// folder's "Fonts" subfolder; 0 takes the file name as a full path.
constexpr int16_t kKivoFontsFolder = 1;
int16_t KivoLoadFontFile(const char* fileName, int16_t unused, int16_t folder, bool ownMapping);
// Loads every .ttf/.otf file of the application's "Fonts" folder, the
// music font with its own mapping; returns the count loaded.
int32_t KivoLoadApplicationFonts();
// Where the application's fonts are; tests point it elsewhere. Null restores
// the default (the application folder's "Fonts").
void KivoSetFontsFolder(const char* path);
void KivoGetFontsFolder(char* path, int32_t size);
int32_t KivoCountLoadedFontFiles();
void KivoDisposeLoadedFontFiles();

// fontconfig (font_matching.cpp).
// The installed family that fontconfig puts in place of a name: strict asks
// only the metric-compatible aliases (the name's strong bindings), otherwise
// the whole substitution list, generic fallbacks included. False when none
// of them is installed.
bool KivoMatchFontFamily(const char* name, bool strict, char* family, int32_t size);
// Questions KivoMatchFontFamily has put to fontconfig (for the tests: a name
// asked again is answered from what was found the first time).
int32_t KivoFontMatchQueryCount();
// The families of the configuration, sorted, names starting '.' skipped;
// calls back with each, stops when the callback returns false.
void KivoEnumerateFontFamilies(bool (*each)(const char* family, void* data), void* data);
// Metrics of a family (or of a file font's family) in thousandths of the em.
bool KivoMeasureFontFamily(const char* family, int32_t* ascent, int32_t* descent, int32_t* leading,
                           int32_t* maxWidth);
// The family a font file declares; false when fontconfig cannot read it.
bool KivoQueryFontFile(const char* path, char* family, int32_t size);
// Adds a font file to the private configuration; fills its family.
bool KivoAddFontFileToConfig(const char* path, char* family, int32_t size);
// The private fontconfig configuration (system fonts and the files added), an
// FcConfig*; made on first use.
void* KivoFontConfig();
// Forgets the private configuration and the text engine's caches over it.
void KivoResetFontConfig();

// True when the name maps to a font (number out, 0 when none) whose own name
// is exactly the name (case included); false for a null name.
bool KivoFontNameExists(const char* name, int16_t* number);
