// End to end under Xvfb, bare and under openbox, with SANE's test device: Acquisition > Scan Pages starts the scanner program; its window stands clear of the menu bar and of the Scanning dialog, stays in front of ZInT's windows after a click on the page window, and goes with the dialog's Cancel; a first scan in black and white becomes a one-bit page, and the scanner program left open after it ends when ZInT quits; a scan the document refuses, saved over an image of the user's, leaves that image as it was on every answer to the refusal, and the next start puts back a file a killed run left set aside; a quit or SIGTERM while the Scanning dialog waits ends ZInT and the scanner program; a temporary folder that is a link to a folder of the user's keeps every byte there at a start and takes the scan.
//
// A key or a click that brings a window goes again after a few seconds when nothing came, as a person presses again; a test that fails says what was on the screen.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "services/app_folders.h"
#include "services/temporary_files.h"
#include "tests/app/support/scratch_folder.h"
#include "tests/app/support/zint_program.h"
#include "tests/support/file_text.h"
#include "tests/support/x11_windows.h"
#include "toolkit/base/folders.h"

namespace fs = std::filesystem;

namespace {

class ScanningXvfb : public ZintProgram, public ::testing::WithParamInterface<XvfbSession> {
 protected:
  // The server, the window manager when the session asks for one, the
  // program's home with the preferences given, and the scanner; false when
  // a tool is missing.
  bool Begin(const std::string& preferences) {
    server_ = std::make_unique<Xvfb>();
    if (!server_->ok() || xdotool_.empty() || import_.empty()) return false;
    d_ = server_->display();
    const fs::path prefs = root_ / "home/config/Velmar Preferences";
    fs::create_directories(prefs);
    std::ofstream(prefs / "ZintPref.cfg") << "DebutConfig\nSplashScreen 0\nAccicheQualiteNllePage 0\n"
                                          << preferences << "FinConfig\n";
    // SANE's test backend alone: one scanner, a 51 mm bed showing a grid.
    const fs::path sane = root_ / "sane";
    fs::create_directories(sane);
    std::ofstream(sane / "dll.conf") << "test\n";
    std::ofstream(sane / "test.conf") << "number_of_devices 1\ntest-picture \"Grid\"\nresolution_min 1.0\n"
                                         "resolution_max 1200.0\nresolution_quant 1.0\ngeometry_min 0.0\n"
                                         "geometry_max 51.0\ngeometry_quant 0.0\n";
    Environment(d_);
    const char* before = std::getenv("SANE_CONFIG_DIR");
    saved_.emplace_back("SANE_CONFIG_DIR", before ? std::optional<std::string>(before) : std::nullopt);
    setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
    return !GetParam().windowManager || (wm_ = WindowManagerStarted()) != nullptr;
  }
  // ZInT on a page of the test's own: its page window (empty when it never
  // came; its standard error then goes to the test's output).
  std::string StartOnPage() {
    fs::create_directories(root_ / "pages");
    const fs::path page = root_ / "pages/anna-magdalena-05.png";
    fs::copy_file(std::string(ZINT_TEST_DATA) + "/recognition/anna-magdalena-05.png", page,
                  fs::copy_options::overwrite_existing);
    zint_ = std::make_unique<Child>(std::vector<std::string>{ZINT_PROGRAM, page.string()}, std::vector<std::string>{},
                                    true, (root_ / "stderr.txt").string());
    if (!zint_->started()) return {};
    const std::string window = PageWindow(d_);
    if (window.empty()) ADD_FAILURE() << "no page window; ZInT said:\n" << ReadFileText(root_ / "stderr.txt");
    return window;
  }
  // The one window whose name matches, once it is there (empty at the bound).
  std::string WaitFor(const std::string& name) {
    std::vector<std::string> ids;
    WaitUntil([&] { return (ids = Windows(xdotool_, d_, name)).size() == 1; }, 100);
    return ids.size() == 1 ? ids[0] : std::string();
  }
  // Acquisition > Scan Pages (the second item the keys reach: the scanner's
  // own items are off), chosen once, until the scanner program shows its
  // window, its scanner's session open: that window (empty at the bound).
  // (Chosen once the scanner program of a scan before has gone: one that
  // ends with its scan may still be ending, and its window is none.)
  std::string Scan() {
    if (!WaitUntil([&] { return Windows(xdotool_, d_, "^Rexton").empty(); }, 100)) return {};
    std::string rexton;
    MenuItem(d_, 168, 12, 2, [&] { return !(rexton = Only("^Rexton: ")).empty(); });
    return rexton;
  }
  // Return presses the scanner program's Scan button, again while no scan
  // comes, each time to the scanner program's window as it is then (none:
  // no press); once the file is there, ZInT asks where to save the page:
  // that save panel, once it is on the screen (made and not yet shown, it
  // takes no keyboard).
  std::string ScanToChooser() {
    return UntilWindow(
        d_,
        [&] {
          if (const std::string rexton = Only("^Rexton: "); !rexton.empty()) Keys(d_, rexton, "Return");
        },
        [&] {
          const std::vector<std::string> ids =
              ToolLines({xdotool_, "search", "--onlyvisible", "--name", "^File name :$"}, d_);
          return ids.size() == 1 ? ids[0] : std::string();
        });
  }
  // The scan kept under the name the save panel proposed, the document's
  // second page: its path in the documents folder once it is there whole
  // (empty at the bound).
  fs::path SavedScan() {
    fs::path saved;
    WaitUntil([&] {
      for (const auto& entry : fs::recursive_directory_iterator(root_ / "home/Documents"))
        if (entry.path().filename() == "page-2.png") saved = entry.path();
      return !saved.empty();
    }, 200);
    return !saved.empty() && WaitForFiles({saved}, TestMillisecondsLeft()) ? saved : fs::path();
  }
  // Quits, and does not save the document the page was added to: "Don't
  // Save" stands left of Cancel in the save question. (Ctrl+Q again while
  // no question comes; a ZInT that ended instead says so at once.) ZInT's
  // exit status; -1 when no question came (a failure says so, with what the
  // screen showed, the scanner program `pid` among it).
  int QuitWithoutSaving(const std::string& page, int pid) {
    std::string question;
    Until(
        d_, [&] { Keys(d_, page, "ctrl+q"); }, [&] { return !(question = Alert()).empty() || !zint_->Running(); });
    if (question.empty()) {
      ADD_FAILURE() << "the save question" << State(pid);
      return -1;
    }
    int status = -1;
    Until(
        d_,
        [&] {
          if (Geometry(xdotool_, d_, question).w > 0) ClickIn(d_, question, 310, 90);
        },
        [&] { return (status = zint_->Wait(0)) != -1; });
    return status;
  }
  // A visible window of ZInT of an alert's size: the save question, a
  // refusal, GTK's question whether to replace a file.
  std::string Alert() { return ProgramWindowSized(d_, 400, 700, 100, 200); }
  // What ZInT shows, for a failure's message (its end, when it has ended):
  // first what it did, the end of its log and of the scanner program's
  // journal (a long failure's log is shortened in its middle), then the
  // screen, its windows, the one with the keyboard, its threads, the window
  // manager's and the scanner program's (`rexton`, when known), and the end
  // of its standard error.
  std::string State(int rexton = 0) {
    std::vector<std::pair<std::string, pid_t>> others;
    if (wm_) others.emplace_back("openbox", wm_->pid());
    if (rexton > 0) others.emplace_back("the scanner program", rexton);
    const std::string ended =
        zint_ && !zint_->Running() ? "\nZInT has ended, status " + std::to_string(zint_->Wait(0)) : "";
    const fs::path config = root_ / "home/config";
    std::string journal;
    for (const fs::path& folder : ScannerFolders()) journal += LastLines(folder / "Rexton.log", 6);
    return ended + "\nthe end of its log (and the scanner program's):\n" + LastLines(config / "LogKivo.txt", 12) +
           "the end of the scanner program's journal:\n" + journal +
           ProgramState(d_, zint_ ? zint_->pid() : -1, root_ / "stderr.txt", "state.png", others);
  }
  // The folders made for scans in ZInT's temporary folder (through a link
  // to it too): where the scanner program writes.
  std::vector<fs::path> ScannerFolders() const {
    std::vector<fs::path> folders;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_ / "home/config/Velmar Preferences/Temporary", error))
      if (entry.path().filename().string().rfind("Scan-", 0) == 0 && entry.is_directory())
        folders.push_back(entry.path());
    return folders;
  }
  // The scan the scanner program wrote, there once ZInT asks where to save
  // it: its path, or empty.
  fs::path ScanWritten() const {
    for (const fs::path& folder : ScannerFolders())
      if (fs::exists(folder / "VelmarScanFile.tmp")) return folder / "VelmarScanFile.tmp";
    return {};
  }
  // The last `count` lines of a file (none when there is no file).
  static std::string LastLines(const fs::path& file, size_t count) {
    std::istringstream in(ReadFileText(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string end;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) end += lines[i] + "\n";
    return end;
  }
  std::string Only(const std::string& name) {
    const std::vector<std::string> ids = Windows(xdotool_, d_, name);
    return ids.size() == 1 ? ids[0] : std::string();
  }
  ScreenBox Frame(const std::string& window) { return FrameOnScreen(d_, std::stoul(window)); }
  static bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
  // The process that shows the window (from its _NET_WM_PID), 0 when unknown.
  int ProcessOf(const std::string& window) {
    const std::vector<std::string> lines = ToolLines({xdotool_, "getwindowpid", window}, d_);
    return lines.empty() ? 0 : std::atoi(lines[0].c_str());
  }
  // True once the process has ended (gone, or ended and not yet reaped).
  static bool Ended(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return true;
    const size_t end = line.rfind(')');
    return end != std::string::npos && line.compare(end, 3, ") Z") == 0;
  }

  // Stopped in the order opposite to this: ZInT, the window manager, the server.
  std::unique_ptr<Xvfb> server_;
  std::unique_ptr<Child> wm_;
  std::unique_ptr<Child> zint_;
  std::string d_;
};

