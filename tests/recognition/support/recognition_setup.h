// Test helpers of the recognition engine: start-up, captured error dialogs and synthetic page images.
#pragma once

#include <string>
#include <vector>

#include "documents/document.h"
#include "toolkit/graphics/offscreens.h"

// Starts the graphics layer, the image decoder, the pixel values and the
// tuning defaults (once), and clears the abort flag and the page analysis.
void InitRecognitionForTest();

// Makes the document one page of the file `name` (page 1, to be thresholded),
// the current page, and returns it.
PageDocument* DocumentDUnePage(const char* name);

// Captures the texts of the application's error dialog while it lives.
class DialogCapture {
 public:
  DialogCapture();
  ~DialogCapture();
  DialogCapture(const DialogCapture&) = delete;
  DialogCapture& operator=(const DialogCapture&) = delete;
  const std::vector<std::string>& messages() const;
  bool Contains(const std::string& text) const;
  void clear();
};

// A staff drawn on a synthetic page: `lines` lines `interline` apart from
// `top`, each `thickness` pixels thick, rising `skew` pixels over the width,
// with a gap of `gap` pixels every 150 columns (0: unbroken), and note heads.
struct StaffSpec {
  int32_t top;
  float interline;
  int32_t thickness;
  float skew = 0.0f;
  int32_t gap = 0;
  int32_t lines = 5;
  bool notes = true;  // solid note heads every 70 columns, at varying heights
};

// A white 8-bit page on the live list with the staves drawn in ink from
// column `left` to `right`.
KivoOffscreen* SyntheticPage(int16_t width, int16_t height, const std::vector<StaffSpec>& staves,
                             int32_t left = 60, int32_t right = -60);

// Pixel rows of an 8-bit off-screen, without row padding.
std::vector<uint8_t> PixelsOf(KivoOffscreen* offscreen);
// Path of a file in tests/data/recognition.
std::string DataPath(const std::string& name);
// A PNG of tests/data/recognition as a thresholded 8-bit page; null when it can't be read.
KivoOffscreen* LoadDataPage(const std::string& name);
