// A small program for the end-to-end menu tests: the menu-bar window with the test bar and one native window, every menu event printed.
//
// Prints "READY <bar window id> <window id> <File h> <File v>" once both
// windows are shown, "QUIT <h> <v>" (the Quit item's centre, root
// coordinates) once the File menu is open, then "<what> <message>" for every
// menu event, each followed by "KEYS <the key map's first word, hex>", and
// "KEY <character>" for every key pressed; ends after a menu event of item 1
// or after 30 seconds. With "--busy FILE" it is busy first, as the program is
// while it loads or draws: GTK's events are handled (the keys typed wait in
// the toolkit's source) and none is taken, until FILE exists; then "IDLE".
#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "toolkit/base/clock.h"
#include "toolkit/gtk/gtk_events.h"
#include "toolkit/gtk/native_menu_bar.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/menus.h"

namespace {

// The centre of a widget in root coordinates.
bool CentreOf(GtkWidget* widget, int* h, int* v) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || !gtk_widget_get_mapped(widget)) return false;
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  if (!gtk_widget_get_has_window(widget)) {
    x += a.x;
    y += a.y;
  }
  *h = x + a.width / 2;
  *v = y + a.height / 2;
  return true;
}

GtkWidget* NthChild(GtkWidget* container, guint n) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  auto* child = static_cast<GtkWidget*>(g_list_nth_data(children, n));
  g_list_free(children);
  return child;
}

}  // namespace

int main(int argc, char** argv) {
  if (!KivoGtkStartEvents(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  const Rect screen{0, 0, 600, 800};
  KivoInitGraphics(&screen);
  InitMenus();
  MenuHandle file = NewMenu(128, "File");
  AppendMenu(file, "/OOpen;(-;/QQuit");
  InsertMenu(file, 0);
  KivoGtkStartMenuBar();
  DrawMenuBar();

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
  gtk_window_move(GTK_WINDOW(window), 100, 200);
  KivoGtkAttachWindow(window, reinterpret_cast<void*>(uintptr_t{0x1234}));
  KivoAttachMenuAccelerators(window);
  gtk_widget_show_all(window);
  for (int i = 0; i < 50; ++i) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(10000);
  }
  GtkWidget* bar = gtk_bin_get_child(GTK_BIN(KivoGtkMenuBarWindow()));
  int h = 0, v = 0;
  CentreOf(NthChild(bar, 0), &h, &v);
  std::printf("READY %lu %lu %d %d\n", KivoGtkWindowXid(KivoGtkMenuBarWindow()), KivoGtkWindowXid(window), h, v);
  std::fflush(stdout);

  if (argc == 3 && std::strcmp(argv[1], "--busy") == 0) {
    const uint32_t busy = TickCount();
    while (access(argv[2], F_OK) != 0 && TickCount() - busy < 20 * 60) {
      while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
      g_usleep(10000);
    }
    std::printf("IDLE\n");
    std::fflush(stdout);
  }

  auto* menu = static_cast<GtkWidget*>((*file)->nativeMenu);
  bool told = false;
  const uint32_t start = TickCount();
  int status = 1;
  while (TickCount() - start < 30 * 60) {
    if (!told && menu && gtk_widget_get_mapped(menu)) {
      GtkWidget* quit = NthChild(menu, 2);
      if (quit && CentreOf(quit, &h, &v)) {
        std::printf("QUIT %d %d\n", h, v);
        std::fflush(stdout);
        told = true;
      }
    }
    EventRecord e;
    if (!WaitNextEvent(everyEvent, &e, 4, nullptr)) continue;
    if (e.what == keyDown) {
      std::printf("KEY %u\n", static_cast<unsigned>(e.message & 0xFF));
      std::fflush(stdout);
    }
    if (e.what != kMenuSelectEvent) continue;
    std::printf("%u %llx\n", e.what, static_cast<unsigned long long>(e.message));
    // The key map's first word as the item is chosen (the letter keys).
    KeyMap keys;
    GetKeys(keys);
    std::printf("KEYS %x\n", keys[0]);
    std::fflush(stdout);
    if ((e.message & 0xFFFF) == 1) {
      status = 0;
      break;
    }
  }
  KivoGtkDetachWindow(window);
  gtk_widget_destroy(window);
  KivoGtkStopMenuBar();
  KivoDisposeMenus();
  KivoGtkStopEvents();
  // GTK's font stack is released, so that the leak checker sees only our own.
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  pango_cairo_font_map_set_default(nullptr);
  cairo_debug_reset_static_data();
  FcFini();
  return status;
}
