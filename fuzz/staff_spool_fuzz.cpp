// Fuzz harness of the spooled staff table of a page.
#include <cstdio>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "recognition/staff_table.h"
#include "services/error_reporting.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  DefinitProcAfficheErreur(Quiet);
  std::vector<uint8_t> copy(data, data + size);
  FILE* spool = fmemopen(copy.data(), copy.size(), "rb");
  if (!spool) return 0;
  // The rectangles are computed only after a read that reports success, while the disposal below
  // runs either way, so a refused table leaves nothing behind for the next input in the same
  // process.
  if (LitTablePortees(spool)) CalculeRectsPortees();
  std::fclose(spool);
  DisposeTablePortees();
  return 0;
}
