// The Appearance entries: each picks the hand-drawn or the image-based body at the time of the call, so a theme switch takes effect at the next call.
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/theme_internal.h"

namespace {

// Both tables start with the stub bodies, so an entry called before the real ones are put in still
// has something to call.
KivoAppearanceBodies gHand = KivoStubAppearanceBodies();
KivoAppearanceBodies gImages = KivoStubAppearanceBodies();

// The body family of this call.
const KivoAppearanceBodies& Bodies() { return KivoThemeDrawsByHand() ? gHand : gImages; }

// The 1 x 1 port in which GetThemeTextDimensions measures, kept for the
// life of the program.
KivoOffscreen* gMeasuringPort = nullptr;

}  // namespace

// The reference is to the live table, so a body stored through it is used from the next call on.
KivoAppearanceBodies& KivoGetAppearanceBodies(bool byHand) { return byHand ? gHand : gImages; }

void KivoResetAppearanceBodies() { gHand = gImages = KivoStubAppearanceBodies(); }

OSStatus SetThemeBackground(uint16_t brush, int16_t, bool) {
  KivoSetThemeBackground(brush);
  return noErr;
}

OSStatus SetThemeWindowBackground(KivoPort* window, uint16_t brush, bool update) {
  uint32_t size = 0;
  // The property is looked up only to learn whether the current theme has this brush. If it has
  // not, the window keeps its background and the caller gets kThemeNoBrushErr.
  if (KivoGetProperty(KivoGetCurrentTheme(), kThemeBrushImageType, brush, &size, nullptr) != noErr)
    return kThemeNoBrushErr;
  KivoSetThemeWindowBackground(window, brush, update);
  return noErr;
}

OSStatus DrawThemeEditTextFrame(const Rect* r, ThemeDrawState state) {
  // Calls the image body whatever the theme, as do the menu, tab, list box and popup arrow
  // entries; entries that follow the theme's look go through Bodies().
  gImages.drawEditTextFrame(r, state);
  return noErr;
}

OSStatus DrawThemeTextBox(void* string, uint16_t fontId, ThemeDrawState, bool wrap, const Rect* box,
                          int16_t justification) {
  Ptr snapshot = nullptr;
  // Without a snapshot the font change below could not be undone, so nothing is drawn, yet the
  // result is noErr.
  if (GetThemeDrawingState(&snapshot) != noErr) return noErr;
  // Set after the snapshot is taken, so that restoring it brings the caller's font back.
  UseThemeFont(fontId, 0);
  KivoPlainThemeTextBox(string, static_cast<int16_t>(fontId), 1, wrap, box, justification);
  // `true` gives up the snapshot along with the restore.
  SetThemeDrawingState(snapshot, true);
  return noErr;
}

OSStatus GetThemeDrawingState(Ptr* state) { return KivoSaveDrawingState(state); }

OSStatus UseThemeFont(uint16_t fontId, int16_t) { return KivoUseThemeFont(fontId); }

OSStatus SetThemeDrawingState(Ptr state, bool dispose) {
  KivoRestoreDrawingState(state, dispose);
  return noErr;
}

// ioSize is both input and output: its h is the width to wrap to, and v returns the height.
// Wrapped text asked for at h 200 that comes out 48 high gives v 48 and keeps h 200; unwrapped
// text has h replaced by its measured width.
OSStatus GetThemeTextDimensions(void* string, uint16_t fontId, ThemeDrawState, bool wrap, Point* ioSize,
                                int16_t* baseline) {
  if (!ioSize) return paramErr;
  KivoPort* saved = nullptr;
  GetPort(&saved);
  // Made at the first call and reused. Measuring in a port of its own keeps the font change away
  // from the caller's port.
  if (!gMeasuringPort) gMeasuringPort = KivoNewOffscreen(1, 1, 32, 1);
  // If the port cannot be made, the result is still noErr, and ioSize and baseline keep what the
  // caller put there.
  if (!gMeasuringPort) return noErr;
  SetPort(gMeasuringPort);
  Ptr snapshot = nullptr;
  // Unlike DrawThemeTextBox, measuring goes on without a snapshot; the flag just keeps the restore
  // below from using a null one.
  const bool haveSnapshot = GetThemeDrawingState(&snapshot) == noErr;
  // A Rect lists top, left, bottom, right, hence v before h.
  const Rect r{0, 0, ioSize->v, ioSize->h};
  UseThemeFont(fontId, 0);
  int16_t width = 0, height = 0, base = 0;
  // `false` asks for the measurements alone; KivoPlainThemeTextBox passes true to draw.
  KivoDrawStringInRect(false, static_cast<KivoStringRef>(string), wrap, &r, 0, &width, &height, &base);
  if (!wrap) ioSize->h = width;
  ioSize->v = height;
  if (baseline) *baseline = base;
  // Comes before the caller's port returns, because the snapshot was taken in the measuring port.
  if (haveSnapshot) SetThemeDrawingState(snapshot, true);
  SetPort(saved);
  return noErr;
}

