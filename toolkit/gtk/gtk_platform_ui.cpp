// Clipboard text through GtkClipboard, cursors on the native windows, screens from GdkMonitor with their changes, the appearance, the beep and application hiding.
#include "toolkit/gtk/gtk_platform_ui.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/gtk/desktop_services.h"
#include "toolkit/gtk/file_chooser.h"
#include "toolkit/gtk/platform_services.h"
#include "toolkit/gtk/toolkit_startup.h"
#include "toolkit/ui/alert_icons.h"
#include "toolkit/ui/cursors.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/scrap.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/sound.h"
#include "toolkit/ui/windows.h"

namespace {

// Hands the toolkit tables of function pointers, through which it calls back for clipboard text,
// cursors, monitors, sound and event times. The state is kept in file globals: the windows, the
// cursor to show on them, and the desktop's appearance as last seen. A new cursor, a hide or
// unhide, and a new window list end in ShowOnWindows, which applies the whole cursor state again.
// Theme notifications pass through one idle callback that compares answers before redrawing.
// Installing stores the signal ids that removal disconnects, so the two are called in pairs.
std::vector<GtkWidget*> gWindows;
GdkCursor* gCursor = nullptr;  // the cursor shown on every window (null: the default)
// Kept apart from gCursor, so a cursor chosen while hidden is remembered and appears on unhiding.
bool gCursorHidden = false;
int16_t gForcedDark = -1;
char gDarkModeLogged[256] = "";  // what SystemDependantIsDarkMode last logged
gulong gMonitorAdded = 0, gMonitorRemoved = 0;
// The desktop's appearance settings watched while the program runs.
GtkSettings* gWatchedSettings = nullptr;
gulong gSettingsSignals[2] = {0, 0};
// Nonzero while AppearanceIdle is queued.
guint gAppearanceIdle = 0;
int16_t gAppearance = -1;  // the dark answer last applied

// ---------------------------------------------------------------------------
// Clipboard.

char* ClipboardCopy() {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // GTK runs the main loop while it waits for the owner of the clipboard, so other handlers may
  // run before this returns.
  gchar* text = clipboard ? gtk_clipboard_wait_for_text(clipboard) : nullptr;
  if (!text) return nullptr;
  // GLib's text is copied so that the result is released with free, not g_free.
  char* copy = strdup(text);
  g_free(text);
  return copy;
}

void ClipboardSet(const char* utf8) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) return;
  gtk_clipboard_set_text(clipboard, utf8 ? utf8 : "", -1);
  // Asks the clipboard manager to keep the text after the program ends.
  gtk_clipboard_store(clipboard);
}

const KivoPasteboard kClipboard = {ClipboardCopy, ClipboardSet};

// ---------------------------------------------------------------------------
// Cursors.

void ShowOnWindows() {
  GdkCursor* shown = gCursor;
  GdkCursor* none = nullptr;
  // The blank cursor lives for this call only: each window takes its own reference, so ours is
  // dropped after the loop.
  if (gCursorHidden) shown = none = gdk_cursor_new_from_name(gdk_display_get_default(), "none");
  for (GtkWidget* w : gWindows)
    if (GdkWindow* gw = gtk_widget_get_window(w)) gdk_window_set_cursor(gw, shown);
  if (none) g_object_unref(none);
}

// Takes over the caller's reference. Null, as for a name the theme lacks, brings back the default
// cursor.
void Replace(GdkCursor* cursor) {
  if (gCursor) g_object_unref(gCursor);
  gCursor = cursor;
  ShowOnWindows();
}

void CursorNamed(const char* name) { Replace(gdk_cursor_new_from_name(gdk_display_get_default(), name)); }

void CursorBitmap(const uint32_t* argb, int32_t side, int16_t hotH, int16_t hotV) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_surface_flush(s);
  auto* pixels = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Copied row by row because cairo chooses its own stride, while the source rows are packed: with
  // a side of 16, row 2 starts at word 32 and takes 64 bytes. Cairo expects the colours
  // premultiplied by alpha.
  for (int32_t y = 0; y < side; ++y) std::memcpy(pixels + y * stride, argb + y * side, static_cast<size_t>(side) * 4);
  cairo_surface_mark_dirty(s);
  Replace(gdk_cursor_new_from_surface(gdk_display_get_default(), s, hotH, hotV));
  cairo_surface_destroy(s);
}

void CursorHide() {
  gCursorHidden = true;
  ShowOnWindows();
}

