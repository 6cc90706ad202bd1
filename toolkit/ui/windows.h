// The Window Manager: window records, the layered window list, window operations, update regions and the pending redisplay of ports.
#pragma once

#include "toolkit/base/property_lists.h"
#include "toolkit/graphics/quickdraw.h"

#include "toolkit/themes/themes.h"

struct KivoWindowRecord;
// A file dropped on a window: the mouse in local coordinates, the path.
using KivoWindowDropHandler = void (*)(KivoWindowRecord* window, Point where, const char* path, int32_t flags);
using KivoWindowDefProc = int32_t (*)(int16_t variant, KivoWindowRecord* window, int16_t message, int32_t param);

struct KivoWindowRecord {
  KivoPort port;             // content in local coordinates; globalTop/Left place it on the desktop
  int16_t windowKind;        // 2 dialog, 8 ordinary window
  uint8_t visible;
  uint8_t hilited;
  uint8_t goAwayFlag;
  uint8_t frameState;        // 0x10 next box tracking answered, 0x02 box drawn pressed, 0x40 'wwnd' option
  RgnHandle strucRgn;        // global coordinates
  RgnHandle contRgn;
  RgnHandle updateRgn;
  KivoWindowDefProc windowDefProc;
  uint32_t windowClass;
  PropertyList* eventHandlers;
  char title[256];           // UTF-8, NUL-terminated
  Handle controlList;
  Handle rootControl;
  KivoWindowRecord* nextWindow;
  uint64_t refCon;
  int16_t procID;
  uint16_t themeVariant;     // theme window kind
  uint32_t flags;            // theme attribute bits (see theme_window_regions.h)
  PropertyList* windowProperties;
  Rect userState;
  uint8_t noAnimation;
  uint16_t showEffect, showDuration, hideEffect, hideDuration;
  uint16_t contentColor;
  int16_t themeBrush;
  int16_t iconID;
  int16_t colorIconID;
  Handle dataHandle;         // 16 bytes; bytes 8-15 the standard (zoomed) state
  uint8_t utilityWindow;
  void* cocoaWindow;
  uint8_t animating;
  uint8_t ownsStorage;       // the record was allocated by the toolkit (DisposeWindow frees it)
  uint16_t transparency;     // thousandths, 0 opaque
  uint16_t effectLevel;
  KivoThemeWindowShadow shadow;
  KivoWindowDropHandler dropHandler;
};
using WindowPtr = KivoWindowRecord*;
using WindowRef = KivoWindowRecord*;

// Window classes (smaller = nearer the front).
enum : uint32_t {
  kAlertWindowClass = 101,
  kMovableAlertWindowClass = 102,
  kModalWindowClass = 103,
  kMovableModalWindowClass = 104,
  kFloatingWindowClass = 105,
  kDocumentWindowClass = 106,
  kDrawerWindowClass = 20,
  kPlainWindowClass = 12,
};

// Part codes of FindWindow.
using WindowPartCode = int16_t;
enum : int16_t {
  inDesk = 0,
  inMenuBar = 1,
  inSysWindow = 2,
  inContent = 3,
  inDrag = 4,
  inGrow = 5,
  inGoAway = 6,
  inZoomIn = 7,
  inZoomOut = 8,
};

// Definition procedure messages and hit codes.
enum : int16_t { wDraw = 0, wHit = 1, wCalcRgns = 2, wNew = 3, wDispose = 4, wGrow = 5, wDrawGIcon = 6 };
enum : int16_t {
  wNoHit = 0, wInContent = 1, wInDrag = 2, wInGrow = 3, wInGoAway = 4, wInZoomIn = 5, wInZoomOut = 6,
  wInProxyIcon = 7, wInCollapseBox = 8,
};

// Start-up: fills the window slots of the graphics, event and appearance
// tables. KivoResetWindows disposes every window and clears the globals.
void KivoInitWindows();
void KivoResetWindows();

// Creation and disposal.
WindowPtr KivoNewWindowRecord(void* storage, const Rect* bounds, const char* title, bool visible, int16_t procID,
                              WindowPtr behind, bool goAway, uint64_t refCon, int16_t kind);
inline const WindowPtr kInFrontOfAll = reinterpret_cast<WindowPtr>(static_cast<intptr_t>(-1));
WindowPtr NewWindow(void* storage, const Rect* bounds, const unsigned char* title, bool visible, int16_t procID,
                    WindowPtr behind, bool goAway, int32_t refCon);
WindowPtr NewCWindow(void* storage, const Rect* bounds, const unsigned char* title, bool visible, int16_t procID,
                     WindowPtr behind, bool goAway, int32_t refCon);
WindowPtr KivoNewClassWindow(const Rect* bounds, int16_t procID, bool visible, uint32_t windowClass);
void CloseWindow(WindowPtr window);
void DisposeWindow(WindowPtr window);

