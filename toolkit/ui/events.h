// The Event Manager: the toolkit's event queue, the event calls, the key map, mouse and button state, and the native event pump.
//
// Native events (from GTK, or from the headless script of headless_events.h)
// reach the toolkit as KivoNativeEvent records through one event source. The
// pump (CocoaProcessNextEvent) takes one at a time, records the mouse, the
// modifiers, the buttons and the keys, and posts toolkit events into the
// 20-element queue, which GetNextEvent, WaitNextEvent and EventAvail read.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/quickdraw.h"

// ---------------------------------------------------------------------------
// Event records.

// Fields in the classic order, naturally aligned: the record is never stored,
// and a packed 64-bit message would be read misaligned by every caller.
struct EventRecord {
  uint16_t what;
  uint64_t message;
  uint32_t when;   // ticks
  Point where;     // global
  uint16_t modifiers;
};

struct EvQEl {
  EvQEl* qLink;
  int16_t qType;  // 4 while queued, 0 when free
  uint16_t evtQWhat;
  uint64_t evtQMessage;
  uint32_t evtQWhen;
  Point evtQWhere;
  uint16_t evtQModifiers;
};

enum : uint16_t {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  diskEvt = 7,
  activateEvt = 8,
  osEvt = 15,
  kHighLevelEvent = 23,
  kMenuSelectEvent = 24,
  kDeadKeyEvent = 25,
};

enum : uint16_t {
  mDownMask = 0x0002,
  mUpMask = 0x0004,
  keyDownMask = 0x0008,
  keyUpMask = 0x0010,
  autoKeyMask = 0x0020,
  updateMask = 0x0040,
  diskMask = 0x0080,
  activMask = 0x0100,
  highLevelEventMask = 0x0400,
  osMask = 0x8000,
  everyEvent = 0xFFFF,
};

// Modifier bits of EventRecord.modifiers.
enum : uint16_t {
  activeFlag = 0x0001,
  btnState = 0x0080,
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000,
};

// OS event messages: suspend and resume, mouse moved.
constexpr uint64_t kSuspendMessage = 0x01000000;
constexpr uint64_t kResumeMessage = 0x01000001;
constexpr uint64_t kMouseMovedMessage = 0xFA000000;
// High-level request codes.
constexpr uint32_t kKivoOpenDocumentRequest = 0x15620001;
constexpr uint32_t kKivoPrintDocumentRequest = 0x15620002;
constexpr uint32_t kKivoQuitRequest = 0x15620004;

using KeyMap = uint32_t[4];

// ---------------------------------------------------------------------------
// The queue and the event calls.

int16_t PPostEvent(uint16_t what, uint64_t message, EvQEl** element);
int16_t PostEvent(uint16_t what, uint64_t message);
void FlushEvents(uint16_t whichMask, uint16_t stopMask);
bool EventAvail(uint16_t mask, EventRecord* event);
bool GetNextEvent(uint16_t mask, EventRecord* event);
bool WaitNextEvent(uint16_t mask, EventRecord* event, uint32_t sleep, RgnHandle mouseRgn);
void KivoMakeEvent(uint16_t what, uint64_t message, EventRecord* event);
// The table mask of a kind: 1 << kind for 0-15, 0 above.
uint16_t KivoEventTableMask(uint16_t what);
// The system event mask (0xFFFF at start).
void SetEventMask(uint16_t mask);
uint16_t KivoGetEventMask();
// Number of events queued.
int16_t KivoQueuedEventCount();
// Drops every queued event and restores the queue of a fresh start.
void KivoResetEventQueue();
// The same for the whole Event Manager: queue, key map, buttons, modifiers,
// cached times and the pump's state (tests).
void KivoResetEventState();

int32_t KivoGetEventExtra();
void KivoSetEventExtra(int32_t value);
// The event-extra mode (0 at start): in mode 1 KivoTakeEventExtra answers
// the key extra word and clears it; in other modes it answers 0.
void KivoSetEventExtraMode(int16_t mode);
int16_t KivoGetEventExtraMode();
int32_t KivoTakeEventExtra();

