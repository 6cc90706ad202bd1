// The plain page pipeline the recognition benchmarks compare with: decode to grey, threshold, union-find labelling, row run lengths.
#include "bench/support/plain_page.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

// Dark pixels of a PNG become a map of ones, from which connected regions are numbered and
// horizontal runs listed. Each step reads the tightly packed buffer left by an earlier one;
// labelling and runs both need only the ink map, not each other. Result vectors are emptied or
// resized on entry, so a caller may reuse them.
bool PlainDecodePng(const char* path, PlainPage* page) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here, so a damaged file met in a later call also ends in
  // this cleanup. A failed creation leaves info null and skips setjmp.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  const png_byte kind = png_get_color_type(png, info);
  // Palette images carry the colour bit too, so they are also reduced to the one byte a pixel that
  // the row pointers assume.
  if (kind & PNG_COLOR_MASK_COLOR) png_set_rgb_to_gray_fixed(png, 1, -1, -1);
  png_read_update_info(png, info);
  page->width = static_cast<int32_t>(png_get_image_width(png, info));
  page->height = static_cast<int32_t>(png_get_image_height(png, info));
  page->grey.resize(static_cast<size_t>(page->width) * page->height);
  std::vector<png_bytep> rows(static_cast<size_t>(page->height));
  for (int32_t y = 0; y < page->height; ++y) rows[static_cast<size_t>(y)] = page->grey.data() + static_cast<size_t>(y) * page->width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

void PlainThreshold(const PlainPage& page, int32_t level, std::vector<uint8_t>* ink) {
  ink->resize(page.grey.size());
  // The level itself counts as paper: at 128, grey 127 is ink and 128 is not.
  for (size_t i = 0; i < page.grey.size(); ++i) (*ink)[i] = page.grey[i] < level ? 1 : 0;
}

namespace {

// Each step points an entry at its grandparent, shortening the chain for later searches.
int32_t Find(std::vector<int32_t>& parent, int32_t a) {
  while (parent[static_cast<size_t>(a)] != a)
    a = parent[static_cast<size_t>(a)] = parent[static_cast<size_t>(parent[static_cast<size_t>(a)])];
  return a;
}

}  // namespace

int32_t UnionFindLabels(const uint8_t* pixels, int32_t w, int32_t h, int32_t rb, uint8_t ink,
                        std::vector<int32_t>& labels, std::vector<int32_t>& parent) {
  labels.assign(static_cast<size_t>(w) * h, 0);
  parent.assign(1, 0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (pixels[static_cast<intptr_t>(y) * rb + x] != ink) continue;
      int32_t l = 0;
      auto join = [&](int32_t n) {
        if (n == 0) return;
        if (l == 0) {
          l = n;
        } else {
          const int32_t a = Find(parent, l), b = Find(parent, n);
          // The smaller root wins, so a parent never exceeds its label.
          if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
        }
      };
      // Only neighbours already scanned are joined: left and the three above, diagonals included.
      // With ink at x = 0 and 2 labelled 1 and 2, a pixel below at x = 1 takes 1, then links 2 to
      // it.
      if (x > 0) join(labels[static_cast<size_t>(y) * w + x - 1]);
      if (y > 0) {
        for (int32_t dx = -1; dx <= 1; ++dx)
          if (x + dx >= 0 && x + dx < w) join(labels[static_cast<size_t>(y - 1) * w + x + dx]);
      }
      if (l == 0) {
        l = static_cast<int32_t>(parent.size());
        parent.push_back(l);
      }
      labels[static_cast<size_t>(y) * w + x] = l;
    }
  }
  int32_t count = 0;
  for (size_t i = 1; i < parent.size(); ++i) count += Find(parent, static_cast<int32_t>(i)) == static_cast<int32_t>(i);
  // Final labels are root numbers and may have gaps; 0 stays background.
  for (int32_t& l : labels) l = l ? Find(parent, l) : 0;
  return count;
}

// Runs are stored as start and length pairs without their row: 0 1 1 0 1 gives 1, 2, 4, 1 and
// returns 2.
int64_t RowRunLengths(const std::vector<uint8_t>& ink, int32_t w, int32_t h, std::vector<int32_t>* runs) {
  runs->clear();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = ink.data() + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int32_t start = x;
      while (x < w && row[x]) ++x;
      runs->push_back(start);
      runs->push_back(x - start);
    }
  }
  return static_cast<int64_t>(runs->size() / 2);
}

// A blank page returns 0, so only a negative result means failure.
int64_t PlainPipelinePng(const char* path) {
  PlainPage page;
  if (!PlainDecodePng(path, &page)) return -1;
  std::vector<uint8_t> ink;
  PlainThreshold(page, 128, &ink);
  std::vector<int32_t> labels, parent, runs;
  const int32_t components = UnionFindLabels(ink.data(), page.width, page.height, page.width, 1, labels, parent);
  RowRunLengths(ink, page.width, page.height, &runs);
  return components;
}
