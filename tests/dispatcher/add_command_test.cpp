// AddCommand and the VelmarManager program: one request line per document in
// the command file of its kind, and the serving application started for it.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "companions/dispatcher/velmar_manager.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

// An application folder "<folder>/<name>" whose program records each start
// as one line of `log`.
void MakeFakeApplication(const fs::path& folder, const std::string& name, const fs::path& log) {
  fs::create_directories(folder / name / "bin");
  const fs::path program = folder / name / "bin" / name;
  std::ofstream(program) << "#!/bin/sh\necho started >> '" << log.string() << "'\n";
  chmod(program.c_str(), 0755);
}

// Waits (at most 10 s) for the log to hold `count` lines; gives how many it holds.
int WaitForStarts(const fs::path& log, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int lines = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = ReadFileText(log);
    lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (lines >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // no more than asked
  const std::string text = ReadFileText(log);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(AddCommand, EachKindGoesToItsOwnFile) {
  TempHome home;
  EXPECT_EQ(AddCommand("open", "/music/Score.PDF"), kDispatchNoApplication);
  EXPECT_EQ(AddCommand("print", "/music/pdf"), kDispatchNoApplication);
  EXPECT_EQ(AddCommand("open", "/music/Book.lfs"), kDispatchNoApplication);
  EXPECT_EQ(AddCommand("open", "/music/with blank.LFS"), kDispatchNoApplication);
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerPdf.cmd"), "open /music/Score.PDF\n");
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerVlr.cmd"), "print /music/pdf\n");
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"), "open /music/Book.lfs\nopen /music/with blank.LFS\n");
}

TEST(AddCommand, RelativePathsBecomeAbsoluteAndExistingSpellingIsKept) {
  TempHome home;
  std::ofstream(home.preferences() / "velmarmanagerLFS.cmd") << "open /first.lfs\n";
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(home.home().c_str()), 0);
  EXPECT_EQ(AddCommand("open", "pages/Book.lfs"), kDispatchNoApplication);
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(ReadFileText(home.preferences() / "velmarmanagerLFS.cmd"),
            "open /first.lfs\nopen " + (home.home() / "pages/Book.lfs").string() + "\n");
  EXPECT_FALSE(fs::exists(home.preferences() / "VelmarManagerLfs.cmd"));
}

TEST(AddCommand, PathsTheReaderWouldCutAreRefused) {
  TempHome home;
  const std::string cases[] = {"", "/music/two\nlines.lfs", "/music/tab\there.lfs", "/music/cr\r.pdf",
                               "/" + std::string(kDispatchMaxPath, 'a') + ".lfs"};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path.size());
    EXPECT_EQ(AddCommand("open", path.c_str()), kDispatchRefusedPath);
  }
  // Nothing but the log of what was refused.
  for (const auto& entry : fs::directory_iterator(home.preferences()))
    EXPECT_EQ(entry.path().filename(), "LogKivo.txt");
  // The longest path that fits is carried whole.
  const std::string longest = "/" + std::string(kDispatchMaxPath - 5, 'b') + ".lfs";
  ASSERT_EQ(longest.size(), kDispatchMaxPath);
  EXPECT_EQ(AddCommand("open", longest.c_str()), kDispatchNoApplication);
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"), "open " + longest + "\n");
}

TEST(AddCommand, MissingPreferencesFolderIsMadeAndUnwritableOneDropsTheRequest) {
  TempHome home;
  fs::remove_all(home.preferences());
  EXPECT_EQ(AddCommand("open", "/a.lfs"), kDispatchNoApplication);
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"), "open /a.lfs\n");
  // A folder in the file's place: nothing written, nothing started.
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / "apps", "ZInT", log);
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "apps/ZInT").string();
  fs::create_directories(home.preferences() / "VelmarManagerPdf.cmd");
  EXPECT_EQ(AddCommand("open", "/a.pdf"), kDispatchCantWrite);
  setenv("XDG_CONFIG_HOME", "", 1);
  setenv("HOME", "", 1);
  EXPECT_EQ(AddCommand("open", "/a.lfs"), kDispatchNoPreferences);
  EXPECT_EQ(WaitForStarts(log, 0), 0);
}

TEST(VelmarManager, ThreeFilesGiveThreeLinesAndThreeStarts) {
  TempHome home;
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / "Programs", "ZInT", log);
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "Programs/ZInT").string();
  int status = -1;
  const std::string said = RunProgram({VELMAR_MANAGER, "/s/one.lfs", "/s/two 2.lfs", "/s/three.LFS"}, &status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(said, "Opening file 1 /s/one.lfs \nOpening file 2 /s/two 2.lfs \nOpening file 3 /s/three.LFS \n");
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"),
            "open /s/one.lfs\nopen /s/two 2.lfs\nopen /s/three.LFS\n");
  EXPECT_EQ(WaitForStarts(log, 3), 3);

  RunProgram({VELMAR_MANAGER, "--print", "/s/four.lfs"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(WaitForStarts(log, 4), 4);
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"),
            "open /s/one.lfs\nopen /s/two 2.lfs\nopen /s/three.LFS\nprint /s/four.lfs\n");
}

