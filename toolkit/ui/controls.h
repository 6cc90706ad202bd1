// The Control Manager: control records, the procID table, creation, disposal, show, hide, hilite, move, size, values, titles, drawing, hit testing, definition procedures and tracking.
//
// Every control is a handle to a KivoControlRecord. A window keeps its
// controls in a singly linked chain (creation order) whose head is the
// window record's controlList; embedding is the parent field only, so the
// chain also holds embedded controls. All drawing and hit testing go through
// the record's definition procedure, called with the numbered messages below.
#pragma once

#include <string>

#include "toolkit/base/property_lists.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/windows.h"

struct KivoControlRecord;
using ControlHandle = KivoControlRecord**;
using ControlRef = ControlHandle;

// Definition procedure: (variation, always 0; control; message; parameter).
using ControlDefProc = int32_t (*)(int16_t variation, ControlHandle control, int16_t message, int32_t param);
// Action procedure of TrackControl: (control, part).
using ControlActionProcPtr = void (*)(ControlHandle control, int16_t part);
using ControlActionUPP = ControlActionProcPtr;
// The action value that stands for "the control's own action procedure".
inline const ControlActionProcPtr kControlOwnAction =
    reinterpret_cast<ControlActionProcPtr>(static_cast<intptr_t>(-1));
// Drawing callback of application-defined controls: (owner window, item number).
using ControlItemDrawProc = void (*)(WindowPtr window, int16_t item);
// User panes: drawing (control, part) and tracking (control, point, action).
using ControlUserPaneDrawProc = void (*)(ControlHandle control, int16_t part);
using ControlUserPaneTrackProc = int16_t (*)(ControlHandle control, Point point, ControlActionProcPtr action);

// The font style of a control (24 bytes). Flags: 1 font, 2 size, 4 style,
// 8 justification. Font -1, -2, -3, -5: the theme decides (see
// KivoApplyControlFont).
struct KivoControlFontStyle {
  int16_t flags;
  int16_t font;
  int16_t size;
  int16_t style;
  int16_t mode;
  int16_t just;
  RGBColor foreColor;
  RGBColor backColor;
};
static_assert(sizeof(KivoControlFontStyle) == 24);

struct KivoControlRecord {
  ControlHandle nextControl;  // next control of the owner (creation order)
  ControlHandle parent;       // embedding parent; null at the window's top level
  WindowPtr owner;
  Rect bounds;                // local coordinates of the owner's port
  uint8_t visible;            // 255 shown, 0 hidden
  uint8_t hilite;             // 0 normal, 1-253 part pressed, 254/255 inactive
  int32_t value;              // always within [minimum, maximum]
  int32_t minimum;
  int32_t maximum;
  ControlDefProc defProc;
  uint64_t reference;
  char* title;                // UTF-8, NUL-terminated, owned
  int16_t procID;             // every slider id 48-63 is kept as 48
  uint32_t itemNumber;        // dialog item number (set by the alert builder)
  uint16_t variant;           // procID - 48 for sliders, else 0
  uint16_t appDefined;        // 1 when the procedure came from the application
  uint16_t adornment;         // 0x01 default, 0x04 focus, 0x40 under the mouse, 0x100 thumb, 0x200/0x400 arrows
  ControlItemDrawProc itemDraw;
  KivoControlFontStyle fontStyle;
  ControlActionProcPtr action;
  PropertyList* properties;
};

// Messages of the definition procedures.
enum : int16_t {
  drawCntl = 0,
  testCntl = 1,
  calcCRgns = 2,
  initCntl = 3,
  dispCntl = 4,
  posCntl = 5,
  thumbCntl = 6,
  dragCntl = 7,
  autoTrack = 8,
};

// Part codes.
enum : int16_t {
  kControlNoPart = 0,
  kControlEditTextPart = 1,
  kControlUserPanePart = 7,
  kControlButtonPart = 10,
  kControlCheckBoxPart = 11,
  kControlUpButtonPart = 20,
  kControlDownButtonPart = 21,
  kControlPageUpPart = 22,
  kControlPageDownPart = 23,
  kControlIndicatorPart = 129,
  kControlInactivePart = 255,
  kControlDisabledPart = 254,
};

// procIDs.
enum : int16_t {
  pushButProc = 0,
  checkBoxProc = 1,
  radioButProc = 2,
  scrollBarProc = 16,
  kControlSliderProc = 48,
  kControlProgressBarProc = 80,
  kControlTabSmallProc = 129,
  kControlUserPaneProc = 256,
  kControlEditTextProc = 272,
  kControlStaticTextProc = 288,
  kControlPictureProc = 304,
  kControlIconProc = 320,
  kControlPushButtonProc = 368,
  kControlCheckBoxProc = 369,
  kControlRadioButtonProc = 370,
  kControlScrollBarProc = 384,
  kControlScrollBarLiveProc = 386,
};