// The scanner program comes clear of the menu bar and of the Scanning
// dialog; a click on the page window leaves it in front of ZInT's windows;
// the dialog's Cancel ends it.
TEST_P(ScanningXvfb, TheScannerProgramStandsClearAndInFrontAndGoesWithTheCancel) {
  if (!Begin("")) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const std::string page = StartOnPage();
  ASSERT_FALSE(page.empty());
  const std::string rexton = Scan();
  ASSERT_FALSE(rexton.empty()) << "the scanner program's window; ZInT said:\n" << ReadFileText(root_ / "stderr.txt");
  const std::string dialog = WaitFor("^Scanning$");
  const std::string bar = WaitFor("^Menu bar$");
  ASSERT_FALSE(dialog.empty());
  ASSERT_FALSE(bar.empty());
  const int pid = ProcessOf(rexton);
  ASSERT_GT(pid, 0);
  const ScreenBox r = Frame(rexton);
  EXPECT_FALSE(Overlap(r, Frame(bar))) << "clear of the menu bar: " << r.x << "," << r.y;
  EXPECT_FALSE(Overlap(r, Frame(dialog))) << "clear of the Scanning dialog";
  EXPECT_LE(r.y + r.h, 600);

  // A click on the page window, away from the scanner program's: the page
  // window (raised by a window manager, active) stays behind it.
  const ScreenBox p = Frame(page);
  ClickAt(d_, p.x + p.w - 40, p.y + 60);
  EXPECT_TRUE(WaitUntil([&] { return StandsAbove(d_, std::stoul(rexton), std::stoul(page)); }, 100))
      << "the scanner program stays in front of the page window";
  const std::string shot = (root_ / "in-front.png").string();
  RunTool({import_, "-window", "root", "png32:" + shot}, d_);

  // The Scanning dialog (shown again now that ZInT is active): its Cancel
  // button, 56 pixels left of its right edge and 26 above its bottom.
  ASSERT_TRUE(WaitUntil([&] { return WindowOnScreen(d_, std::stoul(dialog)).w > 0 && !Only("^Scanning$").empty(); }));
  const ScreenBox s = WindowOnScreen(d_, std::stoul(dialog));
  // (Clicked again while the dialog stays: a click it did not take.)
  EXPECT_TRUE(Until(
      d_,
      [&] {
        if (!Only("^Scanning$").empty()) ClickAt(d_, s.x + s.w - 57, s.y + s.h - 27);
      },
      [&] { return Ended(pid); }))
      << "the scanner program ends with the Cancel" << State(pid);
  EXPECT_TRUE(WaitUntil([&] { return Windows(xdotool_, d_, "^Rexton").empty(); })) << "its windows go";
  EXPECT_EQ(Quit(*zint_, d_, page), 0);
}

