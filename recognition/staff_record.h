// The staff record, its line samples and the staff geometry queries.
#pragma once

#include "recognition/bar_record.h"
#include "recognition/key_signature.h"
#include "recognition/note_record.h"
#include "toolkit/base/types.h"

// Place in its system of a staff that belongs to none.
constexpr int16_t kSansPlaceSysteme = -1;  // 65535

// Classic rectangle layout of the recognition records: top, left, bottom, right.
struct RectPortee16 {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// One sample of the staff lines, in stripe order (x increasing), page coordinates.
struct EchantillonPortee {
  int16_t Groupe;
  float x;           // centre column of the stripe
  float y;           // top line at x; -1 when the stripe gave no position
  float Interligne;  // interline at x; 0 when the stripe gave no position
};

struct Portee {
  int16_t NumSysteme;
  int16_t PlaceSysteme;      // 0 for the top staff of a system; -1 (65535) for none
  uint8_t Accolade;          // first byte of the system analysis: joined to the next staff (brace)
  uint8_t AnalyseSysteme;    // rest of the system-analysis field
  int16_t PremiereMesure;    // number of the first bar of the staff's system; negative when unknown
  RectPortee16 Zone;         // part of the page cut out for the staff's passes
  RectPortee16 Etendue;      // line extent, page coordinates
  RectPortee16 Origine;      // top and left: page origin of the staff image
  int16_t HautBande;         // staff band in the page profile
  int16_t BasBande;
  int16_t NbLignes;          // 5 for an ordinary staff
  float Interligne;          // mean distance between two lines, pixels
  int16_t PasEchantillon;
  int16_t TaillePoliceMusique;
  int16_t NbEchantillons;
  Handle Echantillons;       // EchantillonPortee
  int16_t NbNotes;
  Handle Notes;              // NotePortee
  Armature Cle;              // clef, time and key at the staff's start
  int16_t NbMesures;
  Handle Mesures;            // MesurePortee
  int16_t NbLiaisons;
  Handle Liaisons;           // ties and slurs, 10 bytes each
  int16_t NbLignesVerticales;
  Handle LignesVerticales;   // vertical lines, 14 bytes each
  uint8_t Tablature;         // the staff is a tablature and was skipped
  uint8_t SuivieTablature;   // the next staff is a tablature
};

// Interline of staff `portee` of the current page at column x (origin
// coordinates), interpolated between its samples; never below 1.0.
float InterlignePortee(int16_t portee, int16_t x);
// y of the staff's top line at column x, relative to its origin rectangle.
float PosYLignePortee(int16_t portee, int16_t x);
// Makes the music font current on the current port (plain, at the staff's
// music-font size) and returns the width of the glyph code (its low 8 bits).
// 0 and nothing changed for a staff outside the table.
int16_t FixeTaillePoliceMusique(int16_t portee, int16_t code);
