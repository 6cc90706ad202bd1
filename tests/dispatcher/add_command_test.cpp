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
#include "tests/support/names_no_file.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_deadline.h"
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

// Waits (within the test's bound) for the log to hold `count` lines; gives
// how many it holds.
int WaitForStarts(const fs::path& log, int count) {
  WaitUntil([&] {
    const std::string text = ReadFileText(log);
    return std::count(text.begin(), text.end(), '\n') >= count;
  }, 20);
  // No more than asked: a pause for an extra start to show (a slow machine
  // may miss one, never fail a right run).
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string text = ReadFileText(log);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A document of the test's home, made empty: "<home>/s/<name>".
std::string Document(const TempHome& home, const std::string& name) {
  const fs::path path = home.home() / "s" / name;
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "";
  return path.string();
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

// A request file whose name stands for no file (a FIFO without a reader,
// whose open for appending held the dispatcher for ever; a link to a file of
// the user's, which took the request line; a folder; other links) is left
// as it stands: the request is said not passed on, with why, at once, and no
// application is started.
TEST(AddCommand, ARequestFileThatIsNoFileIsSaidAtOnceAndLeftAsItStands) {
  TempHome home;
  const UsersThings user(home.home());
  const fs::path request = home.preferences() / "VelmarManagerLfs.cmd";
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / "apps", "ZInT", log);
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "apps/ZInT").string();
  StepWatch watch(10);
  for (const NameNoFile& c : NamesNoFile(user)) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.make(request));
    const fs::file_type type = fs::symlink_status(request).type();
    testing::internal::CaptureStderr();
    watch.Step(std::string("a request into ") + c.what);
    const int16_t result = AddCommand("open", "/a.lfs");
    watch.Step("after");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, kDispatchCantWrite);
    const std::string expected = "VelmarManager: '" + request.string() + "' " + c.said + "; /a.lfs was not passed on";
    EXPECT_NE(said.find(expected), std::string::npos) << said;
    EXPECT_EQ(fs::symlink_status(request).type(), type);
    user.ExpectUntouched();
    fs::remove_all(request);
  }
  EXPECT_EQ(WaitForStarts(log, 0), 0);
}

TEST(VelmarManager, ThreeFilesGiveThreeLinesAndThreeStarts) {
  TempHome home;
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / "Programs", "ZInT", log);
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "Programs/ZInT").string();
  const std::string one = Document(home, "one.lfs"), two = Document(home, "two 2.lfs"),
                    three = Document(home, "three.LFS"), four = Document(home, "four.lfs");
  int status = -1;
  const std::string said = RunProgram({VELMAR_MANAGER, one, two, three}, &status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(said, "") << "the terminal gets nothing of a request that went through";
  const std::string logged = ReadFileText(home.preferences() / "LogKivo.txt");
  for (const std::string& line : {"Opening file 1 " + one + " \n", "Opening file 2 " + two + " \n",
                                  "Opening file 3 " + three + " \n"})
    EXPECT_NE(logged.find(line), std::string::npos) << "the log has " << line;
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"),
            "open " + one + "\nopen " + two + "\nopen " + three + "\n");
  EXPECT_EQ(WaitForStarts(log, 3), 3);

  RunProgram({VELMAR_MANAGER, "--print", four}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(WaitForStarts(log, 4), 4);
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"),
            "open " + one + "\nopen " + two + "\nopen " + three + "\nprint " + four + "\n");
}

TEST(VelmarManager, StalePathFileFallsBackToTheApplicationsFolder) {
  TempHome home;
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / ".local/lib/velmar", "ZInT", log);
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "Removed/ZInT").string();
  int status = -1;
  RunProgram({VELMAR_MANAGER, Document(home, "book.lfs")}, &status);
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
  const std::string good = Document(home, "good.lfs");
  const std::string said = RunProgram({VELMAR_MANAGER, Document(home, "bad\nname.lfs"), good}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("control character"), std::string::npos) << said;
  EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"), "open " + good + "\n");
}

// ZInT's desktop entry runs "VelmarManager --app ZInT %F": whatever their
// kind, its documents go to ZInT's request file and ZInT is started.
TEST(VelmarManager, EveryDocumentOfAnApplicationsEntryGoesToThatApplication) {
  TempHome home;
  const fs::path log = home.home() / "starts.log";
  MakeFakeApplication(home.home() / "Programs", "ZInT", log);
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "Programs/ZInT").string();
  std::vector<std::string> documents;
  for (const char* name : {"page.png", "Scan.JPEG", "page.tif", "page.bmp", "score.pdf", "book.lfs"})
    documents.push_back(Document(home, name));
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

