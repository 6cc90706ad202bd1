// The tuning values: their keys, their defaults and access by dialog row.
#include "recognition/tuning.h"

#include <cstring>

#include "recognition/page_list.h"

namespace {

// One row ties a key and a default to a pointer to member, so a value can be reached by row number
// without a switch. The pointer names a field, not an address: it has to be applied to a
// ParametresReconnaissance, which in the functions below is ListePages.Reglages.
struct Reglage {
  const char* cle;
  float defaut;
  float ParametresReconnaissance::*champ;
};

// The position in this array is the row number callers pass: row 3 is
// LigneVertDistanceMaxSansPoint, 0.4. Moving a row therefore renumbers it for every caller. A row
// left out would still compile, but leave a null key and a null member pointer at the end, which
// the loops and accessors below would then apply.
constexpr Reglage kReglages[kNbReglages] = {
    {"RecherchePorteeNbPixelsConsectifs", 10.0f, &ParametresReconnaissance::RecherchePorteeNbPixelsConsectifs},
    {"RecherchePorteeNbTransitions", 3.0f, &ParametresReconnaissance::RecherchePorteeNbTransitions},
    {"RecherchePorteeValSeuil", 1.2f, &ParametresReconnaissance::RecherchePorteeValSeuil},
    {"LigneVertDistanceMaxSansPoint", 0.4f, &ParametresReconnaissance::LigneVertDistanceMaxSansPoint},
    {"LigneVertEpaisseurLimite", 0.6f, &ParametresReconnaissance::LigneVertEpaisseurLimite},
    {"LigneVertHauteurMinimale", 0.4f, &ParametresReconnaissance::LigneVertHauteurMinimale},
    {"LigneVertToleranceLigneConfonduesX", 0.2f, &ParametresReconnaissance::LigneVertToleranceLigneConfonduesX},
    {"LigneVertToleranceLigneConfonduesY", 0.4f, &ParametresReconnaissance::LigneVertToleranceLigneConfonduesY},
    {"LigneIncertitudePosition", 0.4f, &ParametresReconnaissance::LigneIncertitudePosition},
    {"AccrocheLargeurMinimaleBarre", 2.0f, &ParametresReconnaissance::AccrocheLargeurMinimaleBarre},
    {"AccrocheMargeXIntersecteLigneVert", 1.0f, &ParametresReconnaissance::AccrocheMargeXIntersecteLigneVert},
    {"AccrocheMargeYIntersecteLigneVert", 0.8f, &ParametresReconnaissance::AccrocheMargeYIntersecteLigneVert},
    {"AccrocheLargeurMinimaleMorceauAccroche", 0.4f, &ParametresReconnaissance::AccrocheLargeurMinimaleMorceauAccroche},
    {"AccrocheEpaisseurMinimaleBarreSimple", 0.25f, &ParametresReconnaissance::AccrocheEpaisseurMinimaleBarreSimple},
    {"AccrochePenteLimite", 0.5f, &ParametresReconnaissance::AccrochePenteLimite},
    {"TigeToleranceX", 0.7f, &ParametresReconnaissance::TigeToleranceX},
    {"TigeToleranceY", 2.0f, &ParametresReconnaissance::TigeToleranceY},
    {"MesureToleranceRecherche", 0.2f, &ParametresReconnaissance::MesureToleranceRecherche},
    {"SeuilReconnaissanceCroche", 700.0f, &ParametresReconnaissance::SeuilReconnaissanceCroche},
    {"SeuilReconnaissanceAlteration", 400.0f, &ParametresReconnaissance::SeuilReconnaissanceAlteration},
    {"SeuilReconnaissancePointe", 400.0f, &ParametresReconnaissance::SeuilReconnaissancePointe},
    {"SeuilReconnaissanceNote", 400.0f, &ParametresReconnaissance::SeuilReconnaissanceNote},
    {"SeuilReconnaissanceClef", 500.0f, &ParametresReconnaissance::SeuilReconnaissanceClef},
    {"SeuilReconnaissanceAlterationClef", 400.0f, &ParametresReconnaissance::SeuilReconnaissanceAlterationClef},
    {"SeuilReconnaissanceNotationAbregee", 500.0f, &ParametresReconnaissance::SeuilReconnaissanceNotationAbregee},
    {"SeuilReconnaissanceChiffre", 500.0f, &ParametresReconnaissance::SeuilReconnaissanceChiffre},
};


}  // namespace

// Hands out the live values by reference, so a write through it takes effect for the next reader.
ParametresReconnaissance& ReglagesReconnaissance() { return ListePages.Reglages; }

void InitReglagesDefaut() {
  // The index and the member access bind tighter than the pointer-to-member operator, so the field
  // is picked from the row first and then applied to Reglages.
  for (int16_t i = 0; i < kNbReglages; ++i) ListePages.Reglages.*kReglages[i].champ = kReglages[i].defaut;
}

// The text is a string literal: it stays valid for the whole run and must not be freed.
const char* CleReglage(int16_t i) { return i >= 0 && i < kNbReglages ? kReglages[i].cle : nullptr; }

// No row has a default of 0, so 0 here means a bad row.
float DefautReglage(int16_t i) { return i >= 0 && i < kNbReglages ? kReglages[i].defaut : 0.0f; }

// Unlike a default, a stored value may itself be 0, so the result alone does not tell a bad row.
float ValeurReglage(int16_t i) { return i >= 0 && i < kNbReglages ? ListePages.Reglages.*kReglages[i].champ : 0.0f; }

// A row outside the table is ignored. The value is stored as given, with no clamping, so keeping
// it in range is up to the caller.
void FixeValeurReglage(int16_t i, float valeur) {
  if (i >= 0 && i < kNbReglages) ListePages.Reglages.*kReglages[i].champ = valeur;
}

void LitDialogueReglages() {}
