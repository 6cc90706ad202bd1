// End to end under Xvfb, bare and under openbox: the desktop's close requests go through each window's own close and ZInT then quits cleanly; the stacking follows the toolkit's layers after an activation, so that a click lands where the user sees it; windows that hide on deactivation leave and come back; the save question stands on top and answers keys; Hide and Show All; minimising and restoring from outside; a resize from outside lays the page window out again; the menu bar stays where it stands and follows the screen's width.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/support/zint_program.h"
#include "tests/gtk/support/xvfb_server.h"
#include "tests/support/screenshot_diff.h"
// Last: its macros clash with names of the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "toolkit/gtk/x11_top_level.h"

namespace fs = std::filesystem;

namespace {

// Waits for the condition, polling, at most `milliseconds` by the clock (by
// default the test's whole bound: no shorter wait decides an outcome).
bool Eventually(const std::function<bool()>& condition, int milliseconds = -1) {
  const int bound = milliseconds < 0 ? TestMillisecondsLeft() : std::min(milliseconds, TestMillisecondsLeft());
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Does `act` until `done` holds, again whenever it has not after a while (an
// event the program was too busy to see, or sent before it listened, is
// lost); false when it never holds within the test's bound.
bool Retried(const std::function<void()>& act, const std::function<bool()>& done) {
  for (int attempt = 0; TestMillisecondsLeft() > 0; ++attempt) {
    act();
    if (Eventually(done, attempt == 0 ? 8000 : 20000)) return true;
  }
  return false;
}

// A connection of the test's own to the server, for what xdotool cannot
// tell: the stacking, the close requests a window manager or a task bar
// sends, a pixel of the screen.
class XServer {
 public:
  explicit XServer(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    // A window gone meanwhile is an answer, not the end of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XServer() {
    if (x_) XCloseDisplay(x_);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool ok() const { return x_ != nullptr; }

  // The window's ancestor under the root: its window manager frame, or itself.
  Window TopLevelOf(const std::string& id) { return KivoX11TopLevelOf(x_, std::stoul(id)); }
  // The top-level window the user sees at a point of the screen.
  Window TopLevelAt(int h, int v) {
    int dh = 0, dv = 0;
    Window child = 0;
    const Window root = DefaultRootWindow(x_);
    XTranslateCoordinates(x_, root, root, h, v, &dh, &dv, &child);
    return child;
  }
  bool Viewable(const std::string& id) {
    XWindowAttributes a{};
    XSync(x_, False);
    return XGetWindowAttributes(x_, std::stoul(id), &a) && a.map_state == IsViewable;
  }
  // The ICCCM close request a window manager sends (Alt+F4, a title bar's
  // close button).
  void DeleteRequest(const std::string& id) {
    const Window w = std::stoul(id);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, w, False, NoEventMask, &e);
    XFlush(x_);
  }
  // A task bar's Close, through the window manager.
  void NetCloseRequest(const std::string& id) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = std::stoul(id);
    e.xclient.message_type = XInternAtom(x_, "_NET_CLOSE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;  // from a pager or task bar
    XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(x_);
  }
  // The window a dialog is transient for ("0" for none).
  std::string TransientFor(const std::string& id) {
    Window parent = 0;
    if (!XGetTransientForHint(x_, std::stoul(id), &parent)) parent = 0;
    return std::to_string(parent);
  }
  bool WindowManagerRuns() {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(x_, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty(x_, DefaultRootWindow(x_), check, 0, 1, False, AnyPropertyType, &type,
                                          &format, &n, &after, &data) == Success &&
                       n == 1;
    if (data) XFree(data);
    return found;
  }
  // The screen's colour at a point, 0xRRGGBB.
  unsigned long Pixel(int h, int v) {
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), h, v, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
  }

 private:
  Display* x_;
};

bool Reddish(unsigned long rgb) { return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) < 150; }

// Points of the 800 x 600 screen as ZInT arranges it at start (the menu bar
// along the top, the page list at the left, the page window beside it, the
// tool palette over both).
constexpr int kMenuApplicationH = 24, kMenuFileH = 64, kMenuTitleV = 12;
constexpr int kHideItemV = 88, kShowAllItemV = 138, kQuitItemV = 164, kPreferencesItemV = 214;
constexpr int kOverlapH = 60, kOverlapV = 120;       // the palette over the first page's icon
constexpr int kFirstIconH = 55, kFirstIconV = 80;     // the part of that icon the palette leaves
constexpr int kListCloseH = 13, kPageCloseH = 133, kCloseBoxV = 35;

// ZInT run by a test, with a window manager of its own or none.
class WindowLifeProgram : public ZintProgram {
 protected:
  void TearDown() override {
    openbox_.reset();
    ZintProgram::TearDown();
  }
  // The server, the program's environment (a GTK critical ends the program:
  // its status then tells), openbox when asked; false (with the test
  // skipped) when a tool is missing.
  bool Prepare(bool windowManager) {
    if (!server_.ok()) {
      skip_ = "Xvfb is missing";
      return false;
    }
    if (xdotool_.empty() || import_.empty()) {
      skip_ = "xdotool or ImageMagick's import is missing";
      return false;
    }
    Environment(server_.display());
    // The tool palette kept over the page list's first icon, where these
    // scenarios need a floating window over a document window.
    fs::create_directories(root_ / "home/config/Velmar Preferences");
    std::ofstream(root_ / "home/config/Velmar Preferences/ZInTPalettes.cfg")
        << "DebutPage\nAirePaletteOutil 36 88 436 168\nFinPage\n";
    const char* before = std::getenv("G_DEBUG");
    saved_.emplace_back("G_DEBUG", before ? std::optional<std::string>(before) : std::nullopt);
    setenv("G_DEBUG", "fatal-criticals", 1);
    x_ = std::make_unique<XServer>(server_.display());
    if (!x_->ok()) {
      skip_ = "no connection to the X server";
      return false;
    }
    if (windowManager) {
      const std::string openbox = FindProgram("openbox");
      if (openbox.empty()) {
        skip_ = "openbox is missing";
        return false;
      }
      openbox_ = std::make_unique<Child>(std::vector<std::string>{openbox}, std::vector<std::string>{}, true);
      if (!openbox_->started() || !Eventually([&] { return x_->WindowManagerRuns(); })) {
        skip_ = "openbox does not start";
        return false;
      }
    }
    wm_ = windowManager;
    return true;
  }
  const std::string& d() const { return server_.display(); }
  // The visible window of the program of that size (the palette 410 x 80,
  // the alert), empty when there is none.
  std::string ProgramWindowSized(int wMin, int wMax, int hMin, int hMax) {
    return ZintProgram::ProgramWindowSized(d(), wMin, wMax, hMin, hMax);
  }
  std::string Palette() { return ProgramWindowSized(400, 420, 80, 80); }
  std::string Question() { return ProgramWindowSized(400, 700, 100, 200); }
  std::string One(const std::string& title) {
    const auto ids = Windows(xdotool_, d(), title);
    return ids.size() == 1 ? ids[0] : std::string();
  }
  // (Past the test's bound the tools answer nothing: no window is gone then.)
  bool Gone(const std::string& title, int milliseconds = -1) {
    return Eventually([&] { return Windows(xdotool_, d(), title).empty(); }, milliseconds) &&
           TestMillisecondsLeft() > 0;
  }
  // The desktop's close: bare, the ICCCM request a window manager would
  // send; under openbox, Alt+F4 on the window it activates, or a task bar's
  // Close.
  void CloseRequest(const std::string& id, bool byKey = false) {
    if (!wm_) {
      x_->DeleteRequest(id);
    } else if (byKey) {
      Focus(id);
      RunTool({xdotool_, "key", "alt+F4"}, d());
    } else {
      x_->NetCloseRequest(id);
    }
  }
  // The desktop's close of the window titled `title`, true once it is gone.
  // Under openbox Alt+F4 goes again while the window stays, as a person
  // presses it again: a key pressed before the window manager has given the
  // window the keyboard closes the window that had it, or none (a page
  // window behind a modal dialog takes no close).
  bool ClosedBy(const std::string& id, const std::string& title, bool byKey = false) {
    do CloseRequest(id, byKey);
    while (wm_ && byKey && !Gone(title, 5000) && TestMillisecondsLeft() > 0);
    return Gone(title);
  }
  // The keyboard to a window: through the window manager when one runs.
  void Focus(const std::string& id) {
    RunTool({xdotool_, wm_ ? "windowactivate" : "windowfocus", "--sync", id}, d());
  }
  // Clicks a menu's title, waits for the menu, then clicks its item.
  bool ChooseMenuItem(int titleH, int itemH, int itemV) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Window under = x_->TopLevelAt(itemH, itemV);
      RunTool({xdotool_, "mousemove", "--sync", std::to_string(titleH), std::to_string(kMenuTitleV), "click", "1"},
              d());
      if (Eventually([&] { return x_->TopLevelAt(itemH, itemV) != under; }, 3000)) {
        RunTool({xdotool_, "mousemove", "--sync", std::to_string(itemH), std::to_string(itemV), "click", "1"}, d());
        return true;
      }
      RunTool({xdotool_, "key", "Escape"}, d());
    }
    return false;
  }
  // ZInT started on the pages, its windows found; null when it does not
  // stand (a tool missing: skip_ says which).
  std::unique_ptr<Child> Start(bool windowManager, const std::vector<std::string>& pages) {
    if (!Prepare(windowManager)) return nullptr;
    std::vector<std::string> args{ZINT_PROGRAM};
    args.insert(args.end(), pages.begin(), pages.end());
    auto zint = std::make_unique<Child>(args, std::vector<std::string>{}, true, (root_ / "zint-errors.txt").string());
    EXPECT_TRUE(zint->started());
    FindWindows();
    if (!zint->started() || HasFailure()) return nullptr;
    return zint;
  }
  // The program's windows once it stands: the page window beside the page
  // list, the tool palette over both, the menu bar along the top.
  void FindWindows() {
    page_ = PageWindow(d());
    ASSERT_FALSE(page_.empty()) << "the page window";
    list_ = One("^Pages$");
    ASSERT_FALSE(list_.empty()) << "the page list";
    ASSERT_TRUE(Eventually([&] { return !(palette_ = Palette()).empty(); })) << "the tool palette";
    bar_ = One("^Menu bar$");
    ASSERT_FALSE(bar_.empty()) << "the menu bar";
  }
  // The scenario: the pages ZInT opens (a missing tool: skip_ says which),
  // then its steps once ZInT stands.
  virtual std::vector<std::string> Pages() { return {ZINT_APP_DIR "/Demos/anna-magdalena-05.png"}; }
  virtual void Steps(Child& zint) = 0;
  void Run(bool windowManager) {
    const std::vector<std::string> pages = Pages();
    const auto started = skip_.empty() ? Start(windowManager, pages) : nullptr;
    if (!started) {
      if (!skip_.empty()) GTEST_SKIP() << skip_;
      return;
    }
    Steps(*started);
  }
  // ZInT > Quit ZInT, again while the program runs on: its exit status, -1
  // when it ran on to the test's bound.
  int QuitFromTheMenu(Child& zint) {
    int status = -1;
    while (status == -1 && zint.Running() && TestMillisecondsLeft() > 0) {
      ++quitTries_;
      if (ChooseMenuItem(kMenuApplicationH, 60, kQuitItemV)) ++quitMenusOpened_, status = zint.Wait(15000);
    }
    // (Ended between two tries: the status it ended with.)
    return status == -1 ? zint.Wait(0) : status;
  }
  // What a program that runs on past its quit shows, for the failure's
  // message: how often the menu opened for Quit, then its state (the screen,
  // its windows, its threads and the window manager's, the end of its
  // standard error).
  std::string StateOf(Child& zint) {
    std::vector<std::pair<std::string, pid_t>> others;
    if (openbox_) others.emplace_back("openbox", openbox_->pid());
    return "\nthe menu opened for Quit " + std::to_string(quitMenusOpened_) + " times of " +
           std::to_string(quitTries_) +
           ProgramState(d(), zint.pid(), root_ / "zint-errors.txt", "still-running.png", others);
  }

