// The fatal error alert drawn by the window layer: the message, "Continue" and "Quit", and a small modal loop of its own.
#include "toolkit/ui/fatal_alert.h"

#include <cstring>
#include <string>

#include "toolkit/base/clock.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/text/text_shortening.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/windows.h"

namespace {

// Draws a small alert window and runs its own event loop until a button, a key or the timeout
// gives an answer. The same button rectangles serve drawing and hit testing, so the two cannot
// drift apart. The loop asks only for mouse, key and update events and repaints the whole alert on
// an update. The port that was current at the start is put back after the window is disposed.
constexpr int16_t kWidth = 440, kHeight = 150;
// Top, left, bottom, right in window coordinates: 80 by 22, ending 20 short of the right edge.
constexpr Rect kContinue{110, 340, 132, 420};
constexpr Rect kQuit{110, 246, 132, 326};

void DrawButton(const Rect& r, const char* label, bool isDefault) {
  Rect frame = r;
  FrameRoundRect(&frame, 8, 8);
  if (isDefault) {
    // A negative inset grows the frame, putting the default ring 3 outside the button.
    InsetRect(&frame, -3, -3);
    PenSize(2, 2);
    FrameRoundRect(&frame, 12, 12);
    // The pen belongs to the port, so a thick one would carry over into the next redraw.
    PenSize(1, 1);
  }
  Rect text = r;
  InsetRect(&text, 2, 3);
  KivoTETextBoxUTF8(label, static_cast<int32_t>(std::strlen(label)), &text, 1);
}

void DrawAlert(WindowPtr w, const char* message) {
  SetPortWindowPort(w);
  EraseRect(&w->port.portRect);
  const Rect heading{16, 20, 36, static_cast<int16_t>(kWidth - 20)};
  const char* kHeading = "The program has encountered an error:";
  KivoTETextBoxUTF8(kHeading, static_cast<int32_t>(std::strlen(kHeading)), &heading, 0);
  // A path the message quotes gives up its middle, so that what is said of it shows.
  const Rect body{40, 20, 100, static_cast<int16_t>(kWidth - 20)};
  // Reads at most 2000 bytes of the message before fitting it to the box.
  const std::string shown = KivoFitQuotedTextsInBox(std::string(message, strnlen(message, 2000)), body);
  KivoTETextBoxUTF8(shown.data(), static_cast<int32_t>(shown.size()), &body, 0);
  DrawButton(kQuit, "Quit", false);
  DrawButton(kContinue, "Continue", true);
  KivoInvalPortRect(0, 0, kWidth, kHeight);
}

}  // namespace

int16_t KivoRunFatalAlert(const char* message, uint32_t timeoutTicks) {
  Rect screen;
  KivoGetMainScreenVisibleRect(&screen);
  // Centred across, with a third of the spare height above: a visible area 1440 by 900 at 0, 0
  // gives left 500, top 250.
  const auto left = static_cast<int16_t>(screen.left + (screen.right - screen.left - kWidth) / 2);
  const auto top = static_cast<int16_t>(screen.top + (screen.bottom - screen.top - kHeight) / 3);
  const Rect bounds{top, left, static_cast<int16_t>(top + kHeight), static_cast<int16_t>(left + kWidth)};
  KivoPort* remembered = qd.thePort;
  WindowPtr w = KivoNewWindowRecord(nullptr, &bounds, "", true, 1, kInFrontOfAll, false, 0, 2);
  if (!w) return kKivoAlertContinue;
  KivoApplyWindowClass(w, kAlertWindowClass);
  DrawAlert(w, message ? message : "");
  int16_t answer = 0;
  const uint32_t start = TickCount();
  while (answer == 0) {
    // The unsigned difference stays right when the tick count wraps past zero; a timeout of 0
    // skips the test.
    if (timeoutTicks && TickCount() - start > timeoutTicks) {
      answer = kKivoAlertContinue;
      break;
    }
    EventRecord e;
    if (!WaitNextEvent(mDownMask | keyDownMask | updateMask, &e, 2, nullptr)) continue;
    if (e.what == updateEvt) {
      auto* updated = reinterpret_cast<WindowPtr>(static_cast<uintptr_t>(e.message));
      // Other windows' updates are bracketed too; an update region left uncleared would bring the
      // same event back on each pass.
      BeginUpdate(updated);
      if (updated == w) DrawAlert(w, message ? message : "");
      EndUpdate(updated);
    } else if (e.what == keyDown) {
      const auto c = static_cast<uint8_t>(e.message & 0xFF);
      if (c == 13 || c == 3) answer = kKivoAlertContinue;
      if (c == 27) answer = kKivoAlertQuit;
    } else if (e.what == mouseDown) {
      Point p = e.where;
      // Event positions are global, while the button rectangles are relative to the window.
      p.h = static_cast<int16_t>(p.h - w->port.globalLeft);
      p.v = static_cast<int16_t>(p.v - w->port.globalTop);
      if (PtInRect(p, &kContinue)) answer = kKivoAlertContinue;
      if (PtInRect(p, &kQuit)) answer = kKivoAlertQuit;
    }
  }
  DisposeWindow(w);
  // DrawAlert made the alert's port current, so the earlier one must be set again.
  SetPort(remembered);
  return answer;
}
