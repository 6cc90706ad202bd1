// End to end under Xvfb: documents opened from the desktop go through the dispatcher, as ZInT's desktop entry runs it, to one running ZInT: the "lfs" document that starts it opens, and an image and a PDF sent while it runs become pages of that document; the later starts hand their requests over and end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/support/zint_program.h"
#include "tests/desktop/support/zint_processes.h"
#include "tests/support/file_text.h"
#include "tests/tools/support/run_program.h"

// Last: its macros would spoil the headers above.
#include <X11/Xlib.h>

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

// The first line of a text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// True when the first window stands above the second (the X server's
// stacking order of the top-level windows; without a window manager they
// are the root's children).
bool InFrontOf(const std::string& display, const std::string& upper, const std::string& lower) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  int up = -1, low = -1;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {  // bottom to top
      if (std::to_string(children[i]) == upper) up = static_cast<int>(i);
      if (std::to_string(children[i]) == lower) low = static_cast<int>(i);
    }
    XFree(children);
  }
  XCloseDisplay(x);
  return up >= 0 && low >= 0 && up > low;
}

// A window whose name matches, waited for by the clock.
std::string WaitForWindow(const std::string& xdotool, const std::string& display, const std::string& name,
                          int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 100) {
    const std::vector<std::string> found = Windows(xdotool, display, name);
    if (found.size() == 1) return found[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST_F(ZintProgram, TheDesktopsDocumentsReachOneRunningZint) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing";
  if (xdotool_.empty()) GTEST_SKIP() << "xdotool is missing";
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
  const std::string window = WaitForWindow(xdotool_, server.display(), "^ZInT - .*/Sonate\\.lfs - first\\.png", 60000);
  ASSERT_FALSE(window.empty()) << "the document opens in the ZInT the dispatcher started";
  const std::vector<pid_t> first = WaitForProgramProcesses(ZINT_PROGRAM, config, 1, 10000);
  ASSERT_EQ(first.size(), 1u);

  // An image while it runs: a later start hands it over and ends; the page
  // is added and its quality dialog comes up.
  said.clear();
  EXPECT_EQ(Dispatch({(scores / "page two.png").string()}, &said), 0) << said;
  EXPECT_EQ(FirstLine(said), "Opening file 1 " + (scores / "page two.png").string() + " ");
  const std::string quality = WaitForWindow(xdotool_, server.display(), "^Image quality$", 60000);
  ASSERT_FALSE(quality.empty()) << "the new page's quality dialog";
  // A PDF while the dialog is up: the request file is read at once (the
  // windows come forward, the dialog still in front); the page waits for
  // the dialog.
  said.clear();
  EXPECT_EQ(Dispatch({(scores / "score.pdf").string()}, &said), 0) << said;
  for (int waited = 0; waited < 20000 && fs::exists(config / "VelmarManagerLfs.cmd"); waited += 100)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(config / "VelmarManagerLfs.cmd")) << "the request file was read";
  bool dialogInFront = false;
  for (int waited = 0; waited < 10000 && !dialogInFront; waited += 100) {
    dialogInFront = InFrontOf(server.display(), quality, window);
    if (!dialogInFront) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(dialogInFront) << "the dialog stays in front of the page window";
  // Return closes each quality dialog; the PDF's page comes after the first.
  bool pdf = false;
  for (int attempt = 0; attempt < 40 && !pdf; ++attempt) {
    for (const std::string& dialog : Windows(xdotool_, server.display(), "^Image quality$")) Keys(server.display(), dialog, "Return");
    pdf = !WaitForWindow(xdotool_, server.display(), "^ZInT - .*/Sonate\\.lfs - score\\.pdf", 1000).empty() &&
          Windows(xdotool_, server.display(), "^Image quality$").empty();
  }
  EXPECT_TRUE(pdf) << "the PDF's page is the current page, its dialog closed";
  EXPECT_EQ(WaitForProgramProcesses(ZINT_PROGRAM, config, 1, 20000), first) << "one ZInT, the first";
  EXPECT_EQ(Windows(xdotool_, server.display(), kPageWindowTitle).size(), 1u) << "one page window";

  // Its document holds both: saved, it lists the three files.
  const std::string before = ReadFileText(document);
  for (int attempt = 0; attempt < 4 && ReadFileText(document) == before; ++attempt) {
    Keys(server.display(), window, "ctrl+s");
    for (int waited = 0; waited < 5000 && ReadFileText(document) == before; waited += 100)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string saved = ReadFileText(document);
  EXPECT_EQ(Count(saved, "NomFichier \"first.png\""), 1) << saved;
  EXPECT_EQ(Count(saved, "NomFichier \"page two.png\""), 1) << saved;
  EXPECT_EQ(Count(saved, "NomFichier \"score.pdf\""), 1) << saved;

  // Ctrl+Q ends it: nothing left to save.
  for (int attempt = 0; attempt < 4 && !ProgramProcesses(ZINT_PROGRAM, config).empty(); ++attempt) {
    Keys(server.display(), window, "ctrl+q");
    WaitForProgramProcesses(ZINT_PROGRAM, config, 0, 8000);
  }
  EXPECT_TRUE(ProgramProcesses(ZINT_PROGRAM, config).empty()) << "ZInT quit";
}

}  // namespace
