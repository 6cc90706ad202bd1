// Window geometry of the standard window look: frame margins per theme window kind, the regions of a window, the title-bar widget layout, the hit test and the frame edges.
#pragma once

#include "toolkit/themes/appearance.h"

// Theme window kinds.
enum : int16_t {
  kThemeDocumentWindow = 0,
  kThemeDialogWindow = 1,
  kThemeMovableDialogWindow = 2,
  kThemeAlertWindow = 3,
  kThemeMovableAlertWindow = 4,
  kThemePlainDialogWindow = 5,
  kThemeShadowDialogWindow = 6,
  kThemePopupWindow = 7,
  kThemeUtilityWindow = 8,
  kThemeUtilitySideWindow = 9,
  kThemeNoUIWindow = 10,
};

// Window attribute bits (the window flags word).
constexpr uint32_t kThemeWindowHasGrow = 0x0001, kThemeWindowHasHorizontalZoom = 0x0008,
                   kThemeWindowHasVerticalZoom = 0x0010, kThemeWindowHasFullZoom = 0x0018,
                   kThemeWindowHasCloseBox = 0x0020, kThemeWindowHasCollapseBox = 0x0040,
                   kThemeWindowHasTitleText = 0x0080, kThemeWindowIsCollapsed = 0x0100,
                   kThemeWindowIsZoomed = 0x0200, kThemeWindowIsModified = 0x0400,
                   kThemeWindowHasTitleIcon = 0x0800;

// Region codes of GetThemeWindowRegion.
enum : int16_t {
  kWindowTitleBarRgn = 0,
  kWindowTitleTextRgn = 1,
  kWindowCloseBoxRgn = 2,
  kWindowZoomBoxRgn = 3,
  kWindowDragRgn = 5,
  kWindowGrowRgn = 6,
  kWindowCollapseBoxRgn = 7,
  kWindowTitleProxyIconRgn = 8,
  kWindowStructureRgn = 32,
  kWindowContentRgn = 33,
  kWindowStructureRgnAlias = 34,
};

// Title-bar widgets and their draw states.
enum : uint16_t {
  kThemeWidgetCloseBox = 0,
  kThemeWidgetZoomBox = 1,
  kThemeWidgetCollapseBox = 2,
  kThemeWidgetTitleIcon = 3,
  kThemeWidgetZoomedBox = 4,
};

// The four frame margins of a kind (top, left, bottom, right in a Rect's
// fields), with the theme frame offset added for kinds 0-2 when grow is set.
// An unknown kind has no margins.
// Image themes take them from the theme's frame margins (KivoGetThemeMetricRect).
void KivoGetThemeWindowMargins(int16_t kind, bool grow, Rect* margins);
// The margins of the hand-drawn look, without the frame offset.
void KivoGetHandDrawnWindowMargins(int16_t kind, Rect* margins);
// The frame offset added to the margins of kinds 0-2 with a grow box.
int16_t KivoGetThemeFrameOffset();

void KivoGetThemeWindowRegion(int16_t kind, const Rect* contentRect, ThemeDrawState state,
                              const ThemeWindowMetrics* metrics, uint32_t attributes, int16_t regionCode,
                              RgnHandle region);
bool KivoHitTestThemeWindow(int16_t kind, const Rect* contentRect, ThemeDrawState state,
                            const ThemeWindowMetrics* metrics, uint32_t attributes, Point point,
                            int16_t* regionCode);
void KivoGetThemeTitleBarWidgetRect(bool horizontal, bool small, uint32_t attributes, const Rect* titleBar,
                                    uint16_t widget, ThemeDrawState state, Rect* rect, int16_t* gapBefore,
                                    int16_t* gapAfter);
uint16_t KivoHitTestThemeWindowEdges(Point point, int16_t kind, uint32_t attributes, const Rect* contentRect);
void KivoThemeStructureRgn(int16_t kind, bool grow, const Rect* contentRect, RgnHandle region);
// The structure rectangle: the content outset by the kind's margins.
void KivoThemeStructureRect(int16_t kind, bool grow, const Rect* contentRect, Rect* structure);

// Puts the portable bodies into both Appearance tables (region and hit test).
void KivoInstallThemeWindowRegions();