// Control data tags (the property's creator; tag 0, or the tab number for 'tabi').
constexpr OSType kControlSizeTag = FourCC("size");
constexpr OSType kControlViewSizeTag = FourCC("view");
constexpr OSType kControlStaticTextTag = FourCC("cfst");  // a KivoStringRef; kept as UTF-16
constexpr OSType kControlTextTag = FourCC("text");        // UTF-8 bytes, kept with 'cfst' in step
constexpr OSType kControlFontStyleTag = FourCC("font");
constexpr OSType kControlTabInfoTag = FourCC("tabi");
constexpr OSType kControlPictureTag = FourCC("pict");
constexpr OSType kControlColourIconTag = FourCC("cicn");
constexpr OSType kControlIconTag = FourCC("icon");
constexpr OSType kControlUserPaneDrawTag = FourCC("draw");
constexpr OSType kControlUserPaneTrackTag = FourCC("trak");
constexpr OSType kControlFeaturesTag = FourCC("cfea");
constexpr OSType kControlEditTextHandleTag = FourCC("than");
constexpr uint32_t kControlHandlesTracking = 32;  // 'cfea' bit: the user pane tracks by itself
constexpr uint32_t kControlTakesWheel = 0x1000000;  // 'cfea' bit: the mouse wheel clicks it like a scroll bar

// A tab's 'tabi' record: two header words, then the name from byte 4.
constexpr int32_t kControlTabInfoSize = 260;

// What the control manager asks of the dialog layer and the application.
// Null members mean "none".
struct KivoControlHooks {
  // The registry of definition procedures, asked before the procID table.
  ControlDefProc (*registeredDefinition)(int16_t procID);
  // The application's procedure for procIDs outside the table.
  ControlDefProc (*applicationDefinition)(int16_t procID);
  // A dialog forgets every item entry holding the control (disposal).
  void (*forgetDialogItem)(WindowPtr dialog, ControlHandle control);
  // The dialog's parameter string ^index (index 0-3), or null.
  const char* (*paramText)(int16_t index);
  // The dialog's keyboard-focus control and its text record.
  ControlHandle (*keyboardFocus)(WindowPtr dialog);
  TEHandle (*dialogText)(WindowPtr dialog);
  void (*refreshDialogFocus)(WindowPtr dialog);
};
KivoControlHooks& KivoGetControlHooks();
// The procedure of the definition registered for the procID's kind
// (KivoRegisterControlDefinition: a record whose first 8 bytes hold the
// procedure's address); null when none is.
ControlDefProc KivoRegisteredControlProc(int16_t procID);
void KivoResetControlHooks();

// Creation and disposal (controls.cpp).
ControlHandle NewControl(WindowPtr window, const Rect* bounds, const char* title, bool visible, int16_t value,
                         int16_t min, int16_t max, int16_t procID, uint64_t reference);
// A control from a 'CNTL' resource of the current resource chain; null when
// the resource is missing or malformed.
ControlHandle GetNewControl(int16_t resourceID, WindowPtr window);
void DisposeControl(ControlHandle control);
void KillControls(WindowPtr window);

// The fields of a 'CNTL' resource (big-endian, at least 23 bytes).
struct KivoControlTemplate {
  Rect bounds;
  int16_t value;
  int16_t visible;
  int16_t maximum;
  int16_t minimum;
  int16_t procID;
  int32_t reference;
  char title[256];  // Mac Roman, NUL-terminated
};
// False when the bytes are too short or the title runs past their end.
bool KivoParseControlTemplate(const uint8_t* bytes, int32_t size, KivoControlTemplate* out);

// Visibility, hilite, position.
void ShowControl(ControlHandle control);
void HideControl(ControlHandle control);
void SetControlVisibility(ControlHandle control, bool visible, bool draw);
void HiliteControl(ControlHandle control, int16_t state);
void MoveControl(ControlHandle control, int16_t h, int16_t v);
void SizeControl(ControlHandle control, int16_t width, int16_t height);

// Values.
void SetControl32BitValue(ControlHandle control, int32_t value);
void SetControl32BitMinimum(ControlHandle control, int32_t min);
void SetControl32BitMaximum(ControlHandle control, int32_t max);
void SetControlValue(ControlHandle control, int16_t value);
void SetControlMinimum(ControlHandle control, int16_t min);
void SetControlMaximum(ControlHandle control, int16_t max);
int16_t GetControlValue(ControlHandle control);
int16_t GetControlMinimum(ControlHandle control);
int16_t GetControlMaximum(ControlHandle control);
int32_t GetControl32BitValue(ControlHandle control);
int32_t GetControl32BitMinimum(ControlHandle control);
int32_t GetControl32BitMaximum(ControlHandle control);
void SetControlViewSize(ControlHandle control, int32_t size);
int32_t GetControlViewSize(ControlHandle control);
void SetControlAction(ControlHandle control, ControlActionProcPtr action);
ControlActionProcPtr GetControlAction(ControlHandle control);
uint64_t GetControlReference(ControlHandle control);
void SetControlReference(ControlHandle control, uint64_t reference);

