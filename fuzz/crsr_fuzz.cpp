// Fuzz harness of the 'crsr' reader, and the rendering of the colour cursors it accepts.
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
  CCrsrHandle c = KivoColourCursorFromBytes(bytes.data(), static_cast<int32_t>(bytes.size()), 128);
  if (!c) return 0;
  static uint32_t argb[32 * 32];
  for (float scale : {1.0f, 2.0f, 0.4f}) KivoRenderColourCursor(c, scale, argb, KivoColourCursorSide(scale));
  DisposeCCursor(c);
  return 0;
}
