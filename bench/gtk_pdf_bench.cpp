// Page images: a fixture PDF page rendered at the page loader's height (2075 pixels) and at 300 dpi, and a fixture PNG page decoded, each against poppler or gdk-pixbuf called straight, in one run.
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
  return which == 0 ? kLoaderHeight / std::trunc(static_cast<float>(Get().height)) : kPrintDpi / 72.0f;
}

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
  state.SetLabel(state.range(0) == 0 ? "height 2075" : "300 dpi");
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
  state.SetLabel(state.range(0) == 0 ? "height 2075" : "300 dpi");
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
BENCHMARK(BM_RenderPagePlainCairo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngToOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePngPlainPixbuf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
