// scripts/install: ZInT's programs, staged folder, desktop entry, document
// type and icon under a prefix; the desktop tools accept them; uninstalling
// leaves the prefix exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "tests/support/file_text.h"
#include "tests/support/test_deadline.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string kInstall = ZINT_SOURCE_DIR "/scripts/install";

// Every path under the folder with its kind, mode and content (by its hash).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // Keyed by path relative to the folder and sorted by the map, so two snapshots compare equal
  // whatever order the directory iterator gives.
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    const auto mode = std::to_string(static_cast<int>(entry.symlink_status().permissions()));
    // Links are tested first because is_directory() follows them: a link to a folder would
    // otherwise be recorded as a folder and its target lost.
    if (entry.is_symlink()) {
      entries[name] = "link " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      // Folders count as entries too, so an empty one left behind makes two snapshots differ.
      entries[name] = "folder " + mode;
    } else {
      const std::string bytes = ReadFileText(entry.path());
      // std::hash is only sure to give equal results within one run of a program, so snapshots may
      // be compared with each other but not stored.
      entries[name] = "file " + mode + " " + std::to_string(bytes.size()) + " bytes, hash " +
                      std::to_string(std::hash<std::string>{}(bytes));
    }
  }
  return entries;
}

// Gives each test a prefix already in use and runs the install script on it. Whatever a test needs
// besides goes next to the prefix, in its parent folder, where Snapshot() does not see it and
// TearDown() still removes it.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart; the blank shows up any
    // path the script or the entry fails to quote.
    prefix_ = fs::path(ZINT_BUILD_DIR) / ("test-install-" + std::to_string(getpid())) / "prefix with blank";
    fs::remove_all(prefix_);
    // A prefix with things of its own, which must survive.
    fs::create_directories(prefix_ / "bin");
    fs::create_directories(prefix_ / "share/applications");
    std::ofstream(prefix_ / "bin/other-tool") << "#!/bin/sh\n";
    std::ofstream(prefix_ / "share/applications/other.desktop")
        << "[Desktop Entry]\nType=Application\nName=Other\nExec=other-tool\n";
  }
  void TearDown() override {
    // With an error code remove_all() does not throw on a file system error, so a failed cleanup
    // does not fail the test.
    std::error_code ignored;
    fs::remove_all(prefix_.parent_path(), ignored);
  }
  // Runs the script on the test's prefix with `more` after it and gives its exit status; `said`,
  // when not null, receives the output.
  int Install(const std::vector<std::string>& more, std::string* said = nullptr) {
    std::vector<std::string> arguments{kInstall, "--prefix", prefix_.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    // Starts at -1 so that a status never filled in can't pass for success.
    int status = -1;
    const std::string output = RunProgram(arguments, &status);
    if (said) *said = output;
    return status;
  }
  fs::path prefix_;
};

