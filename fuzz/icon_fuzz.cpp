// Fuzz harness of colour icon data ('cicn'), read and plotted in each mode into a 32-bit and an 8-bit port.
#include "fuzz/support/fuzz_support.h"
#include "toolkit/graphics/icons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzStartGraphics();
  KivoColorIcon icon = KivoColorIconFromData(data, static_cast<int32_t>(size));
  if (!icon) return 0;
  FuzzInEachPort([&] {
    const Rect r{2, 2, 34, 34};
    KivoPlotCIconMode(&r, icon, 0);
    KivoPlotCIconBW(&r, icon);
    const Rect stretched{-8, -8, 48, 48};
    KivoPlotCIconMode(&stretched, icon, 1);
  });
  DisposeCIcon(icon);
  return 0;
}
