// Window records and the layered window list: creation, classes, front-to-back order, titles and disposal.
#include <cstring>
#include <utility>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/no_ui_mode.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/base/text_mode.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/themes.h"
#include "toolkit/ui/event_handlers.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/window_internal.h"

namespace {

// Keeps window records in a singly linked list, front to back, sorted by the layer key of LayerOf
// with lower keys in front. KivoNewWindowRecord fills a record and its port, gives it a class,
// links it through BringToFront or SendBehind and only then announces it to the native side;
// CloseWindow takes all this back, and DisposeWindow also frees the record. A change of class
// moves a linked window to its new layer. Overlay windows are built in the main list, then moved
// to a list of their own. KivoNoteHilite records the activated and deactivated windows, which the
// Take functions hand out once.
WindowPtr gWindowList = nullptr;
WindowPtr gOverlayList = nullptr;  // menu windows: never in the main list
WindowPtr gActiveWindow = nullptr;
WindowPtr gLastDeactivated = nullptr;

// The layer key: 104 is ordered as 103, and a drawer takes its parent's
// layer (it lives directly behind the parent).
uint32_t LayerOf(WindowPtr w) {
  // The depth limit ends the walk even if drawers name each other as parents. A drawer without a
  // parent keeps its own class as its layer.
  for (int32_t depth = 0; depth < 8 && w->windowClass == kDrawerWindowClass; ++depth) {
    WindowPtr parent = KivoGetDrawerParent(w);
    if (!parent) break;
    w = parent;
  }
  return w->windowClass == kMovableModalWindowClass ? kModalWindowClass : w->windowClass;
}

// Walks the links rather than the windows, so the head needs no special case. A window that is not
// in the main list is left untouched, which lets callers use this on a record not linked yet.
void Unlink(WindowPtr w) {
  for (WindowPtr* p = &gWindowList; *p; p = &(*p)->nextWindow) {
    if (*p == w) {
      *p = w->nextWindow;
      w->nextWindow = nullptr;
      return;
    }
  }
}

// Inserts w before `before` (null: at the end).
void InsertBefore(WindowPtr w, WindowPtr before) {
  // A `before` that is not in the list also ends at the back. w must be unlinked already, or the
  // chain would be corrupted.
  WindowPtr* p = &gWindowList;
  while (*p && *p != before) p = &(*p)->nextWindow;
  w->nextWindow = *p;
  *p = w;
}

// Sets known to false for classes without a brush of their own, such as plain windows and drawers;
// KivoApplyWindowClass then keeps the brush the window has. For a document window the result
// depends on windowKind, which must therefore be set first.
int16_t BrushForClass(WindowPtr w, uint32_t windowClass, bool* known) {
  *known = true;
  if (windowClass >= 10 && windowClass <= 13) return 103;
  switch (windowClass) {
    case kAlertWindowClass:
    case kMovableAlertWindowClass: return 3;
    case kModalWindowClass: return 1;
    case kMovableModalWindowClass: return 5;
    case kFloatingWindowClass: return 7;
    case kDocumentWindowClass: return w->windowKind == 2 ? 1 : 15;
    default: *known = false; return 0;
  }
}

}  // namespace

WindowPtr KivoGetWindowList() { return gWindowList; }

void KivoLinkDirectlyBehind(WindowPtr w, WindowPtr other) {
  // Both windows must be in the main list, since Unlink would not remove w from anywhere else.
  // Layers are not compared here.
  if (!w || !other || w == other || other->nextWindow == w || !KivoIsLinked(w) || !KivoIsLinked(other)) return;
  Unlink(w);
  w->nextWindow = other->nextWindow;
  other->nextWindow = w;
}
WindowPtr KivoGetActiveWindow() { return gActiveWindow; }
// Only the latest window of each kind is remembered; a second note before a Take replaces the
// first.
void KivoNoteHilite(WindowPtr w, bool on) {
  if (on)
    gActiveWindow = w;
  else
    gLastDeactivated = w;
}
// Reading clears the note, so one activation is handed out once. KivoPeekActivation looks without
// clearing.
WindowPtr KivoTakeActiveWindow() {
  WindowPtr w = gActiveWindow;
  gActiveWindow = nullptr;
  return w;
}
WindowPtr KivoTakeDeactivatedWindow() {
  WindowPtr w = gLastDeactivated;
  gLastDeactivated = nullptr;
  return w;
}
WindowPtr KivoPeekActivation(bool activate) { return activate ? gActiveWindow : gLastDeactivated; }

