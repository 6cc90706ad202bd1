// A small program for the end-to-end panel tests: runs the standard open or save panel once and prints the reply.
//
// Usage: kivo_panel_probe open|save FOLDER [FILTER [NAME]]. Starts in FOLDER,
// prints "REPLY <good> <format> <name> <current folder>" or "CANCEL". The
// test that starts it bounds its run and stops it; the alarm only ends a
// probe left behind by a test that was itself killed, far past any bound.
#include <unistd.h>

#include <cstdio>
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
  StandardFileReply reply;
  int16_t format = 0;
  if (open) {
    KivoGetFileForOpen(&reply, filter);
  } else {
    format = KivoGetFileForSave("Save as", argc > 4 ? argv[4] : "untitled", filter, &reply);
  }
  if (!reply.good) {
    std::printf("CANCEL\n");
    std::fflush(stdout);
    return 0;
  }
  char folder[kKivoPathBufferSize];
  std::printf("REPLY %d %d %s %s\n", reply.good, format, reply.name, KivoGetCwd(folder, sizeof folder));
  std::fflush(stdout);
  return 0;
}
