// The ZInT program: one runs per user; a later start hands its documents to it and ends, else the toolkit's process entry runs the application's main routine.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "program/startup/main_application.h"
#include "toolkit/gtk/running_program.h"
#include "toolkit/base/user_folders.h"
#include "toolkit/gtk/toolkit_startup.h"

namespace {

int Application(int16_t argc, char** argv) { MainApplication(argc, argv); }

void Usage() {
  std::printf(
      "usage: ZInT [FILE...]\n"
      "  Recognises printed sheet music. The image and PDF files given become the\n"
      "  pages of a new document; an \"lfs\" file opens as a document. One ZInT runs\n"
      "  per user: a later start hands its files to the one that runs and ends.\n"
      "  --help shows this text, --version the program's version.\n");
}

// --help and --version answer before anything starts (no window, no folder
// made): true when one of them was asked and answered.
bool Answered(int argc, char** argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      Usage();
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("ZInT %s\n", ZINT_VERSION);
      return true;
    }
  }
  return false;
}

// Any other option is refused before anything starts, as the other
// programs refuse theirs: the option it was not meant to be is not
// silently dropped. Null when there is none.
const char* UnknownOption(int argc, char** argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    if (argv[i][0] == '-' && argv[i][1] != 0) return argv[i];
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (Answered(argc, argv)) return 0;
  if (const char* option = UnknownOption(argc, argv)) {
    std::fprintf(stderr, "ZInT: unknown option '%s'\nusage: ZInT [FILE...]\nTry 'ZInT --help' for more information.\n",
                 option);
    return 2;
  }
  KivoIgnoreRelativeXdgFolders();
  // The start-up moves to the program's own folder: the files named on the
  // command line are taken from where the program was started.
  static std::vector<std::string> chemins;
  static std::vector<char*> arguments;
  std::vector<const char*> documents;
  char ici[PATH_MAX];
  if (!getcwd(ici, sizeof ici)) ici[0] = 0;
  for (int i = 0; i < argc; ++i) {
    char absolu[PATH_MAX];
    const bool fichier = ArgumentFichier(argc, argv, i);
    if (fichier && realpath(argv[i], absolu)) {
      chemins.emplace_back(absolu);
    } else if (fichier && argv[i][0] != '/' && ici[0]) {
      chemins.emplace_back(std::string(ici) + "/" + argv[i]);  // missing: the running one says so
    } else {
      chemins.emplace_back(argv[i]);
    }
  }
  for (std::string& c : chemins) arguments.push_back(c.data());
  arguments.push_back(nullptr);
  for (int i = 1; i < argc; ++i)
    if (ArgumentFichier(argc, argv, i)) documents.push_back(arguments[i]);

  switch (KivoJoinRunningProgram("Lfs", documents.data(), static_cast<int32_t>(documents.size()))) {
    case kKivoHandedOver:
      std::printf("ZInT is running already: %s\n", documents.empty() ? "its windows come forward."
                                                                     : "the files were handed to it.");
      return 0;
    case kKivoHandOverFailed:
      std::fprintf(stderr, "ZInT is running already but does not answer; the files wait for its next start.\n");
      return 1;
    default:
      break;
  }
  InitTitreApplication();
  return KivoMain(argc, arguments.data(), Application);
}
