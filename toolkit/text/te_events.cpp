// What TextEdit asks of the layers above it: the event calls and the scrap through a hook table, with a small scrap of its own until the window layer installs the real one, and the contextual edit menu.
#include <cstring>
#include <vector>

#include "toolkit/base/clock.h"
#include "toolkit/text/te_internal.h"

namespace {

constexpr int32_t kNoTypeErr = -102;

// The scrap TextEdit uses alone: typed entries, first of a type wins.
struct OwnEntry {
  OSType type;
  std::vector<char> data;
};
std::vector<OwnEntry>& OwnScrap() {
  static std::vector<OwnEntry> scrap;
  return scrap;
}

int32_t OwnZeroScrap() {
  OwnScrap().clear();
  OwnScrap().shrink_to_fit();
  return 0;
}

int32_t OwnPutScrap(int32_t length, OSType type, const void* source) {
  if (length < 0 || (length > 0 && !source)) return -1;
  const auto* bytes = static_cast<const char*>(source);
  OwnScrap().push_back(OwnEntry{type, std::vector<char>(bytes, bytes + length)});
  return 0;
}

int32_t OwnGetScrap(Handle dest, OSType type, int32_t* offset) {
  if (offset) *offset = -1;
  int32_t at = 0;
  for (const OwnEntry& e : OwnScrap()) {
    const auto size = static_cast<int32_t>(e.data.size());
    if (e.type == type) {
      if (offset) *offset = at + 12;
      if (dest) {
        if (!TEResize(dest, size)) return -108;
        if (size > 0) std::memcpy(*dest, e.data.data(), static_cast<size_t>(size));
      }
      return size;
    }
    at += 12 + size;
  }
  return kNoTypeErr;
}

int16_t NoButton() { return 0; }
bool NotDown() { return false; }
void NoMouse(Point* pt) { *pt = Point{0, 0}; }
void NoKeys(uint32_t map[4]) { map[0] = map[1] = map[2] = map[3] = 0; }
int16_t DoubleClickTicks() { return 24; }  // 400 ms
int16_t CaretTicks() { return 12; }        // 200 ms
void DelayTicks(uint32_t ticks) { Delay(ticks, nullptr); }
bool NoUpdate(TEHandle) { return false; }

KivoTEEventHooks Defaults() {
  KivoTEEventHooks h{};
  h.button = NoButton;
  h.stillDown = NotDown;
  h.getMouse = NoMouse;
  h.getKeys = NoKeys;
  h.tickCount = TickCount;
  h.doubleTime = DoubleClickTicks;
  h.caretTime = CaretTicks;
  h.delayTicks = DelayTicks;
  h.zeroScrap = OwnZeroScrap;
  h.putScrap = OwnPutScrap;
  h.getScrap = OwnGetScrap;
  h.contextualMenu = [](Point global) { return KivoContextualEditMenu(nullptr, global); };
  h.updatePending = NoUpdate;
  h.eventExtraMode = [] { return int16_t{0}; };
  h.takeEventExtra = [] { return int32_t{0}; };
  h.obscureCursor = [] {};
  return h;
}

KivoTEEventHooks gHooks = Defaults();

}  // namespace

KivoTEEventHooks& KivoGetTEEventHooks() { return gHooks; }

void KivoResetTEEventHooks() {
  gHooks = Defaults();
  OwnZeroScrap();
}

namespace {
KivoContextualEditMenuProc gContextualProc = nullptr;
}  // namespace

void KivoSetContextualEditMenuProc(KivoContextualEditMenuProc proc) { gContextualProc = proc; }

// "No choice" until the menus layer offers the menu.
int16_t KivoContextualEditMenu(void* dialog, Point global) {
  return gContextualProc ? gContextualProc(dialog, global) : int16_t{0};
}
