// A small program for the end-to-end panel tests: runs the standard open or save panel and prints each reply.
//
// Usage: kivo_panel_probe open|save FOLDER [FILTER [NAME [TIMES]]]. Starts in
// FOLDER and runs the panel TIMES times (once by default), printing "REPLY
// <good> <format> <name> <current folder>" or "CANCEL" for each; between two
// panels, and after the last, GTK's loop runs on for a moment, as a
// program's event loop goes on after a panel. The test that starts it bounds
// its run and stops it; the alarm only ends a probe left behind by a test
// that was itself killed, far past any bound.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/files.h"
#include "toolkit/gtk/gtk_events.h"

int main(int argc, char** argv) {
  alarm(900);
  if (!KivoGtkStartEvents(&argc, &argv)) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  if (argc < 3 || chdir(argv[2]) != 0) {
    std::fprintf(stderr, "cannot enter the folder %s\n", argc < 3 ? "(none given)" : argv[2]);
    return 2;
  }
  const bool open = std::strcmp(argv[1], "open") == 0;
  const char* filter = argc > 3 ? argv[3] : nullptr;
  const int times = argc > 5 ? std::atoi(argv[5]) : 1;
  for (int i = 0; i < times; ++i) {
    StandardFileReply reply;
    int16_t format = 0;
    if (open) {
      KivoGetFileForOpen(&reply, filter);
    } else {
      format = KivoGetFileForSave("Save as", argc > 4 ? argv[4] : "untitled", filter, &reply);
    }
    if (!reply.good) {
      std::printf("CANCEL\n");
    } else {
      char folder[kKivoPathBufferSize];
      std::printf("REPLY %d %d %s %s\n", reply.good, format, reply.name, KivoGetCwd(folder, sizeof folder));
    }
    std::fflush(stdout);
    const gint64 end = g_get_monotonic_time() + 300 * 1000;
    while (g_get_monotonic_time() < end) {
      while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
      g_usleep(5000);
    }
  }
  return 0;
}
