// The window manager's side of native windows: the platform table, redisplay of every window, transparency and effect values, show and hide animation, content insets and file drops.
#include <algorithm>

#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/platform_hooks.h"
#include "toolkit/ui/window_effects.h"
#include "toolkit/ui/window_internal.h"

namespace {

// Passes window changes on to a table of platform callbacks and keeps the window record in step
// with them. Once a window has been created, calls about it reach the platform if a table is set
// and cocoaWindow is filled in. Native geometry is worked out from the port's content rect and
// insets, so the insets have to be current before a frame is read. Transitions, durations and
// transparency are stored in the record first, and KivoAnimateWindow reads them later to feed the
// platform one frame at a time.
const KivoWindowPlatform* gPlatform = nullptr;

// Code past this check may dereference gPlatform and use the native window. A single callback in
// the table may still be null.
bool Native(WindowPtr w) { return gPlatform && w && w->cocoaWindow; }

// The native frame of a window: its content rect grown by the port's insets.
Rect NativeFrame(WindowPtr w) {
  Rect r;
  KivoGetWindowContentRect(w, &r);
  // The insets run top, left, bottom, right. With content at top 100 and insets {22, 0, 0, 0} the
  // native frame starts at 78 and its other edges match the content.
  const int16_t* in = w->port.contentInsets;
  return Rect{static_cast<int16_t>(r.top - in[0]), static_cast<int16_t>(r.left - in[1]),
              static_cast<int16_t>(r.bottom + in[2]), static_cast<int16_t>(r.right + in[3])};
}

}  // namespace

void KivoSetWindowPlatform(const KivoWindowPlatform* platform) { gPlatform = platform; }
const KivoWindowPlatform* KivoGetWindowPlatform() { return gPlatform; }

void KivoNativeWindowCreated(WindowPtr w) {
  // A window that already has a native counterpart is left alone, so a second call does not create
  // another.
  if (gPlatform && w && gPlatform->create && !w->cocoaWindow) gPlatform->create(w);
}

void KivoNativeWindowDisposed(WindowPtr w) {
  if (Native(w) && gPlatform->dispose) gPlatform->dispose(w);
  // Cleared even when no platform or dispose callback is there, so later calls for this record
  // stop at Native().
  if (w) w->cocoaWindow = nullptr;
}

void KivoNativeWindowChanged(WindowPtr w, int16_t what) {
  if (!Native(w)) return;
  // Stays null for an unknown code or a callback the table leaves empty; both then end as a quiet
  // no-op.
  void (*call)(KivoWindowRecord*) = nullptr;
  switch (what) {
    case kKivoNativeFrame: call = gPlatform->frameChanged; break;
    case kKivoNativeClass: call = gPlatform->classChanged; break;
    case kKivoNativeTitle: call = gPlatform->titleChanged; break;
    case kKivoNativeShow: call = gPlatform->show; break;
    case kKivoNativeHide: call = gPlatform->hide; break;
    case kKivoNativeFront: call = gPlatform->orderFront; break;
    case kKivoNativeMiniaturise: call = gPlatform->miniaturise; break;
    default: break;
  }
  if (call) call(w);
}

void KivoGetNativeWindowFrame(WindowPtr w, Rect* global) {
  if (w && global) *global = NativeFrame(w);
}

void KivoFlushAllWindows() {
  // Without a draw callback nothing is flushed here, and the pending rects stay marked.
  if (gPlatform && gPlatform->drawBacking) KivoFlushPendingRedisplay();
}

void KivoShowDragOutline(const Rect* global) {
  if (gPlatform && gPlatform->showDragOutline && global) gPlatform->showDragOutline(global);
}

void KivoHideDragOutline() {
  if (gPlatform && gPlatform->hideDragOutline) gPlatform->hideDragOutline();
}

// ---------------------------------------------------------------------------
// Transparency and effect values.

void KivoSetWindowTransparency(WindowPtr w, int32_t thousandths) {
  if (!w) return;
  if (w->port.depth != 0 && w->port.depth < 24) {
    w->transparency = 0;  // an indexed port has no alpha to show
    return;
  }
  // Values outside the range are pinned: -5 is stored as 0 and 1200 as 1000.
  w->transparency = static_cast<uint16_t>(std::clamp(thousandths, 0, 1000));
  if (Native(w) && gPlatform->setOpacity) gPlatform->setOpacity(w, KivoOpacityFromTransparency(w->transparency));
  const Rect& r = w->port.portRect;
  // Marks the whole port in local coordinates, so the next flush copies all of it again.
  w->port.pendingRects[0] = Rect{0, 0, static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left)};
}

