// End to end under Xvfb: ZInT installed under a prefix whose name holds a blank and letters outside ASCII starts through the link bin/zint, recognises the page it was given with its temporary files in its temporary folder, unnamed there, leaves every file of a temporary file's name that it finds there (an earlier version's, another program's: no name alone shows one its own), and leaves none of its own when it is ended by SIGTERM; its desktop entry and document type validate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/support/zint_program.h"
#include "tests/desktop/support/zint_processes.h"
#include "tests/support/file_text.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

// The number of files the process holds open in the folder that have no
// name there (made with O_TMPFILE, or unnamed since).
int UnnamedFilesIn(pid_t pid, const fs::path& folder) {
  const std::string prefix = fs::canonical(folder).string() + "/";
  int count = 0;
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unread;
    const std::string target = fs::read_symlink(fd.path(), unread).string();
    const std::string deleted = " (deleted)";
    count += target.rfind(prefix, 0) == 0 && target.size() > deleted.size() &&
             target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0;
  }
  return count;
}

// The names of the folder's files, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ZintProgram, TheInstalledProgramStartsThroughItsLinkAndLeavesNoTemporaryFile) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  const fs::path prefix = root_ / "Programmes à moi/préfixe";
  int status = -1;
  std::string said = RunProgram({ZINT_SOURCE_DIR "/scripts/install", "--prefix", prefix.string(), "--build",
                                  ZINT_BUILD_DIR},
                                 &status);
  ASSERT_EQ(status, 0) << said;
  ASSERT_TRUE(fs::is_symlink(prefix / "bin/zint"));

  // The entry and the document type, as the desktop's tools read them.
  const fs::path entry = prefix / "share/applications/zint.desktop";
  said = RunProgram({"/usr/bin/desktop-file-validate", entry.string()}, &status);
  EXPECT_EQ(status, 0) << said;
  const fs::path mime = root_ / "mime-check/mime";
  fs::create_directories(mime / "packages");
  fs::copy_file(prefix / "share/mime/packages/zint.xml", mime / "packages/zint.xml");
  const ProgramRun check = RunProgramApart(
      {"/usr/bin/update-mime-database", mime.string()},
      {"XDG_DATA_HOME=" + mime.parent_path().string(), "XDG_DATA_DIRS=/usr/share"});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.err, "") << "update-mime-database finds nothing wrong";
  std::ifstream types(mime / "types");
  std::string type;
  std::getline(types, type);
  EXPECT_EQ(type, "application/x-zint-lfs") << "the type is known once the file is read";

  Environment(server.display());
  const fs::path config = root_ / "home/config";
  const fs::path program = prefix / "lib/velmar/ZInT/bin/ZInT";
  ProgramProcessesReaper reaper(program, config);
  // A spool of an earlier version's name left by a run that was killed, and
  // one that another running program holds.
  const fs::path temporary = config / "Velmar Preferences/Temporary";
  fs::create_directories(temporary);
  std::ofstream(config / "Velmar Preferences/ZintPref.cfg") << "\nDebutConfig \n\t SplashScreen 0 \nFinConfig ";
  std::ofstream(temporary / "Zint50.tmp") << "left by a killed run";
  std::ofstream(temporary / "Zint51.tmp") << "held";
  const int held = open((temporary / "Zint51.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  const fs::path page = root_ / "Pages à lire/score page.png";
  fs::create_directories(page.parent_path());
  fs::copy_file(ZINT_TEST_DATA "/images/score-page.png", page);
  Child zint({(prefix / "bin/zint").string(), page.string()}, {}, true);
  ASSERT_TRUE(zint.started());
  const std::string window = PageWindow(server.display());
  ASSERT_FALSE(window.empty()) << "the installed program stands, its page window open";
  const std::vector<pid_t> running = ProgramProcesses(program, config);
  ASSERT_EQ(running.size(), 1u);

  // The page is recognised into the results folder.
  const std::vector<fs::path> written{Results() / "score page.msf", Results() / "score page.msb"};
  EXPECT_TRUE(KeyUntilWritten(server.display(), window, "space", written, 20000, 120000))
      << "the page's result and music files";

  // Both spools of those names stayed, and the page window's own spool is
  // there, with no name.
  const std::vector<std::string> before{"Zint50.tmp", "Zint51.tmp"};
  EXPECT_EQ(Names(temporary), before);
  EXPECT_EQ(ReadFileText(temporary / "Zint50.tmp"), "left by a killed run");
  EXPECT_GE(UnnamedFilesIn(running[0], temporary), 1) << "the page's spool";

  // SIGTERM ends it, and nothing of its own is left.
  ASSERT_EQ(kill(running[0], SIGTERM), 0);
  EXPECT_TRUE(WaitForProgramProcesses(program, config, 0).empty()) << "ended by SIGTERM";
  zint.Wait();
  EXPECT_EQ(Names(temporary), before);
  close(held);

  said = RunProgram({ZINT_SOURCE_DIR "/scripts/install", "--prefix", prefix.string(), "--uninstall"}, &status);
  EXPECT_EQ(status, 0) << said;
}

}  // namespace
