// Windows from 'WIND' resources: the record's layout, its reader and GetNewWindow.
//
// A 'WIND' holds, big-endian: the bounds (top, left, bottom, right), the
// procID, the visible flag (16 bits), the close-box flag (16 bits), the
// reference value (32 bits) and the title as a Pascal string (Mac Roman).
#include "toolkit/ui/window_resources.h"

#include <cstring>

#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/ui/toolbox_utils.h"

bool KivoReadWindowTemplate(const uint8_t* bytes, int32_t size, KivoWindowTemplate* out) {
  if (!bytes || !out || size < kKivoWindowTemplateFixedSize + 1) return false;
  const uint8_t* p = bytes;
  KivoWindowTemplate t{};
  t.bounds.top = static_cast<int16_t>(KivoReadBigEndian16(&p));
  t.bounds.left = static_cast<int16_t>(KivoReadBigEndian16(&p));
  t.bounds.bottom = static_cast<int16_t>(KivoReadBigEndian16(&p));
  t.bounds.right = static_cast<int16_t>(KivoReadBigEndian16(&p));
  t.procID = static_cast<int16_t>(KivoReadBigEndian16(&p));
  t.visible = KivoReadBigEndian16(&p) != 0;
  t.goAway = KivoReadBigEndian16(&p) != 0;
  t.refCon = static_cast<int32_t>(KivoReadBigEndian32(&p));
  const uint8_t length = *p++;
  if (length > size - kKivoWindowTemplateFixedSize - 1) return false;  // the title runs past the end
  t.title[0] = length;
  std::memcpy(t.title + 1, p, length);
  *out = t;
  return true;
}

WindowPtr GetNewWindow(int16_t id, void* storage, WindowPtr behind) {
  Handle data = GetResource(FourCC("WIND"), id);
  if (!data) return nullptr;
  KivoWindowTemplate t{};
  const bool ok = KivoReadWindowTemplate(reinterpret_cast<const uint8_t*>(*data), GetHandleSize(data), &t);
  ReleaseResource(data);
  if (!ok) {
    SystemDependantLog("GetNewWindow : 'WIND' %d is damaged", id);
    return nullptr;
  }
  return NewCWindow(storage, &t.bounds, t.title, t.visible, t.procID, behind, t.goAway, t.refCon);
}
