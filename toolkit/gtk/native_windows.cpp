// Native windows on GTK 3: undecorated GtkWindows painted from the ports' Cairo buffers, placed in global coordinates, with the drag outline and the creation hooks.
#include "toolkit/gtk/native_windows.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/gtk/gtk_events.h"
#include "toolkit/gtk/native_menu_bar.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/platform_hooks.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/windows.h"

namespace {

struct NativeWindow {
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  WindowPtr owner = nullptr;
  bool disabled = false;
  bool miniaturised = false;
  int16_t dh = 0, dv = 0;  // the buffer's offset while an animation rolls the window
  guint settle = 0;        // the coming comparison of the frame on the screen with the record's
  gint64 placedAt = 0;     // when the program last placed the window (monotonic microseconds)
  bool adopting = false;   // the record is taking the frame the window has on the screen
  int16_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;  // the native frame's limits (0: none)
};

std::vector<KivoGtkWindowCreatedHook> gCreatedHooks;
std::vector<NativeWindow*> gWindows;
GtkWidget* gOutline = nullptr;
bool gStarted = false;

// The transition overlay: a snapshot of one window's buffer shown in an
// RGBA pop-up over part of its frame.
struct Overlay {
  GtkWidget* window = nullptr;
  cairo_surface_t* image = nullptr;
  double ratio = 1;     // image pixels per frame point
  int16_t dh = 0, dv = 0;  // the shown part's offset in the window's frame
};
Overlay gOverlay;

// A change of the screens: both GDK signals may come for one change, so the
// window layer hears of it once, when GTK is idle.
GdkScreen* gWatchedScreen = nullptr;
gulong gScreenSignals[2] = {0, 0};
guint gScreenIdle = 0;

gboolean ScreenChangedIdle(gpointer) {
  gScreenIdle = 0;
  KivoScreenChanged(-1, -1);
  return G_SOURCE_REMOVE;
}

}  // namespace

void KivoGtkOnScreenChanged(GdkScreen*, void*) {
  if (!gScreenIdle) gScreenIdle = g_idle_add(ScreenChangedIdle, nullptr);
}

