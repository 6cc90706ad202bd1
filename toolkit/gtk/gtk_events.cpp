// The GTK event source: native windows' signals become toolkit native events, read one at a time by the pump over gtk_main_iteration_do.
#include "toolkit/gtk/gtk_events.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/gtk/gtk_platform_ui.h"
#include "toolkit/ui/events.h"

namespace {

struct Pending {
  KivoNativeEvent event{};
  std::vector<std::string> paths;
  // A menu shortcut typed after events that still wait: its window (a
  // reference held while it waits), key and modifiers, tried on the window's
  // accelerators in its turn (else the key event itself).
  std::shared_ptr<GtkWidget> shortcutWindow;
  guint shortcutKey = 0;
  GdkModifierType shortcutModifiers{};
};

struct Backend {
  bool running = false;
  std::deque<Pending> fifo;
  Pending current;  // the event last handed out, owner of its paths
  std::vector<const char*> pathPointers;
  std::vector<GtkWidget*> windows;
  GtkIMContext* im = nullptr;
  std::string committed;  // text the input method committed for the key being handled
  bool active = false;
  guint deactivateCheck = 0;
};

Backend gBackend;

constexpr const char* kOwnerKey = "kivo-toolkit-window";

void* OwnerOf(GtkWidget* widget) { return g_object_get_data(G_OBJECT(widget), kOwnerKey); }

Pending Base(GtkWidget* widget, int16_t type, double xRoot, double yRoot, guint state) {
  Pending p;
  p.event.type = type;
  p.event.window = OwnerOf(widget);
  p.event.x = static_cast<int32_t>(std::trunc(xRoot));
  p.event.y = static_cast<int32_t>(std::trunc(yRoot));
  p.event.modifierFlags = KivoNativeFlagsFromGdkState(state);
  return p;
}

// Events without a pointer position of their own keep the last one.
void LastPointer(Pending* p) {
  Point pt;
  KivoGetGlobalMouse(&pt);
  p->event.x = pt.h;
  p->event.y = pt.v;
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* e, gpointer) {
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;  // double clicks come as presses
  const bool down = e->type == GDK_BUTTON_PRESS;
  int16_t type;
  if (e->button == 1)
    type = down ? kNativeLeftDown : kNativeLeftUp;
  else if (e->button == 3)
    type = down ? kNativeRightDown : kNativeRightUp;
  else
    return TRUE;
  gBackend.fifo.push_back(Base(widget, type, e->x_root, e->y_root, e->state));
  return TRUE;
}

gboolean OnMotion(GtkWidget* widget, GdkEventMotion* e, gpointer) {
  gBackend.fifo.push_back(Base(widget, kNativeMouseMoved, e->x_root, e->y_root, e->state));
  return TRUE;
}

gboolean OnScroll(GtkWidget* widget, GdkEventScroll* e, gpointer) {
  Pending p = Base(widget, kNativeScrollWheel, e->x_root, e->y_root, e->state);
  double dy = 0;
  if (e->direction == GDK_SCROLL_UP)
    dy = -1;
  else if (e->direction == GDK_SCROLL_DOWN)
    dy = 1;
  else if (e->direction == GDK_SCROLL_SMOOTH)
    dy = e->delta_y;
  else
    return TRUE;
  p.event.deltaY = static_cast<float>(-dy);  // positive: the content moves down
  if (p.event.deltaY != 0) gBackend.fifo.push_back(std::move(p));
  return TRUE;
}

void OnCommit(GtkIMContext*, const char* text, gpointer) { gBackend.committed += text; }

void SetCharacters(uint16_t* out, int16_t* count, const std::string& utf8) {
  *count = 0;
  glong n = 0;
  gunichar2* units = g_utf8_to_utf16(utf8.c_str(), -1, nullptr, &n, nullptr);
  for (glong i = 0; units && i < n && *count < 8; ++i) out[(*count)++] = units[i];
  g_free(units);
}

gboolean OnKey(GtkWidget* widget, GdkEventKey* e, gpointer) {
  const bool down = e->type == GDK_KEY_PRESS;
  switch (e->keyval) {  // modifier keys alone only change the flags
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: case GDK_KEY_Control_L: case GDK_KEY_Control_R:
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Super_L: case GDK_KEY_Super_R: case GDK_KEY_Caps_Lock:
    case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: case GDK_KEY_ISO_Level3_Shift: {
      Pending p = Base(widget, kNativeFlagsChanged, 0, 0, e->state);
      LastPointer(&p);
      gBackend.fifo.push_back(std::move(p));
      return TRUE;
    }
    default: break;
  }
  // The menus' shortcuts first: an accelerator of the window's groups takes
  // the key. Its menu event is posted at once, ahead of every event still
  // waiting here: a shortcut typed after them waits its turn instead (a
  // Return typed before Ctrl+Q would otherwise answer the save question
  // that the Quit brings).
  const auto modifiers = static_cast<GdkModifierType>(e->state & gtk_accelerator_get_default_mod_mask());
  const bool shortcut = down && (e->state & GDK_CONTROL_MASK);
  if (shortcut && gBackend.fifo.empty() && gtk_accel_groups_activate(G_OBJECT(widget), e->keyval, modifiers))
    return TRUE;
  Pending p = Base(widget, down ? kNativeKeyDown : kNativeKeyUp, 0, 0, e->state);
  if (shortcut && !gBackend.fifo.empty()) {
    p.shortcutWindow = std::shared_ptr<GtkWidget>(GTK_WIDGET(g_object_ref(widget)), g_object_unref);
    p.shortcutKey = e->keyval;
    p.shortcutModifiers = modifiers;
  }
  LastPointer(&p);
  const uint16_t code = KivoVirtualKeyFromKeyval(e->keyval);
  p.event.keyCode = code == 0xFFFF ? 0 : code;
  const uint16_t plain = KivoCharacterFromKeyval(e->keyval);
  if (plain) {
    p.event.plain[0] = plain;
    p.event.plainCount = 1;
  }
  if (!down) {
    if (plain) gBackend.fifo.push_back(std::move(p));
    return TRUE;
  }
  // Special keys and keys with Command or Control give their own character;
  // text keys go through the input method, which also composes dead keys.
  const bool special = plain >= 0xF700 || plain < 32 || plain == 127;
  if (special || (e->state & (GDK_CONTROL_MASK | GDK_SUPER_MASK | GDK_MOD4_MASK))) {
    // A key without a character is dropped; a shortcut waiting its turn
    // still goes in, to be dropped in its turn if no accelerator takes it.
    if (!plain && !p.shortcutWindow.get()) return TRUE;
    if (plain) {
      p.event.characters[0] = plain;
      p.event.characterCount = 1;
    }
    gBackend.fifo.push_back(std::move(p));
    return TRUE;
  }
  gBackend.committed.clear();
  gtk_im_context_set_client_window(gBackend.im, gtk_widget_get_window(widget));
  const bool filtered = gtk_im_context_filter_keypress(gBackend.im, e);
  if (!filtered) {
    if (!plain) return TRUE;
    p.event.characters[0] = plain;
    p.event.characterCount = 1;
  } else {
    SetCharacters(p.event.characters, &p.event.characterCount, gBackend.committed);
    // Filtered with nothing committed: a dead key waiting for its letter.
  }
  gBackend.fifo.push_back(std::move(p));
  return TRUE;
}

void PushActivation(int16_t subtype) {
  Pending p;
  p.event.type = kNativeAppDefined;
  p.event.subtype = subtype;
  LastPointer(&p);
  p.event.modifierFlags = KivoGetNativeModifierFlags();
  gBackend.fifo.push_back(std::move(p));
}

// Still active while one of the program's windows (the menu bar and GTK's
// own dialogs included) has the focus, a menu of it is open, or the focus
// went to no other program (the root, or the pointer without a window
// manager).
bool StillActive() {
  bool any = false;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t && !any; t = t->next) any = gtk_window_is_active(GTK_WINDOW(t->data));
  g_list_free(toplevels);
  return any || gtk_grab_get_current() != nullptr || !KivoGtkFocusIsForeign();
}