bool KivoIsFloating(WindowPtr w) { return w && w->windowClass == kFloatingWindowClass; }

WindowPtr FrontWindow() {
  for (WindowPtr w = gWindowList; w; w = w->nextWindow)
    if (w->visible) return w;
  return nullptr;
}

// Unlike FrontWindow, passes over class 0 and floating windows, so a visible palette in front does
// not hide the window behind it.
WindowPtr KivoFrontNonFloatingWindow() {
  for (WindowPtr w = gWindowList; w; w = w->nextWindow)
    if (w->visible && w->windowClass != 0 && w->windowClass != kFloatingWindowClass) return w;
  return nullptr;
}

uint32_t KivoClassForProcID(int16_t procID) {
  // Only the odd numbers count: 1059 is a floating window, while 1058 falls through to a document
  // window.
  if (procID >= 1057 && procID <= 1087 && (procID & 1)) return kFloatingWindowClass;
  switch (procID) {
    case 1:
    case 2:
    case 3: return kModalWindowClass;
    case 5: return kMovableModalWindowClass;
    case 6: return kPlainWindowClass;
    case 7: return kAlertWindowClass;
    case 20: return kDrawerWindowClass;
    default: return kDocumentWindowClass;
  }
}

// Front means the front of w's own layer: w goes behind all windows with a lower key and ahead of
// those with an equal one. A window not linked yet becomes linked by this.
void BringToFront(WindowPtr w) {
  if (!w || gWindowList == w) return;
  Unlink(w);
  WindowPtr before = gWindowList;
  while (before && LayerOf(before) < LayerOf(w)) before = before->nextWindow;
  InsertBefore(w, before);
  if (w->visible) KivoNativeWindowChanged(w, kKivoNativeFront);
  KivoAttachDrawers(w);  // a window's drawers stay directly behind it
}

// Moves w directly behind other, but never out of its layer. A null other, or one in a layer
// further back, puts w at the back of its own layer; one in a layer further forward puts it at the
// front.
void SendBehind(WindowPtr w, WindowPtr other) {
  if (!w || w == other || (other && other->nextWindow == w)) return;
  bool unhilited = false;
  // The highlight is taken off before the move and given out again afterwards, when it is known
  // which window ended up in front.
  if (w->hilited && !KivoIsFloating(w)) {
    HiliteWindow(w, false);
    unhilited = true;
  }
  Unlink(w);
  const uint32_t layer = LayerOf(w);
  // 1. The layers in front of w's.
  WindowPtr p = gWindowList;
  bool otherInFront = false;
  // w is already unlinked, so this stops at the first window that shares its layer or lies behind
  // it.
  while (p && LayerOf(p) < layer) {
    if (p == other) otherInFront = true;
    p = p->nextWindow;
  }
  WindowPtr firstPassed = nullptr;
  // All remaining windows belong in front of w, so it becomes the last.
  if (!p) {
    InsertBefore(w, nullptr);
  } else if (otherInFront) {
    InsertBefore(w, p);  // the front of its layer
  } else {
    // 3. Through w's layer: directly behind other when met, else at its back.
    WindowPtr last = nullptr;
    // With B, C and D in w's layer and other == C, firstPassed is B, last is C, and w lands
    // between C and D.
    while (p && LayerOf(p) <= layer) {
      if (!firstPassed) firstPassed = p;
      last = p;
      if (p == other) break;
      p = p->nextWindow;
    }
    // Without a window in w's layer, last is null and w goes before p, the first window of a layer
    // further back.
    InsertBefore(w, last ? last->nextWindow : p);
  }
  if (unhilited) {
    // The front window of the layer takes over the highlight if w went behind it; if w passed
    // nothing, w gets its highlight back.
    if (firstPassed)
      HiliteWindow(firstPassed, true);
    else
      HiliteWindow(w, true);
  }
  if (w->visible) KivoNativeWindowsReordered(nullptr);
}

