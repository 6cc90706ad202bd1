// End to end under Xvfb: documents opened from the desktop go through the dispatcher, as ZInT's desktop entry runs it, to one running ZInT: the "lfs" document that starts it opens, and an image and a PDF sent while it runs become pages of that document; the later starts hand their requests over and end; a dialog up when a request comes stays in front. Bare and under openbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/support/zint_program.h"
#include "tests/desktop/support/zint_processes.h"
#include "tests/support/file_text.h"
#include "tests/tools/support/run_program.h"

// Last: its macros would spoil the headers above.
#include <X11/Xlib.h>

#include "toolkit/gtk/x11_top_level.h"

namespace fs = std::filesystem;

namespace {

// The number of times `word` stands in `text`.
int Count(const std::string& text, const std::string& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// The dispatcher as the desktop entry runs it: every document to ZInT. Its
// status; what it said before it ended in `said` (the ZInT it starts may add
// to it afterwards).
int Dispatch(const std::vector<std::string>& documents, std::string* said) {
  std::vector<std::string> arguments{VELMAR_MANAGER, "--app", "ZInT"};
  arguments.insert(arguments.end(), documents.begin(), documents.end());
  const ProgramRun run = RunProgramApart(arguments);
  *said = run.out + run.err;
  return run.status;
}

// True when the first window stands above the second in the X server's
// stacking order of the top-level windows (or of their frames).
bool InFrontOf(const std::string& display, const std::string& upper, const std::string& lower) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  const Window up = KivoX11TopLevelOf(x, std::stoul(upper)), low = KivoX11TopLevelOf(x, std::stoul(lower));
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  int upAt = -1, lowAt = -1;
  if (up && low && XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {  // bottom to top
      if (children[i] == up) upAt = static_cast<int>(i);
      if (children[i] == low) lowAt = static_cast<int>(i);
    }
    XFree(children);
  }
  XCloseDisplay(x);
  return upAt >= 0 && lowAt >= 0 && upAt > lowAt;
}

// A window manager on the display once it has taken it (it names itself on
// the root window); none when openbox is missing or does not come.
std::unique_ptr<Child> StartOpenbox(const std::string& display) {
  const std::string openbox = FindProgram("openbox");
  if (openbox.empty()) return nullptr;
  auto manager = std::make_unique<Child>(std::vector<std::string>{openbox, "--sm-disable"},
                                         std::vector<std::string>{"DISPLAY=" + display}, false);
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return nullptr;
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  const bool ready = WaitUntil([&] {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, AnyPropertyType, &type, &format,
                                          &items, &after, &data) == Success &&
                       items > 0;
    if (data) XFree(data);
    return named;
  });
  XCloseDisplay(x);
  return ready ? std::move(manager) : nullptr;
}

// A window whose name matches, once there is one (empty when there is none
// by the test's bound, or within `milliseconds`, when given: a pacing step of
// a loop that tries again).
std::string WaitForWindow(const std::string& xdotool, const std::string& display, const std::string& name,
                          int milliseconds = 0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::vector<std::string> found;
  WaitUntil([&] {
    found = Windows(xdotool, display, name);
    return found.size() == 1 || (milliseconds > 0 && std::chrono::steady_clock::now() >= end);
  }, 100);
  return found.size() == 1 ? found[0] : std::string();
}

class DesktopRequests : public ZintProgram {
 protected:
  void Scenario(bool windowManager);
};

TEST_F(DesktopRequests, TheDesktopsDocumentsReachOneRunningZint) { Scenario(false); }
TEST_F(DesktopRequests, TheDesktopsDocumentsReachOneRunningZintUnderOpenbox) { Scenario(true); }

