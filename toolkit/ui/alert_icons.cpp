// Alert icons from the theme's icon sources: icon files of the theme, toolkit and application folders, the platform's icons, 'cicn' and 'ICON' resources.
#include "toolkit/ui/alert_icons.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/icons.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/themes/hand_drawn_windows.h"
#include "toolkit/themes/themes.h"

namespace {

// Finds the icon for an alert kind by trying the theme's icon sources in order until one yields an
// off-screen. Platform icons are painted by the installed drawer, while image files and resources
// are drawn here, all into a fresh transparent port from one shared helper. Each source hands back
// a new port that the caller then owns, or null, and null just moves the search on. Until a drawer
// is installed the platform source yields nothing.
KivoAlertIconDrawer gDrawer = nullptr;

// These numbers are the entries of the setting's source list. 0 ends the list early, and a number
// above 5 is skipped by KivoGetAlertIcon.
enum : uint32_t { kSourceEnd = 0, kSourcePlatform = 1, kSourceTheme = 2, kSourceToolkit = 3, kSourceApplication = 4,
                  kSourceResource = 5 };

// The theme's setting counts only when it is read without error and has exactly the size of the
// struct; otherwise the built-in order applies.
KivoThemeSystemIcons IconSetting() {
  KivoThemeSystemIcons s{};
  uint32_t size = sizeof s;
  KivoTheme* theme = KivoGetCurrentTheme();
  if (theme && KivoGetProperty(theme, kThemeSettingType, kThemeSystemIconsSetting, &size, &s) == noErr &&
      size == sizeof s)
    return s;
  // Cleared again because the refused read may have left part of its data in the struct.
  s = KivoThemeSystemIcons{};
  s.zoom = 1;
  s.overlayAppIcon = 1;
  const uint32_t defaults[4] = {kSourceApplication, kSourcePlatform, kSourceToolkit, kSourceResource};
  std::memcpy(s.sources, defaults, sizeof defaults);
  return s;
}

// A new transparent 32-bit off-screen of the rect's size.
KivoOffscreen* NewIconPort(const Rect* rect, int16_t scale) {
  const auto width = static_cast<int16_t>(rect->right - rect->left);
  const auto height = static_cast<int16_t>(rect->bottom - rect->top);
  // An empty or inverted rect gives no port, which callers treat like a source without an icon.
  if (width <= 0 || height <= 0) return nullptr;
  KivoOffscreen* port = KivoNewOffscreen(width, height, 32, scale > 0 ? scale : 1);
  if (!port) return nullptr;
  // DrawFitted paints through the cairo context, so a port without one is given back at once.
  if (!KivoGetOffscreenCairo(port)) {
    KivoDisposeOffscreen(port);
    return nullptr;
  }
  // Alpha starts at 0 so that margins the icon doesn't cover stay transparent.
  KivoSetOffscreenAlpha(port, 0);
  return port;
}

// Draws a 32-bit image over the port, scaled to fit and centred.
void DrawFitted(KivoOffscreen* port, KivoOffscreen* image, bool enlarge) {
  cairo_t* cr = KivoGetOffscreenCairo(port);
  // The surface uses the image's own pixels without copying them, so the image must outlive it;
  // KivoLoadSysIconFile disposes the image only after this function returns.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(image->contentBase), CAIRO_FORMAT_ARGB32, image->bufferWidth,
      image->bufferHeight, image->rowStride);
  const double width = KivoOffscreenWidth(port), height = KivoOffscreenHeight(port);
  // The smaller ratio keeps the proportions: a 128 by 64 image in a 32 by 32 port gets min(0.25,
  // 0.5) = 0.25, is drawn 32 by 16 and moved down by 8.
  double scale = std::min(width / image->bufferWidth, height / image->bufferHeight);
  if (scale > 1 && !enlarge) scale = 1;
  cairo_save(cr);
  cairo_translate(cr, (width - image->bufferWidth * scale) / 2, (height - image->bufferHeight * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  // Completes pending drawing, so that code reading the port's pixels directly finds the icon
  // there.
  cairo_surface_flush(cairo_get_target(cr));
  cairo_surface_destroy(source);
}

// A drawer result of 0 means no icon for the kind; the port is discarded and the next source
// starts with its own.
KivoOffscreen* FromPlatform(const Rect* rect, int16_t scale, int16_t kind) {
  if (!gDrawer) return nullptr;
  KivoOffscreen* port = NewIconPort(rect, scale);
  if (port && gDrawer(kind, 0, port)) return port;
  KivoDisposeOffscreen(port);
  return nullptr;
}

// The kind serves directly as the resource number. The one-bit icon is looked up only when there
// is no colour one.
KivoOffscreen* FromResource(const Rect* rect, int16_t scale, int16_t kind) {
  KivoColorIcon colour = GetCIcon(kind);
  Handle plain = colour ? nullptr : GetIcon(kind);
  if (!colour && !plain) return nullptr;
  KivoOffscreen* port = NewIconPort(rect, scale);
  if (port) {
    // Plotting goes to the current port, so the caller's port is remembered and put back
    // afterwards.
    KivoPort* saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    const Rect local = port->portRect;
    if (colour) {
      KivoPlotCIconMode(&local, colour, 0);
    } else {
      // A one-bit icon has no mask: it is drawn black on an opaque white square,
      // as it always shows (plotted over the transparent port it would not show).
      KivoFillOffscreenRGB(port, &local, 255, 255, 255, 100, 2);
      ForeColor(blackColor);
      PlotIcon(&local, plain);
    }
    SetPort(saved);
  }
  // Reached even when no port could be made, so the colour icon is released either way.
  if (colour) DisposeCIcon(colour);
  return port;
}

KivoOffscreen* FromFolder(uint32_t source, const Rect* rect, int16_t scale, int16_t kind, bool enlarge) {
  char folder[kKivoPathBufferSize] = "";
  switch (source) {
    case kSourceTheme:
      std::snprintf(folder, sizeof folder, "%s", KivoGetThemeFolderPath());
      break;
    case kSourceToolkit: {
      int16_t volume = 0;
      int32_t directory = 0;
      char name[kKivoPathBufferSize];
      // When either call fails the folder stays or becomes empty, and the check after the switch
      // returns null.
      if (KivoGetCurrentFolder(&volume, name, &directory) && !KivoGetDirPath(directory, folder)) folder[0] = 0;
      break;
    }
    // The application source looks in two places: the folder itself, then its Data subfolder, so
    // "/apps/x" is followed by "/apps/x/Data".
    default: {
      if (!KivoGetAppParentPath(folder)) return nullptr;
      if (KivoOffscreen* found = KivoLoadSysIconFile(kind, rect, scale, enlarge, folder)) return found;
      const size_t n = std::strlen(folder);
      std::snprintf(folder + n, sizeof folder - n, "%sData", n && folder[n - 1] == '/' ? "" : "/");
      break;
    }
  }
  if (!folder[0]) return nullptr;
  return KivoLoadSysIconFile(kind, rect, scale, enlarge, folder);
}

}  // namespace

namespace {
// The application's document icon of hand-drawn titles, from the platform.
KivoOffscreen* TitleIcon(const Rect* rect, int16_t scale) { return FromPlatform(rect, scale, 7); }
}  // namespace

// The title icon source follows the drawer: a null drawer removes both.
void KivoSetAlertIconDrawer(KivoAlertIconDrawer drawer) {
  gDrawer = drawer;
  KivoSetTitleIconSource(drawer ? TitleIcon : nullptr);
}

// Kind 2 and unknown kinds share "Warning", so the result is never null and can go straight into a
// file name.
const char* KivoSysIconName(int16_t kind) {
  switch (kind) {
    case 0: return "Error";
    case 1: return "Info";
    case 3: return "Question";
    case 4: return "Shield";
    case 5: return "OS";
    case 6: return "App";
    case 7: return "Doc";
    case 8: return "Title";
    default: return "Warning";
  }
}

KivoOffscreen* KivoLoadSysIconFile(int16_t kind, const Rect* rect, int16_t scale, bool enlarge, const char* folder) {
  if (!rect || !folder) return nullptr;
  const size_t n = std::strlen(folder);
  char path[kKivoPathBufferSize];
  const int written = std::snprintf(path, sizeof path, "%s%sSysIcn%s.png", folder,
                                    n && folder[n - 1] == '/' ? "" : "/", KivoSysIconName(kind));
  // snprintf returns the length it needed, so a result that reaches the buffer size means a cut
  // path, which is refused.
  if (written < 0 || written >= static_cast<int>(sizeof path) || !KivoFileExists(path)) return nullptr;
  Handle bytes = KivoReadFileToHandle(path);
  if (!bytes) return nullptr;
  KivoOffscreen* image = KivoImageToOffscreen(bytes);
  DisposeHandle(bytes);
  if (!image) return nullptr;
  // An image without pixels leaves the port null, which skips the drawing but still disposes the
  // image.
  KivoOffscreen* port = image->contentBase ? NewIconPort(rect, scale) : nullptr;
  if (port) DrawFitted(port, image, enlarge);
  KivoDisposeOffscreen(image);
  return port;
}

KivoOffscreen* KivoGetAlertIcon(const Rect* rect, int16_t scale, int16_t kind) {
  if (!rect) return nullptr;
  const KivoThemeSystemIcons setting = IconSetting();
  for (const uint32_t source : setting.sources) {
    KivoOffscreen* icon = nullptr;
    switch (source) {
      case kSourceEnd: return nullptr;
      case kSourcePlatform: icon = FromPlatform(rect, scale, kind); break;
      case kSourceResource: icon = FromResource(rect, scale, kind); break;
      case kSourceTheme:
      case kSourceToolkit:
      case kSourceApplication: icon = FromFolder(source, rect, scale, kind, setting.zoom != 0); break;
      default: break;
    }
    if (icon) return icon;
  }
  return nullptr;
}
