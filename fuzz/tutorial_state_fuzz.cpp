// Fuzzes the tutorials' state file "ZInTTutorials.cfg" read over a fixed
// table of tutorial rows, and writes it back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace {

std::string gFolder;

bool Setup() {
  // A folder of the harness's own in the build tree.
  gFolder = FuzzScratchFolder("tutorial_state");
  setenv("XDG_CONFIG_HOME", gFolder.c_str(), 1);
  mkdir((gFolder + "/Velmar Preferences").c_str(), 0775);
  DefinitDossierVideo(gFolder.c_str());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  // A small table of rows for "Visualise" and "Ouvert" to mark.
  FILE* s = std::fopen(CheminDans(gFolder, kScriptTutoriels).c_str(), "wb");
  if (!s) return 0;
  std::fputs("$LANGUE:GB $SECTION:Basics$ $:intro.vlt|1|1|a|Intro$ $:more.vlt|2|2|b|More$ $FIN:", s);
  std::fclose(s);
  const std::string state = gFolder + "/Velmar Preferences/" + kFichierEtatTutoriels;
  FILE* f = std::fopen(state.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  LitScriptTutoriels();
  SauveConfigTutoriels();
  ChargeConfigTutoriels();
  VideLignesTutoriels();
  gEtatTutoriels = EtatTutoriels{};
  return 0;
}
