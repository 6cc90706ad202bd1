// Theme atlas cutting: the cell finder, the cutters, the tint, the derived frame margins and the table of cells a theme atlas holds.
#include "toolkit/themes/theme_atlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Cuts the picture of a theme into cells and stores each one as a property of the theme.
// KivoCutThemeAtlas reads the port's pixels, prepares the tint and runs KivoCutThemeAtlasPixels,
// the fixed table of rows and columns. Cells are found by marker pixels along the picture's edges,
// turned into records in the shared gCutBuffer and stored before the next cut overwrites it. Frame
// margins are measured on pieces read back from the theme, so those must be stored first.
// gCutBuffer, gTint and the static pieces are shared, so two cuts must not run at once.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;

// Off except while KivoCutThemeAtlas runs or a caller sets it; of the cutters, only
// KivoCutThemeIcon uses it.
KivoThemeTint gTint{kThemeGlobalColourNone, false, 0, 0, 0, 0};

// One buffer per record kind: cutting allocates nothing per cell.
alignas(4) uint8_t gCutBuffer[kThemeBrushImageBytes > kThemeImageBytes ? kThemeBrushImageBytes : kThemeImageBytes];

void PutWord(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t GetWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
// The 4-byte head of each record: width, then height, in the machine's own byte order.
void PutSize(uint8_t* out, int16_t w, int16_t h) {
  std::memcpy(out, &w, 2);
  std::memcpy(out + 2, &h, 2);
}

// Runs of one colour along a line; `at(i)` gives the colour at position i.
// Finds the n-th run (from 1) of pixels for which `in` holds, starting at
// `from`; *start and *end (exclusive) bound it.
template <typename At, typename In>
bool NthRun(int32_t from, int32_t limit, int32_t n, At at, In in, int32_t* start, int32_t* end) {
  // A run ends where the colour changes, even to another colour that `in` accepts. Two touching
  // runs of different marker colours therefore count as two, which lets neighbouring cells abut.
  int32_t i = from, count = 0;
  while (i < limit) {
    if (!in(at(i))) {
      ++i;
      continue;
    }
    const uint32_t colour = at(i);
    const int32_t s = i;
    while (i < limit && at(i) == colour) ++i;
    if (++count == n) {
      *start = s;
      *end = i;
      return true;
    }
  }
  // Fewer than n runs: the atlas has no such row or column, and *start and *end are left alone.
  return false;
}

// Finds a cell bounded by pixels of the one colour m. Rows are counted down column 0, then columns
// along a horizontal line belonging to that row.
bool FindGridCell(const KivoThemeAtlas* a, uint32_t m, uint32_t adjust, int32_t row, int32_t column, Rect* cell) {
  auto px = [a](int32_t x, int32_t y) { return KivoThemeAtlasPixel(a, x, y); };
  auto isM = [m](uint32_t c) { return c == m; };
  int32_t runStart = 0, runEnd = 0;
  // Starts at 1 because the corner pixel (0, 0) is the transparent colour and not a marker.
  if (!NthRun(1, a->height, row, [&](int32_t y) { return px(0, y); }, isM, &runStart, &runEnd)) return false;
  int32_t line = -1;
  // Takes the lowest row of the run that has m in column 1 too; the column markers are read along
  // it.
  for (int32_t y = runStart; y < runEnd; ++y)
    if (px(1, y) == m) line = y;
  if (line < 0) return false;
  // The cell starts on the last pixel of the run itself and ends before the next m, or at the
  // picture's edge when there is none.
  const int32_t top = runEnd - 1;
  int32_t bottom = top + 1;
  while (bottom < a->height && px(0, bottom) != m) ++bottom;
  const int32_t found = bottom;
  // The adjust colour beside the closing marker moves the end by one. With the marker at 20,
  // adjust at 19 gives bottom 19 and adjust at 21 gives bottom 21.
  if (px(0, found - 1) == adjust) --bottom;
  if (px(0, found + 1) == adjust) ++bottom;
  int32_t colStart = 0, colEnd = 0;
  if (!NthRun(0, a->width, column, [&](int32_t x) { return px(x, line); }, isM, &colStart, &colEnd)) return false;
  // The columns follow the rules of the rows: start on the marker's last pixel, end before the
  // next one, then adjust.
  const int32_t left = colEnd - 1;
  int32_t right = left + 1;
  while (right < a->width && px(right, line) != m) ++right;
  const int32_t foundRight = right;
  if (px(foundRight - 1, line) == adjust) --right;
  if (px(foundRight + 1, line) == adjust) ++right;
  *cell = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
               static_cast<int16_t>(right)};
  return true;
}

