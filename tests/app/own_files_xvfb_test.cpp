// End to end under Xvfb, bare and under openbox: with a FIFO that nothing reads at a name the start writes (its path files, the help pages and the files it copies, a name a copy was once written under), ZInT shows its page window, says in its log why it left the FIFO, and quits; a start that waits in the FIFO's open fails the test within seconds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/support/zint_session.h"
#include "tests/support/file_text.h"

namespace fs = std::filesystem;

namespace {

class OwnFilesXvfb : public ZintSession {
 protected:
  // Whether a thread of the process waits in the open of a FIFO, for a
  // reader that never comes.
  static bool WaitsOnAFifo(pid_t pid) {
    std::error_code error;
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error)) {
      std::ifstream wchan(task.path() / "wchan");
      std::string waits;
      std::getline(wchan, waits);
      if (waits == "wait_for_partner") return true;
    }
    return false;
  }
  // The home as a session begins it, without the tool palette, and nothing
  // else: no folder of the program's made yet.
  void FreshHome() {
    const fs::path config = root_ / "home/config", prefs = config / "Velmar Preferences";
    fs::remove_all(config);
    fs::remove_all(root_ / "home/Documents");
    fs::create_directories(prefs);
    fs::create_directories(root_ / "home/Documents");
    std::ofstream(prefs / "ZintStd.cfg") << "DebutConfig\nFinConfig\n";
    std::ofstream(prefs / "ZintPref.cfg") << "DebutConfig\nSplashScreen 0\nFinConfig\n";
    WithoutToolPalette();
  }
  // The program started, its page window once it shows; empty, with why,
  // when it ended first or waits in a FIFO's open for two seconds.
  std::string StartWatched() {
    zint_ = std::make_unique<Child>(std::vector<std::string>{ZINT_PROGRAM}, std::vector<std::string>{}, true, Errors());
    if (!zint_->started()) return {};
    std::vector<std::string> ids;
    int waiting = 0;
    WaitUntil([&] {
      if ((ids = Windows(xdotool_, d_, kPageWindowTitle)).size() == 1 || !zint_->Running()) return true;
      waiting = WaitsOnAFifo(zint_->pid()) ? waiting + 1 : 0;
      return waiting >= 20;
    }, 100);
    if (ids.size() == 1) return ids[0];
    if (waiting >= 20) ADD_FAILURE() << "the start waits in the open of a FIFO:" << State();
    else if (!zint_->Running()) ADD_FAILURE() << "ZInT ended with status " << zint_->Wait() << ":\n" << ReadFileText(Errors());
    return {};
  }
};

TEST_P(OwnFilesXvfb, AStartWithAFifoAtANameItWritesShowsItsWindowAndSaysWhy) {
  if (!BeginSession("", std::optional<std::string>("SplashScreen 0\n"))) {
    GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  }
  const fs::path config = root_ / "home/config", documents = root_ / "home/Documents/Velmar Documents";
  const struct {
    const char* what;
    fs::path name;
    bool said;  // the start writes there, and says why it did not
  } names[] = {
      {"the application's path file", config / "Velmar Preferences/ZintPathv2.cfg", true},
      {"the dispatcher's path file", config / "VelmarManagerAppLfs.cmd", true},
      {"a help page built at the start", documents / "Docs/ZInT/English/index.htm", true},
      {"a help file copied", documents / "Docs/ZInT/French/printable.htm", true},
      {"a demonstration page copied", documents / "ZInT/Demos/anna-magdalena-05.png", true},
      {"the name a copy was once written under", documents / "Docs/ZInT/English/printable.htm.tmp", false},
      {"a theme's file copied", config / "Velmar Preferences/Themes/Dura107/Setup.txt", false},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.what);
    FreshHome();
    fs::create_directories(n.name.parent_path());
    ASSERT_EQ(mkfifo(n.name.c_str(), 0600), 0) << n.name;
    const std::string window = StartWatched();
    if (window.empty()) {  // said by StartWatched; the next name is tried with a program of its own
      zint_.reset();
      continue;
    }
    EXPECT_TRUE(fs::is_fifo(n.name)) << "the FIFO left as it stands";
    const std::string said = "'" + n.name.string() + "' is a pipe or a socket, not a file: left as it is, not written";
    if (n.said) {
      EXPECT_TRUE(Within(10000, [&] { return ReadFileText(config / "LogKivo.txt").find(said) != std::string::npos; }))
          << said << " not in the log:\n" << ReadFileText(config / "LogKivo.txt");
    }
    // The rest of the start is written.
    if (n.name != config / "Velmar Preferences/ZintPathv2.cfg") {
      EXPECT_FALSE(ReadFileText(config / "Velmar Preferences/ZintPathv2.cfg").empty());
    }
    if (n.name != config / "VelmarManagerAppLfs.cmd") {
      EXPECT_FALSE(ReadFileText(config / "VelmarManagerAppLfs.cmd").empty());
    }
    EXPECT_EQ(Quit(*zint_, d_, window), 0);
    zint_.reset();
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, OwnFilesXvfb, Sessions(), XvfbSessionName);

}  // namespace