void KivoSetWindowEffectLevel(WindowPtr w, int32_t value) {
  if (!w) return;
  w->effectLevel = static_cast<uint16_t>(value);
  const Rect& r = w->port.portRect;
  w->port.pendingRects[0] = Rect{0, 0, static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left)};
}

void KivoEnableWindowAnimation(WindowPtr w, bool enable) {
  // The record keeps the opposite sense: a zeroed noAnimation field means animation is on.
  if (w) w->noAnimation = enable ? 0 : 1;
}

bool KivoWindowWantsShadow(WindowPtr w) { return w && w->shadow.numbers[0] < 1000; }

void KivoApplyClassEffects(WindowPtr w) {
  if (!w) return;
  // Zeroed first, so fields the theme lookup does not fill read as 0, a transition
  // KivoAnimateWindow shows or hides without steps.
  KivoThemeWindowTransition effect{};
  KivoGetThemeWindowEffect(w->windowClass, &effect);
  // The theme's first transition serves for showing, the second for hiding.
  w->showEffect = static_cast<uint16_t>(effect.firstTransition);
  w->showDuration = static_cast<uint16_t>(effect.firstDuration);
  w->hideEffect = static_cast<uint16_t>(effect.secondTransition);
  w->hideDuration = static_cast<uint16_t>(effect.secondDuration);
  KivoGetThemeWindowShadow(w->windowClass, &w->shadow);
  // The new window is drawn whole anyway: no pending rect is reset here.
  w->transparency = (w->port.depth != 0 && w->port.depth < 24) ? 0 : static_cast<uint16_t>(std::clamp<int32_t>(effect.transparency, 0, 1000));
  if (Native(w) && gPlatform->setOpacity) gPlatform->setOpacity(w, KivoOpacityFromTransparency(w->transparency));
}

// ---------------------------------------------------------------------------
// Show and hide animation: one native frame per step, each shown before the
// next.

int32_t KivoGetAnimationSpeed() {
  const KivoTheme* theme = KivoGetCurrentTheme();
  // 100 is the answer when there is no theme, the property is missing, or its data is shorter than
  // two bytes.
  int16_t t = 100;
  uint32_t size = sizeof t;
  if (!theme || KivoGetProperty(theme, kThemeValueType, kThemeAnimationSpeedValue, &size, &t) != 0 || size < sizeof t)
    return 100;
  return std::clamp<int32_t>(t, 0, 100);
}

void KivoAnimateWindow(WindowPtr w, bool show) {
  if (!Native(w)) return;
  // The buffer is sized, the frame drawn and the result flushed before the first native step, so
  // the window does not appear with stale contents. The flush skips windows not marked visible,
  // which is why KivoShowHideWindow sets that flag before showing and clears it after hiding.
  KivoResizePortBuffer(&w->port);
  KivoDrawWindowFrame(w, 0);
  KivoFlushAllWindows();
  const auto finish = [&] { KivoNativeWindowChanged(w, show ? kKivoNativeShow : kKivoNativeHide); };
  const uint16_t effect = show ? w->showEffect : w->hideEffect;
  // Effects 1, 2, 5 and 7 have steps below; any other value goes straight to the final show or
  // hide.
  if (w->noAnimation || !gPlatform->animationFrame || (effect != 1 && effect != 2 && effect != 5 && effect != 7)) {
    finish();
    return;
  }
  // A stored duration of 0 becomes 1 before it goes into the speed factor.
  const uint16_t duration = std::max<uint16_t>(show ? w->showDuration : w->hideDuration, 1);
  const double speed = KivoAnimationSpeedFactor(KivoGetAnimationSpeed(), effect, duration);
  const Rect full = NativeFrame(w);
  const int32_t width = full.right - full.left, height = full.bottom - full.top;
  const int16_t scale = w->port.portBits.backingScale > 0 ? w->port.portBits.backingScale : 1;
  // Set for the whole run of frames and cleared before the final native call, so both must stay
  // paired on every way through.
  w->animating = 1;
  if (show) gPlatform->show(w);
  if (effect == 1) {
    for (int32_t i = 0; i < 32; ++i) {
      // At least one row is kept, so the native frame does not become empty. The top edge stays
      // put and the content is offset by the rows still hidden: with height 300 and h 100 the
      // offset is 200.
      const int32_t h = std::max(KivoVerticalRollHeight(i, height, show), 1);
      const Rect frame{full.top, full.left, static_cast<int16_t>(full.top + h), full.right};
      gPlatform->animationFrame(w, &frame, 0, static_cast<int16_t>(height - h), 1.0);
    }
  } else if (effect == 2 || effect == 5) {
    const int32_t n = KivoRollFrameCount(speed, scale, width, height, 1.0);
    for (int32_t i = 1; i <= n; ++i) {
      // Showing a 400-wide window in 8 steps gives widths 50, 100 and so on up to 400; hiding
      // gives 350 down to 0, which is raised to 1.
      const int32_t wide = show ? std::max(width * i / n, 1) : std::max(width - width * i / n, 1);
      Rect frame = full;
      // Effect 2 holds the left edge and shifts the content by the hidden width, 350 at a width of
      // 50. Effect 5 holds the right edge and needs no shift.
      if (effect == 2)
        frame.right = static_cast<int16_t>(full.left + wide);
      else
        frame.left = static_cast<int16_t>(full.right - wide);
      gPlatform->animationFrame(w, &frame, static_cast<int16_t>(effect == 2 ? width - wide : 0), 0, 1.0);
    }
  } else {
    const int32_t n = KivoFadeFrameCount(speed, scale, width, height, 1.0);
    const int32_t own = w->transparency;
    for (int32_t i = 1; i <= n; ++i) {
      // Runs between 1000 and the window's own transparency. With own 200 and 4 steps, showing
      // passes 800, 600, 400, 200 and hiding passes 400, 600, 800, 1000.
      const int32_t t = show ? 1000 + (own - 1000) * i / n : own + (1000 - own) * i / n;
      gPlatform->animationFrame(w, &full, 0, 0, KivoOpacityFromTransparency(t));
    }
  }
  // The last frame leaves the window at its own size, offset and opacity.
  gPlatform->animationFrame(w, &full, 0, 0, KivoOpacityFromTransparency(w->transparency));
  w->animating = 0;
  finish();
}