gboolean CheckDeactivated(gpointer) {
  gBackend.deactivateCheck = 0;
  if (!StillActive() && gBackend.active) {
    gBackend.active = false;
    PushActivation(2);
  }
  return G_SOURCE_REMOVE;
}

gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer) {
  gtk_im_context_focus_in(gBackend.im);
  if (!gBackend.active) {
    gBackend.active = true;
    PushActivation(1);
  }
  return FALSE;
}

gboolean OnFocusOut(GtkWidget* widget, GdkEventFocus*, gpointer) {
  gtk_im_context_focus_out(gBackend.im);
  // The keys held now are released in the window that takes the keyboard
  // (a menu opened meanwhile, another program): the pump lets them go, the
  // modifiers too, in turn after the events already read (those that follow
  // carry their own modifiers).
  Pending p = Base(widget, kNativeKeyboardLeft, 0, 0, 0);
  LastPointer(&p);
  gBackend.fifo.push_back(std::move(p));
  // Focus moving between two of our windows is no deactivation.
  if (!gBackend.deactivateCheck) gBackend.deactivateCheck = g_timeout_add(50, CheckDeactivated, nullptr);
  return FALSE;
}

void OnDropReceived(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint,
                    guint time, gpointer) {
  gchar** uris = gtk_selection_data_get_uris(data);
  Pending p = Base(widget, kNativeFileDrop, 0, 0, 0);
  int rootX = 0, rootY = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &rootX, &rootY);
  p.event.x = rootX + x;
  p.event.y = rootY + y;
  p.event.modifierFlags = KivoGetNativeModifierFlags();
  for (gchar** u = uris; u && *u; ++u) {
    gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
    if (path) p.paths.emplace_back(path);
    g_free(path);
  }
  g_strfreev(uris);
  if (!p.paths.empty()) gBackend.fifo.push_back(std::move(p));
  gtk_drag_finish(context, TRUE, FALSE, time);
}