// ZInT asks for black and white at first (its default) and leaves the
// scanner program open after the scan: the first scan is a one-bit page,
// and the scanner program ends when ZInT quits.
TEST_P(ScanningXvfb, ABlackAndWhiteScanBecomesAPageAndTheScannerProgramEndsWithZInT) {
  if (!Begin("CloseRexton 0\nScanMode 0\nFileType \"png\"\n")) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const std::string page = StartOnPage();
  ASSERT_FALSE(page.empty());
  const std::string rexton = Scan();
  ASSERT_FALSE(rexton.empty()) << "the scanner program's window";
  const int pid = ProcessOf(rexton);
  ASSERT_GT(pid, 0);
  const std::string chooser = ScanToChooser();
  ASSERT_FALSE(chooser.empty()) << "the scan arrived" << State(pid);
  // Return keeps the name proposed (again while the panel stays).
  KeysUntilClosed(d_, chooser, "^File name :$", {{"key", "Return"}});
  const fs::path saved = SavedScan();
  ASSERT_FALSE(saved.empty()) << "the scan saved as the document's second page" << State(pid);
  // The PNG header: width, height, then its bit depth and colour type.
  std::ifstream png(saved, std::ios::binary);
  unsigned char header[26] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  EXPECT_EQ(header[24], 1) << "one bit a pixel: black and white, not the grey of a refusal";
  EXPECT_EQ(header[25], 0) << "grey";
  EXPECT_FALSE(Ended(pid)) << "the scanner program stays open for the next scan";
  EXPECT_EQ(QuitWithoutSaving(page, pid), 0) << "ZInT quits" << State(pid);
  EXPECT_TRUE(WaitUntil([&] { return Ended(pid); })) << "the scanner program ends with ZInT";
}

