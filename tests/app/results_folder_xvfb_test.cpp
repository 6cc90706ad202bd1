// End to end under Xvfb, bare and under openbox: with its results folder a file, a FIFO or a link to nothing, ZInT's Recognise Page and Recognise All Pages each say why in one alert and write no result or music file anywhere: not beside zint.rsr, not in the folder it was started from.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/support/zint_session.h"
#include "tests/support/file_text.h"

namespace fs = std::filesystem;

namespace {

class ResultsFolderXvfb : public ZintSession {
 protected:
  // The result and music files in a folder and below it (links not followed).
  static std::vector<std::string> Written(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto e = fs::recursive_directory_iterator(folder, error); !error && e != fs::recursive_directory_iterator();
         e.increment(error)) {
      const std::string name = e->path().filename().string();
      if (name.find(".msf") != std::string::npos || name.find(".msb") != std::string::npos)
        files.push_back(e->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }
  // The times the program's log says it refused the results folder, and the last reason.
  int Refusals(std::string* last = nullptr) const {
    std::ifstream log(root_ / "home/config/LogKivo.txt");
    int n = 0;
    for (std::string line; std::getline(log, line);) {
      const size_t at = line.find("Results folder refused: ");
      if (at == std::string::npos) continue;
      ++n;
      if (last) *last = line.substr(at + 24);
    }
    return n;
  }
  // The key to the page window until the log says the run was refused once
  // more (a key sent before the window had the focus is lost), or a result
  // or music file is written (`written`, the test's look for one); then the
  // alert that says why, once it shows (empty when none came).
  template <typename Written>
  std::string RefusedBy(const std::string& window, const std::string& key, Written written) {
    const int before = Refusals();
    while (Refusals() == before && TestMillisecondsLeft() > 0) {
      Keys(d_, window, key);
      if (Within(8000, [&] { return Refusals() > before || written(); }) && Refusals() == before) return {};
    }
    return WaitUnnamed(420, 150);
  }
};

TEST_P(ResultsFolderXvfb, WithoutItsResultsFolderARunSaysWhyAndWritesNothing) {
  if (!BeginSession("", std::optional<std::string>("SplashScreen 0\n"))) {
    GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  }
  WithoutToolPalette();
  const fs::path results = Results(), nowhere = root_ / "nowhere", started = root_ / "started";
  fs::create_directories(results.parent_path());
  fs::create_directories(started);
  fs::create_directories(root_ / "pages");
  const fs::path page = root_ / "pages/writes-results-check.png";
  fs::copy_file(fs::path(ZINT_TEST_DATA) / "recognition/staff-anna-beam.png", page);
  const struct {
    const char* what;
    void (*make)(const fs::path& results, const fs::path& nowhere);
    std::string reason;
  } cases[] = {
      {"file", [](const fs::path& r, const fs::path&) { std::ofstream(r) << "the user's"; }, "is a file, not a folder"},
      {"fifo", [](const fs::path& r, const fs::path&) { ASSERT_EQ(mkfifo(r.c_str(), 0600), 0); },
       "is a pipe or a socket, not a folder"},
      {"dangling-link", [](const fs::path& r, const fs::path& n) { fs::create_symlink(n, r); },
       "is a link to '" + nowhere.string() + "', which is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(results);
    c.make(results, nowhere);
    const std::vector<std::string> application = Written(ZINT_APP_DIR), here = Written(root_);
    // Whatever a run writes by mistake beside zint.rsr goes with the test,
    // so that it is not taken for the next test's.
    struct Cleaner {
      const std::vector<std::string>& before;
      ~Cleaner() {
        for (const std::string& file : Written(ZINT_APP_DIR))
          if (std::find(before.begin(), before.end(), file) == before.end()) fs::remove(file);
      }
    } cleaner{application};
    const auto written = [&] { return Written(ZINT_APP_DIR) != application || Written(root_) != here; };
    // Started from a folder of the test's own, the current one of the program's start.
    const fs::path previous = fs::current_path();
    fs::current_path(started);
    const std::string window = Start({page.string()});
    fs::current_path(previous);
    ASSERT_FALSE(window.empty()) << "the page window";
    const int before = Refusals();
    std::string said;
    int runs = 0;
    for (const char* key : {"ctrl+r", "ctrl+t"}) {
      ++runs;
      const std::string alert = RefusedBy(window, key, written);
      EXPECT_FALSE(written()) << key << ": nothing written";
      ASSERT_FALSE(alert.empty()) << key << ": the alert that says why";
      const std::string shot = (root_ / (std::string(c.what) + "-" + key + ".png")).string();
      EXPECT_TRUE(Shot(d_, alert, shot)) << shot;
      EXPECT_TRUE(CloseWith(alert, "Return"));
      EXPECT_EQ(Refusals(&said), before + runs) << key << ": said once";
      EXPECT_EQ(said, "'" + results.string() + "' " + c.reason + ": the results can't be written");
    }
    EXPECT_TRUE(WaitUnnamed(420, 150, 3000).empty()) << "no other alert";
    EXPECT_EQ(Quit(*zint_, d_, window), 0);
    EXPECT_EQ(Refusals(), before + 2);
    EXPECT_EQ(Written(ZINT_APP_DIR), application) << "nothing written in the application's folder";
    EXPECT_EQ(Written(root_), here) << "nothing written anywhere else";
    EXPECT_TRUE(fs::exists(fs::symlink_status(results)) && !fs::is_directory(results)) << "the user's entry as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, ResultsFolderXvfb, Sessions(), XvfbSessionName);

}  // namespace
