// Theme images: fixed-slot fetches from the current theme and the primitives that draw them.
#include "toolkit/themes/theme_images.h"

#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_window_regions.h"

namespace {

// Built-in margins (top, left, bottom, right, shift, repeat) of the kinds
// that a theme without 'twsh' still needs.
struct BuiltInMargins {
  uint16_t kind;
  int16_t m[6];
};
// Shifts are stored unapplied and KivoGetThemeRectResource adds them afterwards: kind 8, {12, 1,
// 1, 1, 1, 1}, ends as top 12, left 1, bottom 2, right 2.
constexpr BuiltInMargins kBuiltIn[] = {
    {0, {24, 4, 4, 4, 0, 0}},  {2, {24, 4, 4, 4, 0, 0}}, {4, {24, 4, 4, 4, 0, 0}},    {1, {4, 4, 4, 4, 1, 1}},
    {3, {4, 4, 4, 4, 1, 1}},   {6, {4, 4, 4, 4, 1, 1}},  {5, {1, 1, 1, 1, 0, 0}},     {7, {1, 1, 1, 1, 1, 1}},
    {8, {12, 1, 1, 1, 1, 1}},  {9, {1, 10, 1, 1, 1, 1}}, {1000, {3, 3, 3, 3, 0, 0}}, {1001, {2, 2, 2, 2, 0, 0}},
    {1002, {1, 1, 1, 1, 0, 0}},
};

// A 32-bit pixel map over a plane of w x h native words.
PixMap Plane(const uint8_t* pixels, int16_t w, int16_t h) {
  PixMap pm{};
  pm.bits.baseAddr = reinterpret_cast<Ptr>(const_cast<uint8_t*>(pixels));
  // The low 15 bits hold the row length and the top bit marks a PixMap rather than a BitMap: a
  // width of 64 gives 256, stored as 0x8100.
  pm.bits.rowBytes = static_cast<uint16_t>(((w * 4) & 0x7FFF) | 0x8000);
  pm.bits.backingScale = 1;
  pm.bits.bounds = Rect{0, 0, h, w};
  pm.pixelSize = 32;
  pm.cmpCount = 3;
  pm.cmpSize = 8;
  return pm;
}

// The neutral drawing state of the primitives: normalised, black on white,
// so that a copy maps no colours. Restored by the destructor.
class NeutralState {
 public:
  NeutralState() {
    // A failed snapshot is recorded as null, so that the destructor does not restore from a state
    // it never got.
    if (GetThemeDrawingState(&snapshot_) != noErr) snapshot_ = nullptr;
    NormalizeThemeDrawingState();
    ForeColor(blackColor);
    BackColor(whiteColor);
  }
  ~NeutralState() {
    // The true argument also disposes the snapshot, which is why the class cannot be copied: two
    // destructors would restore and free the same state.
    if (snapshot_) SetThemeDrawingState(snapshot_, true);
  }
  NeutralState(const NeutralState&) = delete;
  NeutralState& operator=(const NeutralState&) = delete;

