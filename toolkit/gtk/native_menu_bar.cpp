// The desktop menu bar on GTK: the menu-bar window and its GtkMenuBar built from the toolkit menus, item tags, check marks, submenus, icons and Ctrl shortcuts through one accelerator group.
#include "toolkit/gtk/native_menu_bar.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/native_windows.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/menus.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/windows.h"

namespace {

GtkWidget* gWindow = nullptr;
GtkWidget* gBar = nullptr;
GtkAccelGroup* gAccel = nullptr;
const char* const kTagKey = "kivo-menu-tag";

GtkMenuShell* ShellOf(void* menu) { return GTK_MENU_SHELL(menu ? static_cast<GtkWidget*>(menu) : gBar); }

void RemoveChildren(GtkWidget* container) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
  g_list_free(children);
}

// An image of a 32-bit off-screen (premultiplied ARGB words, as Cairo keeps them).
GtkWidget* ImageOf(KivoPort* icon) {
  if (!icon) return nullptr;
  Rect bounds{};
  int32_t rowBytes = 0;
  int16_t depth = 0;
  Ptr pixels = KivoGetPortPixels(icon, &bounds, &rowBytes, &depth);
  const int w = icon->bufferWidth, h = icon->bufferHeight;
  if (!pixels || depth != 32 || w <= 0 || h <= 0) {
    SystemDependantLog("CocoaAddMenuToMenu err: can't create icon\n");
    return nullptr;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) std::memcpy(data + y * stride, pixels + y * rowBytes, static_cast<size_t>(w) * 4);
  cairo_surface_mark_dirty(s);
  GtkWidget* image = gtk_image_new_from_surface(s);
  cairo_surface_destroy(s);
  return image;
}

void OnActivate(GtkMenuItem* item, gpointer) {
  const auto tag = static_cast<int32_t>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kTagKey)));
  KivoNativeMenuSelect(tag);
}

void ClearMainMenu() {
  if (gBar) RemoveChildren(gBar);
}

void* AddMenuToMenu(void* parent, const char* title, KivoPort* icon) {
  if (!gBar) return nullptr;
  GtkWidget* item = gtk_menu_item_new_with_label(title ? title : "");
  (void)icon;  // a title takes no image on this platform
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(menu), gAccel);
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
  gtk_menu_shell_append(ShellOf(parent), item);
  gtk_widget_show(item);
  return menu;
}

GdkModifierType AccelModifiers(uint8_t modifiers) {
  auto mask = static_cast<guint>(GDK_CONTROL_MASK);  // Command is Ctrl
  if (modifiers & kMenuShiftModifier) mask |= GDK_SHIFT_MASK;
  if (modifiers & kMenuOptionModifier) mask |= GDK_MOD1_MASK;
  if (modifiers & kMenuControlModifier) mask |= GDK_SUPER_MASK;
  return static_cast<GdkModifierType>(mask);
}

void AddMenuItem(void* menu, const char* title, uint8_t key, uint8_t modifiers, bool enabled, bool checked,
                 KivoPort* icon, int32_t tag) {
  if (!menu) return;
  GtkWidget* item = nullptr;
  if (title && std::strcmp(title, "-") == 0) {
    item = gtk_separator_menu_item_new();
  } else {
    if (checked) {
      item = gtk_check_menu_item_new_with_label(title ? title : "");
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
    } else {
      item = gtk_menu_item_new_with_label(title ? title : "");
    }
    if (GtkWidget* image = ImageOf(icon)) {
      // The label and the image side by side.
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
      g_object_ref(label);
      gtk_container_remove(GTK_CONTAINER(item), label);
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
      gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
      gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
      g_object_unref(label);
      gtk_container_add(GTK_CONTAINER(item), box);
    }
    g_object_set_data(G_OBJECT(item), kTagKey, GINT_TO_POINTER(tag));
    g_signal_connect(item, "activate", G_CALLBACK(OnActivate), nullptr);
    gtk_widget_set_sensitive(item, enabled);
    if (key) {
      const int c = key >= 33 ? std::tolower(key) : key;
      const guint keyval = gdk_unicode_to_keyval(static_cast<guint32>(c));
      gtk_widget_add_accelerator(item, "activate", gAccel, keyval, AccelModifiers(modifiers), GTK_ACCEL_VISIBLE);
    }
  }
  gtk_menu_shell_append(GTK_MENU_SHELL(static_cast<GtkWidget*>(menu)), item);
  gtk_widget_show_all(item);
}

