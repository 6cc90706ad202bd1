// The X11 id of a native window (kept apart: the X11 headers clash with the toolkit's names).
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "toolkit/gtk/gtk_events.h"

unsigned long KivoGtkWindowXid(GtkWidget* window) {
  GdkWindow* w = window ? gtk_widget_get_window(window) : nullptr;
  return w && GDK_IS_X11_WINDOW(w) ? GDK_WINDOW_XID(w) : 0;
}
