// Geometry queries of a staff: top-line position and interline at a column.
#include "recognition/page_analysis.h"
#include "recognition/staff_record.h"

namespace {

// Answers where a staff's top line lies and how far apart its lines are at a given column. Both
// queries add the staff's left edge to the column, find a pair of samples around it and
// interpolate linearly between them. The helpers return pointers into relocatable handles, so
// these are used at once and not kept.
const Portee* StaffOf(int16_t portee) {
  if (!AnalysePage.Portees || portee < 0 || portee >= AnalysePage.NbPortees) return nullptr;
  return reinterpret_cast<const Portee*>(*AnalysePage.Portees) + portee;
}

const EchantillonPortee* SamplesOf(const Portee& staff) {
  if (!staff.Echantillons || staff.NbEchantillons <= 0) return nullptr;
  return reinterpret_cast<const EchantillonPortee*>(*staff.Echantillons);
}

// Index i of the pair of samples (i, i + 1) that brackets xs, extended at both ends.
int32_t BracketOf(const EchantillonPortee* samples, int32_t count, float xs) {
  int32_t first = 0;
  while (first < count && samples[first].x < xs) ++first;
  // With samples at 0, 100 and 200, xs 150 gives pair 1, and 250 is held to pair 1 too, extending
  // its slope. Callers need at least two samples, since one would give -1.
  int32_t i = first - 1;
  if (i < 0) i = 0;
  if (i > count - 2) i = count - 2;
  return i;
}

float Interpolate(float x0, float v0, float x1, float v1, float x) {
  if (x1 == x0) return v0;
  return v0 + (v1 - v0) * (x - x0) / (x1 - x0);
}

}  // namespace

float InterlignePortee(int16_t portee, int16_t x) {
  const Portee* staff = StaffOf(portee);
  if (!staff) return 1.0f;
  float result = staff->Interligne;
  const EchantillonPortee* samples = SamplesOf(*staff);
  if (samples && staff->NbEchantillons >= 2) {
    const float xs = static_cast<float>(x + staff->Origine.left);
    const int32_t i = BracketOf(samples, staff->NbEchantillons, xs);
    result = Interpolate(samples[i].x, samples[i].Interligne, samples[i + 1].x,
                         samples[i + 1].Interligne, xs);
  }
  // The result is at least 1, as for an unknown staff, so callers can divide by it.
  return result < 1.0f ? 1.0f : result;
}

float PosYLignePortee(int16_t portee, int16_t x) {
  const Portee* staff = StaffOf(portee);
  if (!staff) return 0.0f;
  const EchantillonPortee* samples = SamplesOf(*staff);
  if (!samples) return 0.0f;
  if (staff->NbEchantillons == 1) return samples[0].y - staff->Origine.top;
  const float xs = static_cast<float>(x + staff->Origine.left);
  const int32_t i = BracketOf(samples, staff->NbEchantillons, xs);
  return Interpolate(samples[i].x, samples[i].y, samples[i + 1].x, samples[i + 1].y, xs) -
         staff->Origine.top;
}
