// Window, dialog and port accessors: bounds, frame insets, sizing, the control definition registry and the registered refCon forward slots.
#include "toolkit/ui/window_accessors.h"

#include <algorithm>
#include <vector>

#include "toolkit/base/error_message.h"
#include "toolkit/base/property_lists.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/themes/appearance.h"

namespace {

constexpr OSType kDefinitionCreator = FourCC("ctrd");
PropertyList* gDefinitions = nullptr;
std::vector<uint64_t*> gMagicSlots;

}  // namespace

BitMap* KivoGetWindowPortBitMap(WindowPtr window) { return window ? &window->port.portBits : nullptr; }

void GetWindowPortBounds(WindowPtr window, Rect* bounds) {
  if (bounds) *bounds = window ? window->port.portRect : Rect{0, 0, 0, 0};
}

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

void SizeWindow(WindowPtr window, int16_t width, int16_t height, bool update) {
  if (!window) return;
  KivoPort* remembered = nullptr;
  GetPort(&remembered);
  SetPort(&window->port);
  SizeWindowImpl(window, width, height, update);
  if (update) {
    SetThemeBackground(static_cast<uint16_t>(window->themeBrush), 32, true);
    EraseRect(&window->port.portRect);
    InvalWindowRect(window, &window->port.portRect);
  }
  SetPort(remembered);
}

int16_t KivoRegisterControlDefinition(int16_t kind, const void* record) {
  if (!record) return -50;
  if (!gDefinitions) gDefinitions = KivoNewPropertyList();
  if (!gDefinitions) return -108;
  return KivoSetProperty(gDefinitions, kDefinitionCreator, static_cast<OSType>(kind), kControlDefinitionSize, record);
}

int16_t KivoGetControlDefinition(int16_t procID, void* record) {
  if (!record || !gDefinitions) return -50;
  uint32_t size = kControlDefinitionSize;
  const auto kind = static_cast<int16_t>(procID / 16);
  if (KivoGetProperty(gDefinitions, kDefinitionCreator, static_cast<OSType>(kind), &size, record) != noErr) return -50;
  return 0;
}

void KivoClearControlDefinitions() {
  if (gDefinitions) KivoReleasePropertyList(gDefinitions);
  gDefinitions = nullptr;
}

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
  if (std::find(gMagicSlots.begin(), gMagicSlots.end(), slot) == gMagicSlots.end()) {
    // A refCon is the application's number: only a slot registered as one is written.
    SystemDependantLog("CarboniseSetMagicWindow: refCon %llx is no registered slot",
                       static_cast<unsigned long long>(refCon));
    return -50;
  }
  *slot = value;
  return 0;
}
