// Wildcard matching of file names.
#include <gtest/gtest.h>

#include "toolkit/base/files.h"

namespace {

// Runs a table of name and pattern pairs through KivoMatchWildcard, which returns 1 for a match
// and 0 otherwise; a pattern has to account for the whole name.
TEST(Wildcard, Cases) {
  struct Case {
    const char* what;
    const char* name;
    const char* pattern;
    int16_t match;
  } cases[] = {
      {"star dot star takes any name", "readme", "*.*", 1},
      {"star dot star refuses a hidden name", ".hidden", "*.*", 0},
      {"star extension in capitals", "SCORE.TXT", "*.txt", 1},
      {"star extension", "a.txt", "*.txt", 1},
      {"star extension mismatch", "a.txz", "*.txt", 0},
      {"question mark needs a character", "a", "a?", 0},
      {"question mark takes one", "ab", "a?", 1},
      {"question mark takes only one", "abc", "a?", 0},
      {"letters ignore case", "Page1.BMP", "page?.bmp", 1},
      {"trailing star takes the rest", "page12.bmp", "page*", 1},
      {"star anchors on the next character exactly", "file.txt", "*T", 0},
      {"star retries later anchors", "a.b.txt", "*.txt", 1},
      {"pattern end needs name end", "abc", "ab", 0},
      {"name end against a blank", "ab", "ab ", 0},
      {"empty against empty", "", "", 1},
  };
  // Letters fold case except right after a star: "*T" finds no capital T in "file.txt", while
  // "*.txt" anchors on the dot and then takes "TXT".
  for (const Case& c : cases) EXPECT_EQ(KivoMatchWildcard(c.name, c.pattern), c.match) << c.what;
}

}  // namespace
