// Rexton's entry: reads the command line, starts SANE and shows the window.
#include <gtk/gtk.h>
#include <sane/sane.h>

#include <cstdio>
#include <cstdlib>

#include "companions/scanner/rexton_window.h"
#include "toolkit/base/user_folders.h"

int main(int argc, char** argv) {
  KivoIgnoreRelativeXdgFolders();
  if (RextonAsksForHelp(argc, argv)) {
    RextonUsage(stdout);
    return 0;
  }
  // Lines in the order they were written when both outputs share a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  RextonSettings settings;
  std::string missing;
  if (ParseRextonOptions(argc, argv, &settings, &missing, true) != kRextonOptionsOK) {
    std::fprintf(stderr, "Rexton: the option %s needs a value\n", missing.c_str());
    return 2;
  }
  setenv("GDK_BACKEND", "x11", 0);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "Rexton: no display\n");
    return 1;
  }
  SANE_Int version = 0;
  if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) {
    std::fprintf(stderr, "Rexton: SANE does not start\n");
    return 1;
  }
  const int status = RunRextonWindow(&settings);
  sane_exit();
  return status;
}
