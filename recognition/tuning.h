// The 26 tuning values of the recognition passes, their keys and defaults.
#pragma once

#include "toolkit/base/types.h"

// Lengths are in interlines unless the key names a count or a score.
struct ParametresReconnaissance {
  float RecherchePorteeNbPixelsConsectifs;
  float RecherchePorteeNbTransitions;
  float RecherchePorteeValSeuil;
  float LigneVertDistanceMaxSansPoint;
  float LigneVertEpaisseurLimite;
  float LigneVertHauteurMinimale;
  float LigneVertToleranceLigneConfonduesX;
  float LigneVertToleranceLigneConfonduesY;
  float LigneIncertitudePosition;
  float AccrocheLargeurMinimaleBarre;
  float AccrocheMargeXIntersecteLigneVert;
  float AccrocheMargeYIntersecteLigneVert;
  float AccrocheLargeurMinimaleMorceauAccroche;
  float AccrocheEpaisseurMinimaleBarreSimple;
  float AccrochePenteLimite;
  float TigeToleranceX;
  float TigeToleranceY;
  float MesureToleranceRecherche;
  float SeuilReconnaissanceCroche;
  float SeuilReconnaissanceAlteration;
  float SeuilReconnaissancePointe;
  float SeuilReconnaissanceNote;
  float SeuilReconnaissanceClef;
  float SeuilReconnaissanceAlterationClef;
  float SeuilReconnaissanceNotationAbregee;
  float SeuilReconnaissanceChiffre;
};
constexpr int16_t kNbReglages = 26;
static_assert(sizeof(ParametresReconnaissance) == kNbReglages * sizeof(float));

// The ranges of the two beam values a document carries with its pages, as the
// bars of the beam-parameters window offer them.
constexpr float kAccrocheLargeurMinimum = 0.1f;
constexpr float kAccrocheLargeurMaximum = 3.0f;
constexpr float kAccrochePenteMinimum = 0.01f;
constexpr float kAccrochePenteMaximum = 1.0f;

// The values in use: those of the open document's state.
ParametresReconnaissance& ReglagesReconnaissance();
// Stores the 26 defaults.
void InitReglagesDefaut();
// Key text and default of row i (0..25); null and 0 outside.
const char* CleReglage(int16_t i);
float DefautReglage(int16_t i);
// Value of row i, by the dialog's order; 0 outside.
float ValeurReglage(int16_t i);
void FixeValeurReglage(int16_t i, float valeur);
// Reads the values of the open tuning dialog back into the table. The
// application has no tuning dialog, so there is nothing to read and every
// value stays as it is.
void LitDialogueReglages();
