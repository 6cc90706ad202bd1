// Colour: the standard palette and colour tables, colour constants, RGB and index colours of the port, nearest-index lookup.
#pragma once

#include "toolkit/graphics/quickdraw.h"

// Colour table: header, then ctSize + 1 entries (room for 257 in the tables
// built here; the entry after the last filled one is black).
struct ColorSpec {
  int16_t value;
  RGBColor rgb;
};
static_assert(sizeof(ColorSpec) == 8);

struct ColorTable {
  uint32_t ctSeed;
  int16_t ctFlags;
  int16_t ctSize;
  ColorSpec ctTable[1];
};
using CTabPtr = ColorTable*;
using CTabHandle = ColorTable**;

// Inverse table: the colour table's seed, the resolution, then n^3 index bytes
// with n = 2^res, red slowest.
struct ITab {
  uint32_t iTabSeed;
  uint16_t iTabRes;
  uint8_t iTTable[1];
};
using ITabHandle = ITab**;

// Palette: a 16-byte header whose first word is the entry count, then 16-byte
// entries {red, green, blue, usage, tolerance, 6 private bytes}.
struct ColorInfo {
  RGBColor ciRGB;
  int16_t ciUsage;
  int16_t ciTolerance;
  int16_t ciPrivate[3];
};
static_assert(sizeof(ColorInfo) == 16);
struct Palette {
  int16_t pmEntries;
  int16_t pmPrivate[7];
  ColorInfo pmInfo[1];
};
using PaletteHandle = Palette**;

constexpr uint32_t kStandardTableSeed = 0x256;
constexpr uint32_t kGreyTableSeed = 0x25E;

// ---------------------------------------------------------------------------
// Standard palette and colour-constant tables (built at start-up).

void KivoInitStandardPalette();
PaletteHandle GetNewPalette(int16_t id);
// Unpacks 'pltt' resource data (big-endian when `swap` is set) into a palette
// handle; null when the data are short or memory is.
PaletteHandle KivoUnpackPalette(Handle resource, bool swap);
// The built-in standard palette in 'pltt' resource form (4112 bytes).
const uint8_t* KivoBuiltinStandardPalette(int32_t* size);

// Tables by port kind (255: white-first greys, 254: black-first greys, other:
// standard); null before start-up or when they could not be made.
CTabHandle KivoGetColorTable(uint16_t kind);
const int16_t* KivoGetColorConstantTable(uint16_t kind);
PaletteHandle KivoGetStandardPalette();
const uint8_t* KivoGetComplementTable();
const uint8_t* KivoGetGreyLevelTable(uint16_t kind);

// ---------------------------------------------------------------------------
// Colour of the current port.

void Index2Color(int32_t index, RGBColor* c);
int32_t Color2Index(const RGBColor* c);
void MakeITable(CTabHandle table, ITabHandle inverse, int16_t res);
// The nearest-entry search behind MakeITable, as a plain function over
// colours: fills n^3 cells (n = 2^res) with the index of the nearest entry.
void KivoBuildInverseCells(const RGBColor* entries, int32_t count, int16_t res, uint8_t* cells);
// The distance that search measures between two colours (hue, saturation and
// value, hue counting most).
int32_t KivoInverseDistance(const RGBColor& a, const RGBColor& b);

void RGBForeColor(const RGBColor* c);
void RGBBackColor(const RGBColor* c);
void OpColor(const RGBColor* c);
void GetForeColor(RGBColor* c);
void GetBackColor(RGBColor* c);
void KivoForeColorRGB(uint16_t red, uint16_t green, uint16_t blue);
void KivoBackColorRGB(uint16_t red, uint16_t green, uint16_t blue);
void KivoForeColorRGB24(uint32_t rgb);
void KivoBackColorRGB24(uint32_t rgb);
void KivoGetIndexedColor(int32_t index, RGBColor* c);
void KivoSetForeColorIndex(uint16_t index);
void KivoSetBackColorIndex(uint16_t index);
uint16_t KivoGetForeColorIndex();
// 0xRRGGBB widened to 16-bit channels (0xFF becomes 0xFFFF).
void KivoColorToRGB(uint32_t rgb, RGBColor* c);

// Classic colour constants.
void ForeColor(int32_t constant);
void BackColor(int32_t constant);

// Dark appearance.
void KivoUpdateDarkMode();
bool KivoIsDarkMode();
uint16_t KivoSetDarkModeRequest(uint16_t value);

// Empty platform procedures of this layer.
void KivoCaretPositionHook(int16_t v, int16_t h, void* caret);
void KivoApplyPendingWindowString(void* window, char* buffer);
int32_t KivoPollPlatformMessage(int32_t kind);
