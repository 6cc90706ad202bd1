// Synthetic staves with music-font glyphs for the recogniser tests.
#include "tests/recognition/support/glyph_staff.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "recognition/glyph_measure.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/quickdraw.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

// Builds a clean synthetic staff image, with matching entries in the shared AnalysePage state, for
// recognisers to run on. The environment comes first: fonts and the drawing port are created once
// per process, but the port is made current on every call. NewGlyphStaff then draws the lines and
// registers the staff, and the drawing functions add black ink to its image. FinishGlyphStaff
// keeps a copy with lines, erases them from the original and publishes both. DisposeGlyphStaff
// releases the images but leaves the staff in the table.
void InitGlyphStaffEnvironment() {
  InitRecognitionForTest();
  static bool text = false;
  if (!text) {
    KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
    KivoInstallTextHooks();
    text = true;
  }
  // The recognisers set the music font on the current port to read glyph
  // widths (FixeTaillePoliceMusique); the application always has one.
  static KivoPort* port = nullptr;
  if (!port) port = KivoNewOffscreen(40, 40, 8, 1);
  SetPort(port);
}

GlyphStaff NewGlyphStaff(int16_t width, float il, float top) {
  GlyphStaff s;
  s.Width = width;
  s.Interline = il;
  s.Top = top;
  // The top margin is repeated below the last line: top 40 and interline 10 give a height of 120,
  // with lines from 40 to 80.
  s.Height = static_cast<int16_t>(top + 4 * il + top);
  s.MusicSize = MesureGlyphesMusique(il);
  s.Image = CreeOffscreen(s.Width, s.Height, 8);
  uint8_t* base = GetPixelsOffscreen(s.Image);
  std::memset(base, CouleurBlanc, static_cast<size_t>(PixelsRowBytes) * s.Height);
  // A tenth of the interline, truncated but at least one pixel: 25 gives 2, and 8 gives 1.
  const int32_t epaisseur = std::max(1, static_cast<int32_t>(il / 10.0f));
  // Each line is rounded from the top, so errors don't add up: top 40 and interline 12.5 give rows
  // 40, 53, 65, 78 and 90. The writes are not clipped, so the margin must leave room for the last
  // line's thickness.
  for (int32_t k = 0; k < 5; ++k)
    for (int32_t t = 0; t < epaisseur; ++t)
      for (int32_t x = 0; x < s.Width; ++x)
        base[static_cast<size_t>(std::lround(top + k * il) + t) * PixelsRowBytes + x] = CouleurNoir;
  const int16_t i = AjoutePortee();
  Portee* p = PorteeDeLaPage(i);
  p->NbLignes = 5;
  p->Interligne = il;
  p->Origine = {0, 0, s.Height, s.Width};
  p->Zone = p->Origine;
  p->Etendue = {static_cast<int16_t>(top), 0, static_cast<int16_t>(top + 4 * il), s.Width};
  p->TaillePoliceMusique = s.MusicSize;
  // Two samples, at the left and right edges with the same y and interline, describe a perfectly
  // level staff.
  p->NbEchantillons = 2;
  p->Echantillons = NewHandleClear(2 * sizeof(EchantillonPortee), FourCC("NHMK"));
  auto* e = reinterpret_cast<EchantillonPortee*>(*p->Echantillons);
  e[0] = {0, 0.0f, top, il};
  e[1] = {0, static_cast<float>(s.Width), top, il};
  AnalysePage.PorteeCourante = i;
  AnalysePage.EpaisseurLigne = static_cast<float>(epaisseur);
  AnalysePage.InterligneMoyen = il;
  return s;
}

