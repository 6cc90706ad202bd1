// The Appearance interface: every DrawTheme and GetTheme entry, each choosing the hand-drawn or the image-based body at the time of the call.
//
// The bodies sit in two tables of procedures, one for themes that draw by
// hand and one drawn from the theme's images. Entries with a single body use
// the image table in both cases. Each table starts with stubs that draw
// nothing and give plain geometry; the window, control, menu and image-theme
// code replaces its own slots at start-up.
#pragma once

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/themes/themes.h"

using OSStatus = int32_t;
constexpr OSStatus kThemeNoBrushErr = -30560;  // SetThemeWindowBackground: the theme has no such brush

using ThemeDrawState = uint32_t;  // 0 inactive, 1 active, 2 pressed
// These numbers also select pictures. The content bounds of a pop-up button add the state to the
// image number 0x2600, so state 2 asks for image 0x2602. Renumbering the states would change which
// theme image is measured.
constexpr ThemeDrawState kThemeStateInactive = 0, kThemeStateActive = 1, kThemeStatePressed = 2;

// What a button looks like at the moment it is drawn or measured. The bounds functions in
// button_geometry.cpp accept a null pointer in its place and then work as if state and adornment
// were both 0.
struct ThemeButtonDrawInfo {
  ThemeDrawState state;
  uint16_t value;
  // These are bits that can be combined, so test them with a mask, as KivoGetThemeButtonShadow
  // does. A default button that also has the focus holds 0x05, and comparing the whole field with
  // 0x01 would miss it.
  uint16_t adornment;  // 0x01 default, 0x04 focus, 0x40 under the mouse
};

// Travels by pointer beside the content rectangle to all four window bodies: region, frame, title
// bar widget and hit test. A body that measures and a body that draws must read it in the same
// way, or clicks will land beside what is on the screen.
struct ThemeWindowMetrics {
  uint16_t metricSize;
  int16_t titleHeight;
  int16_t titleWidth;
  int16_t popupTabOffset;
  int16_t popupTabWidth;
  uint16_t popupTabPosition;
};

// A track: scroll bar, slider or progress bar.
struct ThemeTrackDrawInfo {
  int16_t kind;
  // The stubs for trackBounds and trackDragRect return this rectangle unchanged, so a track has
  // usable geometry before the control code installs its bodies.
  Rect bounds;
  int32_t min;
  int32_t max;
  // Both thumb position stubs answer with this field whatever offset or pixel they receive, so a
  // drag that reaches the stubs gets back the number it started from.
  int32_t value;
  uint16_t attributes;
  uint8_t enableState;
  uint8_t pressState;
  int32_t viewSize;
};

using ThemeEraseProc = void (*)(const Rect* bounds, uint32_t eraseData, int16_t depth, bool colour);
using ThemeButtonLabelProc = void (*)(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                                      uint32_t data, int16_t depth, bool colour);
using ThemeTitleProc = void (*)(const Rect* bounds, ThemeDrawState state, int16_t depth, bool colour,
                                uint32_t data);
using ThemeMenuItemProc = void (*)(const Rect* item, int16_t depth, bool colour, uint32_t data);
using ThemeTabTitleProc = void (*)(const Rect* bounds, uint16_t style, uint16_t direction, int16_t depth,
                                   bool colour, uint32_t data);

