// Control records: creation from the procID table or a 'CNTL' resource, disposal, show, hide, hilite, move, size, values, titles, control data, drawing, finding and embedding.
#include "toolkit/ui/controls.h"


#include <algorithm>
#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/fonts.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/ui/control_internal.h"
#include "toolkit/ui/window_accessors.h"

namespace {

// Each hook is tested for null before it is called here, so an empty record is a valid state:
// NewControl then falls back to its own lookups and DisposeControl skips the dialog step.
KivoControlHooks gHooks{};

struct ProcEntry {
  ControlDefProc proc;
  uint32_t features;
};

// The procID table; procIDs outside it ask the application.
bool TableEntry(int16_t procID, ProcEntry* out) {
  // A miss leaves *out untouched. NewControl relies on that when a registered procedure has a
  // procID outside this table: the features it set to 0 beforehand stay 0.
  switch (procID) {
    case pushButProc: case kControlPushButtonProc:
    case checkBoxProc: case kControlCheckBoxProc:
    case radioButProc: case kControlRadioButtonProc: *out = {KivoButtonDefProc, 4}; return true;
    case scrollBarProc: case kControlScrollBarProc:
    case kControlScrollBarLiveProc: *out = {KivoScrollBarDefProc, 4}; return true;
    case kControlProgressBarProc: *out = {KivoProgressDefProc, 0}; return true;
    case kControlTabSmallProc: *out = {KivoTabsDefProc, 0}; return true;
    case kControlUserPaneProc: *out = {KivoUserPaneDefProc, 0}; return true;
    case kControlEditTextProc: case 274: *out = {KivoEditTextDefProc, 0}; return true;
    case kControlStaticTextProc: *out = {KivoStaticTextDefProc, 0}; return true;
    case kControlPictureProc: *out = {KivoPictureDefProc, 0}; return true;
    case kControlIconProc: case 321: *out = {KivoIconDefProc, 0}; return true;
    default: break;
  }
  // Sixteen procIDs share the slider procedure. The offset from 48 is not lost: NewControl stores
  // it as the variant.
  if (procID >= 48 && procID <= 63) {
    *out = {KivoSliderDefProc, 4};
    return true;
  }
  return false;
}

bool IsPushButton(int16_t procID) { return procID == pushButProc || procID == kControlPushButtonProc; }

// The area a control covers on screen: edit texts with their frame, others
// with the largest button background.
Rect ControlArea(const KivoControlRecord& c) {
  Rect area = c.bounds;
  // Setting bit 1 folds 272 and 274 into one test: 272 | 2 is 274, and 274 is unchanged. No other
  // procID passes.
  if ((c.procID | 2) == 274) {
    const int16_t outset = KivoThemeFrameOutset(1000);
    InsetRect(&area, static_cast<int16_t>(-outset), static_cast<int16_t>(-outset));
    return area;
  }
  const ThemeButtonDrawInfo info{kThemeStateActive, 0, 0x05};
  GetThemeButtonBackgroundBounds(&c.bounds, 1, &info, &area);
  return area;
}

// Erases the control's area with the window's background and adds it to the
// window's update region.
void EraseAndInvalidate(ControlHandle control) {
  KivoControlRecord& c = **control;
  // A control without an owner has no port to draw in and no update region, so nothing happens.
  if (!c.owner) return;
  const Rect area = ControlArea(c);
  OwnerPort port(c.owner);
  // EraseRect fills with the port's current background, so the owner's port and theme brush must
  // both be in place before it. The OwnerPort above restores the previous port on return.
  SetThemeBackground(static_cast<uint16_t>(c.owner->themeBrush), 32, true);
  EraseRect(&area);
  InvalWindowRect(c.owner, &area);
}

// Adds the area to the update region without erasing. MoveControl and SizeControl use it for the
// new area, after EraseAndInvalidate has dealt with the old one.
void InvalidateArea(ControlHandle control) {
  KivoControlRecord& c = **control;
  if (!c.owner) return;
  const Rect area = ControlArea(c);
  InvalWindowRect(c.owner, &area);
}

// Stores a value, clamped, and redraws the indicator when it changed.
void StoreValue(ControlHandle control, int32_t value) {
  KivoControlRecord& c = **control;
  // The minimum is applied last, so it wins if the range is inverted: with 0 to 100 a value of 120
  // becomes 100, but with minimum 10 and maximum 5 any value becomes 10.
  value = std::max(std::min(value, c.maximum), c.minimum);
  if (value == c.value) return;
  c.value = value;
  if (c.visible) KivoCallControlDefProc(control, drawCntl, kControlIndicatorPart);
}

void LinkAtEnd(WindowPtr window, ControlHandle control) {
  // link points at the field that holds the next handle, first the window's list head and then
  // each nextControl, so an empty list needs no special case. Chain order is therefore creation
  // order, which drawing and hit testing follow.
  auto** link = reinterpret_cast<ControlHandle*>(&window->controlList);
  while (*link) link = &(**link)->nextControl;
  *link = control;
}

// Returns false and changes nothing when the control is not in this window's chain. On success
// nextControl is cleared, so a loop that is standing on the control can't continue from it.
bool Unlink(WindowPtr window, ControlHandle control) {
  auto** link = reinterpret_cast<ControlHandle*>(&window->controlList);
  while (*link && *link != control) link = &(**link)->nextControl;
  if (!*link) return false;
  *link = (*control)->nextControl;
  (*control)->nextControl = nullptr;
  return true;
}

void ConvertTitle(const char* utf8, ControlHandle control, OSType tag) {
  KivoControlRecord& c = **control;
  // The old block is freed before the new text is copied, so utf8 must not point into the
  // control's own title.
  if (c.title) KivoDisposeBlock(c.title);
  const size_t length = utf8 ? std::strlen(utf8) : 0;
  // The extra byte of the cleared block is the terminator. A null or empty text still gets a
  // one-byte block, which reads as an empty title.
  c.title = KivoNewBlockClear(static_cast<int32_t>(length + 1), tag);
  if (c.title && length) std::memcpy(c.title, utf8, length);
}

// Searches the children of `parent` (null: the top level) in chain order,
// each control's children before the control itself.
int16_t FindIn(WindowPtr window, ControlHandle parent, Point point, ControlHandle* found) {
  for (ControlHandle c = KivoGetFirstControl(window); c; c = (*c)->nextControl) {
    // The chain holds the window's controls at every depth, so each level filters it by parent. A
    // hidden control is skipped together with everything embedded in it, even if those children
    // are marked visible.
    if ((*c)->parent != parent || !(*c)->visible) continue;
    // The children are asked first, so a button inside a pane is found rather than the pane. Among
    // overlapping siblings the one earlier in the chain wins.
    if (const int16_t part = FindIn(window, c, point, found)) return part;
    const auto part = static_cast<int16_t>(TestControl(c, point));
    if (part) {
      *found = c;
      return part;
    }
  }
  return 0;
}

void WalkTopLevel(WindowPtr window, RgnHandle region) {
  // Only controls without a parent start a walk here. KivoDrawControlIfInRgn goes down to the
  // embedded ones, which would otherwise be drawn twice.
  for (ControlHandle c = KivoGetFirstControl(window); c; c = (*c)->nextControl)
    if (!(*c)->parent) KivoDrawControlIfInRgn(c, region);
  // The grow icon comes last so that controls drawn in that corner don't cover it.
  if (window->flags & kThemeWindowHasGrow) DrawGrowIcon(window);
}

// A control data item held as one plain value; the value's zero when the
// control has no such item.
template <typename T>
T ControlDataValue(ControlHandle control, OSType tag) {
  T value{};
  // On an error a fresh zero is returned instead of value, so a partly written buffer never
  // reaches the caller.
  if (GetControlData(control, 0, tag, sizeof value, &value, nullptr) != noErr) return T{};
  return value;
}

}  // namespace

