// Figures as text: written as printf writes them in the C locale and read as
// strtod and strtof read them there, under the C locale and under one with a
// decimal comma alike; a decimal comma read where only it can stand.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_locale.h"
#include "toolkit/base/figures.h"

namespace {

// The two locales every case runs under.
const char* const kFigureLocales[] = {"C", kCommaLocale};

// The floats of the files: scales, beam settings, the ends of the range.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
const float kFigureFloats[] = {1.4227049f, 0.75f,   1.3f,    0.5f,     -0.0f,   0.0f,      2.0f,
                               -0.0005f,   FLT_TRUE_MIN, FLT_MIN, FLT_MAX, -FLT_MAX, 16.347f, 1e-7f,
                               1e30f,      kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN()};

std::string Fixed(double value, int decimals) {
  char text[512];
  EXPECT_GE(KivoFormatFixedFigure(value, decimals, text, sizeof text), 0) << value;
  return text;
}

std::string General(double value, int precision) {
  char text[512];
  EXPECT_GE(KivoFormatGeneralFigure(value, precision, text, sizeof text), 0) << value;
  return text;
}

// The writers give printf's C-locale text, the point included, for the
// files' floats and for seeded random doubles and floats, at the decimals
// and precisions the files and the dialogs use and beyond.
TEST(Figures, WrittenAsPrintfWritesThemInTheCLocaleWhateverTheLocale) {
  std::vector<double> values(std::begin(kFigureFloats), std::end(kFigureFloats));
  values.insert(values.end(), {1.4227049350738525, 0.1, 123456789.0, 1e300, -2.5e-300, 5e-324, 0.0005, 0.00049999});
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 400; ++i) {
    const auto bits = random();
    const double d = std::bit_cast<double>(bits);
    const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
    if (std::isfinite(d) && std::fabs(d) < 1e40) values.push_back(d);
    values.push_back(static_cast<double>(f));
  }
  for (const char* locale : kFigureLocales) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.ok()) << locale;
    SCOPED_TRACE(locale);
    ASSERT_EQ(DecimalCommaNow(), std::strcmp(locale, "C") != 0) << "printf's decimal sign under the locale";
    for (const double v : values) {
      for (const int decimals : {0, 1, 3, 4, 6, 17, 60})
        ASSERT_EQ(Fixed(v, decimals), PrintedInC(("%." + std::to_string(decimals) + "f").c_str(), v)) << v;
      for (const int precision : {1, 6, 9, 17})
        ASSERT_EQ(General(v, precision), PrintedInC(("%." + std::to_string(precision) + "g").c_str(), v)) << v;
      ASSERT_EQ(General(v, 0), PrintedInC("%.0g", v)) << v;
    }
  }
}

