// The ZInT program: the toolkit's process entry runs the application's main routine.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup/main_application.h"
#include "toolkit/gtk/toolkit_startup.h"

namespace {

int Application(int16_t argc, char** argv) { MainApplication(argc, argv); }

}  // namespace

int main(int argc, char** argv) {
  // The start-up moves to the program's own folder: the files named on the
  // command line are taken from where the program was started.
  static std::vector<std::string> chemins;
  static std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    char absolu[PATH_MAX];
    const bool fichier = i > 0 && argv[i][0] != '-' && realpath(argv[i], absolu);
    chemins.emplace_back(fichier ? absolu : argv[i]);
  }
  for (std::string& c : chemins) arguments.push_back(c.data());
  arguments.push_back(nullptr);
  InitTitreApplication();
  return KivoMain(argc, arguments.data(), Application);
}
