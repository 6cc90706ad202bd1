// One version everywhere: the tools' --version, the application's version resource (which the splash and the about box show) and the music file's line all carry the project's version.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/support/run_program.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"

namespace {

// The short text of 'vers' resource 1 of the file: a counted text after six bytes.
std::string ShortVersionOf(const char* resourceFile) {
  const int16_t file = OpenResFile(resourceFile);
  if (file < 0) return "(no resource file)";
  UseResFile(file);
  SetResLoad(true);
  std::string text = "(no version resource)";
  if (Handle vers = GetResource(FourCC("vers"), 1)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*vers);
    if (GetHandleSize(vers) > 6 && 7 + bytes[6] <= GetHandleSize(vers))
      text.assign(reinterpret_cast<const char*>(bytes + 7), bytes[6]);
    ReleaseResource(vers);
  }
  CloseResFile(file);
  return text;
}

TEST(Versions, TheToolsTheResourceFileAndTheMusicFileAgree) {
  const std::string version = ZINT_PRODUCT_VERSION;
  struct Tool {
    const char* name;
    const char* program;
  };
  for (const Tool& tool : {Tool{"recognise", ZINT_RECOGNISE}, Tool{"msb2msf", ZINT_MSB2MSF},
                           Tool{"zint_rez", ZINT_REZ}, Tool{"zint_rezlist", ZINT_REZLIST}}) {
    int status = -1;
    EXPECT_EQ(RunProgram({tool.program, "--version"}, &status), std::string(tool.name) + " (ZInT) " + version + "\n");
    EXPECT_EQ(status, 0) << tool.name;
  }
  EXPECT_EQ(ShortVersionOf(ZINT_APP_DIR "/zint.rsr"), version) << "the splash's and the about box's";

  TempFolder folder;
  int status = -1;
  const std::string said =
      RunProgram({ZINT_MSB2MSF, std::string(ZINT_TEST_DATA) + "/documents/banzai.msb", folder.file("b.msf")}, &status);
  ASSERT_EQ(status, 0) << said;
  std::ifstream music(folder.file("b.msf"));
  std::string line;
  while (std::getline(music, line) && line.find("DureeTraitement") == std::string::npos) {
  }
  EXPECT_NE(line.find(",ZInT " + version + ", Computing time :"), std::string::npos) << line;
}

}  // namespace