// The source the pump reads.
bool SourcePending() { return !gBackend.fifo.empty() || gtk_events_pending(); }

bool SourceNext(KivoNativeEvent* event) {
  for (;;) {
    while (gBackend.fifo.empty() && gtk_events_pending()) gtk_main_iteration_do(FALSE);
    if (gBackend.fifo.empty()) return false;
    gBackend.current = std::move(gBackend.fifo.front());
    gBackend.fifo.pop_front();
    // A shortcut that waited its turn chooses its item now; a key no
    // accelerator takes is handed out as the key it is when it has a
    // character, and dropped otherwise (as with nothing waiting).
    const Pending& p = gBackend.current;
    if (!p.shortcutWindow.get()) break;
    if (!gtk_accel_groups_activate(G_OBJECT(p.shortcutWindow.get()), p.shortcutKey, p.shortcutModifiers) &&
        p.event.plainCount > 0)
      break;
  }
  gBackend.current.shortcutWindow.reset();
  gBackend.pathPointers.clear();
  for (const std::string& path : gBackend.current.paths) gBackend.pathPointers.push_back(path.c_str());
  *event = gBackend.current.event;
  event->paths = gBackend.pathPointers.data();
  event->pathCount = static_cast<int16_t>(gBackend.pathPointers.size());
  return true;
}

void SourcePause(uint32_t microseconds) { g_usleep(microseconds); }

void SourceHandBack(const KivoNativeEvent*) {}  // GTK has already given the event to its widgets

void SourceWarp(Point global) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer) gdk_device_warp(pointer, gdk_display_get_default_screen(display), global.h, global.v);
}

const KivoNativeEventSource kGtkSource = {SourcePending, SourceNext, SourcePause, SourceHandBack, SourceWarp};

const GtkTargetEntry kUriTarget = {const_cast<gchar*>("text/uri-list"), 0, 0};

}  // namespace