  Xvfb server_;
  std::unique_ptr<XServer> x_;
  std::unique_ptr<Child> openbox_;
  bool wm_ = false;
  std::string skip_;
  std::string page_, list_, palette_, bar_;
  int quitTries_ = 0, quitMenusOpened_ = 0;
};

// The page list, the tool palette, the Preferences dialog, the menu bar and
// the page window each get the desktop's close request.
class ClosedFromTheDesktop : public WindowLifeProgram {
 public:
  void Steps(Child& zint) override {
    const std::string &page = page_, &list = list_, &palette = palette_, &bar = bar_;

    // A modal dialog takes the request as its Cancel button.
    ASSERT_TRUE(ChooseMenuItem(kMenuFileH, 120, kPreferencesItemV));
    std::string preferences;
    ASSERT_TRUE(Eventually([&] { return !(preferences = One("^Preferences$")).empty(); })) << "File > Preferences";
    // The hint may reach the server a moment after the title.
    EXPECT_TRUE(Eventually([&] { return x_->TransientFor(preferences) == page; }))
        << "the dialog belongs to the page window, not " << x_->TransientFor(preferences);
    EXPECT_TRUE(ClosedBy(preferences, "^Preferences$", true)) << "closed as by its Cancel button";

    // The page list and the palette close as their close box closes them.
    EXPECT_TRUE(ClosedBy(list, "^Pages$", true));
    CloseRequest(palette);
    EXPECT_TRUE(Eventually([&] { return Palette().empty(); })) << "the palette closed";

    // The menu bar ignores it: the page window's request, handled after it,
    // closes the page window while the bar stays.
    CloseRequest(bar);
    CloseRequest(page);
    EXPECT_TRUE(Gone("^ZInT - ")) << "the page window closed";
    EXPECT_TRUE(x_->Viewable(bar)) << "the menu bar stays";

    const int status = QuitFromTheMenu(zint);
    EXPECT_EQ(status, 0) << "ZInT quits with status 0, without a GTK critical or a leak report"
                         << (status == -1 ? StateOf(zint) : "");
  }
};

