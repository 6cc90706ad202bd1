// The tests' locales: the decimal-comma locale made by the build, set for a
// scope or, when ZINT_TEST_LOCALE names one, for the whole test program
// before its first test (the program fails when it cannot be set, or when
// its filter leaves it no test to run: a run under a locale that tests
// nothing would pass unseen); printf and strtof in the C locale.
#include "tests/support/test_locale.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The C locale for uselocale, made once.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The process's locale; glibc reads LOCPATH at each setlocale.
bool SetProcessLocale(const char* name) {
  setenv("LOCPATH", TestLocaleFolder(), 0);
  return std::setlocale(LC_ALL, name) != nullptr;
}

class ProgramLocale : public ::testing::Environment {
 public:
  explicit ProgramLocale(const char* name) : name_(name) {}
  void SetUp() override {
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0)
      FAIL() << "ZINT_TEST_LOCALE=" << name_ << ": the run selects no test";
    if (!SetProcessLocale(name_.c_str()))
      FAIL() << "ZINT_TEST_LOCALE=" << name_ << ": the locale could not be set (LOCPATH " << std::getenv("LOCPATH")
             << ")";
    // The system's messages (strerror) stay the C locale's, which the tests
    // compare with: the run is about figures.
    std::setlocale(LC_MESSAGES, "C");
    std::printf("The tests run under the locale %s (decimal sign '%s').\n", name_.c_str(),
                std::localeconv()->decimal_point);
  }

 private:
  std::string name_;
};

const bool kProgramLocale = [] {
  const char* name = std::getenv("ZINT_TEST_LOCALE");
  if (name && *name) ::testing::AddGlobalTestEnvironment(new ProgramLocale(name));
  return true;
}();

}  // namespace

const char* TestLocaleFolder() { return ZINT_TEST_LOCALES; }

bool DecimalCommaNow() { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }

ScopedLocale::ScopedLocale(const char* name) {
  if (const char* now = std::setlocale(LC_ALL, nullptr)) previous_ = now;
  ok_ = SetProcessLocale(name);
}

ScopedLocale::~ScopedLocale() {
  if (!previous_.empty()) std::setlocale(LC_ALL, previous_.c_str());
}

std::string PrintedInC(const char* format, double value) {
  const locale_t before = uselocale(CLocale());
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  uselocale(before);
  return text;
}

float ReadInC(const char* text) {
  const locale_t before = uselocale(CLocale());
  const float value = std::strtof(text, nullptr);
  uselocale(before);
  return value;
}
