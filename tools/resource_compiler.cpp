// zint_rez: compiles resource sources into one resource file.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/user_folders.h"
#include "tools/resource_source.h"

namespace {

// The file being written: a temporary name beside the output, renamed over
// it only once every source compiled and the file is written whole.
char gTemporary[4096];

void Usage(FILE* stream) {
  std::fprintf(stream,
               "usage: zint_rez -o OUTPUT.rsr SOURCE.r...\n"
               "  Compiles resource sources into one resource file. The output is written\n"
               "  whole or not at all: an error leaves an existing file as it was.\n"
               "  --help shows this text, --version the program's version.\n"
               "  Exit status: 0 written, 1 a source or the output failed, 2 a usage error.\n");
}

// The format must hold exactly one %s, filled by value; a caller with a fixed message passes "%s"
// and gives the message as the value. The returned 2 is the exit status for a usage error, so main
// can return the call directly.
int UsageError(const char* format, const char* value) {
  std::fprintf(stderr, "zint_rez: ");
  std::fprintf(stderr, format, value);
  std::fprintf(stderr, "\nTry 'zint_rez --help' for more information.\n");
  return 2;
}

// Removes the unfinished file, then restores the default action and raises the same signal again,
// so the process still ends by that signal and its parent sees that. An empty gTemporary means
// there is nothing to remove.
void OnSignal(int signal) {
  if (gTemporary[0]) unlink(gTemporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Takes -1 when no resource file is open. An open file is closed before its name is removed, and
// clearing gTemporary leaves OnSignal nothing to unlink.
int Fail(int16_t file) {
  if (file >= 0) CloseResFile(file);
  std::remove(gTemporary);
  gTemporary[0] = 0;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  KivoIgnoreRelativeXdgFolders();
  KivoSetNoUI(1);
  const char* output = nullptr;
  int first = 1;
  // Options end at the first argument without a dash, at a lone "-" or after "--". With "-o
  // out.rsr a.r b.r", first moves from 1 to 2 for the name and then to 3, where the sources start.
  // A repeated -o replaces the earlier one.
  for (; first < argc && argv[first][0] == '-' && argv[first][1] != 0; ++first) {
    const char* option = argv[first];
    if (!std::strcmp(option, "--")) {
      ++first;
      break;
    }
    if (!std::strcmp(option, "-h") || !std::strcmp(option, "--help")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(option, "--version")) {
      std::printf("zint_rez (ZInT) %s\n", ZINT_VERSION);
      return 0;
    }
    if (std::strcmp(option, "-o") != 0) return UsageError("unknown option '%s'", option);
    if (first + 1 >= argc) return UsageError("option '%s' needs a file name", option);
    output = argv[++first];
  }
  if (!output) return UsageError("%s", "no output file (-o OUTPUT.rsr)");
  if (first >= argc) return UsageError("%s", "no source file");
  // The name is the output path plus the process id, such as out.rsr.tmp-123, so it lies in the
  // output's folder and the final rename stays on one file system. A result of 4096 or more means
  // the name was cut.
  if (std::snprintf(gTemporary, sizeof gTemporary, "%s.tmp-%d", output, static_cast<int>(getpid())) >=
      static_cast<int>(sizeof gTemporary)) {
    std::fprintf(stderr, "zint_rez: path too long: %s\n", output);
    return 1;
  }
  // What can be seen before any work is said as such: a missing output
  // folder, a source that is a folder (which reads as an empty source).
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  std::error_code error;
  // A bare file name has an empty parent path, which stands for the current folder. The error_code
  // overloads report failure as false instead of throwing.
  if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error)) {
    std::fprintf(stderr,
                 std::filesystem::exists(folder, error) ? "zint_rez: can't create %s: %s is not a folder\n"
                                                        : "zint_rez: can't create %s: the folder %s does not exist\n",
                 output, folder.c_str());
    return 1;
  }
  for (int i = first; i < argc; ++i) {
    if (std::filesystem::is_directory(argv[i], error)) {
      std::fprintf(stderr, "zint_rez: %s is a folder, not a resource source\n", argv[i]);
      return 1;
    }
  }
  // The handlers go in once gTemporary is complete and before the file exists.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::remove(gTemporary);
  CreateResFile(gTemporary);
  if (ResError() != noErr) {
    std::fprintf(stderr, "zint_rez: can't create %s (error %d)\n", output, ResError());
    return Fail(-1);
  }
  const int16_t file = OpenResFile(gTemporary);
  if (file < 0) {
    std::fprintf(stderr, "zint_rez: can't open the new %s (error %d)\n", output, ResError());
    return Fail(-1);
  }
  // Sources share one open file and compile in argument order, so an alias can copy a resource
  // defined in an earlier source.
  for (int i = first; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "zint_rez: not found: %s\n", argv[i]);
      return Fail(file);
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (CompileResourceSource(text.str(), argv[i], &error) < 0) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return Fail(file);
    }
  }
  UpdateResFile(file);
  // The result is read before CloseResFile, which could replace it.
  const OSErr written = ResError();
  CloseResFile(file);
  if (written != noErr) {
    std::fprintf(stderr, "zint_rez: can't write %s (error %d)\n", output, written);
    return Fail(-1);
  }
  if (std::rename(gTemporary, output) != 0) {
    std::fprintf(stderr, "zint_rez: can't write %s: %s\n", output, std::strerror(errno));
    return Fail(-1);
  }
  gTemporary[0] = 0;
  return 0;
}