// The bodies behind the entries.
struct KivoAppearanceBodies {
  // This slot, drawListBoxFrame, drawMenuBarBackground and drawTabPane have the same signature.
  // The compiler therefore accepts a body stored in the wrong one of the four, so check the slot
  // name when installing.
  void (*drawEditTextFrame)(const Rect* r, ThemeDrawState state);
  void (*drawListBoxFrame)(const Rect* r, ThemeDrawState state);
  void (*drawMenuBarBackground)(const Rect* bounds, ThemeDrawState state);
  // Has no attributes parameter although DrawThemeMenuTitle takes one, so a body cannot learn the
  // attributes from its arguments.
  void (*drawMenuTitle)(const Rect* bar, const Rect* title, ThemeDrawState state, ThemeTitleProc proc, uint32_t data);
  // Returns the height itself, while GetThemeMenuBarHeight returns a status and hands the height
  // over through a pointer.
  int16_t (*menuBarHeight)();
  // Receives no menu type, unlike the DrawThemeMenuBackground entry, so a body cannot tell kinds
  // of menu apart by its arguments.
  void (*drawMenuBackground)(const Rect* menu);
  void (*drawMenuItem)(const Rect* menu, const Rect* item, int16_t virtualTop, int16_t virtualBottom,
                       ThemeDrawState state, uint16_t itemType, ThemeMenuItemProc proc, uint32_t data);
  void (*drawMenuSeparator)(const Rect* item);
  void (*drawTabPane)(const Rect* r, ThemeDrawState state);
  void (*drawTab)(const Rect* r, uint16_t style, uint16_t direction, ThemeTabTitleProc proc, uint32_t data);
  void (*drawTrack)(const ThemeTrackDrawInfo* info, RgnHandle ghost, ThemeEraseProc erase, uint32_t data);
  // Gives two answers: whether the point hit, and which part it hit. On a miss, follow the stub,
  // which returns false, stores 0 in part and accepts a null part.
  bool (*hitTestTrack)(const ThemeTrackDrawInfo* info, Point point, int16_t* part);
  // Shares its signature with trackDragRect, so the two can be swapped without a compile error.
  // The stub table even uses one function for both.
  void (*trackBounds)(const ThemeTrackDrawInfo* info, Rect* bounds);
  // Fills a region that the caller has already created, and does not hand back a new one. The stub
  // empties it, which stands for a track without a thumb.
  void (*trackThumbRgn)(const ThemeTrackDrawInfo* info, RgnHandle region);
  void (*trackDragRect)(const ThemeTrackDrawInfo* info, Rect* r);
  void (*thumbPositionFromOffset)(const ThemeTrackDrawInfo* info, Point offset, int32_t* value);
  void (*thumbPositionFromRegion)(const ThemeTrackDrawInfo* info, int32_t pixel, int32_t* value);
  // Has two duties: to draw the arrows and to report in track the rectangle that remains for the
  // track. scrollBarTrackRect has the same signature for callers that want only the rectangle, so
  // both bodies must agree on the result.
  void (*drawScrollBarArrows)(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track);
  void (*scrollBarTrackRect)(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track);
  // Reports the track rectangle as well as the hit. The stub fills it even on a miss, so a caller
  // can go on to test the track without asking for its rectangle separately.
  bool (*hitTestScrollBarArrows)(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Point point,
                                 Rect* track, int16_t* part);
  // Writes its answer into the caller's region. The code argument selects which region of the
  // window is wanted, though the stub gives the content rectangle for every code.
  void (*windowRegion)(int16_t kind, const Rect* content, ThemeDrawState state, const ThemeWindowMetrics* metrics,
                       uint32_t attributes, int16_t code, RgnHandle region);
  void (*drawWindowFrame)(int16_t kind, const Rect* content, ThemeDrawState state,
                          const ThemeWindowMetrics* metrics, uint32_t attributes, ThemeTitleProc proc, uint32_t data);
  void (*drawTitleBarWidget)(int16_t kind, const Rect* content, ThemeDrawState state,
                             const ThemeWindowMetrics* metrics, uint32_t attributes, uint16_t widget);
  // The stub stores 0 in code whenever it returns false, and a replacement should do likewise so
  // that callers never read a leftover value.
  bool (*windowRegionHit)(int16_t kind, const Rect* content, ThemeDrawState state, const ThemeWindowMetrics* metrics,
                          uint32_t attributes, Point point, int16_t* code);
  // The erase and label procedures share the one data value at the end. It belongs to the caller,
  // so a body passes it on to them untouched and does not interpret it.
  void (*drawButton)(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                     const ThemeButtonDrawInfo* previous, ThemeEraseProc erase, ThemeButtonLabelProc label,
                     uint32_t data);
  // KivoGetThemeButtonContentBounds in button_geometry.cpp fits this slot. The signature is also
  // that of buttonBackgroundBounds, so a mix-up between the two compiles.
  void (*buttonContentBounds)(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info, Rect* out);
  void (*buttonBackgroundBounds)(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info, Rect* out);
  // KivoDrawThemePopupArrow fits this slot. It takes the image from orientation alone and ignores
  // size and state.
  void (*drawPopupArrow)(const Rect* bounds, uint16_t orientation, uint16_t size, ThemeDrawState state,
                         ThemeEraseProc erase, uint32_t data);
  void (*drawGrowBox)(Point origin, int16_t direction, bool small, ThemeDrawState state);
  void (*drawNoGrowBox)(Point origin, int16_t direction, bool small, ThemeDrawState state);
  // Must agree with drawGrowBox about where the box lies in relation to the origin, because
  // callers measure with one slot and draw with the other.
  void (*growBoxBounds)(Point origin, int16_t direction, bool small, Rect* bounds);
};