bool KivoIsKnownWindowClass(uint32_t c) {
  return c == 0 || (c >= 10 && c <= 13) || c == kDrawerWindowClass || (c >= kAlertWindowClass && c <= kDocumentWindowClass);
}

void KivoApplyWindowClass(WindowPtr w, uint32_t windowClass) {
  if (!w) return;
  if (!KivoIsKnownWindowClass(windowClass)) {
    // Logged and treated as a document window rather than ending the program.
    SystemDependantLog("Unknown window class %u: treated as a document window", windowClass);
    windowClass = kDocumentWindowClass;
  }
  bool known = false;
  int16_t brush = BrushForClass(w, windowClass, &known);
  if (known) {
    w->themeBrush = brush;
    SetThemeWindowBackground(&w->port, static_cast<uint16_t>(brush), false);
  }
  const uint32_t old = w->windowClass;
  // Stored before the calls below, because the class effects and the layer key are read from the
  // record.
  w->windowClass = windowClass;
  KivoApplyClassEffects(w);
  KivoNativeWindowChanged(w, kKivoNativeClass);
  // During creation the record is not linked yet, so the class is only stored and
  // KivoNewWindowRecord chooses the place itself.
  if (!KivoIsLinked(w) || old == windowClass) return;
  // A higher class number means a layer further back, where w goes last; a lower one puts w at the
  // front of its new layer.
  if (windowClass > old)
    SendBehind(w, nullptr);
  else
    BringToFront(w);
}

void CarboniseSetWindowClass(WindowPtr w, uint32_t windowClass) { KivoApplyWindowClass(w, windowClass); }

void KivoGetWindowClass(WindowPtr w, uint32_t* windowClass) {
  if (w && windowClass) *windowClass = w->windowClass;
}

// Compares pointers without reading through w, so the question may be asked of a window that has
// since been disposed. Overlay windows and null give false.
bool KivoIsLinked(WindowPtr w) {
  for (WindowPtr p = gWindowList; p; p = p->nextWindow)
    if (p == w) return true;
  return false;
}