// ---------------------------------------------------------------------------
// Ports and insets.

void SetPortWindowPort(WindowPtr w) {
  if (w) SetPort(&w->port);
}

void KivoUpdateWindowContentInsets(WindowPtr w) {
  if (!w || !w->strucRgn) return;
  const Rect& s = (*w->strucRgn)->rgnBBox;
  Rect content;
  KivoGetWindowContentRect(w, &content);
  int16_t insets[4] = {0, 0, 0, 0};
  // An empty structure region gives four zero insets instead of distances measured from a
  // meaningless box.
  if (s.left < s.right && s.top < s.bottom) {
    // A side where the content reaches past the structure counts as 0, so no inset is negative.
    // Structure top 78 and content top 100 give 22.
    insets[0] = static_cast<int16_t>(std::max(content.top - s.top, 0));
    insets[1] = static_cast<int16_t>(std::max(content.left - s.left, 0));
    insets[2] = static_cast<int16_t>(std::max(s.bottom - content.bottom, 0));
    insets[3] = static_cast<int16_t>(std::max(s.right - content.right, 0));
  }
  // The port is touched when a value differs, which keeps repeated calls from setting the same
  // insets again.
  const int16_t* old = w->port.contentInsets;
  if (old[0] != insets[0] || old[1] != insets[1] || old[2] != insets[2] || old[3] != insets[3])
    KivoSetWindowContentInsets(&w->port, insets);
}

// ---------------------------------------------------------------------------
// File drops: each dropped path reaches the owner's handler, in order, with
// the mouse in the window's local coordinates.

int16_t KivoSetWindowDropHandler(WindowPtr w, KivoWindowDropHandler handler) {
  if (!w) return -1;
  w->dropHandler = handler;
  return 0;
}

// The owner pointer is compared with the window list before it is used, so a pointer to a window
// no longer listed is dropped without being dereferenced. The point passed in is ignored in favour
// of the current mouse position.
void KivoDeliverFileDrop(void* owner, Point, const char* path) {
  WindowPtr target = nullptr;
  for (WindowPtr w = KivoGetWindowList(); w; w = w->nextWindow)
    if (w == owner) target = w;
  if (!target || !target->dropHandler || !path) return;
  KivoPort* remembered = qd.thePort;
  // GetMouse answers in the current port's coordinates, so the target's port is made current for
  // the reading and the caller's port is put back before the handler runs.
  SetPort(&target->port);
  Point local;
  GetMouse(&local);
  SetPort(remembered);
  target->dropHandler(target, local, path, 0);
}
