// End to end under Xvfb: the page list shows three pages, a click selects one and another sets the insertion point, the tool palette takes a tool and a symbol, and the page list matches its screenshot.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/screenshot_diff.h"

namespace fs = std::filesystem;

namespace {

struct Boite {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class PalettesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(ZINT_BUILD_DIR) / "app_e2e" / "palettes";
    fs::remove_all(root_);
    fs::create_directories(root_ / "home/config");
    fs::create_directories(root_ / "home/Documents");
    fs::create_directories(root_ / "pages");
    for (const char* nom : {"first.png", "second.png", "third.png"})
      fs::copy_file(ZINT_APP_DIR "/Demos/anna-magdalena-05.png", root_ / "pages" / nom);
    xdotool_ = FindProgram("xdotool");
    import_ = FindProgram("import");
  }
  std::vector<std::string> Environment(const std::string& display) const {
    const std::string home = (root_ / "home").string();
    return {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
            "XDG_CACHE_HOME=" + home + "/cache", "LSAN_OPTIONS=suppressions=" ZINT_LEAK_SUPPRESSIONS,
            "NO_AT_BRIDGE=1", "DISPLAY=" + display};
  }
  // Clicks at a global point and returns the program's answer. A click the
  // program did not see gets no answer: the click goes again (each of these
  // clicks answers the same when repeated, and an answer left over from a
  // click seen late is dropped before the next click).
  std::string ClickAt(Child& demo, const std::string& display, int h, int v) {
    while (!demo.ReadLine(1).empty()) {
    }
    std::string line;
    for (int attempt = 0; line.empty() && demo.Running() && TestMillisecondsLeft() > 0; ++attempt) {
      EXPECT_EQ(RunTool({xdotool_, "mousemove", std::to_string(h), std::to_string(v), "click", "1"}, display), 0);
      // The toolkit writes a line of its own each time the program is activated.
      line = demo.ReadLine(attempt == 0 ? 8000 : 20000);
      while (line == "CocoaActivateApplication") line = demo.ReadLine(attempt == 0 ? 8000 : 20000);
    }
    return line;
  }
  void TearDown() override {
    for (const auto& [nom, valeur] : saved_) {
      if (valeur) setenv(nom.c_str(), valeur->c_str(), 1);
      else unsetenv(nom.c_str());
    }
  }
  fs::path root_;
  std::string xdotool_, import_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PalettesProgram, SelectsAPageSetsTheInsertionPointAndPicksATool) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty() || import_.empty()) GTEST_SKIP() << "xdotool or ImageMagick's import is missing";
  const fs::path pages = root_ / "pages";
  // The child takes the first of two same names: these come before the inherited ones.
  for (const std::string& e : Environment(server.display())) {
    const std::string nom = e.substr(0, e.find('='));
    const char* avant = std::getenv(nom.c_str());
    saved_.emplace_back(nom, avant ? std::optional<std::string>(avant) : std::nullopt);
    setenv(nom.c_str(), e.substr(e.find('=') + 1).c_str(), 1);
  }
  Child demo({ZINT_PALETTES_DEMO, (pages / "first.png").string(), (pages / "second.png").string(),
              (pages / "third.png").string()},
             {}, true);
  ASSERT_TRUE(demo.started());

  // The program tells where the icons and the palette stand once every icon is made.
  std::map<int, Boite> icones;
  int paletteH = -1, paletteV = -1;
  // (The palette's line is the last: no line is awaited after it.)
  while (paletteH < 0) {
    const std::string line = demo.ReadLine();
    if (line.empty()) break;
    std::istringstream in(line);
    std::string mot;
    in >> mot;
    if (mot == "icon") {
      int i = 0;
      Boite b;
      in >> i >> b.left >> b.top >> b.right >> b.bottom;
      icones[i] = b;
    } else if (mot == "palette") {
      in >> paletteH >> paletteV;
    }
  }
  ASSERT_EQ(icones.size(), 3u);
  ASSERT_GE(paletteH, 0);

  // The second page's icon, then the gap under the first icon.
  const Boite& b1 = icones[1];
  EXPECT_EQ(ClickAt(demo, server.display(), (b1.left + b1.right) / 2, (b1.top + b1.bottom) / 2), "page 1 insertion 3");
  const Boite& b0 = icones[0];
  EXPECT_EQ(ClickAt(demo, server.display(), (b0.left + b0.right) / 2, b0.bottom + 30), "page -1 insertion 1");
  // The move tool, then the treble clef (which takes the drawing tool again).
  EXPECT_EQ(ClickAt(demo, server.display(), paletteH + 40, paletteV + 10), "tool 2 symbol 0");
  EXPECT_EQ(ClickAt(demo, server.display(), paletteH + 68 + 32 + 10, paletteV + 10), "tool 0 symbol 38");

  // The page list after the clicks: no page current, the insertion mark in the first gap.
  const std::vector<std::string> ids = ToolLines({xdotool_, "search", "--name", "^Pages$"}, server.display());
  ASSERT_FALSE(ids.empty());
  const std::string& id = ids[0];
  const std::string shot = (root_ / "page-list-window.png").string();
  const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/page-list-window-ref.png";
  // Taken again while the program may still be drawing, until it matches.
  int differing = -1, total = 0;
  WaitUntil([&] {
    if (RunTool({import_, "-window", id, "png32:" + shot}, server.display()) != 0) return true;
    differing = DifferingFromReference(shot, reference, 2, &total);
    return differing == kReferenceWritten || (differing >= 0 && differing <= total / 200);
  }, 200);
  EXPECT_GE(differing, 0) << "see " << shot;
  EXPECT_LE(differing, total / 200) << "see " << shot;
  demo.Stop();
}

}  // namespace
