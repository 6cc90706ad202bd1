// The native event pump: one native event at a time becomes toolkit events, with the mouse, modifiers, buttons and key map it carries.
#include <cmath>
#include <deque>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/ui/apple_events.h"
#include "toolkit/ui/cursors.h"
#include "toolkit/ui/event_internal.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/key_char_table.h"
#include "toolkit/ui/platform_hooks.h"
#include "toolkit/ui/windows.h"

namespace {

// Turns native events, one per CocoaProcessNextEvent call, into posted toolkit events, hook calls
// and updates of the mouse, modifier and button state. An event comes from the installed source
// through gKept, where CocoaPeekEvent may already have left it, and is dispatched by type to
// KeyDown, KeyUp, Activation or the window calls. Dropped files take a detour through the gDrops
// queue, which is emptied after the dispatch. The shared state lives in the variables below, and
// KivoResetNativePump puts them back to their starting values.
struct PendingDrop {
  void* owner = nullptr;
  std::vector<std::string> paths;
};

// Meaningful only while gHaveKept is true; CocoaPeekEvent can fill it ahead of the
// CocoaProcessNextEvent call that consumes it.
KivoNativeEvent gKept{};
bool gHaveKept = false;
bool gInPump = false;
// Key code of a dead key waiting for the key that completes it; 0 means none is waiting.
uint16_t gPendingDeadKey = 0;
bool gActive = false;
// Drops wait here in arrival order; none is lost to a later one.
std::deque<PendingDrop> gDrops;

bool TakeNative(KivoNativeEvent* event) {
  const KivoNativeEventSource* source = KivoGetNativeEventSource();
  if (!source || !source->next) return false;
  *event = KivoNativeEvent{};
  return source->next(event);
}

void HandBack(const KivoNativeEvent& event) {
  const KivoNativeEventSource* source = KivoGetNativeEventSource();
  if (source && source->handBack) source->handBack(&event);
}

// The owner window narrowed to a signed 32-bit value and widened again: the
// message only tells a window from none, no handler reads it as a pointer.
uint64_t OwnerMessage(void* owner) {
  // For example, an owner at 0x180000000 gives 0x80000000, which widens to 0xFFFFFFFF80000000; a
  // null owner gives 0.
  const auto narrowed = static_cast<int32_t>(reinterpret_cast<uintptr_t>(owner));
  return static_cast<uint64_t>(static_cast<int64_t>(narrowed));
}

void DeliverPendingDrop() {
  while (!gDrops.empty()) {
    // The drop leaves the queue before any hook runs, so a hook that re-enters the pump finds the
    // later drops and cannot deliver this one twice.
    PendingDrop drop = std::move(gDrops.front());
    gDrops.pop_front();
    Point where;
    // The position is the mouse at delivery time, not one saved with the drop.
    KivoGetGlobalMouse(&where);
    for (const std::string& path : drop.paths) KivoGetEventHooks().fileDropped(drop.owner, where, path.c_str());
  }
}

void KeyDown(const KivoNativeEvent& e) {
  if (gPendingDeadKey != 0) {
    // The input method has composed the dead key with this key already.
    if (e.characterCount > 0) CocoaPostKeyDown(0, e.characters[0]);
    // Cleared even when the event carried no character, so a dead key affects just the next key
    // down.
    gPendingDeadKey = 0;
    return;
  }
  if (e.characterCount > 0) {
    for (int16_t i = 0; i < e.characterCount && i < 8; ++i) CocoaPostKeyDown(e.keyCode, e.characters[i]);
    return;
  }
  // A key down without characters is taken as a dead key: the source gets the event back, and the
  // next key down goes through the branch above.
  HandBack(e);
  gPendingDeadKey = e.keyCode;
  PostEvent(kDeadKeyEvent, e.keyCode);
}

void KeyUp(const KivoNativeEvent& e) {
  for (int16_t i = 0; i < e.plainCount && i < 8; ++i) {
    KivoSetKeyUp(e.keyCode);
    // Unlike a key down, the message holds the mapped character alone, without the key code.
    PostEvent(keyUp, KivoMapKeyCharacter(e.plain[i]));
  }
}

void Activation(int16_t subtype) {
  const KivoEventHooks& hooks = KivoGetEventHooks();
  if (subtype == 1 || subtype == 9) {
    PostEvent(osEvt, kResumeMessage);
    // The pasteboard text reaches the scrap here, before the activated hook runs, so the hook can
    // already find it there. gActive is also set by then.
    KivoPlatformActivated();
    gActive = true;
    KivoForgetEventTimes();
    hooks.activated();
    KivoReadCommandFile();
  } else if (subtype == kNativeRequestsWaiting) {
    KivoReadCommandFile();
  } else if (subtype == 2) {
    PostEvent(osEvt, kSuspendMessage);
    KivoPlatformDeactivated();
    gActive = false;
    hooks.deactivated();
  }
}

}  // namespace

