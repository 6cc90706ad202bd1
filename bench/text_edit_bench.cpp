// Benchmark of TextEdit line breaking: a 100 KB styled text broken again after one typed character, against breaking the whole text from scratch, and one long word or paragraph broken into narrow lines, against measuring it once, with the text layer's real measuring.
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/graphics/regions.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_edit.h"

namespace {

constexpr int32_t kTextBytes = 100 * 1024;
constexpr int16_t kWidth = 400;

// Paragraphs of 40 to 120 words, a second font every ninth word.
struct Scene {
  KivoPort port{};
  TEHandle te = nullptr;
  int32_t middle = 0;
  Scene() {
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    OpenPort(&port);
    KivoSetPortBufferSize(&port, 512, 512, 0, 0, true);
    TextFont(3);
    TextSize(12);
    const Rect r{0, 0, 500, kWidth};
    te = TEStyleNew(&r, &r);
    (*te)->noDraw = 1;
    const char* words[] = {"Allegro", "staff", "clef", "tempo", "measure", "bar", "andante", "note", "rest", "tie"};
    std::string text;
    uint32_t seed = 20;
    int inParagraph = 0, length = 80;
    while (static_cast<int32_t>(text.size()) < kTextBytes) {
      seed = seed * 1103515245u + 12345u;
      text += words[(seed >> 16) % 10];
      if (++inParagraph >= length) {
        text += '\r';
        inParagraph = 0;
        length = 40 + static_cast<int>((seed >> 8) % 80);
      } else {
        text += ' ';
      }
    }
    text.resize(kTextBytes);
    TESetText(text.data(), kTextBytes, te);
    const TextStyle times{20, 0, 14, {0, 0, 0x9999}};
    int32_t word = 0;
    for (int32_t i = 0; i < kTextBytes; ++i) {
      if (text[static_cast<size_t>(i)] != ' ' || ++word % 9 != 0) continue;
      int32_t end = i + 1;
      while (end < kTextBytes && text[static_cast<size_t>(end)] != ' ' && text[static_cast<size_t>(end)] != '\r') ++end;
      KivoTESetSelectRange(te, i + 1, end);
      KivoTESetStyleRange(doFont | doSize | doColor, &times, i + 1, end, (*te)->styleRec, te, nullptr);
    }
    TECalText(te);
    middle = kTextBytes / 2;
    while (text[static_cast<size_t>(middle)] != ' ') ++middle;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_RebreakAfterOneInsertion(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    KivoTESetSelectRange(s.te, s.middle, s.middle);
    TEInsert("x", 1, s.te);
    int32_t first = 0, last = 0;
    KivoTERecalcLines(s.middle, s.middle + 1, 1, s.te, &first, &last);
    benchmark::DoNotOptimize(last);
    state.PauseTiming();
    KivoTESetSelectRange(s.te, s.middle, s.middle + 1);
    TEDelete(s.te);
    KivoTERecalcLines(s.middle, s.middle, -1, s.te, &first, &last);
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>((*s.te)->nLines);
}
BENCHMARK(BM_RebreakAfterOneInsertion)->Unit(benchmark::kMicrosecond);

// Baseline: the same text broken from its first line to its last.
void BM_BreakFromScratch(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    TECalText(s.te);
    benchmark::DoNotOptimize((*s.te)->nLines);
  }
  state.counters["lines"] = static_cast<double>((*s.te)->nLines);
}
BENCHMARK(BM_BreakFromScratch)->Unit(benchmark::kMillisecond);

// One paragraph of 16 KB broken into lines 20 points wide: a single long
// word split between characters (argument 0), or "ab ab ab ..." (argument 1).
struct Narrow {
  TEHandle te = nullptr;
  std::string text;
  explicit Narrow(bool words) {
    TheScene();  // the text layer started
    const Rect r{0, 0, 100, 20};
    te = TENew(&r, &r);
    (*te)->noDraw = 1;
    for (int32_t i = 0; static_cast<int32_t>(text.size()) < kNarrowBytes; ++i)
      text += !words ? 'a' : i % 3 == 2 ? ' ' : static_cast<char>('a' + i % 3);
  }
  static constexpr int32_t kNarrowBytes = 16 * 1024;
};

void BM_BreakLongParagraphNarrow(benchmark::State& state) {
  static Narrow word(false), words(true);
  Narrow& n = state.range(0) ? words : word;
  for (auto _ : state) {
    TESetText(n.text.data(), static_cast<int32_t>(n.text.size()), n.te);
    benchmark::DoNotOptimize((*n.te)->nLines);
  }
  state.counters["lines"] = static_cast<double>((*n.te)->nLines);
}
BENCHMARK(BM_BreakLongParagraphNarrow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Baseline: the same paragraph measured once, whole, the least a breaker
// that measures every character can do.
void BM_MeasureLongParagraphOnce(benchmark::State& state) {
  static Narrow word(false), words(true);
  Narrow& n = state.range(0) ? words : word;
  TESetText(n.text.data(), static_cast<int32_t>(n.text.size()), n.te);
  for (auto _ : state) benchmark::DoNotOptimize(KivoTEMeasureRange(n.te, 0, 0, (*n.te)->teLength));
}
BENCHMARK(BM_MeasureLongParagraphOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
