// Fuzz harness of TextEdit's 'styl' scrap reader: outside bytes applied as the styles of inserted text, the runs checked after the insertion and after deletions.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/text_edit.h"

namespace {

float Mono(TEHandle, int32_t, const char*, int32_t, int32_t count) { return static_cast<float>(count) * 7.0f; }
void MonoInfo(float info[4]) {
  info[0] = 9.0f;
  info[1] = 3.0f;
  info[2] = 7.0f;
  info[3] = 1.0f;
}

struct Setup {
  KivoPort port{};
  Setup() {
    const Rect screen{0, 0, 200, 200};
    KivoInitGraphics(&screen);
    OpenPort(&port);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (size > 1 << 16) return 0;
  const Rect r{0, 0, 100, 120};
  TEHandle te = TEStyleNew(&r, &r);
  if (!te) return 0;
  (*te)->hooks.measure = Mono;
  (*te)->hooks.fontInfo = MonoInfo;
  TESetText("styled text here", 16, te);
  // The first byte picks where the text goes; the rest is the scrap.
  const int32_t at = size > 0 ? data[0] % 17 : 0;
  Handle scrap = NewHandle(static_cast<int32_t>(size > 0 ? size - 1 : 0), FourCC("fuzz"));
  if (scrap && size > 1) std::memcpy(*scrap, data + 1, size - 1);
  TESetSelect(at, at, te);
  TEStyleInsert("inserted\rwords", 14, scrap, te);
  if (!KivoTECheckRuns(te)) std::abort();
  TESetSelect(at / 2, at + 5, te);
  TEDelete(te);
  if (!KivoTECheckRuns(te)) std::abort();
  Handle copy = TEGetStyleScrapHandle(te);
  DisposeHandle(copy);
  DisposeHandle(scrap);
  TEDispose(te);
  return 0;
}