// Here a marker run is as long as the cell itself. With m on rows 2 to 17 of column 0 and n on 18
// to 33, row 1 spans 2 to 18 and row 2 spans 18 to 34, ends exclusive.
bool FindMarkerCell(const KivoThemeAtlas* a, uint32_t m, uint32_t n, int32_t row, int32_t column, Rect* cell) {
  auto px = [a](int32_t x, int32_t y) { return KivoThemeAtlasPixel(a, x, y); };
  auto isMarker = [m, n](uint32_t c) { return c == m || c == n; };
  int32_t top = 0, bottom = 0;
  // Starts at 2, past the pixels at (0, 0) and (0, 1) that give the transparent and the marker
  // colour.
  if (!NthRun(2, a->height, row, [&](int32_t y) { return px(0, y); }, isMarker, &top, &bottom)) return false;
  // Goes up from the row's top to the nearest line with a marker in column 1. One line of column
  // markers can so serve several rows of cells below it.
  int32_t markers = top;
  while (markers >= 0 && !isMarker(px(1, markers))) --markers;
  if (markers < 0) return false;
  int32_t left = 0, right = 0;
  if (!NthRun(1, a->width, column, [&](int32_t x) { return px(x, markers); }, isMarker, &left, &right)) return false;
  *cell = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
               static_cast<int16_t>(right)};
  return true;
}

// The cell clipped to the image and to limit x limit pixels from its top-left.
bool CellToCut(const KivoThemeAtlas* a, int32_t row, int32_t column, int32_t limit, Rect* r) {
  if (!KivoFindThemeAtlasCell(a, row, column, r)) return false;
  // An empty cell counts as missing, so nothing is stored for it.
  if (r->right <= r->left || r->bottom <= r->top) return false;
  // The limit keeps the record within the buffer: with a limit of 64 a cell from 100 to 180 stops
  // at 164.
  r->right = static_cast<int16_t>(std::min<int32_t>({r->right, r->left + limit, a->width}));
  r->bottom = static_cast<int16_t>(std::min<int32_t>({r->bottom, r->top + limit, a->height}));
  // An edge cut back by the clipping is held at the opposite one, so width and height cannot turn
  // negative.
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
  return true;
}

void Store(KivoTheme* theme, OSType type, uint32_t index, const uint8_t* data, uint32_t size) {
  KivoSetProperty(theme, type, index, size, data);
}

// A cell that cannot be found is skipped without an error, and the theme keeps whatever it already
// had under that key.
void CutIconInto(KivoTheme* theme, const KivoThemeAtlas* a, int32_t row, int32_t column, OSType type,
                 uint32_t index) {
  uint32_t size = 0;
  if (KivoCutThemeIcon(a, row, column, gCutBuffer, &size)) Store(theme, type, index, gCutBuffer, size);
}

void CutLightInto(KivoTheme* theme, const KivoThemeAtlas* a, int32_t row, int32_t column, uint32_t index,
                  bool inverted) {
  uint32_t size = 0;
  if (KivoCutThemeLightCell(a, row, column, gCutBuffer, &size, inverted))
    Store(theme, kThemeLightImageType, index, gCutBuffer, size);
}

// Frame parts of the 3 x 3 block, row by row.
constexpr uint8_t kBlockParts[3][3] = {{3, 1, 5}, {2, 15, 4}, {10, 8, 12}};

// Example: kind 1004, part 15, state 2 gives 0x03EC0F02. The part is a set of sides: 1 top, 2
// left, 4 right, 8 bottom, so 3 is the top-left corner and 15 the centre.
uint32_t FrameKey(uint16_t kind, uint8_t part, uint8_t state) {
  return static_cast<uint32_t>(kind) << 16 | static_cast<uint32_t>(part) << 8 | state;
}

// Transparent pixels of a stored piece along a line of its mask.
struct Piece {
  KivoThemeImageSlot slot;
  int16_t w = 0, h = 0;
  bool present = false;
  // The mask lies behind the 4-byte head and all the colours. In a piece 10 wide and 4 high, pixel
  // (3, 2) is at 4 + (40 + 20 + 3) * 4 = 256. One byte is enough to test, as the cutter writes the
  // mask as all or nothing.
  bool Opaque(int32_t x, int32_t y) const {
    return (GetWord(slot.bytes + 4 + (static_cast<size_t>(w) * h + static_cast<size_t>(y) * w + x) * 4) >> 16 &
            0xFF) == 0xFF;
  }
};

