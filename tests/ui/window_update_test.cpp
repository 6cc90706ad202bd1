// Tests of update regions, BeginUpdate and EndUpdate, update events and the five merged pending redisplay rects.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/ui/support/window_fixture.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/headless_events.h"

namespace {

class WindowUpdateTest : public WindowLayer {
 protected:
  KivoHeadlessSession session_;
  // Empties the port's pending rects.
  static void ClearPending(KivoPort* port) { std::memset(port->pendingRects, 0, sizeof port->pendingRects); }
  static bool Same(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  }
};

TEST_F(WindowUpdateTest, WindowPortBackingsAreSetUpReleasedAndClosed) {
  KivoPort port{};
  OpenPort(&port);
  port.portRect = Rect{0, 0, 30, 40};
  port.globalTop = 50;
  port.globalLeft = 60;
  const int16_t insets[4] = {22, 1, 1, 1};
  std::memcpy(port.contentInsets, insets, sizeof insets);
  port.pendingRects[2] = Rect{1, 1, 5, 5};
  for (int round = 0; round < 2; ++round) {  // a second set-up frees the first buffer
    KivoInitWindowPortBitmap(&port);
    EXPECT_EQ(port.portBits.baseAddr, reinterpret_cast<Ptr>(1)) << "one backing of its own";
    EXPECT_TRUE(Same(port.portBits.bounds, qd.screenBits.bounds));
    EXPECT_EQ(port.globalTop, 0);
    EXPECT_EQ(port.globalLeft, 0);
    for (int16_t inset : port.contentInsets) EXPECT_EQ(inset, 0);
    for (const Rect& slot : port.pendingRects) EXPECT_TRUE(EmptyRect(&slot));
    EXPECT_NE(port.hasBuffer, 0u);
    EXPECT_EQ(port.depth, 32);
    const int16_t s = port.portBits.backingScale;
    EXPECT_GE(s, 1);
    EXPECT_EQ(port.bufferWidth, 40 * s);
    EXPECT_EQ(port.bufferHeight, 30 * s);
  }
  KivoDisposeWindowPortBitmap(&port);
  EXPECT_EQ(port.hasBuffer, 0u);
  EXPECT_EQ(port.bufferBase, nullptr);
  KivoInitWindowPortBitmap(&port);
  KivoCloseWindowPort(&port);
  EXPECT_EQ(port.visRgn, nullptr);
  EXPECT_EQ(port.clipRgn, nullptr);
  EXPECT_EQ(port.bufferBase, nullptr);
  EXPECT_EQ(port.portBits.baseAddr, nullptr);
  KivoDisposeWindowPortBitmap(nullptr);
  KivoCloseWindowPort(nullptr);
  EXPECT_EQ(KivoGetDesktopView(), nullptr) << "the desktop is the desktop environment's";
}

TEST_F(WindowUpdateTest, InvalRectGivesAnUpdateEventForThatWindow) {
  WindowPtr other = Make(0, true, Rect{400, 500, 500, 700});
  WindowPtr w = Make(0, true);
  // Showing invalidates the whole content: drain both.
  for (WindowPtr x : {w, other}) {
    BeginUpdate(x);
    EndUpdate(x);
  }
  EventRecord e;
  EXPECT_FALSE(GetNextEvent(updateMask, &e));
  SetPort(&w->port);
  const Rect r{10, 20, 30, 40};
  InvalRect(&r);
  ASSERT_TRUE(GetNextEvent(updateMask, &e));
  EXPECT_EQ(e.what, updateEvt);
  EXPECT_EQ(e.message, reinterpret_cast<uintptr_t>(w));
  // The update region holds the rect in global coordinates.
  EXPECT_TRUE(Same((**w->updateRgn).rgnBBox, Rect{110, 120, 130, 140}));
  // BeginUpdate narrows the visible region to it and empties it; EndUpdate
  // gives the visible region back.
  BeginUpdate(w);
  EXPECT_TRUE(Same((**w->port.visRgn).rgnBBox, r));
  EXPECT_TRUE(EmptyRgn(w->updateRgn));
  EndUpdate(w);
  EXPECT_TRUE(Same((**w->port.visRgn).rgnBBox, w->port.portRect));
  EXPECT_FALSE(GetNextEvent(updateMask, &e));
}

TEST_F(WindowUpdateTest, ValidateAndClipToTheContent) {
  WindowPtr w = Make(0, true);
  BeginUpdate(w);
  EndUpdate(w);
  SetPort(&w->port);
  const Rect beyond{-50, -50, 50, 1000};  // reaches past the content
  InvalRect(&beyond);
  EXPECT_TRUE(Same((**w->updateRgn).rgnBBox, Rect{100, 100, 150, 400}));
  ValidRect(&beyond);
  EXPECT_TRUE(EmptyRgn(w->updateRgn));
  // An empty update region: BeginUpdate leaves nothing visible.
  BeginUpdate(w);
  EXPECT_TRUE(EmptyRgn(w->port.visRgn));
  EndUpdate(w);
  EXPECT_FALSE(EmptyRgn(w->port.visRgn));
}

TEST_F(WindowUpdateTest, PendingRectsMerge) {
  // A 300 x 200 port without a frame.
  KivoPort port{};
  OpenPort(&port);
  port.portRect = Rect{0, 0, 200, 300};
  KivoPort* p = &port;
  ClearPending(p);
  KivoInvalWindowRect(p, 0, 0, 0, 0);  // nothing
  for (const Rect& s : p->pendingRects) EXPECT_TRUE(Same(s, Rect{0, 0, 0, 0}));
  KivoInvalWindowRect(p, 0, 0, 0, 1);  // one column of two rows
  EXPECT_TRUE(Same(p->pendingRects[0], Rect{0, 0, 2, 1}));
  // Two rects whose union wastes under 100 pixels share a slot.
  ClearPending(p);
  KivoInvalWindowRect(p, 0, 0, 9, 9);
  KivoInvalWindowRect(p, 12, 0, 21, 9);
  EXPECT_TRUE(Same(p->pendingRects[0], Rect{0, 0, 10, 22}));
  EXPECT_TRUE(Same(p->pendingRects[1], Rect{0, 0, 0, 0}));
  // Six far-apart rects: the sixth joins the slot whose union grows least.
  ClearPending(p);
  for (int16_t x : {0, 100, 200, 250, 280}) KivoInvalWindowRect(p, x, 50, static_cast<int16_t>(x + 9), 59);
  KivoInvalWindowRect(p, 130, 50, 139, 59);
  EXPECT_TRUE(Same(p->pendingRects[0], Rect{50, 0, 60, 10}));
  EXPECT_TRUE(Same(p->pendingRects[1], Rect{50, 100, 60, 140}));
  EXPECT_TRUE(Same(p->pendingRects[2], Rect{50, 200, 60, 210}));
  // Clipped to the port.
  ClearPending(p);
  KivoInvalWindowRect(p, 250, 150, 900, 900);
  EXPECT_TRUE(Same(p->pendingRects[0], Rect{150, 250, 200, 300}));
  // Flushing empties the slots and says whether any was pending.
  int calls = 0;
  static int* counter = nullptr;
  counter = &calls;
  auto draw = [](KivoPort*, const Rect*, void*) {
    ++*counter;
    return true;
  };
  int view = 0;
  EXPECT_TRUE(KivoFlushPortRects(p, &view, draw));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(KivoFlushPortRects(p, &view, draw));
  // A window port: its frame insets move the rect into the buffer.
  WindowPtr w = Make(0, false);
  ClearPending(&w->port);
  KivoInvalWindowRect(&w->port, 0, 0, 9, 9);
  EXPECT_TRUE(Same(w->port.pendingRects[0], Rect{24, 1, 34, 11}));
  ClosePort(&port);
}

TEST_F(WindowUpdateTest, DrawingMarksThePort) {
  WindowPtr w = Make(0, false);
  ClearPending(&w->port);
  SetPort(&w->port);
  const Rect r{10, 10, 20, 30};
  PaintRect(&r);
  EXPECT_FALSE(Same(w->port.pendingRects[0], Rect{0, 0, 0, 0}));
}

// Every pixel a drawing changes lies in a pending rect, wherever the port's
// origin stands: the screen is refreshed where the buffer changed.
TEST_F(WindowUpdateTest, DrawingMarksThePixelsItChangesWhereverTheOrigin) {
  KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
  KivoInstallTextHooks();
  WindowPtr w = Make(0, true);
  KivoPort* p = &w->port;
  SetPort(p);
  KivoOffscreen* source = KivoNewOffscreen(20, 10, 32, 1);
  SetPort(source);
  PaintRect(&source->portRect);
  SetPort(p);
  struct Case {
    const char* what;
    std::function<void(int16_t h, int16_t v)> draw;  // at local (h, v)
  };
  const Case cases[] = {
      {"a painted rect", [](int16_t h, int16_t v) {
         const Rect r{v, h, static_cast<int16_t>(v + 10), static_cast<int16_t>(h + 30)};
         PaintRect(&r);
       }},
      {"a copy", [source](int16_t h, int16_t v) {
         const Rect r{v, h, static_cast<int16_t>(v + 10), static_cast<int16_t>(h + 20)};
         CopyBits(&source->portBits, &qd.thePort->portBits, &source->portRect, &r, srcCopy, nullptr);
       }},
      {"a smooth shape", [](int16_t h, int16_t v) {
         const Rect r{v, h, static_cast<int16_t>(v + 12), static_cast<int16_t>(h + 40)};
         KivoFillRoundRectGreyF(&r, 4, 0.2f);
       }},
      {"text", [](int16_t h, int16_t v) {
         MoveTo(h, static_cast<int16_t>(v + 12));
         KivoDrawUtf8Text("Marked", 0, 6);
       }},
  };
  const uint32_t paper = 0xFFFFFFFF;
  for (const Point origin : {Point{0, 0}, Point{-20, -30}, Point{40, 15}}) {
    SetOrigin(origin.h, origin.v);
    ClipRect(&p->portRect);
    for (const Case& c : cases) {
      for (int y = 0; y < p->bufferHeight; ++y)
        for (int x = 0; x < p->bufferWidth; ++x) std::memcpy(p->bufferBase + y * p->rowStride + x * 4, &paper, 4);
      ClearPending(p);
      ForeColor(blackColor);
      c.draw(static_cast<int16_t>(origin.h + 50), static_cast<int16_t>(origin.v + 40));
      int changed = 0, unmarked = 0;
      for (int y = 0; y < p->bufferHeight; ++y)
        for (int x = 0; x < p->bufferWidth; ++x) {
          uint32_t word;
          std::memcpy(&word, p->bufferBase + y * p->rowStride + x * 4, 4);
          if ((word & 0xFFFFFF) == 0xFFFFFF) continue;
          ++changed;
          const Point pt{static_cast<int16_t>(y), static_cast<int16_t>(x)};
          bool marked = false;
          for (const Rect& r : p->pendingRects) marked = marked || PtInRect(pt, &r);
          unmarked += !marked;
        }
      EXPECT_GT(changed, 0) << c.what << " at origin " << origin.h << "," << origin.v;
      EXPECT_EQ(unmarked, 0) << c.what << " at origin " << origin.h << "," << origin.v;
    }
  }
  SetOrigin(0, 0);
  KivoDisposeOffscreen(source);
}

}  // namespace
