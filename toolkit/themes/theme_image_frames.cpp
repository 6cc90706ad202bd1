// Framed theme rectangles: nine theme pieces around a rectangle, their light layers, and the built-in look of window frames.
#include "toolkit/themes/theme_image_frames.h"

#include "toolkit/graphics/colour.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/theme_window_regions.h"

namespace {

// Draws a theme frame from four corner and four edge images, with an optional centre, placed
// outside the given rectangle by the margins of the frame kind. KivoDrawThemeImageFramedRect saves
// the drawing state, moves the rectangle into window-frame coordinates when asked, and hands the
// work to DrawFrame. If one of the eight outer pieces is missing, DrawFrame switches to a built-in
// look: window kinds are drawn here, the others by an installed procedure.
// KivoDrawThemeImageFrameLight paints the matching dark or light layer in a separate call. Fetched
// pieces live in static slots that the next call overwrites.
KivoThemeFrameBuiltInProc gBuiltInLook = nullptr;

// Piece slots: shared by every call (drawing is never re-entrant).
enum : int { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTop, kLeft, kRight, kBottom, kCentre, kPieces };
// The part numbers in slot order, so this table and the enum must change together. They combine as
// bits: top 1, left 2, right 4, bottom 8. The top-left corner is thus 1 + 2 = 3, the bottom-right
// 4 + 8 = 12 and the centre 15.
constexpr uint8_t kPartOf[kPieces] = {3, 5, 10, 12, 1, 2, 4, 8, 15};
KivoThemeImageSlot gPieces[kPieces];
KivoThemeLightSlot gLights[kPieces];

// Packs kind, part and index into separate bit fields: kind 2, part 3, index 1 gives 0x00020301.
// Part and index are bytes, so they cannot spill into the field above.
uint32_t Key(uint16_t kind, uint8_t part, uint8_t index) {
  return static_cast<uint32_t>(kind) << 16 | static_cast<uint32_t>(part) << 8 | index;
}

int16_t W(const uint8_t* image) {
  int16_t w = 0, h = 0;
  KivoThemeImageDimensions(image, &w, &h);
  return w;
}
int16_t H(const uint8_t* image) {
  int16_t w = 0, h = 0;
  KivoThemeImageDimensions(image, &w, &h);
  return h;
}

void Grey(uint16_t level) {
  const RGBColor c{level, level, level};
  RGBForeColor(&c);
}

// Leaves the pen at the second point; BevelFrame relies on this to carry on with LineTo.
void Line(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
  MoveTo(h1, v1);
  LineTo(h2, v2);
}

// Title strip of the built-in look: columns (or rows) from the start colour to
// the end colour for active windows, grey otherwise.
void Strip(const Rect& q, bool vertical, bool active) {
  const RGBColor start = active ? RGBColor{0x0A00, 0x2400, 0x6A00} : RGBColor{0xA000, 0xA000, 0xA000};
  const RGBColor end = active ? RGBColor{0xA600, 0xCA00, 0xF000} : RGBColor{0xA000, 0xA000, 0xA000};
  // An empty or inverted strip gives n <= 0, so the loop is skipped and mix never divides by zero.
  const int32_t n = vertical ? q.bottom - q.top : q.right - q.left;
  for (int32_t i = 0; i < n; ++i) {
    // Weighted mean of the two colours. With n = 4, red goes from 0x0A00 at i = 0 to 0x3100 at i =
    // 1 and 0x7F00 at i = 3; the end colour itself is approached but not reached. Inactive strips
    // have equal ends and come out flat.
    auto mix = [&](uint16_t a, uint16_t b) { return static_cast<uint16_t>(((n - i) * a + i * b) / n); };
    const RGBColor c{mix(start.red, end.red), mix(start.green, end.green), mix(start.blue, end.blue)};
    RGBForeColor(&c);
    if (vertical)
      Line(q.left, static_cast<int16_t>(q.top + i), static_cast<int16_t>(q.right - 1), static_cast<int16_t>(q.top + i));
    else
      Line(static_cast<int16_t>(q.left + i), q.top, static_cast<int16_t>(q.left + i), static_cast<int16_t>(q.bottom - 1));
  }
}

// The bevelled frame of the window kinds 0-4 and 6.
void BevelFrame(const Rect& r, const Rect& mm) {
  // A pen as thick as the left margin lets one FrameRect fill the whole grey border. It must
  // return to 1 by 1 before the highlight lines.
  PenSize(mm.left, mm.left);
  Grey(0xC000);
  FrameRect(&r);
  PenSize(1, 1);
  ForeColor(whiteColor);
  // One continuous path one pixel inside the edge: white along the top and down the left, then
  // grey along the bottom and up the right. The last stroke stops at top + 2 to leave the white
  // line at top + 1 intact.
  Line(static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.left + 1),
       static_cast<int16_t>(r.top + 1));
  LineTo(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 2));
  Grey(0x8000);
  LineTo(static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.bottom - 2));
  LineTo(static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.top + 2));
  ForeColor(blackColor);
  // The outermost bottom row and right column turn black, over the grey border drawn first.
  Line(r.left, static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(static_cast<int16_t>(r.right - 1), r.top);
}

