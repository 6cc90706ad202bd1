// A small program for the end-to-end event tests: one native window whose input it prints as toolkit events, one a line.
//
// Prints "READY <window id>" once the window is shown, then
// "<what> <message> <h> <v> <modifiers>" for every event other than null
// and OS events; a quit request prints its code and ends the program, as
// does a run longer than 30 seconds.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

#include "toolkit/base/clock.h"
#include "toolkit/base/memory.h"
#include "toolkit/gtk/gtk_events.h"
#include "toolkit/ui/events.h"

int main(int argc, char** argv) {
  if (!KivoGtkStartEvents(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
  gtk_window_move(GTK_WINDOW(window), 100, 100);
  KivoGtkAttachWindow(window, reinterpret_cast<void*>(uintptr_t{0x1234}));
  gtk_widget_show_all(window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  std::printf("READY %lu\n", KivoGtkWindowXid(window));
  std::fflush(stdout);

  const uint32_t start = TickCount();
  int status = 1;
  while (TickCount() - start < 30 * 60) {
    EventRecord e;
    if (!WaitNextEvent(everyEvent, &e, 4, nullptr)) continue;
    if (e.what == osEvt) continue;
    uint64_t message = e.message;
    if (e.what == kHighLevelEvent) {
      Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(e.message));
      uint32_t code = 0;
      std::memcpy(&code, *h, 4);
      DisposeHandle(h);
      message = code;
    }
    std::printf("%u %llx %d %d %x\n", e.what, static_cast<unsigned long long>(message), e.where.h, e.where.v,
                e.modifiers);
    std::fflush(stdout);
    if (e.what == kHighLevelEvent && message == kKivoQuitRequest) {
      status = 0;
      break;
    }
  }
  KivoGtkDetachWindow(window);
  gtk_widget_destroy(window);
  KivoGtkStopEvents();
  return status;
}