OSStatus DrawThemeListBoxFrame(const Rect* r, ThemeDrawState state) {
  gImages.drawListBoxFrame(r, state);
  return noErr;
}

OSStatus DrawThemeMenuBarBackground(const Rect* bounds, ThemeDrawState state) {
  gImages.drawMenuBarBackground(bounds, state);
  return noErr;
}

OSStatus DrawThemeMenuTitle(const Rect* bar, const Rect* title, ThemeDrawState state, uint32_t, ThemeTitleProc proc,
                            uint32_t data) {
  gImages.drawMenuTitle(bar, title, state, proc, data);
  return noErr;
}

OSStatus GetThemeMenuBarHeight(int16_t* height) {
  // The body is asked only when the caller wants the answer.
  if (height) *height = gImages.menuBarHeight();
  return noErr;
}

OSStatus DrawThemeMenuBackground(const Rect* menu, uint16_t) {
  gImages.drawMenuBackground(menu);
  return noErr;
}

OSStatus DrawThemeMenuItem(const Rect* menu, const Rect* item, int16_t virtualTop, int16_t virtualBottom,
                           ThemeDrawState state, uint16_t itemType, ThemeMenuItemProc proc, uint32_t data) {
  gImages.drawMenuItem(menu, item, virtualTop, virtualBottom, state, itemType, proc, data);
  return noErr;
}

OSStatus DrawThemeMenuSeparator(const Rect* item) {
  gImages.drawMenuSeparator(item);
  return noErr;
}

OSStatus GetThemeMenuSeparatorHeight(int16_t* height) {
  // The same value for every theme; no body is asked.
  if (height) *height = 2;
  return noErr;
}

OSStatus GetThemeMenuTitleExtra(int16_t* extra, bool) {
  if (extra) *extra = 14;
  return noErr;
}

OSStatus DrawThemeTabPane(const Rect* r, ThemeDrawState state) {
  gImages.drawTabPane(r, state);
  return noErr;
}

OSStatus DrawThemeTab(const Rect* r, uint16_t style, uint16_t direction, ThemeTabTitleProc proc, uint32_t data) {
  gImages.drawTab(r, style, direction, proc, data);
  return noErr;
}

OSStatus GetThemeFont(uint16_t fontId, int16_t, char* name, uint16_t* size, uint8_t* style) {
  KivoGetThemeFont(KivoGetCurrentTheme(), fontId, name, size, style);
  return noErr;
}

OSStatus DrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle ghost, ThemeEraseProc erase, uint32_t data) {
  // The hand-drawn body gets no ghost region, erase procedure or data, so a caller's erase
  // procedure is not handed on in that look.
  if (KivoThemeDrawsByHand())
    gHand.drawTrack(info, nullptr, nullptr, 0);
  else
    gImages.drawTrack(info, ghost, erase, data);
  return noErr;
}

bool HitTestThemeTrack(const ThemeTrackDrawInfo* info, Point point, int16_t* part) {
  // Hit tests, bounds, thumb and drag geometry of a track come from the image bodies in both
  // looks, even when DrawThemeTrack has drawn it by hand.
  return gImages.hitTestTrack(info, point, part);
}

OSStatus GetThemeTrackBounds(const ThemeTrackDrawInfo* info, Rect* bounds) {
  gImages.trackBounds(info, bounds);
  return noErr;
}

OSStatus GetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region) {
  gImages.trackThumbRgn(info, region);
  return noErr;
}

OSStatus GetThemeTrackDragRect(const ThemeTrackDrawInfo* info, Rect* r) {
  gImages.trackDragRect(info, r);
  return noErr;
}

OSStatus GetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, Point offset, int32_t* value) {
  gImages.thumbPositionFromOffset(info, offset, value);
  return noErr;
}

OSStatus GetThemeTrackThumbPositionFromRegion(const ThemeTrackDrawInfo* info, int32_t pixel, int32_t* value) {
  gImages.thumbPositionFromRegion(info, pixel, value);
  return noErr;
}

OSStatus DrawThemeScrollBarArrows(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track) {
  // The hand-drawn look has no arrows and leaves the track rect alone.
  if (!KivoThemeDrawsByHand()) gImages.drawScrollBarArrows(bounds, enable, press, horizontal, track);
  return noErr;
}

OSStatus GetThemeScrollBarTrackRect(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track) {
  // Fills the track rect in both looks, whereas DrawThemeScrollBarArrows leaves it alone in the
  // hand-drawn one.
  gImages.scrollBarTrackRect(bounds, enable, press, horizontal, track);
  return noErr;
}

bool HitTestThemeScrollBarArrows(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Point point,
                                 Rect* track, int16_t* part) {
  return gImages.hitTestScrollBarArrows(bounds, enable, press, horizontal, point, track, part);
}