namespace {

void WatchScreen() {
  gWatchedScreen = gdk_screen_get_default();
  if (!gWatchedScreen) return;
  gScreenSignals[0] = g_signal_connect(gWatchedScreen, "size-changed", G_CALLBACK(KivoGtkOnScreenChanged), nullptr);
  gScreenSignals[1] = g_signal_connect(gWatchedScreen, "monitors-changed", G_CALLBACK(KivoGtkOnScreenChanged), nullptr);
}

void UnwatchScreen() {
  if (gWatchedScreen)
    for (gulong& id : gScreenSignals) {
      if (id) g_signal_handler_disconnect(gWatchedScreen, id);
      id = 0;
    }
  gWatchedScreen = nullptr;
  if (gScreenIdle) g_source_remove(gScreenIdle);
  gScreenIdle = 0;
}

NativeWindow* Of(void* native) { return static_cast<NativeWindow*>(native); }
NativeWindow* Of(WindowPtr w) { return w ? Of(w->cocoaWindow) : nullptr; }

double GlobalScale() {
  const uint32_t s = KivoGetGlobalScale();
  return s == 0 ? 1.0 : static_cast<double>(s);
}

cairo_surface_t* SurfaceOf(KivoPort* port) {
  void* c = port ? port->bitmap.context : nullptr;
  if (!c || c == reinterpret_cast<void*>(uintptr_t{1})) return nullptr;
  return cairo_get_target(static_cast<cairo_t*>(c));
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  NativeWindow* nw = Of(data);
  KivoPort* port = nw->owner ? &nw->owner->port : nullptr;
  cairo_surface_t* surface = SurfaceOf(port);
  if (!surface) return TRUE;
  cairo_surface_mark_dirty(surface);  // raster verbs write the words directly
  const double s = port->portBits.backingScale > 0 ? port->portBits.backingScale : 1;
  const double g = GlobalScale();
  cairo_save(cr);
  cairo_scale(cr, g / s, g / s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface, -nw->dh * s, -nw->dv * s);
  cairo_paint(cr);
  cairo_restore(cr);
  return TRUE;
}

// Sizes the native window (GDK units) and tells the window manager how far
// it may size it: a window with a grow box down to the smallest content a
// grow leaves (64 x 32), any other one not at all; limits given to the
// window hold instead. The drawing area asks for no size of its own: GTK
// would make it the window's smallest one.
void SizeNative(NativeWindow* nw, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  const double g = GlobalScale();
  GdkGeometry hints{};
  WindowPtr w = nw->owner;
  if (nw->minWidth > 0 || nw->maxWidth > 0) {
    hints.min_width = static_cast<int>(std::max<int16_t>(nw->minWidth, 1) * g);
    hints.min_height = static_cast<int>(std::max<int16_t>(nw->minHeight, 1) * g);
    hints.max_width = nw->maxWidth > 0 ? static_cast<int>(nw->maxWidth * g) : G_MAXSHORT;
    hints.max_height = nw->maxHeight > 0 ? static_cast<int>(nw->maxHeight * g) : G_MAXSHORT;
  } else if (w && (w->flags & 1)) {
    const int16_t* in = w->port.contentInsets;
    hints.min_width = static_cast<int>((64 + in[1] + in[3]) * g);
    hints.min_height = static_cast<int>((32 + in[0] + in[2]) * g);
    hints.max_width = hints.max_height = G_MAXSHORT;
  } else {
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
  }
  gtk_window_set_geometry_hints(GTK_WINDOW(nw->window), nullptr, &hints,
                                static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  gtk_window_resize(GTK_WINDOW(nw->window), width, height);
}

// The frame on the screen becomes the record's: the content keeps its
// insets in the frame. The native window is not placed again, but GTK's
// own idea of its size follows, or its next layout would size it back.
void Adopt(NativeWindow* nw, const Rect& screen) {
  WindowPtr w = nw->owner;
  Rect record, content;
  KivoGetNativeWindowFrame(w, &record);
  KivoGetWindowContentRect(w, &content);
  const Rect to{static_cast<int16_t>(screen.top + (content.top - record.top)),
                static_cast<int16_t>(screen.left + (content.left - record.left)),
                static_cast<int16_t>(screen.bottom - (record.bottom - content.bottom)),
                static_cast<int16_t>(screen.right - (record.right - content.right))};
  if (to.right <= to.left || to.bottom <= to.top) return;
  const bool sized = screen.right - screen.left != record.right - record.left ||
                     screen.bottom - screen.top != record.bottom - record.top;
  nw->adopting = true;
  KivoSetWindowBounds(w, nullptr, &to, false, true, false, true);
  nw->adopting = false;
  if (sized) {
    const double g = GlobalScale();
    SizeNative(nw, static_cast<int>((screen.right - screen.left) * g),
               static_cast<int>((screen.bottom - screen.top) * g));
    // The application lays the window out as after a drag of its grow box;
    // what it places then reaches the screen again.
    if (KivoWindowResizeHook hook = KivoGetWindowResizeHook()) hook(w, &to);
  }
}

void ArmSettle(NativeWindow* nw, guint milliseconds);

gboolean Settle(gpointer data) {
  NativeWindow* nw = Of(data);
  nw->settle = 0;
  WindowPtr w = nw->owner;
  if (!w || nw->disabled || nw->miniaturised || w->animating || !gtk_widget_get_mapped(nw->window))
    return G_SOURCE_REMOVE;
  // Every event the server made before now is then in the queue.
  gdk_display_sync(gtk_widget_get_display(nw->window));
  Rect screen, record;
  CocoaGetWindowRect(nw, &screen);
  KivoGetNativeWindowFrame(w, &record);
  const gint64 since = (g_get_monotonic_time() - nw->placedAt) / 1000;
  switch (KivoSettleNativeFrame(since, gdk_events_pending(), &screen, &record)) {
    case kSettleWait:
      ArmSettle(nw, since < kKivoPlacementSettleMs ? static_cast<guint>(kKivoPlacementSettleMs - since) : 50);
      break;
    case kSettleAdopt: Adopt(nw, screen); break;
    case kSettleKeep: break;
  }
  return G_SOURCE_REMOVE;
}

// The comparison runs below GTK's event handling and layout, so that the
// requests GTK still holds are sent and the events already come are handled.
void ArmSettle(NativeWindow* nw, guint milliseconds) {
  if (nw->settle) g_source_remove(nw->settle);
  nw->settle = g_timeout_add_full(G_PRIORITY_LOW, milliseconds, Settle, nw, nullptr);
}

// A configure event: the window may have been moved or sized from outside.
// While a placement of the program's settles, the check already waits.
gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  NativeWindow* nw = Of(data);
  if (!nw->settle) ArmSettle(nw, 0);
  return FALSE;
}

void Place(NativeWindow* nw) {
  Rect frame;
  KivoGetNativeWindowFrame(nw->owner, &frame);
  CocoaSetWindowFrame(nw, frame.left, frame.top, static_cast<int16_t>(frame.right - frame.left),
                      static_cast<int16_t>(frame.bottom - frame.top), nullptr, true, true, false, nullptr);
}

void ApplyClass(NativeWindow* nw) {
  SystemDependantSetWindowShadow(nw->owner);
  const KivoNativeClassInfo info = KivoNativeInfoForClass(nw->owner->windowClass);
  GtkWindow* win = GTK_WINDOW(nw->window);
  GdkWindowTypeHint hint = GDK_WINDOW_TYPE_HINT_NORMAL;
  switch (info.behaviour) {
    case kNativeModal:
    case kNativeAlert: hint = GDK_WINDOW_TYPE_HINT_DIALOG; break;
    case kNativePopupMenu: hint = GDK_WINDOW_TYPE_HINT_POPUP_MENU; break;
    case kNativeFloating: hint = GDK_WINDOW_TYPE_HINT_UTILITY; break;
    case kNativeNormal: break;
  }
  if (!gtk_widget_get_realized(nw->window)) gtk_window_set_type_hint(win, hint);
  gtk_window_set_keep_above(win, info.keepAbove);
  if (!gtk_widget_get_realized(nw->window)) return;  // the event backend sets the drop target up
  if (info.acceptsDrops) {
    gtk_drag_dest_set(nw->window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(nw->window);
  } else {
    gtk_drag_dest_unset(nw->window);
  }
}

// The native stacking follows the window list: the windows on the screen,
// back first, then the menu bar (without a window manager: with one, its
// place is the manager's), the menus, the drag outline and GTK's pop-ups.
// They are raised from the back only when the screen shows another order,
// so that nothing is drawn again for nothing. The key window takes the
// keyboard first: giving it may raise it out of its place.
void Restack(WindowPtr key) {
  std::vector<GtkWidget*> order;
  const auto add = [&order](GtkWidget* w) {
    if (w && gtk_widget_get_mapped(w)) order.push_back(w);
  };
  const auto addList = [&add](WindowPtr list) {
    std::vector<GtkWidget*> front;
    for (WindowPtr w = list; w; w = w->nextWindow) {
      NativeWindow* nw = Of(w);
      if (nw && w->visible && !nw->miniaturised) front.push_back(nw->window);
    }
    for (auto it = front.rbegin(); it != front.rend(); ++it) add(*it);
  };
  addList(KivoGetWindowList());
  if (!KivoGtkHasWindowManager(nullptr)) add(KivoGtkMenuBarWindow());
  addList(KivoGetOverlayWindowList());
  add(gOutline);
  add(gOverlay.window);
  // GTK's own pop-ups (the menu bar's menus) stay above everything.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t; t = t->next) {
    GtkWidget* w = GTK_WIDGET(t->data);
    if (gtk_window_get_window_type(GTK_WINDOW(w)) == GTK_WINDOW_POPUP &&
        std::find(order.begin(), order.end(), w) == order.end() && !KivoGtkToolkitWindowOf(w))
      add(w);
  }
  g_list_free(toplevels);
  if (NativeWindow* nw = Of(key);
      nw && gtk_widget_get_mapped(nw->window) && !gtk_window_is_active(GTK_WINDOW(nw->window)))
    KivoGtkFocusWindow(nw->window);
  if (KivoGtkStackedInOrder(order.data(), static_cast<int>(order.size()))) return;
  for (GtkWidget* w : order)
    if (GdkWindow* g = gtk_widget_get_window(w)) gdk_window_raise(g);
}

// A dialog or an alert is transient for the window it belongs to, the
// first document window, dialog or alert behind it in the list (a question
// asked from a dialog: that dialog), so that a window manager keeps it above
// that window, even when a click raises that one, and gives it the keyboard.
void SetTransientParent(NativeWindow* nw) {
  const auto modal = [](uint32_t c) {
    return c == 0 || (c >= kAlertWindowClass && c <= kMovableModalWindowClass);
  };
  GtkWindow* parent = nullptr;
  if (modal(nw->owner->windowClass))
    for (WindowPtr p = nw->owner->nextWindow; p && !parent; p = p->nextWindow)
      if (p->visible && (p->windowClass == kDocumentWindowClass || modal(p->windowClass)) && Of(p) &&
          gtk_widget_get_mapped(Of(p)->window))
        parent = GTK_WINDOW(Of(p)->window);
  gtk_window_set_transient_for(GTK_WINDOW(nw->window), parent);
}

// The desktop asks to close the window (Alt+F4, a task bar's Close): GTK
// never destroys it; the toolkit handles the request as the window's own
// close.
gboolean OnDelete(GtkWidget* widget, GdkEvent*, gpointer) {
  KivoGtkQueueWindowEvent(widget, kNativeWindowClose, 0);
  return TRUE;
}

// Miniaturised or restored from outside (the window manager, a task bar).
gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* e, gpointer data) {
  NativeWindow* nw = Of(data);
  if (!(e->changed_mask & GDK_WINDOW_STATE_ICONIFIED) || !nw->owner) return FALSE;
  const bool iconified = (e->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  nw->miniaturised = iconified;
  if (iconified) {
    if (!(nw->owner->flags & 0x100)) KivoGtkQueueWindowEvent(widget, kNativeWindowMiniaturised, 1);
  } else {
    KivoGtkQueueWindowEvent(widget, kNativeWindowMiniaturised, 0);
  }
  return FALSE;
}

// The window table.

void Create(WindowPtr w) {
  auto* nw = new NativeWindow;
  nw->owner = w;
  const bool popup = w->windowClass >= 10 && w->windowClass <= 13;
  nw->window = gtk_window_new(popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  GtkWindow* win = GTK_WINDOW(nw->window);
  gtk_window_set_decorated(win, FALSE);
  gtk_window_set_resizable(win, TRUE);
  gtk_window_set_title(win, w->title);
  nw->area = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(nw->window), nw->area);
  g_signal_connect(nw->area, "draw", G_CALLBACK(OnDraw), nw);
  g_signal_connect(nw->window, "configure-event", G_CALLBACK(OnConfigure), nw);
  g_signal_connect(nw->window, "delete-event", G_CALLBACK(OnDelete), nw);
  g_signal_connect(nw->window, "window-state-event", G_CALLBACK(OnWindowState), nw);
  w->cocoaWindow = nw;
  gWindows.push_back(nw);
  ApplyClass(nw);
  Place(nw);
  gtk_widget_realize(nw->window);
  KivoGtkAttachWindow(nw->window, w);
  // The event backend registers every window for drops; only the classes
  // that take files keep it.
  if (!KivoNativeInfoForClass(w->windowClass).acceptsDrops) gtk_drag_dest_unset(nw->window);
  gtk_widget_set_opacity(nw->window, (1000 - std::min<int>(w->transparency, 1000)) / 1000.0);
  for (KivoGtkWindowCreatedHook hook : gCreatedHooks) hook(nw->window);
}

void Dispose(WindowPtr w) {
  NativeWindow* nw = Of(w);
  if (!nw) return;
  gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), nw), gWindows.end());
  KivoGtkDetachWindow(nw->window);
  if (nw->settle) g_source_remove(nw->settle);
  gtk_widget_destroy(nw->window);
  delete nw;
  w->cocoaWindow = nullptr;
}