// Overlay windows (the menu tracker's menu windows): untitled, invisible,
// procID 6, kept in a list of their own that FindWindow and FrontWindow never
// see.
WindowPtr KivoNewOverlayWindow(const Rect* bounds, void* ignored, uint32_t windowClass);
void KivoDisposeOverlayWindow(WindowPtr window);
WindowPtr KivoGetOverlayWindowList();

// The list.
WindowPtr KivoGetWindowList();
WindowPtr FrontWindow();
WindowPtr KivoFrontNonFloatingWindow();
uint32_t KivoClassForProcID(int16_t procID);
// An unknown class is logged and taken as a document window.
void KivoApplyWindowClass(WindowPtr window, uint32_t windowClass);
bool KivoIsKnownWindowClass(uint32_t windowClass);
void CarboniseSetWindowClass(WindowPtr window, uint32_t windowClass);
void KivoGetWindowClass(WindowPtr window, uint32_t* windowClass);
void BringToFront(WindowPtr window);
void SendBehind(WindowPtr window, WindowPtr behind);
WindowPtr KivoGetActiveWindow();

// Titles and values. SetWTitle takes UTF-8 while the toolkit's strings are
// UTF-8 (KivoTextIsUTF8), else Mac Roman (Shift-JIS for Japanese); the
// Pascal form takes a resource's Mac Roman.
void SetWTitle(WindowPtr window, const char* title);
void SetWTitleFromPascal(WindowPtr window, const unsigned char* title);
// Converts Mac Roman (Shift-JIS when `japanese`) to UTF-8 into a 256-byte
// field, cut at 255 bytes on a character boundary.
void KivoConvertWindowTitle(const char* source, int32_t length, bool japanese, char out[256]);
// The same for a UTF-8 source (a malformed sequence becomes U+FFFD).
void KivoCopyWindowTitleUTF8(const char* source, int32_t length, char out[256]);
void SetWRefCon(WindowPtr window, uint64_t refCon);
uint64_t GetWRefCon(WindowPtr window);
int16_t KivoSetWindowModifiedFlag(WindowPtr window, bool modified);
int16_t SetWindowModified(WindowPtr window, bool modified);
// Sends a message to the window's definition procedure (0 without one).
int32_t KivoCallWindowDefProc(WindowPtr window, int16_t message, int32_t param);
void KivoDrawWindowFrame(WindowPtr window, int16_t part);

// Operations.
int16_t FindWindow(Point where, WindowPtr* window);
void SelectWindow(WindowPtr window);
void HiliteWindow(WindowPtr window, bool on);
void KivoShowHideWindow(WindowPtr window, bool show);
void ShowWindow(WindowPtr window);
void HideWindow(WindowPtr window);
void ShowHide(WindowPtr window, bool show);
void KivoSetWindowBounds(WindowPtr window, WindowPtr behind, const Rect* content, bool notifyResize, bool announce,
                         bool force, bool attachDrawers);
void MoveWindow(WindowPtr window, int16_t h, int16_t v, bool front);
void SizeWindowImpl(WindowPtr window, int16_t width, int16_t height, bool update);
void KivoMoveSizeWindow(WindowPtr window, int16_t h, int16_t v, int16_t width, int16_t height);
int32_t GrowWindow(WindowPtr window, Point start, const Rect* limits);
void ZoomWindow(WindowPtr window, int16_t part, bool front);
// The rect a window zooms out to, as ZoomWindow takes it: the work area of
// the window's screen below the menu bar, inset by a document frame.
Rect KivoStandardStateRect(WindowPtr window);
bool TrackBox(WindowPtr window, Point start, int16_t part);
bool TrackGoAway(WindowPtr window, Point start);
int32_t DragWindow(WindowPtr window, Point start, const Rect* bounds);
// DragWindow's body: the window follows the mouse while the button is down,
// its top kept below the limit's (the menu bar and the frame when the limit
// starts at 0); 1 when it moved.
int32_t KivoDragWindowLive(WindowPtr window, Point start, const Rect* bounds);
// The window's back colour, its port rect erased in it.
void KivoSetWindowBackColour(WindowPtr window, const RGBColor* colour);
// The back colour from the first entry of a colour table (a 'dctb' or
// 'wctb' image: red, green and blue big-endian at bytes 10-15).
void SetWinColor(WindowPtr window, Handle table);
// The id of the 'DRVR' resource of that name in the newest resource file
// (the current file is kept); -1 when there is none. Nothing is opened.
int16_t OpenDeskAcc(const char* name);