// Expects r already grown by the margins mm. Only state index 1 counts as active, so each other
// index gets the grey title strip.
void WindowLook(const Rect& r, const Rect& mm, uint16_t kind, uint8_t s) {
  const bool active = s == 1;
  switch (kind) {
    case kThemeDocumentWindow:
    case kThemeMovableDialogWindow:
    case kThemeMovableAlertWindow: {
      BevelFrame(r, mm);
      Rect q = r;
      InsetRect(&q, mm.left, mm.left);
      // The strip fills the space between the border and the content. With margins of 4 at the
      // left and 22 at the top it runs from r.top + 4 to r.top + 22, where the content starts.
      q.bottom = static_cast<int16_t>(q.top + mm.top - mm.left);
      Strip(q, false, active);
      break;
    }
    case kThemeDialogWindow:
    case kThemeAlertWindow:
    case kThemeShadowDialogWindow: BevelFrame(r, mm); break;
    case kThemePlainDialogWindow:
      ForeColor(blackColor);
      FrameRect(&r);
      break;
    case kThemePopupWindow: KivoDrawThemeListBoxLook(&r); break;
    case kThemeUtilityWindow: {
      KivoDrawThemeListBoxLook(&r);
      Rect q = r;
      InsetRect(&q, mm.left, mm.left);
      q.bottom = mm.top;
      Strip(q, false, active);
      break;
    }
    case kThemeUtilitySideWindow: {
      KivoDrawThemeListBoxLook(&r);
      Rect q = r;
      InsetRect(&q, mm.top, mm.top);
      q.right = mm.left;
      Strip(q, true, active);
      break;
    }
    default: break;
  }
}

// The arguments of one frame drawing, bundled because KivoDrawInPortFrame passes its callback a
// single pointer. Here r is the inner rectangle; DrawFrame adds the margins.
struct FrameCall {
  bool fill;
  Rect r;
  bool frameOffset;
  uint16_t kind;
  ThemeDrawState state;
  uint16_t adornment;
  bool alpha;
};