// Gives special keys one-byte codes and sends the rest through Mac Roman. Character 127 becomes 8
// while forward delete becomes 127, which keeps the two delete keys apart.
uint8_t KivoMapKeyCharacter(uint16_t c) {
  switch (c) {
    case kKeyCharUp: return 30;
    case kKeyCharDown: return 31;
    case kKeyCharLeft: return 28;
    case kKeyCharRight: return 29;
    case kKeyCharForwardDelete: return 127;
    case kKeyCharPageUp: return 11;
    case kKeyCharPageDown: return 12;
    case 127: return 8;
    default: return KivoUnicodeCharToMacRoman(c);
  }
}

bool KivoIsApplicationActive() { return gActive; }

void KivoResetNativePump() {
  gHaveKept = false;
  gInPump = false;
  gPendingDeadKey = 0;
  gActive = false;
  gDrops.clear();
  KivoForgetCommandFileSuffix();
  KivoForgetWaitingRequests();
}

// Leaves the event in gKept, so repeated peeks answer 1 without asking the source again and the
// next CocoaProcessNextEvent handles that same event.
int32_t CocoaPeekEvent() {
  if (gHaveKept) return 1;
  gHaveKept = TakeNative(&gKept);
  return gHaveKept ? 1 : 0;
}

void CocoaPostKeyDown(uint16_t keyCode, uint16_t c) {
  const uint16_t modifiers = KivoGetModifiers();
  uint32_t code = KivoMapKeyCharacter(c);
  // The high word keeps the UTF-16 unit for ordinary characters, but takes the mapped code for 127
  // and the 0xF700 to 0xF7FF range.
  const uint32_t high = (c == 127 || (c >= 0xF700 && c <= 0xF7FF)) ? code : c;
  // Recorded before the shortcuts below, which return without posting a keyDown.
  KivoSetKeyDown(keyCode);
  uint32_t keyByte = keyCode & 0xFF;
  if (modifiers & cmdKey) {
    const KivoEventHooks& hooks = KivoGetEventHooks();
    if (modifiers & optionKey) {
      // With Command and Option together, the table's character replaces the typed one, and also
      // the key code in the message.
      code = KivoGetKeyCharTable(-1, keyCode);
      keyByte = code;
    }
    if (code == 'h') {
      hooks.hideApplication();
      return;
    }
    if (code == 'q') {
      hooks.postRequest(kKivoQuitRequest, nullptr);
      return;
    }
    // Without Option, code comes from the typed character, so the modifier test keeps a character
    // that maps to 237 from ending here.
    if (code == 237 && (modifiers & optionKey)) {
      hooks.hideOtherApplications();
      return;
    }
    if (code == 0 && (modifiers & controlKey)) {
      hooks.characterPalette();
      return;
    }
  }
  // Layout is character, key byte, code: 'a' on key code 2 gives 0x00610261. A unit of 0x8000 or
  // more sets the sign bit, which then fills the upper 32 bits.
  const auto message = static_cast<int32_t>((high << 16) + (keyByte << 8) + code);
  PostEvent(keyDown, static_cast<uint64_t>(static_cast<int64_t>(message)));
}

