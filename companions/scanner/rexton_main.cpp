// Rexton's entry: reads the command line, starts SANE and shows the window.
#include <gtk/gtk.h>
#include <sane/sane.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "companions/scanner/rexton_window.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/user_folders.h"

int main(int argc, char** argv) {
  KivoIgnoreRelativeXdgFolders();
  switch (RextonInformationAsked(argc, argv)) {
    case RextonInformation::kUsage: RextonUsage(stdout); return 0;
    case RextonInformation::kVersion: RextonVersion(stdout); return 0;
    case RextonInformation::kNone: break;
  }
  setenv("GDK_BACKEND", "x11", 0);
  // GTK's own options (--display and the like) are GTK's: taken out before
  // the line is read, without opening the display yet.
  gtk_parse_args(&argc, &argv);
  RextonSettings settings;
  std::string fault;
  const int16_t parsed = ParseRextonOptions(argc, argv, &settings, &fault);
  if (parsed != kRextonOptionsOK) {
    std::fputs(RextonOptionsMessage(parsed, fault).c_str(), stderr);
    return 2;
  }
  std::string line;
  for (int i = 0; i < argc; ++i) line += std::string(i ? " [" : "[") + (argv[i] ? argv[i] : "") + "]";
  SystemDependantLog("Rexton started: %s", line.c_str());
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