// Works out the outer rectangle, fetches the pieces, then sizes corners, sides and rows to fit.
// The fetch comes before any painting, so a theme with an incomplete set never leaves half a
// frame.
void DrawFrame(const FrameCall& c) {
  KivoThemeFrameMargins margins;
  KivoGetThemeRectResource(c.kind, &margins);
  const Rect m = margins.margin;
  // m keeps the theme's natural margins and mm the ones really used. Both are needed later, as
  // their ratio scales the corners when the frame offset thickens the border.
  Rect mm = m;
  if (c.frameOffset && c.kind < 3) {
    const int16_t o = KivoGetThemeFrameOffset();
    mm = Rect{static_cast<int16_t>(m.top + o), static_cast<int16_t>(m.left + o), static_cast<int16_t>(m.bottom + o),
              static_cast<int16_t>(m.right + o)};
  }
  const Rect r{static_cast<int16_t>(c.r.top - mm.top), static_cast<int16_t>(c.r.left - mm.left),
               static_cast<int16_t>(c.r.bottom + mm.bottom), static_cast<int16_t>(c.r.right + mm.right)};
  const uint8_t s = KivoThemeFrameStateIndex(c.kind, c.state, c.adornment);
  bool complete = true;
  // Stops at the first missing piece. The centre is not tested here, since a frame is complete
  // without it.
  for (int i = 0; i < kCentre && complete; ++i)
    complete = KivoFetchThemeImage(kThemeFrameImageType, Key(c.kind, kPartOf[i], s), &gPieces[i]);
  if (!complete) {
    if (c.kind <= kThemeUtilitySideWindow)
      WindowLook(r, mm, c.kind, s);
    else if (gBuiltInLook)
      gBuiltInLook(&r, &mm, c.kind, s, c.adornment);
    return;
  }
  // Stretches a corner by the growth of its margin: an 8-pixel piece with a natural margin of 4
  // grown to 6 becomes 6 * 8 / 4 = 12. A natural margin of zero keeps the piece's size and avoids
  // a division by zero.
  auto scaled = [](int32_t size, int16_t grown, int16_t natural) {
    return natural != 0 ? static_cast<int32_t>(grown) * size / natural : size;
  };
  const int32_t leftW = scaled(W(gPieces[kTopLeft].bytes), mm.left, m.left);
  int32_t topH = scaled(H(gPieces[kTopLeft].bytes), mm.top, m.top);
  const int32_t rightW = scaled(W(gPieces[kTopRight].bytes), mm.right, m.right);
  int32_t bottomH = scaled(H(gPieces[kBottomLeft].bytes), mm.bottom, m.bottom);
  const int32_t height = r.bottom - r.top;
  // When the corners are taller than the frame they share its height in proportion. With 20 and 10
  // in a height of 24, the top gets 20 * 24 / 30 = 16 and the bottom the remaining 8. Taking the
  // rest rather than dividing again leaves no gap from rounding, and the side pieces become empty.
  if (topH + bottomH > height && topH + bottomH > 0) {
    topH = topH * height / (topH + bottomH);
    bottomH = height - topH;
  }
  const auto top = static_cast<int16_t>(r.top + topH), bottom = static_cast<int16_t>(r.bottom - bottomH);
  const auto left = static_cast<int16_t>(r.left + leftW), right = static_cast<int16_t>(r.right - rightW);
  const Rect leftRect{top, r.left, bottom, left};
  const Rect rightRect{top, right, bottom, r.right};
  if (!EmptyRect(&leftRect)) KivoDrawThemeImage(gPieces[kLeft].bytes, &leftRect, c.alpha);
  if (!EmptyRect(&rightRect)) KivoDrawThemeImage(gPieces[kRight].bytes, &rightRect, c.alpha);
  const Rect bottomRow{bottom, r.left, r.bottom, r.right};
  // The side columns are sized from the top corners, so the bottom corners may differ in width.
  // The row gets the difference: a left column of 12 over a bottom-left piece of 8 gives 4.
  const Rect insets{0, static_cast<int16_t>(leftW - W(gPieces[kBottomLeft].bytes)), 0,
                    static_cast<int16_t>(rightW - W(gPieces[kBottomRight].bytes))};
  KivoDrawThemeImageRow(gPieces[kBottomLeft].bytes, gPieces[kBottom].bytes, gPieces[kBottomRight].bytes, &bottomRow,
                        &insets, true, c.alpha);
  const Rect topRow{r.top, r.left, top, r.right};
  KivoDrawThemeImageRow(gPieces[kTopLeft].bytes, gPieces[kTop].bytes, gPieces[kTopRight].bytes, &topRow, nullptr,
                        true, c.alpha);
  // A missing centre piece is no error: the frame stays as drawn and the middle is left alone.
  if (c.fill && KivoFetchThemeImage(kThemeFrameImageType, Key(c.kind, 15, s), &gPieces[kCentre])) {
    const Rect centre{top, left, bottom, right};
    KivoDrawThemeImage(gPieces[kCentre].bytes, &centre, c.alpha);
  }
}

}  // namespace

uint8_t KivoThemeFrameStateIndex(uint16_t kind, ThemeDrawState state, uint16_t adornment) {
  if (state == kThemeStatePressed) {
    // The top-left piece stands for the whole set when asking whether the theme has a pressed look
    // under the mouse. Without it the plain pressed index 2 is used.
    if ((adornment & 0x40) && KivoThemeHasValue(kThemeFrameImageType, Key(kind, 3, 6))) return 6;
    return 2;
  }
  // Unlike the body image index of buttons, the default bit counts here: an active frame with
  // adornment 0x01 gives 5. The mouse bit is tested first, so 0x41 gives 4.
  if (state == kThemeStateActive) return (adornment & 0x40) ? 4 : (adornment & 0x01) ? 5 : 1;
  return static_cast<uint8_t>(state);
}

// The shadow grey at the bottom and right, the rest framed in black.
void KivoDrawThemeListBoxLook(const Rect* rect) {
  if (!rect) return;
  const Rect& r = *rect;
  Grey(0x7000);
  MoveTo(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.top + 2));
  ForeColor(blackColor);
  // The black frame stops one pixel short at the right and bottom, so it does not cover the grey
  // shadow lines drawn before it.
  const Rect inner{r.top, r.left, static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - 1)};
  FrameRect(&inner);
}

// Holds one procedure at a time: a later call replaces the earlier one.
void KivoSetThemeFrameBuiltInLook(KivoThemeFrameBuiltInProc proc) { gBuiltInLook = proc; }