void FrameChanged(WindowPtr w) {
  NativeWindow* nw = Of(w);
  if (nw && !nw->adopting) Place(nw);
}

void ClassChanged(WindowPtr w) {
  if (NativeWindow* nw = Of(w)) ApplyClass(nw);
}

void TitleChanged(WindowPtr w) { SystemDependantSetWindowTitle(w, w->title); }

// Shown where the list puts it: the toolkit restacks after every show.
void Show(WindowPtr w) {
  NativeWindow* nw = Of(w);
  if (!nw || !w->visible || nw->miniaturised) return;
  Place(nw);
  SetTransientParent(nw);
  gtk_widget_show_all(nw->window);
  gtk_widget_queue_draw(nw->area);
}

void Hide(WindowPtr w) {
  if (NativeWindow* nw = Of(w)) gtk_widget_hide(nw->window);
}

void OrderFront(WindowPtr w) {
  NativeWindow* nw = Of(w);
  if (!nw || nw->disabled || nw->miniaturised || !gtk_widget_get_visible(nw->window)) return;
  Restack(nullptr);
}

void SetOpacity(WindowPtr w, double opacity) {
  if (NativeWindow* nw = Of(w)) gtk_widget_set_opacity(nw->window, opacity);
}

bool DrawBacking(KivoPort* port, const Rect* r, void* native) {
  return CocoaDrawWindowBacking(native, port, r) != 0;
}

