// A small program for the end-to-end placement test: a document window placed by the program right after it shows, while events wait, and what its record and the screen say of its frame.
//
// Shows the window at its first frame and prints "SHOWN <xid> <frame>";
// then, without reading an event for the milliseconds of its argument (the
// test sends its events meanwhile), places it at its second frame and
// prints "PLACED <frame>". Then each key "r" prints "FRAME <record frame>
// <screen frame>", a key "s" makes the window 20 points wider and 10
// higher from the program. A frame is "left top right bottom" in global
// coordinates. A quit request, or 30 seconds, ends it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/ui/probe/probe_support.h"
#include "toolkit/base/clock.h"
#include "toolkit/gtk/native_windows.h"
#include "toolkit/ui/windows.h"

namespace {

void PrintFrame(const Rect& r) { std::printf(" %d %d %d %d", r.left, r.top, r.right, r.bottom); }

void Report(WindowPtr w, const char* what, bool screen) {
  Rect record;
  KivoGetNativeWindowFrame(w, &record);
  std::printf("%s", what);
  PrintFrame(record);
  if (screen) {
    Rect native;
    CocoaGetWindowRect(w->cocoaWindow, &native);
    PrintFrame(native);
  }
  std::printf("\n");
  std::fflush(stdout);
}

int ProbeMain(int16_t argc, char** argv) {
  const int delay = argc > 1 ? std::atoi(argv[1]) : 0;
  ProbeStartHandDrawn();

  // Created hidden, placed, then shown, as the page window is.
  const Rect bounds{100, 100, 400, 300};
  WindowPtr doc = KivoNewWindowRecord(nullptr, &bounds, "Placed", false, 8, kInFrontOfAll, true, 0, 8);
  if (!doc || !doc->cocoaWindow) {
    std::puts("no native window");
    return 3;
  }
  MoveWindow(doc, 150, 60, false);
  SizeWindowImpl(doc, 300, 250, true);
  ShowWindow(doc);
  std::printf("SHOWN %lu", KivoGtkWindowXid(KivoGtkNativeWidget(doc->cocoaWindow)));
  Report(doc, "", false);
  usleep(static_cast<useconds_t>(delay) * 1000);
  MoveWindow(doc, 40, 40, false);
  SizeWindowImpl(doc, 500, 400, true);
  Report(doc, "PLACED", false);

  int status = 1;
  for (uint32_t start = TickCount(); TickCount() - start < 30 * 60;) {
    EventRecord e;
    if (!WaitNextEvent(everyEvent, &e, 2, nullptr)) continue;
    if (e.what == updateEvt) {
      auto* w = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e.message));
      BeginUpdate(w);
      EndUpdate(w);
    } else if (e.what == keyDown && (e.message & 0xFF) == 'r') {
      Report(doc, "FRAME", true);
    } else if (e.what == keyDown && (e.message & 0xFF) == 's') {
      Rect content;
      KivoGetWindowContentRect(doc, &content);
      SizeWindowImpl(doc, static_cast<int16_t>(content.right - content.left + 20),
                     static_cast<int16_t>(content.bottom - content.top + 10), true);
    } else if (ProbeQuitRequest(e)) {
      status = 0;
      break;
    }
  }
  DisposeWindow(doc);
  ProbeShutDown();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return KivoMain(argc, argv, ProbeMain); }
