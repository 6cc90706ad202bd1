// Fuzz harness of the spooled off-screen files: header checks, whole and partial reads.
#include <cstdio>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "recognition/recognition_offscreens.h"
#include "services/error_reporting.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  FuzzStartGraphics();
  DefinitProcAfficheErreur(Quiet);
  // fmemopen takes a non-const buffer, so the stream reads from a copy, which has to outlive it:
  // fclose runs before the vector goes.
  std::vector<uint8_t> copy(data, data + size);
  FILE* spool = fmemopen(copy.data(), copy.size(), "rb");
  if (!spool) return 0;
  KivoOffscreen* whole = PopOffscreen(spool);
  DisposeOffscreen(&whole);
  // Top, left, bottom, right: 20 rows by 34 columns, starting 3 rows above and 5 columns left of
  // the origin.
  const Rect part{-3, -5, 17, 29};
  KivoOffscreen* piece = DupliquePartieOffscreenFromFile(spool, &part);
  DisposeOffscreen(&piece);
  std::fclose(spool);
  return 0;
}