gboolean OnOutlineDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  const int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.1);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
  cairo_stroke(cr);
  return TRUE;
}

void ShowOutline(const Rect* global) {
  if (!gOutline) {
    gOutline = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_widget_set_app_paintable(gOutline, TRUE);
    GdkScreen* screen = gtk_widget_get_screen(gOutline);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(gOutline, rgba);
    g_signal_connect(gOutline, "draw", G_CALLBACK(OnOutlineDraw), nullptr);
  }
  const double g = GlobalScale();
  gtk_window_move(GTK_WINDOW(gOutline), static_cast<int>(global->left * g), static_cast<int>(global->top * g));
  const int width = std::max(1, static_cast<int>((global->right - global->left) * g));
  const int height = std::max(1, static_cast<int>((global->bottom - global->top) * g));
  gtk_window_resize(GTK_WINDOW(gOutline), width, height);
  // Without a compositor a translucent window is drawn opaque, its faint
  // ground nearly black over everything it covers: the window is cut to its
  // frame, through which the windows below stay in sight.
  if (!gdk_screen_is_composited(gtk_widget_get_screen(gOutline))) {
    const cairo_rectangle_int_t outer{0, 0, width, height};
    cairo_region_t* frame = cairo_region_create_rectangle(&outer);
    if (width > 2 && height > 2) {
      const cairo_rectangle_int_t inner{1, 1, width - 2, height - 2};
      cairo_region_subtract_rectangle(frame, &inner);
    }
    gtk_widget_shape_combine_region(gOutline, frame);
    cairo_region_destroy(frame);
  }
  gtk_widget_show(gOutline);
  gtk_widget_queue_draw(gOutline);
}

