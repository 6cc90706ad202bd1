// Rasterises the STambrel music font with FreeType: ink, proportions, placement.
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "stambrel_codes.h"

namespace {

// Points of font size (pixels per em) per pixel of interline: one staff
// space is 1/12 em.
constexpr int kPointsPerInterline = 12;

struct FreeTypeDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, FreeTypeDeleter>;
using FacePtr = std::unique_ptr<FT_FaceRec_, FreeTypeDeleter>;

// One rendered glyph: coverage rows, and where its top-left pixel lies
// relative to the pen (x right, y up).
struct Rendered {
  int width = 0;
  int rows = 0;
  int left = 0;
  int top = 0;
  int advance = 0;
  double exactAdvance = 0.0;  // unrounded, in pixels
  std::vector<uint8_t> coverage;

  int InkCount() const {
    return static_cast<int>(std::count_if(coverage.begin(), coverage.end(),
                                          [](uint8_t value) { return value != 0; }));
  }
  // First and last rows holding ink, -1 when there is none.
  std::pair<int, int> InkRows() const {
    int first = -1;
    int last = -1;
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < width; ++x) {
        if (coverage[static_cast<size_t>(y) * width + x] != 0) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    return {first, last};
  }
};

// The measuring box the recognition must use to render a glyph of this font
// at `size` points (pixels per em): a square of side max(256, size) pixels
// with the pen at h = side / 2, v = 2 x side / 3 (integer divisions, v
// counted down from the top edge). It leaves 2/3 em above the baseline, 1/3
// em below it and 1/2 em either side of the pen, so every glyph fits at any
// size: the font's ink reaches 1/2 em up (the treble clef, six interlines),
// 1/4 em down (the flag hanging from a rising stem, three interlines) and
// 0.23 em right of the pen (the C clef), and none lies left of it. The pen
// at two thirds matches the ink's 2:1 split around the baseline; with it a
// side of 0.76 x size is the least that holds the hanging flag, and a side
// of one em leaves 1/12 em (an interline) to spare below it.
struct MeasureBox {
  int side;
  int penH;
  int penV;
};
MeasureBox MeasureBoxFor(int size) {
  const int side = std::max(256, size);
  return {side, side / 2, 2 * side / 3};
}

class MusicFont : public ::testing::Test {
 protected:
  void SetUp() override {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    library_.reset(library);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, STAMBREL_FONT, 0, &face), 0) << STAMBREL_FONT;
    face_.reset(face);
    ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
  }

  // Renders a code at a size in pixels per em (= points at 72 dpi).
  Rendered Render(int code, int size) {
    Rendered result;
    FT_Face face = face_.get();
    EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)), 0);
    FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (index == 0) return result;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return result;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    result.width = static_cast<int>(bitmap.width);
    result.rows = static_cast<int>(bitmap.rows);
    result.left = face->glyph->bitmap_left;
    result.top = face->glyph->bitmap_top;
    result.advance = static_cast<int>(face->glyph->advance.x >> 6);
    result.exactAdvance = face->glyph->linearHoriAdvance / 65536.0;
    result.coverage.resize(static_cast<size_t>(result.width) * result.rows);
    for (int y = 0; y < result.rows; ++y) {
      const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      std::copy(row, row + result.width, result.coverage.begin() + static_cast<ptrdiff_t>(y) * result.width);
    }
    return result;
  }

  // Ink rectangle of a code drawn as the glyph measure draws it: in a white
  // square of MeasureBoxFor(size).side pixels with the pen at (penH, penV);
  // ink outside the square is lost, as it would be there. Rows and columns
  // are inclusive; height = bottom - top.
  struct Measured {
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;
    bool clipped = false;
    int Height() const { return bottom < 0 ? 0 : bottom - top; }
  };
  Measured MeasureInBox(int code, int size) {
    const MeasureBox box = MeasureBoxFor(size);
    Rendered glyph = Render(code, size);
    Measured result;
    result.top = box.side;
    result.left = box.side;
    for (int y = 0; y < glyph.rows; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        if (glyph.coverage[static_cast<size_t>(y) * glyph.width + x] == 0) continue;
        int boxX = box.penH + glyph.left + x;
        int boxY = box.penV - glyph.top + y;
        if (boxX < 0 || boxY < 0 || boxX >= box.side || boxY >= box.side) {
          result.clipped = true;
          continue;
        }
        result.top = std::min(result.top, boxY);
        result.bottom = std::max(result.bottom, boxY);
        result.left = std::min(result.left, boxX);
        result.right = std::max(result.right, boxX);
      }
    }
    return result;
  }

  // The recognition's size search: from 149 points, one point at a time
  // toward a treble clef 7 interlines tall, measured in the sized box. A
  // point changes the clef by 7/12 pixel, so the search ends within a pixel.
  int SearchSize(float interline) {
    int size = 149;
    int direction = 0;
    do {
      int height = MeasureInBox(38, size).Height();
      if (height == 0) return 0;
      float target = 7.0f * interline;
      if (std::fabs(static_cast<float>(height) - target) < 1.0f) return size;
      if (static_cast<float>(height) > target) {
        if (direction == 1) return size;
        direction = -1;
      } else {
        if (direction == -1) return size;
        direction = 1;
      }
      size += direction;
    } while (size > 10 && size < 600);
    return 0;
  }

  LibraryPtr library_;
  FacePtr face_;
};