TEST(VelmarManager, StalePathFileFallsBackToTheApplicationsFolder) {
  TempHome home;
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / ".local/lib/velmar", "ZInT", log);
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "Removed/ZInT").string();
  int status = -1;
  RunProgram({VELMAR_MANAGER, "/s/book.lfs"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(WaitForStarts(log, 1), 1);
  // A PDF's fallbacks are tried in order: "Sorvane" serves when "Sorvane Pro" is absent.
  const fs::path pdfLog = home.home() / "pdf.log";
  MakeFakeApplication(home.home() / ".local/lib/velmar", "Sorvane", pdfLog);
  EXPECT_EQ(AddCommand("open", "/s/score.pdf"), kDispatchLaunched);
  EXPECT_EQ(WaitForStarts(pdfLog, 1), 1);
}

TEST(VelmarManager, ApplicationFolderWithTheAppExtensionIsFound) {
  TempHome home;
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / "Programs", "Tessaly.app", log);
  // The program inside is named after the application, without ".app".
  fs::rename(home.home() / "Programs/Tessaly.app/bin/Tessaly.app", home.home() / "Programs/Tessaly.app/bin/Tessaly");
  std::ofstream(home.preferences() / "VelmarManagerAppVlr.cmd") << (home.home() / "Programs/Tessaly").string();
  EXPECT_EQ(AddCommand("open", "/s/tune.msf"), kDispatchLaunched);
  EXPECT_EQ(WaitForStarts(log, 1), 1);
  // A program that is not executable is not started.
  chmod((home.home() / "Programs/Tessaly.app/bin/Tessaly").c_str(), 0644);
  EXPECT_EQ(AddCommand("open", "/s/tune.msf"), kDispatchNoApplication);
  EXPECT_EQ(WaitForStarts(log, 1), 1);
}

TEST(VelmarManager, RefusedPathGivesAMessageAndAFailureStatus) {
  TempHome home;
  int status = -1;
  const std::string said = RunProgram({VELMAR_MANAGER, "/s/bad\nname.lfs", "/s/good.lfs"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("control character"), std::string::npos) << said;
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"), "open /s/good.lfs\n");
}

// ZInT's desktop entry runs "VelmarManager --app ZInT %F": whatever their
// kind, its documents go to ZInT's request file and ZInT is started.
TEST(VelmarManager, EveryDocumentOfAnApplicationsEntryGoesToThatApplication) {
  TempHome home;
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / "Programs", "ZInT", log);
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "Programs/ZInT").string();
  const std::vector<std::string> documents{"/s/page.png", "/s/Scan.JPEG", "/s/page.tif", "/s/page.bmp",
                                           "/s/score.pdf", "/s/book.lfs"};
  std::vector<std::string> arguments{VELMAR_MANAGER, "--app", "ZInT"};
  arguments.insert(arguments.end(), documents.begin(), documents.end());
  int status = -1;
  const std::string said = RunProgram(arguments, &status);
  EXPECT_EQ(status, 0) << said;
  std::string lines;
  for (const std::string& d : documents) lines += "open " + d + "\n";
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"), lines);
  EXPECT_FALSE(fs::exists(home.preferences() / "VelmarManagerPdf.cmd")) << "not the PDF reader's";
  EXPECT_FALSE(fs::exists(home.preferences() / "VelmarManagerVlr.cmd")) << "not the score editors'";
  EXPECT_EQ(WaitForStarts(log, 6), 6);
}

TEST(VelmarManager, ARequestThatReachesNoApplicationFailsWithAMessage) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    const char* said;  // a part of what it says
  } const cases[] = {
      {"no application to start", {VELMAR_MANAGER, "--app", "ZInT", "/s/page.png"}, 1, "no application found"},
      {"an application it does not serve", {VELMAR_MANAGER, "--app", "Frobnicator", "/s/page.png"}, 2,
       "no application named 'Frobnicator'"},
      {"--app without a name", {VELMAR_MANAGER, "--app"}, 2, "no application named ''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    int status = -1;
    const std::string said = RunProgram(c.arguments, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
  // The request waits in the file for ZInT's next start.
  TempHome home;
  int status = -1;
  RunProgram({VELMAR_MANAGER, "--app", "ZInT", "/s/page.png"}, &status);
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"), "open /s/page.png\n");
  // Without any preferences folder nothing can be passed on.
  setenv("XDG_CONFIG_HOME", "", 1);
  setenv("HOME", "", 1);
  const std::string said = RunProgram({VELMAR_MANAGER, "/s/page.png"}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("no preferences folder"), std::string::npos) << said;
}

}  // namespace
