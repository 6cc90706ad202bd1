// Test helper: dialog items made as real Control Manager controls (push buttons, check boxes, static and edit texts, user items, tabs), so that the application's dialog layer can be driven and drawn headless.
#pragma once

#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/dialogs.h"

namespace item_controls {

// Lets the dialog layer drive Control Manager controls through a table of hooks, each control
// passing through the layer as a plain Handle that this cast turns back. New builds the control
// and gives it its first text; GetText and SetText then branch on procID, since an edit text keeps
// its characters in a sized Handle while other items exchange a C string. A RealItemControls
// object keeps the table installed while it lives.
inline ControlHandle C(Handle h) { return reinterpret_cast<ControlHandle>(h); }

inline Handle New(DialogPtr dialog, int16_t item, const KivoItemControlSpec* spec, const KivoDITLItem* source) {
  ControlHandle c = NewControl(&dialog->window, &spec->bounds, spec->title, false, spec->value, spec->minimum,
                               spec->maximum, spec->procID, static_cast<uint64_t>(spec->refCon));
  if (!c) return nullptr;
  (*c)->itemNumber = static_cast<uint32_t>(item);
  if (source && spec->dataTag == FourCC("text")) {
    const char* text = reinterpret_cast<const char*>(source->data);
    if (spec->procID == kControlEditTextProc) {
      Handle h = NewHandle(source->length, 0);
      if (h && source->length) std::memcpy(*h, text, source->length);
      KivoSetEditTextHandle(c, h);
    } else {
      // No length goes along here, so the source bytes must end in a zero.
      KivoSetStaticText(c, text);
    }
  }
  return reinterpret_cast<Handle>(c);
}
inline void Dispose(Handle h) { DisposeControl(C(h)); }
inline void SetVisible(Handle h, bool visible) { SetControlVisibility(C(h), visible, false); }
inline void Draw(Handle h) { Draw1Control(C(h)); }
inline int16_t ProcID(Handle h) { return (*C(h))->procID; }
inline void SetDefault(Handle h, bool on) {
  if (on) {
    (*C(h))->adornment |= 1;
  } else {
    (*C(h))->adornment &= static_cast<uint16_t>(~1u);
  }
}
inline int16_t Track(Handle h, Point where) { return TrackControl(C(h), where, nullptr); }
// Returns the full length even when the buffer is smaller, and adds no terminator: 10 characters
// with a size of 4 copy 4 and return 10.
inline int32_t GetText(Handle h, char* buffer, int32_t size) {
  ControlHandle c = C(h);
  if ((*c)->procID == kControlEditTextProc) {
    Handle text = KivoGetEditTextHandle(c);
    if (!text) return 0;
    const int32_t length = GetHandleSize(text);
    if (buffer && size > 0 && length > 0) std::memcpy(buffer, *text, static_cast<size_t>(length < size ? length : size));
    return length;
  }
  uint32_t length = 0;
  if (GetControlData(c, 0, kControlStaticTextTag, 0, nullptr, &length) != noErr || length == 0) return 0;
  // The zero fill and the byte held back keep strlen inside the array, so at most 1023 characters
  // are reported.
  char whole[1024] = {};
  GetControlData(c, 0, kControlStaticTextTag, sizeof whole - 1, whole, nullptr);
  const auto n = static_cast<int32_t>(std::strlen(whole));
  if (buffer && size > 0 && n > 0) std::memcpy(buffer, whole, static_cast<size_t>(n < size ? n : size));
  return n;
}
inline void SetText(Handle h, const char* text, int32_t length) {
  ControlHandle c = C(h);
  if ((*c)->procID == kControlEditTextProc) {
    Handle old = KivoGetEditTextHandle(c);
    Handle fresh = NewHandle(length, 0);
    if (fresh && length) std::memcpy(*fresh, text, static_cast<size_t>(length));
    KivoSetEditTextHandle(c, fresh);
    // Freed only after the control has its new handle, so it never holds a disposed one.
    if (old) DisposeHandle(old);
    return;
  }
  char copy[1024];
  // Leaves room for the zero: 1500 characters are cut to 1023.
  const int32_t n = length < 1023 ? length : 1023;
  if (n > 0) std::memcpy(copy, text, static_cast<size_t>(n));
  copy[n] = 0;
  KivoSetStaticText(c, copy);
}

inline constexpr KivoDialogControlHooks kHooks{New, Dispose, SetVisible, Draw, ProcID, SetDefault, Track, GetText, SetText};

}  // namespace item_controls

// Installs the hooks for the object's life.
class RealItemControls {
 public:
  RealItemControls() { KivoSetDialogControlHooks(&item_controls::kHooks); }
  ~RealItemControls() { KivoSetDialogControlHooks(nullptr); }
  // A copy's destructor would remove the hooks while the original still lives.
  RealItemControls(const RealItemControls&) = delete;
  RealItemControls& operator=(const RealItemControls&) = delete;
};