void HideOutline() {
  if (gOutline) gtk_widget_destroy(gOutline);
  gOutline = nullptr;
}

gboolean OnOverlayDraw(GtkWidget*, cairo_t* cr, gpointer) {
  if (!gOverlay.image) return TRUE;
  cairo_scale(cr, 1 / gOverlay.ratio, 1 / gOverlay.ratio);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, gOverlay.image, -gOverlay.dh * gOverlay.ratio, -gOverlay.dv * gOverlay.ratio);
  cairo_paint(cr);
  return TRUE;
}

// Without a window manager nothing would iconify the window: it leaves the
// screen until it is brought back.
void Miniaturise(WindowPtr w) {
  NativeWindow* nw = Of(w);
  if (!nw) return;
  nw->miniaturised = true;
  w->flags |= 0x100;
  if (KivoGtkHasWindowManager(nw->window))
    gtk_window_iconify(GTK_WINDOW(nw->window));
  else
    gtk_widget_hide(nw->window);
}

void Deminiaturise(WindowPtr w) { CocoaDeminiaturize(Of(w)); }

bool OnScreen(WindowPtr w) {
  NativeWindow* nw = Of(w);
  if (!nw || !gtk_widget_get_mapped(nw->window)) return false;
  GdkWindow* g = gtk_widget_get_window(nw->window);
  return g && !(gdk_window_get_state(g) & GDK_WINDOW_STATE_ICONIFIED);
}

void AnimationFrame(WindowPtr w, const Rect* frame, int16_t dh, int16_t dv, double opacity) {
  NativeWindow* nw = Of(w);
  if (!nw) return;
  nw->dh = dh;
  nw->dv = dv;
  CocoaSetWindowFrame(nw, frame->left, frame->top, static_cast<int16_t>(frame->right - frame->left),
                      static_cast<int16_t>(frame->bottom - frame->top), nullptr, true, true, false, nullptr);
  gtk_widget_set_opacity(nw->window, opacity);
  gtk_widget_queue_draw(nw->area);
  // The frame is on the screen once GTK has handled what it queued.
  gdk_display_flush(gdk_display_get_default());
  for (int i = 0; i < 100 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
  g_usleep(8000);
}

// The graphics layer asks for a window's place: the frame on the screen is
// taken once the program's own placement has settled.
void ReadWindowPosition(KivoPort* port) {
  for (NativeWindow* nw : gWindows)
    if (nw->owner && &nw->owner->port == port) SystemDependantGetWindowPosition(nw->owner);
}
void IgnoreWindowPosition(KivoPort*) {}

const KivoWindowPlatform kPlatform = {Create,      Dispose,     FrameChanged, ClassChanged,   TitleChanged,
                                      Show,        Hide,        OrderFront,   SetOpacity,     DrawBacking,
                                      ShowOutline, HideOutline, Miniaturise,  AnimationFrame, Restack,
                                      Deminiaturise, OnScreen};

}  // namespace

KivoNativeClassInfo KivoNativeInfoForClass(uint32_t c) {
  if (c == 0 || c == kModalWindowClass || c == kMovableModalWindowClass)
    return {kNativeModal, true, KivoClassHidesOnDeactivate(c), false};
  if (c >= 10 && c <= 13) return {kNativePopupMenu, true, false, false};
  if (c == kDrawerWindowClass || c == kDocumentWindowClass) return {kNativeNormal, false, false, true};
  if (c == kAlertWindowClass) return {kNativeAlert, true, KivoClassHidesOnDeactivate(c), false};
  if (c == kFloatingWindowClass) return {kNativeFloating, true, KivoClassHidesOnDeactivate(c), false};
  // Other classes (102 among them) are shown as normal windows rather than
  // ending the program.
  SystemDependantLog("SystemDependantSetWindowClass err: class %u shown as a normal window", c);
  return {kNativeNormal, false, false, true};
}

