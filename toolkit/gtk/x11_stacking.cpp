// The X server's side of stacking and focus: whether a window manager runs, where the input focus is, the stacking order of top-level windows, and giving a window the keyboard (kept apart: the X11 headers clash with the toolkit's names).
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstring>
#include <vector>

#include "toolkit/gtk/gtk_events.h"
#include "toolkit/gtk/x11_top_level.h"

bool KivoGtkHasWindowManager(GtkWidget* window) {
  GdkScreen* screen = window ? gtk_widget_get_screen(window) : gdk_screen_get_default();
  if (!screen || !GDK_IS_X11_SCREEN(screen)) return false;
  const char* name = gdk_x11_screen_get_window_manager_name(screen);
  return name && std::strcmp(name, "unknown") != 0;
}

bool KivoGtkFocusIsForeign() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(x)) return false;
  // One of ours, or a window inside one of ours.
  for (Window w = focus; w;) {
    if (gdk_x11_window_lookup_for_display(display, w)) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    gdk_x11_display_error_trap_push(display);
    const Status ok = XQueryTree(x, w, &root, &parent, &children, &count);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!ok) return false;  // gone meanwhile: nobody else holds it
    if (children) XFree(children);
    if (parent == root) break;
    w = parent;
  }
  return true;
}

bool KivoGtkStackedInOrder(GtkWidget* const* bottomFirst, int count) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display) || count < 2) return true;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  std::vector<Window> wanted;
  for (int i = 0; i < count; ++i) {
    GdkWindow* g = bottomFirst[i] ? gtk_widget_get_window(bottomFirst[i]) : nullptr;
    if (!g || !GDK_IS_X11_WINDOW(g)) continue;
    if (const Window top = KivoX11TopLevelOf(x, GDK_WINDOW_XID(g))) wanted.push_back(top);
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  const Status ok = XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (!ok) return true;
  // The root's children are listed bottom first.
  size_t next = 0;
  for (unsigned int i = 0; i < n && next < wanted.size(); ++i)
    if (children[i] == wanted[next]) ++next;
  if (children) XFree(children);
  return next == wanted.size();
}

void KivoGtkFocusWindow(GtkWidget* window) {
  GdkWindow* g = window ? gtk_widget_get_window(window) : nullptr;
  if (!g || !GDK_IS_X11_WINDOW(g) || !gtk_widget_get_mapped(window)) return;
  if (KivoGtkHasWindowManager(window)) {
    guint32 time = gtk_get_current_event_time();
    if (time == GDK_CURRENT_TIME) time = gdk_x11_get_server_time(g);
    gtk_window_present_with_time(GTK_WINDOW(window), time);
    return;
  }
  GdkDisplay* display = gdk_window_get_display(g);
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(GDK_WINDOW_XDISPLAY(g), GDK_WINDOW_XID(g), RevertToParent, CurrentTime);
  gdk_x11_display_error_trap_pop_ignored(display);
}
