// Tests of the key-character table: the layouts of kchr.rsr, the layout ids, caching, and missing or damaged layout files.
#include "toolkit/ui/key_char_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/error_capture.h"
#include "tests/support/resource_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/support/system_files.h"

namespace fs = std::filesystem;

namespace {

// The loop covers layouts 0 to 7, and the two calls after it show that 9 and -1 both give id 2,
// the same id that layouts 1, 5 and 6 have.
TEST(KeyCharTable, LayoutIds) {
  const int16_t expected[] = {1111, 2, 4, 3, 8, 2, 2, 26};
  for (int16_t layout = 0; layout < 8; ++layout) EXPECT_EQ(KivoKeyCharResourceId(layout), expected[layout]);
  EXPECT_EQ(KivoKeyCharResourceId(9), 2);
  EXPECT_EQ(KivoKeyCharResourceId(-1), 2);
}

TEST(KeyCharTable, TheStagedLayouts) {
  SystemFilesAt system(fs::path(ZINT_APP_DIR) / "Wkivo");
  ErrorCapture errors;
  struct Case {
    const char* name;
    int16_t layout;
    uint16_t keyCode;
    uint8_t expected;
  };
  // Key codes keep only their low 7 bits, so 128 + 12 = 140 is looked up as 12 and gives Q like
  // the plain 12.
  const Case cases[] = {
      {"US q becomes its capital", 9, 12, 'Q'},
      {"US a", 1, 0, 'A'},
      {"US digit kept", 1, 18, '1'},
      {"US grave accent, 0x60, kept", 1, 50, 0x60},
      {"US left arrow", 1, 123, 28},
      {"US Return", 1, 36, 13},
      {"key codes above 127 read their low 7 bits", 1, 128 + 12, 'Q'},
      {"French: a where US has q", 0, 12, 'A'},
      {"French e acute (Mac Roman 0x8E) keeps its value", 0, 19, 0x8E},
      {"French circumflex is a dead key", 0, 33, 0},
      {"French comma", 0, 46, ','},
      {"a layout the file lacks types U.S.", 2, 12, 'Q'},
      {"layout 7 too", 7, 13, 'W'},
  };
  for (const Case& c : cases) EXPECT_EQ(KivoGetKeyCharTable(c.layout, c.keyCode), c.expected) << c.name;
  // This also covers layouts 2 and 7: falling back to U.S. is not reported as an error.
  EXPECT_TRUE(errors.messages().empty());
  EXPECT_EQ(KivoGetKeyCharTable(0, 255), 0) << "past the table";
  // Makes the French table the last one built. The -1 below then finds A at key 12, where the U.S.
  // table would give Q.
  KivoGetKeyCharTable(0, 0);
  EXPECT_EQ(KivoGetKeyCharTable(-1, 12), 'A') << "-1 answers from the table built last";
}

TEST(KeyCharTable, MissingAndDamagedLayoutFiles) {
  TempFolder folder;
  SystemFilesAt system(folder.path());
  ErrorCapture errors;
  EXPECT_EQ(KivoGetKeyCharTable(1, 12), 0);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "File Wkivo/kchr.rsr not found.");

  // A good U.S. layout, then damaged ones: each is refused and the table
  // built before stays.
  fs::copy_file(fs::path(ZINT_APP_DIR) / "Wkivo" / "kchr.rsr", folder.path() / "kchr.rsr");
  // The damaged cases expect Q from this table, so the test stops here if it cannot be built.
  ASSERT_EQ(KivoGetKeyCharTable(1, 12), 'Q');
  // The data is a 262-byte header and one 128-byte table. The modifier indexes start at byte 2 and
  // the table count is in bytes 258 and 259, high byte first. Here the count is 1 while the first
  // index is 5; left all zero, the count says there are no tables.
  std::string tableIndexTooBig(262 + 128, '\0');
  tableIndexTooBig[2] = 5;
  tableIndexTooBig[259] = 1;
  std::string noTables(262 + 128, '\0');
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"truncated header", std::string(100, '\0')},
      {"truncated tables", std::string(262, '\0').replace(258, 2, std::string("\x00\x02", 2))},
      {"no tables", noTables},
      {"modifier index past the tables", tableIndexTooBig},
  };
  for (const Case& c : cases) {
    // Id 4 is the one layout 2 maps to. Asking for layout 2 while layout 1's table is held makes
    // the file be read, and since a refused layout is not kept as built, the next case reads it
    // again.
    WriteBytes(folder.path() / "kchr.rsr", BuildResourceFile({{FourCC("KCHR"), 4, "", c.data}}));
    errors.clear();
    EXPECT_EQ(KivoGetKeyCharTable(2, 12), 'Q') << c.name << ": the table built before answers";
    EXPECT_EQ(errors.messages().size(), 1u) << c.name;
  }
}

}  // namespace
