// make_theme_atlas: draws a theme atlas (PNG) with every cell an image theme reads, from a small description of colours, gradients and a corner radius.
//
// Usage: make_theme_atlas <description> <atlas.png>
//
// The atlas uses the marker layout: the key colour at (0, 0) marks
// transparent pixels, the marker colours M at (0, 1) and N at (1, 1) mark each
// cell row down the first column and each cell along a row of markers just
// above it. The cells follow the table of rows the theme loader cuts.
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/base/figures.h"
#include "tools/shown_bytes.h"

namespace {

struct Colour {
  double r = 0, g = 0, b = 0;
};
struct Gradient {
  Colour top, bottom;
};

struct Description {
  std::map<std::string, Colour> colours;
  std::map<std::string, Gradient> gradients;
  double radius = 4;
  Colour C(const std::string& name) const {
    auto it = colours.find(name);
    return it != colours.end() ? it->second : Colour{0.5, 0.5, 0.5};
  }
  Gradient G(const std::string& name) const {
    auto it = gradients.find(name);
    if (it != gradients.end()) return it->second;
    return Gradient{C(name), C(name)};
  }
};

// The names a description gives colours to (each gradient's too: a
// gradient name given one colour paints it flat).
constexpr const char* kNames[] = {"face",           "face-dark",    "border",         "shadow",       "highlight",
                                  "accent",         "accent-dark",  "title-active",   "title-inactive", "button",
                                  "button-pressed", "button-hover", "field",          "glyph",        "close",
                                  "zoom",           "collapse"};

// A whole number in [low, high] standing alone: the word's value, or -1.
double Number(const std::string& word, double low, double high) {
  const char* end = nullptr;
  const double v = KivoReadFigure(word.c_str(), &end);
  if (word.empty() || *end != 0 || !(v >= low && v <= high)) return -1;
  return v;
}

// Reads a description: lines of a name and three (a colour) or six (a
// gradient, top then bottom) numbers from 0 to 255, or "radius" and a number
// from 0 to 16; '#' starts a comment line. False with the reason in `why`
// at the first line that is none of these, so that no atlas is drawn from a
// file that is not a description.
bool ReadDescription(FILE* f, Description* d, std::string* why) {
  char* line = nullptr;
  size_t capacity = 0;
  int number = 0;
  bool ok = true;
  const auto refuse = [&](const std::string& reason) {
    *why = "line " + std::to_string(number) + ": " + reason;
    ok = false;
  };
  for (ssize_t length; ok && (length = getline(&line, &capacity, f)) >= 0;) {
    ++number;
    if (std::memchr(line, 0, static_cast<size_t>(length)) || length > 1000) {
      refuse("not a line of text");
      break;
    }
    std::vector<std::string> words;
    for (const char* p = line; *p;) {
      while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
      const char* start = p;
      while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
      if (p > start) words.emplace_back(start, p);
    }
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& name = words[0];
    if (name == "radius") {
      const double r = words.size() == 2 ? Number(words[1], 0, 16) : -1;
      if (r < 0) refuse("\"radius\" takes one number from 0 to 16");
      else d->radius = r;
      continue;
    }
    if (std::find_if(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == n; }) ==
        std::end(kNames)) {
      refuse("'" + ShownBytes(name.substr(0, 40)) + "' is not the name of a colour of the theme");
      continue;
    }
    double v[6];
    bool numbers = words.size() == 4 || words.size() == 7;
    for (size_t i = 1; numbers && i < words.size(); ++i) numbers = (v[i - 1] = Number(words[i], 0, 255)) >= 0;
    if (!numbers) {
      refuse("'" + name + "' takes three numbers from 0 to 255 (red, green, blue), or six for a gradient");
      continue;
    }
    if (words.size() == 4) d->colours[name] = Colour{v[0] / 255, v[1] / 255, v[2] / 255};
    else d->gradients[name] = Gradient{{v[0] / 255, v[1] / 255, v[2] / 255}, {v[3] / 255, v[4] / 255, v[5] / 255}};
  }
  std::free(line);
  if (ok && std::ferror(f)) {
    *why = std::strerror(errno);
    ok = false;
  }
  if (ok && d->colours.empty() && d->gradients.empty()) {
    *why = "it gives no colour";
    ok = false;
  }
  return ok;
}