namespace {

// Copies the glyph's ink with its pen at (x, baseline); returns the ink drawn.
Rect Copy(GlyphStaff& s, int32_t code, int32_t x, int32_t baseline, bool draw) {
  Rect r{};
  KivoOffscreen* rendu = MesureGlyphe(static_cast<int16_t>(code), s.MusicSize, &r);
  if (!rendu) return Rect{};
  SeuilleOffscreen(rendu, kSeuilPageDefaut);
  const int16_t cote = CoteBoiteGlyphe(s.MusicSize);
  // The pen's place inside the glyph's box; it must match where MesureGlyphe draws. A box side of
  // 90 puts it at (45, 60).
  const int32_t penX = cote / 2, penY = 2 * cote / 3;
  // Moves the ink from box to staff coordinates. The measured bottom and right are inclusive,
  // hence the + 1: with penY 60 and baseline 100, rows 40 to 64 become top 80, bottom 105.
  Rect ink{static_cast<int16_t>(r.top - penY + baseline), static_cast<int16_t>(r.left - penX + x),
           static_cast<int16_t>(r.bottom + 1 - penY + baseline), static_cast<int16_t>(r.right + 1 - penX + x)};
  if (draw) {
    const uint8_t* src = GetPixelsOffscreen(rendu);
    // The row stride is saved before the staff image's pixels are fetched below, since
    // PixelsRowBytes is read again there for that image.
    const int32_t srb = PixelsRowBytes;
    const int16_t w = KivoOffscreenWidth(rendu), h = KivoOffscreenHeight(rendu);
    std::vector<std::pair<int32_t, int32_t>> pts;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t c = 0; c < w; ++c)
        if (src[static_cast<size_t>(y) * srb + c] == CouleurNoir) pts.emplace_back(c - penX + x, y - penY + baseline);
    uint8_t* dst = GetPixelsOffscreen(s.Image);
    // Ink outside the staff image is skipped, yet the returned rectangle is not clipped.
    for (const auto& [px, py] : pts)
      if (px >= 0 && py >= 0 && px < s.Width && py < s.Height) dst[static_cast<size_t>(py) * PixelsRowBytes + px] = CouleurNoir;
  }
  DisposeOffscreen(&rendu);
  return ink;
}

}  // namespace

// The const_cast holds because draw is false, so the staff image is never written.
Rect GlyphInk(const GlyphStaff& s, int32_t code) { return Copy(const_cast<GlyphStaff&>(s), code, 0, 0, false); }

Rect DrawGlyph(GlyphStaff& s, int32_t code, int16_t x, int16_t baseline) { return Copy(s, code, x, baseline, true); }

Rect DrawGlyphInk(GlyphStaff& s, int32_t code, int16_t left, int16_t top) {
  // Measured with the pen at (0, 0), the ink's corner is its offset from the pen. If ink.left is
  // -3, a wanted left of 50 puts the pen at 53.
  const Rect ink = GlyphInk(s, code);
  return Copy(s, code, left - ink.left, top - ink.top, true);
}

// Right and bottom are exclusive: left 10 and right 13 blacken columns 10 to 12. Parts outside the
// image are ignored.
void FillRect(GlyphStaff& s, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  uint8_t* dst = GetPixelsOffscreen(s.Image);
  for (int32_t y = std::max<int16_t>(top, 0); y < std::min(bottom, s.Height); ++y)
    for (int32_t x = std::max<int16_t>(left, 0); x < std::min(right, s.Width); ++x)
      dst[static_cast<size_t>(y) * PixelsRowBytes + x] = CouleurNoir;
}

// Call once, after the last drawing. The copy must precede the erasing to keep the lines, and a
// second call would overwrite the pointer to the first copy.
void FinishGlyphStaff(GlyphStaff& s) {
  AnalysePage.ImagePorteeLignes = DupliqueOffscreen(s.Image);
  EffaceLignesPortee(AnalysePage.PorteeCourante, s.Image, 0);
  AnalysePage.ImagePortee = s.Image;
}

void DisposeGlyphStaff(GlyphStaff& s) {
  // The shared pointer is cleared first, and only if it refers to this staff's image, so it
  // doesn't outlive the pixels.
  if (AnalysePage.ImagePortee == s.Image) AnalysePage.ImagePortee = nullptr;
  if (s.Image) DisposeOffscreen(&s.Image);
  if (AnalysePage.ImagePorteeLignes) DisposeOffscreen(&AnalysePage.ImagePorteeLignes);
}
