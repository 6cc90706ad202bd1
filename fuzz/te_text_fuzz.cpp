// Fuzz harness of TextEdit over text it did not write: arbitrary bytes set as a record's text (UTF-8 or one byte a character), broken into lines at a width from the input, then hit tested, typed into and deleted from; the line table and the runs are checked after each step.
#include <cstdint>
#include <cstdlib>

#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/text_edit.h"

namespace {

float Mono(TEHandle te, int32_t, const char* text, int32_t first, int32_t count) {
  int32_t chars = 0;
  for (int32_t i = first; i < first + count; ++i)
    chars += (*te)->encoding != 4 || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
  return static_cast<float>(chars) * 6.0f;
}
void MonoInfo(float info[4]) {
  info[0] = 9.0f;
  info[1] = 3.0f;
  info[2] = 6.0f;
  info[3] = 0.0f;
}

struct Setup {
  KivoPort port{};
  Setup() {
    const Rect screen{0, 0, 200, 200};
    KivoInitGraphics(&screen);
    OpenPort(&port);
  }
};

void Check(TEHandle te) {
  const TERec& r = **te;
  if (r.nLines > 0 && (r.lineStarts[0] != 0 || r.lineStarts[r.nLines] != r.teLength)) std::abort();
  for (int32_t i = 0; i < r.nLines; ++i)
    if (r.lineStarts[i + 1] <= r.lineStarts[i]) std::abort();
  if (!KivoTECheckRuns(te)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (size < 2 || size > 1 << 14) return 0;
  const auto width = static_cast<int16_t>(data[0] % 64);
  const bool styled = data[1] & 1, utf8 = data[1] & 2;
  const Rect r{0, 0, 100, width};
  TEHandle te = styled ? TEStyleNew(&r, &r) : TENew(&r, &r);
  if (!te) return 0;
  (*te)->hooks.measure = Mono;
  (*te)->hooks.fontInfo = MonoInfo;
  (*te)->noDraw = 1;
  (*te)->encoding = utf8 ? 4 : 2;
  (*te)->keepLongWords = (data[1] >> 2) & 1;
  TESetText(data + 2, static_cast<int32_t>(size - 2), te);
  Check(te);
  const int32_t at = TEGetOffset(Point{static_cast<int16_t>(data[1] % 40), static_cast<int16_t>(width / 2)}, te);
  if (at < 0 || at > (*te)->teLength) std::abort();
  TESetSelect(at, at, te);
  TEKey('x', te);
  TEKey(13, te);
  TECalText(te);  // edits in the no-draw state leave the lines to the caller
  Check(te);
  TESetSelect(at / 2, at + 3, te);
  TEDelete(te);
  TECalText(te);
  Check(te);
  TEDispose(te);
  return 0;
}
