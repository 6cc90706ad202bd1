// End to end under Xvfb, bare and under openbox: a run killed while a scan had taken the name of an image of the user's, set aside meanwhile, and a newer image saved under that name since; the next start keeps the newer image, leaves the earlier one beside it under a name the user sees, and says so once, over its windows; the start after it says nothing.
#include <gtest/gtest.h>

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/app_folders.h"
#include "services/temporary_files.h"
#include "tests/app/support/zint_session.h"
#include "tests/support/file_text.h"
#include "toolkit/base/folders.h"

namespace fs = std::filesystem;

namespace {

class SetAsideXvfb : public ZintSession {
 protected:
  // The server, the window manager when the session asks for one, and the
  // program's home; false when a tool is missing.
  bool Begin() {
    fs::create_directories(Temporary());
    return BeginSession("", "SplashScreen 0\nAccicheQualiteNllePage 0\n");
  }
  fs::path Temporary() const { return root_ / "home/config/Velmar Preferences/Temporary"; }
  // ZInT on a page of the test's own: its page window once it stands
  // (empty when it never came).
  std::string StartOnPage() {
    fs::create_directories(root_ / "document");
    const fs::path page = root_ / "document/anna-magdalena-05.png";
    fs::copy_file(std::string(ZINT_TEST_DATA) + "/recognition/anna-magdalena-05.png", page,
                  fs::copy_options::overwrite_existing);
    return Start({page.string()}).empty() ? std::string() : PageWindow(d_);
  }
  // A visible window of ZInT of an alert's size.
  std::string Alert() { return ProgramWindowSized(d_, 400, 700, 100, 200); }
  std::map<std::string, std::string> Folder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = ReadFileText(entry.path());
    return files;
  }
};

TEST_P(SetAsideXvfb, ANewerFileSavedAfterAKillKeepsItsNameAndTheEarlierOneIsShownBesideIt) {
  if (!Begin()) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const fs::path pages = root_ / "pages", image = pages / "score.png";
  fs::create_directories(pages);
  std::ofstream(image, std::ios::binary) << "the user's earlier image";
  // The run: the image set aside, a scan saved in its place and recorded,
  // then a kill.
  EXPECT_EXIT(
      {
        if (KivoChdir(Temporary().c_str()) != 0) std::exit(2);
        KivoGetVolAndDir(&DossiersApplication.Temporaire.volume, &DossiersApplication.Temporaire.dossier);
        FichierMisDeCote mis;
        if (!MetFichierDeCote(image.c_str(), &mis)) std::exit(3);
        std::ofstream(pages / "scan.partial", std::ios::binary) << "a scan";
        fs::rename(pages / "scan.partial", image);
        if (!NoteRemplacantMisDeCote(&mis)) std::exit(4);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  // The user's newer work, saved under that name since.
  std::ofstream(pages / "newer.partial", std::ios::binary) << "the user's newer image";
  fs::rename(pages / "newer.partial", image);
  const std::map<std::string, std::string> after{{"score.png", "the user's newer image"},
                                                 {"score (earlier).png", "the user's earlier image"}};

  // (The start has put back what it could before any window shows.)
  std::string page = StartOnPage();
  ASSERT_FALSE(page.empty());
  ASSERT_EQ(Folder(pages), after) << "the newer image kept, the earlier one beside it";
  std::string alert;
  ASSERT_TRUE(WaitUntil([&] { return !(alert = Alert()).empty(); }, 200)) << "the start says it" << State();
  Shot(d_, alert, (root_ / "alert.png").string());
  // Return answers it (again while it stays: a key it did not take).
  EXPECT_TRUE(Until(
      d_, [&] { if (!Alert().empty()) Keys(d_, alert, "Return"); }, [&] { return Alert().empty(); }))
      << "the alert answered" << State();
  EXPECT_EQ(Quit(*zint_, d_, page), 0);
  zint_.reset();
  for (const auto& entry : fs::directory_iterator(Temporary()))
    EXPECT_NE(entry.path().filename().string().rfind("Replaced-", 0), 0u) << "its record goes";

  // The next start has nothing to say: it comes up and quits at once.
  page = StartOnPage();
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(Alert(), "") << State();
  EXPECT_EQ(Quit(*zint_, d_, page), 0) << "no alert waits" << State();
  EXPECT_EQ(Folder(pages), after);
  // Said once in all: its line in the log.
  const std::string log = ReadFileText(root_ / "home/config/LogKivo.txt");
  size_t said = 0;
  for (size_t at = log.find("not put back"); at != std::string::npos; at = log.find("not put back", at + 1)) ++said;
  EXPECT_EQ(said, 1u) << log;
}

INSTANTIATE_TEST_SUITE_P(Sessions, SetAsideXvfb,
                         ::testing::Values(XvfbSession{"bare", false}, XvfbSession{"openbox", true}),
                         XvfbSessionName);

}  // namespace