bool LoadPiece(KivoTheme* theme, uint16_t kind, uint8_t part, uint8_t state, Piece* p) {
  // Goes in as the room in the buffer and comes back as the size of the property.
  uint32_t size = sizeof p->slot.bytes;
  p->present = KivoGetProperty(theme, kThemeFrameImageType, FrameKey(kind, part, state), &size, p->slot.bytes) ==
               noErr && size >= 4;
  if (!p->present) return false;
  KivoThemeImageDimensions(p->slot.bytes, &p->w, &p->h);
  // The size has to match the dimensions exactly; otherwise Opaque could read past the data that
  // was loaded.
  p->present = p->w > 0 && p->h > 0 && static_cast<int32_t>(size) == KivoThemeImageSize(p->w, p->h);
  return p->present;
}

// Counts transparent pixels from (x, y) in steps of (dx, dy) while inside.
int32_t CountClear(const Piece& p, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  // An absent piece gives 0, whatever width and height are left in it from an earlier load. The
  // walk ends at the first opaque pixel or at the edge.
  int32_t n = 0;
  while (p.present && x >= 0 && y >= 0 && x < p.w && y < p.h && !p.Opaque(x, y)) {
    ++n;
    x += dx;
    y += dy;
  }
  return n;
}

int16_t Positive(int32_t v) { return static_cast<int16_t>(v > 0 ? v : 0); }

}  // namespace

// The atlas points into the port's pixels without copying them, so the port must stay alive and
// unchanged while the atlas is in use.
bool KivoThemeAtlasOf(KivoPort* port, KivoThemeAtlas* atlas) {
  if (!port || !atlas) return false;
  Rect bounds{};
  int32_t rowBytes = 0;
  int16_t depth = 0;
  Ptr base = KivoGetPortPixels(port, &bounds, &rowBytes, &depth);
  // The pixel reads take four bytes each, so other depths are refused.
  if (!base || depth != 32) return false;
  *atlas = KivoThemeAtlas{reinterpret_cast<const uint8_t*>(base), rowBytes, port->bufferWidth, port->bufferHeight};
  return atlas->width > 0 && atlas->height > 0;
}

uint32_t KivoThemeAtlasPixel(const KivoThemeAtlas* a, int32_t x, int32_t y) {
  // A position outside the picture gives a value with its top byte set, which no masked pixel can
  // equal. The finders rely on this when they look one pixel past an edge.
  if (!a || x < 0 || y < 0 || x >= a->width || y >= a->height) return kNoColour;
  // The top byte is dropped so that alpha has no say in comparing colours.
  return GetWord(a->base + static_cast<size_t>(y) * a->rowBytes + static_cast<size_t>(x) * 4) & 0xFFFFFF;
}

bool KivoFindThemeAtlasCell(const KivoThemeAtlas* a, int32_t row, int32_t column, Rect* cell) {
  // Rows and columns count from 1. The picture needs 3 by 3 pixels because the corner pixels read
  // below describe its layout.
  if (!a || !cell || row < 1 || column < 1 || a->width < 3 || a->height < 3) return false;
  const uint32_t m = KivoThemeAtlasPixel(a, 0, 1);
  const uint32_t n = KivoThemeAtlasPixel(a, 1, 1);
  uint32_t adjust = KivoThemeAtlasPixel(a, 1, 0);
  // When (1, 0) and (2, 0) are equal, no adjusting is wanted. The substitute also differs from
  // kNoColour, so a look past the edge does not match it either.
  if (adjust == KivoThemeAtlasPixel(a, 2, 0)) adjust = kNoColour - 1;  // no pixel has it
  // Column 0 decides the layout: m at both (0, 1) and (0, 2) means the grid, anything else the
  // marker runs.
  if (KivoThemeAtlasPixel(a, 0, 2) == m) return FindGridCell(a, m, adjust, row, column, cell);
  return FindMarkerCell(a, m, n, row, column, cell);
}

