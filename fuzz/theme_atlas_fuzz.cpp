// Fuzz harness of the theme atlas reader: an atlas image decoded and cut into a theme record, or raw pixels ("R", width - 1, height - 1, then 0xRRGGBB words) handed to the cell finder and the cutters directly.
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/themes/theme_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  FuzzStartGraphics();
  static const bool installed = [] {
    KivoInstallImageDecoding();
    KivoSetMaxImagePixels(int64_t{1} << 22);
    return true;
  }();
  (void)installed;
  KivoTheme* theme = KivoNewPropertyList();
  if (!theme) return 0;
  if (size >= 3 && data[0] == 'R') {
    const int32_t w = data[1] + 1, h = data[2] + 1;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0);
    std::memcpy(pixels.data(), data + 3, std::min(size - 3, pixels.size() * 4));
    const KivoThemeAtlas atlas{reinterpret_cast<const uint8_t*>(pixels.data()), w * 4, w, h};
    KivoCutThemeAtlasPixels(theme, &atlas);
  } else {
    Handle bytes = FuzzHandle(data, size, FourCC("fuzz"));
    if (bytes) {
      if (KivoOffscreen* image = KivoImageToOffscreen(bytes)) {
        KivoCutThemeAtlas(theme, image);
        KivoDisposeOffscreen(image);
      }
      DisposeHandle(bytes);
    }
  }
  KivoReleasePropertyList(theme);
  return 0;
}
