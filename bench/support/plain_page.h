// The plain page pipeline the recognition benchmarks compare with: decode to grey, threshold, union-find labelling, row run lengths.
#pragma once

#include <cstdint>
#include <vector>

// An 8-bit grey page, one byte a pixel, rows packed.
struct PlainPage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> grey;
};

// libpng straight to 8-bit grey; false when the file is not a readable PNG.
bool PlainDecodePng(const char* path, PlainPage* page);
// 1 for ink (grey below the level), 0 for paper.
void PlainThreshold(const PlainPage& page, int32_t level, std::vector<uint8_t>* ink);
// Two-pass 8-connected labelling with union-find of the pixels equal to the
// ink value; labels become the roots. Gives the number of components.
int32_t UnionFindLabels(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, uint8_t ink,
                        std::vector<int32_t>& labels, std::vector<int32_t>& parent);
// Every row's ink runs, as (start, length) pairs; gives the number of runs.
int64_t RowRunLengths(const std::vector<uint8_t>& ink, int32_t width, int32_t height,
                      std::vector<int32_t>* runs);
// The whole plain pipeline on a PNG file: components found, or -1.
int64_t PlainPipelinePng(const char* path);
