// Test helpers of the recognition engine: start-up, captured dialogs and synthetic pages.
#include "tests/recognition/support/recognition_setup.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/error_dialog.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"
#include "toolkit/gtk/image_decoding.h"

namespace {

// Gives recognition tests a known starting state, a record of error dialogs and 8-bit pages to
// analyse. While a DialogCapture lives, the dialog hook appends each text to this one shared list,
// which the capture's methods read and clear. Pages are either drawn pixel by pixel from staff
// specs or decoded from a data file and thresholded; both kinds are handed to the caller as
// off-screens, null on failure.
std::vector<std::string>& Captured() {
  static std::vector<std::string> messages;
  return messages;
}

// Copies the text, so the caller's buffer need not outlive the call.
void Record(const char* text) { Captured().emplace_back(text); }

// There is a single slot, so captures must not nest: an inner one would save Record here, and the
// outer would then restore Record.
AfficheErreurProc gPrevious = nullptr;

}  // namespace

void InitRecognitionForTest() {
  static bool started = false;
  if (!started) {
    const Rect screen{0, 0, 600, 800};
    KivoInitGraphics(&screen);
    KivoInstallImageDecoding();
    InitCouleursApplication();
    started = true;
  }
  // From here on the steps run at every call, so settings, an abort or staves left by one test
  // don't reach the next.
  InitReglagesDefaut();
  SetInterruption(false);
  EffaceDerniereErreurProgression();
  EffacePortees();
}

DialogCapture::DialogCapture() {
  gPrevious = DefinitProcAfficheErreur(Record);
  Captured().clear();
}

DialogCapture::~DialogCapture() {
  DefinitProcAfficheErreur(gPrevious);
  Captured().clear();
}

const std::vector<std::string>& DialogCapture::messages() const { return Captured(); }

// Matches any part of a message, case included.
bool DialogCapture::Contains(const std::string& text) const {
  for (const std::string& m : Captured())
    if (m.find(text) != std::string::npos) return true;
  return false;
}

void DialogCapture::clear() { Captured().clear(); }

KivoOffscreen* SyntheticPage(int16_t width, int16_t height, const std::vector<StaffSpec>& staves, int32_t left,
                             int32_t right) {
  KivoOffscreen* page = CreeOffscreen(width, height, 8);
  if (!page) return nullptr;
  uint8_t* base = GetPixelsOffscreen(page);
  std::memset(base, CouleurBlanc, static_cast<size_t>(PixelsRowBytes) * height);
  // Zero or less counts from the right edge: -60 on a page 1000 wide ends the staff before column
  // 940.
  if (right <= 0) right += width;
  for (const StaffSpec& s : staves) {
    for (int32_t x = left; x < right; ++x) {
      // Gaps sit at multiples of 150 page columns, whatever `left` is: a gap of 10 blanks columns
      // 150 to 159.
      if (s.gap > 0 && x % 150 < s.gap) continue;
      const float shift = s.skew * static_cast<float>(x) / width;
      for (int32_t k = 0; k < s.lines; ++k) {
        // Each line is rounded on its own, so errors don't add up: top 100, interline 10.5 give
        // rows 100, 111, 121.
        const int32_t y0 = static_cast<int32_t>(std::lround(s.top + k * s.interline + shift));
        for (int32_t t = 0; t < s.thickness; ++t)
          SetPixelOffscreen(base, static_cast<int16_t>(x), static_cast<int16_t>(y0 + t), CouleurNoir);
      }
    }
    if (!s.notes) continue;
    // Heads 1.3 interlines wide and 0.9 high, on lines and spaces in turn.
    int32_t position = 0;
    for (int32_t x0 = left + 40; x0 + 2 * s.interline < right; x0 += 70) {
      const float centre = s.top + position * s.interline / 2.0f + s.skew * static_cast<float>(x0) / width;
      // Counted in half interlines, the positions cycle through 0, 3, 6: with top 100 and
      // interline 10, unskewed centres are 100, 115, 130.
      position = (position + 3) % 9;
      const float rx = 0.65f * s.interline, ry = 0.45f * s.interline;
      for (int32_t y = static_cast<int32_t>(centre - ry); y <= static_cast<int32_t>(centre + ry) + 1; ++y)
        for (int32_t x = static_cast<int32_t>(x0 - rx); x <= static_cast<int32_t>(x0 + rx) + 1; ++x) {
          const float dx = (x - x0) / rx, dy = (y - centre) / ry;
          // Keeps the pixels inside the ellipse; the loops' box is only its rough bounds.
          if (dx * dx + dy * dy <= 1.0f)
            SetPixelOffscreen(base, static_cast<int16_t>(x), static_cast<int16_t>(y), CouleurNoir);
        }
    }
  }
  return page;
}

std::vector<uint8_t> PixelsOf(KivoOffscreen* offscreen) {
  const uint8_t* base = GetPixelsOffscreen(offscreen);
  const int32_t w = PixelsBornes.right, h = PixelsBornes.bottom;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  // Copied row by row because off-screen rows may be longer than their visible width.
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * w], base + static_cast<size_t>(y) * PixelsRowBytes,
                static_cast<size_t>(w));
  return pixels;
}

std::string DataPath(const std::string& name) { return std::string(ZINT_TEST_DATA) + "/recognition/" + name; }

KivoOffscreen* LoadDataPage(const std::string& name) {
  KivoOffscreen* decode = KivoLoadImageFileToOffscreen(DataPath(name).c_str());
  if (!decode) return nullptr;
  KivoOffscreen* image = ConvertitOffscreen32En8(decode);
  // The decoded image is released before the result is tested, so a failed conversion doesn't leak
  // it.
  KivoDisposeOffscreen(decode);
  if (image) SeuilleOffscreen(image, kSeuilPageDefaut);
  return image;
}

PageDocument* DocumentDUnePage(const char* name) {
  ListePages.Pages = NewHandleClear(sizeof(PageDocument), FourCC("NHMD"));
  ListePages.NbPages = 1;
  ListePages.PageCourante = 0;
  PageDocument* p = PageDuDocument(0);
  // A name too long for the field is cut, still null-terminated.
  std::snprintf(p->NomFichier, sizeof p->NomFichier, "%s", name);
  p->NumPage = 1;
  p->Seuillage = 1;
  return p;
}
