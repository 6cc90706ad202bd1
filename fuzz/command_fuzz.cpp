// Fuzz harness of the command file of the preferences folder: looked up, then appended to.
#include <cstdio>
#include <filesystem>
#include <string>

#include "documents/document_files.h"
#include "documents/page_drivers.h"
#include "fuzz/support/fuzz_support.h"
#include "services/error_reporting.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  DefinitProcAfficheErreur(Quiet);
  char path[1024];
  if (!CheminFichierDossier(kDossierPreferences, kFichierCommande, path, sizeof path)) return 0;
  // The static initialiser runs once per process, so the parent folder is made only on the first
  // input that gets here; a failure shows up as fopen failing below.
  static const bool folder = [&] {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return true;
  }();
  (void)folder;
  // Truncates, so nothing written for an earlier input stays in front of this one's bytes.
  FILE* f = std::fopen(path, "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  // Closing flushes the buffered bytes to the file before the calls below.
  std::fclose(f);
  FichierCommandeContient("sonate.msf");
  EcritFichierCommande("sonate.msf", 0, "/music/", 0);
  EffaceFichierCommande();
  return 0;
}
