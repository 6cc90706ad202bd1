// Window frames, titles, title-bar widgets and grow boxes of image themes.
#include "toolkit/themes/theme_image_windows.h"

#include <cstdio>
#include <cstring>

#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/icons.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/theme_image_buttons.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_image_frames.h"
#include "toolkit/themes/theme_window_regions.h"

namespace {

// Draws the parts of a window around its content: frame, title-bar widgets, title and grow box.
// KivoDrawThemeWindowFrame paints the frame first, then the widgets the attributes ask for, then
// the title through the caller's procedure. Widgets and title are placed by asking for a window
// region's bounding box and shifting it by the port's content insets. The title text and icon
// number are shared variables, so they must be set before the drawing that uses them.
// KivoInstallImageThemeBodies enters these functions, and the button and frame drawing, in the
// appearance tables.
char gTitle[1024] = "";
int16_t gTitleIconId = 0;
// Both slots are overwritten by each fetch, so the bytes must be used before another function here
// fetches again.
KivoThemeImageSlot gImage;
KivoThemeLightSlot gLight;

// Indexed by widget number, as are the two tables that follow. Widget 4, the zoomed box, has its
// own images but shares the region and the fallback pictures of the zoom box.
constexpr uint32_t kWidgetBase[5] = {7168, 7424, 7936, 8192, 7680};
constexpr int16_t kWidgetRegion[5] = {kWindowCloseBoxRgn, kWindowZoomBoxRgn, kWindowCollapseBoxRgn,
                                      kWindowTitleProxyIconRgn, kWindowZoomBoxRgn};
// Fallback pictures (pressed, other) of widgets 0-4.
constexpr int16_t kWidgetPicture[5][2] = {{-9001, -9000}, {-9003, -9002}, {-8999, -8998}, {0, 0}, {-9003, -9002}};
constexpr uint32_t kGrowBoxBase = 6656, kNoGrowImage = 6913;

// Draws nothing when the resource is missing. The picture gets a normalised state with black on
// white, because the current colours could otherwise tint it; the caller's state then returns.
void DrawPictureResource(int16_t id, const Rect& r) {
  Handle picture = GetResource(FourCC("PICT"), id);
  if (!picture) return;
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
  NormalizeThemeDrawingState();
  ForeColor(blackColor);
  BackColor(whiteColor);
  DrawPicture(picture, &r);
  if (snapshot) SetThemeDrawingState(snapshot, true);
}

// Reduces a window region to its bounding box with a temporary region that is released here. An
// empty region gives an empty box, which the widget drawing takes as "not present".
Rect RegionBox(int16_t kind, const Rect* content, ThemeDrawState state, uint32_t attributes, int16_t code) {
  RgnHandle rgn = NewRgn();
  GetThemeWindowRegion(kind, content, state, nullptr, attributes, code, rgn);
  const Rect box = (*rgn)->rgnBBox;
  DisposeRgn(rgn);
  return box;
}

// What DrawWidget needs, passed through one pointer. The image base is stored beside the widget
// number because a collapsed window changes the base but not the region or the fallback.
struct WidgetCall {
  Rect r;
  uint16_t widget;
  uint32_t base;
  ThemeDrawState state;
};

// Tries the theme image, then the icon for the title-icon widget or a picture for the others. The
// title icon always returns before the picture table is read, so its row of zeros is never used.
void DrawWidget(const WidgetCall& c) {
  BackColor(whiteColor);
  ForeColor(blackColor);
  if (KivoDrawThemeLayeredImage(c.base, c.state, &c.r)) return;
  if (c.widget == kThemeWidgetTitleIcon) {
    // Zero means that no icon was set, and the space stays empty.
    if (gTitleIconId == 0) return;
    KivoColorIcon icon = GetCIcon(gTitleIconId);
    if (!icon) return;
    // The icon keeps its 32 by 32 size from the top-left corner, whatever the size of the region.
    const Rect square{c.r.top, c.r.left, static_cast<int16_t>(c.r.top + 32), static_cast<int16_t>(c.r.left + 32)};
    KivoPlotCIconBW(&square, icon);
    DisposeCIcon(icon);
    return;
  }
  Rect r = c.r;
  // The fallback pictures only tell pressed from the rest, so state 4 is set apart by shrinking
  // the picture one pixel on each side.
  if (c.state == 4) InsetRect(&r, 1, 1);
  DrawPictureResource(kWidgetPicture[c.widget][c.state == kThemeStatePressed ? 0 : 1], r);
}

// The title drawing's arguments for the port-frame callback. The box is already in frame
// coordinates when DrawTitle sees it, and kind only chooses the font.
struct TitleCall {
  Rect box;
  ThemeDrawState state;
  ThemeTitleProc proc;
  uint32_t data;
  int16_t kind;
};

void DrawTitle(const TitleCall& c) {
  UseThemeFont(c.kind == kThemeUtilityWindow || c.kind == kThemeUtilitySideWindow ? 106 : 104, 0);
  KivoBeginThemeText();
  Rect box = c.box;
  if (c.state != kThemeStateActive) {
    KivoForeColorRGB24(KivoIsDarkMode() ? 0x606060 : 0x606020);
    c.proc(&box, c.state, 24, true, c.data);
  } else {
    // A black shadow one pixel down and right under a white title.
    OffsetRect(&box, 1, 1);
    ForeColor(blackColor);
    c.proc(&box, c.state, 24, true, c.data);
    // Undoes the shadow's shift, so the white title lands on the true box and over the shadow.
    OffsetRect(&box, -1, -1);
    ForeColor(whiteColor);
    c.proc(&box, c.state, 24, true, c.data);
  }
  KivoEndThemeText();
}

// True only if the theme's setting begins with a capital Y; an error, an empty value or a small y
// leaves titles at the left. It is read at each call, so a change of theme takes effect at the
// next drawing.
bool CentredTitles() {
  char setting[256] = {};
  // One byte is held back, so the zeroed buffer stays terminated even when the value fills it.
  uint32_t size = sizeof setting - 1;
  return KivoGetProperty(KivoGetCurrentTheme(), kThemeSettingType, kThemeCenterTitleSetting, &size, setting) ==
             noErr &&
         size > 0 && setting[0] == 'Y';
}

void ClipTo(const Rect& r) { ClipRect(&r); }

}  // namespace