 private:
  Ptr snapshot_ = nullptr;
};

// The gate in front of the drawing code: a null image, or one with a side of zero or less, counts
// as nothing to draw. Probe lets zero-sized records through, so the check is needed even for
// fetched images.
bool Dimensions(const uint8_t* image, int16_t* w, int16_t* h) {
  if (!image) return false;
  KivoThemeImageDimensions(image, w, h);
  return *w > 0 && *h > 0;
}

int16_t WidthOf(const uint8_t* image) {
  int16_t w = 0, h = 0;
  return Dimensions(image, &w, &h) ? w : 0;
}
int16_t HeightOf(const uint8_t* image) {
  int16_t w = 0, h = 0;
  return Dimensions(image, &w, &h) ? h : 0;
}

// Copies part of the image (its source columns) to dst through its mask.
void CopyImagePart(const uint8_t* image, const Rect& src, const Rect& dst, int16_t mode) {
  int16_t w = 0, h = 0;
  if (!Dimensions(image, &w, &h) || EmptyRect(&dst) || EmptyRect(&src)) return;
  PixMap colours = Plane(image + 4, w, h);
  // The mask follows the header and the whole colour plane: in a 16 x 16 image the colours start
  // at byte 4 and the mask at byte 1028. The image must therefore have both planes; a bare light
  // layer would be read past its end.
  PixMap mask = Plane(image + 4 + static_cast<size_t>(w) * h * 4, w, h);
  KivoCopyDeepMask(&colours.bits, &mask.bits, nullptr, &src, &src, &dst, mode, nullptr);
}

// Runs draw for each copy of a tiled middle under a clip of the area.
template <typename Draw>
void UnderClip(const Rect& area, Draw draw) {
  RgnHandle saved = NewRgn();
  RgnHandle clip = NewRgn();
  GetClip(saved);
  RectRgn(clip, &area);
  // The area is intersected with the caller's clip instead of replacing it, so tiles cannot appear
  // where the caller had already excluded drawing.
  SectRgn(saved, clip, clip);
  SetClip(clip);
  draw();
  SetClip(saved);
  DisposeRgn(clip);
  DisposeRgn(saved);
}

using SliceProc = void (*)(const uint8_t* slice, const Rect& r, uint32_t extra);

// These two adapters give Row one signature for both uses; its extra value is the alpha flag here
// and the grey level in PaintSlice.
void DrawSlice(const uint8_t* slice, const Rect& r, uint32_t alpha) { KivoDrawThemeImage(slice, &r, alpha != 0); }
void PaintSlice(const uint8_t* slice, const Rect& r, uint32_t grey) {
  KivoPaintThemeLight(slice, &r, static_cast<uint8_t>(grey));
}

// The three-slice row shared by images and light layers.
void Row(const uint8_t* left, const uint8_t* middle, const uint8_t* right, const Rect* dst, const Rect* insets,
         bool stretch, bool reduceCaps, bool clipTiles, SliceProc proc, uint32_t extra) {
  if (!dst || EmptyRect(dst)) return;
  // A cap keeps its own pixel width plus its inset; a null cap takes no room, and its inset is
  // then ignored.
  int32_t lw = left ? WidthOf(left) + (insets ? insets->left : 0) : 0;
  int32_t rw = right ? WidthOf(right) + (insets ? insets->right : 0) : 0;
  const int32_t width = dst->right - dst->left;
  if (reduceCaps && (lw != 0 || rw != 0) && lw + rw > width) {
    if (rw != 0) {
      // Caps that do not fit shrink in proportion, and the right one takes the remainder so that
      // rounding leaves no gap: caps of 30 and 10 in a width of 20 become 15 and 5.
      lw = lw * width / (lw + rw);
      rw = width - lw;
    } else {
      // With no right cap to share with, the left one is squeezed into the whole width and the
      // middle area becomes empty.
      lw = width;
    }
  }
  if (middle) {
    const Rect area{dst->top, static_cast<int16_t>(dst->left + lw), dst->bottom, static_cast<int16_t>(dst->right - rw)};
    const int16_t mw = WidthOf(middle);
    if (stretch) {
      if (!EmptyRect(&area)) proc(middle, area, extra);
    } else if (mw > 0 && area.right > area.left) {  // a middle of width 0 would never advance
      auto tiles = [&] {
        // The last tile may hang over the end, which is what the clip cuts off: an area of 50 with
        // a 16-wide middle takes four tiles, 64 pixels, 14 of them outside.
        for (int32_t x = area.left; x < area.right; x += mw)
          proc(middle, Rect{dst->top, static_cast<int16_t>(x), dst->bottom, static_cast<int16_t>(x + mw)}, extra);
      };
      if (clipTiles)
        UnderClip(area, tiles);
      else
        tiles();
    }
  }
  if (left) proc(left, Rect{dst->top, dst->left, dst->bottom, static_cast<int16_t>(dst->left + lw)}, extra);
  // The right cap is placed from the right edge, so it stays flush with the rectangle whatever the
  // middle does.
  if (right) proc(right, Rect{dst->top, static_cast<int16_t>(dst->right - rw), dst->bottom, dst->right}, extra);
}

// Null for a kind outside the table; the caller then keeps its zeroed margins.
const BuiltInMargins* BuiltInOf(uint16_t kind) {
  for (const BuiltInMargins& b : kBuiltIn)
    if (b.kind == kind) return &b;
  return nullptr;
}

}  // namespace

// The bytes are copied rather than read through an int16 pointer, so the record needs no
// particular alignment. Neither pointer nor size is checked; callers make sure that four bytes are
// there.
void KivoThemeImageDimensions(const uint8_t* image, int16_t* width, int16_t* height) {
  std::memcpy(width, image, 2);
  std::memcpy(height, image + 2, 2);
}

bool KivoThemeHasValue(OSType type, uint32_t index) {
  uint32_t size = 0;
  return KivoGetProperty(KivoGetCurrentTheme(), type, index, &size, nullptr) == noErr;
}

