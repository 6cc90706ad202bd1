// Test helper: a text compared with its golden file in the repository.
//
// ZINT_UPDATE_GOLDEN=1 writes the golden instead and fails, as the picture
// references do: a golden is never compared with what was just written from
// it, and a new golden passes only once it has been looked at (git diff)
// and the test run again.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline bool UpdatingGoldens() { return std::getenv("ZINT_UPDATE_GOLDEN") != nullptr; }

inline ::testing::AssertionResult MatchesGoldenText(const std::string& text, const std::filesystem::path& golden) {
  if (UpdatingGoldens()) {
    std::error_code ignored;
    std::filesystem::create_directories(golden.parent_path(), ignored);
    std::ofstream out(golden, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return ::testing::AssertionFailure() << "can't write the golden " << golden.string();
    return ::testing::AssertionFailure() << "golden " << golden.string()
                                         << " written: look at it (git diff), then run the test without "
                                            "ZINT_UPDATE_GOLDEN";
  }
  std::ifstream in(golden, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden " << golden.string();
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text == expected) return ::testing::AssertionSuccess();
  // The first line that differs, counted from 1.
  size_t at = 0;
  while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
  const size_t start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
  const auto line = [from](const std::string& s) { return s.substr(from, s.find('\n', from) - from); };
  int number = 1;
  for (size_t i = 0; i < from; ++i) number += expected[i] == '\n';
  return ::testing::AssertionFailure() << golden.string() << " differs at line " << number << ": golden '"
                                       << line(expected) << "', now '" << line(text) << "'";
}
