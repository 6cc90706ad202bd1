// Colour of the current port: RGB and classic-constant setters, index lookups through the inverse table, the indexed palette, dark appearance.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"

namespace {

ITabHandle gInverse = nullptr;
// A one-entry memory for Color2Index: this colour was last looked up and gave gCachedIndex. The
// two change together.
RGBColor gCachedColour{1, 2, 3};
int32_t gCachedIndex = 0;
// Written only by KivoSetForeColorIndex, so it does not follow colours set directly as RGB.
uint16_t gForeIndex = 1;
// 65535 means undecided: the first KivoUpdateDarkMode then replaces it with the platform's answer.
uint16_t gDarkRequest = 65535;
uint16_t gDarkPermission = 0;

struct Hsv {
  int32_t hue;  // -1 when undefined
  int32_t saturation;
  int32_t value;
};

Hsv ToHsv(int32_t red, int32_t green, int32_t blue) {
  const int32_t mx = std::max({red, green, blue});
  const int32_t mn = std::min({red, green, blue});
  if (mx == 0) return Hsv{-1, 0, 0};
  // The shift needs 64 bits, as 65535 << 16 overflows 32. The result runs from 0 for greys to
  // 65536 for full saturation. It is zero only when maximum and minimum are equal, so the return
  // below also keeps the division by their difference from dividing by zero.
  const int32_t saturation = static_cast<int32_t>((static_cast<int64_t>(mx - mn) << 16) / mx);
  if (saturation == 0) return Hsv{-1, 0, mx};
  const float d = 1.0f / static_cast<float>(mx - mn);
  const float rc = static_cast<float>(mx - red) * d;
  const float gc = static_cast<float>(mx - green) * d;
  const float bc = static_cast<float>(mx - blue) * d;
  float h;
  // The hue is counted in sixths of the circle, from 0 to 6, then scaled by 10922.5 to reach
  // 65535. Pure green gives 2, thus 21845, and pure blue gives 4, thus 43690. Pure red takes the
  // first branch and gives 6, thus 65535, the neighbour of 0 on the circle.
  if (mx == red) h = mn == green ? 5.0f + bc : 1.0f - gc;
  else if (mx == green) h = std::min(red, green) < blue ? 3.0f - bc : 1.0f + rc;
  // Blue the maximum: the hue lies between green and blue when red is the
  // minimum, between blue and red otherwise (both halves, or colours that
  // differ only in green would share a hue).
  else h = mn == red ? 3.0f + gc : 5.0f - rc;
  return Hsv{static_cast<int32_t>(h * 10922.5f), saturation, mx};
}

int32_t HsvDistance(const Hsv& a, const Hsv& b) {
  // A grey has no hue to compare, so value and saturation count in full here instead of by half.
  if (a.hue < 0 || b.hue < 0) return std::abs(a.value - b.value) + std::abs(a.saturation - b.saturation);
  int32_t dh = std::abs(a.hue - b.hue);
  // Takes the shorter way round the circle: hues 65535 and 0 are 1 apart, not 65535.
  if (dh > 32768) dh = 65536 - dh;
  return std::abs(a.saturation - b.saturation) / 2 + std::abs(a.value - b.value) / 2 + 2 * dh;
}

uint16_t KindOfCurrentPort() { return qd.thePort ? qd.thePort->kind : 0; }

void StandardEntry(int32_t index, RGBColor* c) {
  PaletteHandle palette = KivoGetStandardPalette();
  if (!palette || index < 0 || index >= (*palette)->pmEntries) {
    *c = RGBColor{0, 0, 0};
    return;
  }
  *c = (*palette)->pmInfo[index].ciRGB;
}

bool SameColour(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

// ---------------------------------------------------------------------------
// Index lookups.

void Index2Color(int32_t index, RGBColor* c) {
  CTabHandle table = KivoGetColorTable(KindOfCurrentPort());
  // ctSize itself is accepted as an index, unlike pmEntries in StandardEntry, which is a count.
  if (!table || index < 0 || index > (*table)->ctSize) {
    *c = RGBColor{0, 0, 0};
    return;
  }
  *c = (*table)->ctTable[index].rgb;
}

// Each cell takes the entry nearest its centre, the lowest index among equals.
// Between two colours with a hue the distance is at least twice their hue
// difference; where one is grey it is at least their value difference. So a
// cell with a hue tries every grey entry, then the entries with a hue in
// order of hue outwards from its own, each side stopping once twice its hue
// step passes the best distance; a grey cell tries the entries in order of
// value outwards from its own, each side stopping once the value step does.
void KivoBuildInverseCells(const RGBColor* entries, int32_t count, int16_t res, uint8_t* cells) {
  const int32_t n = 1 << res;
  if (count <= 0) {
    std::memset(cells, 0, static_cast<size_t>(n) * n * n);
    return;
  }
  // Cells are single bytes and the work arrays hold 256 entries.
  count = std::min<int32_t>(count, 256);
  Hsv hsv[256];
  int32_t parValeur[256], parTeinte[256], gris[256];
  int32_t nbTeintes = 0, nbGris = 0;
  for (int32_t i = 0; i < count; ++i) {
    hsv[i] = ToHsv(entries[i].red, entries[i].green, entries[i].blue);
    parValeur[i] = i;
    if (hsv[i].hue < 0) gris[nbGris++] = i;
    else parTeinte[nbTeintes++] = i;
  }
  std::stable_sort(parValeur, parValeur + count, [&](int32_t a, int32_t b) { return hsv[a].value < hsv[b].value; });
  std::stable_sort(parTeinte, parTeinte + nbTeintes, [&](int32_t a, int32_t b) { return hsv[a].hue < hsv[b].hue; });
  int32_t valeurs[256], teintes[256];
  for (int32_t k = 0; k < count; ++k) valeurs[k] = hsv[parValeur[k]].value;
  for (int32_t k = 0; k < nbTeintes; ++k) teintes[k] = hsv[parTeinte[k]].hue;
  // The middle of a cell's range of 16-bit values. At res 5 a cell spans 2048, so cell 0 stands
  // for 1024 and cell 31 for 64512.
  const auto centre = [res](int32_t c) { return std::min((2 * c + 1) << (15 - res), 65535); };
  for (int32_t r = 0; r < n; ++r) {
    for (int32_t g = 0; g < n; ++g) {
      for (int32_t b = 0; b < n; ++b) {
        const Hsv cell = ToHsv(centre(r), centre(g), centre(b));
        // Larger than any distance HsvDistance can give (at most 131071), so the first entry tried
        // is taken.
        int32_t best = 2000000, index = 0;
        const auto essaie = [&](int32_t i) {
          const int32_t d = HsvDistance(cell, hsv[i]);
          // Entries arrive in value or hue order, not index order, so ties must be settled here
          // for the lowest index to win.
          if (d < best || (d == best && i < index)) {
            best = d;
            index = i;
          }
        };
        if (cell.hue < 0) {
          // The search starts at the first value not below the cell's. With grey entries of values
          // 0, 30000 and 65535 and a cell of 33792, it tries 65535 (31743 off), then 30000 (3792
          // off), and stops before 0, which is 33792 off.
          const int32_t milieu = static_cast<int32_t>(std::lower_bound(valeurs, valeurs + count, cell.value) - valeurs);
          int32_t haut = milieu, bas = milieu - 1;
          while (haut < count || bas >= 0) {
            if (haut < count) {
              // The test is strict: an entry exactly as far as the best may still win with a lower
              // index.
              if (valeurs[haut] - cell.value > best) haut = count;
              else essaie(parValeur[haut++]);
            }
            if (bas >= 0) {
              if (cell.value - valeurs[bas] > best) bas = -1;
              else essaie(parValeur[bas--]);
            }
          }
        } else {
          for (int32_t k = 0; k < nbGris; ++k) essaie(gris[k]);
          // Forward and backward hue steps, around the circle of 65536.
          const int32_t depart =
              static_cast<int32_t>(std::lower_bound(teintes, teintes + nbTeintes, cell.hue) - teintes);
          bool avant = nbTeintes > 0, arriere = nbTeintes > 0;
          for (int32_t pas = 0; pas < nbTeintes && (avant || arriere); ++pas) {
            if (avant) {
              const int32_t k = (depart + pas) % nbTeintes;
              // Hue travelled forwards only, so it grows with each step. An entry nearer the other
              // way round is met by the backward side; trying one twice changes nothing.
              if (2 * ((teintes[k] - cell.hue + 65536) % 65536) > best) avant = false;
              else essaie(parTeinte[k]);
            }
            if (arriere) {
              // The double remainder keeps the position non-negative: with 5 hues, depart 0 and
              // pas 0 it turns -1 into 4.
              const int32_t k = ((depart - 1 - pas) % nbTeintes + nbTeintes) % nbTeintes;
              if (2 * ((cell.hue - teintes[k] + 65536) % 65536) > best) arriere = false;
              else essaie(parTeinte[k]);
            }
          }
        }
        // Red is the most significant coordinate and blue the least; Color2Index reads the cells
        // in the same order.
        cells[(r * n + g) * n + b] = static_cast<uint8_t>(index);
      }
    }
  }
}

int32_t KivoInverseDistance(const RGBColor& a, const RGBColor& b) {
  // Shares the conversion and measure of the cell builder, so its results agree with the choices
  // made in the table. Black against white gives 65535.
  return HsvDistance(ToHsv(a.red, a.green, a.blue), ToHsv(b.red, b.green, b.blue));
}

void MakeITable(CTabHandle table, ITabHandle inverse, int16_t res) {
  if (!table) table = KivoGetColorTable(0);
  if (!inverse) {
    // The shared table is created small on first use and grows below; later calls without a table
    // of their own refill it.
    if (!gInverse) gInverse = reinterpret_cast<ITabHandle>(NewHandle(8, FourCC("Kio1")));
    inverse = gInverse;
  }
  if (!inverse) return;
  if (res < 3 || res > 5) res = 5;
  const int32_t n = 1 << res;
  // Six header bytes, then one byte per cell: 32774 bytes at res 5. Resizing may move the block,
  // so the handle is dereferenced afresh afterwards.
  SetHandleSize(reinterpret_cast<Handle>(inverse), 6 + n * n * n);
  if (MemError() != noErr) return;
  (*inverse)->iTabSeed = table ? (*table)->ctSeed : 0;
  (*inverse)->iTabRes = static_cast<uint16_t>(res);
  RGBColor entries[256];
  int32_t count = 0;
  if (table) {
    count = std::min<int32_t>((*table)->ctSize, 256);
    for (int32_t i = 0; i < count; ++i) entries[i] = (*table)->ctTable[i].rgb;
  }
  KivoBuildInverseCells(entries, count, res, (*inverse)->iTTable);
}

int32_t Color2Index(const RGBColor* c) {
  const uint16_t kind = KindOfCurrentPort();
  const int32_t sum = c->red + c->green + c->blue;
  // Grey ports skip both table and cache, so the cache holds table indices only. White sums to
  // 196605, and 196605 / 768 is 255; kind 255 turns the scale round, giving white 0 and black 255.
  if (kind == 254) return sum / 768;
  if (kind == 255) return 255 - sum / 768;
  if (!gInverse) {
    MakeITable(nullptr, nullptr, 5);
    // An index remembered from before the table was built must not be returned for it.
    gCachedColour = RGBColor{1, 2, 3};
    gCachedIndex = 0;
  }
  if (SameColour(*c, gCachedColour)) return gCachedIndex;
  int32_t index = 0;
  if (gInverse && *gInverse) {
    const int32_t res = (*gInverse)->iTabRes;
    // The resolution comes from the table itself, so the shift always fits its cells. At res 5 the
    // shift is 11 and pure red reads cell 31 * 32 * 32 = 31744.
    const int32_t n = 1 << res, shift = 16 - res;
    index = (*gInverse)->iTTable[((c->red >> shift) * n + (c->green >> shift)) * n + (c->blue >> shift)];
  }
  gCachedColour = *c;
  gCachedIndex = index;
  return index;
}

// ---------------------------------------------------------------------------
// Setters of the current port.

void RGBForeColor(const RGBColor* c) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x1A, c, 6);
  // The index depends on the kind of the current port, so it is worked out while this port is
  // current. The classic constant in fgColor stays as it was.
  port->fgColorIndex = Color2Index(c);
  port->rgbFgColor = *c;
}

