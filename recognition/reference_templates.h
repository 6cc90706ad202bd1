// Reference outlines and run-count patterns of the profile recognisers, generated from the music font by tools/make_reference_templates.cpp.
#pragma once

#include "recognition/profiles.h"

// Interline (pixels) of the renderings the tables were measured on.
extern const float kInterligneReferences;

// Trill (96): column pair (top, bottom; 63 samples) and row pair (left, right; 48).
extern const PaireContours kContoursTrilleColonnes;
extern const PaireContours kContoursTrilleRangees;
// Tuplet numbers 3, 4, 5, 6 (codes 163, 162, 176, 164): row pairs of 87, 82, 87, 87 samples.
extern const PaireContours kContoursTuplets[4];
extern const int16_t kCodesTuplets[4];
// Time-signature digits 0..9 (codes 48..57) and index 10 (code 58): row pairs.
extern const PaireContours kContoursChiffres[11];
// Quarter rest (206): row pair.
extern const PaireContours kContoursSoupir;
// Common-time (99) and cut-time (67) signs: row pairs.
extern const PaireContours kContoursChiffrageAbrege[2];
extern const int16_t kCodesChiffrageAbrege[2];
// Mordents 109, 77, 181, 160: column pairs (top, bottom).
extern const PaireContours kContoursMordants[4];
extern const int16_t kCodesMordants[4];
// Run-count patterns of the treble (38) and bass (63) clefs; their lengths are
// hundredths of the scale, which is the staff's interline.
extern const ElementMotifRuns kMotifClefSol[];
extern const ElementMotifRuns kMotifClefFa[];
