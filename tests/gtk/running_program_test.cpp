// One running program per user, preferences folder and suffix: the first start takes the place, a later one appends its documents to the request file and hands over; another folder or suffix, or a place let go, is a first start again.
#include "toolkit/gtk/running_program.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

class RunningProgram : public ::testing::Test {
 protected:
  void TearDown() override { KivoLeaveRunningProgram(); }
  TempHome home_;
};

// A later start, as a process of its own (this one's place is its parent's):
// its answer is its exit status (kKivoHandedOver is 1, as the sanitizers'
// status would be: the copied process ends without their leak check).
#define EXPECT_LATER_START(suffix, documents, count, answer)                         \
  EXPECT_EXIT(                                                                        \
      {                                                                               \
        KivoLeaveRunningProgram();                                                    \
        const int16_t found = KivoJoinRunningProgram(suffix, documents, count);       \
        KivoLeaveRunningProgram();                                                    \
        _exit(found); /* no leak check of the copied process */                       \
      },                                                                              \
      ::testing::ExitedWithCode(answer), "")

TEST_F(RunningProgram, ALaterStartHandsItsDocumentsToTheFirst) {
  ASSERT_EQ(KivoJoinRunningProgram("Lfs", nullptr, 0), kKivoFirstStart);
  EXPECT_EQ(KivoJoinRunningProgram("Lfs", nullptr, 0), kKivoFirstStart) << "asked again: still the first";
  const char* documents[] = {"/scores/page one.png", "/scores/Étude.pdf", ""};
  EXPECT_LATER_START("Lfs", documents, 3, kKivoHandedOver);
  EXPECT_EQ(ReadFileText(home_.preferences() / "VelmarManagerLfs.cmd"),
            "open /scores/page one.png\nopen /scores/Étude.pdf\n");
  // Without documents it only knocks.
  EXPECT_LATER_START("Lfs", nullptr, 0, kKivoHandedOver);
  EXPECT_LATER_START("LFS", nullptr, 0, kKivoHandedOver) << "the suffix is taken without regard to case";
  // Another suffix is another program.
  EXPECT_LATER_START("Pdf", nullptr, 0, kKivoFirstStart);
}

TEST_F(RunningProgram, AnotherPreferencesFolderOrAPlaceLetGoIsAFirstStart) {
  ASSERT_EQ(KivoJoinRunningProgram("Lfs", nullptr, 0), kKivoFirstStart);
  {
    TempHome other;
    const char* documents[] = {"/scores/a.png"};
    EXPECT_LATER_START("Lfs", documents, 1, kKivoFirstStart);
    EXPECT_EQ(ReadFileText(other.preferences() / "VelmarManagerLfs.cmd"), "") << "nothing handed over";
  }
  KivoLeaveRunningProgram();
  EXPECT_LATER_START("Lfs", nullptr, 0, kKivoFirstStart);
  EXPECT_EQ(KivoJoinRunningProgram("Lfs", nullptr, 0), kKivoFirstStart) << "the place taken again";
}

}  // namespace