void RGBBackColor(const RGBColor* c) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(0x1B, c, 6);
  port->bkColorIndex = Color2Index(c);
  port->rgbBkColor = *c;
}

void OpColor(const RGBColor* c) {
  if (qd.thePort) qd.thePort->opColor = *c;
}

void GetForeColor(RGBColor* c) {
  // Without a port the output is untouched, so callers should give it a value first.
  if (qd.thePort) *c = qd.thePort->rgbFgColor;
}

void GetBackColor(RGBColor* c) {
  if (qd.thePort) *c = qd.thePort->rgbBkColor;
}

void KivoForeColorRGB(uint16_t red, uint16_t green, uint16_t blue) {
  const RGBColor c{red, green, blue};
  RGBForeColor(&c);
}

void KivoBackColorRGB(uint16_t red, uint16_t green, uint16_t blue) {
  const RGBColor c{red, green, blue};
  RGBBackColor(&c);
}

void KivoForeColorRGB24(uint32_t rgb) {
  // Each byte goes into the high half of its component: 0xFF becomes 0xFF00, not 0xFFFF.
  // KivoColorToRGB repeats the byte instead and does reach 0xFFFF.
  KivoForeColorRGB(static_cast<uint16_t>(((rgb >> 16) & 0xFF) << 8), static_cast<uint16_t>(((rgb >> 8) & 0xFF) << 8),
                   static_cast<uint16_t>((rgb & 0xFF) << 8));
}

