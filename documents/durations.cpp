// Note durations in ticks: effective durations, tuplet factors, measured bar lengths.
#include <cmath>
#include <cstdint>

#include "documents/realignment.h"

// Adding half the divisor before truncating rounds a positive quotient to nearest: 100, 2, 3 gives
// 201.5 / 3, so 67. A zero divisor gives 0.
int32_t ArrondiProportion(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  const float product = static_cast<float>(a) * static_cast<float>(b);
  double value = std::trunc((static_cast<double>(product) + c / 2.0) / c);
  // Clamped first, since converting an out-of-range double to an integer is undefined.
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<int32_t>(value);
}

int16_t FacteurTuplet(int16_t n) {
  switch (n) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 6;
    case 5: return 4;
    case 6: return 4;
    case 7: return 8;
    case 8: return 12;
    case 9: return 6;
    case 10: return 8;
    case 11: return 12;
    default: return 2;
  }
}

// Halvings come first, then dots, then the tuplet ratio: base 480 with one division, one dot and
// tuplet 3 goes 240, 360, 240.
int32_t CalculeDureeEffective(int32_t base, int16_t divisions, int16_t pointes, int16_t tuplet) {
  int32_t e = base;
  // Shifting a 32-bit value by 32 or more is undefined, so large counts give 0 directly.
  if (divisions > 0) e = divisions >= 31 ? 0 : e >> divisions;
  int32_t h = e;
  for (int16_t d = 0; d < pointes && h != 0; ++d) {
    h >>= 1;
    e += h;
  }
  if (tuplet != 0) e = ArrondiProportion(e, FacteurTuplet(tuplet), tuplet);
  return e;
}

void CalculeDureeEffectiveNote(NoteConversion* note) {
  note->DureeEffective =
      CalculeDureeEffective(note->DureeBase, note->DivDuree, note->Pointes, note->Tuplet);
}

// Consecutive notes sharing a PosMesure add only their shortest nonzero duration: positions 0, 0,
// 1 lasting 240, 480, 240 total 480.
int32_t DureeMesuree(const NoteConversion* notes, int32_t nombre) {
  int64_t total = 0;
  int32_t i = 0;
  while (i < nombre) {
    int32_t shortest = 0;
    int32_t j = i;
    for (; j < nombre && notes[j].PosMesure == notes[i].PosMesure; ++j) {
      const int32_t e = notes[j].DureeEffective;
      if (e != 0 && (shortest == 0 || e < shortest)) shortest = e;
    }
    total += shortest;
    i = j;
  }
  if (total > INT32_MAX) total = INT32_MAX;
  if (total < INT32_MIN) total = INT32_MIN;
  return static_cast<int32_t>(total);
}