// Layout colours: key, markers, and the colour that stands for "none".
constexpr uint32_t kKey = 0xFF00FF, kMarkM = 0x00FF01, kMarkN = 0x0100FE;

// A cell: w x h pixels 0xRRGGBB, or kKey for transparent ones.
struct Cell {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};

// Draws with Cairo into a w x h cell; pixels of alpha below one half become
// transparent, the others are laid over the matte colour.
Cell Paint(int w, int h, const Colour& matte, const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  Cell c{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  const uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      const uint32_t a = p >> 24;
      if (a < 128) {
        c.px[static_cast<size_t>(y) * w + x] = kKey;
        continue;
      }
      // Premultiplied: add the matte under what is not covered.
      auto ch = [&](int shift, double m) {
        const double v = ((p >> shift) & 0xFF) + (255 - a) * m;
        return static_cast<uint32_t>(std::min(255.0, v + 0.5));
      };
      uint32_t rgb = ch(16, matte.r) << 16 | ch(8, matte.g) << 8 | ch(0, matte.b);
      if (rgb == kKey || rgb == kMarkM || rgb == kMarkN) rgb ^= 1;  // never a layout colour
      c.px[static_cast<size_t>(y) * w + x] = rgb;
    }
  cairo_surface_destroy(s);
  return c;
}

void Set(cairo_t* cr, const Colour& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void SetGradient(cairo_t* cr, const Gradient& g, double y0, double y1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, g.top.r, g.top.g, g.top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, g.bottom.r, g.bottom.g, g.bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

Cell Solid(int w, int h, uint32_t rgb) { return Cell{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, rgb)}; }

// Light layers are grey weights: black paints nothing.
Cell NoLight(int w, int h) { return Solid(w, h, 0x000000); }
// The dark layer is cut inverted: white paints nothing.
Cell NoShadow(int w, int h) { return Solid(w, h, 0xFFFFFF); }

// Cuts a w x h picture into the 3 x 3 block of a frame with caps of the
// given thickness (left, top, right, bottom); the middle pieces are `mid`
// pixels long.
std::vector<std::vector<Cell>> NineSlice(const Cell& whole, int l, int t, int r, int b) {
  const int xs[4] = {0, l, whole.w - r, whole.w};
  const int ys[4] = {0, t, whole.h - b, whole.h};
  std::vector<std::vector<Cell>> block(3, std::vector<Cell>(3));
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Cell c{xs[i + 1] - xs[i], ys[j + 1] - ys[j], {}};
      for (int y = ys[j]; y < ys[j + 1]; ++y)
        for (int x = xs[i]; x < xs[i + 1]; ++x) c.px.push_back(whole.px[static_cast<size_t>(y) * whole.w + x]);
      block[j][i] = c;
    }
  return block;
}

class Atlas {
 public:
  explicit Atlas(const Description& d) : d_(d), rows_(116) {}

  void Build();
  bool Write(const char* path) const;

 private:
  void Add(int row, Cell c) { rows_[static_cast<size_t>(row)].push_back(std::move(c)); }
  void AddBlock(int row, const std::vector<std::vector<Cell>>& block) {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) Add(row + j, block[j][i]);
  }

  Cell Button(int w, int h, int state, double radius) const;
  Cell Glyph(int w, int h, int state, int shape) const;
  Cell Widget(int state, const Colour& colour, int mark) const;
  Cell CheckBox(int state, int value, bool radio) const;
  std::vector<std::vector<Cell>> WindowFrame(int kind, bool active) const;
  std::vector<std::vector<Cell>> WidgetFrame(int kind, int state) const;
  void FrameLights(int row, int w, int h, int l, int t, int r, int b, bool shadow);

  const Description& d_;
  std::vector<std::vector<Cell>> rows_;
};

