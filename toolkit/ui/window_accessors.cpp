// Window, dialog and port accessors: bounds, frame insets, sizing, the control definition registry and the registered refCon forward slots.
#include "toolkit/ui/window_accessors.h"

#include <algorithm>
#include <vector>

#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/property_lists.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/themes/theme_window_regions.h"
#include "toolkit/ui/screens.h"

namespace {

// Reads and changes window records for callers that hold a window pointer, and keeps two small
// registries beside them. Placing a window takes one path: a content rect is widened by the frame
// insets into a structure rect, which is held on a screen, shrunk back to content, then moved and
// sized. gDefinitions is a property list made at the first registration and dropped by the clear
// call. gMagicSlots holds the addresses that CarboniseSetMagicWindow may write through, so a slot
// has to be registered before a window's refCon can lead to it.
constexpr OSType kDefinitionCreator = FourCC("ctrd");
// Null until the first KivoRegisterControlDefinition and again after KivoClearControlDefinitions;
// a lookup takes null to mean that nothing is registered.
PropertyList* gDefinitions = nullptr;
// Addresses of slots that belong to the callers, each held once. A slot has to be unregistered
// before its storage goes away, or a window still naming it would be written through a dead
// address.
std::vector<uint64_t*> gMagicSlots;

}  // namespace

BitMap* KivoGetWindowPortBitMap(WindowPtr window) { return window ? &window->port.portBits : nullptr; }

void GetWindowPortBounds(WindowPtr window, Rect* bounds) {
  if (bounds) *bounds = window ? window->port.portRect : Rect{0, 0, 0, 0};
}

// Any code other than 32 gets the content rect, not just 33. A null window leaves an empty rect,
// which lets KivoGetWindowFrameInsets subtract without a check of its own.
void GetWindowBounds(WindowPtr window, int16_t regionCode, Rect* bounds) {
  if (!bounds) return;
  *bounds = Rect{0, 0, 0, 0};
  if (!window) return;
  if (regionCode == kWindowStructureBounds) {
    GetRegionBounds(window->strucRgn, bounds);
  } else {
    KivoGetWindowContentRect(window, bounds);
  }
}

void CarboniseGetWindowStructureBounds(WindowPtr window, Rect* bounds) {
  GetWindowBounds(window, kWindowStructureBounds, bounds);
}

// Differences of two global rects, positive where the frame reaches outward: content top 60 and
// structure top 38 give a top inset of 22. For a null window both rects are empty and the insets
// are 0.
void KivoGetWindowFrameInsets(WindowPtr window, Rect* insets) {
  if (!insets) return;
  Rect content, structure;
  GetWindowBounds(window, kWindowContentBounds, &content);
  GetWindowBounds(window, kWindowStructureBounds, &structure);
  // Left, top, right and bottom in the Rect's fields of those names.
  insets->left = static_cast<int16_t>(content.left - structure.left);
  insets->top = static_cast<int16_t>(content.top - structure.top);
  insets->right = static_cast<int16_t>(structure.right - content.right);
  insets->bottom = static_cast<int16_t>(structure.bottom - content.bottom);
}

WindowPtr GetNextWindow(WindowPtr window) { return window ? window->nextWindow : nullptr; }
bool IsWindowVisible(WindowPtr window) { return window && window->visible; }
bool IsWindowHilited(WindowPtr window) { return window && window->hilited; }
TEHandle GetDialogTextEditHandle(DialogPtr dialog) { return dialog ? dialog->textH : nullptr; }
int16_t GetDialogKeyboardFocusItemCore(DialogPtr dialog) { return dialog ? dialog->editField : 0; }

namespace {

// The new port rect erased with the window's background and invalidated.
void EraseAndInvalidate(WindowPtr window) {
  KivoPort* remembered = nullptr;
  GetPort(&remembered);
  SetPort(&window->port);
  // Has to come before EraseRect, which fills with the current port's background.
  SetThemeBackground(static_cast<uint16_t>(window->themeBrush), 32, true);
  EraseRect(&window->port.portRect);
  InvalWindowRect(window, &window->port.portRect);
  SetPort(remembered);
}

}  // namespace

void SizeWindow(WindowPtr window, int16_t width, int16_t height, bool update) {
  if (!window) return;
  KivoPort* remembered = nullptr;
  GetPort(&remembered);
  SetPort(&window->port);
  // The size changes first, so that EraseAndInvalidate reads the new portRect. That helper saves
  // and sets the port itself and can therefore run after the restore below.
  SizeWindowImpl(window, width, height, update);
  SetPort(remembered);
  if (update) EraseAndInvalidate(window);
}

