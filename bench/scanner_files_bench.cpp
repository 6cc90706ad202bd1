// Writing a scanned page: an A4 page at 300 dpi in each of the scanner
// program's file types, beside the raw bytes written and synced (baseline).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "companions/scanner/image_writers.h"

namespace {

// The same synthetic page is built once in memory before each timed loop, then written to one
// temporary file again on every iteration, so the times cover encoding and file output but not
// drawing the page. The raw baseline writes the 8-bit page, 2480 x 3508 = 8,699,840 bytes, and is
// not repeated for the bilevel runs, whose pixels take 1,087,480 bytes.
constexpr int32_t kWidth = 2480;   // A4 at 300 dpi
constexpr int32_t kHeight = 3508;

// A printed page: white, with staff-like black lines every 40 rows.
RextonImage Page(int32_t depth) {
  RextonImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.depth = depth;
  image.channels = 1;
  image.dpi = 300;
  // One-bit rows are rounded up to whole bytes: (2480 + 7) / 8 = 310.
  image.bytesPerRow = depth == 1 ? (kWidth + 7) / 8 : kWidth;
  // Polarity depends on depth: white is 0x00 at one bit, where a set bit is ink, but 0xFF at 8
  // bits. The loop below then blackens rows 0, 40, ... 3480.
  image.pixels.assign(static_cast<size_t>(image.bytesPerRow) * kHeight, depth == 1 ? 0x00 : 0xFF);
  for (int32_t y = 0; y < kHeight; y += 40)
    for (int32_t x = 0; x < image.bytesPerRow; ++x)
      image.pixels[static_cast<size_t>(y) * image.bytesPerRow + x] = depth == 1 ? 0xFF : 0x00;
  return image;
}

std::string Target(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void BM_RawBytesSynced(benchmark::State& state) {
  const RextonImage image = Page(8);
  const std::string path = Target("zint-bench-raw");
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(image.pixels.data(), 1, image.pixels.size(), file);
    std::fflush(file);
    // fflush only hands stdio's buffer to the system; fsync makes the iteration wait for the disk
    // too.
    fsync(fileno(file));
    std::fclose(file);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_RawBytesSynced)->Unit(benchmark::kMillisecond);

void BM_WriteScan(benchmark::State& state, RextonFileType type, int32_t depth, const char* name) {
  const RextonImage image = Page(depth);
  const std::string path = Target(name);
  std::string message;
  for (auto _ : state) {
    if (RextonWriteImage(image, type, path, &message) != 0) state.SkipWithError(message.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK_CAPTURE(BM_WriteScan, grey_png, RextonFileType::kPNG, 8, "zint-bench.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteScan, grey_tiff, RextonFileType::kTIFF, 8, "zint-bench.tiff")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteScan, grey_jpeg, RextonFileType::kJPEG, 8, "zint-bench.jpeg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteScan, grey_bmp, RextonFileType::kBMP, 8, "zint-bench.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteScan, bilevel_png, RextonFileType::kPNG, 1, "zint-bench-1.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteScan, bilevel_tiff, RextonFileType::kTIFF, 1, "zint-bench-1.tiff")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
