// The hand-drawn window look: frames of the window kinds, the round title-bar widgets on the left and their regions, grow boxes, in light and dark appearance.
#include "toolkit/themes/hand_drawn_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/theme_image_windows.h"
#include "toolkit/themes/theme_images.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/themes/themes.h"

namespace {

// Draws window frames, title-bar widgets, titles and grow boxes by hand, and answers where the
// widgets lie. KivoInstallHandDrawnWindows enters the bodies in the appearance table; from there
// KivoMacDrawThemeWindowFrame paints the box first, then the widgets, then the title on top of
// them. The drawing bodies take their sizes from the current port's contentInsets and paint
// through InFrame, whose KivoMacFrameScope switches the port to frame coordinates and puts it
// back. The widget images in gGlyphs and the icon callback in gTitleIconSource outlast a single
// draw.
bool Dark() { return KivoGetGraphicsHooks().isDarkMode(); }
// The dark value comes first. The appearance is asked for at each call, so a switch between dark
// and light shows at the next redraw.
float Grey(float dark, float light) { return Dark() ? dark : light; }

// The frame of the current port in frame coordinates: (0, 0) to the content
// size grown by the port's insets.
Rect FrameOfContent(const Rect* content) {
  // The insets are ordered top, left, bottom, right. A content 100 high and 200 wide with insets
  // 22, 1, 1, 1 gives a frame of 123 by 202.
  const int16_t* in = qd.thePort->contentInsets;
  return Rect{0, 0, static_cast<int16_t>(content->bottom - content->top + in[0] + in[2]),
              static_cast<int16_t>(content->right - content->left + in[1] + in[3])};
}

// Runs body in frame mode and marks the frame rect changed.
template <typename Body>
void InFrame(const Rect& touched, Body body) {
  // The scope must be built before body runs and destroyed after it: its destructor puts the port
  // back and marks the touched rect.
  KivoMacFrameScope scope(touched);
  body();
}

struct WidgetColours {
  uint32_t fill;
  uint32_t outline;
};

// The grey test comes first, so utility windows keep grey widgets even in state 4. The zoom widget
// falls to the default and has one pair of colours for all remaining states.
WidgetColours ColoursOf(uint16_t widget, ThemeDrawState state, int16_t kind) {
  constexpr WidgetColours kGrey{0xDDDDDD, 0xDDDDDD};
  if (state == kThemeStateInactive || kind == kThemeUtilityWindow || kind == kThemeUtilitySideWindow) return kGrey;
  const bool hover = state == 4;
  const bool active = state == kThemeStateActive;
  switch (widget) {
    case kThemeWidgetCloseBox:
      return active ? WidgetColours{0xFF544D, 0xE0453E} : WidgetColours{hover ? 0xFF847Du : 0xEE847Du, 0xE0453E};
    case kThemeWidgetCollapseBox:
      return active ? WidgetColours{0xFFBD2E, 0xDFA014} : WidgetColours{hover ? 0xFFEF2Eu : 0xEEEF2Eu, 0xDFA014};
    default: return WidgetColours{0x28CA41, 0x13AC27};
  }
}

// The three glyph images of the theme folder, read the first time a widget
// under the mouse needs one and kept. One that cannot be read is reported
// once, not on every redraw, and the widget keeps its plain circle.
struct Glyph {
  const char* file;
  KivoOffscreen* image;
  // True with a null image means that loading failed; GlyphOf then returns null without trying
  // again.
  bool tried;
};
// The order must match the numbers SlotOf returns, because the slot is the index here.
Glyph gGlyphs[3] = {{"MacWidgetClose.png", nullptr, false},
                    {"MacWidgetCollapse.png", nullptr, false},
                    {"MacWidgetZoomout.png", nullptr, false}};

KivoOffscreen* GlyphOf(int16_t slot) {
  // SlotOf gives -1 for a widget outside the row, which must not index the array.
  if (slot < 0 || slot > 2) return nullptr;
  Glyph& g = gGlyphs[slot];
  if (!g.tried) {
    // Set before the load, so a failure counts as tried too. KivoForgetWidgetGlyphs clears it.
    g.tried = true;
    char path[2048];
    // Folder and file name are joined with nothing between them, so the folder path has to end in
    // its separator.
    std::snprintf(path, sizeof path, "%s%s", KivoGetThemeFolderPath(), g.file);
    g.image = KivoLoadImageFileToOffscreen(path);
    if (!g.image) SystemDependantLog("KivoMacDrawThemeTitleBarWidget : err:  %s", path);
  }
  return g.image;
}

// The slot (0 first) of a widget in the left-hand row: close, collapse, zoom.
int16_t SlotOf(uint16_t widget) {
  // The slot serves twice: as the position in the row for KivoMacThemeTitleBarWidgetRect and as
  // the index into gGlyphs. Zoom and zoomed share slot 2, so they share place and image.
  switch (widget) {
    case kThemeWidgetCloseBox: return 0;
    case kThemeWidgetCollapseBox: return 1;
    case kThemeWidgetZoomBox:
    case kThemeWidgetZoomedBox: return 2;
    default: return -1;
  }
}

// Stays null until KivoSetTitleIconSource is called; DrawTitleIcon draws nothing until then.
KivoTitleIconSource gTitleIconSource = nullptr;

// The application's icon left of the title: (x - 20, top + 4) to
// (x - 2, top + 22) in frame coordinates, laid over the bar (premultiplied
// pixels), at half its alpha when the window is inactive.
void DrawTitleIcon(float x, bool active) {
  KivoPort* port = qd.thePort;
  // The pixels are written straight into the port's buffer below, so a port without one cannot
  // take the icon.
  if (!gTitleIconSource || !port || !port->bufferBase) return;
  const auto left = static_cast<int16_t>(x);
  const Rect r{4, static_cast<int16_t>(left - 20), 22, static_cast<int16_t>(left - 2)};
  // A backing scale of zero or less counts as 1, so the pixel positions below never collapse to
  // zero.
  const int16_t scale = port->portBits.backingScale > 0 ? port->portBits.backingScale : 1;
  KivoOffscreen* icon = gTitleIconSource(&r, scale);
  if (!icon) return;
  // The pixels are premultiplied, so the divisor has to apply to the colour channels as well as to
  // alpha; halving alpha alone would leave the icon too bright.
  const int32_t fade = active ? 1 : 2;
  for (int32_t y = 0; y < icon->bufferHeight; ++y) {
    // r is in points and the buffer in pixels: at scale 2 the icon's first row lands on buffer row
    // 8.
    const int32_t dy = r.top * scale + y;
    if (dy < 0 || dy >= port->bufferHeight) continue;
    const auto* src = reinterpret_cast<const uint32_t*>(icon->bufferBase + y * icon->rowStride);
    auto* dst = reinterpret_cast<uint32_t*>(port->bufferBase + dy * port->rowStride);
    for (int32_t i = 0; i < icon->bufferWidth; ++i) {
      const int32_t dx = r.left * scale + i;
      // Direct writes get no clipping from the drawing verbs, so rows and columns outside the
      // buffer are skipped by hand.
      if (dx < 0 || dx >= port->bufferWidth) continue;
      uint32_t out = 0;
      const uint32_t a = (src[i] >> 24) / fade;
      // Blends the four bytes alike, alpha included.
      for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = ((src[i] >> shift) & 0xFF) / fade;
        const uint32_t d = (dst[dx] >> shift) & 0xFF;
        // Source over destination: with a 128, s 64 and d 200 the sum is 64 + 200 * 127 / 255 =
        // 163. The cap at 255 keeps rounding or an overbright source from carrying into the next
        // channel.
        out |= std::min<uint32_t>(255, s + d * (255 - a) / 255) << shift;
      }
      dst[dx] = out;
    }
  }
  // The source makes a new off-screen for each call, and this function owns it from then on.
  KivoDisposeOffscreen(icon);
}