void KivoPrepareThemeTint(const RGBColor* reference, uint16_t globalColour, KivoThemeTint* tint) {
  *tint = KivoThemeTint{globalColour, false, 0, 0, 0, 0};
  // The channels have 16 bits and only their high bytes count. If all three high bytes are zero
  // there is no hue to take, and the tint stays off.
  if (!reference || (reference->red < 256 && reference->green < 256 && reference->blue < 256)) return;
  const int r = reference->red >> 8, g = reference->green >> 8, b = reference->blue >> 8;
  tint->on = true;
  // Sorts the channels with a slack of 5. For a reference of 200, 100, 50 red is high, blue is low
  // and green, being neither, is middle. For a grey reference all three are high.
  if (g < r + 5 && b < r + 5) tint->high |= kTintRed;
  if (r < g + 5 && b < g + 5) tint->high |= kTintGreen;
  if (r < b + 5 && g < b + 5) tint->high |= kTintBlue;
  if (g >= r + 5 && b >= r + 5) tint->low |= kTintRed;
  if (r >= g + 5 && b >= g + 5) tint->low |= kTintGreen;
  if (r >= b + 5 && g >= b + 5) tint->low |= kTintBlue;
  tint->low = static_cast<uint8_t>(tint->low & ~tint->high);
  // What is neither high nor low is middle, so each of the three channels ends up in exactly one
  // set.
  tint->middle = static_cast<uint8_t>(7 & ~(tint->high | tint->low));
  // Half the strongest channel, read later as hundredths: 200 gives 100, a factor of 1.0, and 255
  // gives 127, a factor of 1.27.
  tint->brightness = static_cast<int16_t>(std::max({r, g, b}) * 0.5);
}

// The tint is copied, so the caller's need not outlive the call. Null turns tinting off.
void KivoSetThemeTint(const KivoThemeTint* tint) {
  gTint = tint ? *tint : KivoThemeTint{kThemeGlobalColourNone, false, 0, 0, 0, 0};
}

uint32_t KivoTintThemePixel(const KivoThemeTint* tint, uint32_t rgb) {
  if (!tint || !tint->on) return rgb;
  const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  bool tinted = false;
  // The global colour chooses which pixels are recoloured. 205, 341 and 409 want red, green or
  // blue at least 5 above both others; 273, 137 and 69 want two channels within 20 of each other
  // with one of them 5 above the third; 65535 wants near greys.
  switch (tint->globalColour) {
    case 205: tinted = r >= g + 5 && r >= b + 5; break;
    case 341: tinted = g >= r + 5 && g >= b + 5; break;
    case 409: tinted = b >= r + 5 && b >= g + 5; break;
    case 273: tinted = g >= r + 5 && std::abs(g - b) < 20; break;
    case 137: tinted = b >= g + 5 && std::abs(b - r) < 20; break;
    case 69: tinted = g >= b + 5 && std::abs(r - g) < 20; break;
    case 65535: tinted = std::abs(b - r) < 20 && std::abs(g - b) < 20; break;
    default: break;
  }
  // Other pixels keep their colour, so a theme can mix tinted and fixed parts.
  if (!tinted) return rgb;
  const int t = tint->globalColour == 65535 ? b : g;
  const int mx = std::max({r, t, b}), mn = std::min({r, t, b});
  const int sum = r + t + b;
  // A pixel with equal channels has no spread to pass on, so it gets 0 for low and half its value
  // for middle.
  const int lo0 = mx == mn ? 0 : mn;
  // What remains of the sum after the largest and smallest: 180, 60, 90 gives 330 - 180 - 60 = 90.
  int mid = mx == mn ? mx / 2 : sum - mx - mn;
  int hi = mx, lo = lo0;
  bool useMiddle = false;
  const int lowCount = (tint->low & 4 ? 1 : 0) + (tint->low & 2 ? 1 : 0) + (tint->low & 1 ? 1 : 0);
  // With one channel of each sort the pixel's own three values are simply dealt out anew.
  if (tint->low && tint->middle) {
    useMiddle = true;
  } else if (lowCount == 1 && !tint->middle) {
    // Two high channels and one low: low takes what is left of the sum after two highs. 180, 150,
    // 120 gives 450 - 360 = 90; a negative rest becomes 0.
    lo = std::max(sum - 2 * mx, 0);
  } else if (tint->low) {
    // One high and two low channels: the lows share the rest evenly. 180, 60, 90 gives 75 each,
    // and the sum stays 330.
    lo = std::max((sum - hi) / 2, 0);
  } else if (tint->middle) {
    mid = std::max(mid, lo0);
    useMiddle = true;
  } else {
    // All channels high, as for a grey reference: the pixel becomes a grey of its average, 110 for
    // 180, 60, 90.
    hi = sum / 3;
    lo = std::max((sum - hi) / 2, 0);
  }
  lo = std::min(lo, 255);
  const double f = tint->brightness * 0.01;
  // The cap is needed because the factor can exceed 1: 230 at 1.27 would be 292.
  auto scale = [f](int v) { return std::min(static_cast<int>(v * f), 255); };
  hi = scale(hi);
  mid = scale(mid);
  lo = scale(lo);
  // With the reference 200, 100, 50 and global colour 205, the pixel 180, 60, 90 ends as 180, 90,
  // 60: red takes the high value, green the middle and blue the low.
  int channel[3] = {r, g, b};
  const uint8_t bits[3] = {kTintRed, kTintGreen, kTintBlue};
  for (int i = 0; i < 3; ++i) {
    if (tint->low & bits[i])
      channel[i] = lo;
    else if (useMiddle && (tint->middle & bits[i]))
      channel[i] = mid;
    else if (tint->high & bits[i])
      channel[i] = hi;
  }
  return KivoPackRGB24(static_cast<uint8_t>(channel[0]), static_cast<uint8_t>(channel[1]),
                       static_cast<uint8_t>(channel[2]));
}