// A bevelled button face in a state (0 inactive, 1 active, 2 pressed, 4 under
// the mouse, 5 default).
Cell Atlas::Button(int w, int h, int state, double radius) const {
  const Gradient g = state == 2   ? d_.G("button-pressed")
                     : state == 4 ? d_.G("button-hover")
                     : state == 0 ? Gradient{d_.C("face"), d_.C("face")}
                                  : d_.G("button");
  const Colour border = state == 5 ? d_.C("accent") : state == 0 ? d_.C("face-dark") : d_.C("border");
  return Paint(w, h, d_.C("face"), [&](cairo_t* cr) {
    RoundRect(cr, 0.5, 0.5, w - 1, h - 1, radius);
    SetGradient(cr, g, 0, h);
    cairo_fill_preserve(cr);
    Set(cr, border);
    cairo_set_line_width(cr, state == 5 ? 1.6 : 1);
    cairo_stroke(cr);
  });
}

// Arrows and marks: 0 up, 1 down, 2 left, 3 right, 4 grip lines, 5 dash.
Cell Atlas::Glyph(int w, int h, int state, int shape) const {
  Cell face = Button(w, h, state == 0 ? 0 : state, 3);
  Cell mark = Paint(w, h, d_.C("face"), [&](cairo_t* cr) {
    const Colour c = state == 0 ? d_.C("face-dark") : d_.C("glyph");
    Set(cr, c);
    const double cx = w / 2.0, cy = h / 2.0, s = std::min(w, h) / 4.0;
    switch (shape) {
      case 0: cairo_move_to(cr, cx - s, cy + s / 2); cairo_line_to(cr, cx + s, cy + s / 2); cairo_line_to(cr, cx, cy - s / 1.5); break;
      case 1: cairo_move_to(cr, cx - s, cy - s / 2); cairo_line_to(cr, cx + s, cy - s / 2); cairo_line_to(cr, cx, cy + s / 1.5); break;
      case 2: cairo_move_to(cr, cx + s / 2, cy - s); cairo_line_to(cr, cx + s / 2, cy + s); cairo_line_to(cr, cx - s / 1.5, cy); break;
      case 3: cairo_move_to(cr, cx - s / 2, cy - s); cairo_line_to(cr, cx - s / 2, cy + s); cairo_line_to(cr, cx + s / 1.5, cy); break;
      case 4:
        for (int i = -1; i <= 1; ++i) cairo_rectangle(cr, cx - s, cy + i * 2.5 - 0.5, 2 * s, 1);
        break;
      default: cairo_rectangle(cr, cx - s, cy - 1, 2 * s, 2); break;
    }
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  for (size_t i = 0; i < face.px.size(); ++i)
    if (mark.px[i] != kKey) face.px[i] = mark.px[i];
  return face;
}

// A round title-bar widget; mark 0 none, 1 cross, 2 plus, 3 minus.
Cell Atlas::Widget(int state, const Colour& colour, int mark) const {
  const int n = 14;
  return Paint(n, n, d_.C("accent"), [&](cairo_t* cr) {
    cairo_arc(cr, n / 2.0, n / 2.0, n / 2.0 - 1, 0, 2 * M_PI);
    Colour fill = state == 0 ? d_.C("face-dark") : colour;
    if (state == 2) fill = Colour{fill.r * 0.7, fill.g * 0.7, fill.b * 0.7};
    Set(cr, fill);
    cairo_fill_preserve(cr);
    Set(cr, d_.C("shadow"));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (state != 4 && state != 2) return;
    Set(cr, Colour{0.15, 0.1, 0.1});
    cairo_set_line_width(cr, 1.4);
    const double c = n / 2.0, s = 3;
    if (mark == 1) {
      cairo_move_to(cr, c - s, c - s); cairo_line_to(cr, c + s, c + s);
      cairo_move_to(cr, c + s, c - s); cairo_line_to(cr, c - s, c + s);
    }
    if (mark == 2) { cairo_move_to(cr, c, c - s); cairo_line_to(cr, c, c + s); }
    if (mark >= 2) { cairo_move_to(cr, c - s, c); cairo_line_to(cr, c + s, c); }
    cairo_stroke(cr);
  });
}

Cell Atlas::CheckBox(int state, int value, bool radio) const {
  const int n = 14;
  return Paint(n, n, d_.C("face"), [&](cairo_t* cr) {
    if (radio)
      cairo_arc(cr, n / 2.0, n / 2.0, n / 2.0 - 0.5, 0, 2 * M_PI);
    else
      RoundRect(cr, 0.5, 0.5, n - 1, n - 1, 3);
    const bool on = value != 0;
    if (on && state != 0) {
      Set(cr, state == 2 ? d_.C("accent-dark") : d_.C("accent"));
    } else {
      SetGradient(cr, state == 2 ? d_.G("button-pressed") : state == 0 ? Gradient{d_.C("face"), d_.C("face")} : d_.G("button"), 0, n);
    }
    cairo_fill_preserve(cr);
    Set(cr, state == 0 ? d_.C("face-dark") : on ? d_.C("accent-dark") : d_.C("border"));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (!on) return;
    Set(cr, state == 0 ? d_.C("border") : d_.C("highlight"));
    if (radio) {
      cairo_arc(cr, n / 2.0, n / 2.0, 2.5, 0, 2 * M_PI);
      cairo_fill(cr);
    } else if (value == 2) {
      cairo_rectangle(cr, 3.5, 6, 7, 2);
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, 3.5, 7);
      cairo_line_to(cr, 6, 10);
      cairo_line_to(cr, 10.5, 3.5);
      cairo_stroke(cr);
    }
  });
}

// The frame of a window kind, as a 3 x 3 block.
std::vector<std::vector<Cell>> Atlas::WindowFrame(int kind, bool active) const {
  int l = 3, t = 3, r = 3, b = 3;
  bool titleTop = false, titleSide = false;
  switch (kind) {
    case 0: case 2: case 4: t = 22; titleTop = true; break;
    case 5: l = t = r = b = 1; break;
    case 7: l = t = 1; r = b = 2; break;
    case 8: t = 14; l = r = b = 1; titleTop = true; break;
    case 9: l = 14; t = r = b = 1; titleSide = true; break;
    default: break;
  }
  // Rounded top corners lie wholly in the corner pieces: the side columns are
  // cut as wide as the radius, their inner part transparent.
  const double radius = titleTop ? d_.radius : 0;
  const int cl = std::max(l, static_cast<int>(radius) + 1), cutR = std::max(r, static_cast<int>(radius) + 1);
  const int w = cl + cutR + 8, h = t + b + 8;
  Cell whole = Paint(w, h, d_.C("border"), [&](cairo_t* cr) {
    // Outline, then the bar, then the plain sides.
    Set(cr, d_.C(kind == 7 ? "shadow" : "border"));
    if (kind == 7) {
      cairo_rectangle(cr, 1, 1, w - 1, h - 1);
      cairo_fill(cr);
      Set(cr, d_.C("border"));
      cairo_rectangle(cr, 0, 0, w - 1, h - 1);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_rectangle(cr, l, t, w - l - r, h - t - b);
      cairo_fill(cr);
      return;
    }
    if (titleTop) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, w - radius, radius, radius, -M_PI / 2, 0);
      cairo_line_to(cr, w, h);
      cairo_line_to(cr, 0, h);
      cairo_arc(cr, radius, radius, radius, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
    } else {
      cairo_rectangle(cr, 0, 0, w, h);
    }
    cairo_fill(cr);
    const Gradient bar = active ? d_.G("title-active") : d_.G("title-inactive");
    if (titleTop) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, w - radius, radius, radius - 1, -M_PI / 2, 0);
      cairo_line_to(cr, w - 1, t);
      cairo_line_to(cr, 1, t);
      cairo_arc(cr, radius, radius, radius - 1, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
      SetGradient(cr, bar, 0, t);
      cairo_fill(cr);
    } else if (titleSide) {
      cairo_rectangle(cr, 1, 1, l - 1, h - 2);
      SetGradient(cr, bar, 0, h);
      cairo_fill(cr);
    } else if (l > 1) {
      cairo_rectangle(cr, 1, 1, w - 2, h - 2);
      Set(cr, active ? d_.C("face-dark") : d_.C("face"));
      cairo_fill(cr);
    }
    // The content side of the frame.
    Set(cr, d_.C("shadow"));
    cairo_rectangle(cr, l - 1, t - 1, w - l - r + 2, h - t - b + 2);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, l, t, w - l - r, h - t - b);
    cairo_fill(cr);
  });
  return NineSlice(whole, cl, t, cutR, b);
}