void DesktopRequests::Scenario(bool windowManager) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
  std::unique_ptr<Child> manager;
  if (windowManager) {
    manager = StartOpenbox(server.display());
    if (!manager) GTEST_SKIP() << "openbox is missing";
  }
  Environment(server.display());
  const fs::path config = root_ / "home/config";
  ProgramProcessesReaper reaper(ZINT_PROGRAM, config);
  // ZInT ran here once: its path file tells the dispatcher where it is, and
  // its preferences say no splash.
  std::ofstream(config / "VelmarManagerAppLfs.cmd") << fs::canonical(ZINT_APP_DIR).string();
  fs::create_directories(config / "Velmar Preferences");
  std::ofstream(config / "Velmar Preferences/ZintPref.cfg") << "\nDebutConfig \n\t SplashScreen 0 \nFinConfig ";
  // The documents, in a folder whose name holds a blank and a letter outside ASCII.
  const fs::path scores = root_ / "Partitions à jouer";
  fs::create_directories(scores);
  fs::copy_file(ZINT_TEST_DATA "/images/score-page.png", scores / "first.png");
  fs::copy_file(ZINT_TEST_DATA "/images/score-page.png", scores / "page two.png");
  fs::copy_file(ZINT_TEST_DATA "/images/score.pdf", scores / "score.pdf");
  const fs::path document = scores / "Sonate.lfs";
  std::ofstream(document) << "DebutDocument\nDebutListe\nDebutPage\nLibPath \"" << scores.string()
                          << "/\"\nNomFichier \"first.png\"\nNumPage 1\nFinPage\nFinListe\nFinDocument\n";

  // The document starts ZInT.
  std::string said;
  EXPECT_EQ(Dispatch({document.string()}, &said), 0) << said;
  const std::string window = WaitForWindow(xdotool_, server.display(), "^ZInT - Sonate\\.lfs - first\\.png");
  ASSERT_FALSE(window.empty()) << "the document opens in the ZInT the dispatcher started";
  const std::vector<pid_t> first = WaitForProgramProcesses(ZINT_PROGRAM, config, 1);
  ASSERT_EQ(first.size(), 1u);

  // An image while it runs: a later start hands it over and ends; the page
  // is added and its quality dialog comes up.
  said.clear();
  EXPECT_EQ(Dispatch({(scores / "page two.png").string()}, &said), 0) << said;
  // The request goes to the log, not to a terminal.
  EXPECT_EQ(said.find("Opening file"), std::string::npos) << said;
  EXPECT_NE(ReadFileText(config / "LogKivo.txt").find("Opening file 1 " + (scores / "page two.png").string() + " \n"),
            std::string::npos);
  const std::string quality = WaitForWindow(xdotool_, server.display(), "^Image quality$");
  ASSERT_FALSE(quality.empty()) << "the new page's quality dialog";
  // A PDF while the dialog is up: the request file is read at once (the
  // windows come forward, the dialog still in front); the page waits for
  // the dialog.
  said.clear();
  EXPECT_EQ(Dispatch({(scores / "score.pdf").string()}, &said), 0) << said;
  WaitUntil([&] { return !fs::exists(config / "VelmarManagerLfs.cmd"); }, 100);
  EXPECT_FALSE(fs::exists(config / "VelmarManagerLfs.cmd")) << "the request file was read";
  const bool dialogInFront = WaitUntil([&] { return InFrontOf(server.display(), quality, window); }, 100);
  EXPECT_TRUE(dialogInFront) << "the dialog stays in front of the page window";
  // Return closes each quality dialog; the PDF's page comes after the first.
  bool pdf = false;
  while (!pdf && TestMillisecondsLeft() > 0) {
    for (const std::string& dialog : Windows(xdotool_, server.display(), "^Image quality$")) Keys(server.display(), dialog, "Return");
    pdf = !WaitForWindow(xdotool_, server.display(), "^ZInT - Sonate\\.lfs - score\\.pdf", 1000).empty() &&
          Windows(xdotool_, server.display(), "^Image quality$").empty();
  }
  EXPECT_TRUE(pdf) << "the PDF's page is the current page, its dialog closed";
  EXPECT_EQ(WaitForProgramProcesses(ZINT_PROGRAM, config, 1), first) << "one ZInT, the first";
  EXPECT_EQ(Windows(xdotool_, server.display(), kPageWindowTitle).size(), 1u) << "one page window";

  // Its document holds both: saved, it lists the three files.
  const std::string before = ReadFileText(document);
  while (ReadFileText(document) == before && TestMillisecondsLeft() > 0) {
    Keys(server.display(), window, "ctrl+s");
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    WaitUntil([&] { return ReadFileText(document) != before || std::chrono::steady_clock::now() >= again; }, 100);
  }
  const std::string saved = ReadFileText(document);
  EXPECT_EQ(Count(saved, "NomFichier \"first.png\""), 1) << saved;
  EXPECT_EQ(Count(saved, "NomFichier \"page two.png\""), 1) << saved;
  EXPECT_EQ(Count(saved, "NomFichier \"score.pdf\""), 1) << saved;

  // Ctrl+Q ends it: nothing left to save.
  while (!ProgramProcesses(ZINT_PROGRAM, config).empty() && TestMillisecondsLeft() > 0) {
    Keys(server.display(), window, "ctrl+q");
    WaitForProgramProcesses(ZINT_PROGRAM, config, 0, 8000);
  }
  EXPECT_TRUE(ProgramProcesses(ZINT_PROGRAM, config).empty()) << "ZInT quit";
}

}  // namespace
