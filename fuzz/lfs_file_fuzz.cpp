// Fuzz harness of the document file's readers: the document, list, page and area blocks read into the document.
#include <cstdio>

#include "documents/document.h"
#include "documents/lfs_file.h"
#include "documents/tagged_text.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  FILE* previous = SetFluxTexte(stream);
  if (LitBloc("DebutDocument", nullptr)) LitBloc("FinDocument", LitDocumentLfs);
  SetFluxTexte(previous);
  std::fclose(stream);
  // Every page, area handle and spool read is freed.
  VideDocument();
  return 0;
}
