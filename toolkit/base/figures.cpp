// Figures as text with a point whatever the process locale: written through
// std::to_chars, which no locale touches and which gives printf's C-locale
// digits, and read through strtod_l with the C locale.
#include "toolkit/base/figures.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <system_error>

namespace {

int32_t Format(double value, std::chars_format form, int32_t precision, char* out, int32_t size) {
  if (!out || size <= 0) return -1;
  const auto [end, error] = std::to_chars(out, out + size - 1, value, form, precision);
  if (error != std::errc()) {
    out[0] = 0;
    return -1;
  }
  *end = 0;
  return static_cast<int32_t>(end - out);
}

int32_t Precision(int32_t digits) { return digits < 0 ? 0 : digits > 99 ? 99 : digits; }

// The C locale, made once (glibc hands back its built-in one).
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// strtod's blanks in the C locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where a decimal comma stands in the text (after the blanks, a sign and the
// whole digits, before a digit), or null.
const char* DecimalComma(const char* text) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  if (*p == '+' || *p == '-') ++p;
  while (IsDigit(*p)) ++p;
  return *p == ',' && IsDigit(p[1]) ? p : nullptr;
}

// The figure as the C library's reader reads it in the C locale (the plain
// reader where no C locale could be made, which glibc never refuses).
template <typename Number>
Number ReadInC(const char* text, const char** end, Number (*readIn)(const char*, char**, locale_t),
               Number (*read)(const char*, char**)) {
  char* stop = nullptr;
  const locale_t c = CLocale();
  const Number value = c ? readIn(text, &stop, c) : read(text, &stop);
  if (end) *end = stop;
  return value;
}

}  // namespace

int32_t KivoFormatFixedFigure(double value, int32_t decimals, char* out, int32_t size) {
  return Format(value, std::chars_format::fixed, Precision(decimals), out, size);
}

int32_t KivoFormatGeneralFigure(double value, int32_t precision, char* out, int32_t size) {
  return Format(value, std::chars_format::general, Precision(precision), out, size);
}

double KivoReadFigure(const char* text, const char** end) { return ReadInC(text, end, strtod_l, std::strtod); }

float KivoReadFigureFloat(const char* text, const char** end) { return ReadInC(text, end, strtof_l, std::strtof); }

float KivoReadFigureFloatOrComma(const char* text, const char** end) {
  const char* comma = DecimalComma(text);
  if (!comma) return KivoReadFigureFloat(text, end);
  // The figure read from a copy whose comma is a point; its end is at the
  // same place of the text.
  std::string copy(text);
  copy[static_cast<size_t>(comma - text)] = '.';
  const char* stop = nullptr;
  const float value = KivoReadFigureFloat(copy.c_str(), &stop);
  if (end) *end = text + (stop - copy.c_str());
  return value;
}