// Drawers: windows of class 20 that live directly behind a parent and slide
// out of its right (or left) side. Their second property list names them.
constexpr OSType kDrawerCreator = FourCC("drwr");
constexpr OSType kDrawerParentTag = FourCC("fthr");  // the parent window, 8 bytes
constexpr OSType kDrawerSideTag = FourCC("isrt");    // 1 right side (also when absent), 0 left
// The drawer's parent, null when it has none or it was disposed.
WindowPtr KivoGetDrawerParent(WindowPtr drawer);
// Names the drawer's parent and side; 0, or an error of the property list.
int16_t KivoSetDrawerParent(WindowPtr drawer, WindowPtr parent, bool rightSide);
// The window (a drawer) is re-linked behind its parent, and its own drawers
// are re-linked behind it and placed beside it: top with top, frames
// touching on their side, each at its own size.
void KivoAttachDrawers(WindowPtr window);
// Hides the drawer sliding back to its parent's side, at animation speed 10.
void KivoCloseDrawer(WindowPtr drawer);
// Closes every drawer of the window, and theirs first.
void KivoCloseDrawersOf(WindowPtr window);
void DrawGrowIcon(WindowPtr window);
// Drags a grey outline of the region's bounding box (local coordinates of the
// current port) from `start`, pinned into `limit`; axis 1 moves only
// horizontally, 2 only vertically. `action` (may be null) is called every 5
// ticks while the mouse rests. Result: (dv << 16) + (dh & 0xFFFF), or
// 0x80008000 when the button was released outside `slop`.
using KivoDragActionProc = void (*)();
constexpr int32_t kDragOutsideSlop = static_cast<int32_t>(0x80008000u);
int32_t DragGrayRgn(RgnHandle region, Point start, const Rect* limit, const Rect* slop, int16_t axis,
                    KivoDragActionProc action);
// A click in a system window: the close box is tracked, the title bar drags,
// a content click selects the window and goes to the dialog layer's handler.
struct EventRecord;
using KivoSystemDialogClickProc = void (*)(const EventRecord* event, WindowPtr window);
void KivoSetSystemDialogClickProc(KivoSystemDialogClickProc proc);
void SystemClick(const EventRecord* event, WindowPtr window);
// The content rect of a window in global coordinates.
void KivoGetWindowContentRect(WindowPtr window, Rect* global);
// The menu bar's height (0 when the toolkit runs without interface).
int16_t KivoGetMenuBarHeight();

// Native windows (window_native.cpp). Without a platform table every call
// below only keeps the record's values.
void SetPortWindowPort(WindowPtr window);
// Content insets = the structure region's distances from the content rect.
void KivoUpdateWindowContentInsets(WindowPtr window);
// Window transparency in thousandths (clamped to 0..1000; a port under 24
// bits keeps 0), the effect level and the animation switch; the first two
// make the whole port pending for redisplay.
void KivoSetWindowTransparency(WindowPtr window, int32_t thousandths);
void KivoSetWindowEffectLevel(WindowPtr window, int32_t value);
void KivoEnableWindowAnimation(WindowPtr window, bool enable);
// A native shadow goes with a window whose shadow frame number (the first
// number of its class's theme shadow) is below 1000.
bool KivoWindowWantsShadow(WindowPtr window);
// The animation speed setting ('tval' 2 of the current theme): 0-100, 100
// when there is none.
int32_t KivoGetAnimationSpeed();
// Shows or hides the native window through the class's effect.
void KivoAnimateWindow(WindowPtr window, bool show);
int16_t KivoSetWindowDropHandler(WindowPtr window, KivoWindowDropHandler handler);
// Copies the pending rects of every native window to the screen.
void KivoFlushAllWindows();
// The native frame: the content rect grown by the port's insets.
void KivoGetNativeWindowFrame(WindowPtr window, Rect* global);
void KivoShowDragOutline(const Rect* global);
void KivoHideDragOutline();
// Creates a window from its 'WIND' resource (null when it is missing or
// damaged).
WindowPtr GetNewWindow(int16_t id, void* storage, WindowPtr behind);

// Update regions.
void KivoAddRectToUpdateRgn(const Rect* local);
void InvalWindowRect(WindowPtr window, const Rect* local);
void InvalRect(const Rect* local);
void ValidRect(const Rect* local);
void KivoValidRgnCore(RgnHandle region);
void ValidWindowRgn(WindowPtr window, RgnHandle region);
void ValidRgn(RgnHandle region);
void InvalRgn(RgnHandle region);
void BeginUpdate(WindowPtr window);
void EndUpdate(WindowPtr window);

// The screen changed size (negative: ask the screens; the desktop is their
// union): the desktop and screen ports and the screen bit map take the size,
// and a desktop with a backing is redrawn at it. KivoForgetScreenSize makes
// the next call count as a change.
void KivoScreenChanged(int32_t width, int32_t height);
void KivoForgetScreenSize();

