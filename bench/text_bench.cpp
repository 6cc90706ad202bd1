// Benchmark of measuring and drawing 10,000 short strings through the text layer, against a bare PangoLayout made for each string.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

constexpr int kStrings = 10000;
constexpr int16_t kPortSize = 512;
constexpr float kSize = 12.0f;

// Both sides of each comparison share this one port, string list and font, so differences in
// timing come from the text path and not from the input.
struct Scene {
  KivoPort port{};
  std::vector<std::string> strings;
  std::string family;
  Scene() {
    const Rect screen{0, 0, 768, 1024};
    KivoInitGraphics(&screen);
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    OpenPort(&port);
    KivoSetPortBufferSize(&port, kPortSize, kPortSize, 0, 0, true);
    PortSize(kPortSize, kPortSize);
    const Rect all{0, 0, kPortSize, kPortSize};
    ClipRect(&all);
    TextFont(0);
    TextSize(kSize);
    // The bare Pango side asks for the family by this name, taken from the same font 0 that the
    // port was just set to.
    family = KivoGetFontEntry(0)->fullName;
    const char* words[] = {"Allegro", "staff", "Clef", "tempo", "Measure", "bar", "Andante", "note"};
    for (int i = 0; i < kStrings; ++i) {
      char text[32];
      // The word repeats every 8 strings but the number makes each string distinct: i = 9 gives
      // "staff 9". The longest, such as "Measure 9996", takes 12 characters and fits the buffer
      // easily.
      std::snprintf(text, sizeof text, "%s %d", words[i % 8], i);
      strings.emplace_back(text);
    }
  }
  // Scatters the strings repeatably: x stays in 0 to 411 and y in 20 to 491, so i = 12 lands at
  // (32, 168). The float and integer pen fields are set together so that they agree.
  void Pen(int i) {
    const auto x = static_cast<float>((i * 37) % (kPortSize - 100));
    const auto y = static_cast<float>(20 + (i * 91) % (kPortSize - 40));
    port.penLocH = x;
    port.penLocV = y;
    port.pnLoc.h = static_cast<int16_t>(x);
    port.pnLoc.v = static_cast<int16_t>(y);
  }
};

// Built on the first call, which each benchmark makes before its timed loop, so the setup is not
// measured.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The caller frees the result. The absolute size is in Pango units, 12 * 1024 = 12288, and does
// not depend on the font map's resolution.
PangoFontDescription* Description(const Scene& s) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, s.family.c_str());
  pango_font_description_set_absolute_size(d, kSize * PANGO_SCALE);
  return d;
}

void BM_TextLayerMeasure(benchmark::State& state) {
  Scene& s = TheScene();
  SetPort(&s.port);
  for (auto _ : state) {
    float total = 0;
    for (const std::string& t : s.strings) total += TextWidthF(t.data(), 0, static_cast<int32_t>(t.size()), false);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_TextLayerMeasure)->Unit(benchmark::kMillisecond);

void BM_BarePangoLayoutMeasure(benchmark::State& state) {
  Scene& s = TheScene();
  cairo_t* cr = KivoPortCairo(&s.port);
  PangoFontDescription* d = Description(s);
  for (auto _ : state) {
    int total = 0;
    for (const std::string& t : s.strings) {
      // The layout is made and released inside the loop, so its cost counts for every string; only
      // the font description is reused.
      PangoLayout* layout = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(layout, d);
      pango_layout_set_text(layout, t.data(), static_cast<int>(t.size()));
      int w = 0, h = 0;
      pango_layout_get_size(layout, &w, &h);
      total += w;
      g_object_unref(layout);
    }
    benchmark::DoNotOptimize(total);
  }
  pango_font_description_free(d);
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_BarePangoLayoutMeasure)->Unit(benchmark::kMillisecond);

void BM_TextLayerDraw(benchmark::State& state) {
  Scene& s = TheScene();
  SetPort(&s.port);
  for (auto _ : state) {
    for (int i = 0; i < kStrings; ++i) {
      // Placing the pen for every string keeps its position independent of the draw before it.
      s.Pen(i);
      DrawText(s.strings[i].data(), 0, static_cast<int16_t>(s.strings[i].size()));
    }
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_TextLayerDraw)->Unit(benchmark::kMillisecond);

void BM_BarePangoLayoutDraw(benchmark::State& state) {
  Scene& s = TheScene();
  cairo_t* cr = KivoPortCairo(&s.port);
  PangoFontDescription* d = Description(s);
  for (auto _ : state) {
    for (int i = 0; i < kStrings; ++i) {
      s.Pen(i);
      PangoLayout* layout = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(layout, d);
      pango_layout_set_text(layout, s.strings[i].data(), static_cast<int>(s.strings[i].size()));
      // Pango draws from the layout's top left, while the pen marks the baseline, so the
      // baseline's height is taken off: 11776 units are 11.5 pixels, moving y = 168 to 156.5.
      cairo_move_to(cr, s.port.penLocH, s.port.penLocV - pango_layout_get_baseline(layout) / double(PANGO_SCALE));
      pango_cairo_show_layout(cr, layout);
      g_object_unref(layout);
    }
  }
  pango_font_description_free(d);
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_BarePangoLayoutDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