// A widget frame kind in a state (pieces as thick as the frame's margins).
std::vector<std::vector<Cell>> Atlas::WidgetFrame(int kind, int state) const {
  const int m = kind == 1000 ? 3 : kind == 1001 ? 2 : kind == 1002 ? 2 : kind == 1003 ? 2 : 3;
  const int w = 2 * m + 6, h = 2 * m + 6;
  Cell whole;
  if (kind == 1004 || kind == 1005 || kind == 1007) {
    whole = Button(w, h, state, kind == 1007 ? 2 : d_.radius - 1);
  } else if (kind == 1009 || kind == 1010) {
    const bool front = kind == 1009;
    whole = Paint(w, h, d_.C("face"), [&](cairo_t* cr) {
      RoundRect(cr, 0.5, 0.5, w - 1, h + 4, 4);
      SetGradient(cr, front ? d_.G("button") : Gradient{d_.C("face-dark"), d_.C("face-dark")}, 0, h);
      cairo_fill_preserve(cr);
      Set(cr, state == 0 ? d_.C("face-dark") : d_.C("border"));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    });
  } else {
    whole = Paint(w, h, d_.C("face"), [&](cairo_t* cr) {
      const Colour ring = kind == 1002 ? d_.C("accent") : state == 0 ? d_.C("face-dark") : d_.C("border");
      if (kind == 1002) {
        RoundRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
        cairo_set_line_width(cr, 2);
        Set(cr, ring);
        cairo_stroke(cr);
        return;
      }
      cairo_rectangle(cr, 0, 0, w, h);
      Set(cr, ring);
      cairo_fill(cr);
      if (kind == 1000) {
        cairo_rectangle(cr, 1, 1, w - 2, h - 2);
        Set(cr, d_.C("field"));
        cairo_fill(cr);
      }
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_rectangle(cr, m, m, w - 2 * m, h - 2 * m);
      cairo_fill(cr);
    });
  }
  return NineSlice(whole, m, m, m, m);
}

