// The result-file converter program: a recognised page's result file becomes the music file the recognition wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string Data(const std::string& name) { return std::string(ZINT_TEST_DATA) + "/documents/" + name; }

// The file's lines but the one that tells when it was written.
std::string WithoutDate(const std::string& path) {
  std::ifstream in(path);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("DureeTraitement") == std::string::npos) kept += line + "\n";
  return kept;
}

TEST(Msb2msf, ConvertsAResultFileIntoTheMusicFileOfItsPage) {
  // banzai.msb and banzai.msf: what the recognition of the Banzai-Bushi page wrote.
  TempFolder folder;
  const std::string out = folder.file("banzai.msf");
  int status = -1;
  const std::string said = RunProgram({ZINT_MSB2MSF, Data("banzai.msb"), out}, &status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_EQ(WithoutDate(out), WithoutDate(Data("banzai.msf")));
}

TEST(Msb2msf, RefusesBadArgumentsAndFilesWithoutWriting) {
  TempFolder folder;
  std::ofstream(folder.file("cut.msb")) << "DebutDocument\n\tNomDocument \"cut.png\"\nDebutPage\n\tNbPortees 3\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
  };
  const std::string out = folder.file("out.msf");
  const Case cases[] = {
      {"no arguments", {ZINT_MSB2MSF}, 2},
      {"a missing result file", {ZINT_MSB2MSF, folder.file("none.msb"), out}, 1},
      {"a result file cut short", {ZINT_MSB2MSF, folder.file("cut.msb"), out}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    RunProgram(c.arguments, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