void KivoSetWindowTitleForDrawing(const char* title) {
  // Titles longer than 1023 bytes are cut, and null becomes an empty title.
  std::snprintf(gTitle, sizeof gTitle, "%s", title ? title : "");
}

// Points into the shared buffer, so the text changes with the next title set.
const char* KivoGetWindowTitleForDrawing() { return gTitle; }

void KivoSetTitleIconID(int16_t id) { gTitleIconId = id; }

// Strips an icon prefix: "ICON:128,Report" gives "Report", and without a comma nothing is shown. A
// title of exactly "ICON:" is too short to count as a prefix and is shown as it is. The result
// points into the argument and lives no longer than it.
const char* KivoShownWindowTitle(const char* title) {
  if (!title) return "";
  if (std::strlen(title) > 5 && std::strncmp(title, "ICON:", 5) == 0) {
    const char* comma = std::strchr(title, ',');
    return comma ? comma + 1 : "";
  }
  return title;
}

void KivoDrawWindowTitleText(const Rect* box, ThemeDrawState, int16_t, bool, uint32_t) {
  if (!box || !qd.thePort) return;
  const char* title = KivoShownWindowTitle(gTitle);
  const auto length = static_cast<int32_t>(std::strlen(title));
  FontInfo info{};
  GetFontInfo(&info);
  const int16_t a = info.ascent, d = info.descent;
  // The clip is narrowed several times below, so it is saved here and put back on the way out.
  RgnHandle savedClip = NewRgn();
  GetClip(savedClip);
  const float width = KivoTextWidthUtf8(title, 0, length);
  const float dots = KivoCStringWidth("...");
  if (box->right - box->left >= box->bottom - box->top) {
    // Centres the line of text in the height. With a box from 0 to 20, ascent 10 and descent 3,
    // the baseline is 10 - 0.5 + (20 - 13) / 2.0 = 13.
    const auto baseline = static_cast<int16_t>(a - 0.5 + ((box->top + box->bottom) - (a + d)) / 2.0);
    if (box->left + width > box->right) {
      Rect clip = *box;
      // A title that is too wide is cut by the clip, not by dropping characters. If the box ends
      // at 200 and the dots are 9 wide, the text stops at 189 and the dots run from 191 to 200.
      clip.right = static_cast<int16_t>(box->right - 2 - dots);
      ClipTo(clip);
      MoveTo(box->left, baseline);
      KivoDrawUtf8Text(title, 0, length);
      ClipTo(*box);
      MoveTo(static_cast<int16_t>(clip.right + 2), baseline);
      KivoDrawCString("...");
    } else {
      ClipTo(*box);
      const auto x = CentredTitles() ? static_cast<int16_t>((box->left + box->right - width) / 2) : box->left;
      MoveTo(x, baseline);
      KivoDrawUtf8Text(title, 0, length);
    }
  } else {
    // Side utility windows: the title reads upwards along the bar.
    char clean[1024];
    std::snprintf(clean, sizeof clean, "%s", title);
    // Replaces control characters such as line breaks with spaces, so they cannot upset the
    // rotated line. The length is unchanged.
    for (char* p = clean; *p; ++p)
      if (static_cast<uint8_t>(*p) < 32) *p = ' ';
    // The same centring as for the horizontal baseline, now across the width, since the rotated
    // baseline is a column.
    const auto x = static_cast<int16_t>(a - 1.5 + ((box->left + box->right) - (a + d)) / 2.0);
    const int32_t height = box->bottom - box->top;
    if (box->bottom - width >= box->top) {
      // The rotated text starts low and runs upwards. With a box from 0 to 100 and a width of 40
      // it starts at 100 - 30 = 70 and ends at 30. It is centred whatever the theme's title
      // setting says.
      MoveTo(x, static_cast<int16_t>(box->bottom - (height - width) / 2));
      ClipTo(*box);
      KivoDrawUtf8TextInPort(qd.thePort, clean, 0, static_cast<int32_t>(std::strlen(clean)), 90);
    } else {
      Rect clip = *box;
      // The end of the text is at the top here, so the room for the dots is kept there: dots 9
      // long start at top + 9 and end at the top edge, two pixels clear of the text.
      clip.top = static_cast<int16_t>(box->top + dots + 2);
      ClipTo(clip);
      MoveTo(x, box->bottom);
      KivoDrawUtf8TextInPort(qd.thePort, clean, 0, static_cast<int32_t>(std::strlen(clean)), 90);
      ClipTo(*box);
      MoveTo(x, static_cast<int16_t>(clip.top - 2));
      KivoDrawUtf8TextInPort(qd.thePort, "...", 0, 3, 90);
    }
  }
  SetClip(savedClip);
  DisposeRgn(savedClip);
}

