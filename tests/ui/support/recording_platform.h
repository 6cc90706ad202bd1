// Test helper of the window manager's native side: a platform table that records what reaches it (calls by window title, drawn rects, animation frames, opacities, restacks) and answers which native windows are on the screen.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/ui/support/window_fixture.h"
#include "toolkit/ui/platform_hooks.h"

struct PlatformRecord {
  std::vector<std::string> calls;     // "what:title", in order
  std::vector<std::string> restacks;  // the key window's title ("-" for none), one per restack
  std::vector<Rect> drawn;
  std::vector<KivoPort*> drawnPorts;  // the port of each drawn rect
  std::vector<Rect> frames;
  std::vector<double> opacities;
  std::set<std::string> onScreen;     // titles whose native window is on the screen
  int native = 0;
};
inline PlatformRecord* gPlatformRecord = nullptr;

namespace recording_platform {
inline void Note(const char* what, WindowPtr w) {
  gPlatformRecord->calls.push_back(std::string(what) + ":" + w->title);
}
inline void Create(WindowPtr w) {
  w->cocoaWindow = &gPlatformRecord->native;
  Note("create", w);
}
inline void Dispose(WindowPtr w) { Note("dispose", w); }
inline void Frame(WindowPtr w) { Note("frame", w); }
inline void Class(WindowPtr w) { Note("class", w); }
inline void Title(WindowPtr w) { Note("title", w); }
inline void Show(WindowPtr w) { Note("show", w); }
inline void Hide(WindowPtr w) { Note("hide", w); }
inline void Front(WindowPtr w) { Note("front", w); }
inline void Opacity(WindowPtr, double o) { gPlatformRecord->opacities.push_back(o); }
inline bool Draw(KivoPort* port, const Rect* r, void*) {
  gPlatformRecord->drawn.push_back(*r);
  gPlatformRecord->drawnPorts.push_back(port);
  return true;
}
inline void Outline(const Rect*) {}
inline void NoOutline() {}
inline void Mini(WindowPtr w) { Note("mini", w); }
inline void AnimationFrame(WindowPtr, const Rect* frame, int16_t, int16_t, double opacity) {
  gPlatformRecord->frames.push_back(*frame);
  gPlatformRecord->opacities.push_back(opacity);
}
inline void Restack(WindowPtr key) { gPlatformRecord->restacks.push_back(key ? key->title : "-"); }
inline void Demini(WindowPtr w) { Note("demini", w); }
inline bool OnScreen(WindowPtr w) { return gPlatformRecord->onScreen.count(w->title) != 0; }
inline const KivoWindowPlatform kTable = {Create, Dispose,   Frame, Class,          Title,   Show,   Hide,
                                          Front,  Opacity,   Draw,  Outline,        NoOutline, Mini, AnimationFrame,
                                          Restack, Demini, OnScreen};
}  // namespace recording_platform

// The window layer with the recording table installed.
class RecordingPlatform : public WindowLayer {
 protected:
  void SetUp() override {
    WindowLayer::SetUp();
    gPlatformRecord = &rec_;
    KivoSetWindowPlatform(&recording_platform::kTable);
  }
  void TearDown() override {
    WindowLayer::TearDown();
    KivoSetWindowPlatform(nullptr);
    gPlatformRecord = nullptr;
  }
  static WindowPtr Titled(int16_t procID, const char* title, bool visible) {
    const Rect bounds{100, 100, 300, 400};
    return KivoNewWindowRecord(nullptr, &bounds, title, visible, procID, kInFrontOfAll, true, 0, 8);
  }
  bool Called(const std::string& call) const {
    for (const std::string& c : rec_.calls)
      if (c == call) return true;
    return false;
  }
  PlatformRecord rec_;
};