bool KivoGtkStartWindows() {
  if (!KivoGtkEventsRunning()) return false;
  gStarted = true;
  KivoSetWindowPlatform(&kPlatform);
  KivoGetGraphicsHooks().readWindowPosition = ReadWindowPosition;
  WatchScreen();
  return true;
}

void KivoGtkStopWindows() {
  if (!gStarted) return;
  UnwatchScreen();
  HideOutline();
  CocoaCloseWindowOverlay();
  KivoSetWindowPlatform(nullptr);
  KivoGetGraphicsHooks().readWindowPosition = IgnoreWindowPosition;
  gStarted = false;
}

void KivoGtkAddWindowCreatedHook(KivoGtkWindowCreatedHook hook) {
  if (!hook || gCreatedHooks.size() >= 8) return;
  if (std::find(gCreatedHooks.begin(), gCreatedHooks.end(), hook) != gCreatedHooks.end()) return;
  gCreatedHooks.push_back(hook);
  for (NativeWindow* nw : gWindows) hook(nw->window);
}

void KivoGtkRemoveWindowCreatedHook(KivoGtkWindowCreatedHook hook) {
  gCreatedHooks.erase(std::remove(gCreatedHooks.begin(), gCreatedHooks.end(), hook), gCreatedHooks.end());
}

void KivoGtkRestack(KivoWindowRecord* key) { Restack(key); }

GtkWidget* KivoGtkNativeWidget(void* native) { return native ? Of(native)->window : nullptr; }

void CocoaSetWindowFrame(void* native, int16_t left, int16_t top, int16_t width, int16_t height, const Point*, bool move,
                         bool resize, bool, Rect* out) {
  NativeWindow* nw = Of(native);
  if (!nw || nw->disabled) return;
  if (out) *out = Rect{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  const double g = GlobalScale();
  GtkWindow* win = GTK_WINDOW(nw->window);
  if (move) gtk_window_move(win, static_cast<int>(left * g), static_cast<int>(top * g));
  if (resize) SizeNative(nw, static_cast<int>(width * g), static_cast<int>(height * g));
  if (move || resize) {
    nw->placedAt = g_get_monotonic_time();
    ArmSettle(nw, kKivoPlacementSettleMs);
  }
}

void CocoaGetWindowRect(void* native, Rect* rect) {
  if (!rect) return;
  *rect = Rect{0, 0, 0, 0};
  NativeWindow* nw = Of(native);
  if (!nw) return;
  int x = 0, y = 0, w = 0, h = 0;
  // GDK's own size is that of the last configure event handled, which may
  // be an old one.
  if (!KivoGtkServerGeometry(nw->window, &x, &y, &w, &h)) {
    gtk_window_get_position(GTK_WINDOW(nw->window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(nw->window), &w, &h);
  }
  const double g = GlobalScale();
  const auto unit = [g](int v) { return static_cast<int16_t>(std::lround(v / g)); };
  *rect = Rect{unit(y), unit(x), unit(y + h), unit(x + w)};
}

KivoSettleAction KivoSettleNativeFrame(int64_t sincePlacedMs, bool eventsPending, const Rect* screen,
                                       const Rect* record) {
  if (sincePlacedMs < kKivoPlacementSettleMs || eventsPending) return kSettleWait;
  if (!screen || !record || screen->right <= screen->left || screen->bottom <= screen->top) return kSettleKeep;
  const bool same = screen->left == record->left && screen->top == record->top && screen->right == record->right &&
                    screen->bottom == record->bottom;
  return same ? kSettleKeep : kSettleAdopt;
}

Rect KivoBackingPaintRect(const Rect* r, int16_t bufferWidth, int16_t bufferHeight, int16_t scale, float displayScale) {
  const int16_t s = scale > 0 ? scale : 1;
  Rect out{std::max<int16_t>(r->top, 0), std::max<int16_t>(r->left, 0),
           std::min<int16_t>(r->bottom, static_cast<int16_t>(bufferHeight / s)),
           std::min<int16_t>(r->right, static_cast<int16_t>(bufferWidth / s))};
  if (displayScale < 2) {
    out.left = static_cast<int16_t>(std::max(out.left - 1, 0));
    out.right = static_cast<int16_t>(std::min(out.right + 1, bufferWidth / s));
  }
  return out;
}

int16_t CocoaDrawWindowBacking(void* native, KivoPort* port, const Rect* rect) {
  NativeWindow* nw = Of(native);
  if (!nw || !port || !rect || !SurfaceOf(port)) return 1;
  const Rect r = KivoBackingPaintRect(rect, port->bufferWidth, port->bufferHeight, port->portBits.backingScale,
                                      KivoGetDisplayScaleF());
  if (r.left >= r.right || r.top >= r.bottom) return 1;
  const double g = GlobalScale();
  gtk_widget_queue_draw_area(nw->area, static_cast<int>((r.left - nw->dh) * g), static_cast<int>((r.top - nw->dv) * g),
                             static_cast<int>((r.right - r.left) * g), static_cast<int>((r.bottom - r.top) * g));
  return 1;
}

void CocoaShowWindowOverlay(void* native, const Rect* rect) {
  NativeWindow* nw = Of(native);
  if (!nw || !rect || !nw->owner) return;
  Rect frame;
  KivoGetNativeWindowFrame(nw->owner, &frame);
  if (!gOverlay.window) {
    cairo_surface_t* buffer = SurfaceOf(&nw->owner->port);
    if (!buffer) return;
    cairo_surface_flush(buffer);
    const int width = cairo_image_surface_get_width(buffer), height = cairo_image_surface_get_height(buffer);
    gOverlay.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* copy = cairo_create(gOverlay.image);
    cairo_set_source_surface(copy, buffer, 0, 0);
    cairo_paint(copy);
    cairo_destroy(copy);
    gOverlay.ratio = frame.right > frame.left ? static_cast<double>(width) / (frame.right - frame.left) : 1;
    gOverlay.window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_widget_set_app_paintable(gOverlay.window, TRUE);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(gOverlay.window)))
      gtk_widget_set_visual(gOverlay.window, rgba);
    gtk_window_set_keep_above(GTK_WINDOW(gOverlay.window), TRUE);
    gtk_widget_set_opacity(gOverlay.window, gtk_widget_get_opacity(nw->window));
    g_signal_connect(gOverlay.window, "draw", G_CALLBACK(OnOverlayDraw), nullptr);
  }
  gOverlay.dh = static_cast<int16_t>(rect->left - frame.left);
  gOverlay.dv = static_cast<int16_t>(rect->top - frame.top);
  const double g = GlobalScale();
  gtk_window_move(GTK_WINDOW(gOverlay.window), static_cast<int>(rect->left * g), static_cast<int>(rect->top * g));
  gtk_window_resize(GTK_WINDOW(gOverlay.window), std::max(1, static_cast<int>((rect->right - rect->left) * g)),
                    std::max(1, static_cast<int>((rect->bottom - rect->top) * g)));
  gtk_widget_show(gOverlay.window);
  gtk_widget_queue_draw(gOverlay.window);
  gdk_display_flush(gdk_display_get_default());
}

