// The standard alert and application icons drawn into an off-screen, from the desktop's icon theme.
#include <gtk/gtk.h>

#include <string>

#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/offscreen_ops.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/desktop_services.h"

namespace {

// Kinds 0 stop, 1 note, 2 caution, 6 the application, 7 its document.
const char* IconName(int16_t kind) {
  switch (kind) {
    case 0: return "dialog-error";
    case 1: return "dialog-information";
    case 2: return "dialog-warning";
    case 6: return "application-x-executable";
    case 7: return "x-office-document";
    // An unknown kind has no icon, and the caller then returns 0.
    default: return nullptr;
  }
}

}  // namespace

// Returns 1 once the icon is painted. The 0 returns all come before the alpha is cleared, so a
// missing icon doesn't blank the off-screen.
int16_t CocoaDrawAlertIcon(int16_t kind, int16_t, KivoOffscreen* offscreen) {
  const char* name = IconName(kind);
  if (!name || !offscreen || !gdk_screen_get_default()) return 0;
  cairo_t* cr = reinterpret_cast<cairo_t*>(KivoPortCairo(offscreen));
  if (!cr) return 0;
  const Rect& r = offscreen->portRect;
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int scale = KivoGetPortScale(offscreen);
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  // The longer side in device pixels: a 32 by 16 port at scale 2 asks for 64.
  const int size = (width > height ? width : height) * scale;
  GdkPixbuf* icon = nullptr;
  if (theme) {
    // Themes that only carry symbolic icons give those.
    const std::string symbolic = std::string(name) + "-symbolic";
    for (const char* candidate : {name, symbolic.c_str()}) {
      // The first name that loads wins, so the symbolic icon is only a fallback.
      if (!icon) icon = gtk_icon_theme_load_icon(theme, candidate, size, GTK_ICON_LOOKUP_FORCE_SIZE, nullptr);
    }
  }
  if (!icon) return 0;
  KivoSetOffscreenAlpha(offscreen, 0);
  cairo_save(cr);
  cairo_translate(cr, r.left, r.top);
  // Each axis is scaled on its own to fill the port: a 64-pixel square icon in 32 by 16 gets 0.5
  // and 0.25.
  cairo_scale(cr, static_cast<double>(width) / gdk_pixbuf_get_width(icon),
              static_cast<double>(height) / gdk_pixbuf_get_height(icon));
  gdk_cairo_set_source_pixbuf(cr, icon, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  // The loaded pixbuf is owned here and must be released after painting.
  g_object_unref(icon);
  return 1;
}