// The font of hand-drawn titles: the platform's menu-title font, else
// Lucida Grande 12; 10 points in a title bar under 16 pixels high.
void UseTitleFont(int16_t barHeight) {
  char name[256] = {};
  uint16_t size = 0;
  int16_t font = 0;
  if (KivoThemeFontToNSFont("kThemeMenuTitleFont", name, &size, nullptr)) GetFNum(name, &font);
  // Zero means that the platform named no font or that its name was not found. The fallback also
  // replaces the size, since size may still be 0.
  if (font == 0) {
    GetFNum("LucidaGrande", &font);
    size = 12;
  }
  TextFont(font);
  // The 10 points for low bars win over the size of either font.
  TextSize(static_cast<int16_t>(barHeight < 16 ? 10 : size));
  TextFace(0);
}

// The byte offset of the first character after `offset` in UTF-8 text.
int32_t NextCharacter(const char* text, int32_t offset, int32_t length) {
  // Steps at least one byte, then over continuation bytes (10xxxxxx): from the start of the bytes
  // C3 A9 it returns 2. For empty text it returns 1, past the length, which ends the caller's
  // loop.
  ++offset;
  while (offset < length && (static_cast<uint8_t>(text[offset]) & 0xC0) == 0x80) ++offset;
  return offset;
}

}  // namespace