int32_t CocoaProcessNextEvent() {
  CocoaReapplyCursor();
  if (gInPump) SystemDependantLog("CocoaProcessNextEvent reeentrance");
  // A nested call is logged but still runs; the flag stays set until the outermost call returns.
  const bool outer = !gInPump;
  gInPump = true;
  if (!gHaveKept) gHaveKept = TakeNative(&gKept);
  if (!gHaveKept) {
    DeliverPendingDrop();
    KivoGetEventHooks().flushWindows();
    if (outer) gInPump = false;
    return 0;
  }
  // Copied and released before dispatch, so a handler that pumps again can refill gKept without
  // disturbing this event.
  const KivoNativeEvent e = gKept;
  gHaveKept = false;

  void* owner = e.foreignWindow ? nullptr : e.window;
  if (e.foreignWindow) HandBack(e);
  KivoSetNativeModifierFlags(e.modifierFlags);
  if (e.type != kNativeAppDefined && e.type != kNativeOther && e.type != kNativeWindowClose &&
      e.type != kNativeWindowMiniaturised && e.type != kNativeKeyboardLeft) {
    uint32_t scale = KivoGetGlobalScale();
    if (scale == 0) scale = 1;
    Point pt;
    // The scale is made signed because dividing by an unsigned one would wrap negative
    // coordinates. At scale 2, 301 becomes 150 and -301 becomes -150.
    pt.h = static_cast<int16_t>(static_cast<int16_t>(e.x) / static_cast<int32_t>(scale));
    pt.v = static_cast<int16_t>(static_cast<int16_t>(e.y) / static_cast<int32_t>(scale));
    Point current;
    KivoGetGlobalMouse(&current);
    if (pt.h != current.h || pt.v != current.v) KivoSetMousePosition(pt, false);
  }

  switch (e.type) {
    case kNativeLeftDown:
      // Bit 0 is the left button and bit 1 the right: with left held, a right press gives 3, and
      // releasing left then gives 2. The state changes before the event is posted.
      KivoSetButtonState(static_cast<int16_t>(KivoGetButtonState() | 1));
      PostEvent(mouseDown, OwnerMessage(owner));
      break;
    case kNativeRightDown:
      KivoSetButtonState(static_cast<int16_t>(KivoGetButtonState() | 2));
      PostEvent(mouseDown, OwnerMessage(owner));
      break;
    case kNativeLeftUp:
      KivoSetButtonState(static_cast<int16_t>(KivoGetButtonState() & ~1));
      PostEvent(mouseUp, OwnerMessage(owner));
      break;
    case kNativeRightUp:
      KivoSetButtonState(static_cast<int16_t>(KivoGetButtonState() & ~2));
      PostEvent(mouseUp, OwnerMessage(owner));
      break;
    // Nothing is left to do for these: the modifiers and mouse position were updated before the
    // switch.
    case kNativeMouseMoved:
    case kNativeMouseEntered:
    case kNativeFlagsChanged:
    case 15:
    case 16:
    case 17:
      break;
    case kNativeKeyDown:
      KeyDown(e);
      break;
    case kNativeKeyUp:
      KeyUp(e);
      break;
    case kNativeAppDefined:
      Activation(e.subtype);
      break;
    case kNativeScrollWheel:
      // The sign is reversed and the fraction dropped: a deltaY of 2.7 reaches the hook as -2, and
      // 0.5 as 0.
      KivoGetEventHooks().wheel(static_cast<int16_t>(std::trunc(-e.deltaY)));
      break;
    case kNativeFileDrop: {
      PendingDrop drop;
      drop.owner = owner;
      for (int16_t i = 0; i < e.pathCount; ++i)
        if (e.paths && e.paths[i]) drop.paths.emplace_back(e.paths[i]);
      // Queued here and delivered after the switch; a drop whose paths were all null is not
      // queued.
      if (!drop.paths.empty()) gDrops.push_back(std::move(drop));
      break;
    }
    case kNativeWindowClose:
      KivoWindowCloseRequested(static_cast<WindowPtr>(owner));
      break;
    case kNativeKeyboardLeft:
      // Their releases go to the window that took the keyboard: a key held
      // would stay down for good (a stop key would stop every later run).
      KivoLetGoOfKeys();
      break;
    case kNativeWindowMiniaturised:
      if (e.subtype)
        KivoWindowMiniaturised(static_cast<WindowPtr>(owner), true);
      else
        KivoCheckCoherenceMiniaturise();
      break;
    default:
      // A foreign window's event was already handed back above, so it is not returned a second
      // time.
      if (!e.foreignWindow) HandBack(e);
      break;
  }
  DeliverPendingDrop();
  KivoGetEventHooks().flushWindows();
  if (outer) gInPump = false;
  return 1;
}

void KivoDeliverPendingDrop() { DeliverPendingDrop(); }
