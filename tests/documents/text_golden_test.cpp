// The text goldens' comparison (the music files', the help pages'): a text
// equal to its golden passes, any other fails; an update writes the golden
// and fails, so that no golden passes against what was just written from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_golden.h"

namespace {

// ZINT_UPDATE_GOLDEN set or unset for the scope, as it was afterwards.
class GoldenUpdate {
 public:
  explicit GoldenUpdate(bool on) {
    if (const char* value = std::getenv("ZINT_UPDATE_GOLDEN")) before_ = value;
    if (on) setenv("ZINT_UPDATE_GOLDEN", "1", 1);
    else unsetenv("ZINT_UPDATE_GOLDEN");
  }
  ~GoldenUpdate() {
    if (before_) setenv("ZINT_UPDATE_GOLDEN", before_->c_str(), 1);
    else unsetenv("ZINT_UPDATE_GOLDEN");
  }
  GoldenUpdate(const GoldenUpdate&) = delete;
  GoldenUpdate& operator=(const GoldenUpdate&) = delete;

 private:
  std::optional<std::string> before_;
};

TEST(TextGolden, PassesOnlyOnAnEqualGoldenAndAnUpdateNeverPasses) {
  const struct {
    const char* name;
    bool update;
    std::optional<std::string> golden;  // none: no golden file yet
    bool passes;
    const char* said;  // in the failure's message
  } cases[] = {
      {"equal", false, "line 1\nline 2\n", true, ""},
      {"a line differs", false, "line 1\nline 3\n", false, "differs at line 2: golden 'line 3', now 'line 2'"},
      {"shorter", false, "line 1\n", false, "differs at line 2"},
      {"no golden", false, std::nullopt, false, "no golden"},
      {"update over an equal golden", true, "line 1\nline 2\n", false, "written: look at it"},
      {"update over another golden", true, "old\n", false, "written: look at it"},
      {"update, no golden yet", true, std::nullopt, false, "written: look at it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::filesystem::path golden = folder.path() / "goldens" / "page.msf";
    if (c.golden) {
      std::filesystem::create_directories(golden.parent_path());
      std::ofstream(golden, std::ios::binary) << *c.golden;
    }
    const GoldenUpdate update(c.update);
    const ::testing::AssertionResult result = MatchesGoldenText("line 1\nline 2\n", golden);
    EXPECT_EQ(static_cast<bool>(result), c.passes);
    EXPECT_NE(std::string(result.message()).find(c.said), std::string::npos) << result.message();
    // An update leaves the text as the golden; a comparison leaves the golden alone.
    if (c.update) {
      EXPECT_EQ(ReadFileText(golden), "line 1\nline 2\n");
    } else if (c.golden) {
      EXPECT_EQ(ReadFileText(golden), *c.golden);
    }
  }
}

}  // namespace
