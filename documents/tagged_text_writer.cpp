// Tagged-text writer: lines of a key word and its values, blocks by depth.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "documents/tagged_text.h"
#include "documents/tagged_text_rules.h"
#include "documents/tagged_text_state.h"
#include "toolkit/base/figures.h"

bool EcritOctets(const void* octets, int32_t nombre) {
  if (nombre <= 0) return true;
  if (!gFluxTexte.flux) return false;
  return std::fwrite(octets, 1, static_cast<size_t>(nombre), gFluxTexte.flux) ==
         static_cast<size_t>(nombre);
}

bool EcritCaractere(uint8_t octet) { return EcritOctets(&octet, 1); }

bool EcritTexte(const char* texte) {
  if (!texte || !*texte) return true;
  return EcritOctets(texte, static_cast<int32_t>(std::strlen(texte))) && EcritCaractere(' ');
}

bool EcritIndentation() {
  for (int16_t i = 0; i < gFluxTexte.profondeur; ++i) {
    if (!EcritCaractere('\t') || !EcritCaractere(' ')) return false;
  }
  return true;
}

bool EcritMot(const char* mot) {
  return EcritCaractere('\n') && EcritIndentation() && EcritTexte(mot);
}

bool DebutBloc(const char* mot) {
  const bool ok = EcritMot(mot);
  ++gFluxTexte.profondeur;
  return ok;
}

bool DebutBlocNumero(const char* mot, int16_t numero) {
  const bool ok = EcritMot(mot) && EcritCourt(numero);
  ++gFluxTexte.profondeur;
  return ok;
}

bool FinBloc(const char* mot) {
  if (gFluxTexte.profondeur > 0) --gFluxTexte.profondeur;
  return EcritMot(mot);
}

bool FinBlocNumero(const char* mot, int16_t numero) {
  if (gFluxTexte.profondeur > 0) --gFluxTexte.profondeur;
  return EcritMot(mot) && EcritCourt(numero);
}

bool EcritEntier(int32_t valeur) {
  char texte[255];
  std::snprintf(texte, sizeof texte, "%d", valeur);
  return EcritTexte(texte);
}

bool EcritCourt(int16_t valeur) { return EcritEntier(valeur); }

bool EcritReel(float valeur) {
  char texte[255];
  KivoFormatFixedFigure(static_cast<double>(valeur), 3, texte, sizeof texte);
  return EcritTexte(texte);
}

bool EcritReelExact(float valeur) {
  // A plain figure (no exponent: a reader's word ends at its '-'), with as
  // many decimals as it takes for the reader's own rule to read it back as
  // this very float; 60 reach the smallest float.
  const auto relu = [valeur](const char* texte) {
    SourceTexteReel source{texte};
    return std::bit_cast<uint32_t>(LitReelSource(source)) == std::bit_cast<uint32_t>(valeur);
  };
  char texte[255];
  int32_t decimales = 3;
  KivoFormatFixedFigure(static_cast<double>(valeur), decimales, texte, sizeof texte);
  while (std::isfinite(valeur) && decimales < 60 && !relu(texte))
    KivoFormatFixedFigure(static_cast<double>(valeur), ++decimales, texte, sizeof texte);
  return EcritTexte(texte);
}

bool EcritRect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  char texte[255];
  std::snprintf(texte, sizeof texte, "%d %d %d %d", left, top, right, bottom);
  return EcritTexte(texte);
}

bool ChaineEnregistrable(const char* texte) { return !texte || !std::strchr(texte, '"'); }

bool EcritChaine(const char* texte) {
  const char* t = texte ? texte : "";
  // The string ends at its first quote for every reader: what follows it is not written, so that it can't be
  // read as words or as the opening of another string. Line breaks and every other byte are written as they
  // are: a reader reads a string through its closing quote.
  const size_t longueur = std::strcspn(t, "\"");
  return EcritCaractere('"') && EcritOctets(t, static_cast<int32_t>(longueur)) && EcritCaractere('"') &&
         EcritCaractere(' ');
}

bool EcritCleEntier(const char* cle, int32_t valeur) { return EcritMot(cle) && EcritEntier(valeur); }

bool EcritCleCourt(const char* cle, int16_t valeur) { return EcritMot(cle) && EcritCourt(valeur); }

bool EcritCleReel(const char* cle, float valeur) { return EcritMot(cle) && EcritReel(valeur); }

bool EcritCleReelExact(const char* cle, float valeur) { return EcritMot(cle) && EcritReelExact(valeur); }

bool EcritCleRect(const char* cle, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return EcritMot(cle) && EcritRect(top, left, bottom, right);
}

bool EcritCleMot(const char* cle, const char* mot) { return EcritMot(cle) && EcritTexte(mot); }

bool EcritCleChaine(const char* cle, const char* texte) {
  if (!EcritMot(cle)) return false;
  // The key line decides the answer; a failed value shows in the stream's error state.
  EcritChaine(texte);
  return true;
}