KivoControlHooks& KivoGetControlHooks() { return gHooks; }

// Returns null when the lookup fails, which sends NewControl on to the built-in table.
ControlDefProc KivoRegisteredControlProc(int16_t procID) {
  uint8_t record[kControlDefinitionSize] = {};
  if (KivoGetControlDefinition(procID, record) != 0) return nullptr;
  ControlDefProc proc = nullptr;
  static_assert(sizeof proc <= kControlDefinitionSize);
  // The procedure pointer sits in the first bytes of the record. Copying it out avoids reading a
  // pointer through a byte array that may not be aligned for one.
  std::memcpy(&proc, record, sizeof proc);
  return proc;
}
void KivoResetControlHooks() { gHooks = KivoControlHooks{}; }

ControlHandle KivoGetFirstControl(WindowPtr window) {
  // A null window gives an empty chain, so loops over the controls of a missing owner simply don't
  // run.
  return window ? reinterpret_cast<ControlHandle>(window->controlList) : nullptr;
}

int32_t KivoCallControlDefProc(ControlHandle control, int16_t message, int32_t param) {
  // A control with no procedure answers 0 to each message, which TestControl passes on as "not
  // hit". The first argument is 0 for sliders too; their variant is kept in the record.
  if (!control || !*control || !(*control)->defProc) return 0;
  return (*control)->defProc(0, control, message, param);
}