namespace {

// Whether the current theme's value is a well-formed record of its type that
// fits slotSize bytes; its width and height when it is.
bool Probe(OSType type, uint32_t index, uint32_t slotSize, bool withMask, int16_t* w, int16_t* h) {
  KivoTheme* theme = KivoGetCurrentTheme();
  uint32_t size = 0;
  if (!theme || KivoGetProperty(theme, type, index, &size, nullptr) != noErr) return false;
  // Anything shorter than the four header bytes has no dimensions to read.
  if (size < 4 || size > slotSize) return false;
  uint8_t head[4];
  // Only the header is asked for, so a large record is judged without copying its pixels. This
  // relies on KivoGetProperty accepting a buffer shorter than the value.
  uint32_t headSize = 4;
  if (KivoGetProperty(theme, type, index, &headSize, head) != noErr) return false;
  KivoThemeImageDimensions(head, w, h);
  if (*w < 0 || *h < 0 || *w > kThemeImageMax || *h > kThemeImageMax) return false;
  // The size must match exactly: a 16 x 16 record is 2052 bytes with its mask and 1028 as a light
  // layer. The bounds checked just before also keep this product small.
  const int32_t expected = withMask ? KivoThemeImageSize(*w, *h) : KivoThemeLightImageSize(*w, *h);
  // A light layer may also be read from the first plane of an image.
  return static_cast<int32_t>(size) == expected ||
         (!withMask && static_cast<int32_t>(size) == KivoThemeImageSize(*w, *h));
}

// Fetches into a slot of slotSize bytes; the record must fit and have the
// size its width and height give.
bool Fetch(OSType type, uint32_t index, uint8_t* slot, uint32_t slotSize, bool withMask) {
  int16_t w = 0, h = 0;
  // Probing first means a refused record never touches the slot, so the caller's earlier contents
  // survive.
  if (!Probe(type, index, slotSize, withMask, &w, &h)) return false;
  uint32_t got = slotSize;
  return KivoGetProperty(KivoGetCurrentTheme(), type, index, &got, slot) == noErr;
}

}  // namespace

bool KivoFetchThemeImage(OSType type, uint32_t index, KivoThemeImageSlot* slot) {
  return slot && Fetch(type, index, slot->bytes, sizeof slot->bytes, true);
}