namespace {

// At most 255 bytes of the UTF-8 text, never ending inside a character; the
// conversion buffer given back.
void KeepTitle(Ptr utf8, int32_t utf8Length, char out[256]) {
  // The callers have already emptied out, so a failed conversion leaves an empty title.
  if (!utf8) return;
  int32_t n = utf8Length < 255 ? utf8Length : 255;
  // Steps back while the first dropped byte is a continuation byte. With 254 ASCII bytes and then
  // a two-byte character, n goes from 255 to 254 and the whole character is left out.
  if (n < utf8Length)
    while (n > 0 && (static_cast<uint8_t>(utf8[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, utf8, static_cast<size_t>(n));
  out[n] = 0;
  KivoReleaseTextBuffer(utf8);
}

}  // namespace

void KivoConvertWindowTitle(const char* source, int32_t length, bool japanese, char out[256]) {
  out[0] = 0;
  if (!source || length <= 0) return;
  int32_t utf8Length = 0;
  Ptr utf8 = japanese ? KivoShiftJISToUnicode(source, 0, length, &utf8Length)
                      : KivoMacRomanToUTF8(source, 0, length, &utf8Length);
  KeepTitle(utf8, utf8Length, out);
}

void KivoCopyWindowTitleUTF8(const char* source, int32_t length, char out[256]) {
  out[0] = 0;
  if (!source || length <= 0) return;
  // Through UTF-16 and back: a malformed sequence arrives as U+FFFD, which
  // the native title takes, instead of bytes it refuses.
  int32_t units = 0;
  UniChar* unicode = KivoUTF8ToUnicode(source, 0, length, &units);
  if (!unicode) return;
  int32_t utf8Length = 0;
  Ptr utf8 = KivoUnicodeToUTF8(unicode, 0, units, &utf8Length);
  // This buffer is released here; the UTF-8 one passes to KeepTitle, which releases it after
  // copying.
  KivoReleaseTextBuffer(unicode);
  KeepTitle(utf8, utf8Length, out);
}

namespace {
bool JapaneseInterface() { return KivoGetLanguage() == 5; }
}  // namespace

void SetWTitle(WindowPtr w, const char* title) {
  if (!w) return;
  // The toolkit's strings are UTF-8 on this platform (file names, the
  // resources' texts): the title is kept as written. Mac Roman (Shift-JIS
  // for Japanese) only when the strings are not.
  const int32_t length = title ? static_cast<int32_t>(std::strlen(title)) : 0;
  if (KivoTextIsUTF8())
    KivoCopyWindowTitleUTF8(title, length, w->title);
  else
    KivoConvertWindowTitle(title, length, JapaneseInterface(), w->title);
  KivoDrawWindowFrame(w, 0);
  KivoNativeWindowChanged(w, kKivoNativeTitle);
}

// The first byte is the length, so the text starts at title + 1. It always goes through the Mac
// Roman or Shift-JIS conversion, whereas SetWTitle can keep UTF-8. A null title gives an empty
// one.
void SetWTitleFromPascal(WindowPtr w, const unsigned char* title) {
  if (!w) return;
  KivoConvertWindowTitle(reinterpret_cast<const char*>(title ? title + 1 : nullptr), title ? title[0] : 0,
                         JapaneseInterface(), w->title);
  KivoDrawWindowFrame(w, 0);
  KivoNativeWindowChanged(w, kKivoNativeTitle);
}

void SetWRefCon(WindowPtr w, uint64_t refCon) {
  if (w) w->refCon = refCon;
}
uint64_t GetWRefCon(WindowPtr w) { return w ? w->refCon : 0; }

// Returns 0, or -1 for a null window. Only bit 0x400 changes, as flags holds other states too.
int16_t KivoSetWindowModifiedFlag(WindowPtr w, bool modified) {
  if (!w) return -1;
  if (modified)
    w->flags |= 0x400;
  else
    w->flags &= ~0x400u;
  KivoDrawWindowFrame(w, 0);
  return 0;
}
int16_t SetWindowModified(WindowPtr w, bool modified) { return KivoSetWindowModifiedFlag(w, modified); }

WindowPtr KivoNewWindowRecord(void* storage, const Rect* bounds, const char* title, bool visible, int16_t procID,
                              WindowPtr behind, bool goAway, uint64_t refCon, int16_t kind) {
  if (!bounds) return nullptr;
  Rect r = *bounds;
  // Swapped edges are put in order so that width and height are not negative; the height is then
  // limited to 8192.
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  if (r.bottom - r.top >= 8192) r.bottom = static_cast<int16_t>(r.top + 8192);
  bool owned = false;
  if (!storage) {
    storage = NewPtr(sizeof(KivoWindowRecord));
    if (!storage) return nullptr;
    owned = true;
  }
  auto* w = static_cast<WindowPtr>(storage);
  std::memset(static_cast<void*>(w), 0, sizeof(KivoWindowRecord));
  // Set after the memset, which would wipe it. DisposeWindow frees the record only when this is
  // true, so storage supplied by the caller stays the caller's.
  w->ownsStorage = owned;
  // OpenPort makes the new port current, and the font and colour calls below act on it. The
  // previous port is put back once the window is linked.
  KivoPort* remembered = qd.thePort;
  OpenPort(&w->port);
  const auto width = static_cast<int16_t>(r.right - r.left);
  const auto height = static_cast<int16_t>(r.bottom - r.top);
  // The port's own coordinates start at 0,0; the place on the screen is kept apart in globalLeft
  // and globalTop.
  w->port.portRect = Rect{0, 0, height, width};
  w->port.portBits.bounds = w->port.portRect;
  RectRgn(w->port.visRgn, &w->port.portRect);
  w->port.globalLeft = r.left;
  w->port.globalTop = r.top;
  TextFont(1);
  w->goAwayFlag = goAway;
  w->refCon = refCon;
  w->strucRgn = NewRgn();
  w->contRgn = NewRgn();
  w->updateRgn = NewRgn();
  w->eventHandlers = KivoNewPropertyList();
  w->procID = procID;
  w->iconID = -9999;
  w->colorIconID = -9997;
  KivoConvertWindowTitle(title, title ? static_cast<int32_t>(std::strlen(title)) : 0, JapaneseInterface(), w->title);
  w->contentColor = KivoGetGraphicsHooks().isDarkMode() ? 33 : 30;
  const RGBColor grey{0xC000, 0xC000, 0xC000};
  RGBBackColor(&grey);
  w->windowDefProc = KivoStandardWindowDefProc;
  // The definition procedure must be in place before the two messages below, and windowKind before
  // the class, whose brush can depend on it.
  w->windowKind = kind;
  KivoCallWindowDefProc(w, wNew, procID);
  KivoCallWindowDefProc(w, wCalcRgns, 0);
  KivoApplyWindowClass(w, KivoClassForProcID(procID));
  KivoSetPortBufferSize(&w->port, width, height, 0, 0, true);
  SetPort(&w->port);
  SetThemeBackground(static_cast<uint16_t>(w->themeBrush), 32, true);
  EraseRect(&w->port.portRect);
  // SendBehind reads through its second argument, so the kInFrontOfAll marker must not reach it. A
  // null behind does go there and means the back of the layer.
  if (behind == kInFrontOfAll || !gWindowList) {
    InsertBefore(w, nullptr);  // linked at the back, then brought to the front of its layer
    BringToFront(w);
  } else {
    SendBehind(w, behind);
  }
  SetPort(remembered);
  KivoNativeWindowCreated(w);
  // Showing waits until the record is linked and the native side has been told of the window.
  if (visible) {
    KivoShowHideWindow(w, true);
    SelectWindow(w);
  }
  return w;
}

namespace {
WindowPtr NewFromPascal(void* storage, const Rect* bounds, const unsigned char* title, bool visible, int16_t procID,
                        WindowPtr behind, bool goAway, int32_t refCon) {
  char plain[256] = {};
  // A Pascal string has at most 255 bytes, so the zeroed buffer always keeps a terminator.
  if (title) std::memcpy(plain, title + 1, title[0]);
  // The cast through uint32_t prevents sign extension: a refCon of -1 is stored as 0xFFFFFFFF.
  return KivoNewWindowRecord(storage, bounds, plain, visible, procID, behind, goAway,
                             static_cast<uint64_t>(static_cast<uint32_t>(refCon)), 8);
}
}  // namespace

WindowPtr NewWindow(void* storage, const Rect* bounds, const unsigned char* title, bool visible, int16_t procID,
                    WindowPtr behind, bool goAway, int32_t refCon) {
  return NewFromPascal(storage, bounds, title, visible, procID, behind, goAway, refCon);
}

WindowPtr NewCWindow(void* storage, const Rect* bounds, const unsigned char* title, bool visible, int16_t procID,
                     WindowPtr behind, bool goAway, int32_t refCon) {
  return NewFromPascal(storage, bounds, title, visible, procID, behind, goAway, refCon);
}

WindowPtr KivoNewClassWindow(const Rect* bounds, int16_t procID, bool visible, uint32_t windowClass) {
  static const unsigned char kEmpty[1] = {0};
  WindowPtr w = NewCWindow(nullptr, bounds, kEmpty, visible, procID, kInFrontOfAll, false, 0);
  // The window is first created with the class of its procID, then moved to the requested one. If
  // creation failed, this does nothing and null is returned.
  KivoApplyWindowClass(w, windowClass);
  return w;
}

// Takes the window apart but leaves the record's memory to DisposeWindow or to the caller who
// supplied it. The window is hidden and its controls are removed while it is still linked.
void CloseWindow(WindowPtr w) {
  if (!w) return;
  if (gActiveWindow == w) gActiveWindow = nullptr;
  if (gLastDeactivated == w) gLastDeactivated = nullptr;
  if (w->visible) KivoShowHideWindow(w, false);
  KillControls(w);  // the window's controls go with it
  // Must come before the reselection below, so that the search for the front window cannot find w
  // again.
  Unlink(w);
  KivoForgetDrawersOf(w);
  KivoCallWindowDefProc(w, wDispose, 0);
  const bool reselect = w->hilited && ((w->windowClass >= kAlertWindowClass && w->windowClass <= kMovableModalWindowClass) ||
                                       w->windowClass == kDocumentWindowClass);
  if (reselect) SelectWindow(KivoFrontNonFloatingWindow());
  // Cleared a second time, so that a note of w made while hiding, disposing or reselecting does
  // not outlive the window.
  if (gActiveWindow == w) gActiveWindow = nullptr;
  if (gLastDeactivated == w) gLastDeactivated = nullptr;
  DisposeRgn(w->strucRgn);
  DisposeRgn(w->contRgn);
  DisposeRgn(w->updateRgn);
  w->strucRgn = w->contRgn = w->updateRgn = nullptr;
  if (w->eventHandlers) KivoReleasePropertyList(w->eventHandlers);
  if (w->windowProperties) KivoReleasePropertyList(w->windowProperties);
  w->eventHandlers = w->windowProperties = nullptr;
  KivoRemoveDeferredHandlers(w);  // a queued call never reaches a closed window
  KivoNativeWindowDisposed(w);
  KivoCloseWindowPort(&w->port);
}

void DisposeWindow(WindowPtr w) {
  if (!w) return;
  CloseWindow(w);
  if (w->ownsStorage) DisposePtr(reinterpret_cast<Ptr>(w));
}

WindowPtr KivoGetOverlayWindowList() { return gOverlayList; }

WindowPtr KivoNewOverlayWindow(const Rect* bounds, void*, uint32_t windowClass) {
  // Behind the run of class-0 windows at the head of the list.
  WindowPtr behind = kInFrontOfAll;
  // Ends at the last of the leading class 0 windows; without one, behind stays kInFrontOfAll.
  for (WindowPtr p = gWindowList; p && p->windowClass == 0; p = p->nextWindow) behind = p;
  WindowPtr w = KivoNewWindowRecord(nullptr, bounds, "", false, 6, behind, false, 0, 8);
  if (!w) return nullptr;
  KivoApplyWindowClass(w, windowClass);
  // Leaving the main list puts the overlay out of reach of FrontWindow and KivoIsLinked. The class
  // is applied before this, while w is still linked.
  Unlink(w);
  w->nextWindow = gOverlayList;
  gOverlayList = w;
  KivoDrawWindowFrame(w, 0);
  return w;
}

void KivoDisposeOverlayWindow(WindowPtr w) {
  if (!w) return;
  KivoShowHideWindow(w, false);
  // Overlay windows must be disposed through here, since CloseWindow unlinks from the main list
  // only and would leave a dangling entry in this one.
  for (WindowPtr* p = &gOverlayList; *p; p = &(*p)->nextWindow) {
    if (*p == w) {
      *p = w->nextWindow;
      w->nextWindow = nullptr;
      break;
    }
  }
  DisposeWindow(w);
}

void KivoResetWindows() {
  while (gOverlayList) KivoDisposeOverlayWindow(gOverlayList);
  while (gWindowList) DisposeWindow(gWindowList);
  // Both loops above end because each disposal removes the head of its list. The callbacks are
  // dropped only once no window is left.
  KivoSetStoreWindowBrushProc(nullptr);
  KivoSetSystemDialogClickProc(nullptr);
  KivoForgetScreenSize();
  gActiveWindow = gLastDeactivated = nullptr;
}
