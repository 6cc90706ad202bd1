// A native window's frame as the X server has it now, in GDK's units (kept apart: the X11 headers clash with the toolkit's names).
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>

#include "toolkit/gtk/gtk_events.h"

bool KivoGtkServerGeometry(GtkWidget* window, int* x, int* y, int* width, int* height) {
  GdkWindow* w = window ? gtk_widget_get_window(window) : nullptr;
  if (!w || !GDK_IS_X11_WINDOW(w)) return false;
  GdkDisplay* display = gdk_window_get_display(w);
  Window root = 0;
  int left = 0, top = 0;
  unsigned int wide = 0, high = 0, border = 0, depth = 0;
  gdk_x11_display_error_trap_push(display);
  const bool ok = XGetGeometry(GDK_WINDOW_XDISPLAY(w), GDK_WINDOW_XID(w), &root, &left, &top, &wide, &high, &border,
                               &depth) != 0;
  if (gdk_x11_display_error_trap_pop(display) != 0 || !ok) return false;
  // The place is that of the window manager's frame, where GTK places the
  // window; GDK asks the server for it too.
  gdk_window_get_root_origin(w, x, y);
  const int scale = std::max(1, gdk_window_get_scale_factor(w));
  *width = static_cast<int>(wide) / scale;
  *height = static_cast<int>(high) / scale;
  return true;
}
