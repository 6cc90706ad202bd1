// Test helper: windows on a test's X server as the server itself sees them.
#include "tests/support/x11_windows.h"

#include <X11/Xlib.h>

#include "toolkit/gtk/x11_top_level.h"

namespace {

// A connection for one question.
class Connection {
 public:
  explicit Connection(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
  ~Connection() {
    if (x_) XCloseDisplay(x_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const { return x_; }

 private:
  Display* x_;
};

// Xlib's default handler ends the process on a protocol error such as a window that is already
// gone. With this one installed the failing call returns 0 instead, which the callers test. The
// handler is process-wide and stays installed after the question is answered.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The root's child that holds the window (0 when it is gone).
Window TopLevel(Display* x, Window w) { return KivoX11TopLevelOf(x, w); }

// The window's attributes give a position relative to its parent, so its origin (0, 0) is
// translated to the root instead. Width and height come from the attributes. A failure at either
// call, or window 0, gives a fresh zero box rather than a half-filled one.
ScreenBox BoxOf(Display* x, Window w) {
  ScreenBox box;
  XWindowAttributes a{};
  Window child = 0;
  if (!w || !XGetWindowAttributes(x, w, &a) ||
      !XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &box.x, &box.y, &child))
    return ScreenBox{};
  box.w = a.width;
  box.h = a.height;
  return box;
}

}  // namespace

ScreenBox WindowOnScreen(const std::string& display, unsigned long window) {
  Connection c(display);
  if (!c.get()) return {};
  XSetErrorHandler(IgnoreErrors);
  return BoxOf(c.get(), window);
}

ScreenBox FrameOnScreen(const std::string& display, unsigned long window) {
  Connection c(display);
  if (!c.get()) return {};
  XSetErrorHandler(IgnoreErrors);
  return BoxOf(c.get(), TopLevel(c.get(), window));
}

// Compares the places of the two top-level windows among the root's children. With children {5, 9,
// 7}, window 7 at place 2 stands above window 5 at place 0. Two windows in the same top level have
// equal places, so the answer is false.
bool StandsAbove(const std::string& display, unsigned long a, unsigned long b) {
  Connection c(display);
  if (!c.get()) return false;
  XSetErrorHandler(IgnoreErrors);
  const Window topA = TopLevel(c.get(), a), topB = TopLevel(c.get(), b);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!topA || !topB || !XQueryTree(c.get(), DefaultRootWindow(c.get()), &root, &parent, &children, &n)) return false;
  int placeA = -1, placeB = -1;
  // Bottom first.
  for (unsigned int i = 0; i < n; ++i) {
    if (children[i] == topA) placeA = static_cast<int>(i);
    if (children[i] == topB) placeB = static_cast<int>(i);
  }
  if (children) XFree(children);
  return placeA >= 0 && placeB >= 0 && placeA > placeB;
}