void CursorUnhide() {
  gCursorHidden = false;
  ShowOnWindows();
}

const KivoCursorPlatform kCursors = {CursorNamed, CursorBitmap, CursorHide, CursorUnhide, nullptr};

// ---------------------------------------------------------------------------
// Screens.

int32_t MonitorCount() {
  GdkDisplay* d = gdk_display_get_default();
  return d ? gdk_display_get_n_monitors(d) : 0;
}

bool MonitorInfo(int32_t i, KivoScreenInfo* info) {
  GdkDisplay* d = gdk_display_get_default();
  GdkMonitor* m = d ? gdk_display_get_monitor(d, i) : nullptr;
  // An index without a monitor leaves info untouched.
  if (!m) return false;
  GdkRectangle g, w;
  gdk_monitor_get_geometry(m, &g);
  gdk_monitor_get_workarea(m, &w);
  *info = KivoScreenInfo{g.x, g.y, g.width, g.height, w.x, w.y, w.width, w.height,
                         static_cast<float>(gdk_monitor_get_scale_factor(m)), 24};
  return true;
}

const KivoScreenSource kMonitors = {MonitorCount, MonitorInfo};

// Serves both monitor signals. The screens are rebuilt before the scale is measured, the order
// used at installation too.
void OnMonitorsChanged(GdkDisplay*, GdkMonitor*, gpointer) {
  if (!KivoScreensChanged()) return;
  SystemDependantInitScreens(true);
  KivoForgetScreenBounds();
  KivoMeasureDisplayScale();
  KivoHandleDisplayChanges();
}

// ---------------------------------------------------------------------------
// Appearance, times, beep, hiding.

bool HookDarkMode() { return SystemDependantIsDarkMode() != 0; }

int32_t DoubleClickMilliseconds() {
  gint ms = 400;
  if (GtkSettings* s = gtk_settings_get_default()) g_object_get(s, "gtk-double-click-time", &ms, nullptr);
  return ms;
}

// GTK gives the whole blink cycle; the caret time is one phase of it.
int32_t CaretMilliseconds() {
  // The default stands when there are no settings: 1200 ms for the cycle gives a caret time of
  // 600.
  gint ms = 1200;
  if (GtkSettings* s = gtk_settings_get_default()) g_object_get(s, "gtk-cursor-blink-time", &ms, nullptr);
  return ms / 2;
}

void Beep() {
  if (GdkDisplay* d = gdk_display_get_default()) gdk_display_beep(d);
}

void HideApplication() { KivoHideApplication(); }

// Both settings may change for one switch of the desktop: the windows are
// drawn again once, when GTK is idle, and only when the answer changed.
gboolean AppearanceIdle(gpointer) {
  // Cleared before the work, so that a setting changed during the redraw can queue another idle,
  // and UnwatchAppearance does not remove a source that is already ending.
  gAppearanceIdle = 0;
  const int16_t dark = SystemDependantIsDarkMode();
  if (dark != gAppearance) {
    gAppearance = dark;
    KivoDarkAppearanceChanged(dark != 0);
  }
  return G_SOURCE_REMOVE;
}

void WatchAppearance() {
  gWatchedSettings = gtk_settings_get_default();
  gAppearance = SystemDependantIsDarkMode();
  if (!gWatchedSettings) return;
  gSettingsSignals[0] = g_signal_connect(gWatchedSettings, "notify::gtk-application-prefer-dark-theme",
                                         G_CALLBACK(KivoGtkOnAppearanceChanged), nullptr);
  gSettingsSignals[1] =
      g_signal_connect(gWatchedSettings, "notify::gtk-theme-name", G_CALLBACK(KivoGtkOnAppearanceChanged), nullptr);
}

void UnwatchAppearance() {
  if (gWatchedSettings)
    for (gulong& id : gSettingsSignals) {
      if (id) g_signal_handler_disconnect(gWatchedSettings, id);
      id = 0;
    }
  gWatchedSettings = nullptr;
  // An idle left queued would run after the watch ended and, finding -1 in gAppearance, take
  // either answer for a change.
  if (gAppearanceIdle) g_source_remove(gAppearanceIdle);
  gAppearanceIdle = 0;
  gAppearance = -1;
}

const KivoSoundPlatform kSound = {SystemDependantPlayWave, Beep, nullptr};

}  // namespace