void EmptyMenu(void* menu) {
  if (menu) RemoveChildren(static_cast<GtkWidget*>(menu));
}

// The title lit by the last flash (a reference held until it goes out).
GtkWidget* gFlashed = nullptr;

gboolean EndFlash(gpointer) {
  if (gFlashed) {
    gtk_widget_unset_state_flags(gFlashed, GTK_STATE_FLAG_PRELIGHT);
    g_object_unref(gFlashed);
    gFlashed = nullptr;
  }
  return G_SOURCE_REMOVE;
}

// Highlights the menu's title in the bar for a moment. The title is lit as
// under the mouse, not selected: selecting it would open the menu bar, whose
// grab kept every later key from the windows.
void PerformMenuItem(void* menu) {
  if (!gBar || !menu) return;
  GtkWidget* title = gtk_menu_get_attach_widget(GTK_MENU(static_cast<GtkWidget*>(menu)));
  if (!title || gtk_widget_get_parent(title) != gBar) return;
  const bool pending = gFlashed != nullptr;
  EndFlash(nullptr);
  gFlashed = GTK_WIDGET(g_object_ref(title));
  gtk_widget_set_state_flags(title, GTK_STATE_FLAG_PRELIGHT, FALSE);
  if (!pending) g_timeout_add(150, EndFlash, nullptr);
}

uint32_t SystemVersion() { return 0x0A0C00; }

void HideApplication() {
  if (KivoGetEventHooks().hideApplication) KivoGetEventHooks().hideApplication();
}
void HideOthers() {
  if (KivoGetEventHooks().hideOtherApplications) KivoGetEventHooks().hideOtherApplications();
}

void ShowAll() { KivoShowHiddenApplication(); }

void AttachToNewWindow(GtkWidget* window) { KivoAttachMenuAccelerators(window); }

// The bar's place: the top of the primary monitor's work area, across its
// width.
GdkRectangle BarArea() {
  GdkRectangle area{0, 0, 800, 600};
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return area;
}

void PlaceBar() {
  if (!gWindow) return;
  const GdkRectangle area = BarArea();
  gtk_widget_set_size_request(gWindow, area.width, -1);
  gtk_window_move(GTK_WINDOW(gWindow), area.x, area.y);
  gtk_window_resize(GTK_WINDOW(gWindow), area.width, std::max(1, gtk_widget_get_allocated_height(gWindow)));
}

// The bar stays where it is put: moved (by a drag of its empty part without
// a window manager, or by anyone), it goes back.
gboolean OnBarConfigure(GtkWidget*, GdkEventConfigure* e, gpointer) {
  const GdkRectangle area = BarArea();
  if (e->x != area.x || e->y != area.y) gtk_window_move(GTK_WINDOW(gWindow), area.x, area.y);
  return FALSE;
}

// A press on the bar while the program is hidden brings it back, as its
// activation does: the bar is the one window left to click. The menu opens
// as usual.
gboolean OnBarPress(GtkWidget*, GdkEventButton*, gpointer) {
  KivoShowHiddenApplicationFromMenuBar();
  return FALSE;
}

// A close request from the desktop: the bar is no window to close.
gboolean OnBarDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

// The bar's height as the toolkit's screens answer it: the window's own.
OSErr BarHeight(int16_t* height) {
  if (!gWindow || !height) return -1;
  int h = gtk_widget_get_allocated_height(gWindow);
  if (h <= 1) gtk_widget_get_preferred_height(gWindow, nullptr, &h);
  if (h <= 1) return -1;
  *height = static_cast<int16_t>(h);
  return noErr;
}

}  // namespace

