// Fuzz harness of the result file: read for the run that wrote it, as a page and as a batch ask before their music replaces its own, and converted into a music file, in a scratch folder of the build tree.
#include <cstdio>
#include <string>

#include "documents/conversion.h"
#include "documents/document_files.h"
#include "documents/music_owner.h"
#include "fuzz/support/fuzz_support.h"
#include "services/error_reporting.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const std::string folder = FuzzScratchFolder("result");
  DefinitProcAfficheErreur(Quiet);
  DefinitDossierSortie(folder.c_str());
  const std::string input = folder + "/in.msb";
  FILE* f = std::fopen(input.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // The music file the question is about stands beside it.
  if (FILE* musique = std::fopen((folder + "/in.msf").c_str(), "ab")) std::fclose(musique);
  char detenteur[256];
  QuestionRemplacementMusique(0, "in.msf", detenteur, sizeof detenteur);
  QuestionRemplacementMusique(kRunLot, "in.msf", detenteur, sizeof detenteur);
  ConvertitFichierIntermediaire("in.msb", "out.msf");
  LibereTablesConversion();
  std::remove((folder + "/out.msf").c_str());
  return 0;
}