ControlHandle NewControl(WindowPtr window, const Rect* bounds, const char* title, bool visible, int16_t value,
                         int16_t min, int16_t max, int16_t procID, uint64_t reference) {
  if (!window || !bounds) return nullptr;
  // The root control is made with the window's first control. It is never linked into controlList
  // and only its owner is set; CountSubControls and GetIndexedSubControl recognise it by its
  // handle and take it to mean the top level.
  if (!window->rootControl) {
    window->rootControl = NewHandleClear(sizeof(KivoControlRecord), FourCC("Act4"));
    if (window->rootControl) reinterpret_cast<ControlHandle>(window->rootControl)[0]->owner = window;
  }
  auto control = reinterpret_cast<ControlHandle>(NewHandleClear(sizeof(KivoControlRecord), FourCC("Act5")));
  if (!control) return nullptr;
  LinkAtEnd(window, control);
  KivoControlRecord& c = **control;
  c.bounds = *bounds;
  ConvertTitle(title, control, FourCC("act2"));
  c.visible = visible ? 255 : 0;
  c.minimum = min;
  c.maximum = max;
  // Here the maximum is applied last, so it wins if the range is inverted, unlike in StoreValue.
  c.value = std::min<int16_t>(max, std::max<int16_t>(value, min));
  c.reference = reference;
  c.owner = window;
  const bool slider = procID >= 48 && procID <= 63;
  // The record keeps one common procID for sliders and the offset as variant, so 53 is stored as
  // kControlSliderProc with variant 5. The lookups below must go on using the procID argument,
  // because the table is keyed by the original number.
  c.procID = slider ? static_cast<int16_t>(kControlSliderProc) : procID;
  c.variant = slider ? static_cast<uint16_t>(procID - 48) : 0;
  c.appDefined = 0;
  c.fontStyle.mode = srcOr;
  c.fontStyle.just = 0;
  c.fontStyle.foreColor = RGBColor{0, 0, 0};
  char name[256] = "";
  uint16_t size = 0;
  uint8_t style = 0;
  // The theme font is resolved to a real font number and size now, so KivoApplyControlFont takes
  // its plain branch unless the font is later set to one of its negative codes.
  GetThemeFont(IsPushButton(procID) ? 105 : 5, 0, name, &size, &style);
  int16_t number = 0;
  GetFNum(name, &number);
  c.fontStyle.font = number;
  c.fontStyle.size = static_cast<int16_t>(size);
  c.fontStyle.style = style;
  if (IsPushButton(procID)) c.fontStyle.just = 1;
  ProcEntry entry{nullptr, 0};
  // The procedure is looked for in order: a registered definition, the built-in table, the
  // application's hook, and last KivoDefaultAppDefProc. A registered one can therefore replace a
  // built-in control.
  ControlDefProc registered =
      gHooks.registeredDefinition ? gHooks.registeredDefinition(procID) : KivoRegisteredControlProc(procID);
  if (registered) {
    entry.proc = registered;
    // This call is made for the features only. It also overwrites proc when the procID is in the
    // table, so the registered procedure is put back on the next line.
    TableEntry(procID, &entry);
    entry.proc = registered;
  } else if (!TableEntry(procID, &entry)) {
    entry.proc = gHooks.applicationDefinition ? gHooks.applicationDefinition(procID) : nullptr;
    if (!entry.proc) entry.proc = KivoDefaultAppDefProc;
    entry.features = 0;
    (*control)->appDefined = 1;
  }
  (*control)->defProc = entry.proc;
  (*control)->properties = KivoNewPropertyList();
  // Features are stored as a property, so the property list must exist first; without it
  // SetControlData returns paramErr. They are set before initCntl so that the procedure's set-up
  // already sees them.
  KivoSetControlFeatures(control, entry.features);
  KivoCallControlDefProc(control, initCntl, 0);
  if ((*control)->visible && window->visible) KivoCallControlDefProc(control, drawCntl, 0);
  return control;
}

bool KivoParseControlTemplate(const uint8_t* b, int32_t size, KivoControlTemplate* out) {
  // The fixed part takes 22 bytes and the title's length byte one more, so 23 bytes is the
  // smallest template, with an empty title.
  if (!b || !out || size < 23) return false;
  // Words are big-endian and signed: bytes 0x01 0x2C give 300, and 0xFF 0xFE give -2. Note that
  // the maximum comes before the minimum in the data.
  const auto word = [b](int at) { return static_cast<int16_t>((b[at] << 8) | b[at + 1]); };
  out->bounds = Rect{word(0), word(2), word(4), word(6)};
  out->value = word(8);
  out->visible = word(10);
  out->maximum = word(12);
  out->minimum = word(14);
  out->procID = word(16);
  out->reference = static_cast<int32_t>((static_cast<uint32_t>(b[18]) << 24) | (static_cast<uint32_t>(b[19]) << 16) |
                                        (static_cast<uint32_t>(b[20]) << 8) | b[21]);
  const int32_t length = b[22];
  // The length byte is checked against the data before the copy: a 30-byte resource that claims 8
  // title characters would need 31 and is refused. At this point out is already partly filled, so
  // callers must not use it after false.
  if (23 + length > size) return false;
  std::memcpy(out->title, b + 23, static_cast<size_t>(length));
  out->title[length] = 0;
  return true;
}

ControlHandle GetNewControl(int16_t resourceID, WindowPtr window) {
  Handle data = GetResource(FourCC("CNTL"), resourceID);
  if (!data) return nullptr;
  KivoControlTemplate t{};
  // The parser reads through a raw pointer into the block, so the handle stays locked meanwhile.
  // The template keeps its own copy of the title, which allows the resource to be released before
  // the result is checked.
  HLock(data);
  const bool ok = KivoParseControlTemplate(reinterpret_cast<const uint8_t*>(*data), GetHandleSize(data), &t);
  HUnlock(data);
  ReleaseResource(data);
  if (!ok) {
    KivoErrorMessage("GetNewControl: 'CNTL' %d malformed", resourceID);
    return nullptr;
  }
  int32_t length = 0;
  // The length is taken with strlen, so a title with a zero byte inside ends there.
  Ptr utf8 = KivoMacRomanToUTF8(t.title, 0, static_cast<int32_t>(std::strlen(t.title)), &length);
  // The converted text is not terminated: at most 255 one-byte characters give 765 bytes.
  char title[768] = "";
  if (utf8) {
    std::memcpy(title, utf8, static_cast<size_t>(std::clamp<int32_t>(length, 0, 767)));
    KivoReleaseTextBuffer(utf8);
  }
  // The reference is sign-extended to 64 bits: -1 in the resource becomes a value with all 64 bits
  // set, not 0xFFFFFFFF. A null window makes NewControl return null.
  ControlHandle control = NewControl(window, &t.bounds, title, t.visible != 0, t.value, t.minimum, t.maximum,
                                     t.procID, static_cast<uint64_t>(static_cast<int64_t>(t.reference)));
  return control;
}