void CocoaCloseWindowOverlay() {
  if (gOverlay.window) gtk_widget_destroy(gOverlay.window);
  if (gOverlay.image) cairo_surface_destroy(gOverlay.image);
  gOverlay = Overlay{};
}

void CocoaSetWindowEnabled(void* native, bool enabled) {
  if (NativeWindow* nw = Of(native)) nw->disabled = !enabled;
}

bool CocoaIsMiniaturized(void* native) {
  NativeWindow* nw = Of(native);
  return nw && nw->miniaturised;
}

void CocoaDeminiaturize(void* native) {
  NativeWindow* nw = Of(native);
  if (!nw || !nw->miniaturised) return;
  nw->miniaturised = false;
  if (nw->owner) nw->owner->flags &= ~0x100u;
  if (KivoGtkHasWindowManager(nw->window)) {
    gtk_window_deiconify(GTK_WINDOW(nw->window));
  } else if (nw->owner) {
    // Back on the screen; the toolkit restacks once the record follows.
    Place(nw);
    SetTransientParent(nw);
    gtk_widget_show_all(nw->window);
    gtk_widget_queue_draw(nw->area);
  }
}

void CocoaSetWindowSizeLimit(void* native, int16_t which) {
  NativeWindow* nw = Of(native);
  if (!nw || nw->disabled || (which != -1 && which != 1)) return;
  const int16_t width = which < 0 ? nw->minWidth : nw->maxWidth;
  const int16_t height = which < 0 ? nw->minHeight : nw->maxHeight;
  if (width <= 0 || height <= 0) return;
  const double g = GlobalScale();
  SizeNative(nw, static_cast<int>(width * g), static_cast<int>(height * g));
}

void KivoSetNativeSizeLimits(void* native, int16_t minWidth, int16_t minHeight, int16_t maxWidth, int16_t maxHeight) {
  NativeWindow* nw = Of(native);
  if (!nw) return;
  nw->minWidth = minWidth;
  nw->minHeight = minHeight;
  nw->maxWidth = maxWidth;
  nw->maxHeight = maxHeight;
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(nw->window), &width, &height);
  SizeNative(nw, width, height);
}