TEST_F(InstallTest, InstallsWhatExistsAndUninstallLeavesThePrefixAsItWas) {
  const auto before = Snapshot(prefix_);
  std::string said;
  ASSERT_EQ(Install({"--build", ZINT_BUILD_DIR}, &said), 0) << said;

  const fs::path entry = prefix_ / "share/applications/zint.desktop";
  for (const fs::path& p : {prefix_ / "bin/VelmarManager", prefix_ / "lib/velmar/ZInT/zint.rsr",
                            prefix_ / "lib/velmar/ZInT/Wkivo/DAriz.rsr", prefix_ / "lib/velmar/ZInT/Rexton", entry,
                            prefix_ / "share/mime/packages/zint.xml",
                            prefix_ / "share/icons/hicolor/scalable/apps/zint.svg",
                            prefix_ / "share/icons/hicolor/48x48/apps/zint.png",
                            prefix_ / "share/icons/hicolor/256x256/apps/zint.png"}) {
    EXPECT_TRUE(fs::exists(p)) << p;
  }
  EXPECT_EQ(access((prefix_ / "bin/VelmarManager").c_str(), X_OK), 0);
  EXPECT_EQ(access((prefix_ / "lib/velmar/ZInT/Rexton").c_str(), X_OK), 0);
  // The Exec line must hold the program's path in quotes, or the blank in the prefix would split
  // it into two arguments.
  const std::string text = ReadFileText(entry);
  // Every document the entry registers goes to ZInT; it offers no printing, which ZInT does not do.
  EXPECT_NE(text.find("Exec=\"" + (prefix_ / "bin/VelmarManager").string() + "\" --app ZInT %F\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Print"), std::string::npos) << text;
  EXPECT_NE(text.find("MimeType=application/x-zint-lfs;application/pdf;"), std::string::npos);

  int status = -1;
  said = RunProgram({"/usr/bin/desktop-file-validate", entry.string()}, &status);
  EXPECT_EQ(status, 0) << said;

  // The document type, seen through the prefix's data folder only.
  setenv("XDG_DATA_HOME", (prefix_ / "share").c_str(), 1);
  // These settings change the test's own environment, which the programs it runs from here on
  // inherit.
  setenv("XDG_DATA_DIRS", "/usr/share", 1);
  unsetenv("XDG_CURRENT_DESKTOP");
  said = RunProgram({"/usr/bin/xdg-mime", "query", "filetype", ZINT_TEST_DATA "/desktop/Sonate.lfs"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "application/x-zint-lfs\n");
  // The entry serves it.
  EXPECT_NE(ReadFileText(prefix_ / "share/applications/mimeinfo.cache").find("application/x-zint-lfs=zint.desktop;"),
            std::string::npos);

  // The installed dispatcher finds ZInT in its own installation.
  const fs::path program = prefix_ / "lib/velmar/ZInT/bin/ZInT";
  fs::create_directories(program.parent_path());
  const fs::path log = prefix_.parent_path() / "started.log";
  std::ofstream(program) << "#!/bin/sh\necho started >> '" << log.string() << "'\n";
  chmod(program.c_str(), 0755);
  const fs::path config = prefix_.parent_path() / "config";
  // This folder is new and holds no path file, so the dispatcher can't learn from it where ZInT
  // is.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const fs::path book = prefix_.parent_path() / "music/Book.lfs";
  fs::create_directories(book.parent_path());
  fs::copy_file(ZINT_TEST_DATA "/desktop/Sonate.lfs", book);
  RunProgram({(prefix_ / "bin/VelmarManager").string(), book.string()}, &status);
  EXPECT_EQ(status, 0);
  // The dispatcher can end before the program it started has written, so the log is awaited;
  // exactly one line then means one start.
  WaitUntil([&] { return !ReadFileText(log).empty(); }, 20);
  EXPECT_EQ(ReadFileText(log), "started\n");
  EXPECT_EQ(ReadFileText(config / "VelmarManagerLfs.cmd"), "open " + book.string() + "\n");
  fs::remove_all(program.parent_path());

  // Installing again replaces the first installation.
  ASSERT_EQ(Install({"--build", ZINT_BUILD_DIR}, &said), 0) << said;
  ASSERT_EQ(Install({"--uninstall"}, &said), 0) << said;
  // The mimeinfo.cache seen above was not in the first snapshot, so it must be gone too, while
  // other-tool and other.desktop keep their content and mode.
  EXPECT_EQ(Snapshot(prefix_), before);
  EXPECT_NE(Install({"--uninstall"}), 0);  // nothing left to remove
}

TEST_F(InstallTest, RefusesToOverwriteTheUsersFiles) {
  // Takes the name of a file the script installs, with content that is not the script's.
  std::ofstream(prefix_ / "share/applications/zint.desktop") << "mine";
  const auto before = Snapshot(prefix_);
  std::string said;
  EXPECT_EQ(Install({"--build", ZINT_BUILD_DIR}, &said), 1);
  EXPECT_NE(said.find("nothing was installed"), std::string::npos) << said;
  // The refusal is all or nothing: "mine" is unchanged and no other file or folder was added.
  EXPECT_EQ(Snapshot(prefix_), before);
}

TEST_F(InstallTest, BadArgumentsAndAMissingBuild) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
  };
  // Status 2 stands for a wrong command line, 1 for a well-formed one that can't be carried out:
  // the last case names a folder that exists but holds no built programs.
  const Case cases[] = {
      {"unknown option", {"--frobnicate"}, 2},
      {"--build without its folder", {"--build"}, 2},
      {"a build without the programs", {"--build", prefix_.string()}, 1},
  };
  const auto before = Snapshot(prefix_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Install(c.arguments), c.status);
  }
  int status = -1;
  // Run directly because Install() would pass the fixture's own prefix. The build folder is a good
  // one here, so the status 2 comes from the dollar sign in the prefix.
  RunProgram({kInstall, "--prefix", prefix_.string() + "/$HOME", "--build", ZINT_BUILD_DIR}, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(Snapshot(prefix_), before);
}

}  // namespace