// Control data: a copy of size bytes under the tag; GetControlData copies at
// most bufferSize bytes and gives the stored size. paramErr without control.
// Two tags hold one text: 'cfst' takes a KivoStringRef (data of
// sizeof(KivoStringRef) bytes) and gives a new one the caller releases;
// 'text' takes and gives UTF-8 bytes. Setting either sets both.
OSErr SetControlData(ControlHandle control, int16_t part, OSType tag, uint32_t size, const void* data);
OSErr GetControlData(ControlHandle control, int16_t part, OSType tag, uint32_t bufferSize, void* buffer,
                     uint32_t* actualSize);
void KivoSetControlFeatures(ControlHandle control, uint32_t features);
uint32_t KivoGetControlFeatures(ControlHandle control);
// The control's text as UTF-8 (its 'text' data, kept with 'cfst'); empty
// when it has none.
std::string KivoGetControlText(ControlHandle control);
// The static text of a 288 control (a copy is kept; the caller keeps its own).
void KivoSetStaticText(ControlHandle control, const char* utf8);
// The text handle of an edit-text control (disposed with the control).
void KivoSetEditTextHandle(ControlHandle control, Handle text);
Handle KivoGetEditTextHandle(ControlHandle control);

// Titles.
void SetControlTitleWithCFString(ControlHandle control, KivoStringRef string);
// title: NUL-terminated text in the language's encoding.
void SetControlTitle(ControlHandle control, const char* title);
// Copies the UTF-8 title (at most size - 1 bytes).
void GetControlTitle(ControlHandle control, char* buffer, int32_t size);

// Drawing.
void KivoDrawControls(WindowPtr window);
void DrawControls(WindowPtr window);
void KivoUpdateControls(WindowPtr window, RgnHandle region);
void UpdateControls(WindowPtr window, RgnHandle region);
void KivoDrawControlIfInRgn(ControlHandle control, RgnHandle region);
void Draw1Control(ControlHandle control);
// Sends a message to the control's definition procedure (0 without one).
int32_t KivoCallControlDefProc(ControlHandle control, int16_t message, int32_t param);

// Finding and embedding.
int16_t FindControl(Point point, WindowPtr window, ControlHandle* control);
int16_t TestControl(ControlHandle control, Point point);
void KivoEmbedControl(ControlHandle control, ControlHandle parent);
int16_t CountSubControls(ControlHandle control);
ControlHandle GetIndexedSubControl(ControlHandle control, int16_t index);  // index from 1
// The index-th control (from 1, in the window's chain) whose parent is the
// control (the window's root control: the top level): paramErr and null
// past the last; an index of 0 or below gives the window's first control.
OSErr GetIndexedSubControl(ControlHandle control, int16_t index, ControlHandle* sub);
// The control's parent becomes the smallest user pane (256) or group (128
// to 135) of the window whose rectangle contains the control's without
// equalling it; none: no parent. 0.
int16_t KivoEmbedInSmallestPane(ControlHandle control, WindowPtr window);
ControlHandle KivoGetFirstControl(WindowPtr window);

// Font and colours.
void KivoApplyControlFont(ControlHandle control);
int16_t KivoApplyControlSizeFont(ControlHandle control, int16_t size);
void KivoSetControlTextColor(ControlHandle control);
void KivoSetControlForeColor(ControlHandle control);

// Accessors.
WindowPtr GetControlOwner(ControlHandle control);
void GetControlBounds(ControlHandle control, Rect* bounds);
uint8_t GetControlHilite(ControlHandle control);
bool IsControlVisible(ControlHandle control);
ControlActionUPP NewControlActionUPP(ControlActionProcPtr proc);
void DisposeControlActionUPP(ControlActionUPP proc);

// Definition procedures (control_def_procs.cpp).
int32_t KivoScrollBarDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoSliderDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoButtonDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoStaticTextDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoEditTextDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoPictureDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoIconDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoUserPaneDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoTabsDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoProgressDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
int32_t KivoDefaultAppDefProc(int16_t variation, ControlHandle control, int16_t message, int32_t param);
// Lets application-defined controls answer hits (set around dialog events).
void KivoSetAppControlHitFlag(bool on);
// The track description of a scroll bar or slider; the theme button kind
// and draw information of a button kind.
struct ThemeTrackDrawInfo;
struct ThemeButtonDrawInfo;
void KivoControlTrackInfo(ControlHandle control, ThemeTrackDrawInfo* info);
uint16_t KivoControlButtonInfo(ControlHandle control, ThemeButtonDrawInfo* info);
// Static text with ^0-^3 replaced by the parameter strings, cut at 240 bytes.
void KivoSubstituteParamText(const char* text, char* out, int32_t outSize);

// Drag record of message 6: its first point is, on input, the mouse point
// where the drag started.
struct KivoIndicatorDragConstraint {
  Rect limitRect;
  Rect slopRect;
  int16_t axis;  // 1 horizontal only, 2 vertical only
};

// Tracking (control_tracking.cpp).
int16_t TrackControl(ControlHandle control, Point start, ControlActionProcPtr action);
// The pending wheel step used by the next arrow action.
void KivoSetControlTrackStep(int32_t step);
int32_t KivoGetControlTrackStep();