// Worked out afresh by the theme from the content rect, whichever code is asked for, with the
// window's present highlight and flags; the stored strucRgn is not consulted.
OSStatus GetWindowRegion(WindowPtr window, int16_t regionCode, RgnHandle region) {
  if (!window || !region) return paramErr;
  Rect content;
  KivoGetWindowContentRect(window, &content);
  const ThemeDrawState state = window->hilited ? kThemeStateActive : kThemeStateInactive;
  GetThemeWindowRegion(static_cast<int16_t>(window->themeVariant), &content, state, nullptr, window->flags,
                       regionCode, region);
  return noErr;
}

// Null only when NewRgn fails. Without a window or a visible region the result is an empty region,
// which the caller still has to dispose.
RgnHandle KivoGetWindowVisibleRgn(WindowPtr window) {
  RgnHandle copy = NewRgn();
  if (copy && window && window->port.visRgn) CopyRgn(window->port.visRgn, copy);
  return copy;
}

Rect* KivoGetWindowClipBounds(WindowPtr window, Rect* bounds) {
  return KivoGetPortClipBounds(window ? &window->port : nullptr, bounds);
}

int16_t KivoGetWindowTitleBarHeight(WindowPtr window) {
  Rect insets;
  KivoGetWindowFrameInsets(window, &insets);
  return insets.top;
}

void KivoGetWindowScreenRect(WindowPtr window, const Rect* at, Rect* usable) {
  if (!usable) return;
  Rect place = KivoMainScreenBounds();
  if (at)
    place = *at;
  else if (window)
    CarboniseGetWindowStructureBounds(window, &place);
  // The screen under its centre, else the first it meets, else the desktop.
  const auto v = static_cast<int16_t>((place.top + place.bottom) / 2);
  const auto h = static_cast<int16_t>((place.left + place.right) / 2);
  // The lookup takes a rect, so the centre point becomes one a single unit wide and high: top 100
  // and bottom 301 give v 200, and the rect runs from 200 to 201.
  const Rect centre{v, h, static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 1)};
  GDHandle device = KivoGetDeviceForRectCore(&centre);
  // A rect whose centre is off every screen may still touch one with an edge, so the whole rect is
  // tried next.
  if (!device) device = KivoGetDeviceForRectCore(&place);
  *usable = device ? (*device)->gdRect : KivoDesktopBounds();
  // Applied to whichever rect was chosen, the desktop fallback included.
  usable->top = static_cast<int16_t>(usable->top + GetMBarHeight());
}

void KivoSetWindowStructureBounds(WindowPtr window, const Rect* structure, bool update) {
  if (!window || !structure) return;
  // Kept up and down on the screen it goes to, below the menu bar.
  Rect r = *structure, limit;
  KivoGetWindowScreenRect(window, &r, &limit);
  // Bottom before top, so that the top wins when the frame is taller than the limit. With a limit
  // of 22 to 600, a frame of 300 to 700 moves up to 200 to 600. One of 0 to 700 goes to -100 to
  // 600, then down 122 to 22 to 722, which keeps its title bar in view. Left and right are not
  // held.
  if (r.bottom > limit.bottom) OffsetRect(&r, 0, static_cast<int16_t>(limit.bottom - r.bottom));
  if (r.top < limit.top) OffsetRect(&r, 0, static_cast<int16_t>(limit.top - r.top));
  Rect insets;
  // Measured on the frame as it stands before the move; the conversion relies on its thickness
  // staying the same at the new size.
  KivoGetWindowFrameInsets(window, &insets);
  const Rect content{static_cast<int16_t>(r.top + insets.top), static_cast<int16_t>(r.left + insets.left),
                     static_cast<int16_t>(r.bottom - insets.bottom), static_cast<int16_t>(r.right - insets.right)};
  MoveWindow(window, content.left, content.top, true);
  SizeWindowImpl(window, static_cast<int16_t>(content.right - content.left),
                 static_cast<int16_t>(content.bottom - content.top), update);
  if (update) EraseAndInvalidate(window);
}

// The structure call subtracts the same insets that are added here: a content top of 100 with an
// inset of 22 goes in as 78 and comes back as 100, unless the frame has to be shifted onto the
// screen.
void KivoSetWindowContentBounds(WindowPtr window, const Rect* content, bool update) {
  if (!window || !content) return;
  Rect insets;
  KivoGetWindowFrameInsets(window, &insets);
  const Rect structure{static_cast<int16_t>(content->top - insets.top),
                       static_cast<int16_t>(content->left - insets.left),
                       static_cast<int16_t>(content->bottom + insets.bottom),
                       static_cast<int16_t>(content->right + insets.right)};
  KivoSetWindowStructureBounds(window, &structure, update);
}