KivoTitlePlacement KivoPlaceHandDrawnTitle(const char* title, float left, float right, float leftmost) {
  KivoTitlePlacement p{};
  if (!title) title = "";
  const auto length = static_cast<int32_t>(std::strlen(title));
  const float width = KivoTextWidthUtf8(title, 0, length);
  // With a bar from 0 to 300, leftmost 78 and a title 100 wide, x is 150 - 50 = 100 and the title
  // stays centred. At 200 wide x would be 50, so it moves to 78.
  p.x = (left + right) / 2 - width / 2;
  if (p.x >= leftmost) return p;
  p.x = leftmost;
  const float dots = KivoCStringWidth("...");
  // The width of the dots is kept free even for a whole title. With dots 12 wide the limit is 288:
  // a title of 200 ends at 278 and fits, one of 260 would end at 338 and is cut.
  if (leftmost + width <= right - dots) return p;
  // Too long: the head goes, "..." stands in its place before the tail.
  p.ellipsis = true;
  int32_t first = 0;
  for (;;) {
    const int32_t next = NextCharacter(title, first, length);
    // The last character is kept even if it does not fit, so a title with text never shrinks to
    // bare dots.
    if (next >= length) break;  // one character left
    // The tail is measured without the dots and compared with right less their width, which is the
    // same as fitting both from leftmost.
    if (leftmost + KivoTextWidthUtf8(title, first, length - first) <= right - dots) break;
    first = next;
  }
  p.first = first;
  return p;
}

namespace {

// The title of a hand-drawn frame, centred in the title bar right of the
// widgets (and of the title icon's place).
void DrawHandTitle(int16_t kind, const Rect* content, ThemeDrawState state, uint32_t attributes) {
  const Rect frame = FrameOfContent(content);
  const Rect bar{0, 0, qd.thePort->contentInsets[0], frame.right};
  Rect zoom;
  // Zoom is the last of the row, so its right edge clears all three widgets. Without a zoom widget
  // the count starts from 0.
  int16_t leftmost = KivoMacThemeTitleBarWidgetRect(kind, &frame, attributes, kThemeWidgetZoomBox, &zoom) ? zoom.right : 0;
  // The icon starts 20 points left of the title, so 26 leaves 6 points between the zoom widget and
  // the icon.
  leftmost = static_cast<int16_t>(leftmost + ((attributes & kThemeWindowHasTitleIcon) ? 26 : 8));
  const char* title = KivoGetWindowTitleForDrawing();
  Ptr snapshot = nullptr;
  // Font, size and colour of the port are changed below. If the state cannot be saved, nothing is
  // put back at the end.
  if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
  // Must come before the placement, which measures in the port's current font.
  UseTitleFont(static_cast<int16_t>(bar.bottom - bar.top));
  const bool active = state == kThemeStateActive;
  KivoForeColorRGB24(active ? (Dark() ? 0xB8B8B8 : 0x000000) : (Dark() ? 0x696969 : 0x808080));
  const KivoTitlePlacement p = KivoPlaceHandDrawnTitle(title, bar.left, bar.right, leftmost);
  // Puts the baseline 0.4 of the text size below the middle of the bar: a bar 22 high with
  // 12-point text gives 11 + 4.8 = 15.8.
  const float baseline = static_cast<float>(qd.thePort->txSize) * 0.4f + (bar.top + bar.bottom) / 2.0f;
  InFrame(bar, [&] {
    KivoMoveToF(p.x, baseline);
    // The dots move the pen, and the tail then follows directly from there.
    if (p.ellipsis) KivoDrawCString("...");
    KivoDrawUtf8Text(title, p.first, static_cast<int32_t>(std::strlen(title)) - p.first);
    if (attributes & kThemeWindowHasTitleIcon) DrawTitleIcon(p.x, active);
  });
  // Passing true disposes of the snapshot together with restoring it.
  if (snapshot) SetThemeDrawingState(snapshot, true);
}

}  // namespace