// Pending redisplay of a port's buffer (five merged slots): points counted
// from the content's top-left (the frame's in frame mode), right and bottom
// inclusive; KivoInvalPortRect takes local points of the current port.
void KivoInvalWindowRect(KivoPort* port, int16_t left, int16_t top, int16_t right, int16_t bottom);
void KivoInvalPortRect(int16_t left, int16_t top, int16_t right, int16_t bottom);
// The pump's redisplay: the pending rects of the overlay windows, then of
// the visible windows from the back to the front, copied to their native
// windows (a window without one forgets its first rect), pass after pass
// until one finds nothing pending. Hidden windows keep theirs.
void KivoFlushPendingRedisplay();
// Copies every native window's whole buffer to the screen (after a theme
// change).
void KivoRedrawAllBackings();
// The desktop's native view: none on this platform.
void* KivoGetDesktopView();
// A window port's backing: set up on opening (one backing of its own, the
// screen's bounds, no origin, insets or pending rects, the screen's scale, a
// new 32-bit buffer), released, and closed with the port.
void KivoInitWindowPortBitmap(KivoPort* port);
void KivoDisposeWindowPortBitmap(KivoPort* port);
void KivoCloseWindowPort(KivoPort* port);
// Copies the pending rects through `draw` (null: only empties them); true
// when any was pending.
using KivoDrawBackingProc = bool (*)(KivoPort* port, const Rect* r, void* view);
bool KivoFlushPortRects(KivoPort* port, void* view, KivoDrawBackingProc draw);

// ---------------------------------------------------------------------------
// The windows' life beside the desktop (window_life.cpp): resizes from
// outside, miniaturising, hiding the application, deactivation and close
// requests.

// Called with the window and its new content rect (global) after its size
// changed through a path that asks for it: a resize from outside, a live
// grow. The program's own moves and sizes do not call it. Null: none.
using KivoWindowResizeHook = void (*)(WindowPtr window, const Rect* content);
void KivoSetWindowResizeHook(KivoWindowResizeHook hook);
KivoWindowResizeHook KivoGetWindowResizeHook();

// The native miniaturise hook: sets or clears flag 0x100. Miniaturised: the
// window is marked hidden and, when it was the front window, the window
// behind it is selected. Restored: marked visible, selected, its port
// rectangle invalidated and its frame redrawn.
void KivoWindowMiniaturised(WindowPtr window, bool miniaturised);
// After the desktop restored a window: every window marked hidden whose
// native window is on the screen is taken back as restored.
void KivoCheckCoherenceMiniaturise();
// The minimise path: the record first, then the native window. And back.
void KivoMiniaturiseWindow(WindowPtr window);
void KivoDeminiaturiseWindow(WindowPtr window);

// Hides the application: every visible window is miniaturised. Show All (and
// the next activation) brings back the windows it hid, the front one last.
void KivoHideApplication();
void KivoShowHiddenApplication();
bool KivoIsApplicationHidden();
// A window of the list that is hidden with the application or miniaturised
// comes back in front: the whole application when it is hidden, else the
// window alone. False, nothing done, for a window on the screen (or none):
// the toggles of a View menu show such a window instead of disposing of it.
// A window that the press on the menu bar brought back (below) counts as
// hidden once, for the item chosen from the menu that press opened.
bool KivoShowHiddenWindow(WindowPtr window);
// A press on the menu bar while the application is hidden: the application
// comes back, its windows noted for KivoShowHiddenWindow.
void KivoShowHiddenApplicationFromMenuBar();

// Windows of the classes that hide on deactivation (modal, alert, floating)
// leave the screen while another program is active, and come back, without
// their records changing, when this one is active again.
bool KivoClassHidesOnDeactivate(uint32_t windowClass);
void KivoHideWindowsOnDeactivate();
void KivoShowWindowsOnActivate();

// A close request from the desktop (the window manager's close): a modal
// dialog or alert in front with a Cancel button takes it as that button
// (an Escape key); any other window, and such a dialog without one, gets a
// close event. The application handles it as a click on a close box (its
// window modules close their own windows and leave the others), and its
// dialog loop as the dialog's Cancel item (item 2, when that is a button).
// A window behind a modal one and a pop-up ignore the request.
enum KivoCloseAnswer : int16_t { kCloseIgnored, kCloseAsCancel, kCloseAsCloseBox };
constexpr uint16_t kKivoWindowCloseEvent = 26;
KivoCloseAnswer KivoWindowCloseRequested(WindowPtr window);
// The window of a close event while it is still open, else null.
struct EventRecord;
WindowPtr KivoCloseEventWindow(const EventRecord* event);

// A dark appearance asked for (or given up) while the program runs: the
// request is recorded, the theme's brushes are made again, and every window
// takes the content colour of the appearance, its frame redrawn and its
// content queued for an update; the desktop and the menu bar follow.
void KivoDarkAppearanceChanged(bool dark);