// A scan the document refuses, saved over an image of the user's that is no
// page: the refusal is said while that image stands as it was, and it keeps
// its bytes on every answer, OK, Escape, or ZInT ended by SIGTERM while the
// refusal is up (a logout). The next start leaves it so, and puts back a
// file of the user's that a killed run had set aside.
TEST_P(ScanningXvfb, ARefusedScanLeavesTheUsersImageAsItWasOnEveryAnswer) {
  if (!Begin("CloseRexton 1\nScanMode 1\nFileType \"png\"\n")) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  std::string page = StartOnPage();
  ASSERT_FALSE(page.empty());
  const fs::path pages = root_ / "pages", score = pages / "score.png";
  fs::copy_file(std::string(ZINT_TEST_DATA) + "/recognition/anke.png", score, fs::copy_options::overwrite_existing);
  const std::string original = ReadFileText(score);
  // Whether the user's image has its bytes; what it holds otherwise, for the
  // failure's message.
  const auto asOriginal = [&]() -> ::testing::AssertionResult {
    const std::string now = ReadFileText(score);
    if (now == original) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "score.png holds " << now.size() << " bytes (\""
                                         << now.substr(0, 12) << "\"), not the user's " << original.size();
  };
  const auto folder = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pages)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::vector<std::string> asItWas{"anna-magdalena-05.png", "score.png"};
  const fs::path temporary = root_ / "home/config/Velmar Preferences/Temporary";
  for (const std::string answer : {"OK", "Escape", "SIGTERM"}) {
    SCOPED_TRACE(answer);
    const std::string rexton = Scan();
    ASSERT_FALSE(rexton.empty()) << "the scanner program's window" << State();
    // (Looked at once ZInT has gone on to the next scan: done with the one
    // before.)
    EXPECT_TRUE(asOriginal()) << "the user's image after the answer before";
    EXPECT_EQ(folder(), asItWas);
    const std::string chooser = ScanToChooser();
    ASSERT_FALSE(chooser.empty()) << "the scan arrived" << State();
    // The scan, there once ZInT asks where to save it, made one no page can
    // be read from.
    const fs::path written = ScanWritten();
    ASSERT_FALSE(written.empty()) << "the scan in a folder made for it in the temporary folder";
    std::ofstream(written, std::ios::binary | std::ios::trunc) << "not an image";
    // The user's image named in the panel, then Return until the panel
    // closes: to GTK's question whether to replace it once that shows
    // (Replace), to the panel until then. Each press goes to the window as
    // it is then: a question seen once may have gone before the press, and
    // the name's completion may take a Return.
    ASSERT_TRUE(WaitUntil([&] { return RunTool({xdotool_, "windowfocus", "--sync", chooser}, d_) == 0; }, 200))
        << "the save panel takes the keyboard" << State();
    RunTool({xdotool_, "key", "ctrl+a"}, d_);
    RunTool({xdotool_, "type", "--delay", "5", score.string()}, d_);
    const auto closed = [&] { return GoneWithin(d_, chooser, "^File name :$", 0); };
    std::string replace;
    EXPECT_TRUE(Until(
        d_,
        [&] {
          // (The panel looked at after the question: a window of an
          // alert's size found while the panel stays is no refusal, which
          // shows only once the panel has gone.)
          const std::string question = Alert();
          if (closed()) return;
          if (RunTool({xdotool_, "windowfocus", "--sync", question.empty() ? chooser : question}, d_) != 0) return;
          RunTool({xdotool_, "key", "Return"}, d_);
          if (!question.empty()) replace = question;
        },
        closed, 1000, 3000))
        << "the panel closes" << State();
    EXPECT_FALSE(replace.empty()) << "GTK asked whether to replace the image";
    std::string refusal;
    ASSERT_TRUE(WaitUntil([&] { return !(refusal = Alert()).empty() && refusal != replace; }, 200))
        << "the refusal" << State();
    EXPECT_TRUE(asOriginal()) << "the user's image while the refusal is up";
    EXPECT_EQ(folder(), asItWas) << "nothing set aside, nothing beside it";
    if (answer == "SIGTERM") {
      kill(zint_->pid(), SIGTERM);
      EXPECT_EQ(zint_->Wait(), -1) << "ended by the signal";
      EXPECT_TRUE(asOriginal()) << "the user's image once ZInT has ended";
      EXPECT_EQ(folder(), asItWas);
    } else {
      // OK: its button, 56 pixels left of its right edge and 26 above its
      // bottom (of its size at the click); Escape. Again while the refusal
      // stays.
      EXPECT_TRUE(Until(
          d_,
          [&] {
            const WindowBox b = Geometry(xdotool_, d_, refusal);
            if (b.w == 0) return;
            if (answer == "OK") ClickIn(d_, refusal, b.w - 56, b.h - 26);
            else Keys(d_, refusal, "Escape");
          },
          [&] { return Alert().empty(); }))
          << "the refusal answered" << State();
    }
  }

  // A run killed while another image of the user's stood aside, a scan in
  // its place: the next start puts it back.
  const fs::path earlier = pages / "earlier.png";
  std::ofstream(earlier, std::ios::binary) << "the user's earlier image";
  EXPECT_EXIT(
      {
        if (KivoChdir(temporary.c_str()) != 0) std::exit(2);
        KivoGetVolAndDir(&DossiersApplication.Temporaire.volume, &DossiersApplication.Temporaire.dossier);
        FichierMisDeCote mis;
        if (!MetFichierDeCote(earlier.c_str(), &mis)) std::exit(3);
        std::ofstream(earlier, std::ios::binary) << "a scan";
        if (!NoteRemplacantMisDeCote(&mis)) std::exit(4);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  ASSERT_EQ(ReadFileText(earlier), "a scan");
  page = StartOnPage();
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(ReadFileText(earlier), "the user's earlier image") << "put back by the start";
  EXPECT_TRUE(asOriginal());
  asItWas.insert(asItWas.begin() + 1, "earlier.png");
  EXPECT_EQ(folder(), asItWas);
  EXPECT_EQ(Quit(*zint_, d_, page), 0);
}

// The temporary folder a link to a folder of the user's (scratch space moved
// to another disk), holding files and folders named as the program's: a
// start keeps every name and byte there and says nothing; a scan goes
// through that folder (the scanner program writes it there, it is judged in
// a folder made there) and becomes a page; once ZInT has quit, the folder
// holds what it held.
TEST_P(ScanningXvfb, ALinkedTemporaryFolderKeepsTheUsersFilesAndTakesTheScan) {
  if (!Begin("CloseRexton 1\nScanMode 0\nFileType \"png\"\n")) GTEST_SKIP() << "Xvfb, xdotool, import or openbox is missing";
  const fs::path mine = root_ / "scratch", temporary = root_ / "home/config/Velmar Preferences/Temporary";
  WriteUsersScratchFolder(mine);
  fs::remove_all(temporary);
  fs::create_directory_symlink(mine, temporary);
  const FolderContents before = ContentsOf(mine);
  const std::string page = StartOnPage();
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(ContentsOf(mine), before) << "the start keeps every name and byte";
  EXPECT_EQ(Alert(), "") << "and says nothing" << State();

  const std::string rexton = Scan();
  ASSERT_FALSE(rexton.empty()) << "the scanner program's window" << State();
  const int pid = ProcessOf(rexton);
  const std::string chooser = ScanToChooser();
  ASSERT_FALSE(chooser.empty()) << "the scan arrived" << State(pid);
  const fs::path written = ScanWritten();
  EXPECT_EQ(written.parent_path().parent_path(), temporary) << "written into a folder made for it";
  EXPECT_TRUE(fs::is_regular_file(mine / written.parent_path().filename() / "VelmarScanFile.tmp"))
      << "in the user's folder, through the link";
  KeysUntilClosed(d_, chooser, "^File name :$", {{"key", "Return"}});
  ASSERT_FALSE(SavedScan().empty()) << "the scan saved as the document's second page" << State(pid);
  EXPECT_EQ(QuitWithoutSaving(page, pid), 0) << "ZInT quits" << State(pid);
  EXPECT_EQ(ContentsOf(mine), before) << "the scan's files and folder gone, the user's as they were";
  EXPECT_TRUE(fs::is_symlink(temporary));
}

// The scanner program never outlives ZInT: Ctrl+Q while the Scanning dialog
// waits quits ZInT and ends the scan and the scanner program with it, and so
// does ZInT ended by SIGTERM; the folder made for the scan goes with the
// quit, and with the next start after SIGTERM. (What the window manager does plays no part:
// bare only.)
class ScanningEndXvfb : public ScanningXvfb {};

TEST_P(ScanningEndXvfb, AQuitOrSigtermDuringTheScanEndsTheScannerProgram) {
  if (!Begin("")) GTEST_SKIP() << "Xvfb, xdotool or import is missing";
  for (const bool signal : {false, true}) {
    SCOPED_TRACE(signal ? "SIGTERM" : "Ctrl+Q");
    const std::string page = StartOnPage();
    ASSERT_FALSE(page.empty());
    const std::string rexton = Scan();
    ASSERT_FALSE(rexton.empty()) << "the scanner program's window; ZInT said:\n" << ReadFileText(root_ / "stderr.txt");
    const int pid = ProcessOf(rexton);
    ASSERT_GT(pid, 0);
    const std::string dialog = WaitFor("^Scanning$");
    ASSERT_FALSE(dialog.empty());
    int status = -1;
    if (signal) {
      kill(zint_->pid(), SIGTERM);
      zint_->Wait(10000);
    } else {
      // (Again while the dialog stays: a press it did not take.)
      Until(
          d_,
          [&] {
            if (const std::string now = Only("^Scanning$"); !now.empty()) PressCtrlKey(d_, now, "q");
          },
          [&] { return (status = zint_->Wait(0)) != -1; });
      EXPECT_EQ(status, 0) << "ZInT quits" << State(pid);
    }
    // (It ends at once; a scanner program left running fails the test in
    // seconds.)
    bool ended = false;
    for (int i = 0; i < 200 && !(ended = Ended(pid)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(ended) << "the scanner program ends with ZInT";
    if (!ended) kill(pid, SIGTERM);
    zint_.reset();
    // The folder made for the scan goes with a quit; one that SIGTERM left
    // goes at the next start.
    if (!signal) {
      EXPECT_EQ(ScannerFolders(), std::vector<fs::path>{}) << "left by the quit";
    }
  }
  const std::string page = StartOnPage();
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(ScannerFolders(), std::vector<fs::path>{}) << "left by SIGTERM, after the next start";
  EXPECT_EQ(Quit(*zint_, d_, page), 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, ScanningEndXvfb, ::testing::Values(XvfbSession{"bare", false}), XvfbSessionName);

INSTANTIATE_TEST_SUITE_P(Sessions, ScanningXvfb,
                         ::testing::Values(XvfbSession{"bare", false}, XvfbSession{"openbox", true}),
                         XvfbSessionName);

}  // namespace