void DisposeControl(ControlHandle control) {
  if (!control || !*control) return;
  WindowPtr owner = (*control)->owner;
  // Embedded controls go first, each with its own children. Disposing one changes the chain and
  // frees the handle c stands on, so the scan starts again from the head until a full pass finds
  // no child.
  for (bool again = true; again;) {
    again = false;
    for (ControlHandle c = KivoGetFirstControl(owner); c; c = (*c)->nextControl) {
      if ((*c)->parent == control) {
        DisposeControl(c);
        again = true;
        break;
      }
    }
  }
  HideControl(control);
  // The dialog side is told while the control is still linked and its record is whole, so the hook
  // can still look it up.
  if (owner && owner->windowKind == 2 && gHooks.forgetDialogItem) gHooks.forgetDialogItem(owner, control);
  // If the control is not in its owner's chain, the error is reported and the record is not freed.
  // KillControls watches for this case.
  if (!owner || !Unlink(owner, control)) {
    KivoErrorMessage("DISPOSECONTROL: Controle non trouve associe a la fenetre ");
    return;
  }
  KivoControlRecord& c = **control;
  if (c.properties) {
    // The control owns its edit text handle. The property is removed as soon as the handle is
    // gone, so the procedure can't pick up a dead handle during dispCntl.
    Handle text = KivoGetEditTextHandle(control);
    if (text) DisposeHandle(text);
    KivoRemoveProperty(c.properties, kControlEditTextHandleTag, 0);
  }
  // The procedure gets its last message before the properties and title are released, since it may
  // still need them. The record itself goes last.
  KivoCallControlDefProc(control, dispCntl, 0);
  if ((*control)->properties) KivoReleasePropertyList((*control)->properties);
  if ((*control)->title) KivoDisposeBlock((*control)->title);
  DisposeHandle(reinterpret_cast<Handle>(control));
}

void KillControls(WindowPtr window) {
  if (!window) return;
  // The root control is freed directly because it is not in the chain, where DisposeControl would
  // fail to find it.
  if (window->rootControl) {
    DisposeHandle(window->rootControl);
    window->rootControl = nullptr;
  }
  // The head is fetched anew each time, because disposing one control also removes its children,
  // wherever they stand in the chain. An unchanged head means nothing was removed, and without the
  // break the loop would never end.
  while (ControlHandle c = KivoGetFirstControl(window)) {
    const Handle before = window->controlList;
    DisposeControl(c);
    if (window->controlList == before) break;  // reported by DisposeControl
  }
}

void ShowControl(ControlHandle control) {
  // A control that is already visible is not drawn again.
  if (!control || !*control || (*control)->visible) return;
  (*control)->visible = 255;
  KivoCallControlDefProc(control, drawCntl, 0);
}

void HideControl(ControlHandle control) {
  // The children's own flags stay as they are. They still drop out of window drawing and
  // FindControl, since both skip a hidden control's whole subtree.
  if (!control || !*control || !(*control)->visible) return;
  EraseAndInvalidate(control);
  (*control)->visible = 0;
}

void SetControlVisibility(ControlHandle control, bool visible, bool draw) {
  if (!control || !*control) return;
  // Without draw only the flag changes: nothing is erased, drawn or invalidated, and the caller
  // must refresh the window if the change should show.
  if (draw) {
    if (visible) ShowControl(control);
    else HideControl(control);
  } else {
    (*control)->visible = visible ? 255 : 0;
  }
}

void HiliteControl(ControlHandle control, int16_t state) {
  if (!control || !*control) return;
  // The state is kept in 8 bits, so -1 is stored as 255.
  const auto s = static_cast<uint8_t>(state);
  if ((*control)->hilite == s) return;
  (*control)->hilite = s;
  // A state of 255 redraws the whole control with 0; other states are passed on as the part to
  // draw. TrackControl refuses controls whose hilite is 254 or 255.
  if ((*control)->visible) KivoCallControlDefProc(control, drawCntl, s == 255 ? 0 : s);
}

void MoveControl(ControlHandle control, int16_t h, int16_t v) {
  if (!control || !*control) return;
  const bool visible = (*control)->visible != 0;
  // The old area must be erased before the bounds change, because ControlArea works from the
  // current bounds.
  if (visible) EraseAndInvalidate(control);
  const auto dh = static_cast<int16_t>(h - (*control)->bounds.left);
  const auto dv = static_cast<int16_t>(v - (*control)->bounds.top);
  OffsetRect(&(*control)->bounds, dh, dv);
  if (visible) {
    InvalidateArea(control);
    KivoCallControlDefProc(control, drawCntl, 0);
  }
  // Bounds are not relative to the parent, so children are shifted by the same distance: when a
  // parent goes from left 10 to 25, a child at 30 goes to 45. The recursive call does the same for
  // their own children.
  for (ControlHandle c = KivoGetFirstControl((*control)->owner); c; c = (*c)->nextControl)
    if ((*c)->parent == control)
      MoveControl(c, static_cast<int16_t>((*c)->bounds.left + dh), static_cast<int16_t>((*c)->bounds.top + dv));
}