// A text that does not fit is none: -1 and an empty text, never a cut figure.
TEST(Figures, AFigureThatDoesNotFitIsNoneNotACutOne) {
  char text[8] = "xxxxxxx";
  EXPECT_EQ(KivoFormatFixedFigure(1234.5, 3, text, sizeof text), -1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(KivoFormatFixedFigure(123.5, 3, text, sizeof text), 7);
  EXPECT_STREQ(text, "123.500");
  EXPECT_EQ(KivoFormatGeneralFigure(1.0 / 3.0, 9, text, sizeof text), -1);
  EXPECT_EQ(KivoFormatFixedFigure(1.0, 3, text, 0), -1);
  EXPECT_EQ(KivoFormatFixedFigure(1.0, 3, nullptr, 8), -1);
  EXPECT_STREQ(text, "");
}

struct FigureRead {
  const char* name;
  std::string text;
  float value;     // as strtof reads it in the C locale
  size_t end;      // where it stops
  float comma;     // read where a comma may stand for the point
  size_t commaEnd;
};

bool SameFloat(float a, float b) {
  return std::isnan(a) ? std::isnan(b) : std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}


// Whole, truncated and corrupt figures, each read with the value a person
// would expect of it, under both locales; a comma is a decimal comma only
// after the sign and the whole digits and before a digit.
TEST(Figures, ReadAsStrtofReadsThemInTheCLocaleWhateverTheLocale) {
  const std::string digits300(300, '9');
  const FigureRead cases[] = {
      {"a measured scale", "1.4227049", 1.4227049f, 9, 1.4227049f, 9},
      {"a user's scale", "0.75", 0.75f, 4, 0.75f, 4},
      {"negative zero", "-0.0", -0.0f, 4, -0.0f, 4},
      {"the smallest float", "0.000000000000000000000000000000000000000000001", FLT_TRUE_MIN, 47, FLT_TRUE_MIN, 47},
      {"the largest float", "340282346638528859811704183484516925440.000", FLT_MAX, 43, FLT_MAX, 43},
      {"blanks and a plus", " \t+2.5 ", 2.5f, 6, 2.5f, 6},
      {"an exponent", "1.5e3", 1500.0f, 5, 1500.0f, 5},
      {"hexadecimal", "0x1p3", 8.0f, 5, 8.0f, 5},
      {"past the floats", "1e39", kInfinity, 4, kInfinity, 4},
      {"past the floats, negative", "-1e39", -kInfinity, 5, -kInfinity, 5},
      {"below the floats", "1e-50", 0.0f, 5, 0.0f, 5},
      {"300 digits", digits300, kInfinity, 300, kInfinity, 300},
      {"inf", "inf", kInfinity, 3, kInfinity, 3},
      {"nan", "nan", std::numeric_limits<float>::quiet_NaN(), 3, std::numeric_limits<float>::quiet_NaN(), 3},
      {"empty", "", 0.0f, 0, 0.0f, 0},
      {"a sign alone", "-", 0.0f, 0, 0.0f, 0},
      {"a point alone", ".", 0.0f, 0, 0.0f, 0},
      {"no figure", "x.y.z", 0.0f, 0, 0.0f, 0},
      {"a decimal comma", "1,4227049", 1.0f, 1, 1.4227049f, 9},
      {"a negative decimal comma", "-0,500", -0.0f, 2, -0.5f, 6},
      {"a comma before the decimals alone", ",5", 0.0f, 0, 0.5f, 2},
      {"a sign and a comma", "-,5", 0.0f, 0, -0.5f, 3},
      {"a comma that ends it", "1,", 1.0f, 1, 1.0f, 1},
      {"a comma before no digit", "1,e5", 1.0f, 1, 1.0f, 1},
      {"two commas", "1,5,5", 1.0f, 1, 1.5f, 3},
      {"a comma after the point", "1.5,5", 1.5f, 3, 1.5f, 3},
      {"a comma and an exponent", "1,5e3", 1.0f, 1, 1500.0f, 5},
  };
  for (const char* locale : kFigureLocales) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.ok()) << locale;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + c.name);
      const char* end = nullptr;
      const float value = KivoReadFigureFloat(c.text.c_str(), &end);
      EXPECT_TRUE(SameFloat(value, c.value)) << value;
      EXPECT_EQ(static_cast<size_t>(end - c.text.c_str()), c.end);
      EXPECT_TRUE(SameFloat(value, ReadInC(c.text.c_str()))) << "strtof in the C locale";
      const float comma = KivoReadFigureFloatOrComma(c.text.c_str(), &end);
      EXPECT_TRUE(SameFloat(comma, c.comma)) << comma;
      EXPECT_EQ(static_cast<size_t>(end - c.text.c_str()), c.commaEnd);
      EXPECT_TRUE(SameFloat(KivoReadFigureFloatOrComma(c.text.c_str()), c.comma)) << "without an end";
    }
  }
}

// Doubles keep what a float loses, and what strtod gives past its range.
TEST(Figures, DoublesAreReadAsStrtodReadsThem) {
  for (const char* locale : kFigureLocales) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.ok()) << locale;
    EXPECT_EQ(KivoReadFigure("1.4227049350738525"), 1.4227049350738525);
    EXPECT_EQ(KivoReadFigure("1e39"), 1e39);
    EXPECT_EQ(KivoReadFigure(std::string(300, '9').c_str()), 1e300);
    EXPECT_EQ(KivoReadFigure("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(KivoReadFigure("0,8"), 0.0);
    const char* text = "2.5 rest";
    const char* end = nullptr;
    EXPECT_EQ(KivoReadFigure(text, &end), 2.5);
    EXPECT_EQ(end, text + 3);
  }
}

// Every float the files hold, written with enough decimals and read back,
// is the very float, under both locales.
TEST(Figures, AFloatWrittenAndReadBackIsTheVeryFloat) {
  for (const char* locale : kFigureLocales) {
    ScopedLocale scoped(locale);
    ASSERT_TRUE(scoped.ok()) << locale;
    for (const float f : kFigureFloats) {
      const std::string text = General(static_cast<double>(f), 9);
      EXPECT_TRUE(SameFloat(KivoReadFigureFloat(text.c_str()), f)) << locale << ": " << text;
      EXPECT_TRUE(SameFloat(KivoReadFigureFloatOrComma(text.c_str()), f)) << locale << ": " << text;
    }
  }
}

}  // namespace
