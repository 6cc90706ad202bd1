// Fuzz harness of the figures' text form: the input read as a figure (with a point, and where a comma may stand for it) and written back, each compared with what strtof, strtod and printf give in the C locale, under the build's decimal-comma locale when it made one.
#include <locale.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/base/figures.h"

namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool Same(double a, double b) {
  return std::isnan(a) ? std::isnan(b) : std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// printf's text in the C locale, whatever the process's.
std::string Printed(char form, int precision, double value) {
  const char format[] = {'%', '.', '*', form, 0};
  const locale_t before = uselocale(CLocale());
  char text[1024];
  std::snprintf(text, sizeof text, format, precision, value);
  uselocale(before);
  return text;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("LOCPATH", ZINT_BUILD_DIR "/locales", 0);
  std::setlocale(LC_ALL, "fr_FR.UTF-8");  // stays C where the build made no such locale
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);  // up to its first zero byte
  const char* begin = text.c_str();
  const size_t length = std::strlen(begin);

  const char* end = nullptr;
  const float f = KivoReadFigureFloat(begin, &end);
  Check(end >= begin && end <= begin + length);
  const locale_t before = uselocale(CLocale());
  char* cEnd = nullptr;
  const float cf = std::strtof(begin, &cEnd);
  char* dEnd = nullptr;
  const double cd = std::strtod(begin, &dEnd);
  uselocale(before);
  Check(Same(f, cf) && end == cEnd);
  const double d = KivoReadFigure(begin, &end);
  Check(Same(d, cd) && end == dEnd);

  // The comma reader differs only where a comma stood for the point.
  const float comma = KivoReadFigureFloatOrComma(begin, &end);
  Check(end >= begin && end <= begin + length);
  if (!Same(comma, f) || end != cEnd) Check(std::memchr(begin, ',', length) != nullptr);

  // Written back with the C locale's digits, and read back as the very value.
  const int precision = size > 0 ? data[0] % 100 : 3;
  char out[1024];
  for (const double value : {d, static_cast<double>(f), static_cast<double>(comma)}) {
    if (KivoFormatFixedFigure(value, precision, out, sizeof out) >= 0) Check(out == Printed('f', precision, value));
    if (KivoFormatGeneralFigure(value, precision, out, sizeof out) >= 0) Check(out == Printed('g', precision, value));
    Check(KivoFormatGeneralFigure(value, 17, out, sizeof out) >= 0 && out == Printed('g', 17, value));
    Check(Same(KivoReadFigure(out), value));
  }
  return 0;
}
