// The key-signature record of a staff or a bar: clef, time signature and key.
#pragma once

#include "toolkit/base/types.h"

// One accidental of a key signature, in reading order (left to right).
struct AlterationArmature {
  uint16_t Genre;       // 0 natural, 1 sharp, 3 flat; 0 with a zero score ends the table
  uint16_t Score;
  int16_t Position;     // staff position, half-interline steps down from the top line
  int16_t X;            // where it was read (x of the staff image, as the clef's); 0 when not known
};
static_assert(sizeof(AlterationArmature) == 8);

constexpr int16_t kNbAlterationsArmature = 8;

// Clef kinds.
constexpr uint32_t kClefAucune = 0;
constexpr uint32_t kClefSol = 1;
constexpr uint32_t kClefFa = 2;
constexpr uint32_t kClefUt = 3;

// Accidental codes shared by notes and key signatures.
constexpr int32_t kBecarre = 0;
constexpr int32_t kDiese = 1;
constexpr int32_t kSansAlteration = 2;
constexpr int32_t kBemol = 3;
constexpr int32_t kDoubleDiese = 4;
constexpr int32_t kDoubleBemol = 5;

struct Armature {
  int16_t PositionClefV;   // clef position (v, h); with no clef, bottom line y and start x
  int16_t PositionClefH;
  uint16_t GlypheClef;     // 38, 63 or 66; 0 none
  uint32_t TypeClef;       // kClefSol, kClefFa, kClefUt, kClefAucune
  uint16_t ScoreClef;
  uint16_t Abrege;         // 1 for the common-time or cut-time sign
  int16_t Numerateur;      // notes per bar; 0 when no time signature
  int16_t Denominateur;    // note value
  int16_t NbDieses;
  int16_t NbBemols;
  int16_t NbBecarres;
  int16_t FinX;            // x right of the last element read
  AlterationArmature Alterations[kNbAlterationsArmature];
};
static_assert(sizeof(Armature) == 92);
