// Fuzz harness of the 'CURS' reader, and the one-bit cursor it gives set through the cursor platform.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/ui/cursors.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KivoSetFatalAlertProc(Quiet);
  std::vector<uint8_t> bytes(data, data + size);
  Cursor c;
  if (KivoCursorFromBytes(bytes.data(), static_cast<int32_t>(bytes.size()), &c)) {
    SetCursor(&c);
    KivoResetCursors();
  }
  return 0;
}