// ---------------------------------------------------------------------------
// The native window calls of the window layer, by their classic names.

namespace {

// A shadow asked for before the window exists on the server waits for it.
constexpr const char* kShadowKey = "kivo-shadow";

void ApplyShadow(GtkWidget* window) {
  GdkWindow* g = gtk_widget_get_window(window);
  if (!g) return;
  // Window managers draw no shadow of their own under undecorated windows;
  // compositors read this property (1 shadow, 0 none).
  const gulong on = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(window), kShadowKey)) == 2 ? 1 : 0;
  gdk_property_change(g, gdk_atom_intern_static_string("_COMPTON_SHADOW"), gdk_atom_intern_static_string("CARDINAL"),
                      32, GDK_PROP_MODE_REPLACE, reinterpret_cast<const guchar*>(&on), 1);
}

void OnRealizeApplyShadow(GtkWidget* window, gpointer) { ApplyShadow(window); }

}  // namespace

void* CocoaNewWindow(int16_t left, int16_t top, int16_t right, int16_t bottom, WindowPtr owner) {
  if (!owner || !gStarted) return nullptr;
  if (!owner->cocoaWindow) Create(owner);
  CocoaSetWindowFrame(owner->cocoaWindow, left, top, static_cast<int16_t>(right - left),
                      static_cast<int16_t>(bottom - top), nullptr, true, true, false, nullptr);
  return owner->cocoaWindow;
}

void KivoCreateCocoaWindow(WindowPtr window, const Rect* portRect) {
  if (!window || !portRect) return;
  // The port rect with the frame around it, where the window stands (the
  // frame call applies the global scale).
  Rect frame;
  KivoGetNativeWindowFrame(window, &frame);
  const int16_t* in = window->port.contentInsets;
  frame.right = static_cast<int16_t>(frame.left + in[1] + (portRect->right - portRect->left) + in[3]);
  frame.bottom = static_cast<int16_t>(frame.top + in[0] + (portRect->bottom - portRect->top) + in[2]);
  if (!CocoaNewWindow(frame.left, frame.top, frame.right, frame.bottom, window)) return;
  SystemDependantSetWindowClass(window);
  // Frame and buffer agree once the bounds are set again where they are.
  Rect content;
  KivoGetWindowContentRect(window, &content);
  KivoSetWindowBounds(window, nullptr, &content, false, false, true, false);
}

void CocoaCloseWindow(void* nativeWindow) {
  NativeWindow* nw = Of(nativeWindow);
  if (nw && nw->owner) Dispose(nw->owner);
}

void CocoaShowWindow(void* nativeWindow) {
  NativeWindow* nw = Of(nativeWindow);
  if (nw && nw->owner) Show(nw->owner);
}

void CocoaOrderFront(void* nativeWindow) {
  NativeWindow* nw = Of(nativeWindow);
  if (nw && nw->owner) OrderFront(nw->owner);
}

void CocoaOrderOut(void* nativeWindow) {
  NativeWindow* nw = Of(nativeWindow);
  if (nw && nw->owner) Hide(nw->owner);
}

void CocoaFlushWindow(void* nativeWindow) {
  if (Of(nativeWindow)) gdk_display_flush(gdk_display_get_default());
}

void SystemDependantSetWindowClass(WindowPtr window) { ClassChanged(window); }

void SystemDependantSetWindowTitle(WindowPtr window, const char* title) {
  if (NativeWindow* nw = Of(window)) gtk_window_set_title(GTK_WINDOW(nw->window), title ? title : "");
}

void SystemDependantSetWindowTransparency(WindowPtr window, int32_t thousandths) {
  SetOpacity(window, (1000 - std::clamp(thousandths, 0, 1000)) / 1000.0);
}

void SystemDependantSetWindowShadow(WindowPtr window) {
  NativeWindow* nw = Of(window);
  if (!nw) return;
  GObject* object = G_OBJECT(nw->window);
  const bool first = !g_object_get_data(object, kShadowKey);
  g_object_set_data(object, kShadowKey, GUINT_TO_POINTER(KivoWindowWantsShadow(window) ? 2u : 1u));
  if (gtk_widget_get_realized(nw->window))
    ApplyShadow(nw->window);
  else if (first)
    g_signal_connect(nw->window, "realize", G_CALLBACK(OnRealizeApplyShadow), nullptr);
}

void SystemDependantGetWindowPosition(WindowPtr window) {
  NativeWindow* nw = Of(window);
  if (nw && !nw->settle) ArmSettle(nw, 0);
}
