// A small program for the end-to-end window test: a document and a floating window on native windows, and what the toolkit makes of the clicks they get.
//
// Prints "READY <document xid> <floating xid> <frame left> <frame top>
// <content left> <content top>" once both windows are up; for each mouse
// down "HIT <part> <doc|float|none>"; after a drag "MOVED <content left>
// <content top> <native left> <native top>"; after a close box
// "CLOSE <1|0>". A quit request, or 30 seconds, ends it.
#include <cstdio>

#include "tests/ui/probe/probe_support.h"
#include "toolkit/base/clock.h"
#include "toolkit/gtk/native_windows.h"
#include "toolkit/ui/windows.h"

namespace {

const char* NameOf(WindowPtr w, WindowPtr doc, WindowPtr palette) {
  return w == doc ? "doc" : w == palette ? "float" : "none";
}

int ProbeMain(int16_t, char**) {
  ProbeStartHandDrawn();

  const Rect docBounds{100, 100, 160, 360};
  WindowPtr doc = KivoNewWindowRecord(nullptr, &docBounds, "Score 1", true, 8, kInFrontOfAll, true, 0, 8);
  const Rect paletteBounds{150, 440, 250, 560};
  WindowPtr palette = KivoNewWindowRecord(nullptr, &paletteBounds, "", true, 1059, kInFrontOfAll, true, 0, 8);
  if (!doc || !palette || !doc->cocoaWindow) {
    std::puts("no native windows");
    return 3;
  }
  // Let both windows come up and paint.
  for (uint32_t start = TickCount(); TickCount() - start < 30;) {
    EventRecord e;
    WaitNextEvent(everyEvent, &e, 2, nullptr);
  }
  Rect frame;
  KivoGetNativeWindowFrame(doc, &frame);
  std::printf("READY %lu %lu %d %d %d %d\n", KivoGtkWindowXid(KivoGtkNativeWidget(doc->cocoaWindow)),
              KivoGtkWindowXid(KivoGtkNativeWidget(palette->cocoaWindow)), frame.left, frame.top,
              doc->port.globalLeft, doc->port.globalTop);
  std::fflush(stdout);

  int status = 1;
  for (uint32_t start = TickCount(); TickCount() - start < 30 * 60;) {
    EventRecord e;
    if (!WaitNextEvent(everyEvent, &e, 4, nullptr)) continue;
    if (e.what == updateEvt) {
      auto* w = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e.message));
      BeginUpdate(w);
      EndUpdate(w);
    } else if (e.what == mouseDown) {
      WindowPtr w = nullptr;
      const int16_t part = FindWindow(e.where, &w);
      std::printf("HIT %d %s\n", part, NameOf(w, doc, palette));
      std::fflush(stdout);
      if (part == inDrag) {
        DragWindow(w, e.where, nullptr);
        // The native window's last move reaches the server within a few turns.
        for (uint32_t settle = TickCount(); TickCount() - settle < 10;) {
          EventRecord idle;
          WaitNextEvent(0, &idle, 2, nullptr);
        }
        Rect native;
        CocoaGetWindowRect(w->cocoaWindow, &native);
        std::printf("MOVED %d %d %d %d\n", w->port.globalLeft, w->port.globalTop, native.left, native.top);
      } else if (part == inGoAway) {
        std::printf("CLOSE %d\n", TrackGoAway(w, e.where) ? 1 : 0);
      }
      std::fflush(stdout);
    } else if (ProbeQuitRequest(e)) {
      status = 0;
      break;
    }
  }
  DisposeWindow(palette);
  DisposeWindow(doc);
  ProbeShutDown();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return KivoMain(argc, argv, ProbeMain); }
