// Window geometry of the standard window look: margins, regions, title-bar widget layout, hit test and frame edges.
#include "toolkit/themes/theme_window_regions.h"

#include <algorithm>

#include "toolkit/base/property_lists.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/theme_images.h"
#include "toolkit/themes/themes.h"

namespace {

// Margins (top, left, bottom, right) of the kinds 0-10.
constexpr int16_t kKindMargins[11][4] = {
    {24, 1, 1, 1}, {4, 4, 4, 4}, {24, 1, 1, 1}, {4, 4, 4, 4}, {24, 1, 1, 1}, {1, 1, 1, 1},
    {4, 4, 4, 4},  {1, 1, 1, 1}, {12, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 0, 0},
};

// The smallest of the four margins serves as the plain border thickness: {24, 1, 1, 1} gives 1,
// and {12, 0, 0, 0} gives 0.
int16_t Thinnest(const Rect& m) { return std::min({m.top, m.left, m.bottom, m.right}); }

bool IsSmall(int16_t kind) { return kind == kThemeUtilityWindow || kind == kThemeUtilitySideWindow; }

// Whether the theme setting 0 begins with 'N' (drag area flush with the top).
bool DragAreaFlushTop() {
  KivoTheme* theme = KivoGetCurrentTheme();
  if (!theme) return false;
  // The size passed on is one less than the buffer, so the last byte stays zero. Only the first
  // byte decides the answer.
  char first[256] = {};
  uint32_t size = sizeof first - 1;
  // Without a theme or without this setting the answer is false, and DragRect then insets the top
  // by the border thickness.
  if (KivoGetProperty(theme, kThemeSettingType, 0, &size, first) != noErr) return false;
  return size > 0 && first[0] == 'N';
}

Rect EmptyAt(int16_t h, int16_t v) { return Rect{v, h, v, h}; }

// Image bases of the title-bar widgets 0-4.
constexpr uint32_t kWidgetImageBase[5] = {7168, 7424, 7936, 8192, 7680};

// Width and height of an image theme's widget image, when it has one.
bool WidgetImageSize(uint32_t id, int16_t* w, int16_t* h) {
  KivoTheme* theme = KivoGetCurrentTheme();
  if (!theme || KivoThemeDrawsByHand()) return false;
  uint8_t head[4];
  uint32_t size = sizeof head;
  // Four bytes are enough to read the dimensions. A shorter value counts as no image.
  if (KivoGetProperty(theme, kThemeImageType, id, &size, head) != noErr || size < 4) return false;
  KivoThemeImageDimensions(head, w, h);
  // The outputs may already be written when this returns false, so callers must go by the result
  // and not by w and h.
  return *w > 0 && *h > 0;
}

// The drag area: the structure's top strip (left strip for the side kind).
Rect DragRect(int16_t kind, const Rect& content, uint32_t attributes) {
  Rect m;
  KivoGetThemeWindowMargins(kind, attributes & kThemeWindowHasGrow, &m);
  Rect s;
  KivoThemeStructureRect(kind, attributes & kThemeWindowHasGrow, &content, &s);
  // The border is kept out of the drag area. Example with margins {24, 1, 1, 1}: content top 100,
  // left 50, bottom 300, right 450 gives the structure 76, 49, 301, 451, and the strip runs from h
  // 50 to 450 and from v 77 to 100, or from v 76 when flush.
  const int16_t t = Thinnest(m);
  switch (kind) {
    case kThemeDocumentWindow:
    case kThemeMovableDialogWindow:
    case kThemeMovableAlertWindow:
    case kThemePlainDialogWindow:
    case kThemeShadowDialogWindow:
    case kThemeUtilityWindow: {
      Rect r{s.top, static_cast<int16_t>(s.left + t), static_cast<int16_t>(s.top + m.top),
             static_cast<int16_t>(s.right - t)};
      if (!DragAreaFlushTop()) r.top = static_cast<int16_t>(r.top + t);
      return r;
    }
    case kThemeUtilitySideWindow:
      // Here the strip stands upright: its thickness comes from the left margin, and the border is
      // taken off at the top, left and bottom.
      return Rect{static_cast<int16_t>(s.top + t), static_cast<int16_t>(s.left + t),
                  static_cast<int16_t>(s.bottom - t), static_cast<int16_t>(s.left + m.left)};
    default:
      // Kinds 1, 3, 7 and 10 and unknown kinds have no drag area, hence no title bar and no title
      // text either.
      return Rect{0, 0, 0, 0};
  }
}

Rect TitleBarRect(int16_t kind, const Rect& content, uint32_t attributes) {
  // Without title text the bar is empty, although DragRect may still give the window a drag area.
  if (!(attributes & kThemeWindowHasTitleText)) return Rect{0, 0, 0, 0};
  return DragRect(kind, content, attributes);
}

Rect WidgetRect(int16_t kind, const Rect& content, ThemeDrawState state, uint32_t attributes, uint16_t widget) {
  const Rect bar = TitleBarRect(kind, content, attributes);
  // Without an inactive image the close, zoom and collapse boxes of an
  // inactive window have no area: a click there falls to the title bar.
  int16_t iw = 0, ih = 0;
  // The base number without the state added is the inactive image. A hand-drawn look has no widget
  // images at all, so its inactive boxes are always empty here; the title icon is exempt.
  if (state == kThemeStateInactive && widget != kThemeWidgetTitleIcon &&
      !WidgetImageSize(kWidgetImageBase[widget], &iw, &ih)) {
    const bool side = kind == kThemeUtilitySideWindow;
    // The empty rectangle sits at the end of the bar from which the boxes are laid out: the bottom
    // for the side kind, the right otherwise.
    return side ? EmptyAt(bar.left, bar.bottom) : EmptyAt(bar.right, bar.top);
  }
  Rect r;
  KivoGetThemeTitleBarWidgetRect(kind != kThemeUtilitySideWindow, IsSmall(kind), attributes, &bar, widget, state, &r,
                                 nullptr, nullptr);
  return r;
}

// Right and bottom are exclusive, so an empty rectangle contains no point and neighbouring
// rectangles never share one.
bool InRect(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

Rect GrowRect(int16_t kind, const Rect& content, uint32_t attributes) {
  if (!(attributes & kThemeWindowHasGrow) || (attributes & kThemeWindowIsCollapsed)) return Rect{0, 0, 0, 0};
  const int16_t in = IsSmall(kind) ? 12 : 15;
  // Point takes v before h. Content ending at bottom 300, right 450 gives v 285, h 435 for the
  // larger inset of 15.
  Point origin{static_cast<int16_t>(content.bottom - in), static_cast<int16_t>(content.right - in)};
  Rect r{};
  GetThemeStandaloneGrowBoxBounds(origin, 10, kind == kThemeUtilitySideWindow, &r);
  return r;
}

}  // namespace

int16_t KivoGetThemeFrameOffset() { return 0; }

void KivoGetHandDrawnWindowMargins(int16_t kind, Rect* margins) {
  if (!margins) return;
  *margins = Rect{0, 0, 0, 0};
  // The margins are zeroed before this test, so an unknown kind yields none, and the table is
  // never indexed outside its 11 rows.
  if (kind < 0 || kind > kThemeNoUIWindow) return;
  const int16_t* m = kKindMargins[kind];
  *margins = Rect{m[0], m[1], m[2], m[3]};
}

void KivoGetThemeWindowMargins(int16_t kind, bool grow, Rect* margins) {
  if (!margins) return;
  *margins = Rect{0, 0, 0, 0};
  if (kind < 0 || kind > kThemeNoUIWindow) return;
  // Kind 10 keeps zero margins under image themes too, because it returns before they are asked.
  if (kind == kThemeNoUIWindow) return;
  // Image themes take the margins of their frame pieces.
  if (KivoGetCurrentTheme() && !KivoThemeDrawsByHand()) {
    KivoGetThemeMetricRect(static_cast<uint16_t>(kind), grow, margins);
    return;
  }
  KivoGetHandDrawnWindowMargins(kind, margins);
  // The offset widens all four sides, and only for the table margins; image themes have returned
  // above with grow already taken into account. As the offset is 0, grow changes nothing here at
  // present.
  const int16_t extra = (grow && kind <= kThemeMovableDialogWindow) ? KivoGetThemeFrameOffset() : 0;
  *margins = Rect{static_cast<int16_t>(margins->top + extra), static_cast<int16_t>(margins->left + extra),
                  static_cast<int16_t>(margins->bottom + extra), static_cast<int16_t>(margins->right + extra)};
}

// The result is built completely before it is stored, so s may point to the same rectangle as
// content. A null argument leaves s untouched.
void KivoThemeStructureRect(int16_t kind, bool grow, const Rect* content, Rect* s) {
  if (!content || !s) return;
  Rect m;
  KivoGetThemeWindowMargins(kind, grow, &m);
  *s = Rect{static_cast<int16_t>(content->top - m.top), static_cast<int16_t>(content->left - m.left),
            static_cast<int16_t>(content->bottom + m.bottom), static_cast<int16_t>(content->right + m.right)};
}

void KivoThemeStructureRgn(int16_t kind, bool grow, const Rect* content, RgnHandle region) {
  if (!content || !region) return;
  Rect s;
  KivoThemeStructureRect(kind, grow, content, &s);
  RectRgn(region, &s);
}

// Lays out one widget without storing anything: each call recomputes the room taken by the boxes
// nearer the bar's end, so calls may come in any order. The title icon is placed from the start of
// the bar, the boxes backwards from its end in the order close, zoom, collapse. A widget the
// window lacks still gets a position with zero size, which the title text region relies on.
void KivoGetThemeTitleBarWidgetRect(bool horizontal, bool small, uint32_t attributes, const Rect* titleBar,
                                    uint16_t widget, ThemeDrawState state, Rect* rect, int16_t* gapBefore,
                                    int16_t* gapAfter) {
  if (!titleBar || !rect) return;
  // Work along x: a vertical bar is read with top/bottom as left/right.
  const int16_t barStart = horizontal ? titleBar->left : titleBar->top;
  const int16_t barEnd = horizontal ? titleBar->right : titleBar->bottom;
  const int16_t acrossStart = horizontal ? titleBar->top : titleBar->left;
  const int16_t thickness = horizontal ? static_cast<int16_t>(titleBar->bottom - titleBar->top)
                                       : static_cast<int16_t>(titleBar->right - titleBar->left);
  const int16_t g = small ? 1 : 2;
  // Turns the along and across values back into a Rect, so that the layout below is written once
  // for both directions.
  auto place = [&](int32_t along, int32_t across, int32_t length, int32_t depth) {
    if (horizontal)
      *rect = Rect{static_cast<int16_t>(across), static_cast<int16_t>(along), static_cast<int16_t>(across + depth),
                   static_cast<int16_t>(along + length)};
    else
      *rect = Rect{static_cast<int16_t>(along), static_cast<int16_t>(across), static_cast<int16_t>(along + length),
                   static_cast<int16_t>(across + depth)};
  };
  if (gapBefore) *gapBefore = widget == kThemeWidgetTitleIcon ? 2 : 0;
  if (gapAfter) *gapAfter = widget == kThemeWidgetTitleIcon ? 2 : 0;

  if (widget == kThemeWidgetTitleIcon) {
    const int32_t along = barStart + 2;
    if (small || !(attributes & kThemeWindowHasCloseBox)) {
      // The empty icon still marks where the title begins: with the gap of 2 after it the text
      // starts 4 pixels into the bar, against 20 behind a real icon (2 + 16 + 2).
      place(along, acrossStart + thickness / 2, 0, 0);
      return;
    }
    place(along, acrossStart + (thickness - 16) / 2, 16, 16);
    return;
  }
  // Size across (h) and along (w) the bar, and the scale.
  float h = static_cast<float>(thickness - (small ? 2 : 4));
  // An empty bar has thickness 0 and would otherwise give a negative size.
  if (h < 0) h = 0;
  // The box is 16 by 14, turned with the bar. A horizontal bar 23 thick gives h = 19, w = 21.7 and
  // s = 1.36.
  float w = horizontal ? h * 16 / 14 : h * 14 / 16;
  float s = h / 14;
  int16_t iw = 0, ih = 0;
  // The range test must come first, since it guards the index into the five image bases.
  const bool image = widget <= kThemeWidgetZoomedBox && WidgetImageSize(kWidgetImageBase[widget] + state, &iw, &ih);
  if (image) {
    const int16_t along = horizontal ? iw : ih, across = horizontal ? ih : iw;
    s = small ? 0.5f : 1.0f;
    // An image at least as thick as the bar is scaled to one pixel less than the bar, replacing
    // the usual scale even for small kinds: 16 pixels in a bar of 12 give s = 11/16 and a depth of
    // 11.
    if (thickness <= across) s = static_cast<float>(thickness - 1) / static_cast<float>(across);
    w = static_cast<float>(along) * s;
    h = static_cast<float>(across) * s;
  }
  // The room a widget takes in the bar: its inactive image when present.
  auto spanOf = [&](uint32_t base, float fallback) {
    // The base image is measured instead of the one for the current state, so a state image of
    // another width does not by itself shift the neighbouring boxes.
    int16_t bw = 0, bh = 0;
    if (!WidgetImageSize(base, &bw, &bh)) return static_cast<int32_t>(fallback);
    return static_cast<int32_t>(static_cast<float>(horizontal ? bw : bh) * s);
  };
  if (!small) {
    if (5 * w * s > barEnd) {
      const float f = 5 * w * s * 0.75f > barEnd ? 0.5f : 0.75f;
      // s must shrink together with w and h: spanOf reads it by reference, and the room set aside
      // would otherwise no longer match the boxes.
      s *= f;
      w *= f;
      h *= f;
    }
  }
  const auto wi = static_cast<int32_t>(w);
  const auto hi = static_cast<int32_t>(h);
  // Offset of the widget's start from the bar's end, beginning one pixel inside it. With w = 21, g
  // = 2 and all boxes present, close starts at -24, zoom at -47 and collapse at -70; with the bar
  // ending at 450 these are 426, 403 and 380.
  int32_t o = -1;
  if (attributes & kThemeWindowHasCloseBox) o -= spanOf(kWidgetImageBase[0], w) + g;
  // The zoom flag is a mask of two bits, and either one is enough for a zoom box. The zoomed box
  // shares the place of the zoom box.
  if (widget != kThemeWidgetCloseBox && (attributes & kThemeWindowHasFullZoom))
    o -= spanOf(kWidgetImageBase[1], w) + g;
  if (widget == kThemeWidgetCollapseBox && (attributes & kThemeWindowHasCollapseBox))
    o -= spanOf(kWidgetImageBase[2], w) + g;
  bool present = false;
  switch (widget) {
    case kThemeWidgetCloseBox: present = attributes & kThemeWindowHasCloseBox; break;
    case kThemeWidgetZoomBox:
    case kThemeWidgetZoomedBox: present = attributes & kThemeWindowHasFullZoom; break;
    case kThemeWidgetCollapseBox: present = attributes & kThemeWindowHasCollapseBox; break;
    default: break;
  }
  const bool roomless = widget != kThemeWidgetCloseBox && o + barEnd < 4;
  const int32_t across = acrossStart + (thickness - hi) / 2;
  if (!present || roomless) {
    // A missing collapse box ends up at the near edge of the last box present, so the title text
    // can run up to there.
    place(barEnd + o, across, 0, 0);
    return;
  }
  place(barEnd + o, across, wi, hi);
}

void KivoGetThemeWindowRegion(int16_t kind, const Rect* content, ThemeDrawState state, const ThemeWindowMetrics*,
                              uint32_t attributes, int16_t code, RgnHandle region) {
  if (!content || !region) return;
  Rect r{0, 0, 0, 0};
  switch (code) {
    case kWindowTitleBarRgn: r = TitleBarRect(kind, *content, attributes); break;
    case kWindowTitleTextRgn: {
      const Rect bar = TitleBarRect(kind, *content, attributes);
      Rect icon;
      int16_t iconGap = 0;
      // The layout is asked directly and not through WidgetRect, so the title keeps clear of the
      // boxes' places even when an inactive window's boxes have no area.
      KivoGetThemeTitleBarWidgetRect(kind != kThemeUtilitySideWindow, kind == kThemeUtilityWindow, attributes, &bar,
                                     kThemeWidgetTitleIcon, state, &icon, nullptr, &iconGap);
      Rect collapse;
      int16_t collapseGap = 0;
      KivoGetThemeTitleBarWidgetRect(kind != kThemeUtilitySideWindow, IsSmall(kind), attributes, &bar,
                                     kThemeWidgetCollapseBox, state, &collapse, &collapseGap, nullptr);
      r = bar;
      if (kind == kThemeUtilitySideWindow) {
        // The collapse box is the one farthest from the bar's end, so its edge limits the text
        // whichever boxes exist. In the side bar the boxes are at the bottom and the text keeps
        // the bar's top.
        r.bottom = static_cast<int16_t>(collapse.top - collapseGap);
      } else {
        r.left = static_cast<int16_t>(icon.right + iconGap);
        r.right = static_cast<int16_t>(collapse.left - collapseGap);
      }
      break;
    }
    case kWindowCloseBoxRgn: r = WidgetRect(kind, *content, state, attributes, kThemeWidgetCloseBox); break;
    case kWindowZoomBoxRgn: r = WidgetRect(kind, *content, state, attributes, kThemeWidgetZoomBox); break;
    case kWindowCollapseBoxRgn: r = WidgetRect(kind, *content, state, attributes, kThemeWidgetCollapseBox); break;
    case kWindowTitleProxyIconRgn: r = WidgetRect(kind, *content, state, attributes, kThemeWidgetTitleIcon); break;
    case kWindowDragRgn: r = DragRect(kind, *content, attributes); break;
    case kWindowGrowRgn: r = GrowRect(kind, *content, attributes); break;
    case kWindowStructureRgn:
    case kWindowStructureRgnAlias:
      KivoThemeStructureRect(kind, attributes & kThemeWindowHasGrow, content, &r);
      break;
    case kWindowContentRgn: r = *content; break;
    default: return;  // codes outside the table leave the region as it was
  }
  // A known code without an area arrives here with an empty rectangle and replaces the region's
  // old contents, unlike an unknown code.
  RectRgn(region, &r);
}

// Returns a mask of the edges under the point: 1 left, 2 top, 4 right, 8 bottom, with corners as
// sums such as 3 for top left. Zero means both outside the window and away from its edges.
uint16_t KivoHitTestThemeWindowEdges(Point point, int16_t kind, uint32_t attributes, const Rect* content) {
  if (!content || !(attributes & kThemeWindowHasGrow) || (attributes & kThemeWindowIsCollapsed)) return 0;
  Rect m;
  KivoGetThemeWindowMargins(kind, true, &m);
  // At least 3 pixels can be grabbed however thin the frame is. With a frame of 1 pixel the zone
  // therefore reaches 2 pixels into the content.
  const auto t = static_cast<int16_t>(std::max<int16_t>(Thinnest(m), 3));
  Rect s;
  KivoThemeStructureRect(kind, true, content, &s);
  if (!InRect(point, s)) return 0;
  uint16_t mask = 0;
  if (point.h < s.left + t) mask |= 1;
  if (point.v < s.top + t) mask |= 2;
  if (point.h >= s.right - t) mask |= 4;
  if (point.v >= s.bottom - t) mask |= 8;
  return mask;
}

bool KivoHitTestThemeWindow(int16_t kind, const Rect* content, ThemeDrawState state, const ThemeWindowMetrics*,
                            uint32_t attributes, Point point, int16_t* regionCode) {
  // A miss reports 0, which is also the code of the title bar, so the caller has to look at the
  // returned bool as well.
  if (regionCode) *regionCode = 0;
  if (!content) return false;
  auto answer = [&](int16_t code) {
    if (regionCode) *regionCode = code;
    return true;
  };
  // The widgets through the entry, so that a hand-drawn look places them.
  RgnHandle rgn = NewRgn();
  // Each call overwrites the one scratch region, so every path after its creation must dispose of
  // it before returning.
  auto inRegion = [&](int16_t code) {
    GetThemeWindowRegion(kind, content, state, nullptr, attributes, code, rgn);
    return PtInRgn(point, rgn);
  };
  bool hit = false;
  // The widgets lie inside the title bar and the drag area, so they have to be tested before those
  // or they would never be reported.
  if ((attributes & kThemeWindowHasCloseBox) && inRegion(kWindowCloseBoxRgn))
    hit = answer(kWindowCloseBoxRgn);
  else if ((attributes & kThemeWindowHasFullZoom) && inRegion(kWindowZoomBoxRgn))
    hit = answer(kWindowZoomBoxRgn);
  else if ((attributes & kThemeWindowHasCollapseBox) && inRegion(kWindowCollapseBoxRgn))
    hit = answer(kWindowCollapseBoxRgn);
  else if (inRegion(kWindowTitleProxyIconRgn))
    hit = answer(kWindowTitleProxyIconRgn);
  if (hit) {
    DisposeRgn(rgn);
    return true;
  }
  // Growing is tested before the title bar: in a window with a grow box the outermost rows at the
  // top, at least 3, answer as grow and not as title bar or drag area.
  if (!(attributes & kThemeWindowIsCollapsed)) {
    if (InRect(point, GrowRect(kind, *content, attributes)) ||
        KivoHitTestThemeWindowEdges(point, kind, attributes, content)) {
      DisposeRgn(rgn);
      return answer(kWindowGrowRgn);
    }
  }
  // From the inside out: the text is part of the bar, and the structure encloses everything, so it
  // comes last and answers for the remaining frame. The bar equals the drag area when the window
  // has title text, so the drag code is reached only without it.
  static constexpr int16_t kOrder[] = {kWindowTitleTextRgn, kWindowTitleBarRgn, kWindowDragRgn, kWindowContentRgn,
                                       kWindowStructureRgn};
  for (int16_t code : kOrder) {
    KivoGetThemeWindowRegion(kind, content, state, nullptr, attributes, code, rgn);
    if (PtInRgn(point, rgn)) {
      hit = answer(code);
      break;
    }
  }
  DisposeRgn(rgn);
  return hit;
}

void KivoInstallThemeWindowRegions() {
  for (bool byHand : {true, false}) {
    // This has to be a reference, so that the assignments land in the table itself and not in a
    // copy.
    KivoAppearanceBodies& b = KivoGetAppearanceBodies(byHand);
    b.windowRegion = KivoGetThemeWindowRegion;
    b.windowRegionHit = KivoHitTestThemeWindow;
  }
}
