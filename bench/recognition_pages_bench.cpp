// Page loading (PNG, PDF, BMP, JPEG and TIFF, the page file's check and the TIFF cut check), cleaning and staff finding of a fixture page, stage by stage, against a plain pass over the pixels.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "bench/support/recognition_start.h"
#include "documents/document.h"
#include "recognition/bmp_reader.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/page_quality.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "toolkit/graphics/image_cut_checks.h"
#include "toolkit/gtk/image_decoding.h"

// After <cstdio>: jpeglib.h needs FILE and size_t declared.
#include <jpeglib.h>

namespace {

constexpr const char* kPage = "BWV-127";

void Start() { StartRecognitionBench(); }

PageDocument Page(const char* extension, const char* piece = kPage) {
  PageDocument p{};
  std::snprintf(p.LibPath, sizeof p.LibPath, "%s/recognition/", ZINT_TEST_DATA);
  std::snprintf(p.NomFichier, sizeof p.NomFichier, "%s.%s", piece, extension);
  p.NumPage = 1;
  p.ForceEchellePdf = 1.0f;  // the automatic rule is measured apart
  return p;
}

// A thresholded copy of a piece's PNG page, made once.
KivoOffscreen* ThresholdedPage(const char* piece = kPage) {
  static std::map<std::string, KivoOffscreen*> pages;
  KivoOffscreen*& page = pages[piece];
  if (!page) {
    PageDocument p = Page("png", piece);
    ChargeFichierGraphique(&p, &page);
    SeuilleOffscreen(page, kSeuilPageDefaut);
  }
  return page;
}

// A file the benchmark writes, in its own folder (removed when it ends).
std::string InBenchFolder(const char* name) { return BenchFolder() + "/" + name; }

// The page file `name` of the benchmark's folder loaded as the program loads
// a page, once a turn.
void LoadPageFile(benchmark::State& state, const char* name, const char* failure) {
  for (auto _ : state) {
    PageDocument p{};
    std::snprintf(p.LibPath, sizeof p.LibPath, "%s", BenchFolder().c_str());
    std::snprintf(p.NomFichier, sizeof p.NomFichier, "%s", name);
    p.NumPage = 1;
    KivoOffscreen* image = nullptr;
    if (ChargeFichierGraphique(&p, &image) != 0) state.SkipWithError(failure);
    DisposeOffscreen(&image);
  }
}

void BM_LoadPng(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    PageDocument p = Page("png");
    KivoOffscreen* image = nullptr;
    ChargeFichierGraphique(&p, &image);
    DisposeOffscreen(&image);
  }
}

// A PDF page at scale 1: the fixture page (0), or a page shown sideways by
// its /Rotate entry and turned upright by the document (1), rendered at the
// scale of the same page upright; the same page with scale 1 as an older
// program's document gives it (2), whose staves are measured once to give
// it its meaning (then rendered at once, as 1).
void BM_LoadPdf(benchmark::State& state) {
  Start();
  for (auto _ : state) {
    PageDocument p = Page("pdf");
    if (state.range(0) >= 1) {
      std::snprintf(p.LibPath, sizeof p.LibPath, "%s/images/", ZINT_TEST_DATA);
      std::snprintf(p.NomFichier, sizeof p.NomFichier, "liszt-rotate-90.pdf");
      p.NbRotations = 3;
    }
    if (state.range(0) == 2) p.SensEchellePdf = kEchellePdfAncienne;
    KivoOffscreen* image = nullptr;
    if (ChargeFichierGraphique(&p, &image) != 0) state.SkipWithError("the PDF page was not loaded");
    DisposeOffscreen(&image);
  }
}