bool KivoThemeImageExtent(int16_t id, int16_t* width, int16_t* height) {
  int16_t w = 0, h = 0;
  // The cast through uint16_t stops a negative id from being sign-extended into the 32-bit index:
  // -1 asks for 65535, not 0xFFFFFFFF.
  if (!Probe(kThemeImageType, static_cast<uint16_t>(id), kThemeImageBytes, true, &w, &h)) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

bool KivoDrawThemeLayeredImage(uint32_t base, uint32_t index, const Rect* r) {
  // Static because an image slot alone takes 32772 bytes, a lot for a stack. Every call overwrites
  // both slots, so the function must not be entered again while it is drawing.
  static KivoThemeImageSlot image;
  static KivoThemeLightSlot light;
  // The image is fetched before anything is painted, so a false result leaves the screen untouched
  // and the caller can draw a fallback. The light layers are optional, and a missing one is
  // skipped.
  if (!r || !KivoFetchThemeImage(kThemeImageType, base + index, &image)) return false;
  if (KivoFetchThemeLight(kThemeLightImageType, base, &light)) KivoPaintThemeLight(light.bytes, r, 0);
  KivoDrawThemeImage(image.bytes, r, false);
  if (KivoFetchThemeLight(kThemeLightImageType, base + 1, &light)) KivoPaintThemeLight(light.bytes, r, 255);
  return true;
}

bool KivoFetchThemeLight(OSType type, uint32_t index, KivoThemeLightSlot* slot) {
  if (!slot) return false;
  // An image record is larger than a light slot: only its first plane is kept.
  KivoTheme* theme = KivoGetCurrentTheme();
  uint32_t size = 0;
  // The slot holds 16388 bytes. A 64 x 64 image with mask, 32772 bytes, takes this path, while a
  // 45 x 45 one, 16204 bytes, fits and goes through Fetch, which accepts both planes.
  if (theme && KivoGetProperty(theme, type, index, &size, nullptr) == noErr && size > sizeof slot->bytes) {
    static KivoThemeImageSlot whole;
    if (!KivoFetchThemeImage(type, index, &whole)) return false;
    int16_t w = 0, h = 0;
    KivoThemeImageDimensions(whole.bytes, &w, &h);
    // The light size includes the header, so width, height and first plane move in one copy;
    // Probe's limit of 64 a side keeps it within the slot.
    std::memcpy(slot->bytes, whole.bytes, static_cast<size_t>(KivoThemeLightImageSize(w, h)));
    return true;
  }
  return Fetch(type, index, slot->bytes, sizeof slot->bytes, false);
}

void KivoDrawThemeImage(const uint8_t* image, const Rect* dst, bool alpha) {
  int16_t w = 0, h = 0;
  // All refusals come before NeutralState, so a call that draws nothing leaves the port's state
  // alone.
  if (!dst || EmptyRect(dst) || !Dimensions(image, &w, &h) || !qd.thePort) return;
  NeutralState neutral;
  CopyImagePart(image, Rect{0, 0, h, w}, *dst, alpha ? kMaskToAlphaMode : srcCopy);
}

void KivoPaintThemeLight(const uint8_t* layer, const Rect* dst, uint8_t grey) {
  int16_t w = 0, h = 0;
  if (!dst || EmptyRect(dst) || !Dimensions(layer, &w, &h) || !qd.thePort) return;
  // The grey buffer has the layer's size, not the destination's: source and mask then share one
  // rectangle, and the copy does the scaling for both.
  const int32_t count = static_cast<int32_t>(w) * h;
  auto* buffer = reinterpret_cast<uint32_t*>(KivoNewBlock(count * 4, FourCC("Atl1")));
  if (!buffer) return;  // no grey buffer: nothing is painted
  const uint32_t pixel = KivoPackRGB24(grey, grey, grey);
  for (int32_t i = 0; i < count; ++i) buffer[i] = pixel;
  {
    // The inner block ends the neutral state, restoring the port, before the buffer is released.
    NeutralState neutral;
    PixMap colours = Plane(reinterpret_cast<const uint8_t*>(buffer), w, h);
    PixMap mask = Plane(layer + 4, w, h);
    const Rect src{0, 0, h, w};
    KivoCopyDeepMask(&colours.bits, &mask.bits, nullptr, &src, &src, dst, srcCopy, nullptr);
  }
  KivoDisposeBlock(reinterpret_cast<Ptr>(buffer));
}

void KivoDrawThemeImageRow(const uint8_t* left, const uint8_t* middle, const uint8_t* right, const Rect* dst,
                           const Rect* insets, bool stretch, bool alpha) {
  // Image rows shrink caps that do not fit and clip their tiles.
  Row(left, middle, right, dst, insets, stretch, true, true, DrawSlice, alpha ? 1 : 0);
}

void KivoPaintThemeLightRow(const uint8_t* left, const uint8_t* middle, const uint8_t* right, const Rect* dst,
                            const Rect* insets, bool stretch, uint8_t grey) {
  // Light rows do neither: caps keep their full width, and when they meet or overlap the middle
  // area is empty and is left out.
  Row(left, middle, right, dst, insets, stretch, false, false, PaintSlice, grey);
}

void KivoDrawThemeImageColumn(const uint8_t* top, const uint8_t* middle, const uint8_t* bottom, const Rect* dst,
                              const Rect* insets, bool stretch, bool alpha) {
  if (!dst || EmptyRect(dst)) return;
  // Unlike image rows, columns never shrink their caps. If the two exceed the height they overlap,
  // the bottom one is drawn over the top one, and the middle is skipped.
  const int32_t th = top ? HeightOf(top) + (insets ? insets->top : 0) : 0;
  const int32_t bh = bottom ? HeightOf(bottom) + (insets ? insets->bottom : 0) : 0;
  const Rect topRect{dst->top, dst->left, static_cast<int16_t>(dst->top + th), dst->right};
  const Rect bottomRect{static_cast<int16_t>(dst->bottom - bh), dst->left, dst->bottom, dst->right};
  if (top) KivoDrawThemeImage(top, &topRect, alpha);
  if (bottom) KivoDrawThemeImage(bottom, &bottomRect, alpha);
  if (!middle) return;
  const Rect area{static_cast<int16_t>(dst->top + th), dst->left, static_cast<int16_t>(dst->bottom - bh), dst->right};
  if (EmptyRect(&area)) return;
  if (stretch) {
    KivoDrawThemeImage(middle, &area, alpha);
    return;
  }
  const int16_t mh = HeightOf(middle);
  if (mh <= 0) return;  // a middle of height 0 would never advance
  // The caps are already on the screen here, so the clip is what keeps an overhanging last tile
  // from covering the bottom one.
  UnderClip(area, [&] {
    for (int32_t y = area.top; y < area.bottom; y += mh) {
      const Rect copy{static_cast<int16_t>(y), dst->left, static_cast<int16_t>(y + mh), dst->right};
      KivoDrawThemeImage(middle, &copy, alpha);
    }
  });
}

void KivoDrawThemeImageStretched(const uint8_t* image, const Rect* dst) {
  int16_t w = 0, h = 0;
  if (!dst || EmptyRect(dst) || !Dimensions(image, &w, &h) || !qd.thePort) return;
  NeutralState neutral;
  // Without spare width there is nothing to stretch, and the whole image is scaled to the
  // rectangle.
  if (dst->right - dst->left <= w) {
    CopyImagePart(image, Rect{0, 0, h, w}, *dst, srcCopy);
    return;
  }
  // Only the two or three central columns are stretched. For a width of 16 drawn from 0 to 40,
  // columns 0-7 and 9-16 keep their size at the ends, and columns 7-9 fill 7 to 33. At a width of
  // 2 the end parts are empty and CopyImagePart skips them.
  const auto hw = static_cast<int16_t>(w / 2);
  const auto l = dst->left, r = dst->right;
  CopyImagePart(image, Rect{0, 0, h, static_cast<int16_t>(hw - 1)},
                Rect{dst->top, l, dst->bottom, static_cast<int16_t>(l + hw - 1)}, srcCopy);
  CopyImagePart(image, Rect{0, static_cast<int16_t>(hw - 1), h, static_cast<int16_t>(w - hw + 1)},
                Rect{dst->top, static_cast<int16_t>(l + hw - 1), dst->bottom, static_cast<int16_t>(r - hw + 1)},
                srcCopy);
  CopyImagePart(image, Rect{0, static_cast<int16_t>(w - hw + 1), h, w},
                Rect{dst->top, static_cast<int16_t>(r - hw + 1), dst->bottom, r}, srcCopy);
}

void KivoGetThemeRectResource(uint16_t kind, KivoThemeFrameMargins* out) {
  if (!out) return;
  std::memset(out, 0, sizeof *out);
  bool found = false;
  // A hand-drawn theme never consults its stored margins; kinds above kThemeNoUIWindow go straight
  // to the built-in table.
  if (KivoThemeDrawsByHand() && kind <= kThemeNoUIWindow) {
    KivoGetHandDrawnWindowMargins(static_cast<int16_t>(kind), &out->margin);
    found = true;
  } else if (!KivoThemeDrawsByHand()) {
    uint32_t size = sizeof *out;
    // The record is read into a temporary, so one of the wrong size is dropped without spoiling
    // the zeroed result.
    KivoThemeFrameMargins stored{};
    if (KivoGetProperty(KivoGetCurrentTheme(), kThemeMarginsType, kind, &size, &stored) == noErr &&
        size == sizeof stored) {
      *out = stored;
      found = true;
    }
  }
  if (!found) {
    if (const BuiltInMargins* b = BuiltInOf(kind)) {
      out->margin = Rect{b->m[0], b->m[1], b->m[2], b->m[3]};
      out->shift = b->m[4];
      out->shiftRepeat = b->m[5];
    }
  }
  // The sign picks the side that grows: a shift of 1 turns a right margin of 4 into 5, and a shift
  // of -2 turns a left margin of 4 into 6. The vertical pair works alike, and margins from every
  // source pass through here.
  if (out->shift > 0)
    out->margin.right = static_cast<int16_t>(out->margin.right + out->shift);
  else
    out->margin.left = static_cast<int16_t>(out->margin.left - out->shift);
  if (out->shiftRepeat > 0)
    out->margin.bottom = static_cast<int16_t>(out->margin.bottom + out->shiftRepeat);
  else
    out->margin.top = static_cast<int16_t>(out->margin.top - out->shiftRepeat);
}

void KivoGetThemeMetricRect(uint16_t kind, bool frameOffset, Rect* out) {
  if (!out) return;
  KivoThemeFrameMargins m;
  KivoGetThemeRectResource(kind, &m);
  *out = m.margin;
  if (frameOffset && kind < 3) {
    const int16_t o = KivoGetThemeFrameOffset();
    *out = Rect{static_cast<int16_t>(out->top + o), static_cast<int16_t>(out->left + o),
                static_cast<int16_t>(out->bottom + o), static_cast<int16_t>(out->right + o)};
  }
}

void KivoDrawInPortFrame(const Rect* touched, void (*draw)(void* data), void* data) {
  if (!qd.thePort || !draw) return;
  // The scope must be a named local so that it lasts until draw has returned; a null touched
  // rectangle becomes an empty one.
  const KivoMacFrameScope scope(touched ? *touched : Rect{0, 0, 0, 0});
  draw(data);
}