TEST_F(MusicFont, EveryCodeOfTheTableDrawsInk) {
  for (const StambrelCode& entry : kStambrelCodes) {
    for (int size : {36, 144}) {  // interlines of 3 and 12 pixels
      Rendered glyph = Render(entry.code, size);
      EXPECT_GT(glyph.InkCount(), 0) << entry.code << " " << entry.meaning << " at " << size;
      EXPECT_GT(glyph.advance, 0) << entry.code << " " << entry.meaning;
    }
  }
}

TEST_F(MusicFont, ByteCodesMapAlikeThroughTheMacRomanTable) {
  FT_Face face = face_.get();
  std::vector<std::pair<int, FT_UInt>> unicode;
  for (const StambrelCode& entry : kStambrelCodes) {
    unicode.emplace_back(entry.code, FT_Get_Char_Index(face, static_cast<FT_ULong>(entry.code)));
  }
  ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_APPLE_ROMAN), 0);
  for (auto [code, index] : unicode) {
    FT_UInt byteIndex = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    if (code < 256) {
      EXPECT_EQ(byteIndex, index) << code;
    } else {
      EXPECT_EQ(byteIndex, 0u) << code << " is not a one-byte code";
    }
  }
  // A code no part uses draws nothing rather than a wrong symbol.
  EXPECT_EQ(FT_Get_Char_Index(face, 'A'), 0u);
}

TEST_F(MusicFont, TrebleClefIsSevenHeadsTall) {
  // One staff space is 100 pixels.
  constexpr int kSize = 100 * kPointsPerInterline;
  auto [clefTop, clefBottom] = Render(38, kSize).InkRows();
  auto [headTop, headBottom] = Render(207, kSize).InkRows();
  double clef = clefBottom - clefTop + 1;
  double head = headBottom - headTop + 1;
  EXPECT_NEAR(head, 100.0, 2.0);
  EXPECT_NEAR(clef / head, 7.0, 0.25);
}

// The box rule holds for the font as a whole: its bounding box (every
// glyph's ink) lies within the room the box leaves around the pen (2/3 em
// up, 1/3 em down, 1/2 em right), with 1/20 em to spare for the rasteriser's
// rounding (some 13 pixels at the 256-pixel floor).
TEST_F(MusicFont, EveryGlyphFitsTheMeasuringBoxAtAnySize) {
  FT_Face face = face_.get();
  const double em = face->units_per_EM;
  const FT_BBox& ink = face->bbox;
  EXPECT_LE(ink.yMax / em, 2.0 / 3.0 - 0.05) << "ink above the pen";
  EXPECT_GE(ink.yMin / em, -1.0 / 3.0 + 0.05) << "ink below the pen";
  EXPECT_LE(ink.xMax / em, 0.5 - 0.05) << "ink right of the pen";
  EXPECT_GE(ink.xMin / em, -0.01) << "ink left of the pen";
  // The same, rendered: no pixel of any code falls outside the box, from
  // the smallest size through the 256-pixel floor up to the largest the
  // search may reach.
  for (int size : {11, 40, 149, 200, 255, 256, 257, 333, 420, 599}) {
    for (const StambrelCode& entry : kStambrelCodes) {
      Measured measured = MeasureInBox(entry.code, size);
      EXPECT_FALSE(measured.clipped) << entry.code << " " << entry.meaning << " at " << size;
      EXPECT_GE(measured.bottom, 0) << entry.code << " at " << size << ": no ink in the box";
    }
  }
}

TEST_F(MusicFont, TrebleClefMeasuresSevenInterlinesAtEverySize) {
  for (int size = 12; size <= 599; size += size < 160 ? 2 : 37) {
    Measured clef = MeasureInBox(38, size);
    EXPECT_FALSE(clef.clipped) << size;
    EXPECT_NEAR(clef.Height(), 7.0 * size / kPointsPerInterline, 2.0) << size;
  }
}