// The table of hand-drawn bodies (byHand) or of image-based bodies; callers
// replace their slots. KivoResetAppearanceBodies puts the stubs back.
KivoAppearanceBodies& KivoGetAppearanceBodies(bool byHand);
// Bodies installed at start-up are lost by this call, so the code that owns them has to install
// them again afterwards.
void KivoResetAppearanceBodies();

// The entries.
OSStatus SetThemeBackground(uint16_t brush, int16_t depth, bool colourDevice);
OSStatus SetThemeWindowBackground(KivoPort* window, uint16_t brush, bool update);
OSStatus DrawThemeEditTextFrame(const Rect* r, ThemeDrawState state);
OSStatus DrawThemeTextBox(void* string, uint16_t fontId, ThemeDrawState state, bool wrap, const Rect* box,
                          int16_t justification);
// Pairs with SetThemeDrawingState around drawing that changes the port. KivoDrawThemePopupArrow
// shows the pattern: start from a null pointer, and restore only if this call succeeded.
OSStatus GetThemeDrawingState(Ptr* state);
OSStatus UseThemeFont(uint16_t fontId, int16_t script);
// With dispose true the saved state is given up along with the restore, so the pointer must not be
// used again.
OSStatus SetThemeDrawingState(Ptr state, bool dispose);
OSStatus GetThemeTextDimensions(void* string, uint16_t fontId, ThemeDrawState state, bool wrap, Point* ioSize,
                                int16_t* baseline);
OSStatus DrawThemeListBoxFrame(const Rect* r, ThemeDrawState state);
OSStatus DrawThemeMenuBarBackground(const Rect* bounds, ThemeDrawState state);
OSStatus DrawThemeMenuTitle(const Rect* bar, const Rect* title, ThemeDrawState state, uint32_t attributes,
                            ThemeTitleProc proc, uint32_t data);
OSStatus GetThemeMenuBarHeight(int16_t* height);
OSStatus DrawThemeMenuBackground(const Rect* menu, uint16_t menuType);
OSStatus DrawThemeMenuItem(const Rect* menu, const Rect* item, int16_t virtualTop, int16_t virtualBottom,
                           ThemeDrawState state, uint16_t itemType, ThemeMenuItemProc proc, uint32_t data);