void SizeControl(ControlHandle control, int16_t width, int16_t height) {
  if (!control || !*control) return;
  Rect& b = (*control)->bounds;
  // Nothing is redrawn when the size stays the same. Otherwise the top left corner stays put, and
  // embedded controls are neither moved nor resized.
  if (b.right - b.left == width && b.bottom - b.top == height) return;
  const bool visible = (*control)->visible != 0;
  if (visible) EraseAndInvalidate(control);
  b.right = static_cast<int16_t>(b.left + width);
  b.bottom = static_cast<int16_t>(b.top + height);
  if (visible) {
    InvalidateArea(control);
    KivoCallControlDefProc(control, drawCntl, 0);
  }
}

void SetControl32BitValue(ControlHandle control, int32_t value) {
  if (!control || !*control) {
    KivoErrorMessage("SetControl32BitValue erreur");
    return;
  }
  StoreValue(control, value);
}

void SetControl32BitMinimum(ControlHandle control, int32_t min) {
  if (!control || !*control) {
    KivoErrorMessage("SetControl32BitMinimum erreur");
    return;
  }
  KivoControlRecord& c = **control;
  c.minimum = min;
  // The value follows the new limit at once and does not come back if the limit is relaxed later,
  // so set the range before the value. The indicator is redrawn even if the value stays, as its
  // position depends on the range.
  if (c.value < min) c.value = min;
  if (c.visible) KivoCallControlDefProc(control, drawCntl, kControlIndicatorPart);
}

void SetControl32BitMaximum(ControlHandle control, int32_t max) {
  if (!control || !*control) {
    KivoErrorMessage("SetControl32BitMaximum erreur");
    return;
  }
  KivoControlRecord& c = **control;
  c.maximum = max;
  if (c.value > max) c.value = max;
  if (c.visible) KivoCallControlDefProc(control, drawCntl, kControlIndicatorPart);
}

void SetControlValue(ControlHandle control, int16_t value) { SetControl32BitValue(control, value); }
void SetControlMinimum(ControlHandle control, int16_t min) { SetControl32BitMinimum(control, min); }
void SetControlMaximum(ControlHandle control, int16_t max) { SetControl32BitMaximum(control, max); }

// The 16-bit getters keep the low 16 bits: a value of 70000 reads as 4464. Controls with larger
// ranges need the 32-bit getters below.
int16_t GetControlValue(ControlHandle c) { return c && *c ? static_cast<int16_t>((*c)->value) : 0; }
int16_t GetControlMinimum(ControlHandle c) { return c && *c ? static_cast<int16_t>((*c)->minimum) : 0; }
int16_t GetControlMaximum(ControlHandle c) { return c && *c ? static_cast<int16_t>((*c)->maximum) : 0; }
int32_t GetControl32BitValue(ControlHandle c) { return c && *c ? (*c)->value : 0; }
int32_t GetControl32BitMinimum(ControlHandle c) { return c && *c ? (*c)->minimum : 0; }
int32_t GetControl32BitMaximum(ControlHandle c) { return c && *c ? (*c)->maximum : 0; }

// The view size is a property, not a record field. Setting it does not redraw the control.
void SetControlViewSize(ControlHandle control, int32_t size) {
  SetControlData(control, 0, kControlViewSizeTag, sizeof size, &size);
}

int32_t GetControlViewSize(ControlHandle control) { return ControlDataValue<int32_t>(control, kControlViewSizeTag); }

void SetControlAction(ControlHandle control, ControlActionProcPtr action) {
  // TrackControl uses this stored procedure when its caller passes kControlOwnAction. If the
  // stored one is kControlOwnAction as well, the control's own procedure gets autoTrack instead.
  if (control && *control) (*control)->action = action;
}

ControlActionProcPtr GetControlAction(ControlHandle control) {
  return control && *control ? (*control)->action : nullptr;
}

uint64_t GetControlReference(ControlHandle control) { return control && *control ? (*control)->reference : 0; }

// The reference is a plain number to this code. Nothing it may refer to is released by
// DisposeControl.
void SetControlReference(ControlHandle control, uint64_t reference) {
  if (control && *control) (*control)->reference = reference;
}

namespace {

OSErr StoreProperty(ControlHandle control, OSType tag, OSType index, uint32_t size, const void* data) {
  return KivoSetProperty((*control)->properties, tag, index, size, data);
}

// A string object kept as its UTF-16 units under 'cfst' and its UTF-8 bytes
// under 'text', so that either tag reads the same text.
OSErr StoreString(ControlHandle control, KivoStringRef string) {
  // The last unit counted by length is left out: a length of 6 stores 5 units, or 10 bytes.
  const uint32_t units = string->length > 0 ? string->length - 1 : 0;
  OSErr err = StoreProperty(control, kControlStaticTextTag, 0, units * 2, string->characters);
  if (err != noErr) return err;
  // One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair takes 4 for its two
  // units, so this size always suffices: 5 units get 16 bytes with the terminator.
  const auto size = static_cast<int32_t>(units * 3 + 1);
  Ptr utf8 = KivoNewBlockClear(size, FourCC("Act8"));
  if (!utf8) return memFullErr;
  KivoStringGetCString(string, utf8, size, kKivoTextUTF8);
  err = StoreProperty(control, kControlTextTag, 0, static_cast<uint32_t>(std::strlen(utf8)), utf8);
  KivoDisposeBlock(utf8);
  return err;
}

}  // namespace

