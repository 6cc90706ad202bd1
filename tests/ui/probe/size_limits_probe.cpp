// A small program for the end-to-end size-limit test: a document window with a grow box and a dialog without one on native windows, then the document sized to the limits given to its native window.
//
// Prints "READY <document xid> <dialog xid> <document insets l t r b>" once
// both are up (the test reads what they tell the window manager); then,
// each on the screen, "SIZE <width> <height>" of the document's native
// frame: after its minimum limit was applied, after its maximum one, and
// after a minimum asked while the window is disabled (no change). Then it
// ends.
#include <cstdio>

#include "tests/ui/probe/probe_support.h"
#include "toolkit/base/clock.h"
#include "toolkit/gtk/native_windows.h"
#include "toolkit/ui/windows.h"

namespace {

// Reads events for the ticks, so that GTK's requests reach the server.
void Turns(uint32_t ticks) {
  for (uint32_t start = TickCount(); TickCount() - start < ticks;) {
    EventRecord e;
    if (WaitNextEvent(everyEvent, &e, 1, nullptr) && e.what == updateEvt) {
      auto* w = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e.message));
      BeginUpdate(w);
      EndUpdate(w);
    }
  }
}

// The native frame's size once the server shows the one asked (10 s at most).
void PrintSizeOnceItIs(void* native, int width, int height) {
  Rect r{};
  for (uint32_t start = TickCount(); TickCount() - start < 600; Turns(1)) {
    CocoaGetWindowRect(native, &r);
    if (r.right - r.left == width && r.bottom - r.top == height) break;
  }
  std::printf("SIZE %d %d\n", r.right - r.left, r.bottom - r.top);
  std::fflush(stdout);
}

int ProbeMain(int16_t, char**) {
  ProbeStartHandDrawn();
  const Rect docBounds{100, 100, 300, 400};
  WindowPtr doc = KivoNewWindowRecord(nullptr, &docBounds, "Grows", true, 0, kInFrontOfAll, true, 0, 8);
  const Rect dialogBounds{120, 450, 220, 650};
  WindowPtr dialog = KivoNewWindowRecord(nullptr, &dialogBounds, "Fixed", true, 1, kInFrontOfAll, false, 0, 8);
  if (!doc || !dialog || !doc->cocoaWindow || !dialog->cocoaWindow) {
    std::puts("no native windows");
    return 3;
  }
  Turns(30);
  const int16_t* in = doc->port.contentInsets;
  std::printf("READY %lu %lu %d %d %d %d\n", KivoGtkWindowXid(KivoGtkNativeWidget(doc->cocoaWindow)),
              KivoGtkWindowXid(KivoGtkNativeWidget(dialog->cocoaWindow)), in[1], in[0], in[3], in[2]);
  std::fflush(stdout);
  Turns(30);

  KivoSetNativeSizeLimits(doc->cocoaWindow, 200, 150, 500, 320);
  CocoaSetWindowSizeLimit(doc->cocoaWindow, -1);
  PrintSizeOnceItIs(doc->cocoaWindow, 200, 150);
  CocoaSetWindowSizeLimit(doc->cocoaWindow, 1);
  PrintSizeOnceItIs(doc->cocoaWindow, 500, 320);
  CocoaSetWindowEnabled(doc->cocoaWindow, false);
  CocoaSetWindowSizeLimit(doc->cocoaWindow, -1);
  Turns(30);
  PrintSizeOnceItIs(doc->cocoaWindow, 500, 320);
  CocoaSetWindowEnabled(doc->cocoaWindow, true);

  DisposeWindow(dialog);
  DisposeWindow(doc);
  ProbeShutDown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return KivoMain(argc, argv, ProbeMain); }