OSStatus DrawThemeMenuSeparator(const Rect* item);
OSStatus GetThemeMenuSeparatorHeight(int16_t* height);
OSStatus GetThemeMenuTitleExtra(int16_t* extra, bool squished);
OSStatus DrawThemeTabPane(const Rect* r, ThemeDrawState state);
OSStatus DrawThemeTab(const Rect* r, uint16_t style, uint16_t direction, ThemeTabTitleProc proc, uint32_t data);
// name holds 256 bytes; outputs may be null.
OSStatus GetThemeFont(uint16_t fontId, int16_t script, char* name, uint16_t* size, uint8_t* style);
OSStatus DrawThemeTrack(const ThemeTrackDrawInfo* info, RgnHandle ghost, ThemeEraseProc erase, uint32_t data);
// This entry, HitTestThemeScrollBarArrows and GetThemeWindowRegionHit return bool, where true
// means a hit. The OSStatus entries report success as 0, so the two sorts of result cannot be
// tested in the same way.
bool HitTestThemeTrack(const ThemeTrackDrawInfo* info, Point point, int16_t* part);
OSStatus GetThemeTrackBounds(const ThemeTrackDrawInfo* info, Rect* bounds);
OSStatus GetThemeTrackThumbRgn(const ThemeTrackDrawInfo* info, RgnHandle region);
OSStatus GetThemeTrackDragRect(const ThemeTrackDrawInfo* info, Rect* r);
// The thumb pixel along the travel for an offset from its place.
OSStatus GetThemeTrackThumbPositionFromOffset(const ThemeTrackDrawInfo* info, Point offset, int32_t* pixel);
// The value of a thumb pixel along the travel.
OSStatus GetThemeTrackThumbPositionFromRegion(const ThemeTrackDrawInfo* info, int32_t pixel, int32_t* value);
OSStatus DrawThemeScrollBarArrows(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track);
OSStatus GetThemeScrollBarTrackRect(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Rect* track);
bool HitTestThemeScrollBarArrows(const Rect* bounds, uint8_t enable, uint8_t press, bool horizontal, Point point,
                                 Rect* track, int16_t* part);
OSStatus GetThemeScrollBarArrowStyle(int16_t* style);
OSStatus GetThemeScrollBarThumbStyle(int16_t* style);
OSStatus GetThemeWindowRegion(int16_t kind, const Rect* content, ThemeDrawState state,
                              const ThemeWindowMetrics* metrics, uint32_t attributes, int16_t code, RgnHandle region);
OSStatus DrawThemeWindowFrame(int16_t kind, const Rect* content, ThemeDrawState state,
                              const ThemeWindowMetrics* metrics, uint32_t attributes, ThemeTitleProc proc,
                              uint32_t data);
OSStatus DrawThemeTitleBarWidget(int16_t kind, const Rect* content, ThemeDrawState state,
                                 const ThemeWindowMetrics* metrics, uint32_t attributes, uint16_t widget);
bool GetThemeWindowRegionHit(int16_t kind, const Rect* content, ThemeDrawState state,
                             const ThemeWindowMetrics* metrics, uint32_t attributes, Point point, int16_t* code);
OSStatus DrawThemeButton(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                         const ThemeButtonDrawInfo* previous, ThemeEraseProc erase, ThemeButtonLabelProc label,
                         uint32_t data);
OSStatus GetThemeButtonContentBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info, Rect* out);
OSStatus GetThemeButtonBackgroundBounds(const Rect* bounds, uint16_t kind, const ThemeButtonDrawInfo* info,
                                        Rect* out);
OSStatus DrawThemePopupArrow(const Rect* bounds, uint16_t orientation, uint16_t size, ThemeDrawState state,
                             ThemeEraseProc erase, uint32_t data);
OSStatus DrawThemeStandaloneGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state);
OSStatus DrawThemeStandaloneNoGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state);
OSStatus GetThemeStandaloneGrowBoxBounds(Point origin, int16_t direction, bool small, Rect* bounds);
OSStatus NormalizeThemeDrawingState();

// Offsets the region by the current port's origin in global coordinates.
void KivoLocalToGlobalRgn(RgnHandle region);
// Screen changes need nothing of the appearance layer.
void KivoThemeScreenChanged();