// An 8-bit grey BMP of the page's size (a pattern of greys, bottom row
// first), written once in the benchmark's folder (its path); its rows start
// at byte 1078.
constexpr int32_t kBmpWidth = 2480, kBmpHeight = 3508, kBmpRowBytes = (kBmpWidth + 3) & ~3;
const char* GreyBmp() {
  static const std::string path = [] {
    const std::string name = InBenchFolder("page.bmp");
    std::vector<uint8_t> f(1078 + static_cast<size_t>(kBmpRowBytes) * kBmpHeight, 0);
    const auto put = [&](size_t at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put(2, static_cast<uint32_t>(f.size()), 4);
    put(10, 1078, 4);
    put(14, 40, 4);
    put(18, kBmpWidth, 4);
    put(22, kBmpHeight, 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(46, 256, 4);
    for (uint32_t i = 0; i < 256; ++i) put(54 + 4 * i, i * 0x010101u, 4);
    for (size_t i = 1078; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7 >> 3);
    FILE* out = std::fopen(name.c_str(), "wb");
    if (out) {
      std::fwrite(f.data(), 1, f.size(), out);
      std::fclose(out);
    }
    return name;
  }();
  return path.c_str();
}

void BM_LoadBmp8(benchmark::State& state) {
  Start();
  const char* path = GreyBmp();
  for (auto _ : state) {
    KivoOffscreen* image = ChargeBMP(path);
    if (!image) state.SkipWithError(DerniereErreurBMP());
    DisposeOffscreen(&image);
  }
}

// The fixture page as a JPEG of the kinds page files come in, written once
// in the benchmark's folder (its name there): grey (a scanner's grey mode), colour (YCbCr, its
// colour halved both ways: a camera's or a colour scan's), each baseline or
// progressive, CMYK (a print workflow's, its colour whole), and grey or
// colour arithmetic-coded (whose data end before the page's blank foot).
enum JpegKind {
  kJpegGrey,
  kJpegColour,
  kJpegGreyProgressive,
  kJpegColourProgressive,
  kJpegCmyk,
  kJpegGreyArithmetic,
  kJpegColourArithmetic
};
const char* JpegPage(int kind) {
  static std::map<int, std::string> written;
  std::string& name = written[kind];
  if (!name.empty()) return name.c_str();
  static const char* const names[] = {"grey",  "colour", "grey-progressive", "colour-progressive",
                                      "cmyk", "grey-arithmetic", "colour-arithmetic"};
  name = std::string("page-") + names[kind] + ".jpg";
  GdkPixbuf* page = gdk_pixbuf_new_from_file((std::string(ZINT_TEST_DATA) + "/recognition/" + kPage + ".png").c_str(), nullptr);
  if (!page) return name.c_str();
  const bool grey = kind == kJpegGrey || kind == kJpegGreyProgressive || kind == kJpegGreyArithmetic, cmyk = kind == kJpegCmyk;
  const int width = gdk_pixbuf_get_width(page), height = gdk_pixbuf_get_height(page);
  const int channels = gdk_pixbuf_get_n_channels(page), stride = gdk_pixbuf_get_rowstride(page);
  const guchar* pixels = gdk_pixbuf_read_pixels(page);
  FILE* out = std::fopen(InBenchFolder(name.c_str()).c_str(), "wb");
  if (!out) {
    g_object_unref(page);
    return name.c_str();
  }
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grey ? 1 : cmyk ? 4 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  if (kind == kJpegGreyProgressive || kind == kJpegColourProgressive) jpeg_simple_progression(&info);
  info.arith_code = kind == kJpegGreyArithmetic || kind == kJpegColourArithmetic;
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    const guchar* in = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < info.input_components; ++c)
        // CMYK as such files hold it, inverted: paper is 255 in every ink, the
        // page's greys in the black ink.
        row[static_cast<size_t>(x) * info.input_components + c] = cmyk && c < 3 ? 255 : in[x * channels + (cmyk ? 0 : c)];
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
  g_object_unref(page);
  return name.c_str();
}

// A JPEG page loaded as the program loads a page: read in bands into the
// page image. Argument: a JpegKind.
void BM_LoadJpeg(benchmark::State& state) {
  Start();
  LoadPageFile(state, JpegPage(static_cast<int>(state.range(0))), "the JPEG page was not loaded");
}

// The fixture page at 600 dpi (its pixels doubled both ways, 4960 x 7016)
// as a scanner writes a grey TIFF: 8 bits a pixel, uncompressed, a row a
// strip (7016 strips, 35 MB), written once in the benchmark's folder (its
// name there): a large ordinary page file.
const char* TiffPage() {
  static const std::string name = [] {
    const std::string n = "page-600dpi.tif";
    GdkPixbuf* page = gdk_pixbuf_new_from_file((std::string(ZINT_TEST_DATA) + "/recognition/" + kPage + ".png").c_str(), nullptr);
    if (!page) return n;
    const uint32_t width = 2 * static_cast<uint32_t>(gdk_pixbuf_get_width(page));
    const uint32_t height = 2 * static_cast<uint32_t>(gdk_pixbuf_get_height(page));
    const int channels = gdk_pixbuf_get_n_channels(page), stride = gdk_pixbuf_get_rowstride(page);
    const guchar* pixels = gdk_pixbuf_read_pixels(page);
    std::vector<uint8_t> f;
    const auto put = [&](uint32_t v, int n) {
      for (int k = 0; k < n; ++k) f.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    f = {'I', 'I', 42, 0};
    put(8, 4);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) f.push_back(pixels[(y / 2) * static_cast<size_t>(stride) + (x / 2) * channels]);
    // The strips' offsets and byte counts, then the directory.
    const uint32_t offsets = static_cast<uint32_t>(f.size());
    for (uint32_t y = 0; y < height; ++y) put(8 + y * width, 4);
    const uint32_t counts = static_cast<uint32_t>(f.size());
    for (uint32_t y = 0; y < height; ++y) put(width, 4);
    const uint32_t directory = static_cast<uint32_t>(f.size());
    f[4] = static_cast<uint8_t>(directory), f[5] = static_cast<uint8_t>(directory >> 8);
    f[6] = static_cast<uint8_t>(directory >> 16), f[7] = static_cast<uint8_t>(directory >> 24);
    const uint32_t entries[][4] = {{256, 4, 1, width},        {257, 4, 1, height}, {258, 3, 1, 8},
                                   {259, 3, 1, 1},            {262, 3, 1, 1},      {273, 4, height, offsets},
                                   {277, 3, 1, 1},            {278, 4, 1, 1},      {279, 4, height, counts}};
    put(static_cast<uint32_t>(std::size(entries)), 2);
    for (const auto& e : entries) put(e[0], 2), put(e[1], 2), put(e[2], 4), put(e[3], 4);
    put(0, 4);
    if (FILE* out = std::fopen(InBenchFolder(n.c_str()).c_str(), "wb")) {
      std::fwrite(f.data(), 1, f.size(), out);
      std::fclose(out);
    }
    g_object_unref(page);
    return n;
  }();
  return name.c_str();
}

std::vector<uint8_t> FileBytes(const char* path) {
  std::vector<uint8_t> bytes;
  if (FILE* in = std::fopen(path, "rb")) {
    std::fseek(in, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::max(0L, std::ftell(in))));
    std::fseek(in, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) bytes.clear();
    std::fclose(in);
  }
  return bytes;
}