// The dark and light layers of a frame: a faint shadow under the bottom edge,
// and nothing lit.
void Atlas::FrameLights(int row, int w, int h, int l, int t, int r, int b, bool shadow) {
  Cell dark = NoShadow(w, h);
  if (shadow)
    for (int x = 1; x < w; ++x) dark.px[static_cast<size_t>(h - 1) * w + x] = 0xC8C8C8;
  const auto darkBlock = NineSlice(dark, l, t, r, b);
  const auto lightBlock = NineSlice(NoLight(w, h), l, t, r, b);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) Add(row + j, darkBlock[j][i]);
    for (int i = 0; i < 3; ++i) Add(row + j, lightBlock[j][i]);
  }
}

void Atlas::Build() {
  auto lights = [&](int row, int w, int h) {
    Add(row, NoShadow(w, h));
    Add(row, NoLight(w, h));
  };
  constexpr int kStates[4] = {0, 1, 2, 4};
  // Rows 1-5: check boxes off, on, mixed; radio buttons off, on.
  for (int row = 1; row <= 5; ++row) {
    for (int s : kStates) Add(row, CheckBox(s, row == 1 || row == 4 ? 0 : row == 3 ? 2 : 1, row >= 4));
    lights(row, 14, 14);
  }
  // Row 6: the menu bar background (selected, enabled, ... under the mouse).
  for (int s : {3, 0, 1, 4}) {
    const Gradient g = s == 1   ? Gradient{d_.C("accent"), d_.C("accent-dark")}
                       : s == 4 ? d_.G("button-hover")
                                : d_.G("title-inactive");
    Add(6, Paint(16, 22, d_.C("face"), [&](cairo_t* cr) {
      cairo_rectangle(cr, 0, 0, 16, 22);
      SetGradient(cr, g, 0, 22);
      cairo_fill(cr);
      cairo_rectangle(cr, 0, 21, 16, 1);
      Set(cr, d_.C("face-dark"));
      cairo_fill(cr);
    }));
  }
  lights(6, 16, 22);
  // Row 7: the highlight of a chosen menu item.
  Add(7, Paint(16, 18, d_.C("accent"), [&](cairo_t* cr) {
    RoundRect(cr, 0, 0, 16, 18, 3);
    SetGradient(cr, Gradient{d_.C("accent"), d_.C("accent-dark")}, 0, 18);
    cairo_fill(cr);
  }));
  lights(7, 16, 18);
  // Rows 8-11: collapse, zoom, close, zoomed / collapsed widgets.
  const char* widgetColour[4] = {"collapse", "zoom", "close", "zoom"};
  const int widgetMark[4] = {3, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    for (int s : kStates) Add(8 + i, Widget(s, d_.C(widgetColour[i]), widgetMark[i]));
    lights(8 + i, 14, 14);
  }
  // Row 12: the grow box and the box of windows that cannot grow.
  for (int grow = 1; grow >= 0; --grow)
    Add(12, Paint(15, 15, d_.C("face"), [&](cairo_t* cr) {
      Set(cr, d_.C("face"));
      cairo_rectangle(cr, 0, 0, 15, 15);
      cairo_fill(cr);
      if (!grow) return;
      Set(cr, d_.C("border"));
      cairo_set_line_width(cr, 1);
      for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, 13.5 - 4 * k, 13.5);
        cairo_line_to(cr, 13.5, 13.5 - 4 * k);
      }
      cairo_stroke(cr);
    }));
  // Rows 13-16: scroll bar arrows up, down, left, right.
  for (int i = 0; i < 4; ++i) {
    for (int s : kStates) Add(13 + i, Glyph(15, 15, s, i));
    lights(13 + i, 15, 15);
  }
  // Thumbs: vertical start, middle, end, grip (rows 17-20), horizontal (24-27).
  auto thumb = [&](bool vertical, int slice, int s) {
    // Slices 8 points long across a 15-point bar; slice 3 is the grip.
    if (slice == 3) return Glyph(vertical ? 15 : 8, vertical ? 8 : 15, s, 4);
    Cell whole = Button(vertical ? 15 : 24, vertical ? 24 : 15, s, 6);
    const int w = vertical ? 15 : 8, h = vertical ? 8 : 15;
    const int x0 = vertical ? 0 : 8 * slice, y0 = vertical ? 8 * slice : 0;
    Cell c{w, h, {}};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.px.push_back(whole.px[static_cast<size_t>(y0 + y) * whole.w + x0 + x]);
    return c;
  };
  for (int i = 0; i < 4; ++i)
    for (int slice = 0; slice < 4; ++slice) {
      Add(17 + i, thumb(true, slice, kStates[i]));
      Add(24 + i, thumb(false, slice, kStates[i]));
    }
  // Tracks: vertical slices (rows 21-23, inactive and active), horizontal (row 28).
  auto track = [&](bool vertical, int s) {
    const int w = vertical ? 15 : 8, h = vertical ? 8 : 15;
    return Paint(w, h, d_.C("face"), [&](cairo_t* cr) {
      cairo_rectangle(cr, 0, 0, w, h);
      Set(cr, s ? d_.C("face-dark") : d_.C("face"));
      cairo_fill(cr);
      Set(cr, d_.C("border"));
      if (vertical) {
        cairo_rectangle(cr, 0, 0, 1, h);
        cairo_rectangle(cr, w - 1, 0, 1, h);
      } else {
        cairo_rectangle(cr, 0, 0, w, 1);
        cairo_rectangle(cr, 0, h - 1, w, 1);
      }
      cairo_fill(cr);
    });
  };
  for (int row = 21; row <= 23; ++row) {
    Add(row, track(true, 0));
    Add(row, track(true, 1));
  }
  for (int s = 0; s < 2; ++s)
    for (int slice = 0; slice < 3; ++slice) Add(28, track(false, s));
  // Slider thumbs (rows 29, 33) and tracks (30-32 vertical, 34 horizontal).
  for (int s : kStates) {
    Add(29, CheckBox(s, 0, true));
    Add(33, CheckBox(s, 0, true));
  }
  auto sliderTrack = [&](bool vertical) {
    const int w = vertical ? 6 : 8, h = vertical ? 8 : 6;
    return Paint(w, h, d_.C("face"), [&](cairo_t* cr) {
      cairo_rectangle(cr, 0, 0, w, h);
      Set(cr, d_.C("border"));
      cairo_fill(cr);
      cairo_rectangle(cr, 1, 1, w - 2, h - 2);
      Set(cr, d_.C("face-dark"));
      cairo_fill(cr);
    });
  };
  for (int row = 30; row <= 32; ++row) Add(row, sliderTrack(true));
  for (int k = 0; k < 3; ++k) Add(34, sliderTrack(false));
  // Window frames: kinds 0-9 from row 35, inactive at column 1, active at 4.
  for (int kind = 0; kind <= 9; ++kind) {
    AddBlock(35 + 3 * kind, WindowFrame(kind, false));
    AddBlock(35 + 3 * kind, WindowFrame(kind, true));
  }
  // Edit text and list box frames with their light layers.
  for (int kind : {1000, 1001}) {
    const int row = kind == 1000 ? 65 : 68;
    const int m = kind == 1000 ? 3 : 2;
    AddBlock(row, WidgetFrame(kind, 0));
    AddBlock(row, WidgetFrame(kind, 1));
    FrameLights(row, 2 * m + 6, 2 * m + 6, m, m, m, m, false);
  }
  for (int kind : {1002, 1003}) {
    const int row = kind == 1002 ? 71 : 74;
    AddBlock(row, WidgetFrame(kind, 1));
    FrameLights(row, 10, 10, 2, 2, 2, 2, false);
  }
  // Push buttons in states 0, 1, 2, 4, 5 with centre; light layers in row 92.
  constexpr int kPush[5] = {0, 1, 2, 4, 5};
  for (int i = 0; i < 5; ++i) AddBlock(77 + 3 * i, WidgetFrame(1004, kPush[i]));
  FrameLights(92, 12, 12, 3, 3, 3, 3, true);
  for (int s : kStates) AddBlock(95, WidgetFrame(1005, s));
  FrameLights(95, 12, 12, 3, 3, 3, 3, true);
  // Pop-up arrows.
  for (int s : kStates) Add(98, Paint(11, 14, d_.C("face"), [&](cairo_t* cr) {
    Set(cr, s == 0 ? d_.C("face-dark") : d_.C("glyph"));
    cairo_move_to(cr, 2, 6); cairo_line_to(cr, 9, 6); cairo_line_to(cr, 5.5, 10);
    cairo_close_path(cr);
    cairo_fill(cr);
  }));
  lights(98, 11, 14);
  constexpr int kBevel[5] = {0, 1, 2, 4, 6};
  for (int s : kBevel) AddBlock(99, WidgetFrame(1007, s == 6 ? 2 : s));
  FrameLights(99, 12, 12, 3, 3, 3, 3, true);
  for (int kind : {1009, 1010}) {
    const int row = kind == 1009 ? 102 : 105;
    AddBlock(row, WidgetFrame(kind, 0));
    AddBlock(row, WidgetFrame(kind, 1));
    FrameLights(row, 12, 12, 3, 3, 3, 3, false);
  }
  // Brushes: dialog, alert, utility, document, menu pane.
  const char* brush[5] = {"face", "face", "face", "field", "field"};
  for (int i = 0; i < 5; ++i) {
    const Colour c = d_.C(brush[i]);
    const auto to8 = [](double v) { return static_cast<uint32_t>(v * 255 + 0.5); };
    const uint32_t rgb = to8(c.r) << 16 | to8(c.g) << 8 | to8(c.b);
    Add(108 + i, Solid(32, 32, rgb == kKey ? rgb ^ 1 : rgb));
  }
  // Rows 113-115: small marks with their light layers.
  for (int row : {113, 114}) {
    for (int k = 0; k < 3; ++k) Add(row, Glyph(12, 12, 1, k + (row == 114 ? 3 : 0)));
    for (int k = 0; k < 3; ++k) Add(row, NoShadow(12, 12));
    for (int k = 0; k < 3; ++k) Add(row, NoLight(12, 12));
  }
  Add(115, Glyph(12, 12, 1, 5));
  // Rows without cells still need their marker run.
  for (size_t row = 1; row < rows_.size(); ++row)
    if (rows_[row].empty()) rows_[row].push_back(Solid(1, 1, 0x808080));
}