int16_t SystemDependantIsDarkMode() {
  // A forced answer bypasses both the settings and the log.
  if (gForcedDark >= 0) return gForcedDark;
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return 0;
  gboolean preferDark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name", &theme, nullptr);
  int16_t dark = 0;
  char read[256] = "";
  // The preference wins over the theme's name; the name test is case-sensitive and finds "dark" or
  // "Dark" anywhere in it.
  if (preferDark) {
    std::snprintf(read, sizeof read, "%s", "Dark");
    dark = 1;
  } else if (theme && (std::strstr(theme, "dark") || std::strstr(theme, "Dark"))) {
    std::snprintf(read, sizeof read, "%.255s", theme);
    dark = 1;
  }
  g_free(theme);
  // Asked at every drawing of a window: the log gets what was read when it
  // changes, not every answer.
  if (std::strcmp(read, gDarkModeLogged) != 0) {
    // A light answer leaves read empty: it is remembered but not logged, so going from dark to
    // light and back logs the dark theme again.
    if (read[0]) SystemDependantLog("SystemDependantIsDarkMode [%s]", read);
    std::memcpy(gDarkModeLogged, read, sizeof read);
  }
  return dark;
}

// Any positive value counts as 1 and any negative as -1. Nothing is redrawn here; the next
// question gets the new answer.
void KivoForceDarkAppearance(int16_t value) { gForcedDark = value < 0 ? -1 : (value ? 1 : 0); }

void KivoGtkOnAppearanceChanged(GtkSettings*, GParamSpec*, void*) {
  // When one switch changes both settings, the second notification finds the idle queued and adds
  // nothing.
  if (!gAppearanceIdle) gAppearanceIdle = g_idle_add(AppearanceIdle, nullptr);
}

void KivoGtkWatchAppearance() {
  // Old handlers go first, so repeated calls do not leave two connected.
  UnwatchAppearance();
  WatchAppearance();
}

void KivoGtkWindowsChanged(GtkWidget* const* windows, int32_t count) {
  // The list holds bare pointers without references, so it must be given again before a cursor
  // change follows the destruction of a window.
  gWindows.assign(windows, windows + count);
  ShowOnWindows();
}

void KivoGtkInstallPlatformUi() {
  KivoSetPasteboard(&kClipboard);
  KivoSetCursorPlatform(&kCursors);
  KivoSetScreenSource(&kMonitors);
  KivoSetSoundPlatform(&kSound);
  KivoGtkInstallFilePanels();
  KivoSetAlertIconDrawer(CocoaDrawAlertIcon);
  KivoEventHooks& hooks = KivoGetEventHooks();
  hooks.hideApplication = HideApplication;
  hooks.activateApplication = CocoaActivateApplication;
  hooks.doubleClickMilliseconds = DoubleClickMilliseconds;
  hooks.caretMilliseconds = CaretMilliseconds;
  KivoForgetEventTimes();
  KivoGetGraphicsHooks().isDarkMode = HookDarkMode;
  if (GdkDisplay* d = gdk_display_get_default()) {
    gMonitorAdded = g_signal_connect(d, "monitor-added", G_CALLBACK(OnMonitorsChanged), nullptr);
    gMonitorRemoved = g_signal_connect(d, "monitor-removed", G_CALLBACK(OnMonitorsChanged), nullptr);
  }
  SystemDependantInitScreens(true);
  KivoMeasureDisplayScale();
  // Connects without disconnecting earlier handlers, unlike KivoGtkWatchAppearance, which may be
  // repeated.
  WatchAppearance();
}

void KivoGtkRemovePlatformUi() {
  // Stops the notifications and any queued redraw before the services are taken away.
  UnwatchAppearance();
  if (GdkDisplay* d = gdk_display_get_default()) {
    if (gMonitorAdded) g_signal_handler_disconnect(d, gMonitorAdded);
    if (gMonitorRemoved) g_signal_handler_disconnect(d, gMonitorRemoved);
  }
  gMonitorAdded = gMonitorRemoved = 0;
  KivoSetFilePanelProcs(nullptr, nullptr);
  KivoSetAlertIconDrawer(nullptr);
  KivoSetPasteboard(nullptr);
  KivoSetCursorPlatform(nullptr);
  KivoSetScreenSource(nullptr);
  KivoSetSoundPlatform(nullptr);
  KivoResetEventHooks();
  KivoForgetEventTimes();
  // The windows hold their own references, so releasing ours leaves their cursor valid.
  if (gCursor) g_object_unref(gCursor);
  gCursor = nullptr;
  gWindows.clear();
}