// The cut check of the decoder's bytes on the large TIFF in memory: every
// strip's offset and byte count read where they stand and checked.
void BM_TiffCutCheck(benchmark::State& state) {
  const std::vector<uint8_t> bytes = FileBytes(InBenchFolder(TiffPage()).c_str());
  if (bytes.empty()) state.SkipWithError("no TIFF page");
  int64_t values = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TiffCutShort(bytes.data(), static_cast<int32_t>(bytes.size()), &values));
  }
  state.counters["values"] = static_cast<double>(values);
}

// Baseline: the same file read whole into memory (from the page cache), as
// the decoder's bytes are read before the check.
void BM_BaselineReadTiffFile(benchmark::State& state) {
  const std::string path = InBenchFolder(TiffPage());
  size_t size = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = FileBytes(path.c_str());
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The large TIFF loaded as the program loads a page (read whole, checked,
// decoded by gdk-pixbuf, converted to the 8-bit page).
void BM_LoadTiff(benchmark::State& state) {
  Start();
  LoadPageFile(state, TiffPage(), "the TIFF page was not loaded");
}

// The check every page's load starts with: its file opened without waiting,
// told a regular file from its descriptor, closed (BM_LoadPng loads the
// same page whole).
void BM_PageFileCheck(benchmark::State& state) {
  const std::string path = std::string(ZINT_TEST_DATA) + "/recognition/" + kPage + ".png";
  for (auto _ : state) benchmark::DoNotOptimize(EtatFichierPage(path.c_str()));
}

// Baseline: the same file opened and closed by fopen.
void BM_BaselineFopenClose(benchmark::State& state) {
  const std::string path = std::string(ZINT_TEST_DATA) + "/recognition/" + kPage + ".png";
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(f);
    if (f) std::fclose(f);
  }
}

// Baseline: the same file read whole and its rows copied as they are into a
// page image of its size (no palette, no bottom-up order).
void BM_BaselineBmpReadAndCopyRows(benchmark::State& state) {
  Start();
  const char* path = GreyBmp();
  for (auto _ : state) {
    FILE* in = std::fopen(path, "rb");
    std::vector<uint8_t> f(1078 + static_cast<size_t>(kBmpRowBytes) * kBmpHeight);
    const size_t lus = in ? std::fread(f.data(), 1, f.size(), in) : 0;
    if (in) std::fclose(in);
    KivoOffscreen* image = CreeOffscreen(kBmpWidth, kBmpHeight, 8);
    uint8_t* base = GetPixelsOffscreen(image);
    for (int32_t r = 0; r < kBmpHeight && lus == f.size(); ++r)
      std::memcpy(base + static_cast<size_t>(r) * PixelsRowBytes, &f[1078 + static_cast<size_t>(r) * kBmpRowBytes],
                  kBmpWidth);
    DisposeOffscreen(&image);
  }
}

// Baseline: read every pixel of the page once.
void BM_BaselineReadEveryPixel(benchmark::State& state) {
  Start();
  KivoOffscreen* page = ThresholdedPage();
  for (auto _ : state) {
    const uint8_t* base = GetPixelsOffscreen(page);
    uint64_t sum = 0;
    for (int32_t y = 0; y < PixelsBornes.bottom; ++y)
      for (int32_t x = 0; x < PixelsBornes.right; ++x) sum += base[static_cast<size_t>(y) * PixelsRowBytes + x];
    benchmark::DoNotOptimize(sum);
  }
}

// A stage run on a fresh copy of the thresholded page each time.
template <typename Stage>
void RunOnCopy(benchmark::State& state, Stage stage, const char* piece = kPage) {
  Start();
  KivoOffscreen* page = ThresholdedPage(piece);
  for (auto _ : state) {
    state.PauseTiming();
    KivoOffscreen* copy = DupliqueOffscreen(page);
    state.ResumeTiming();
    stage(copy);
    state.PauseTiming();
    if (copy) DisposeOffscreen(&copy);
    state.ResumeTiming();
  }
}

void BM_Threshold(benchmark::State& state) { RunOnCopy(state, [](KivoOffscreen* o) { SeuilleOffscreen(o, kSeuilPageDefaut); }); }
void BM_Margins(benchmark::State& state) { RunOnCopy(state, [](KivoOffscreen* o) { SupprimeMarges(o); }); }
void BM_Despeckle3(benchmark::State& state) { RunOnCopy(state, [](KivoOffscreen* o) { DepoussiereOffscreen(o, 3); }); }
// Baseline: the counting walk started from every pixel, without the shortcut.
void BM_Despeckle3WalkEveryPixel(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen* o) {
    uint8_t* base = GetPixelsOffscreen(o);
    DepoussiereImageParMarche({base, PixelsRowBytes, PixelsBornes.right - PixelsBornes.left,
                               PixelsBornes.bottom - PixelsBornes.top},
                              3, CouleurNoir, CouleurBlanc, CouleurRouge);
  });
}
void BM_NoiseScore(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen* o) {
    uint8_t* base = GetPixelsOffscreen(o);
    benchmark::DoNotOptimize(ScoreBruitPage(base, PixelsRowBytes, PixelsBornes.right, PixelsBornes.bottom));
  });
}
void BM_HorizontalFilter(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen* o) {
    uint8_t* base = GetPixelsOffscreen(o);
    FiltreHorizontalPage(base, PixelsRowBytes, PixelsBornes.right, PixelsBornes.bottom, 10);
  });
}
void BM_ColumnScans(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen* o) {
    uint8_t* base = GetPixelsOffscreen(o);
    FiltreHorizontalPage(base, PixelsRowBytes, PixelsBornes.right, PixelsBornes.bottom, 10);
    std::vector<int32_t> blanks(static_cast<size_t>(PixelsBornes.bottom), 0);
    benchmark::DoNotOptimize(RecherchePositionLignePortee(o, blanks.data()));
    SequencesRecherche().clear();
  });
}
// The whole staff search (which disposes the page).
void FindStaves(KivoOffscreen*& o) {
  EffacePortees();
  RecherchePortees(o);
  o = nullptr;
}
void BM_WholeStaffFinding(benchmark::State& state) { RunOnCopy(state, FindStaves); }
// The same on a page whose treble staves lie under long slurs one interline
// over their top line: the six-line sequences of each are checked for a
// straight sixth line (and given back as five-line ones).
void BM_WholeStaffFindingLongSlurs(benchmark::State& state) { RunOnCopy(state, FindStaves, "long-slurs"); }

// The page's quality as the page window's title asks for it: the staff
// search of the page thresholded first (its baseline: BM_WholeStaffFinding,
// which starts from the thresholded page).
void BM_QualityOfAThresholdedPage(benchmark::State& state) {
  RunOnCopy(state, [](KivoOffscreen*& o) {
    benchmark::DoNotOptimize(CalculeQualiteImage(o));  // disposes the page
    o = nullptr;
  });
}

}  // namespace

BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPdf)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmp8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpeg)->DenseRange(kJpegGrey, kJpegColourArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffCutCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineReadTiffFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFileCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineFopenClose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineBmpReadAndCopyRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineReadEveryPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Threshold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Margins)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Despeckle3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Despeckle3WalkEveryPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseScore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HorizontalFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnScans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStaffFinding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStaffFindingLongSlurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QualityOfAThresholdedPage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