void KivoBackColorRGB24(uint32_t rgb) {
  KivoBackColorRGB(static_cast<uint16_t>(((rgb >> 16) & 0xFF) << 8), static_cast<uint16_t>(((rgb >> 8) & 0xFF) << 8),
                   static_cast<uint16_t>((rgb & 0xFF) << 8));
}

void KivoColorToRGB(uint32_t rgb, RGBColor* c) {
  *c = RGBColor{static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 257), static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 257),
                static_cast<uint16_t>((rgb & 0xFF) * 257)};
}

void KivoGetIndexedColor(int32_t index, RGBColor* c) { StandardEntry(index, c); }

void KivoSetForeColorIndex(uint16_t index) {
  if (index == 0 || index > 255) index = 1;
  RGBColor colour;
  StandardEntry(index, &colour);
  RGBColor current{0, 0, 0};
  GetForeColor(&current);
  // Setting an equal colour is skipped, which also keeps a recording free of a repeated colour
  // entry.
  if (!SameColour(colour, current)) RGBForeColor(&colour);
  gForeIndex = index;
}

uint16_t KivoGetForeColorIndex() { return gForeIndex; }

void KivoSetBackColorIndex(uint16_t index) {
  if (index == 0 || index > 255) index = 1;
  RGBColor colour;
  StandardEntry(index, &colour);
  RGBColor current{0, 0, 0};
  GetBackColor(&current);
  // No background index is remembered, unlike the foreground.
  if (!SameColour(colour, current)) RGBBackColor(&colour);
}