TEST_F(MusicFont, SizeSearchFindsAClefSevenInterlinesTall) {
  struct Case {
    const char* name;
    float interline;
  };
  const Case cases[] = {
      {"small scan", 10.0f}, {"200 dpi", 14.0f}, {"the 20-pixel case", 20.0f},
      {"300 dpi, large staff", 24.0f}, {"400 dpi", 30.0f}, {"largest", 35.0f},
  };
  for (const Case& c : cases) {
    int size = SearchSize(c.interline);
    ASSERT_GT(size, 0) << c.name;
    // 12 points per pixel of interline, give or take the two pixels of
    // clef height allowed below (a pixel of clef is 12/7 point).
    EXPECT_NEAR(size, kPointsPerInterline * c.interline, 2.0 * kPointsPerInterline / 7.0) << c.name;
    // The ink rectangle is inclusive: 7 interlines of ink measure 7 il - 1
    // when the edges fall on pixel boundaries, up to 7 il + 1 otherwise.
    int height = MeasureInBox(38, size).Height();
    EXPECT_GE(height, 7.0 * c.interline - 1.0) << c.name << " at " << size;
    EXPECT_LE(height, 7.0 * c.interline + 1.0) << c.name << " at " << size;
  }
  // An interline of 20 pixels: a clef 139 to 141 pixels tall.
  int height20 = MeasureInBox(38, SearchSize(20.0f)).Height();
  EXPECT_GE(height20, 139);
  EXPECT_LE(height20, 141);
}

// Where the ink lies around the pen, in staff spaces of 100 pixels.
TEST_F(MusicFont, GlyphsSitWhereTheirCallersPutThem) {
  struct Case {
    const char* name;
    int code;
    double top;     // ink top above the baseline
    double bottom;  // ink bottom above the baseline (negative: below)
  };
  const Case cases[] = {
      {"filled head centred", 207, 0.5, -0.5},
      {"treble clef: ink bottom one space below the pen", 38, 6.0, -1.0},
      {"bass clef on the bottom line, F line at 3", 63, 4.05, 0.95},
      {"C clef on the bottom line, C line at 2", 66, 4.0, 0.0},
      {"common time across the middle", 99, 1.05, -1.05},
      {"time digit two spaces tall", 52, 1.0, -1.0},
      {"repeat sign on the bottom line", 93, 4.0, 0.0},
      {"whole rest on the baseline", 183, 0.62, 0.0},
      {"rising stem's flag hangs from the tip", 251, 0.0, -3.0},
      {"falling stem's flag rises from the tip", 240, 2.8, 0.0},
      {"compact flag stands on the baseline", 106, 0.9, 0.0},
  };
  for (const Case& c : cases) {
    Rendered glyph = Render(c.code, 100 * kPointsPerInterline);
    auto [first, last] = glyph.InkRows();
    double top = (glyph.top - first) / 100.0;
    double bottom = (glyph.top - last - 1) / 100.0;
    EXPECT_NEAR(top, c.top, 0.05) << c.name;
    EXPECT_NEAR(bottom, c.bottom, 0.05) << c.name;
    EXPECT_LE(glyph.left, 1) << c.name << ": ink starts at the pen";
  }
}

// The places that draw the font at a fixed size, whatever the page: the
// tool palette's 32-pixel cells, the command areas' symbols at 140 points
// and the key preview's 6-pixel staff. The font's scale is the one at which
// these fit.
TEST_F(MusicFont, FixedSizeDrawingsFitTheirPlaces) {
  struct Case {
    const char* name;
    std::vector<int> codes;
    int size;
    int above;  // room above the pen, pixels
    int below;  // room below the pen
    int width;  // room right of the pen
  };
  const Case cases[] = {
      {"palette clefs, pen 8 pixels above the cell bottom", {38, 63, 66}, 48, 24, 8, 32},
      {"palette symbols, pen at the cell middle",
       {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 207, 250, 119, 35, 98, 110, 46, 206},
       64, 16, 16, 32},
      {"palette compact flag at the cell bottom", {106}, 64, 32, 0, 32},
      {"key preview clef, accidentals start 24 pixels right", {38}, 64, 64, 32, 24},
  };
  for (const Case& c : cases) {
    for (int code : c.codes) {
      Rendered glyph = Render(code, c.size);
      auto [first, last] = glyph.InkRows();
      ASSERT_GE(first, 0) << c.name << ": " << code;
      EXPECT_LE(glyph.top - first, c.above) << c.name << ": " << code;
      EXPECT_LE(last + 1 - glyph.top, c.below) << c.name << ": " << code;
      EXPECT_LE(glyph.left + glyph.width, c.width) << c.name << ": " << code;
    }
  }
  // The key preview's staff lines are 6 pixels apart at 64 points and its
  // accidentals 6 pixels apart: at most one interline wide each.
  for (int code : {35, 98}) {
    EXPECT_LE(Render(code, 64).exactAdvance, 6.0) << code;
  }
  // The command areas draw clefs and bar signs at 140 points with the pen
  // 24 pixels below the area's centre: the bar signs and the C clef, four
  // interlines tall on the pen, are centred there.
  for (int code : {66, 91, 93, 125, 210}) {
    Rendered glyph = Render(code, 140);
    auto [first, last] = glyph.InkRows();
    const double centre = glyph.top - (first + last + 1) / 2.0;
    EXPECT_NEAR(centre, 24.0, 1.0) << code;
  }
}

