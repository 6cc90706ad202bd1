// zint_rezlist: prints the types, ids, sizes and names of a resource file.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/user_folders.h"

namespace {

void Usage(FILE* stream) {
  std::fprintf(stream,
               "usage: zint_rezlist FILE.rsr\n"
               "  Lists the resources of a resource file (or of a folder standing for one):\n"
               "  type, id, size in bytes and name.\n"
               "  --help shows this text, --version the program's version.\n"
               "  Exit status: 0 listed, 1 the file or a resource can't be read, 2 a usage error.\n");
}

// What a result code of the resource layer means.
const char* Meaning(OSErr error) {
  // Codes without a case become "unreadable"; both callers print the number as well, so nothing is
  // lost.
  switch (error) {
    case resFNotFound: return "file not found";
    case mapReadErr: return "not a resource file, or its header or map is cut short or damaged";
    case resNotFound: return "resource not found";
    case memFullErr: return "not enough memory";
    default: return "unreadable";
  }
}

}  // namespace

namespace {

// The resource layer's own alert text goes to the log: the tool says once,
// in its own line, why it can't list the file.
void LogOnly(const char* text) { SystemDependantLog("%s", text); }

}  // namespace

int main(int argc, char** argv) {
  KivoIgnoreRelativeXdgFolders();
  KivoSetNoUI(1);
  KivoSetFatalAlertProc(LogOnly);
  // The options are looked for in the whole command line before the arguments are counted, so
  // "a.rsr --help" prints the help and returns 0. The first option found decides, and a lone "-"
  // counts as a file name.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("zint_rezlist (ZInT) %s\n", ZINT_VERSION);
      return 0;
    }
    if (argv[i][0] == '-' && argv[i][1] != 0) {
      std::fprintf(stderr, "zint_rezlist: unknown option '%s'\nTry 'zint_rezlist --help' for more information.\n",
                   argv[i]);
      return 2;
    }
  }
  if (argc != 2) {
    std::fprintf(stderr, "zint_rezlist: %s\nTry 'zint_rezlist --help' for more information.\n",
                 argc < 2 ? "no resource file" : "one resource file at a time");
    return 2;
  }
  struct stat s {};
  if (stat(argv[1], &s) != 0) {
    std::fprintf(stderr, "zint_rezlist: not found: %s\n", argv[1]);
    return 1;
  }
  // Only a regular file is tested for emptiness, since a folder may stand for a resource file and
  // its st_size says nothing about its contents.
  if (S_ISREG(s.st_mode) && s.st_size == 0) {
    std::fprintf(stderr, "zint_rezlist: can't open %s: it is empty, no resource file\n", argv[1]);
    return 1;
  }
  const int16_t file = OpenResFile(argv[1]);
  if (file < 0) {
    // The code is kept in a variable because it is used twice, for its meaning and its number.
    const OSErr error = ResError();
    std::fprintf(stderr, "zint_rezlist: can't open %s: %s (error %d)\n", argv[1], Meaning(error), error);
    return 1;
  }
  int status = 0;
  // Types and resources are both indexed from 1. A file with no types prints nothing and still
  // returns 0.
  for (int16_t t = 1; t <= Count1Types(); ++t) {
    const ResType type = Get1IndType(t);
    for (int16_t r = 1; r <= Count1Resources(type); ++r) {
      Handle data = Get1IndResource(type, r);
      // One unreadable resource doesn't stop the listing: it is reported, the status becomes 1 and
      // the loop goes on. The message gives the index r within the type, since the id is only read
      // from a loaded handle.
      if (!data) {
        const OSErr error = ResError();
        std::fprintf(stderr, "zint_rezlist: resource %d of type '%c%c%c%c' unreadable: %s (error %d)\n", r,
                     static_cast<char>(type >> 24), static_cast<char>(type >> 16), static_cast<char>(type >> 8),
                     static_cast<char>(type), Meaning(error), error);
        status = 1;
        continue;
      }
      int16_t id = 0;
      ResType got = 0;
      // Room for the longest name the resource compiler accepts, 255 bytes, and its terminating
      // zero.
      char name[256];
      GetResInfo(data, &id, &got, name);
      // The type's four characters come out from the highest byte down: 0x53545220 prints as 'STR
      // '. Six columns are just enough for the lowest id, -32768.
      std::printf("'%c%c%c%c' %6d %8d", static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                  static_cast<char>(type >> 8), static_cast<char>(type), id, GetHandleSize(data));
      if (name[0]) std::printf(" \"%s\"", name);
      std::printf("\n");
      // Released only after its size and name have been used, so a long listing doesn't keep each
      // resource loaded.
      ReleaseResource(data);
    }
  }
  CloseResFile(file);
  return status;
}
