// The key-character table built from the 'KCHR' layouts of "kchr.rsr", one upper-case character per virtual key code.
#include "toolkit/ui/key_char_table.h"

#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/text/kivo_string.h"

namespace {

constexpr int kTableSize = 255;
constexpr int16_t kLayoutIds[8] = {1111, 2, 4, 3, 8, 2, 2, 26};

Ptr gTable = nullptr;
int16_t gLayout = -1;

// A layout whose header, tables and dead-key count lie inside its bytes.
bool LayoutIsWhole(const uint8_t* k, int32_t size) {
  if (size < 262) return false;
  const int32_t tables = (k[258] << 8) | k[259];
  if (tables < 1) return false;
  for (int i = 0; i < 256; ++i)
    if (k[2 + i] >= tables) return false;
  return 260 + tables * 128 + 2 <= size;
}

// Reads the layout and fills a new table; null when the file or the resource
// is missing or damaged.
Ptr BuildTable(int16_t id) {
  PushPath();
  const OSErr folder = KivoUseToolkitFolder(kKivoSystemFilesFolder);
  const int16_t file = folder == noErr ? OpenResFile("kchr.rsr") : -1;
  PopPath();
  if (file < 0) {
    KivoErrorMessage("File Wkivo/kchr.rsr not found.");
    return nullptr;
  }
  const int16_t saved = CurResFile();
  UseResFile(file);
  Handle layout = GetResource(FourCC("KCHR"), id);
  // A language without a layout of its own types on the U.S. one.
  if (!layout && id != 2) layout = GetResource(FourCC("KCHR"), 2);
  Ptr table = nullptr;
  if (layout) {
    DetachResource(layout);
    const int32_t size = GetHandleSize(layout);
    const auto* k = reinterpret_cast<const uint8_t*>(*layout);
    uint8_t bytes[kTableSize];
    if (KivoKeyCharTableFromLayout(k, size, bytes)) {
      table = KivoNewBlock(kTableSize, FourCC("kchr"));
      if (table) std::memcpy(table, bytes, kTableSize);
    } else {
      KivoErrorMessage("Keyboard layout KCHR %d of Wkivo/kchr.rsr is damaged.", id);
    }
    DisposeHandle(layout);
  } else {
    KivoErrorMessage("Keyboard layout KCHR %d not found in Wkivo/kchr.rsr.", id);
  }
  CloseResFile(file);
  if (saved != file) UseResFile(saved);
  return table;
}

}  // namespace

bool KivoKeyCharTableFromLayout(const uint8_t* layout, int32_t size, uint8_t table[255]) {
  if (!layout || !LayoutIsWhole(layout, size)) return false;
  for (int code = 0; code < kTableSize; ++code) {
    uint32_t state = 0;
    auto c = static_cast<uint8_t>(KivoKeyTranslateSized(layout, size, static_cast<uint16_t>(code), &state));
    if (c > 0x60) c &= 0xDF;
    table[code] = c;
  }
  return true;
}

int16_t KivoKeyCharResourceId(int16_t layout) { return layout >= 0 && layout < 8 ? kLayoutIds[layout] : 2; }

uint8_t KivoGetKeyCharTable(int16_t layout, uint16_t keyCode) {
  if (!gTable || (layout != -1 && layout != gLayout)) {
    // A layout that cannot be read keeps the table built before.
    Ptr table = BuildTable(KivoKeyCharResourceId(layout));
    if (table) {
      KivoForgetKeyCharTable();
      gTable = table;
      gLayout = layout;
    }
  }
  if (!gTable || keyCode >= kTableSize) return 0;
  return static_cast<uint8_t>(gTable[keyCode]);
}

void KivoForgetKeyCharTable() {
  if (gTable) KivoDisposeBlock(gTable);
  gTable = nullptr;
  gLayout = -1;
}
