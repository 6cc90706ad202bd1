// The bar record of a staff: its bar line, key signature and break kinds.
#pragma once

#include "recognition/key_signature.h"

// Bar-line kinds of a bar's break slots.
constexpr uint32_t kRuptureAucune = 0;
constexpr uint32_t kRuptureDebutMusique = 1;   // glyph 210
constexpr uint32_t kRuptureFinMusique = 2;     // glyph 211
constexpr uint32_t kRuptureDebutRepetition = 3;  // glyph 93
constexpr uint32_t kRuptureFinRepetition = 4;    // glyph 125

constexpr int16_t kNbRupturesMesure = 3;

struct MesurePortee {
  int16_t x;                 // x of the bar line, staff-image coordinates
  Armature Cle;              // key signature read right of this bar line; zero otherwise
  uint8_t RepetePrecedente;  // a repeat-the-previous-bar sign (glyph 212) stands in the bar
  uint32_t Ruptures[kNbRupturesMesure];  // filled in order, 0 for an empty slot
};
static_assert(sizeof(MesurePortee) == 112);