void KivoDrawThemeImageFramedRect(bool frameMode, bool fill, const Rect* r, bool frameOffset, uint16_t kind,
                                  ThemeDrawState state, uint16_t adornment) {
  if (!r || !qd.thePort) return;
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
  NormalizeThemeDrawingState();
  // frameMode also becomes the alpha flag, so pieces are drawn with alpha only in the window's
  // frame.
  FrameCall call{fill, *r, frameOffset, kind, state, adornment, frameMode};
  if (frameMode) {
    // Converts from the port's coordinates to those of its whole buffer, where the content starts
    // at the insets. With portRect.left = 20 and a left inset of 4, a rectangle at 20 moves to 20
    // + 4 - 20 = 4.
    KivoPort* port = qd.thePort;
    OffsetRect(&call.r, static_cast<int16_t>(port->contentInsets[1] - port->portRect.left),
               static_cast<int16_t>(port->contentInsets[0] - port->portRect.top));
    const Rect whole{0, 0, port->bufferHeight, port->bufferWidth};
    // The callback cannot capture anything, so it gets the address of the local call. That address
    // is valid only until this function returns.
    KivoDrawInPortFrame(&whole, [](void* data) { DrawFrame(*static_cast<FrameCall*>(data)); }, &call);
  } else {
    DrawFrame(call);
  }
  if (snapshot) SetThemeDrawingState(snapshot, true);
}

// Lays out the light pieces like the frame, but at their natural size and with the natural
// margins: neither the frame offset nor the fitting of tall corners applies.
void KivoDrawThemeImageFrameLight(const Rect* r, uint16_t kind, int16_t layer) {
  if (!r) return;
  const auto variant = static_cast<uint8_t>(layer);
  // All eight outer pieces must be there before anything is painted; a theme without the layer
  // simply gets none.
  for (int i = 0; i < kCentre; ++i)
    if (!KivoFetchThemeLight(kThemeLightImageType, Key(kind, kPartOf[i], variant), &gLights[i])) return;
  // Any layer other than 0 is painted white, though the layer number itself still selects the
  // pieces.
  const uint8_t grey = variant ? 255 : 0;
  KivoThemeFrameMargins margins;
  KivoGetThemeRectResource(kind, &margins);
  const Rect& m = margins.margin;
  const Rect q{static_cast<int16_t>(r->top - m.top), static_cast<int16_t>(r->left - m.left),
               static_cast<int16_t>(r->bottom + m.bottom), static_cast<int16_t>(r->right + m.right)};
  const uint8_t* tl = gLights[kTopLeft].bytes;
  const uint8_t* tr = gLights[kTopRight].bytes;
  const uint8_t* bl = gLights[kBottomLeft].bytes;
  const uint8_t* br = gLights[kBottomRight].bytes;
  // Each row and side takes its size from its own corner pieces, so corners of different heights
  // still meet their sides exactly.
  const Rect topRow{q.top, q.left, static_cast<int16_t>(q.top + H(tl)), q.right};
  KivoPaintThemeLightRow(tl, gLights[kTop].bytes, tr, &topRow, nullptr, true, grey);
  const Rect leftRect{static_cast<int16_t>(q.top + H(tl)), q.left, static_cast<int16_t>(q.bottom - H(bl)),
                      static_cast<int16_t>(q.left + W(tl))};
  if (!EmptyRect(&leftRect)) KivoPaintThemeLight(gLights[kLeft].bytes, &leftRect, grey);
  const Rect rightRect{static_cast<int16_t>(q.top + H(tr)), static_cast<int16_t>(q.right - W(tr)),
                       static_cast<int16_t>(q.bottom - H(br)), q.right};
  if (!EmptyRect(&rightRect)) KivoPaintThemeLight(gLights[kRight].bytes, &rightRect, grey);
  const Rect bottomRow{static_cast<int16_t>(q.bottom - H(bl)), q.left, q.bottom, q.right};
  KivoPaintThemeLightRow(bl, gLights[kBottom].bytes, br, &bottomRow, nullptr, true, grey);
  // There is no fill flag here: the centre light is painted whenever the theme has one.
  if (KivoFetchThemeLight(kThemeLightImageType, Key(kind, 15, variant), &gLights[kCentre])) {
    const Rect centre{static_cast<int16_t>(q.top + H(tl)), static_cast<int16_t>(q.left + W(tl)),
                      static_cast<int16_t>(q.bottom - H(br)), static_cast<int16_t>(q.right - W(br))};
    KivoPaintThemeLight(gLights[kCentre].bytes, &centre, grey);
  }
}