OSErr SetControlData(ControlHandle control, int16_t part, OSType tag, uint32_t size, const void* data) {
  if (!control || !*control || !(*control)->properties) return paramErr;
  if (tag == kControlStaticTextTag) {
    // For this tag data points to a string reference, not to characters. The text is copied into
    // the properties and the reference stays the caller's to release.
    if (size != sizeof(KivoStringRef) || !data) return paramErr;
    KivoStringRef string = nullptr;
    std::memcpy(&string, data, sizeof string);
    return string ? StoreString(control, string) : paramErr;
  }
  if (tag == kControlTextTag) {
    // The bytes are not terminated: a terminated copy makes the string.
    Ptr text = KivoNewBlockClear(static_cast<int32_t>(size + 1), FourCC("Act8"));
    if (!text) return memFullErr;
    if (size && data) std::memcpy(text, data, size);
    KivoStringRef string = KivoStringCreateWithUTF8(text);
    KivoDisposeBlock(text);
    if (!string) return memFullErr;
    const OSErr err = StoreString(control, string);
    KivoStringRelease(string);
    return err;
  }
  // Only tab info is kept per part. For other tags the part is ignored, so each control has one
  // value per tag.
  const OSType index = tag == kControlTabInfoTag ? static_cast<OSType>(part) : 0;
  return StoreProperty(control, tag, index, size, data);
}

OSErr GetControlData(ControlHandle control, int16_t part, OSType tag, uint32_t bufferSize, void* buffer,
                     uint32_t* actualSize) {
  if (!control || !*control || !(*control)->properties) return paramErr;
  if (tag == kControlStaticTextTag) {
    // A new string object of the stored units; the caller releases it.
    uint32_t size = 0;
    OSErr err = KivoGetProperty((*control)->properties, tag, 0, &size, nullptr);
    if (err != noErr) return err;
    // The size is reported before the buffer is looked at, so a call with a null buffer serves as
    // a size query.
    if (actualSize) *actualSize = sizeof(KivoStringRef);
    if (!buffer) return noErr;
    if (bufferSize < sizeof(KivoStringRef)) return paramErr;
    Ptr units = KivoNewBlockClear(static_cast<int32_t>(size + 2), FourCC("Act6"));
    if (!units) return memFullErr;
    err = KivoGetProperty((*control)->properties, tag, 0, &size, units);
    KivoStringRef string = err == noErr ? KivoStringCreateWithCharacters(
                                              nullptr, reinterpret_cast<const uint16_t*>(units),
                                              static_cast<int32_t>(size / 2))
                                        : nullptr;
    KivoDisposeBlock(units);
    if (err == noErr && !string) err = memFullErr;
    // The buffer is written on failure too, and then holds a null reference, so the caller has
    // nothing to release.
    std::memcpy(buffer, &string, sizeof string);
    return err;
  }
  const OSType index = tag == kControlTabInfoTag ? static_cast<OSType>(part) : 0;
  uint32_t size = 0;
  OSErr err = KivoGetProperty((*control)->properties, tag, index, &size, nullptr);
  if (err != noErr) return err;
  if (actualSize) *actualSize = size;
  if (!buffer) return noErr;
  if (size <= bufferSize) return KivoGetProperty((*control)->properties, tag, index, &size, buffer);
  // A short buffer gets the leading bytes.
  Ptr whole = KivoNewBlock(static_cast<int32_t>(size), FourCC("Act6"));
  if (!whole) return memFullErr;
  err = KivoGetProperty((*control)->properties, tag, index, &size, whole);
  std::memcpy(buffer, whole, bufferSize);
  KivoDisposeBlock(whole);
  return err;
}

void KivoSetControlFeatures(ControlHandle control, uint32_t features) {
  SetControlData(control, 0, kControlFeaturesTag, sizeof features, &features);
}

uint32_t KivoGetControlFeatures(ControlHandle control) {
  return ControlDataValue<uint32_t>(control, kControlFeaturesTag);
}

std::string KivoGetControlText(ControlHandle control) {
  uint32_t size = 0;
  // The first call asks for the size and the second fetches that many bytes. The stored text has
  // no terminator, so its length comes from the size alone.
  if (GetControlData(control, 0, kControlTextTag, 0, nullptr, &size) != noErr || size == 0) return {};
  std::string text(size, '\0');
  if (GetControlData(control, 0, kControlTextTag, size, text.data(), nullptr) != noErr) return {};
  return text;
}

void KivoSetStaticText(ControlHandle control, const char* utf8) {
  // A null text leaves the old one in place; an empty string clears it.
  if (!control || !*control || !utf8) return;
  SetControlData(control, 0, kControlTextTag, static_cast<uint32_t>(std::strlen(utf8)), utf8);
  if ((*control)->visible) KivoCallControlDefProc(control, drawCntl, 0);
}

void KivoSetEditTextHandle(ControlHandle control, Handle text) {
  // The property holds the handle itself, not a copy of the text. The control's current handle is
  // freed by DisposeControl, but one that is replaced here is not.
  SetControlData(control, 0, kControlEditTextHandleTag, sizeof text, &text);
}

Handle KivoGetEditTextHandle(ControlHandle control) { return ControlDataValue<Handle>(control, kControlEditTextHandleTag); }

void SetControlTitleWithCFString(ControlHandle control, KivoStringRef string) {
  if (!control || !*control || !string) return;
  // The extra byte lies beyond the size given to the conversion, so ConvertTitle finds a
  // terminator there at the latest.
  char buffer[769];
  KivoStringGetCString(string, buffer, sizeof buffer - 1, kKivoTextUTF8);
  buffer[768] = 0;
  ConvertTitle(buffer, control, FourCC("act3"));
  if ((*control)->visible) KivoCallControlDefProc(control, drawCntl, 0);
}