bool Atlas::Write(const char* path) const {
  int width = 3, height = 2;
  for (size_t row = 1; row < rows_.size(); ++row) {
    int w = 1, h = 0;
    for (const Cell& c : rows_[row]) {
      w += c.w + 1;
      h = std::max(h, c.h);
    }
    width = std::max(width, w);
    height += 1 + h;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  auto put = [&](int x, int y, uint32_t rgb) { std::memcpy(data + y * stride + x * 4, &rgb, 4); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(x, y, kKey);
  put(0, 1, kMarkM);
  put(1, 1, kMarkN);
  int y = 2;
  for (size_t row = 1; row < rows_.size(); ++row) {
    int h = 0;
    for (const Cell& c : rows_[row]) h = std::max(h, c.h);
    // The markers of the cells along the row above them.
    int x = 1;
    for (size_t k = 0; k < rows_[row].size(); ++k) {
      const Cell& c = rows_[row][k];
      for (int i = 0; i < c.w; ++i) put(x + i, y, k % 2 ? kMarkN : kMarkM);
      for (int cy = 0; cy < c.h; ++cy)
        for (int cx = 0; cx < c.w; ++cx) put(x + cx, y + 1 + cy, c.px[static_cast<size_t>(cy) * c.w + cx]);
      x += c.w + 1;
    }
    for (int i = 0; i < h; ++i) put(0, y + 1 + i, row % 2 ? kMarkM : kMarkN);
    y += 1 + h;
  }
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

void Usage(FILE* stream) {
  std::fprintf(stream,
               "usage: make_theme_atlas DESCRIPTION ATLAS.png\n"
               "  Draws the atlas image of an image theme from its description: lines of a\n"
               "  colour's name and three numbers from 0 to 255 (six for a gradient), or\n"
               "  \"radius\" and a number from 0 to 16; '#' starts a comment line.\n"
               "  --help shows this text, --version the program's version.\n"
               "  Exit status: 0 written, 1 the description or the atlas failed, 2 a usage error.\n");
}

int UsageError(const char* format, const char* value) {
  std::fprintf(stderr, "make_theme_atlas: ");
  std::fprintf(stderr, format, value);
  std::fprintf(stderr, "\nusage: make_theme_atlas DESCRIPTION ATLAS.png\n"
                       "Try 'make_theme_atlas --help' for more information.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("make_theme_atlas (ZInT) %s\n", ZINT_VERSION);
      return 0;
    }
    if (argv[i][0] == '-' && argv[i][1] != 0) return UsageError("unknown option '%s'", ShownBytes(argv[i]).c_str());
  }
  if (argc != 3) return UsageError("%s", argc < 3 ? "a description and an atlas file are needed" : "too many arguments");
  FILE* description = std::fopen(argv[1], "r");
  if (!description) {
    std::fprintf(stderr, "make_theme_atlas: can't read %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  Description d;
  std::string why;
  const bool read = ReadDescription(description, &d, &why);
  std::fclose(description);
  if (!read) {
    std::fprintf(stderr, "make_theme_atlas: %s is no theme description: %s; no atlas written\n", argv[1],
                 why.c_str());
    return 1;
  }
  Atlas atlas(d);
  atlas.Build();
  if (!atlas.Write(argv[2])) {
    std::fprintf(stderr, "make_theme_atlas: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