// Makes a record of the size, the colours and a mask as large as the colours. The buffer at out
// must hold a cell of kThemeImageMax on each side; on failure neither out nor *size is written.
bool KivoCutThemeIcon(const KivoThemeAtlas* a, int32_t row, int32_t column, uint8_t* out, uint32_t* size) {
  Rect r;
  if (!out || !size || !CellToCut(a, row, column, kThemeImageMax, &r)) return false;
  const auto w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  PutSize(out, w, h);
  *size = static_cast<uint32_t>(KivoThemeImageSize(w, h));
  // The atlas's top-left pixel names its transparent colour.
  const uint32_t key = KivoThemeAtlasPixel(a, 0, 0);
  uint8_t* colours = out + 4;
  uint8_t* mask = colours + static_cast<size_t>(w) * h * 4;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = KivoThemeAtlasPixel(a, r.left + x, r.top + y);
      const size_t at = (static_cast<size_t>(y) * w + x) * 4;
      // Compared before tinting; a tinted colour might no longer equal the key, or might come to
      // equal it.
      const bool clear = c == key;
      PutWord(colours + at, clear ? 0 : KivoTintThemePixel(&gTint, c));
      PutWord(mask + at, clear ? 0 : 0xFFFFFFu);
    }
  return true;
}

// Light cells carry neither mask nor tint, and the transparent colour is copied like any other.
bool KivoCutThemeLightCell(const KivoThemeAtlas* a, int32_t row, int32_t column, uint8_t* out, uint32_t* size,
                           bool inverted) {
  Rect r;
  if (!out || !size || !CellToCut(a, row, column, kThemeImageMax, &r)) return false;
  const auto w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  PutSize(out, w, h);
  *size = static_cast<uint32_t>(KivoThemeLightImageSize(w, h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = KivoThemeAtlasPixel(a, r.left + x, r.top + y);
      // Inverting flips the 24 colour bits: 0x102030 becomes 0xEFDFCF. The top byte stays 0.
      PutWord(out + 4 + (static_cast<size_t>(y) * w + x) * 4, inverted ? (~c & 0xFFFFFF) : c);
    }
  return true;
}

// A brush row has one cell, with a size limit of its own. The tint and the transparent colour play
// no part.
bool KivoCutThemeBrush(const KivoThemeAtlas* a, int32_t row, uint8_t* out, uint32_t* size) {
  Rect r;
  if (!out || !size || !CellToCut(a, row, 1, kThemeBrushImageMax, &r)) return false;
  const auto w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  PutSize(out, w, h);
  *size = static_cast<uint32_t>(4 + w * h * 4);
  // Brush patterns keep their bytes in the order 0, red, green, blue.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = KivoThemeAtlasPixel(a, r.left + x, r.top + y);
      uint8_t* p = out + 4 + (static_cast<size_t>(y) * w + x) * 4;
      // Written byte by byte, so the order does not depend on the machine: 0x336699 is stored as
      // 00 33 66 99.
      p[0] = 0;
      p[1] = static_cast<uint8_t>(c >> 16);
      p[2] = static_cast<uint8_t>(c >> 8);
      p[3] = static_cast<uint8_t>(c);
    }
  return true;
}

// The offsets are listed in column order, and the two light cells follow in the next two columns.
// For id 33 with offsets 0, 1, 2, 4, columns 1 to 4 become 0x2100, 0x2101, 0x2102 and 0x2104;
// column 5 becomes light 0x2100, inverted, and column 6 light 0x2101.
void KivoCutThemeWidgetRow(KivoTheme* theme, const KivoThemeAtlas* a, int32_t row, uint32_t id,
                           std::initializer_list<uint32_t> offsets) {
  int32_t column = 1;
  for (uint32_t offset : offsets) CutIconInto(theme, a, row, column++, kThemeImageType, (id << 8) + offset);
  CutLightInto(theme, a, row, column++, id << 8, true);
  CutLightInto(theme, a, row, column, id << 8 | 1, false);
}