TEST_F(ClosedFromTheDesktop, BareEachWindowClosesAsItsOwnCloseAndTheProgramQuitsCleanly) { Run(false); }
TEST_F(ClosedFromTheDesktop, UnderOpenboxEachWindowClosesAsItsOwnCloseAndTheProgramQuitsCleanly) { Run(true); }

// Another program takes the keyboard: the palette leaves the screen; back
// in ZInT it stands again above the page list, so a click where the two
// overlap goes to the palette the user sees, and a click on the part of the
// first page's icon it leaves shows that page. The save question then opens
// on top of everything and answers keys.
class StackingOnTheScreen : public WindowLifeProgram {
 public:
  std::vector<std::string> Pages() override {
    if ((xlogo_ = FindProgram("xlogo")).empty()) {
      skip_ = "xlogo is missing";
      return {};
    }
    const fs::path pages = root_ / "pages";
    fs::create_directories(pages);
    for (const char* name : {"first.png", "second.png"})
      fs::copy_file(ZINT_APP_DIR "/Demos/anna-magdalena-05.png", pages / name, fs::copy_options::overwrite_existing);
    return {(pages / "first.png").string(), (pages / "second.png").string()};
  }
  void Steps(Child& zint) override {
    const std::string &page = page_, &palette = palette_;
    ASSERT_TRUE(Eventually([&] { return !One("second.png").empty(); })) << "the last page named is shown";

    EXPECT_TRUE(Eventually([&] { return x_->TopLevelAt(kOverlapH, kOverlapV) == x_->TopLevelOf(palette); }))
        << "at start the palette floats above the page list";

    // Another program is active: the floating palette leaves the screen.
    Child other({xlogo_, "-geometry", "200x200+500+300"}, {}, false);
    std::string logo;
    ASSERT_TRUE(Eventually([&] { return !(logo = One("^xlogo$")).empty(); }));
    Focus(logo);
    EXPECT_TRUE(Eventually([&] { return !x_->Viewable(palette); })) << "hidden while ZInT is in the background";

    // Back in ZInT: the palette again, above the page list.
    Focus(page);
    EXPECT_TRUE(Eventually([&] { return x_->Viewable(palette); })) << "back with ZInT";
    // (A window manager gives the palette shown again a new frame.)
    EXPECT_TRUE(Eventually([&] { return x_->TopLevelAt(kOverlapH, kOverlapV) == x_->TopLevelOf(palette); }))
        << "the palette the toolkit has in front stands in front";
    // (Clicked again while the page does not come: a click on the icon of
    // the page shown changes nothing.)
    EXPECT_TRUE(Retried(
        [&] {
          RunTool({xdotool_, "mousemove", "--sync", std::to_string(kFirstIconH), std::to_string(kFirstIconV), "click",
                   "1"},
                  d());
        },
        [&] { return !One("first.png").empty(); }))
        << "a click on page 1's icon shows page 1";
    other.Stop();

    // Backspace removes the page: ZInT > Quit asks whether to save, on top
    // of every window once the menu has closed, and Escape answers Cancel.
    Keys(d(), page, "BackSpace");
    ASSERT_TRUE(Eventually([&] { return !One("\\*$").empty(); })) << "the document changed";
    ASSERT_TRUE(ChooseMenuItem(kMenuApplicationH, 60, kQuitItemV));
    std::string question;
    ASSERT_TRUE(Eventually([&] { return !(question = Question()).empty(); }))
        << "the save question";
    const WindowBox q = Geometry(xdotool_, d(), question);
    EXPECT_TRUE(Eventually([&] { return x_->TopLevelAt(q.x + q.w / 2, q.y + q.h / 2) == x_->TopLevelOf(question); }))
        << "the question stands in front";
    EXPECT_TRUE(Eventually([&] { return x_->TransientFor(question) == list_; }))
        << "the alert belongs to the window in front, the page list, not " << x_->TransientFor(question);
    RunTool({xdotool_, "key", "Escape"}, d());
    EXPECT_TRUE(Eventually([&] { return !x_->Viewable(question); })) << "Escape answers it";
    EXPECT_FALSE(One("^ZInT - ").empty()) << "Cancel: ZInT goes on";

    // Quit again, without saving: "Don't Save" stands left of Cancel.
    // (Ctrl+Q goes again only while no question stands; the click again
    // only while the question still stands.)
    ASSERT_TRUE(Retried([&] { Keys(d(), page, "ctrl+q"); }, [&] { return !(question = Question()).empty(); }));
    Retried([&] { ClickIn(d(), question, 310, 90); }, [&] { return !zint.Running() || !x_->Viewable(question); });
    EXPECT_EQ(zint.Wait(), 0) << "ZInT quits with status 0";
  }