void KivoDrawThemeWindowFrame(int16_t kind, const Rect* content, ThemeDrawState state, const ThemeWindowMetrics* metrics,
                              uint32_t attributes, ThemeTitleProc proc, uint32_t data) {
  if (!content || !qd.thePort) return;
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
  // Fill is off so that the content is not painted over. A window that can grow gets the theme's
  // frame offset, which thickens the border of kinds below 3.
  KivoDrawThemeFramedRect(true, false, content, attributes & kThemeWindowHasGrow, static_cast<uint16_t>(kind), state,
                          0);
  if (attributes & kThemeWindowHasCloseBox)
    KivoDrawThemeTitleBarWidget(kind, content, state, metrics, attributes, kThemeWidgetCloseBox);
  if ((attributes & kThemeWindowHasFullZoom) != 0)
    KivoDrawThemeTitleBarWidget(kind, content, state, metrics, attributes,
                                (attributes & kThemeWindowIsZoomed) ? kThemeWidgetZoomedBox : kThemeWidgetZoomBox);
  if (attributes & kThemeWindowHasCollapseBox)
    KivoDrawThemeTitleBarWidget(kind, content, state, metrics, attributes, kThemeWidgetCollapseBox);
  if (attributes & kThemeWindowHasTitleText) {
    // The title icon goes with the title text: without that attribute neither is drawn, and
    // without a title procedure only the icon is.
    KivoDrawThemeTitleBarWidget(kind, content, state, metrics, attributes, kThemeWidgetTitleIcon);
    if (proc) {
      KivoPort* port = qd.thePort;
      // The box comes from the title region and is then moved by the insets, as the callback draws
      // in frame coordinates.
      TitleCall call{RegionBox(kind, content, state, attributes, kWindowTitleTextRgn), state, proc, data, kind};
      OffsetRect(&call.box, port->contentInsets[1], port->contentInsets[0]);
      KivoDrawInPortFrame(&call.box, [](void* p) { DrawTitle(*static_cast<TitleCall*>(p)); }, &call);
    }
  }
  if (snapshot) SetThemeDrawingState(snapshot, true);
}

void KivoDrawThemeTitleBarWidget(int16_t kind, const Rect* content, ThemeDrawState state, const ThemeWindowMetrics*,
                                 uint32_t attributes, uint16_t widget) {
  // The widget number indexes the tables, so one above the last entry is refused here.
  if (!content || !qd.thePort || widget > kThemeWidgetZoomedBox) return;
  KivoPort* port = qd.thePort;
  WidgetCall call{RegionBox(kind, content, state, attributes, kWidgetRegion[widget]), widget, kWidgetBase[widget],
                  state};
  // A collapsed window's collapse box takes the images at 7680, the same base as the zoomed box.
  if (widget == kThemeWidgetCollapseBox && (attributes & kThemeWindowIsCollapsed)) call.base = 7680;
  // An empty box means that this window has no place for the widget, so nothing is saved or drawn.
  if (EmptyRect(&call.r)) return;
  OffsetRect(&call.r, port->contentInsets[1], port->contentInsets[0]);
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
  KivoDrawInPortFrame(&call.r, [](void* p) { DrawWidget(*static_cast<WidgetCall*>(p)); }, &call);
  if (snapshot) SetThemeDrawingState(snapshot, true);
}

