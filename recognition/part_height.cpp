// Mean height and base line of the staves of one part, for the result file.
#include "recognition/staff_record.h"
#include "recognition/systems.h"

// The means are taken over the staves whose PlaceSysteme is place, in interlines. On false the
// outputs are left untouched; either pointer may be null.
bool CalculeHauteurPortee(const AnalysePageRecord* page, int16_t place, float* hauteur,
                          float* ligneBase) {
  if (!page || !page->Portees || page->NbPortees <= 0) return false;
  const Portee* staves = reinterpret_cast<const Portee*>(*page->Portees);
  const int32_t count = page->NbPortees;
  const float il = page->InterligneMoyen > 0.0f ? page->InterligneMoyen : 1.0f;
  double sumHeight = 0.0;
  double sumBase = 0.0;
  int32_t found = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (staves[i].PlaceSysteme != place) continue;
    const int32_t upper = i == 0
        ? static_cast<int32_t>(staves[i].HautBande - 4.0f * il)
        : (staves[i].HautBande + staves[i - 1].BasBande) / 2;
    int32_t j = i;
    // A staff followed by its tablature extends the band to below that tablature, while the base
    // line stays the staff's own.
    if (staves[i].SuivieTablature && i + 1 < count) j = i + 1;
    const int32_t lower = j == count - 1
        ? static_cast<int32_t>(staves[j].BasBande + 4.0f * il)
        : (staves[j].BasBande + staves[j + 1].HautBande) / 2;
    sumHeight += (lower - upper) / il;
    sumBase += (staves[i].BasBande - upper) / il;
    ++found;
  }
  if (found == 0) return false;
  if (hauteur) *hauteur = static_cast<float>(sumHeight / found);
  if (ligneBase) *ligneBase = static_cast<float>(sumBase / found);
  return true;
}