bool KivoGtkStartMenuBar() {
  if (gWindow) return true;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return false;
  gAccel = gtk_accel_group_new();
  gWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(gWindow), "Menu bar");
  gtk_window_set_decorated(GTK_WINDOW(gWindow), FALSE);
  gtk_window_set_keep_above(GTK_WINDOW(gWindow), TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(gWindow), GDK_WINDOW_TYPE_HINT_DOCK);
  gtk_window_add_accel_group(GTK_WINDOW(gWindow), gAccel);
  const GdkRectangle area = BarArea();
  gtk_window_move(GTK_WINDOW(gWindow), area.x, area.y);
  gtk_window_set_default_size(GTK_WINDOW(gWindow), area.width, -1);
  gtk_widget_set_size_request(gWindow, area.width, -1);
  gBar = gtk_menu_bar_new();
  // Its empty part never drags the window.
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "menubar { -GtkWidget-window-dragging: false; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(gBar), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_container_add(GTK_CONTAINER(gWindow), gBar);
  g_signal_connect(gWindow, "delete-event", G_CALLBACK(OnBarDelete), nullptr);
  g_signal_connect(gWindow, "configure-event", G_CALLBACK(OnBarConfigure), nullptr);
  g_signal_connect(gBar, "button-press-event", G_CALLBACK(OnBarPress), nullptr);
  gtk_widget_show_all(gWindow);
  KivoSetMenuBarHeightProc(BarHeight);
  KivoSetMenuBarPlaceProc(PlaceBar);

  KivoNativeMenuOps ops{};
  ops.clearMainMenu = ClearMainMenu;
  ops.addMenuToMenu = AddMenuToMenu;
  ops.addMenuItem = AddMenuItem;
  ops.emptyMenu = EmptyMenu;
  ops.performMenuItem = PerformMenuItem;
  ops.systemVersion = SystemVersion;
  KivoSetNativeMenuOps(&ops);
  KivoStandardMenuActions actions{HideApplication, HideOthers, ShowAll};
  KivoSetStandardMenuActions(&actions);
  // The list is mirrored afresh.
  Handle list = KivoGetMenuList();
  if (list) (*list)[8] = 1;
  KivoRebuildMacMenuBar();
  // Ctrl shortcuts work in every native window, those open now and later.
  KivoGtkAddWindowCreatedHook(AttachToNewWindow);
  return true;
}

void KivoGtkStopMenuBar() {
  KivoGtkRemoveWindowCreatedHook(AttachToNewWindow);
  KivoSetMenuBarHeightProc(nullptr);
  KivoSetMenuBarPlaceProc(nullptr);
  KivoSetNativeMenuOps(nullptr);
  KivoSetStandardMenuActions(nullptr);
  for (int16_t i = 0, n = KivoCountListMenus(); i < n; ++i) {
    MenuHandle m = KivoGetListMenu(i);
    if (m) (*m)->nativeMenu = nullptr;
  }
  if (gWindow) gtk_widget_destroy(gWindow);
  gWindow = nullptr;
  gBar = nullptr;
  if (gAccel) g_object_unref(gAccel);
  gAccel = nullptr;
}

GtkWidget* KivoGtkMenuBarWindow() { return gWindow; }

void KivoAttachMenuAccelerators(void* gtkWindow) {
  if (!gAccel || !gtkWindow || !GTK_IS_WINDOW(gtkWindow)) return;
  GtkWindow* window = GTK_WINDOW(gtkWindow);
  GSList* groups = gtk_accel_groups_from_object(G_OBJECT(window));
  if (g_slist_find(groups, gAccel)) return;
  gtk_window_add_accel_group(window, gAccel);
}

void* CocoaAddMenuToMenu(void* parent, const char* title, KivoPort* icon) { return AddMenuToMenu(parent, title, icon); }

void CocoaAddMenuItem(void* menu, const char* title, uint8_t key, uint8_t modifiers, bool enabled, bool checked,
                      KivoPort* icon, int32_t tag) {
  AddMenuItem(menu, title, key, modifiers, enabled, checked, icon, tag);
}
