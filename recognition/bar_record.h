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

// A clef printed among a bar's notes after the bar's first clef (its Cle's): where it stands, as a
// clef of Armature.
struct ClefMesure {
  int16_t PositionClefV;
  int16_t PositionClefH;   // it holds from there: the notes right of it read in it
  uint16_t GlypheClef;
  uint16_t ScoreClef;
  uint32_t TypeClef;       // kClefAucune for an empty slot
};
static_assert(sizeof(ClefMesure) == 12);

constexpr int16_t kNbClefsSuivantes = 3;

struct MesurePortee {
  int16_t x;                 // x of the bar line, staff-image coordinates
  Armature Cle;              // key signature read right of this bar line, and the bar's first clef; zero otherwise
  uint8_t RepetePrecedente;  // a repeat-the-previous-bar sign (glyph 212) stands in the bar
  uint32_t Ruptures[kNbRupturesMesure];  // filled in order, 0 for an empty slot
  ClefMesure ClefsSuivantes[kNbClefsSuivantes];  // the bar's further clef changes, left to right
};
static_assert(sizeof(MesurePortee) == 148);
