// The text engine on Linux: Pango with HarfBuzz and FreeType over the private fontconfig configuration, measuring runs and drawing them through Cairo.
//
// Two Pango contexts share one font map: one with the identity matrix for
// measuring without a port, one updated from the port's Cairo context before
// each drawing. Metric hinting is off and glyph positions are not rounded, so
// a run measures the same in points at every backing scale and the drawn
// advance equals the measured width.
#include <cairo.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/base/error_message.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_internal.h"

namespace {

struct Engine {
  PangoFontMap* fontMap = nullptr;
  PangoContext* measureContext = nullptr;
  PangoLayout* measureLayout = nullptr;
  PangoContext* drawContext = nullptr;
  PangoLayout* drawLayout = nullptr;
  int16_t antialias = -1;  // the mode the contexts were set for
  std::string utf8;
  // The last font description made (a run usually repeats the previous font).
  PangoFontDescription* description = nullptr;
  int16_t descFont = 0;
  uint8_t descFace = 0;
  float descSize = 0;
  const char* descFamily = nullptr;
};

Engine gEngine;
RGBColor gCachedColour{0, 0, 0};

void SetOptions(PangoContext* context, bool antialias) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
}

bool EnsureEngine() {
  Engine& e = gEngine;
  if (!e.fontMap) {
    auto* config = static_cast<FcConfig*>(KivoFontConfig());
    if (!config) return false;
    e.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!e.fontMap) return false;
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(e.fontMap), config);
    e.measureContext = pango_font_map_create_context(e.fontMap);
    e.drawContext = pango_font_map_create_context(e.fontMap);
    e.antialias = -1;
  }
  const bool antialias = KivoGetThemeTextMode() >= 1;
  if (e.antialias != static_cast<int16_t>(antialias)) {
    SetOptions(e.measureContext, antialias);
    SetOptions(e.drawContext, antialias);
    e.antialias = antialias;
    if (e.measureLayout) g_object_unref(e.measureLayout);
    if (e.drawLayout) g_object_unref(e.drawLayout);
    e.measureLayout = pango_layout_new(e.measureContext);
    e.drawLayout = pango_layout_new(e.drawContext);
    pango_layout_set_single_paragraph_mode(e.measureLayout, TRUE);
    pango_layout_set_single_paragraph_mode(e.drawLayout, TRUE);
  }
  return true;
}

