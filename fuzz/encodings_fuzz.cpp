// Fuzz harness of the text-encoding converters: every pair of encodings and line-end modes, and UTF-8 decoding.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/text_encodings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1 << 16) return 0;
  // The first two bytes pick the source and target encodings with their line ends.
  const uint32_t from = data[0], to = data[1];
  const uint8_t* text = data + 2;
  const auto count = static_cast<int32_t>(size - 2);
  int32_t length = 0;
  // A UTF-16 source is counted in 16-bit units, read from an aligned copy.
  if ((from & 0x1F) >= kKivoEncodingUTF16) {
    std::vector<UniChar> units(static_cast<size_t>(count / 2));
    if (!units.empty()) std::memcpy(units.data(), text, units.size() * 2);
    KivoReleaseTextBuffer(KivoConvertText(units.data(), 0, static_cast<int32_t>(units.size()), from, to, &length));
  } else {
    KivoReleaseTextBuffer(KivoConvertText(text, 0, count, from, to, &length));
  }
  KivoReleaseTextBuffer(KivoMacRomanToUTF8(text, 0, count, &length));
  KivoReleaseTextBuffer(KivoUTF8ToMacRoman(text, 0, count, &length));
  KivoReleaseTextBuffer(KivoShiftJISToUnicode(text, 0, count, &length));
  KivoReleaseTextBuffer(KivoUTF8ToShiftJIS(text, 0, count, &length));
  KivoReleaseTextBuffer(KivoUTF8ToUnicode(text, 0, count, &length));
  KivoReleaseTextBuffer(KivoHTMLToUnicode(text, 0, count, &length));
  KivoReleaseTextBuffer(KivoWindows1252ToMacRoman(text, 0, count, &length));
  for (int32_t at = 0; at < count;) {
    uint32_t character = 0;
    const int32_t used = KivoDecodeUTF8Char(text + at, &character, count - at);
    at += used > 0 ? used : 1;
  }
  return 0;
}