KivoMacFrameScope::KivoMacFrameScope(const Rect& touched) : touched_(touched) {
  port_ = qd.thePort;
  // Without a port the destructor finds port_ null as well and does nothing.
  if (!port_) return;
  // vis_ and clip_ keep the port's regions as they were; this object owns both until the
  // destructor disposes of them.
  vis_ = NewRgn();
  clip_ = NewRgn();
  RgnHandle content = NewRgn();
  CopyRgn(port_->visRgn, vis_);
  CopyRgn(port_->clipRgn, clip_);
  const int16_t dh = port_->contentInsets[1], dv = port_->contentInsets[0];
  // The content rect has to be taken before the mode changes, because portRect is read again in
  // frame mode below. With insets 22 and 1 a content of 100 by 200 becomes (22, 1, 122, 201) as
  // top, left, bottom, right.
  Rect inFrame = port_->portRect;
  OffsetRect(&inFrame, dh, dv);
  RectRgn(content, &inFrame);
  savedMode_ = KivoSetPortFrameMode(port_, 1);
  // The visible and clip regions count in content points: both are moved
  // onto the same pixels. Over the content the visible region stays what it
  // was (an update draws only what it updates); the frame around it is open.
  RgnHandle vis = port_->visRgn;
  // The visible region is built in three steps: the whole port, less the content, plus the old
  // visible part of the content.
  RectRgn(vis, &port_->portRect);
  DiffRgn(vis, content, vis);
  OffsetRgn(vis_, dh, dv);
  UnionRgn(vis, vis_, vis);
  // Moved back so that vis_ again holds the original region, which the destructor copies into the
  // port.
  OffsetRgn(vis_, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
  // Raster verbs in frame coordinates clip to the clip region alone: it
  // takes the visible region in as well.
  OffsetRgn(port_->clipRgn, dh, dv);
  SectRgn(port_->clipRgn, vis, port_->clipRgn);
  DisposeRgn(content);
  // Both regions were edited in place through their handles, so a clip worked out from them
  // earlier no longer holds.
  KivoInvalidateClip();
}

KivoMacFrameScope::~KivoMacFrameScope() {
  if (!port_) return;
  KivoPort* port = port_;
  const int16_t dh = port->contentInsets[1], dv = port->contentInsets[0];
  // The contents go back into the port's own handles; the handles themselves are never swapped, so
  // the copies can be disposed of.
  CopyRgn(clip_, port->clipRgn);
  CopyRgn(vis_, port->visRgn);
  DisposeRgn(clip_);
  DisposeRgn(vis_);
  KivoInvalidateClip();
  KivoSetPortFrameMode(port, savedMode_);
  // The hook gets content coordinates with the last row and column included. A touched bar 22 high
  // and 300 wide with insets 22 and 1 becomes left -1, top -22, right 298, bottom -1.
  KivoGetGraphicsHooks().invalPortRect(static_cast<int16_t>(touched_.left - dh), static_cast<int16_t>(touched_.top - dv),
                                       static_cast<int16_t>(touched_.right - 1 - dh),
                                       static_cast<int16_t>(touched_.bottom - 1 - dv));
}

bool KivoMacThemeTitleBarWidgetRect(int16_t kind, const Rect* frame, uint32_t attributes, uint16_t widget, Rect* r) {
  if (!r) return false;
  *r = Rect{0, 0, 0, 0};
  if (!frame) return false;
  const int16_t slot = SlotOf(widget);
  // kThemeWidgetZoomedBox is not accepted here; callers pass kThemeWidgetZoomBox for both. For the
  // zoom box one matching bit of kThemeWindowHasFullZoom is enough.
  const bool present = (widget == kThemeWidgetCloseBox && (attributes & kThemeWindowHasCloseBox)) ||
                       (widget == kThemeWidgetCollapseBox && (attributes & kThemeWindowHasCollapseBox)) ||
                       (widget == kThemeWidgetZoomBox && (attributes & kThemeWindowHasFullZoom) != 0);
  if (slot < 0 || !present) return false;
  Rect m;
  KivoGetThemeWindowMargins(kind, false, &m);
  int16_t h, v, size;
  // The side bar stacks its widgets downwards: tops at 2, 14 and 26 below the frame's top.
  if (kind == kThemeUtilitySideWindow) {
    h = frame->left;
    v = static_cast<int16_t>(frame->top + 2 + 12 * slot);
    size = 8;
  } else if (kind == kThemeUtilityWindow) {
    h = static_cast<int16_t>(frame->left + 4 - m.left + 12 * slot);
    v = static_cast<int16_t>(frame->top + 1);
    size = 8;
  } else {
    // A slot keeps its place when an earlier widget is absent. With a left margin of 1 the three
    // circles start at 9, 29 and 49, each 13 wide with 7 points between.
    h = static_cast<int16_t>(frame->left + 10 - m.left + 20 * slot);
    v = static_cast<int16_t>(frame->top + 4);
    size = 13;
  }
  *r = Rect{v, h, static_cast<int16_t>(v + size), static_cast<int16_t>(h + size)};
  return true;
}

// The return value tells KivoMacDrawThemeWindowFrame whether to go on with widgets and title. The
// rect is marked for redisplay even for a kind that draws nothing.
bool KivoMacDrawThemeBox(const Rect* content, int16_t kind, ThemeDrawState state) {
  if (!content || !qd.thePort) return false;
  const Rect frame = FrameOfContent(content);
  const int16_t* in = qd.thePort->contentInsets;
  const bool active = state == kThemeStateActive;
  bool drawn = true;
  InFrame(frame, [&] {
    const Rect bar{0, 0, in[0], frame.right};
    switch (kind) {
      case kThemeDocumentWindow:
      case kThemeMovableDialogWindow:
      case kThemeMovableAlertWindow: {
        // Starts one row above the content, so the top edge of this frame falls on the last row of
        // the bar.
        const Rect below{static_cast<int16_t>(in[0] - 1), 0, frame.bottom, frame.right};
        // Half a point up is the middle of the bar's last row: an inset of 22 gives 21.5, and the
        // thin line stays within that row.
        const auto lastRow = static_cast<float>(in[0]) - 0.5f;
        if (!active) {
          KivoFillRectGradientF(0, &bar, Grey(0.15f, 0.97f), Grey(0.13f, 0.99f));
          KivoDrawLineGreyF(0, lastRow, frame.right, lastRow, 0.65f, Grey(0, 0.5f));
          KivoFrameRectGreyF(&below, 1, Grey(0.13f, 0.99f));
        } else {
          KivoFillRectGradientF(0, &bar, Grey(0.24f, 0.90f), Grey(0.20f, 0.70f));
          KivoFrameRectGreyF(&bar, 0.65f, Grey(0, 0.42f));
          KivoDrawLineGreyF(0, lastRow, frame.right, lastRow, 0.65f, Grey(0, 0.42f));
          KivoFrameRectGreyF(&below, 1, Grey(0, 0.42f));
        }
        break;
      }
      case kThemeDialogWindow:
      case kThemeAlertWindow:
      case kThemePlainDialogWindow:
      case kThemeShadowDialogWindow:
      case kThemePopupWindow: {
        // The band is one point wider than the larger of the bottom and right insets: insets of 3
        // and 3 give 4. The thin outline is drawn after it, or the band would cover it.
        const auto wide = static_cast<float>(std::max(in[2], in[3]) + 1);
        KivoFrameRectGreyF(&frame, wide, Grey(0.17f, 0.93f));
        KivoFrameRectGreyF(&frame, 1, kind == kThemePopupWindow ? 0.0f : Grey(0, 0.48f));
        break;
      }
      case kThemeUtilityWindow: {
        // Utility bars use fixed greys, so they look the same in dark and light appearance.
        KivoFillRectGradientF(1, &bar, 0.97f, 0.87f);
        const auto y = static_cast<float>(in[0]) - 0.5f;
        KivoDrawLineGreyF(0, y, frame.right, y, 1, 0.76f);
        break;
      }
      // Here the bar stands at the left, as wide as the left inset, and its dividing line runs
      // down the last column.
      case kThemeUtilitySideWindow: {
        const Rect side{0, 0, frame.bottom, in[1]};
        KivoFillRectGradientF(0, &side, 0.97f, 0.87f);
        const auto x = static_cast<float>(in[1]) - 0.5f;
        KivoDrawLineGreyF(x, 0, x, frame.bottom, 1, 0.76f);
        break;
      }
      default: drawn = false; break;
    }
  });
  return drawn;
}

void KivoMacDrawThemeTitleBarWidget(int16_t kind, const Rect* content, ThemeDrawState state,
                                    const ThemeWindowMetrics*, uint32_t attributes, uint16_t widget) {
  if (!content || !qd.thePort) return;
  const Rect frame = FrameOfContent(content);
  // Both forms of the zoom widget have one place and one colour pair, and the rect function knows
  // the plain one.
  const uint16_t slotWidget = widget == kThemeWidgetZoomedBox ? static_cast<uint16_t>(kThemeWidgetZoomBox) : widget;
  Rect r;
  if (!KivoMacThemeTitleBarWidgetRect(kind, &frame, attributes, slotWidget, &r)) return;
  const WidgetColours c = ColoursOf(slotWidget, state, kind);
  InFrame(r, [&] {
    KivoFillOvalF(&r, c.fill);
    KivoFrameOvalF(&r, c.outline, 0.5f);
    // The modified dot goes before the image: a close box of a changed window shows the dot even
    // in state 4. A 13-point circle gets a dot of 5 points.
    if (slotWidget == kThemeWidgetCloseBox && (attributes & kThemeWindowIsModified)) {
      Rect dot = r;
      InsetRect(&dot, 4, 4);
      KivoFillOvalF(&dot, 0x000000);
    } else if (state == 4 && kind != kThemeUtilityWindow && kind != kThemeUtilitySideWindow) {
      if (KivoOffscreen* glyph = GlyphOf(SlotOf(slotWidget))) {
        // The whole image is scaled into the widget's rect, so its own size does not matter.
        const Rect source = glyph->portRect;
        CopyBits(&glyph->portBits, &qd.thePort->portBits, &source, &r, kBlendMode, nullptr);
      }
    }
  });
}

void KivoMacDrawThemeWindowFrame(int16_t kind, const Rect* content, ThemeDrawState state,
                                 const ThemeWindowMetrics* metrics, uint32_t attributes, ThemeTitleProc proc,
                                 uint32_t) {
  // Also stops on a null content or port, which the title test below relies on when it reads the
  // insets.
  if (!KivoMacDrawThemeBox(content, kind, state)) return;
  if (attributes & kThemeWindowHasCloseBox)
    KivoMacDrawThemeTitleBarWidget(kind, content, state, metrics, attributes, kThemeWidgetCloseBox);
  if (attributes & kThemeWindowHasFullZoom)
    KivoMacDrawThemeTitleBarWidget(kind, content, state, metrics, attributes,
                                   (attributes & kThemeWindowIsZoomed) ? kThemeWidgetZoomedBox : kThemeWidgetZoomBox);
  if (attributes & kThemeWindowHasCollapseBox)
    KivoMacDrawThemeTitleBarWidget(kind, content, state, metrics, attributes, kThemeWidgetCollapseBox);
  // proc is tested but not called: its presence asks for a title, whose text comes from
  // KivoGetWindowTitleForDrawing. Bars lower than 9 points get none.
  if ((attributes & kThemeWindowHasTitleText) && proc && qd.thePort->contentInsets[0] >= 9)
    DrawHandTitle(kind, content, state, attributes);
}

void KivoMacGetThemeWindowRegion(int16_t kind, const Rect* content, ThemeDrawState state,
                                 const ThemeWindowMetrics* metrics, uint32_t attributes, int16_t code, RgnHandle region) {
  if (!content || !region) return;
  // Indexed by region code; 0xFFFF marks codes that are not a widget here and go to the general
  // region function.
  static constexpr uint16_t kWidgetOfCode[] = {0xFFFF, 0xFFFF, kThemeWidgetCloseBox, kThemeWidgetZoomBox, 0xFFFF,
                                               0xFFFF, 0xFFFF, kThemeWidgetCollapseBox, kThemeWidgetTitleIcon};
  // The range is tested before the table is read, which has entries for 0 to 8.
  if (code < 2 || code > 8 || kWidgetOfCode[code] == 0xFFFF) {
    KivoGetThemeWindowRegion(kind, content, state, metrics, attributes, code, region);
    return;
  }
  // Widget rects in frame coordinates of a frame whose content is `content`,
  // taken back to the content's coordinates.
  Rect m;
  KivoGetThemeWindowMargins(kind, attributes & kThemeWindowHasGrow, &m);
  // The frame is the content grown by the margins: a content top of 100 with a top margin of 22
  // gives 78. The widget rects then come out in the content's own coordinates.
  const Rect frame{static_cast<int16_t>(content->top - m.top), static_cast<int16_t>(content->left - m.left),
                   static_cast<int16_t>(content->bottom + m.bottom), static_cast<int16_t>(content->right + m.right)};
  Rect r{frame.top, frame.left, frame.top, frame.left};
  // The title icon has no slot, so its region is the place of the zoom widget. The zoom attribute
  // is passed by hand, so the place is found whatever the window has.
  if (code == kWindowTitleProxyIconRgn)
    KivoMacThemeTitleBarWidgetRect(kind, &frame, kThemeWindowHasFullZoom, kThemeWidgetZoomBox, &r);
  else
    KivoMacThemeTitleBarWidgetRect(kind, &frame, attributes, kWidgetOfCode[code], &r);
  // A widget the window lacks leaves an empty rect, and so an empty region.
  RectRgn(region, &r);
}

void KivoMacDrawThemeStandaloneGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state) {
  Rect r{};
  GetThemeStandaloneGrowBoxBounds(origin, direction, small, &r);
  const int16_t* in = qd.thePort ? qd.thePort->contentInsets : nullptr;
  if (!in) return;
  // The bounds count from the content's origin, while InFrame draws from the frame's, so the rect
  // moves by the left and top insets.
  OffsetRect(&r, in[1], in[0]);
  // In dark appearance both states use the same grey; only in light appearance is the inactive box
  // darker.
  InFrame(r, [&] { KivoFillRectGreyF(&r, state == kThemeStateInactive ? Grey(0.15f, 0.95f) : Grey(0.15f, 1.0f)); });
}