void SetControlTitle(ControlHandle control, const char* title) {
  if (!control || !title) return;
  // The title is read in the current language encoding and reaches the record as UTF-8. NewControl
  // differs: it takes its title as UTF-8 already.
  KivoStringRef s = KivoStringCreateWithCString(nullptr, title, KivoGetLanguageEncoding());
  if (!s) return;
  SetControlTitleWithCFString(control, s);
  KivoStringRelease(s);
}

void GetControlTitle(ControlHandle control, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  // A missing control or title therefore gives an empty string. A title that doesn't fit is cut
  // after size - 1 bytes; the result is UTF-8, as stored.
  buffer[0] = 0;
  if (!control || !*control || !(*control)->title) return;
  std::strncpy(buffer, (*control)->title, static_cast<size_t>(size - 1));
  buffer[size - 1] = 0;
}

void KivoDrawControls(WindowPtr window) {
  if (window) WalkTopLevel(window, window->port.visRgn);
}

void DrawControls(WindowPtr window) { KivoDrawControls(window); }

void KivoUpdateControls(WindowPtr window, RgnHandle region) {
  if (window && region) WalkTopLevel(window, region);
}

void UpdateControls(WindowPtr window, RgnHandle region) { KivoUpdateControls(window, region); }

void KivoDrawControlIfInRgn(ControlHandle control, RgnHandle region) {
  if (!control || !*control || !(*control)->visible) return;
  // A null region means no limit. A control whose bounds miss the region is skipped with its
  // children, so a child reaching outside its parent is not drawn on its own account.
  if (region && !RectInRgn(&(*control)->bounds, region)) return;
  KivoCallControlDefProc(control, drawCntl, 0);
  const int16_t n = CountSubControls(control);
  // Children are drawn after their parent and so lie on top of it. The index starts at 1, since 0
  // has another meaning in GetIndexedSubControl.
  for (int16_t i = 1; i <= n; ++i) KivoDrawControlIfInRgn(GetIndexedSubControl(control, i), region);
}

void Draw1Control(ControlHandle control) {
  if (!control || !*control || !(*control)->visible) return;
  KivoCallControlDefProc(control, drawCntl, 0);
  const int16_t n = CountSubControls(control);
  for (int16_t i = 1; i <= n; ++i) Draw1Control(GetIndexedSubControl(control, i));
}

int16_t TestControl(ControlHandle control, Point point) {
  if (!control || !*control) return 0;
  // h goes in the high half and v in the low half: h 10 and v 20 give 0x000A0014. The 16-bit cast
  // of v keeps a negative value from spreading its sign bits over h.
  const int32_t packed = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(point.h)) << 16) |
                                              static_cast<uint16_t>(point.v));
  return static_cast<int16_t>(KivoCallControlDefProc(control, testCntl, packed));
}

int16_t FindControl(Point point, WindowPtr window, ControlHandle* control) {
  ControlHandle found = nullptr;
  const int16_t part = window ? FindIn(window, nullptr, point, &found) : 0;
  // The output is written on a miss as well, so the caller never keeps an old handle.
  if (control) *control = part ? found : nullptr;
  return part;
}

void KivoEmbedControl(ControlHandle control, ControlHandle parent) {
  // Only the parent link changes; bounds and chain position stay. A null parent means the top
  // level. The parent must not be one of the control's own descendants, as DisposeControl and
  // MoveControl recurse along these links.
  if (control && *control && control != parent) (*control)->parent = parent;
}

int16_t CountSubControls(ControlHandle control) {
  if (!control || !*control) return 0;
  WindowPtr owner = (*control)->owner;
  // Top-level controls have a null parent, so the root control's handle is translated before the
  // comparison. Only direct children are counted.
  const ControlHandle parent =
      owner && reinterpret_cast<ControlHandle>(owner->rootControl) == control ? nullptr : control;
  int16_t n = 0;
  for (ControlHandle c = KivoGetFirstControl(owner); c; c = (*c)->nextControl)
    if ((*c)->parent == parent) ++n;
  return n;
}

ControlHandle GetIndexedSubControl(ControlHandle control, int16_t index) {
  ControlHandle sub = nullptr;
  return GetIndexedSubControl(control, index, &sub) == noErr ? sub : nullptr;
}

OSErr GetIndexedSubControl(ControlHandle control, int16_t index, ControlHandle* sub) {
  if (sub) *sub = nullptr;
  if (!control || !*control || !sub) return paramErr;
  WindowPtr owner = (*control)->owner;
  // An index of 0 or less gives the first control of the window's chain, whoever its parent is.
  // With an empty chain that is null, still with noErr.
  if (index <= 0) {
    *sub = KivoGetFirstControl(owner);
    return noErr;
  }
  // The window's root control stands for the top level.
  const ControlHandle parent =
      owner && reinterpret_cast<ControlHandle>(owner->rootControl) == control ? nullptr : control;
  // The index is counted down only on matching children: with children A, B, C and index 2, A
  // lowers it to 1 and B to 0, so B is returned.
  for (ControlHandle c = KivoGetFirstControl(owner); c; c = (*c)->nextControl)
    if ((*c)->parent == parent && --index == 0) {
      *sub = c;
      return noErr;
    }
  return paramErr;
}