void GetKeys(KeyMap keyMap);
int16_t Button();
bool StillDown();
void GetMouse(Point* pt);
int16_t GetDblTime();
int16_t GetCaretTime();
// Forgets the cached double-click and caret times (read again next time).
void KivoForgetEventTimes();
inline void KivoResetTimeCaches() { KivoForgetEventTimes(); }
void KivoSetButtonState(int16_t state);
int16_t KivoGetButtonState();
// Key map bits for a virtual key code (0-127).
void KivoSetKeyDown(uint16_t keyCode);
void KivoSetKeyUp(uint16_t keyCode);
// Every key of the map let go: the keyboard went to a window that is not
// ours (a menu's grab, another program), where the keys held are released.
void KivoLetGoOfKeys();
// The toolkit modifiers (cmdKey...) from the native modifier flags.
uint16_t KivoGetModifiers();
// Native modifier flags, as the pump reads them.
constexpr uint32_t kNativeCapsLock = 0x10000;
constexpr uint32_t kNativeShift = 0x20000;
constexpr uint32_t kNativeControl = 0x40000;
constexpr uint32_t kNativeOption = 0x80000;
constexpr uint32_t kNativeCommand = 0x100000;
void KivoSetNativeModifierFlags(uint32_t flags);
uint32_t KivoGetNativeModifierFlags();
uint16_t KivoModifiersFromNativeFlags(uint32_t flags);

// The mouse: the pump's last global position. KivoGetGlobalMouse is the
// mouse hook (it also ends an obscured cursor once the mouse moves).
void KivoGetGlobalMouse(Point* pt);
void KivoSetMousePosition(Point pt, bool moveNative);

// Waits up to `polls` polls (1666 microseconds apart) for a native event and
// processes the native events then pending.
void KivoWaitNativeEvent(int32_t polls);

// ---------------------------------------------------------------------------
// What the window layer and the application plug in. Every slot has a
// working default (no windows, nothing to run), so the Event Manager works
// alone; KivoResetEventHooks puts the defaults back.
struct KivoEventHooks {
  // Windows waiting for an activate event (null: none), and clearing them
  // once the event is handed out.
  void* (*windowToDeactivate)();
  void* (*windowToActivate)();
  void (*activationDelivered)(void* window, bool activate);
  // The frontmost visible window whose update region is not empty.
  void* (*windowNeedingUpdate)();
  // The deferred event-handler calls, run by GetNextEvent.
  void (*runDeferredHandlers)();
  // Null events go here (help tags, menu-bar hover).
  void (*idle)(const EventRecord* event);
  // Every event GetNextEvent and WaitNextEvent hand out, null events
  // included (the highlighting of what lies under the mouse).
  void (*eventReturned)(const EventRecord* event);
  // The system task hook.
  void (*systemTask)();
  // The wheel: steps (positive: towards the user).
  void (*wheel)(int16_t steps);
  // Pending window redisplay, flushed by the pump after each native event.
  void (*flushWindows)();
  // A dropped file, delivered in order after the pump's event: the owner
  // window, the mouse in global coordinates, the path.
  void (*fileDropped)(void* window, Point where, const char* path);
  // Application-level work on activation and deactivation.
  void (*activated)();
  void (*deactivated)();
  // Hides this application (Command-H), the others (Command-Option-space),
  // opens the character palette (Command-Control with code 0).
  void (*hideApplication)();
  void (*hideOtherApplications)();
  void (*characterPalette)();
  // Posts a high-level request (code, optional path); default:
  // KivoOpenDocumentEvent. Returns 1 when posted.
  int32_t (*postRequest)(uint32_t code, const char* path);
  // Brings the application forward once the command file was read on
  // activation.
  void (*activateApplication)();
  // The system's double-click interval and caret blink time, milliseconds.
  int32_t (*doubleClickMilliseconds)();
  int32_t (*caretMilliseconds)();
};
KivoEventHooks& KivoGetEventHooks();
void KivoResetEventHooks();

// ---------------------------------------------------------------------------
// Native events and their source.

