// Another program's windows held in front of ours, found on the X server by the process id they name (kept apart: the X11 headers clash with the toolkit's names).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "toolkit/gtk/gtk_events.h"
#include "toolkit/gtk/program_windows.h"
#include "toolkit/gtk/x11_top_level.h"

namespace {

constexpr gint64 kLookEveryUs = 100000;

struct Hold {
  pid_t pid = 0;
  gint64 lastLook = 0;
  std::vector<Window> madeAbove;  // asked of the window manager
};
Hold gHold;

// A top-level window on the screen: its frame (or itself, bare) and the
// frame's box in root coordinates.
struct Stacked {
  Window frame = 0;
  int x = 0, y = 0, w = 0, h = 0;
};

bool Overlap(const Stacked& a, const Stacked& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Viewable(Display* x, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable && !a.override_redirect;
}

bool FrameOf(Display* x, Window w, Stacked* s) {
  s->frame = KivoX11TopLevelOf(x, w);
  Window root = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!s->frame || !XGetGeometry(x, s->frame, &root, &s->x, &s->y, &width, &height, &border, &depth)) return false;
  s->w = static_cast<int>(width);
  s->h = static_cast<int>(height);
  return true;
}

// A 32-bit property's values ("CARDINAL" or "WINDOW" lists).
std::vector<unsigned long> Longs(Display* x, Window w, Atom property, Atom type) {
  std::vector<unsigned long> values;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, w, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) == Success &&
      data && actual == type && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

// The program's windows on the screen, bottom first: among the window
// manager's clients, or the root's children without one.
std::vector<Window> WindowsOf(Display* x, pid_t pid, bool manager) {
  const Window root = DefaultRootWindow(x);
  std::vector<Window> candidates;
  if (manager) {
    for (unsigned long w : Longs(x, root, XInternAtom(x, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW))
      candidates.push_back(static_cast<Window>(w));
  } else {
    Window r = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(x, root, &r, &parent, &children, &n)) candidates.assign(children, children + n);
    if (children) XFree(children);
  }
  const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
  std::vector<Window> found;
  for (Window w : candidates) {
    const std::vector<unsigned long> named = Longs(x, w, pidAtom, XA_CARDINAL);
    if (!named.empty() && static_cast<pid_t>(named[0]) == pid && Viewable(x, w)) found.push_back(w);
  }
  return found;
}

// Our windows that another program's may be raised over: the normal ones,
// dialogs and palettes, not the menu bar, menus, pop-ups or drag images.
std::vector<Window> OurWindows() {
  std::vector<Window> ours;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t; t = t->next) {
    GtkWindow* window = GTK_WINDOW(t->data);
    if (gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL || !gtk_widget_get_mapped(GTK_WIDGET(window)))
      continue;
    switch (gtk_window_get_type_hint(window)) {
      case GDK_WINDOW_TYPE_HINT_NORMAL:
      case GDK_WINDOW_TYPE_HINT_DIALOG:
      case GDK_WINDOW_TYPE_HINT_UTILITY:
        if (const unsigned long id = KivoGtkWindowXid(GTK_WIDGET(window))) ours.push_back(id);
        break;
      default: break;
    }
  }
  g_list_free(toplevels);
  return ours;
}

// Asks the window manager to add (or remove) the state "above" of a client.
void AskAbove(Display* x, Window client, bool above) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = client;
  e.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD, _REMOVE
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_ABOVE", False));
  e.xclient.data.l[3] = 2;  // asked for the user, as a pager does
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// The frames' places in the root's stacking (bottom first), -1 for a frame
// not among the root's children.
std::vector<int> Places(Display* x, const std::vector<Stacked>& frames) {
  std::vector<int> places(frames.size(), -1);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n)) return places;
  for (unsigned int i = 0; i < n; ++i)
    for (size_t k = 0; k < frames.size(); ++k)
      if (frames[k].frame == children[i]) places[k] = static_cast<int>(i);
  if (children) XFree(children);
  return places;
}

void Look(Display* x, pid_t pid) {
  const bool manager = KivoGtkHasWindowManager(nullptr);
  const std::vector<Window> theirs = WindowsOf(x, pid, manager);
  if (theirs.empty()) return;
  if (manager) {
    for (Window w : theirs) {
      if (std::find(gHold.madeAbove.begin(), gHold.madeAbove.end(), w) != gHold.madeAbove.end()) continue;
      AskAbove(x, w, true);
      gHold.madeAbove.push_back(w);
    }
  }
  // Their frames first, then ours.
  std::vector<Stacked> frames;
  for (Window w : theirs) {
    Stacked s;
    if (FrameOf(x, w, &s)) frames.push_back(s);
  }
  const size_t count = frames.size();
  for (Window w : OurWindows()) {
    Stacked s;
    if (FrameOf(x, w, &s)) frames.push_back(s);
  }
  const std::vector<int> places = Places(x, frames);
  bool covered = false;
  for (size_t i = 0; i < count && !covered; ++i)
    for (size_t k = count; k < frames.size() && !covered; ++k)
      covered = places[i] >= 0 && places[k] > places[i] && Overlap(frames[i], frames[k]);
  // Raised bottom first, so that they keep their order; a window manager
  // takes the request as a restacking of that client.
  if (covered)
    for (Window w : theirs) XRaiseWindow(x, w);
}

Display* XDisplay(GdkDisplay** gdk) {
  *gdk = gdk_display_get_default();
  return *gdk && GDK_IS_X11_DISPLAY(*gdk) ? GDK_DISPLAY_XDISPLAY(*gdk) : nullptr;
}

}  // namespace

void KivoGtkHoldProgramInFront(pid_t pid) {
  GdkDisplay* gdk = nullptr;
  Display* x = XDisplay(&gdk);
  if (!x || pid <= 0) return;
  if (gHold.pid != pid) {
    gHold = Hold{};
    gHold.pid = pid;
  }
  const gint64 now = g_get_monotonic_time();
  if (gHold.lastLook && now - gHold.lastLook < kLookEveryUs) return;
  gHold.lastLook = now;
  // Their windows may go at any moment.
  gdk_x11_display_error_trap_push(gdk);
  Look(x, pid);
  XFlush(x);
  gdk_x11_display_error_trap_pop_ignored(gdk);
}

void KivoGtkReleaseProgram(pid_t pid) {
  GdkDisplay* gdk = nullptr;
  Display* x = XDisplay(&gdk);
  if (x && pid > 0 && gHold.pid == pid && !gHold.madeAbove.empty()) {
    gdk_x11_display_error_trap_push(gdk);
    for (Window w : gHold.madeAbove) AskAbove(x, w, false);
    XFlush(x);
    gdk_x11_display_error_trap_pop_ignored(gdk);
  }
  if (gHold.pid == pid) gHold = Hold{};
}