TEST_F(MusicFont, NoteHeadAdvanceIsItsInkWidth) {
  for (int code : {207, 250, 119}) {
    Rendered head = Render(code, 100 * kPointsPerInterline);
    EXPECT_NEAR(head.advance, head.left + head.width, 2) << code;
  }
}

// Draws every code on a staff, its code written below in the font's own
// digits, into stambrel-sheet.png in the build folder, to be looked at.
TEST_F(MusicFont, WritesAGlyphSheet) {
  constexpr int kInterline = 20;
  constexpr int kSize = kInterline * kPointsPerInterline;
  constexpr int kCellWidth = 150;
  constexpr int kCellHeight = 240;
  constexpr int kColumns = 10;
  const int count = static_cast<int>(std::size(kStambrelCodes));
  const int sheetWidth = kColumns * kCellWidth;
  const int sheetHeight = (count + kColumns - 1) / kColumns * kCellHeight;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetWidth, sheetHeight);
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  auto put = [&](int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= sheetWidth || y >= sheetHeight) return;
    *reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride + x * 4) = colour;
  };
  auto blend = [&](int x, int y, uint8_t coverage, uint32_t colour) {
    if (x < 0 || y < 0 || x >= sheetWidth || y >= sheetHeight || coverage == 0) return;
    uint32_t* pixel = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride + x * 4);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      uint32_t under = (*pixel >> shift) & 0xFF;
      uint32_t over = (colour >> shift) & 0xFF;
      out |= ((under * (255u - coverage) + over * coverage) / 255u) << shift;
    }
    *pixel = out;
  };
  auto draw = [&](int code, int size, int penX, int penY, uint32_t colour) {
    Rendered glyph = Render(code, size);
    for (int y = 0; y < glyph.rows; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        blend(penX + glyph.left + x, penY - glyph.top + y,
              glyph.coverage[static_cast<size_t>(y) * glyph.width + x], colour);
      }
    }
    return glyph.advance;
  };
  for (int y = 0; y < sheetHeight; ++y) {
    for (int x = 0; x < sheetWidth; ++x) put(x, y, 0xFFFFFF);
  }
  for (int i = 0; i < count; ++i) {
    const int code = kStambrelCodes[i].code;
    const int cellX = i % kColumns * kCellWidth;
    const int cellY = i / kColumns * kCellHeight;
    // The staff's middle line lies 130 pixels down the cell. Clefs and bar
    // signs are drawn with the pen on the bottom line (the treble clef then
    // reaches one space below it and two above the top line); the rest with
    // the pen on the middle line.
    const int middle = cellY + 130;
    const bool onBottomLine = code == 38 || code == 63 || code == 66 || code == 91 ||
                              code == 93 || code == 125 || code == 210 || code == 211;
    const int baseline = onBottomLine ? middle + 2 * kInterline : middle;
    for (int line = -2; line <= 2; ++line) {
      for (int x = cellX + 4; x < cellX + kCellWidth - 4; ++x) {
        put(x, middle + line * kInterline, 0xB0B0B0);
      }
    }
    for (int x = cellX; x < cellX + 4; ++x) put(x, baseline, 0xFF0000);
    for (int y = cellY; y < cellY + kCellHeight; ++y) put(cellX, y, 0xE0E0E0);
    draw(code, kSize, cellX + 40, baseline, 0x000000);
    int labelX = cellX + 8;
    for (char digit : std::to_string(code)) {
      labelX += draw(digit, 6 * kPointsPerInterline, labelX, cellY + kCellHeight - 18, 0x0000C0);
    }
  }
  cairo_surface_mark_dirty(surface);
  std::filesystem::path path = std::filesystem::path(ZINT_BUILD_DIR) / "tools" / "stambrel-sheet.png";
  std::filesystem::create_directories(path.parent_path());
  EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

}  // namespace