int16_t KivoEmbedInSmallestPane(ControlHandle control, WindowPtr window) {
  if (!control || !*control) return paramErr;
  const Rect inner = (*control)->bounds;
  ControlHandle best = nullptr;
  int64_t bestArea = 0;
  for (ControlHandle c = KivoGetFirstControl(window); c; c = (*c)->nextControl) {
    const int16_t procID = (*c)->procID;
    if (c == control || !(procID == kControlUserPaneProc || (procID >= 128 && procID <= 135))) continue;
    const Rect outer = (*c)->bounds;
    // The pane must contain the control and differ from it. Without the test for equal bounds, two
    // panes of the same size could each be made the other's parent.
    if (EqualRect(&outer, &inner) || outer.left > inner.left || outer.top > inner.top || outer.right < inner.right ||
        outer.bottom < inner.bottom)
      continue;
    // The cast makes the multiplication 64-bit: sides taken from 16-bit coordinates can reach
    // 65535, and their product would overflow 32 bits.
    const int64_t area = static_cast<int64_t>(outer.right - outer.left) * (outer.bottom - outer.top);
    // Equal areas keep the pane found first in the chain. If no pane qualifies, the control goes
    // to the top level, even if it had a parent before.
    if (!best || area < bestArea) {
      best = c;
      bestArea = area;
    }
  }
  (*control)->parent = best;
  return noErr;
}

void KivoApplyControlFont(ControlHandle control) {
  if (!control || !*control || !qd.thePort) return;
  const KivoControlRecord& c = **control;
  const KivoControlFontStyle& f = c.fontStyle;
  // These negative numbers stand for the theme font at a size worked out at each call; other
  // numbers, -4 included, go to TextFont as they are. The settings go to the current port, so the
  // caller must have set it.
  if (f.font == -1 || f.font == -2 || f.font == -3 || f.font == -5) {
    const bool push = IsPushButton(c.procID);
    char name[256] = "";
    uint16_t size = 0;
    uint8_t style = 0;
    GetThemeFont(push ? 105 : 5, 0, name, &size, &style);
    int16_t number = 0;
    GetFNum(name, &number);
    float points = size ? size : 12;
    if (f.font == -3) {
      // The fraction is dropped, not rounded: a 12 point theme font gives 10 for codes -2 and -3,
      // and 9 for -5. Code -3 also adds bold.
      points = static_cast<float>(static_cast<int32_t>(points * 0.9090909090909091));
      style |= 1;
    } else if (f.font == -2) {
      points = static_cast<float>(static_cast<int32_t>(points * 0.9090909090909091));
    } else if (f.font == -5) {
      points = static_cast<float>(static_cast<int32_t>(points * 0.8181818181818182));
    }
    TextFont(number);
    TextSize(points);
    TextFace(style);
  } else {
    TextFont(f.font);
    TextSize(f.size);
    TextFace(static_cast<uint8_t>(f.style));
  }
  TextMode(f.mode);
  RGBForeColor(&f.foreColor);
}

int16_t KivoApplyControlSizeFont(ControlHandle control, int16_t size) {
  if (!control || !*control || !KivoThemeBackgroundsOn()) return 0;
  if (SetControlData(control, 0, kControlSizeTag, sizeof size, &size) != noErr) return 0;
  KivoControlFontStyle& f = (*control)->fontStyle;
  f.flags = 1;
  // The choice is stored as a code that KivoApplyControlFont resolves when the control is drawn:
  // size 3 gives its smallest font, 1 the middle one, others the full theme size. Nothing is
  // redrawn here.
  f.font = size == 3 ? -5 : size == 1 ? -2 : -1;
  return 1;
}

void KivoSetControlForeColor(ControlHandle control) {
  const bool dark = KivoIsDarkMode();
  if (!control || !*control) {
    ForeColor(dark ? whiteColor : blackColor);
    return;
  }
  RGBColor fore = (*control)->fontStyle.foreColor;
  // In dark mode each component is inverted, so the black that NewControl stores comes out white,
  // and 0x2000 becomes 0xDFFF. The record keeps the original colour.
  if (dark) fore = RGBColor{static_cast<uint16_t>(~fore.red), static_cast<uint16_t>(~fore.green),
                            static_cast<uint16_t>(~fore.blue)};
  RGBForeColor(&fore);
}

void KivoSetControlTextColor(ControlHandle control) {
  // The theme background is set first, so that the owner's content colour, if it has one, replaces
  // it.
  SetThemeBackground(static_cast<uint16_t>(-2), 24, true);
  if (control && *control && (*control)->owner && (*control)->owner->contentColor)
    BackColor((*control)->owner->contentColor);
  KivoSetControlForeColor(control);
}

WindowPtr GetControlOwner(ControlHandle control) { return control && *control ? (*control)->owner : nullptr; }

void GetControlBounds(ControlHandle control, Rect* bounds) {
  if (control && *control && bounds) *bounds = (*control)->bounds;
}

uint8_t GetControlHilite(ControlHandle control) { return control && *control ? (*control)->hilite : 0; }

bool IsControlVisible(ControlHandle control) {
  // A control placed at 16000 or further right counts as not visible even though its flag is set.
  // The parents' flags are not looked at.
  return control && *control && (*control)->visible && (*control)->bounds.left < 16000;
}

// The procedure pointer serves as the UPP itself. Nothing is allocated, so disposing one has
// nothing to do.
ControlActionUPP NewControlActionUPP(ControlActionProcPtr proc) { return proc; }
void DisposeControlActionUPP(ControlActionUPP) {}