// The program as a user meets it at a terminal: its options, and what it
// says and does with files that can't be passed on. "S/" stands for the
// test's documents (S/page.png exists), "START" for a ZInT that can be
// started.
TEST(VelmarManager, CommandLineTable) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool start;        // a ZInT is there to start
    int status;
    const char* said;  // a part of what it says (standard output for 0, else error)
    const char* queued;  // the request file's text afterwards ("" none)
    int starts;
  } const cases[] = {
      {"help", {"--help"}, true, 0, "usage: VelmarManager [--app NAME] [--print] FILE...", "", 0},
      {"help after --app", {"--app", "ZInT", "-h"}, true, 0, "usage: VelmarManager", "", 0},
      {"version", {"--version"}, true, 0, "VelmarManager (ZInT) " ZINT_PRODUCT_VERSION, "", 0},
      {"an unknown option", {"--frobnicate", "S/page.png"}, true, 2, "unknown option '--frobnicate'", "", 0},
      {"no file", {}, true, 2, "no file to open", "", 0},
      {"a missing file", {"--app", "ZInT", "S/nothere.lfs"}, true, 1, "S/nothere.lfs: not found, not passed on", "",
       0},
      {"a missing file beside one there", {"--app", "ZInT", "S/nothere.lfs", "S/page.png"}, true, 1,
       "S/nothere.lfs: not found", "open S/page.png\n", 1},
      {"a file named like an option after --", {"--app", "ZInT", "--", "S/page.png"}, true, 0, "",
       "open S/page.png\n", 1},
      {"the menu's start: the entry without a file", {"--app", "ZInT"}, true, 0, "", "", 1},
      {"the menu's start with no ZInT", {"--app", "ZInT"}, false, 1, "ZInT was not found, so it can't be started", "",
       0},
      {"no application to start", {"--app", "ZInT", "S/page.png"}, false, 1, "no application found",
       "open S/page.png\n", 0},
      {"an application it does not serve", {"--app", "Frobnicator", "S/page.png"}, true, 2,
       "no application named 'Frobnicator'", "", 0},
      {"--app without a name", {"--app"}, true, 2, "no application named ''", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    const std::string documents = (home.home() / "s").string() + "/";
    Document(home, "page.png");
    const fs::path log = home.home() / "starts.log";
    if (c.start) {
      MakeFakeApplication(home.home() / "Programs", "ZInT", log);
      std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << (home.home() / "Programs/ZInT").string();
    }
    const auto expand = [&](std::string text) {
      for (size_t at = text.find("S/"); at != std::string::npos; at = text.find("S/", at + documents.size()))
        text.replace(at, 2, documents);
      return text;
    };
    std::vector<std::string> arguments{VELMAR_MANAGER};
    for (const std::string& a : c.arguments) arguments.push_back(expand(a));
    const ProgramRun run = RunProgramApart(arguments);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE((c.status == 0 ? run.out : run.err).find(expand(c.said)), std::string::npos) << run.out << run.err;
    if (c.status == 0 && c.said[0] == 0) {
      EXPECT_EQ(run.out + run.err, "");
    }
    EXPECT_EQ(ReadFileText(home.preferences() / "VelmarManagerLfs.cmd"), expand(c.queued));
    EXPECT_EQ(WaitForStarts(log, c.starts), c.starts);
  }
  // Without any preferences folder nothing can be passed on.
  TempHome home;
  const std::string page = Document(home, "page.png");
  setenv("XDG_CONFIG_HOME", "", 1);
  setenv("HOME", "", 1);
  int status = -1;
  const std::string said = RunProgram({VELMAR_MANAGER, page}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("no preferences folder"), std::string::npos) << said;
}

// A relative XDG_CONFIG_HOME names no folder: the request goes to
// ~/.config, and nothing is made in the folder the program was started in.
TEST(VelmarManager, ARelativeConfigFolderIsIgnored) {
  TempHome home;
  const std::string page = Document(home, "page.png");
  const fs::path here = home.home() / "here";
  fs::create_directories(here);
  const ProgramRun run =
      RunProgramApart({"/usr/bin/env", "-C", here.string(), VELMAR_MANAGER, "--app", "ZInT", page},
                      {"XDG_CONFIG_HOME=rel/config"});
  EXPECT_EQ(run.status, 1) << "no ZInT to start";
  EXPECT_TRUE(fs::is_empty(here)) << "nothing made where it was started";
  EXPECT_EQ(ReadFileText(home.home() / ".config/VelmarManagerLfs.cmd"), "open " + page + "\n");
}

}  // namespace