// The small box is 12 by 12 in any theme; the normal one follows the theme's image, or is 15 by 15
// without it. The image is measured through gImage, so this call replaces what that slot held.
void KivoGetThemeStandaloneGrowBoxBounds(Point origin, int16_t, bool small, Rect* bounds) {
  if (!bounds) return;
  int16_t w = 15, h = 15;
  if (small) {
    w = h = 12;
  } else if (KivoFetchThemeImage(kThemeImageType, kGrowBoxBase + 1, &gImage)) {
    KivoThemeImageDimensions(gImage.bytes, &w, &h);
  }
  *bounds = Rect{origin.v, origin.h, static_cast<int16_t>(origin.v + h), static_cast<int16_t>(origin.h + w)};
}

void KivoDrawThemeStandaloneGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState state) {
  // An inactive window cannot be resized from here visually, so the no-grow drawing takes over
  // completely.
  if (state == kThemeStateInactive) {
    KivoDrawThemeStandaloneNoGrowBox(origin, direction, small, state);
    return;
  }
  Rect r;
  KivoGetThemeStandaloneGrowBoxBounds(origin, direction, small, &r);
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
  if (!KivoDrawThemeLayeredImage(kGrowBoxBase, state, &r)) DrawPictureResource(-9004, r);
  if (snapshot) SetThemeDrawingState(snapshot, true);
}

void KivoDrawThemeStandaloneNoGrowBox(Point origin, int16_t direction, bool small, ThemeDrawState) {
  Rect r;
  // The bounds must be found before the no-grow image is fetched, because both use gImage and the
  // measuring would replace the image.
  KivoGetThemeStandaloneGrowBoxBounds(origin, direction, small, &r);
  Ptr snapshot = nullptr;
  if (GetThemeDrawingState(&snapshot) != noErr) snapshot = nullptr;
  if (KivoFetchThemeImage(kThemeImageType, kNoGrowImage, &gImage)) {
    // Dark layer, image, light layer: the same order as for frames. Each light layer is optional
    // and is simply left out when the theme lacks it.
    if (KivoFetchThemeLight(kThemeLightImageType, kNoGrowImage - 1, &gLight)) KivoPaintThemeLight(gLight.bytes, &r, 0);
    KivoDrawThemeImage(gImage.bytes, &r, false);
    if (KivoFetchThemeLight(kThemeLightImageType, kNoGrowImage, &gLight)) KivoPaintThemeLight(gLight.bytes, &r, 255);
  } else {
    EraseRect(&r);
    ForeColor(blackColor);
    MoveTo(static_cast<int16_t>(r.right - 16), r.top);
    LineTo(static_cast<int16_t>(r.right - 16), static_cast<int16_t>(r.bottom - 16));
    MoveTo(r.left, static_cast<int16_t>(r.bottom - 16));
    LineTo(static_cast<int16_t>(r.right - 16), static_cast<int16_t>(r.bottom - 16));
  }
  if (snapshot) SetThemeDrawingState(snapshot, true);
}

// Returns one of the classic QuickDraw colour constants, meant for calls such as BackColor, not an
// RGB value.
int32_t KivoGetThemeBackgroundColor() { return KivoIsDarkMode() ? blackColor : whiteColor; }

void KivoInstallImageThemeBodies() {
  // b is a reference, so the assignments change the shared table itself. The frame and light
  // functions are registered separately through KivoSetImageFrameBodies.
  KivoAppearanceBodies& b = KivoGetAppearanceBodies(false);
  b.drawWindowFrame = KivoDrawThemeWindowFrame;
  b.drawTitleBarWidget = KivoDrawThemeTitleBarWidget;
  b.drawGrowBox = KivoDrawThemeStandaloneGrowBox;
  b.drawNoGrowBox = KivoDrawThemeStandaloneNoGrowBox;
  b.growBoxBounds = KivoGetThemeStandaloneGrowBoxBounds;
  b.drawButton = KivoDrawThemeButton;
  KivoSetImageFrameBodies(KivoDrawThemeImageFramedRect, KivoDrawThemeImageFrameLight);
}