enum KivoNativeType : int16_t {
  kNativeNone = 0,
  kNativeLeftDown = 1,
  kNativeLeftUp = 2,
  kNativeRightDown = 3,
  kNativeRightUp = 4,
  kNativeMouseMoved = 5,
  kNativeMouseEntered = 8,
  kNativeKeyDown = 10,
  kNativeKeyUp = 11,
  kNativeFlagsChanged = 12,
  kNativeAppDefined = 13,  // subtype 1 or 9 activation, 2 deactivation, kNativeRequestsWaiting
  kNativeScrollWheel = 22,
  kNativeFileDrop = 100,   // paths in `paths`
  kNativeWindowClose = 101,        // the desktop asks to close `window`
  kNativeWindowMiniaturised = 102, // subtype 1: `window` miniaturised, 0: restored
  kNativeKeyboardLeft = 103,       // `window` lost the keyboard: the keys held are let go
  kNativeOther = 200,      // anything the platform keeps for itself
};

// The application-defined subtype of requests left by another start: the
// request file is read as on activation.
constexpr int16_t kNativeRequestsWaiting = 10;

// Characters of the special keys, as the pump's key table reads them.
enum : uint16_t {
  kKeyCharUp = 0xF700,
  kKeyCharDown = 0xF701,
  kKeyCharLeft = 0xF702,
  kKeyCharRight = 0xF703,
  kKeyCharF1 = 0xF704,  // F1 to F35 follow
  kKeyCharForwardDelete = 0xF728,
  kKeyCharHome = 0xF729,
  kKeyCharEnd = 0xF72B,
  kKeyCharPageUp = 0xF72C,
  kKeyCharPageDown = 0xF72D,
};

struct KivoNativeEvent {
  int16_t type;
  int16_t subtype;          // kNativeAppDefined
  void* window;             // the toolkit window record it belongs to, or null
  bool foreignWindow;       // a native window that is not a toolkit window
  int32_t x, y;             // global mouse position, top-left origin, points
  uint32_t modifierFlags;   // kNative... flags
  uint16_t keyCode;         // virtual key code
  int16_t characterCount;   // key down: characters typed (0: a dead key)
  uint16_t characters[8];
  int16_t plainCount;       // key up: characters ignoring modifiers
  uint16_t plain[8];
  float deltaY;             // wheel
  const char* const* paths; // file drop, `pathCount` UTF-8 paths
  int16_t pathCount;
};

struct KivoNativeEventSource {
  // True when a native event is waiting (without taking it).
  bool (*pending)();
  // Takes the next native event; false when none is waiting. The event's
  // pointers stay valid until the next call.
  bool (*next)(KivoNativeEvent* event);
  // Waits between polls for native events.
  void (*pause)(uint32_t microseconds);
  // Hands an event the toolkit does not take back to the platform.
  void (*handBack)(const KivoNativeEvent* event);
  // Moves the platform's pointer (KivoSetMousePosition with its flag set).
  void (*warpPointer)(Point global);
};
// Installs the source (null: none, every native call answers "nothing").
void KivoSetNativeEventSource(const KivoNativeEventSource* source);
const KivoNativeEventSource* KivoGetNativeEventSource();

// The pump: takes at most one native event and turns it into toolkit events.
// 1 when an event was handled, 0 when none was waiting.
int32_t CocoaProcessNextEvent();
// Hands the files dropped since the last call to their windows' drop
// handlers, each path in order (the pump does it after every event).
void KivoDeliverPendingDrop();
// 1 when a native event is waiting.
int32_t CocoaPeekEvent();
// Posts the key down for a key code and a UTF-16 character, with the
// Command-key shortcuts (Command-H hides, Command-Q asks to quit).
void CocoaPostKeyDown(uint16_t keyCode, uint16_t character);
// The key table of the pump: arrows, forward delete, page keys, backspace;
// other characters through Mac Roman.
uint8_t KivoMapKeyCharacter(uint16_t character);
// The application-active flag kept by the pump.
bool KivoIsApplicationActive();