namespace {
void ApplyConstant(int32_t constant, bool fore) {
  KivoPort* port = qd.thePort;
  if (!port) return;
  const int32_t value = constant;
  if (KivoIsRecordingRaster(port)) KivoPictureAppend(fore ? 0x0E : 0x0F, &value, 4);
  (fore ? port->fgColor : port->bkColor) = constant;
  // Without colour tables only the classic constant is stored; index, RGB colour and alpha keep
  // their old values.
  if (!KivoGetColorTable(0)) return;
  const int16_t* constants = KivoGetColorConstantTable(port->kind);
  CTabHandle table = KivoGetColorTable(port->kind);
  if (!constants || !table) return;
  // Bits 5 to 8 of a classic constant pick the slot: white (30) gives 0, black (33) gives 1 and
  // red (205) gives 6. The mask means a constant table needs 16 entries.
  const int32_t index = constants[(constant >> 5) & 15];
  const RGBColor rgb = (*table)->ctTable[index].rgb;
  if (fore) {
    port->fgColorIndex = index;
    port->rgbFgColor = rgb;
    // Classic colours are opaque; the RGB setters leave the alpha alone.
    port->foreAlpha = 255;
  } else {
    port->bkColorIndex = index;
    port->rgbBkColor = rgb;
    port->backAlpha = 255;
  }
}
}  // namespace

void ForeColor(int32_t constant) { ApplyConstant(constant, true); }
void BackColor(int32_t constant) { ApplyConstant(constant, false); }

// ---------------------------------------------------------------------------
// Dark appearance and empty platform procedures.

void KivoUpdateDarkMode() {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  // The platform is asked only while the request is undecided, whereas the permission is worked
  // out again on each call.
  if (gDarkRequest == 65535) gDarkRequest = hooks.isDarkMode() ? 1 : 0;
  gDarkPermission = (hooks.themeDrawByHand() != 0 || hooks.themeHasDarkMode()) ? 1 : 0;
}

// Stays false until KivoUpdateDarkMode has granted the permission, whatever was requested.
bool KivoIsDarkMode() { return gDarkRequest != 65535 && gDarkRequest != 0 && gDarkPermission != 0; }

uint16_t KivoSetDarkModeRequest(uint16_t value) {
  const uint16_t previous = gDarkRequest;
  if (value == (gDarkRequest & 255)) return previous;
  // Only the low byte is stored, so the undecided state cannot come back and later updates keep
  // this request. Cached theme images are dropped because they may show the other appearance.
  gDarkRequest = value & 255;
  KivoGetGraphicsHooks().flushThemeImageCache();
  return previous;
}

void KivoCaretPositionHook(int16_t, int16_t, void*) {}
void KivoApplyPendingWindowString(void*, char*) {}
int32_t KivoPollPlatformMessage(int32_t) { return -1; }