bool KivoGtkStartEvents(int* argc, char*** argv) {
  if (gBackend.running) return true;
  // Windows are placed in global coordinates and the mouse is read
  // anywhere, which only X11 allows.
  setenv("GDK_BACKEND", "x11", 1);
  if (!gtk_init_check(argc, argv)) return false;
  gBackend.im = gtk_im_context_simple_new();
  g_signal_connect(gBackend.im, "commit", G_CALLBACK(OnCommit), nullptr);
  gBackend.running = true;
  KivoSetNativeEventSource(&kGtkSource);
  KivoGtkInstallPlatformUi();
  return true;
}

void KivoGtkStopEvents() {
  if (!gBackend.running) return;
  KivoGtkRemovePlatformUi();
  KivoSetNativeEventSource(nullptr);
  for (GtkWidget* w : gBackend.windows) g_signal_handlers_disconnect_matched(w, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &gBackend);
  gBackend.windows.clear();
  if (gBackend.deactivateCheck) g_source_remove(gBackend.deactivateCheck);
  g_object_unref(gBackend.im);
  gBackend = Backend{};
}

bool KivoGtkEventsRunning() { return gBackend.running; }

void KivoGtkPushRequestsWaiting() {
  if (gBackend.running) PushActivation(kNativeRequestsWaiting);
}

void KivoGtkAttachWindow(GtkWidget* window, void* toolkitWindow) {
  if (!gBackend.running || !window) return;
  g_object_set_data(G_OBJECT(window), kOwnerKey, toolkitWindow);
  gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_SCROLL_MASK |
                                    GDK_SMOOTH_SCROLL_MASK | GDK_FOCUS_CHANGE_MASK);
  void* tag = &gBackend;
  g_signal_connect_data(window, "button-press-event", G_CALLBACK(OnButton), tag, nullptr, GConnectFlags(0));
  g_signal_connect_data(window, "button-release-event", G_CALLBACK(OnButton), tag, nullptr, GConnectFlags(0));
  g_signal_connect_data(window, "motion-notify-event", G_CALLBACK(OnMotion), tag, nullptr, GConnectFlags(0));
  g_signal_connect_data(window, "scroll-event", G_CALLBACK(OnScroll), tag, nullptr, GConnectFlags(0));
  g_signal_connect_data(window, "key-press-event", G_CALLBACK(OnKey), tag, nullptr, GConnectFlags(0));
  g_signal_connect_data(window, "key-release-event", G_CALLBACK(OnKey), tag, nullptr, GConnectFlags(0));
  g_signal_connect_data(window, "focus-in-event", G_CALLBACK(OnFocusIn), tag, nullptr, GConnectFlags(0));
  g_signal_connect_data(window, "focus-out-event", G_CALLBACK(OnFocusOut), tag, nullptr, GConnectFlags(0));
  gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &kUriTarget, 1, GDK_ACTION_COPY);
  g_signal_connect_data(window, "drag-data-received", G_CALLBACK(OnDropReceived), tag, nullptr, GConnectFlags(0));
  gBackend.windows.push_back(window);
  KivoGtkWindowsChanged(gBackend.windows.data(), static_cast<int32_t>(gBackend.windows.size()));
}

void KivoGtkDetachWindow(GtkWidget* window) {
  for (size_t i = 0; i < gBackend.windows.size(); ++i) {
    if (gBackend.windows[i] != window) continue;
    g_signal_handlers_disconnect_matched(window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &gBackend);
    gtk_drag_dest_unset(window);
    g_object_set_data(G_OBJECT(window), kOwnerKey, nullptr);
    gBackend.windows.erase(gBackend.windows.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  KivoGtkWindowsChanged(gBackend.windows.data(), static_cast<int32_t>(gBackend.windows.size()));
}

void KivoGtkQueueWindowEvent(GtkWidget* window, int16_t type, int16_t subtype) {
  if (!gBackend.running || !window) return;
  Pending p;
  p.event.type = type;
  p.event.subtype = subtype;
  p.event.window = OwnerOf(window);
  LastPointer(&p);
  p.event.modifierFlags = KivoGetNativeModifierFlags();
  gBackend.fifo.push_back(std::move(p));
}

void* KivoGtkToolkitWindowOf(GtkWidget* window) { return window ? OwnerOf(window) : nullptr; }
