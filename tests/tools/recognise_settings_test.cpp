// The recognition program: the settings it is given and the ones a PDF page switches on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/tools/support/run_program.h"

namespace {

std::string Settings(const std::string& dump) {
  std::ifstream in(dump);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("settings:", 0) == 0) return line;
  return "";
}

TEST(RecogniseSettings, ReadsEveryKeyOfItsSettingsFileAndSearchesWholeNotesOnPdfPages) {
  TempFolder folder;
  // The first key follows the block's opening word on the next line.
  std::ofstream(folder.file("few.cfg")) << "DebutConfig\nTigeObligatoire 0\nAutoriserAppogiatures 0\nFinConfig\n";
  const std::string pdf = std::string(ZINT_TEST_DATA) + "/recognition/J95000-Banzai-Bushi.pdf";
  // The PDF renderer's font configuration keeps its caches to the end of the program.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  int status = -1;
  const std::string said = RunProgram(
      {ZINT_RECOGNISE, "-o", folder.path().string(), "-s", folder.file("few.cfg"), "-d", folder.path().string(), pdf}, &status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_EQ(Settings(folder.file("J95000-Banzai-Bushi-p1.txt")),
            "settings: key mode 1, clef search 2, stems required 0, grace notes 0, whole notes 1")
      << said;
}

TEST(RecogniseSettings, ImagePagesSearchWholeNotesAsTheSettingsSay) {
  // The first key on the opening word's line is read too.
  const struct {
    const char* settings;
    const char* expected;
  } cases[] = {
      {"DebutConfig TigeObligatoire 0 FinConfig\n",
       "settings: key mode 1, clef search 2, stems required 0, grace notes 1, whole notes 0"},
      {"DebutConfig AutoriserRondes 1\nFinConfig\n",
       "settings: key mode 1, clef search 2, stems required 1, grace notes 1, whole notes 1"},
  };
  const std::string png = std::string(ZINT_TEST_DATA) + "/recognition/staff-liszt-chords.png";
  // The font configuration behind the music font keeps its caches to the end of the program.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  for (const auto& c : cases) {
    TempFolder folder;
    std::ofstream(folder.file("one.cfg")) << c.settings;
    int status = -1;
    const std::string said = RunProgram(
        {ZINT_RECOGNISE, "-o", folder.path().string(), "-s", folder.file("one.cfg"), "-d", folder.path().string(), png},
        &status);
    ASSERT_EQ(status, 0) << said;
    EXPECT_EQ(Settings(folder.file("staff-liszt-chords-p1.txt")), c.expected) << c.settings << said;
  }
}

}  // namespace
