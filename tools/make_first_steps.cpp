// Makes the shipped "first steps" tutorial project: frames of a page window
// drawn with Cairo over a fixture page, balloons, a magnifier, the recorded
// cursor and one sound, written with the project file writer.
// Usage: make_first_steps PAGE.png OUTPUT.vlt
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/project_writer.h"

namespace {

using project_writer::Bytes;
using project_writer::Chunks;
using project_writer::Tag;

constexpr int kWidth = 480;
constexpr int kHeight = 360;

// What one frame shows.
struct Scene {
  bool page;      // the page is loaded
  bool overlay;   // the recognised symbols are drawn over it
  bool menuOpen;  // the File menu is pulled down
};

std::vector<uint16_t> DrawFrame(cairo_surface_t* page, const Scene& scene) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  // Desktop, menu bar, window frame and title bar.
  cairo_set_source_rgb(cr, 0.36, 0.45, 0.58);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  cairo_rectangle(cr, 0, 0, kWidth, 18);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 11);
  const char* menus[] = {"ZInT", "File", "Edit", "Page", "Recognition", "Help"};
  double x = 10;
  for (const char* m : menus) {
    cairo_move_to(cr, x, 13);
    cairo_show_text(cr, m);
    cairo_text_extents_t e;
    cairo_text_extents(cr, m, &e);
    x += e.x_advance + 16;
  }
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.88);
  cairo_rectangle(cr, 40, 30, 400, 320);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 40.5, 30.5, 399, 319);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_set_font_size(cr, 11);
  cairo_move_to(cr, 200, 44);
  cairo_show_text(cr, scene.page ? "score-page.png" : "Untitled");
  // The page area.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 48, 52, 384, 290);
  cairo_fill(cr);
  if (scene.page && page) {
    const double scale = 384.0 / cairo_image_surface_get_width(page);
    cairo_save(cr);
    cairo_rectangle(cr, 48, 52, 384, 290);
    cairo_clip(cr);
    cairo_translate(cr, 48, 52);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  if (scene.overlay) {
    // Boxes over the staves as the result overlay draws its symbols.
    cairo_set_source_rgba(cr, 0.1, 0.6, 0.1, 0.8);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 12; ++col) cairo_rectangle(cr, 70 + col * 28, 80 + row * 52, 6, 8);
    cairo_fill(cr);
  }
  if (scene.menuOpen) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 44, 18, 120, 64);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_rectangle(cr, 44.5, 18.5, 119, 63);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 11);
    const char* items[] = {"New", "Open...", "Save music"};
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, 54, 34 + i * 18);
      cairo_show_text(cr, items[i]);
    }
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kHeight; ++y)
    for (int xx = 0; xx < kWidth; ++xx) {
      const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[xx];
      pixels[static_cast<size_t>(y) * kWidth + xx] = project_writer::Pixel16(
          static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
    }
  cairo_surface_destroy(s);
  return pixels;
}

// An arrow cursor of 11 x 16: mask and second plane.
Bytes Arrow() {
  std::vector<std::string> mask, inner;
  for (int y = 0; y < 16; ++y) {
    std::string m(11, '#'), i(11, '.');
    const int w = y < 11 ? y + 1 : 16 - y;
    for (int x = 0; x < 11; ++x) {
      const bool in = x < w && y < 16;
      m[x] = in ? '.' : '#';             // mask 0: black
      i[x] = in && x > 0 && x < w - 1 && y < 14 ? '#' : '.';  // inverted to white inside
    }
    mask.push_back(m);
    inner.push_back(i);
  }
  return project_writer::CursorImage(mask, inner);
}

struct Balloon {
  int16_t left, top, right, bottom;
  int16_t tipH, tipV, baseH, baseV;
  std::string text;
};

void AddBalloon(Chunks& c, const Balloon& b) {
  c.Open(Tag("bego"));
  c.Short(Tag("objt"), 0).Rect(Tag("objr"), b.left, b.top, b.right, b.bottom);
  c.Point(Tag("obpp"), b.tipH, b.tipV).Point(Tag("obpr"), b.baseH, b.baseV);
  c.Font(0, "Sans").Short(Tag("osze"), 12).Short(Tag("ofac"), 0);
  c.Chunk(Tag("objd"), Bytes(b.text.begin(), b.text.end()));
  c.Open(Tag("endo"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_first_steps PAGE.png OUTPUT.vlt\n");
    return 2;
  }
  cairo_surface_t* page = cairo_image_surface_create_from_png(argv[1]);
  if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "make_first_steps: can't read %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint16_t> empty = DrawFrame(page, {false, false, false});
  const std::vector<uint16_t> menu = DrawFrame(page, {false, false, true});
  const std::vector<uint16_t> loaded = DrawFrame(page, {true, false, false});
  const std::vector<uint16_t> recognised = DrawFrame(page, {true, true, false});
  std::vector<uint16_t> difference(recognised.size());
  for (size_t i = 0; i < recognised.size(); ++i) difference[i] = static_cast<uint16_t>(recognised[i] ^ loaded[i]);

  Chunks steps;
  auto step = [&](const std::vector<uint16_t>& frame, int16_t flags, int16_t ms, int16_t h, int16_t v, uint8_t sound,
                  const std::vector<Balloon>& balloons, bool magnifier) {
    steps.Open(Tag("begf"));
    steps.Short(Tag("nbms"), ms).Short(Tag("cptt"), flags);
    steps.Rect(Tag("rfrc"), h, v, static_cast<int16_t>(h + 11), static_cast<int16_t>(v + 16));
    if (sound) steps.Byte(Tag("rfrb"), sound);
    steps.Chunk(Tag("rwdt"), project_writer::PackFrame(frame));
    steps.Chunk(Tag("frcd"), Arrow());
    for (const Balloon& b : balloons) AddBalloon(steps, b);
    if (magnifier) {
      steps.Open(Tag("bego"));
      steps.Short(Tag("objt"), 3).Rect(Tag("objr"), 118, 126, 148, 146).Point(Tag("obpp"), 260, 170);
      steps.Open(Tag("endo"));
    }
    steps.Open(Tag("endf"));
  };
  step(empty, 1, 3000, 300, 200, 1,
       {{150, 120, 400, 190, 0, 0, 0, 0, "Welcome to ZInT. These first steps show how a page of printed music becomes a music file."}},
       false);
  step(menu, 1, 2500, 70, 8, 0, {{190, 60, 420, 110, 110, 40, 190, 85, "Choose Open... in the File menu and pick a page image or a PDF file."}}, false);
  step(loaded, 1, 3000, 380, 300, 0,
       {{250, 240, 460, 300, 220, 200, 300, 240, "The page appears in the page window."}}, false);
  step(difference, 1 | 2, 4000, 380, 300, 2,
       {{230, 250, 470, 320, 300, 230, 330, 250, "Recognition finds staves, notes and rests and draws them over the page."}}, true);
  step(recognised, 1, 3000, 60, 8, 0,
       {{180, 80, 440, 140, 100, 30, 180, 110, "Save the music file and open it in your score editor."}}, false);

  Chunks file;
  file.Header(kWidth, kHeight, 2, "ZInT first steps");
  file.Short(Tag("xize"), kWidth).Short(Tag("yize"), kHeight);
  file.Packed(steps);
  file.End();
  cairo_surface_destroy(page);
  if (!project_writer::WriteFile(argv[2], file.bytes())) {
    std::fprintf(stderr, "make_first_steps: can't write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
