// Fuzzes the unpacking of packed project blocks: sizes and stream alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "tutorials/lzh_decoder.h"

namespace {
void QuietAlert(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The decoder's diagnostics go to standard output: keep the run quiet.
  static const bool quiet = (KivoSetFatalAlertProc(QuietAlert), (void)std::freopen("/dev/null", "w", stdout), true);
  (void)quiet;
  if (size < 8) return 0;
  // Keep the unpacked size small so that each run stays quick.
  uint8_t block[8];
  for (int i = 0; i < 8; ++i) block[i] = data[i];
  block[0] = 0;
  block[1] &= 0x01;  // at most 128 KiB unpacked
  std::basic_string<uint8_t> whole(block, 8);
  whole.append(data + 8, size - 8);
  Handle h = DecompresseBloc(whole.data(), static_cast<int32_t>(whole.size()));
  if (h) DisposeHandle(h);
  return 0;
}
