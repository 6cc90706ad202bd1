// The benchmarks' own folder: made in $TMPDIR, and gone with what it holds once the benchmark program has ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/support/bench_folder.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(BenchFolder, MadeInTheTemporaryFolderAndRemovedAtTheEnd) {
  TempFolder temporary;
  const char* before = std::getenv("TMPDIR");
  const std::string kept = before ? before : "";
  setenv("TMPDIR", temporary.path().c_str(), 1);
  // A benchmark program, in a child: it writes a file into the folder and ends.
  EXPECT_EXIT(
      {
        const std::string& folder = BenchFolder();
        if (fs::path(folder).parent_path() != temporary.path()) std::exit(3);
        if (fs::path(folder).filename().string().rfind("zint-bench-", 0) != 0) std::exit(4);
        if (&BenchFolder() != &folder) std::exit(5);
        std::ofstream(fs::path(folder) / "score.msf") << "written";
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_empty(temporary.path())) << "nothing is left in the temporary folder";
  if (before) setenv("TMPDIR", kept.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
