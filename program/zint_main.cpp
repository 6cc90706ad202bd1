// The ZInT program: one runs per user; a later start hands its documents to it and ends, else the toolkit's process entry runs the application's main routine.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/startup/main_application.h"
#include "toolkit/gtk/running_program.h"
#include "toolkit/gtk/toolkit_startup.h"

namespace {

int Application(int16_t argc, char** argv) { MainApplication(argc, argv); }

}  // namespace

int main(int argc, char** argv) {
  // The start-up moves to the program's own folder: the files named on the
  // command line are taken from where the program was started.
  static std::vector<std::string> chemins;
  static std::vector<char*> arguments;
  std::vector<const char*> documents;
  char ici[PATH_MAX];
  if (!getcwd(ici, sizeof ici)) ici[0] = 0;
  for (int i = 0; i < argc; ++i) {
    char absolu[PATH_MAX];
    const bool fichier = i > 0 && argv[i][0] != '-';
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
    if (argv[i][0] != '-') documents.push_back(arguments[i]);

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
