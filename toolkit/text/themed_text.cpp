// Themed text wrappers: the TextEdit slots and their defaults, text boxes and TextEdit updates and keys under a normalised theme drawing state, and theme strings.
#include <algorithm>

#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_edit.h"

namespace {

constexpr RGBColor kInactiveGrey{49152, 49152, 49152};

// The record's own port; the wrappers keep the caller's port and the state themselves.
KivoTEFrameFields RecordFrameFields(TEHandle te) {
  // The null callerPort and themeState make InRecordPort keep both in its own locals. A null or
  // empty handle gives no record port, and the current port then stays.
  return KivoTEFrameFields{te && *te ? (*te)->inPort : nullptr, nullptr, nullptr};
}

KivoTextEditSlots MakeDefaults() {
  KivoTextEditSlots s{};
  s.textBox = TETextBox;
  s.update = TEUpdate;
  s.keyCore = KivoTEKeyCore;
  s.frameFields = RecordFrameFields;
  return s;
}

KivoTextEditSlots gSlots = MakeDefaults();

// Saves the theme drawing state into *slot and normalises it with a white
// pen pattern; false (nothing changed) when it cannot be saved.
bool BeginNormalState(Ptr* slot) {
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  if (hooks.getThemeDrawingState(slot) != noErr) {
    *slot = nullptr;
    return false;
  }
  hooks.normalizeThemeDrawingState();
  // The pen comes last because normalising, as NormalizeThemeDrawingState does it, sets a black
  // pen pattern.
  KivoPenWhite();
  return true;
}

void EndNormalState(Ptr* slot) {
  // `true` disposes of the snapshot with the restore, so the slot is cleared to keep the stale
  // pointer from being used again.
  KivoGetGraphicsHooks().setThemeDrawingState(*slot, true);
  *slot = nullptr;
}

// The frame of KivoTEUpdateNormal and TEKey around `run`.
template <typename Run>
void InRecordPort(TEHandle te, Run run) {
  // The steps nest: the caller's port is noted, the record's port set, the theme state saved
  // there, and all of it undone in reverse order after `run`.
  const KivoTEFrameFields fields = gSlots.frameFields(te);
  KivoPort* caller = nullptr;
  GetPort(&caller);
  if (fields.callerPort) *fields.callerPort = caller;
  if (fields.recordPort) SetPort(fields.recordPort);
  Ptr local = nullptr;
  Ptr* slot = fields.themeState ? fields.themeState : &local;
  // When the state cannot be saved, `run` still goes ahead under the state as it is;
  // KivoTextBoxNormal draws nothing in that case.
  const bool normal = BeginNormalState(slot);
  run();
  // Restored while the record's port is still current, since the state was saved in that port.
  if (normal) EndNormalState(slot);
  SetPort(caller);
}

}  // namespace

KivoTextEditSlots& KivoGetTextEditSlots() { return gSlots; }
void KivoResetTextEditSlots() { gSlots = MakeDefaults(); }

void KivoTextBoxNormal(const void* text, int32_t length, const Rect* rect, int16_t justification,
                       const RGBColor* colour, int16_t inset, int32_t mode) {
  if (!qd.thePort || !rect) return;
  Rect box = *rect;
  if (inset != 0) InsetRect(&box, inset, inset);
  RGBColor back, fore;
  // Read before normalising, which may change both colours, and set again at the end.
  GetBackColor(&back);
  GetForeColor(&fore);
  Ptr state = nullptr;
  if (BeginNormalState(&state)) {
    // Without a colour the text box slot gets an empty clip rect. With one it gets the whole of
    // `rect`, not the inset box: an inset of 4 narrows the text by 4 on each side and leaves the
    // clip as it was.
    Rect clip{0, 0, 0, 0};
    if (colour) {
      RGBBackColor(colour);
      clip = *rect;
    }
    gSlots.textBox(text, length, &clip, &box, false, false, justification, mode);
    EndNormalState(&state);
  }
  RGBBackColor(&back);
  RGBForeColor(&fore);
}

void KivoTEUpdateNormal(const Rect* r, TEHandle te) {
  if (!te) return;
  InRecordPort(te, [&] { gSlots.update(r, te); });
}

int16_t TEKey(int16_t key, TEHandle te) {
  // A null record takes no key and reports 0; no port or state is touched.
  if (!te) return 0;
  int16_t result = 0;
  InRecordPort(te, [&] { result = gSlots.keyCore(key, te); });
  return result;
}

void KivoPlainThemeTextBox(void* string, int16_t, int16_t, bool wrap, const Rect* box, int16_t justification) {
  auto* s = static_cast<KivoStringRef>(string);
  if (!qd.thePort || !box || !s || s->length <= 1) return;
  Rect where = *box;
  // Unwrapped text at justification 0 starts at the left edge, so the right edge can move far out
  // and not limit it. Other justifications keep the real edge.
  if (!wrap && justification == 0) where.right = 32000;
  KivoDrawStringInRect(true, s, wrap, &where, justification, nullptr, nullptr, nullptr);
}

void KivoDrawThemeString(const char* text, const Rect* rect, int16_t themeFont, int16_t state,
                         int16_t justification, bool wrap, bool erase, bool encoding) {
  if (!qd.thePort || !rect) return;
  // Erasing comes before the string is made, so the rect is cleared even when no string can be
  // created.
  if (erase) EraseRect(rect);
  KivoStringRef s = KivoStringCreateWithCString(nullptr, text, encoding ? kKivoTextJapanese : kKivoTextMacRoman);
  if (!s) return;
  KivoGraphicsHooks& hooks = KivoGetGraphicsHooks();
  if (state != 0) {
    hooks.drawThemeTextBox(s, themeFont, state, wrap, rect, justification);
  } else {
    RGBColor fore;
    GetForeColor(&fore);
    // State 0 draws in grey. The colour is set around the hook call and the caller's colour put
    // back afterwards.
    RGBForeColor(&kInactiveGrey);
    hooks.drawThemeTextBox(s, themeFont, state, wrap, rect, justification);
    RGBForeColor(&fore);
  }
  KivoStringRelease(s);
}
