// The installed desktop entry as the desktop's openers run it, under Xvfb: `gio open` and `xdg-open` (on its own, as without a desktop session, and as a GNOME session runs it) hand an "lfs" document through the dispatcher to ZInT, whether the prefix's path holds a blank, an accented letter or a reserved character or not; the Exec line quotes the path only where it must.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/file_text.h"
#include "tests/support/test_deadline.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

// ZInT installed under `prefix`, its program replaced by a script that
// notes each start in `log`.
void InstallWithAStandIn(const fs::path& prefix, const fs::path& log) {
  fs::remove_all(prefix);
  int status = -1;
  const std::string said =
      RunProgram({ZINT_SOURCE_DIR "/scripts/install", "--prefix", prefix.string(), "--build", ZINT_BUILD_DIR}, &status);
  ASSERT_EQ(status, 0) << said;
  const fs::path program = prefix / "lib/velmar/ZInT/bin/ZInT";
  fs::create_directories(program.parent_path());
  fs::remove(program);
  std::ofstream(program) << "#!/bin/sh\necho started >> '" << log.string() << "'\n";
  chmod(program.c_str(), 0755);
}

TEST(DesktopEntry, GioOpenAndXdgOpenReachZintWithOrWithoutABlankInThePrefix) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  for (const char* opener : {"/usr/bin/gio", "/usr/bin/xdg-open", "/usr/bin/xdg-mime"})
    if (!fs::exists(opener)) GTEST_SKIP() << opener << " is missing";
  const fs::path root = fs::path(ZINT_BUILD_DIR) / ("desktop-entry-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path document = root / "my scores/Sonate.lfs";
  fs::create_directories(document.parent_path());
  fs::copy_file(ZINT_TEST_DATA "/desktop/Sonate.lfs", document);

  struct Prefix {
    const char* name;
    const char* exec;  // the Exec line's program, P standing for the prefix
  } const prefixes[] = {
      {"plain-prefix", "Exec=P/bin/VelmarManager --app ZInT %F\n"},
      {"préfixe à blanc", "Exec=\"P/bin/VelmarManager\" --app ZInT %F\n"},
      {"prefix(1)&co", "Exec=\"P/bin/VelmarManager\" --app ZInT %F\n"},
  };
  struct Opener {
    const char* name;
    std::vector<std::string> command;
    bool readsReserved;  // false: the opener can't start a path with a reserved character
  } const openers[] = {
      {"gio open", {"/usr/bin/gio", "open"}, true},
      // Without a desktop session xdg-open reads the entry itself: it starts
      // a quoted path (a blank, an accented letter), but hands one with a
      // character the rules reserve to the shell as it stands.
      {"xdg-open on its own", {"/usr/bin/xdg-open"}, false},
      {"xdg-open in a GNOME session", {"/usr/bin/env", "XDG_CURRENT_DESKTOP=GNOME", "/usr/bin/xdg-open"}, true},
  };
  for (const Prefix& p : prefixes) {
    SCOPED_TRACE(p.name);
    const fs::path prefix = root / p.name;
    const fs::path log = root / (std::string(p.name) + ".log");
    ASSERT_NO_FATAL_FAILURE(InstallWithAStandIn(prefix, log));
    std::string exec = p.exec;
    exec.replace(exec.find('P'), 1, prefix.string());
    const std::string entry = ReadFileText(prefix / "share/applications/zint.desktop");
    EXPECT_NE(entry.find(exec), std::string::npos) << entry;
    int status = -1;
    const std::string valid =
        RunProgram({"/usr/bin/desktop-file-validate", (prefix / "share/applications/zint.desktop").string()}, &status);
    EXPECT_EQ(status, 0) << valid;
    const bool reserved = std::string(p.name).find_first_of("()&") != std::string::npos;
    for (const Opener& o : openers) {
      SCOPED_TRACE(o.name);
      if (reserved && !o.readsReserved) continue;
      const fs::path config = root / "config";
      fs::remove_all(config);
      fs::remove(log);
      // A desktop of the test's own: the prefix's entries and types, no
      // session of the machine's.
      std::vector<std::string> command{"/usr/bin/env", "-u", "XDG_CURRENT_DESKTOP", "-u", "DESKTOP_SESSION",
                                       "-u", "GNOME_DESKTOP_SESSION_ID", "-u", "KDE_FULL_SESSION",
                                       "/usr/bin/timeout", "60"};
      command.insert(command.end(), o.command.begin(), o.command.end());
      command.push_back(document.string());
      const ProgramRun run = RunProgramApart(
          command, {"DISPLAY=" + server.display(), "HOME=" + (root / "home").string(),
                    "XDG_CONFIG_HOME=" + config.string(), "XDG_DATA_HOME=" + (prefix / "share").string(),
                    "XDG_DATA_DIRS=/usr/share", "DBUS_SESSION_BUS_ADDRESS=disabled:", "GIO_USE_VFS=local"});
      EXPECT_EQ(run.status, 0) << run.out << run.err;
      WaitUntil([&] { return !ReadFileText(config / "VelmarManagerLfs.cmd").empty() && !ReadFileText(log).empty(); },
                20);
      EXPECT_EQ(ReadFileText(config / "VelmarManagerLfs.cmd"), "open " + document.string() + "\n")
          << run.out << run.err;
      EXPECT_EQ(ReadFileText(log), "started\n") << "ZInT started";
    }
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