void KivoCutThemeFrame(const KivoThemeAtlas* a, int32_t row, int32_t column, uint16_t kind, uint8_t state,
                       bool withCentre, KivoTheme* theme) {
  for (int32_t dy = 0; dy < 3; ++dy)
    for (int32_t dx = 0; dx < 3; ++dx) {
      const uint8_t part = kBlockParts[dy][dx];
      // The centre's place in the block stays reserved even when it is not cut, so the other
      // columns do not move.
      if (part == 15 && !withCentre) continue;
      CutIconInto(theme, a, row + dy, column + dx, kThemeFrameImageType, FrameKey(kind, part, state));
    }
  // Must follow the loop, since the margins are measured on the pieces just stored.
  KivoDeriveThemeFrameMargins(theme, kind, state);
}

// Takes two blocks side by side: the left one inverted as variant 0, the right one plain as
// variant 1. The variant stands where other keys have the state, and the centre is always cut.
void KivoCutThemeFrameLight(const KivoThemeAtlas* a, int32_t row, int32_t column, uint16_t kind, KivoTheme* theme) {
  for (uint8_t variant = 0; variant < 2; ++variant)
    for (int32_t dy = 0; dy < 3; ++dy)
      for (int32_t dx = 0; dx < 3; ++dx)
        CutLightInto(theme, a, row + dy, column + variant * 3 + dx, FrameKey(kind, kBlockParts[dy][dx], variant),
                     variant == 0);
}

// Works out how far each side reaches inwards by counting transparent pixels in the stored pieces,
// then evens out opposite sides and records the difference as shift.
void KivoDeriveThemeFrameMargins(KivoTheme* theme, uint16_t kind, uint8_t state) {
  // Static because each piece holds a full image buffer; each call loads all seven anew.
  static Piece top, bottom, left, right, topLeft, bottomLeft, topRight;
  LoadPiece(theme, kind, 1, state, &top);
  LoadPiece(theme, kind, 8, state, &bottom);
  LoadPiece(theme, kind, 2, state, &left);
  LoadPiece(theme, kind, 4, state, &right);
  LoadPiece(theme, kind, 3, state, &topLeft);
  LoadPiece(theme, kind, 10, state, &bottomLeft);
  LoadPiece(theme, kind, 5, state, &topRight);
  KivoThemeFrameMargins m{};
  // Counts from the inner edge outwards along the middle of the side and subtracts: a top piece 10
  // high with 3 clear rows at its bottom gives 7. The other sides do the same towards their own
  // outer edges.
  int32_t t = top.present ? top.h - CountClear(top, top.w / 2, top.h - 1, 0, -1) : 0;
  int32_t b = bottom.present ? bottom.h - CountClear(bottom, bottom.w / 2, 0, 0, 1) : 0;
  int32_t l = left.present ? left.w - CountClear(left, left.w - 1, left.h / 2, -1, 0) : 0;
  int32_t r = right.present ? right.w - CountClear(right, 0, right.h / 2, 1, 0) : 0;
  // The clear pixels at the start of the corner's top row, doubled: 4 give 8.
  const auto cornerRun = static_cast<int16_t>(2 * CountClear(topLeft, 0, 0, 1, 0));
  m.cornerRuns[0] = cornerRun;
  int32_t shift = 0;
  // Kind 9 is measured the other way round: its shift compares bottom with top instead of right
  // with left, and its far corner run comes from the top-right piece.
  if (kind != 9) {
    m.cornerRuns[1] = cornerRun;
    shift = r - l;
    const int32_t up = CountClear(bottomLeft, 0, bottomLeft.h - 1, 0, -1);
    // The shift and one more pixel are taken off before doubling: 6 clear pixels and a shift of 2
    // give 2 * 3 = 6. A negative rest counts as 0.
    m.cornerRuns[2] = m.cornerRuns[3] = static_cast<int16_t>(2 * Positive(up - 1 - shift));
  } else {
    m.cornerRuns[2] = cornerRun;
    shift = b - t;
    const int32_t fromRight = CountClear(topRight, topRight.w - 1, 0, -1, 0);
    m.cornerRuns[1] = m.cornerRuns[3] = static_cast<int16_t>(2 * Positive(fromRight - 1 - shift));
  }
  m.shift = m.shiftRepeat = static_cast<int16_t>(shift);
  // Takes the excess off the thicker side: left 3 and right 5 give shift 2 and right 3, left 5 and
  // right 3 give shift -2 and left 3. Top or bottom loses the same amount.
  if (shift < 1) {
    l += shift;
    t += shift;
  } else {
    r -= shift;
    b -= shift;
  }
  m.margin = Rect{static_cast<int16_t>(t), static_cast<int16_t>(l), static_cast<int16_t>(b), static_cast<int16_t>(r)};
  KivoThemeFrameMargins stored{};
  uint32_t size = sizeof stored;
  // A margin already in the theme wins; only the runs and the shift are taken from the new pieces.
  // The key has no state in it, so when a frame is cut in several states the first one fixes the
  // margin.
  if (KivoGetProperty(theme, kThemeMarginsType, kind, &size, &stored) == noErr && size >= sizeof(Rect))
    m.margin = stored.margin;
  KivoSetProperty(theme, kThemeMarginsType, kind, sizeof m, &m);
}