// Takes the same place as the grow box but ignores the state: it uses the greys of the inactive
// grow box.
void KivoMacDrawThemeStandaloneNoGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState) {
  Rect r{};
  GetThemeStandaloneGrowBoxBounds(origin, direction, small, &r);
  const int16_t* in = qd.thePort ? qd.thePort->contentInsets : nullptr;
  if (!in) return;
  OffsetRect(&r, in[1], in[0]);
  InFrame(r, [&] { KivoFillRectGreyF(&r, Grey(0.15f, 0.95f)); });
}

void KivoInstallHandDrawnWindows() {
  KivoAppearanceBodies& b = KivoGetAppearanceBodies(true);
  b.drawWindowFrame = KivoMacDrawThemeWindowFrame;
  b.drawTitleBarWidget = KivoMacDrawThemeTitleBarWidget;
  b.windowRegion = KivoMacGetThemeWindowRegion;
  b.drawGrowBox = KivoMacDrawThemeStandaloneGrowBox;
  b.drawNoGrowBox = KivoMacDrawThemeStandaloneNoGrowBox;
}

// Null turns title icons off again.
void KivoSetTitleIconSource(KivoTitleIconSource source) { gTitleIconSource = source; }

// After this the next widget drawn in state 4 reads its file again, from whatever theme folder is
// current then. The pointers are cleared so that GlyphOf cannot hand out a disposed image.
void KivoForgetWidgetGlyphs() {
  for (Glyph& g : gGlyphs) {
    KivoDisposeOffscreen(g.image);
    g.image = nullptr;
    g.tried = false;
  }
}
