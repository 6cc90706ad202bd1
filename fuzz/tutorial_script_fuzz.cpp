// Fuzzes the tutorial script: the HTML text reader (of the file, and of a
// list just downloaded, in memory) and the keywords that make the tutorial
// rows, then the list's rows and the search.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace {

std::string gFolder;

bool Setup() {
  // A folder of the harness's own in the build tree.
  gFolder = FuzzScratchFolder("tutorial_script");
  setenv("XDG_CONFIG_HOME", (gFolder + "/config").c_str(), 1);
  DefinitDossierVideo(gFolder.c_str());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  (void)ready;
  // A list as it comes from the server, judged in memory.
  if (Handle recu = LitTexteListe(reinterpret_cast<const char*>(data), size, kFinScript)) DisposeHandle(recu);
  const std::string script = CheminDans(gFolder, kScriptTutoriels);
  FILE* f = std::fopen(script.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (LitScriptTutoriels()) {
    std::vector<int16_t> liste;
    char titre[256];
    for (int16_t i = 0; i < NbLignesTutoriels(); ++i) LigneTutorielIndex(i)->ouvert = 1;
    gEtatTutoriels.multiLangue = 1;
    RemplitListeTutoriels(&liste, titre, sizeof titre);
    std::strcpy(gEtatTutoriels.recherche, "e");
    ChercheTutoriel(liste, 0);
  }
  VideLignesTutoriels();
  gEtatTutoriels = EtatTutoriels{};
  return 0;
}