OSStatus GetThemeScrollBarArrowStyle(int16_t* style) {
  if (style) *style = 0;
  return noErr;
}

OSStatus GetThemeScrollBarThumbStyle(int16_t* style) {
  // The one answer here that depends on the theme without going through a body: 1 for a theme that
  // is not classic, 0 for a classic one.
  if (style) *style = KivoThemeIsNotClassic() ? 1 : 0;
  return noErr;
}

OSStatus GetThemeWindowRegion(int16_t kind, const Rect* content, ThemeDrawState state,
                              const ThemeWindowMetrics* metrics, uint32_t attributes, int16_t code, RgnHandle region) {
  // Bodies() is asked anew at each call, so the reference should not be kept across a theme
  // switch.
  Bodies().windowRegion(kind, content, state, metrics, attributes, code, region);
  return noErr;
}

OSStatus DrawThemeWindowFrame(int16_t kind, const Rect* content, ThemeDrawState state,
                              const ThemeWindowMetrics* metrics, uint32_t attributes, ThemeTitleProc proc,
                              uint32_t data) {
  if (!content) return paramErr;
  // The body works on a copy, so a title procedure that changes the caller's rect cannot shift the
  // frame while it is being drawn.
  const Rect copy = *content;
  Bodies().drawWindowFrame(kind, &copy, state, metrics, attributes, proc, data);
  return noErr;
}

OSStatus DrawThemeTitleBarWidget(int16_t kind, const Rect* content, ThemeDrawState state,
                                 const ThemeWindowMetrics* metrics, uint32_t attributes, uint16_t widget) {
  Bodies().drawTitleBarWidget(kind, content, state, metrics, attributes, widget);
  return noErr;
}

bool GetThemeWindowRegionHit(int16_t kind, const Rect* content, ThemeDrawState state,
                             const ThemeWindowMetrics* metrics, uint32_t attributes, Point point, int16_t* code) {
  // Judged by the image body in both looks, while GetThemeWindowRegion follows the look of the
  // moment.
  return gImages.windowRegionHit(kind, content, state, metrics, attributes, point, code);
}

OSStatus DrawThemeButton(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                         const ThemeButtonDrawInfo* previous, ThemeEraseProc erase, ThemeButtonLabelProc label,
                         uint32_t data) {
  Bodies().drawButton(bounds, kind, info, previous, erase, label, data);
  return noErr;
}

OSStatus GetThemeButtonContentBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info, Rect* out) {
  Bodies().buttonContentBounds(bounds, kind, info, out);
  return noErr;
}

OSStatus GetThemeButtonBackgroundBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                                        Rect* out) {
  Bodies().buttonBackgroundBounds(bounds, kind, info, out);
  return noErr;
}

OSStatus DrawThemePopupArrow(const Rect* bounds, uint16_t orientation, uint16_t size, ThemeDrawState state,
                             ThemeEraseProc erase, uint32_t data) {
  gImages.drawPopupArrow(bounds, orientation, size, state, erase, data);
  return noErr;
}

OSStatus DrawThemeStandaloneGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state) {
  Bodies().drawGrowBox(origin, direction, small, state);
  return noErr;
}

OSStatus DrawThemeStandaloneNoGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state) {
  Bodies().drawNoGrowBox(origin, direction, small, state);
  return noErr;
}

OSStatus GetThemeStandaloneGrowBoxBounds(Point origin, int16_t direction, bool small, Rect* bounds) {
  // The bounds come from the image body even when DrawThemeStandaloneGrowBox draws the box by
  // hand.
  gImages.growBoxBounds(origin, direction, small, bounds);
  return noErr;
}

// Resets colours, background pattern, pen and text mode of the current port. The font, its size
// and the clip region are left alone, so callers that need those changed set them themselves.
OSStatus NormalizeThemeDrawingState() {
  // Without a port there is nothing to reset, and that counts as success.
  if (!qd.thePort) return noErr;
  BackColor(whiteColor);
  ForeColor(blackColor);
  BackPat(&qd.white);
  PenNormal();  // pen 1 x 1, pattern copy, black pattern
  // In srcOr mode only the glyphs are painted, and what lies behind the text stays.
  TextMode(srcOr);
  return noErr;
}

// Shifts the region in place by the global position of the current port's local (0, 0). With that
// point at h 100, v 50, the region moves 100 right and 50 down. The port whose coordinates the
// region uses must be current, and a second call would shift it again.
void KivoLocalToGlobalRgn(RgnHandle region) {
  if (!region) return;
  Point origin{0, 0};
  LocalToGlobal(&origin);
  OffsetRgn(region, origin.h, origin.v);
}

// Does nothing on a screen change; the measuring port, once made, is kept.
void KivoThemeScreenChanged() {}
