// Mac Roman to UTF-8 and back on a 1 MB text: the toolkit's converters beside
// glibc's iconv on the same text.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/base/text_encodings.h"

namespace {

// Times the conversion to UTF-8 alone and the full round trip, once through the toolkit and once
// through iconv. The text is built on first use and then shared, so all the benchmarks read the
// same bytes. The round trips compare their result with the source inside the timed loop, so both
// carry that cost. Throughput counts the Mac Roman bytes once per iteration, even where they are
// converted twice.
constexpr size_t kTextSize = 1 << 20;

// French-like prose: mostly ASCII, about one accented letter in twelve, line
// ends in CR as Mac Roman texts have them.
const std::string& MacRomanText() {
  static const std::string text = [] {
    // A hex escape swallows every hex digit after it, so "\x8E" must end its literal before the
    // "e" of the second word.
    const char* words[] = {"la ", "port\x8E" "e ", "cl\x8E ", "de ", "sol ", "\x88 ", "d\x8E" "j\x88 ",
                           "m\x8D" "me ", "noire ", "blanche ", "croche ", "soupir ", "\x90tre ", "o\x9D ",
                           "mesure\r"};
    std::string s;
    uint32_t seed = 1;
    while (s.size() < kTextSize) {
      seed = seed * 1103515245 + 12345;
      // The fixed seed gives the same text on every run. The high bits choose the word because the
      // low bits of such a generator repeat quickly: the first seed, 1103527590, gives 16838, and
      // 16838 % 15 = 8 picks "noire ".
      s += words[(seed >> 16) % (sizeof words / sizeof *words)];
    }
    // The last word may run past the size, so the text is cut to exactly 1048576 bytes.
    s.resize(kTextSize);
    return s;
  }();
  return text;
}

void BM_KivoMacRomanToUTF8AndBack(benchmark::State& state) {
  const std::string& text = MacRomanText();
  for (auto _ : state) {
    int32_t n = 0;
    Ptr utf8 = KivoMacRomanToUTF8(text.data(), 0, static_cast<int32_t>(text.size()), &n);
    int32_t m = 0;
    Ptr back = KivoUTF8ToMacRoman(utf8, 0, n, &m);
    benchmark::DoNotOptimize(back);
    if (m != static_cast<int32_t>(text.size()) || std::memcmp(back, text.data(), text.size()) != 0) {
      state.SkipWithError("round trip changed the text");
    }
    // SkipWithError does not leave the loop body, so both blocks are released after a mismatch
    // too.
    KivoReleaseTextBuffer(back);
    KivoReleaseTextBuffer(utf8);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_KivoMacRomanToUTF8AndBack)->Unit(benchmark::kMillisecond);

size_t Iconv(iconv_t cd, const char* in, size_t length, std::vector<char>& out) {
  // Null arguments put the descriptor back in its initial state, so one descriptor serves every
  // iteration.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* source = const_cast<char*>(in);
  char* target = out.data();
  size_t left = out.size();
  // iconv lowers left as it writes; a conversion that stops early therefore returns a smaller
  // count, which fails the round trip's length check.
  iconv(cd, &source, &length, &target, &left);
  return out.size() - left;
}

void BM_IconvMacRomanToUTF8AndBack(benchmark::State& state) {
  const std::string& text = MacRomanText();
  iconv_t there = iconv_open("UTF-8", "MACINTOSH");
  iconv_t back = iconv_open("MACINTOSH", "UTF-8");
  if (there == reinterpret_cast<iconv_t>(-1) || back == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv has no MACINTOSH");
    return;
  }
  // Allocated per iteration, as the toolkit's result blocks are.
  for (auto _ : state) {
    // Three bytes per source byte are enough, as no Mac Roman character needs more in UTF-8.
    std::vector<char> utf8(text.size() * 3);
    const size_t n = Iconv(there, text.data(), text.size(), utf8);
    // Each character takes at least one byte in UTF-8 and exactly one in Mac Roman, so n bytes
    // suffice.
    std::vector<char> roman(n);
    const size_t m = Iconv(back, utf8.data(), n, roman);
    benchmark::DoNotOptimize(roman.data());
    if (m != text.size() || std::memcmp(roman.data(), text.data(), m) != 0) {
      state.SkipWithError("round trip changed the text");
    }
  }
  iconv_close(there);
  iconv_close(back);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IconvMacRomanToUTF8AndBack)->Unit(benchmark::kMillisecond);

void BM_KivoMacRomanToUTF8(benchmark::State& state) {
  const std::string& text = MacRomanText();
  for (auto _ : state) {
    int32_t n = 0;
    Ptr utf8 = KivoMacRomanToUTF8(text.data(), 0, static_cast<int32_t>(text.size()), &n);
    benchmark::DoNotOptimize(utf8);
    KivoReleaseTextBuffer(utf8);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_KivoMacRomanToUTF8)->Unit(benchmark::kMillisecond);

void BM_IconvMacRomanToUTF8(benchmark::State& state) {
  const std::string& text = MacRomanText();
  iconv_t there = iconv_open("UTF-8", "MACINTOSH");
  for (auto _ : state) {
    std::vector<char> utf8(text.size() * 3);
    benchmark::DoNotOptimize(Iconv(there, text.data(), text.size(), utf8));
  }
  iconv_close(there);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IconvMacRomanToUTF8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