// The layout of the atlas in code: row numbers, columns and ids belong together, and a changed row
// height or count moves the blocks that follow. Tinting is left to the caller, through
// KivoSetThemeTint.
void KivoCutThemeAtlasPixels(KivoTheme* theme, const KivoThemeAtlas* a) {
  if (!theme || !a) return;
  // The usual row: offsets 0, 1, 2 and 4 in columns 1 to 4, light cells in 5 and 6.
  auto widgetRow = [&](int32_t row, uint32_t id) { KivoCutThemeWidgetRow(theme, a, row, id, {0, 1, 2, 4}); };
  auto cells = [&](int32_t row, std::initializer_list<uint32_t> ids) {
    int32_t column = 1;
    for (uint32_t id : ids) CutIconInto(theme, a, row, column++, kThemeImageType, id);
  };
  // Rows 1 to 5 hold the ids 33 to 37.
  for (int32_t row = 1; row <= 5; ++row) widgetRow(row, static_cast<uint32_t>(32 + row));
  // This row starts with offset 3 and has no offset 2, so its columns differ from the usual order.
  KivoCutThemeWidgetRow(theme, a, 6, 39, {3, 0, 1, 4});
  // One image only, so its light cells stand in columns 2 and 3.
  KivoCutThemeWidgetRow(theme, a, 7, 40, {1});
  widgetRow(8, 31);
  widgetRow(9, 29);
  widgetRow(10, 28);
  widgetRow(11, 30);
  cells(12, {0x1A01, 0x1B01});
  widgetRow(13, 0);
  widgetRow(14, 1);
  widgetRow(15, 2);
  widgetRow(16, 3);
  static constexpr uint32_t kStateOffsets[4] = {0, 1, 2, 4};
  // In these blocks a row is a state and a column an id: with i = 3, row 20 holds 0x0804, 0x0904,
  // 0x0A04 and 0x0B04, and row 27 holds 0x0404 to 0x0704.
  for (int32_t i = 0; i < 4; ++i) {
    const uint32_t o = kStateOffsets[i];
    cells(17 + i, {0x0800 + o, 0x0900 + o, 0x0A00 + o, 0x0B00 + o});
    cells(24 + i, {0x0400 + o, 0x0500 + o, 0x0600 + o, 0x0700 + o});
  }
  cells(21, {0x0F00, 0x0F01});
  cells(22, {0x1000, 0x1001});
  cells(23, {0x1100, 0x1101});
  cells(28, {0x0C00, 0x0D00, 0x0E00, 0x0C01, 0x0D01, 0x0E01});
  cells(29, {0x1600, 0x1601, 0x1602, 0x1604});
  cells(30, {0x1701});
  cells(31, {0x1801});
  cells(32, {0x1901});
  cells(33, {0x1200, 0x1201, 0x1202, 0x1204});
  cells(34, {0x1301, 0x1401, 0x1501});
  // Each frame takes three rows, state 0 in columns 1 to 3 and state 1 in columns 4 to 6. Kind 9
  // starts at row 62 and ends at 64, just before the next block.
  for (uint16_t kind = 0; kind <= 9; ++kind) {
    const int32_t row = 35 + 3 * kind;
    KivoCutThemeFrame(a, row, 1, kind, 0, false, theme);
    KivoCutThemeFrame(a, row, 4, kind, 1, false, theme);
  }
  // Like the frames above, with the two light blocks added in columns 7 to 12.
  for (uint16_t kind : {1000, 1001}) {
    const int32_t row = kind == 1000 ? 65 : 68;
    KivoCutThemeFrame(a, row, 1, kind, 0, false, theme);
    KivoCutThemeFrame(a, row, 4, kind, 1, false, theme);
    KivoCutThemeFrameLight(a, row, 7, kind, theme);
  }
  // These kinds come in state 1 alone, so their light blocks move up to columns 4 to 9.
  for (uint16_t kind : {1002, 1003}) {
    const int32_t row = kind == 1002 ? 71 : 74;
    KivoCutThemeFrame(a, row, 1, kind, 1, false, theme);
    KivoCutThemeFrameLight(a, row, 4, kind, theme);
  }
  static constexpr uint8_t kPushStates[5] = {0, 1, 2, 4, 5};
  // The five states stand below each other, in rows 77 to 91, and the light blocks follow in row
  // 92.
  for (int32_t i = 0; i < 5; ++i) KivoCutThemeFrame(a, 77 + 3 * i, 1, 1004, kPushStates[i], true, theme);
  KivoCutThemeFrameLight(a, 92, 1, 1004, theme);
  // Here the states stand side by side: columns 1 to 12 for four states, light blocks from 13.
  for (int32_t i = 0; i < 4; ++i) KivoCutThemeFrame(a, 95, 1 + 3 * i, 1005, static_cast<uint8_t>(kStateOffsets[i]), true, theme);
  KivoCutThemeFrameLight(a, 95, 13, 1005, theme);
  widgetRow(98, 38);
  static constexpr uint8_t kBevelStates[5] = {0, 1, 2, 4, 6};
  // Five states across, columns 1 to 15, with the light blocks from 16.
  for (int32_t i = 0; i < 5; ++i) KivoCutThemeFrame(a, 99, 1 + 3 * i, 1007, kBevelStates[i], true, theme);
  KivoCutThemeFrameLight(a, 99, 16, 1007, theme);
  for (uint16_t kind : {1009, 1010}) {
    const int32_t row = kind == 1009 ? 102 : 105;
    KivoCutThemeFrame(a, row, 1, kind, 0, true, theme);
    KivoCutThemeFrame(a, row, 4, kind, 1, true, theme);
    KivoCutThemeFrameLight(a, row, 7, kind, theme);
  }
  static constexpr uint16_t kBrushes[5] = {1, 3, 7, 15, 103};
  // Rows 108 to 112 hold one brush each, stored under the number in kBrushes alone.
  for (int32_t i = 0; i < 5; ++i) {
    uint32_t size = 0;
    if (KivoCutThemeBrush(a, 108 + i, gCutBuffer, &size)) Store(theme, kThemeBrushImageType, kBrushes[i], gCutBuffer, size);
  }
  // Three ids share a row: images in columns 1 to 3, inverted light cells in 4 to 6, plain ones in
  // 7 to 9. Row 113 holds ids 0x29 to 0x2B, row 114 holds 0x2C to 0x2E.
  for (int32_t row : {113, 114}) {
    const uint32_t first = row == 113 ? 0x29 : 0x2C;
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t id = first + k;
      CutIconInto(theme, a, row, static_cast<int32_t>(1 + k), kThemeImageType, id << 8 | 1);
      CutLightInto(theme, a, row, static_cast<int32_t>(4 + k), id << 8, true);
      CutLightInto(theme, a, row, static_cast<int32_t>(7 + k), id << 8 | 1, false);
    }
  }
  cells(115, {0x2F01});
}

void KivoCutThemeAtlas(KivoTheme* theme, KivoPort* port) {
  KivoThemeAtlas atlas{};
  // A port that is not 32 bits deep or has no pixels leaves the theme untouched.
  if (!theme || !KivoThemeAtlasOf(port, &atlas)) return;
  RGBColor reference{};
  uint32_t size = sizeof reference;
  // The theme's own tint colour counts only as a complete RGBColor. Without one a null reference
  // is passed on, and that switches the tint off.
  const bool haveReference =
      KivoGetProperty(theme, kThemeTintColourType, 0, &size, &reference) == noErr && size == sizeof reference;
  KivoThemeTint tint;
  KivoPrepareThemeTint(haveReference ? &reference : nullptr, KivoGetThemeGlobalColour(), &tint);
  // Has to be in force before the cells are cut, because KivoCutThemeIcon reads it for each pixel.
  KivoSetThemeTint(&tint);
  KivoCutThemeAtlasPixels(theme, &atlas);
  // Turned off again so that icons cut later by other callers keep their own colours.
  KivoSetThemeTint(nullptr);
}