void KivoDrawFocusFrame(const Rect* rect, bool focused) {
  if (!rect || !qd.thePort) return;
  if (KivoThemeBackgroundsOn()) {
    KivoDrawThemeFramedRect(false, false, rect, true, kThemeFrameFocusRing,
                            focused ? kThemeStateActive : kThemeStateInactive, 0);
    return;
  }
  // Without theme backgrounds: a black frame two points outside the rect,
  // drawn again in the back colour when the focus goes.
  Rect ring = *rect;
  // Negative insets grow the rect: edges 10 and 30 become 8 and 32. PenNormal below gives a pen
  // one unit wide, which leaves a gap of one between frame and rect.
  InsetRect(&ring, -2, -2);
  PenState pen;
  GetPenState(&pen);
  PenNormal();
  const RGBColor black{0, 0, 0};
  RGBColor colour = black;
  if (!focused) colour = qd.thePort->rgbBkColor;
  // The pen state does not include the colour, so the foreground is kept and put back separately.
  const RGBColor fore = qd.thePort->rgbFgColor;
  RGBForeColor(&colour);
  FrameRect(&ring);
  RGBForeColor(&fore);
  SetPenState(&pen);
}

void KivoGetDefaultThemeName(char* name) {
  if (name) std::strcpy(name, "Dura107");
}

int32_t KivoGetCaretBlinkMs() { return 200; }

void KivoCheckFontMonospaced(KivoFontMonospaceCheck* record) {
  if (!record || record->checked) return;
  // Marked before the tests that follow, so a record is looked at once even if the flag is off or
  // no port is set; proportional then keeps the value it came with.
  record->checked = 1;
  if (!KivoGetTextInputFlag() || !qd.thePort) return;
  const float size = KivoGetTextSizeFloat();
  TextSize(100);
  float previous = 0;
  for (uint16_t c = 0xF000; c <= 0xF0FF; ++c) {
    const float width = KivoUniTextRunWidth(&c, 1);
    // The first character has nothing to be compared with. After it one unequal width settles the
    // answer, and the break still reaches the TextSize that restores the old size.
    if (c != 0xF000 && width != previous) {
      record->proportional = 1;
      break;
    }
    previous = width;
  }
  TextSize(size);
}

// Takes the kind itself, whereas KivoGetControlDefinition takes a procID and divides. Answers -108
// when the list cannot be made.
int16_t KivoRegisterControlDefinition(int16_t kind, const void* record) {
  if (!record) return -50;
  if (!gDefinitions) gDefinitions = KivoNewPropertyList();
  if (!gDefinitions) return -108;
  return KivoSetProperty(gDefinitions, kDefinitionCreator, static_cast<OSType>(kind), kControlDefinitionSize, record);
}

int16_t KivoGetControlDefinition(int16_t procID, void* record) {
  if (!record || !gDefinitions) return -50;
  uint32_t size = kControlDefinitionSize;
  // Sixteen procIDs share one kind: 32 to 47 all read the record registered under 2.
  const auto kind = static_cast<int16_t>(procID / 16);
  if (KivoGetProperty(gDefinitions, kDefinitionCreator, static_cast<OSType>(kind), &size, record) != noErr) return -50;
  return 0;
}

void KivoClearControlDefinitions() {
  if (gDefinitions) KivoReleasePropertyList(gDefinitions);
  // Without this reset the next registration would use the released list instead of making a new
  // one.
  gDefinitions = nullptr;
}

// Registrations are not counted: a repeated one is ignored, and a single unregister ends it.
void KivoRegisterMagicSlot(uint64_t* slot) {
  if (slot && std::find(gMagicSlots.begin(), gMagicSlots.end(), slot) == gMagicSlots.end()) gMagicSlots.push_back(slot);
}

void KivoUnregisterMagicSlot(uint64_t* slot) {
  gMagicSlots.erase(std::remove(gMagicSlots.begin(), gMagicSlots.end(), slot), gMagicSlots.end());
}

int16_t CarboniseSetMagicWindow(WindowPtr window, uint64_t value) {
  const uint64_t refCon = window ? window->refCon : 0;
  if (refCon == 0) {
    SystemDependantLog("CarboniseSetMagicWindow: Bad forward pointeur");
    return -50;
  }
  auto* slot = reinterpret_cast<uint64_t*>(static_cast<uintptr_t>(refCon));
  // Up to here the pointer is only compared; it is written through after it matches a registered
  // address.
  if (std::find(gMagicSlots.begin(), gMagicSlots.end(), slot) == gMagicSlots.end()) {
    // A refCon is the application's number: only a slot registered as one is written.
    SystemDependantLog("CarboniseSetMagicWindow: refCon %llx is no registered slot",
                       static_cast<unsigned long long>(refCon));
    return -50;
  }
  *slot = value;
  return 0;
}