 private:
  std::string xlogo_;
};

TEST_F(StackingOnTheScreen, BareTheToolkitsLayersStandOnTheScreenAfterAnActivation) { Run(false); }
TEST_F(StackingOnTheScreen, UnderOpenboxTheToolkitsLayersStandOnTheScreenAfterAnActivation) { Run(true); }

// Hide ZInT takes every window off the screen and Show All brings them back
// in their order; minimised and restored from outside, the page window hands
// the front to the page list and takes it back.
class HiddenAndShown : public WindowLifeProgram {
 public:
  void Steps(Child& zint) override {
    const std::string &page = page_, &list = list_, &palette = palette_, &bar = bar_;

    ASSERT_TRUE(ChooseMenuItem(kMenuApplicationH, 60, kHideItemV));
    EXPECT_TRUE(Eventually([&] { return !x_->Viewable(page) && !x_->Viewable(list) && !x_->Viewable(palette); }))
        << "Hide ZInT";
    EXPECT_TRUE(x_->Viewable(bar)) << "the menu bar stays, with Show All";
    ASSERT_TRUE(ChooseMenuItem(kMenuApplicationH, 60, kShowAllItemV));
    EXPECT_TRUE(Eventually([&] { return x_->Viewable(page) && x_->Viewable(list) && x_->Viewable(palette); }))
        << "Show All";
    EXPECT_TRUE(Eventually([&] { return x_->TopLevelAt(kOverlapH, kOverlapV) == x_->TopLevelOf(palette); }))
        << "in their order";
    EXPECT_TRUE(Eventually([&] { return Reddish(x_->Pixel(kPageCloseH, kCloseBoxV)); }))
        << "the page window active, as before";

    if (wm_) {
      RunTool({xdotool_, "windowminimize", "--sync", page}, d());
      EXPECT_TRUE(Eventually([&] { return Reddish(x_->Pixel(kListCloseH, kCloseBoxV)); }))
          << "the page list is the active window";
      Focus(page);
      EXPECT_TRUE(Eventually([&] { return Reddish(x_->Pixel(kPageCloseH, kCloseBoxV)); }))
          << "restored, the page window is active again";
      EXPECT_FALSE(Reddish(x_->Pixel(kListCloseH, kCloseBoxV)));
    }
    EXPECT_EQ(Quit(zint, d(), page), 0) << "ZInT quits with status 0";
  }
};

