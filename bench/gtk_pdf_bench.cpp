// Page images: a fixture PDF page rendered at the page loader's height (2075 pixels), at 300 dpi and at the 2^23 pixels a page is held to, whole and in bands of rows, and a fixture PNG page decoded, each against poppler or gdk-pixbuf called straight, in one run.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <poppler.h>

#include <cmath>
#include <string>

#include "toolkit/graphics/offscreens.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/gtk/pdf.h"

namespace {

const std::string kPdf = std::string(ZINT_TEST_DATA) + "/images/score.pdf";
const std::string kPng = std::string(ZINT_TEST_DATA) + "/images/score-page.png";
constexpr float kLoaderHeight = 2075.0f;  // the page loader's first rendering
constexpr float kPrintDpi = 300.0f;
constexpr double kHeldPixels = 1 << 23;  // the most pixels page loading asks of a page

struct Fixture {
  KivoPDFDocument* document;
  KivoPDFPage* page;
  PopplerDocument* poppler;
  PopplerPage* popplerPage;
  double width, height;
};

Fixture& Get() {
  static Fixture f = [] {
    const Rect screen{0, 0, 1000, 1000};
    KivoInitGraphics(&screen);
    KivoInstallImageDecoding();
    Fixture x{};
    x.document = KivoOpenPDF(kPdf.c_str(), nullptr);
    x.page = KivoGetPDFPage(x.document, 1);
    gchar* uri = g_filename_to_uri(kPdf.c_str(), nullptr, nullptr);
    x.poppler = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    x.popplerPage = poppler_document_get_page(x.poppler, 0);
    poppler_page_get_size(x.popplerPage, &x.width, &x.height);
    return x;
  }();
  return f;
}

float ScaleFor(int which) {
  const double w = std::trunc(Get().width), h = std::trunc(Get().height);
  if (which == 2) return static_cast<float>(std::sqrt(kHeldPixels / (w * h)));
  return which == 0 ? kLoaderHeight / static_cast<float>(h) : kPrintDpi / 72.0f;
}

const char* LabelFor(int which) { return which == 0 ? "height 2075" : which == 1 ? "300 dpi" : "2^23 pixels"; }

// The toolkit's path: a new 32-bit off-screen, white, the page drawn into it.
void BM_RenderPageToOffscreen(benchmark::State& state) {
  Fixture& f = Get();
  const float scale = ScaleFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    OSErr error;
    KivoOffscreen* o = KivoRenderPDFPage(f.page, scale, &error);
    benchmark::DoNotOptimize(o);
    KivoDisposeOffscreen(o);
  }
  state.SetLabel(LabelFor(static_cast<int>(state.range(0))));
}

// The page loader's path: the page drawn a band of rows at a time, each band
// handed on (here to a reader that only touches its first word).
bool BeginRows(void*, int32_t, int32_t) { return true; }
void TakeRows(void* data, int32_t, int32_t, const uint32_t* words, int32_t) { *static_cast<uint32_t*>(data) += words[0]; }

void BM_RenderPageRows(benchmark::State& state) {
  Fixture& f = Get();
  const float scale = ScaleFor(static_cast<int>(state.range(0)));
  uint32_t sum = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(KivoRenderPDFPageRows(f.page, scale, KivoImageRowsReader{BeginRows, TakeRows, &sum}));
  }
  benchmark::DoNotOptimize(sum);
  state.SetLabel(LabelFor(static_cast<int>(state.range(0))));
}

// Baseline: poppler into a plain Cairo image surface, white first.
void BM_RenderPagePlainCairo(benchmark::State& state) {
  Fixture& f = Get();
  const double scale = ScaleFor(static_cast<int>(state.range(0)));
  const int w = static_cast<int>(std::ceil(std::trunc(f.width) * scale - 1e-3));
  const int h = static_cast<int>(std::ceil(std::trunc(f.height) * scale - 1e-3));
  for (auto _ : state) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    poppler_page_render(f.popplerPage, cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
  }
  state.SetLabel(LabelFor(static_cast<int>(state.range(0))));
}

void BM_DecodePngToOffscreen(benchmark::State& state) {
  Get();
  for (auto _ : state) {
    KivoOffscreen* o = KivoLoadImageFileToOffscreen(kPng.c_str());
    benchmark::DoNotOptimize(o);
    KivoDisposeOffscreen(o);
  }
}

// Baseline: gdk-pixbuf's own file loader, no conversion to premultiplied words.
void BM_DecodePngPlainPixbuf(benchmark::State& state) {
  for (auto _ : state) {
    GdkPixbuf* p = gdk_pixbuf_new_from_file(kPng.c_str(), nullptr);
    benchmark::DoNotOptimize(p);
    g_object_unref(p);
  }
}

BENCHMARK(BM_RenderPageToOffscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPageRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPagePlainCairo)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngToOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngPlainPixbuf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
