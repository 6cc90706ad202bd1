// The note record of a staff: one recognised note head, grace note or rest.
#pragma once

#include "toolkit/base/types.h"

// Note states.
constexpr uint16_t kNoteReconnue = 0;
constexpr uint16_t kNoteModifiee = 1;   // changed by the conversion
constexpr uint16_t kNoteSupprimee = 2;  // removed by the conversion or a later pass

// Glyph codes of heads and rests in the music font.
constexpr int32_t kGlypheAppogiature = 59;
constexpr int32_t kGlypheRonde = 119;
constexpr int32_t kGlypheHuitiemeSoupir = 168;
constexpr int32_t kGlyphePause = 183;
constexpr int32_t kGlypheQuartSoupir = 197;
constexpr int32_t kGlypheSoupir = 206;
constexpr int32_t kGlypheNoire = 207;
constexpr int32_t kGlypheDemiSoupir = 228;
constexpr int32_t kGlypheDemiPause = 238;
constexpr int32_t kGlypheSeiziemeSoupir = 244;
constexpr int32_t kGlypheBlanche = 250;

// Stem kinds.
constexpr uint32_t kQueueAucune = 0;
constexpr uint32_t kQueueNormale = 1;
constexpr uint32_t kQueueHautGauche = 2;
constexpr uint32_t kQueueBasDroite = 3;
constexpr uint32_t kQueueBasse = 4;

// Ornament kinds.
constexpr uint32_t kMordantSup = 1;
constexpr uint32_t kMordantInf = 2;
constexpr uint32_t kDblMordantSup = 3;
constexpr uint32_t kDblMordantSup2 = 4;
constexpr uint32_t kTrille = 5;
constexpr uint32_t kStaccato = 6;

// One flag candidate of a stem.
struct CrocheNote {
  uint32_t Position;
  int16_t Score;
};

constexpr int16_t kNbCrochesNote = 6;

struct NotePortee {
  uint32_t IdNote;           // page x 10000000 + staff x 10000 + running counter
  uint16_t Etat;             // kNoteReconnue, kNoteModifiee, kNoteSupprimee
  uint16_t GrapheTete;       // graph of the head's connected component
  int16_t ProbNote;
  // Head centre in pixels of the staff image, as the recognisers, the tie and
  // bar passes use it; the staff's origin rectangle gives its page offset.
  int16_t y;
  int16_t x;
  int16_t Interligne;        // staff position in half-interline steps down from the top line
  uint8_t Silence;           // 1 for a rest
  uint32_t Glyphe;           // music-font glyph code of the head or rest
  uint32_t Alteration;       // accidental code, 2 for none
  int16_t GrapheAlteration;  // 65535 (-1) for none
  int16_t ProbAlteration;
  uint32_t Queue;            // stem kind
  int16_t HauteurQueue;      // stem length in pixels
  uint32_t Pointes;          // 0, 1 or 2 dots
  int16_t ProbPointe;
  int16_t Tuplet;            // tuplet number, 0 none
  int16_t ProbTuplet;
  int16_t DivDuree;          // flags or beams on the stem
  CrocheNote Croches[kNbCrochesNote];
  int16_t Mesure;            // bar index within the staff
  int16_t PosMesure;         // position in the bar, thousandths of its width
  uint8_t Accrochee;         // DivDuree comes from a beam
  int16_t Accroche;          // identifier of the beam group the stem belongs to, 0 none
  int16_t DebutLiaison;
  int16_t FinLiaison;
  uint32_t Effet;            // ornament kind
};
static_assert(sizeof(NotePortee) == 116);