TEST_F(HiddenAndShown, BareHideAndShowAll) { Run(false); }
TEST_F(HiddenAndShown, UnderOpenboxHideShowAllMinimiseAndRestore) { Run(true); }

// Sized from outside, the page window is laid out as after a drag of its
// grow box. Without a window manager the menu bar cannot be dragged away,
// and it takes the width of a smaller screen.
class SizedFromOutside : public WindowLifeProgram {
 public:
  void Steps(Child& zint) override {
    const std::string &page = page_, &palette = palette_, &bar = bar_;

    // The palette away, the page window sized from outside: its scroll bars
    // and its tool bar follow the new size.
    CloseRequest(palette);
    ASSERT_TRUE(Eventually([&] { return Palette().empty(); }));
    RunTool({xdotool_, "windowsize", page, "450", "350"}, d());
    // A window manager applies the size when its turn comes.
    WindowBox sized{};
    ASSERT_TRUE(Eventually([&] {
      sized = Geometry(xdotool_, d(), page);
      return sized.w == 450 && sized.h == 350;
    })) << "the window takes the size asked: " << sized.w << "x" << sized.h;
    EXPECT_TRUE(Eventually([&] { return x_->Pixel(sized.x + 8, sized.y + sized.h - 8) != 0xFFFFFF; }))
        << "the tool bar at the new bottom";
    // A window manager's frame lets the menu bar cover the window's top line.
    const std::string reference = std::string(ZINT_TEST_DATA) + "/../app/images/page-window-sized-from-outside-ref.png";
    const std::string shot = (root_ / "sized.png").string();
    const int allowed = wm_ ? sized.w : 0;
    int differing = -1;
    EXPECT_TRUE(Eventually([&] {
      differing = Shot(d(), page, shot) ? DifferingPixels(shot, reference) : -1;
      return differing >= 0 && differing <= allowed;
    })) << differing << " pixels differ, see " << shot;

    if (!wm_) {
      // A drag of the bar's empty part leaves it where it is.
      RunTool({xdotool_, "mousemove", "--sync", "700", "12", "mousedown", "1"}, d());
      RunTool({xdotool_, "mousemove", "--sync", "650", "200"}, d());
      RunTool({xdotool_, "mousemove", "--sync", "600", "300", "mouseup", "1"}, d());
      const WindowBox b = Geometry(xdotool_, d(), bar);
      EXPECT_EQ(b.x, 0);
      EXPECT_EQ(b.y, 0);
      // A smaller screen: the bar takes its width.
      const std::string xrandr = FindProgram("xrandr");
      if (!xrandr.empty()) {
        RunTool({xrandr, "--fb", "640x480"}, d());
        EXPECT_TRUE(Eventually([&] { return Geometry(xdotool_, d(), bar).w == 640; }))
            << "the menu bar follows the screen";
      }
    }
    EXPECT_EQ(Quit(zint, d(), page), 0) << "ZInT quits with status 0";
  }
};

TEST_F(SizedFromOutside, BareAResizeTheMenuBarAndASmallerScreen) { Run(false); }
TEST_F(SizedFromOutside, UnderOpenboxAResize) { Run(true); }

}  // namespace
