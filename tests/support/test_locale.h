// The locales of the tests of the file writers and readers: a locale with a
// decimal comma (French, as a French user's machine has it), made by the
// build in the build tree, set for a test's scope or, through
// ZINT_TEST_LOCALE, for a whole test program; and the C locale's own printf
// and strtof, the printed figure that a file's text is compared with.
#pragma once

#include <cfloat>
#include <string>

// The decimal-comma locale of the tests.
inline constexpr const char* kCommaLocale = "fr_FR.UTF-8";

// The process's locale, every category (as the platform's start sets it from
// the environment), for the object's life: the build's locales are found
// through LOCPATH. ok() is false when the locale could not be set (the one
// before stays).
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string previous_;
  bool ok_ = false;
};

// The folder of the locales the build made (what LOCPATH names).
const char* TestLocaleFolder();
// Whether the process's locale writes figures with a decimal comma now.
bool DecimalCommaNow();

// The floats the files hold (a measured and a user's scale, beam settings,
// the ends of the floats) with the figure "%.3f" prints of each in the C
// locale.
struct FileFigure {
  float value;
  const char* printed;
};
inline const FileFigure kFileFigures[] = {
    {1.4227049f, "1.423"}, {0.75f, "0.750"},  {1.3f, "1.300"},
    {0.5f, "0.500"},       {-0.0f, "-0.000"}, {FLT_TRUE_MIN, "0.000"},
    {FLT_MAX, "340282346638528859811704183484516925440.000"},
};

// printf's text of one figure (`format` holds one conversion of a double)
// and strtof's figure of a text, both in the C locale whatever the process's.
std::string PrintedInC(const char* format, double value);
float ReadInC(const char* text);