// UTF-16 (surrogate pairs joined, lone surrogates as U+FFFD) to UTF-8.
void ToUTF8(const uint16_t* text, int32_t count, std::string& out) {
  out.clear();
  for (int32_t i = 0; i < count; ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c == 0) c = ' ';
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

float HorizontalScale(uint8_t face) {
  float scale = 1.0f;
  if (face & kKivoFaceCondense) scale *= 0.8f;
  if (face & kKivoFaceExtend) scale *= 1.25f;
  return scale;
}

const PangoFontDescription* Description(int16_t font, uint8_t face, float size) {
  Engine& e = gEngine;
  // Pango holds a size as an int of 1/1024 points and refuses a negative
  // one: a size read from a file past that (1e30, a NaN) is held to the range.
  if (!(size >= 0.0f)) size = 0.0f;
  if (size > 32767.0f) size = 32767.0f;
  const char* family = KivoEngineFamily(font);
  if (!family) return nullptr;
  const uint8_t styled = face & (kKivoFaceBold | kKivoFaceItalic);
  if (e.description && e.descFont == font && e.descFace == styled && e.descSize == size && e.descFamily == family)
    return e.description;
  if (e.description) pango_font_description_free(e.description);
  e.description = pango_font_description_new();
  pango_font_description_set_family(e.description, family);
  pango_font_description_set_absolute_size(e.description, size * PANGO_SCALE);
  pango_font_description_set_weight(e.description, (face & kKivoFaceBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(e.description, (face & kKivoFaceItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  e.descFont = font;
  e.descFace = styled;
  e.descSize = size;
  e.descFamily = family;
  return e.description;
}

// Fills the layout with the run; returns its first line or null.
PangoLayoutLine* Prepare(PangoLayout* layout, int16_t font, uint8_t face, float size, const uint16_t* text,
                         int32_t count) {
  const PangoFontDescription* description = Description(font, face, size);
  if (!description) return nullptr;
  pango_layout_set_font_description(layout, description);
  if (face & kKivoFaceUnderline) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  } else {
    pango_layout_set_attributes(layout, nullptr);
  }
  ToUTF8(text, count, gEngine.utf8);
  pango_layout_set_text(layout, gEngine.utf8.data(), static_cast<int>(gEngine.utf8.size()));
  return pango_layout_get_line_readonly(layout, 0);
}

float LineWidth(PangoLayoutLine* line, uint8_t face) {
  PangoRectangle logical;
  pango_layout_line_get_extents(line, nullptr, &logical);
  return static_cast<float>(logical.width) / PANGO_SCALE * HorizontalScale(face);
}

}  // namespace

void KivoResetSlotTable() {
  Engine& e = gEngine;
  if (e.description) pango_font_description_free(e.description);
  if (e.measureLayout) g_object_unref(e.measureLayout);
  if (e.drawLayout) g_object_unref(e.drawLayout);
  if (e.measureContext) g_object_unref(e.measureContext);
  if (e.drawContext) g_object_unref(e.drawContext);
  if (e.fontMap) {
    // The first font map of the process starts a thread that holds it while
    // fontconfig loads; let that end before the map and its configuration go.
    for (int waited = 0; G_OBJECT(e.fontMap)->ref_count > 1 && waited < 2000; ++waited) g_usleep(1000);
    // The font map's reference to the configuration is not given back when
    // the map is finalised: give it back first.
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(e.fontMap), nullptr);
    g_object_unref(e.fontMap);
  }
  e = Engine{};
}

void KivoCoreTextDrawLine(void* cairo, void* line, uint8_t face, float size, const RGBColor& colour, float x, float y) {
  auto* cr = static_cast<cairo_t*>(cairo);
  auto* laidOut = static_cast<PangoLayoutLine*>(line);
  if (!cr || !laidOut) return;
  const double r = colour.red / 65535.0, g = colour.green / 65535.0, b = colour.blue / 65535.0;
  if (face & kKivoFaceShadow) {
    // The shadow sits up and to the right by a tenth of the size, at least a pixel.
    const double d = std::max(1.0, std::trunc((size == 0.0f ? 12.0f : size) * 0.1));
    cairo_set_source_rgba(cr, r, g, b, 0.5);
    cairo_move_to(cr, x + d, y - d);
    pango_cairo_show_layout_line(cr, laidOut);
  }
  cairo_set_source_rgb(cr, r, g, b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout_line(cr, laidOut);
}

float KivoCoreTextMeasureString(int16_t font, uint8_t face, float size, const uint16_t* text, int32_t count) {
  if (!text || count <= 0 || !EnsureEngine()) return 0.0f;
  if (size == 0.0f) size = 12.0f;
  PangoLayoutLine* line = Prepare(gEngine.measureLayout, font, face, size, text, count);
  if (!line) {
    SystemDependantLog("CoreTextComputeString err no line\n-");
    return 0.0f;
  }
  return LineWidth(line, face);
}

float KivoCoreTextDrawString(void* cairo, int16_t font, uint8_t face, float size, const uint16_t* text,
                              int32_t count, const RGBColor* colour, float angle, int16_t scale, float x, float y) {
  if (cairo == kKivoTemporaryTextContext) {
    // Measuring without a port: the run laid out in a temporary 800 x 800
    // 32-bit context, nothing drawn, the context freed.
    if (!text || count <= 0 || !EnsureEngine()) return 0.0f;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 800);
    cairo_t* temporary = cairo_create(surface);
    cairo_surface_destroy(surface);
    float width = 0.0f;
    if (cairo_status(temporary) == CAIRO_STATUS_SUCCESS) {
      cairo_save(temporary);
      pango_cairo_update_context(temporary, gEngine.drawContext);
      pango_layout_context_changed(gEngine.drawLayout);
      PangoLayoutLine* line = Prepare(gEngine.drawLayout, font, face, size == 0.0f ? 12.0f : size, text, count);
      if (line) width = LineWidth(line, face);
      else SystemDependantLog("CoreTextComputeString err no line\n-");
      cairo_restore(temporary);
    }
    cairo_destroy(temporary);
    return width;
  }
  (void)scale;
  auto* cr = static_cast<cairo_t*>(cairo);
  if (!cr) return KivoCoreTextMeasureString(font, face, size, text, count);
  if (!text || count <= 0 || !EnsureEngine()) return 0.0f;
  if (size == 0.0f) size = 12.0f;
  if (colour && !(colour->red == 1 && colour->green == 2 && colour->blue == 3)) gCachedColour = *colour;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Turned about the pen, counter-clockwise on the screen, like the pen's
  // advance (y decreases at 90 degrees).
  if (angle != 0.0f) cairo_rotate(cr, -angle * M_PI / 180.0);
  const float xScale = HorizontalScale(face);
  if (xScale != 1.0f) cairo_scale(cr, xScale, 1.0);
  pango_cairo_update_context(cr, gEngine.drawContext);
  pango_layout_context_changed(gEngine.drawLayout);
  PangoLayoutLine* line = Prepare(gEngine.drawLayout, font, face, size, text, count);
  if (!line) {
    cairo_restore(cr);
    SystemDependantLog("CoreTextComputeString err no line\n-");
    return 0.0f;
  }
  KivoCoreTextDrawLine(cr, line, face, size, gCachedColour, 0.0f, 0.0f);
  cairo_restore(cr);
  return LineWidth(line, face);
}

bool KivoEngineInkExtents(int16_t font, uint8_t face, float size, const uint16_t* text, int32_t count, float ink[4]) {
  if (!text || count <= 0 || !EnsureEngine()) return false;
  if (size == 0.0f) size = 12.0f;
  PangoLayoutLine* line = Prepare(gEngine.measureLayout, font, face, size, text, count);
  if (!line) return false;
  PangoRectangle r;
  pango_layout_line_get_extents(line, &r, nullptr);
  ink[0] = static_cast<float>(r.x) / PANGO_SCALE * HorizontalScale(face);
  ink[1] = static_cast<float>(r.y) / PANGO_SCALE;
  ink[2] = static_cast<float>(r.x + r.width) / PANGO_SCALE * HorizontalScale(face);
  ink[3] = static_cast<float>(r.y + r.height) / PANGO_SCALE;
  return true;
}
