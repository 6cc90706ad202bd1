// Helpers of the harnesses that run the program past loading a page: the recognition started once, a page file of the input's bytes made the open document's one page, the document emptied again, and a blank PDF page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The largest page image a harness goes on with: a fuzzer's time is better
// spent on many small pages (a staff cut-out is under a million pixels).
constexpr int64_t kFuzzPagePixels = int64_t{1} << 20;

// The recognition's start, once: the graphics and text layers, the image
// decoders, the application's colours, English texts, preferences that start
// no editor, the default settings, the error dialog silent, and `folder` as the
// output folder of the result and music files.
void FuzzStartRecognition(const std::string& folder);

// Writes the bytes as the page file `folder`/page.img and makes it the open
// document's one page (the first page's default settings), loaded as selecting
// it loads it. True when its image is loaded and holds at most kFuzzPagePixels.
bool FuzzOpenPage(const std::string& folder, const uint8_t* data, size_t size);

// Empties the document (its pages, image, spools and staff table) and gives
// it the default recognition settings again.
void FuzzClosePages();

// Writes a PDF of one blank page `width` x `height` points at `path` (2075
// pixels tall at scale 1, as every PDF page is rendered).
void FuzzWritePdfPage(const std::string& path, int width, int height);
