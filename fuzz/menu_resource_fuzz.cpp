// Fuzz harness of the 'MENU' reader: a menu built from the bytes, its items measured, keyed, drawn and disposed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/ui/menus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartGraphics();
  InitMenus();
  // An exact-size copy, so that a read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  MenuHandle menu = KivoMenuFromResourceData(128, bytes.data(), static_cast<int32_t>(bytes.size()));
  if (!menu) return 0;
  InsertMenu(menu, 0);
  for (int16_t c = 32; c < 128; ++c) MenuKey(c);
  Rect r{23, 0, 0, 0};
  (*menu)->defProc(kMenuSizeMsg, menu, &r, Point{}, nullptr);
  KivoPort* port = KivoNewOffscreen(static_cast<int16_t>((*menu)->menuWidth > 0 && (*menu)->menuWidth < 2000 ? (*menu)->menuWidth : 10),
                                    static_cast<int16_t>((*menu)->menuHeight > 0 && (*menu)->menuHeight < 2000 ? (*menu)->menuHeight : 10),
                                    32, 1);
  if (port) {
    KivoPort* saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    KivoStandardMenuProc(kMenuDrawMsg, menu, &r, Point{}, nullptr);
    SetPort(saved);
    KivoDisposeOffscreen(port);
  }
  DeleteMenu(128);
  DisposeMenu(menu);
  return 0;
}
