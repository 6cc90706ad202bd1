// The quality of a page image: four scores from a staff search and the overall score shown to the user.
#include "recognition/page_quality.h"

#include <algorithm>
#include <cmath>

#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/staff_finding.h"
#include "recognition/staff_table.h"
#include "services/cursors_keys.h"
#include "services/progress.h"

int16_t ValeursQualite[5];

namespace {

// Scores in double precision, truncated toward zero, kept within int16 so
// that a wild measure cannot wrap round into a good score.
int16_t Tronque(double v) {
  if (!(v > -30000.0)) return -30000;  // also NaN
  return Tronque16(std::min(v, 30000.0));
}

}  // namespace

int16_t ScoreQualitePage(float interligne, float epaisseur, int16_t rectitude, int16_t bruit, int16_t scores[5]) {
  const int16_t s1 = interligne > 14.0f ? 1000 : Tronque(1000.0 - 200.0 * (14.0 - static_cast<double>(interligne)));
  // Lines of 2 pixels are best at the scanner's 200 dpi (an interline of 14
  // pixels); a finer scan draws the same lines thicker in proportion, and
  // those are as good: the best thickness runs from 2 pixels up to that.
  const double il = static_cast<double>(interligne), e = static_cast<double>(epaisseur);
  const double epaisMax = 2.0 * (il > 14.0 ? il / 14.0 : 1.0);
  const double ecart = e < 2.0 ? 2.0 - e : (e > epaisMax ? e - epaisMax : 0.0);
  const int16_t s2 = Tronque(1000.0 - 600.0 * (std::isnan(e) ? 1e9 : ecart));
  const int16_t global = std::clamp<int16_t>(std::min({int16_t{1000}, s1, s2, rectitude, bruit}), 0, 1000);
  if (scores) {
    scores[0] = s1;
    scores[1] = s2;
    scores[2] = rectitude;
    scores[3] = bruit;
    scores[4] = global;
  }
  return global;
}

int16_t CalculeQualiteImage(KivoOffscreen* image) {
  CurseurAttente();
  EffacePortees();
  SetInterruption(false);
  // Measured on the page as the recognition reads it: a grey scan's
  // anti-aliased edges would each count as a speck. An image thresholded
  // already holds only ink and background, which this leaves as they are.
  SeuilleOffscreen(image, kSeuilPageDefaut);
  RecherchePortees(image);
  const int16_t global = ScoreQualitePage(AnalysePage.InterligneMoyen, AnalysePage.EpaisseurLigne,
                                          AnalysePage.Rectitude, AnalysePage.Bruit, ValeursQualite);
  CurseurFleche();
  return global;
}
