// Tagged text: the keyword/value line syntax of the application's text files,
// with Debut<X> ... Fin<X> blocks, its streaming writer and key-driven reader.
#pragma once

#include <cstdio>

#include "toolkit/base/types.h"

// The value of the last character read after the end of the input.
constexpr uint16_t kFinFichierTexte = 65535;

// Stream state (one for the process; not re-entrant).
FILE* SetFluxTexte(FILE* flux);  // returns the previous stream; depth and last character 0
void FermeFluxTexte();
FILE* FluxTexteCourant();
int16_t ProfondeurFluxTexte();

// Writer: true on success, false when a byte fails to be written.
bool EcritCaractere(uint8_t octet);
bool EcritOctets(const void* octets, int32_t nombre);
bool EcritTexte(const char* texte);      // the text and a blank; empty writes nothing
bool EcritIndentation();                 // depth times TAB and blank
bool EcritMot(const char* mot);          // newline, indentation, the word and a blank
bool DebutBloc(const char* mot);
bool DebutBlocNumero(const char* mot, int16_t numero);
bool FinBloc(const char* mot);
bool FinBlocNumero(const char* mot, int16_t numero);
bool EcritEntier(int32_t valeur);
bool EcritCourt(int16_t valeur);
bool EcritReel(float valeur);            // "%.3f"
// A rectangle is written left, top, right, bottom.
bool EcritRect(int16_t top, int16_t left, int16_t bottom, int16_t right);
bool EcritChaine(const char* texte);     // quote, bytes, quote, blank
bool EcritCleEntier(const char* cle, int32_t valeur);
bool EcritCleCourt(const char* cle, int16_t valeur);
bool EcritCleReel(const char* cle, float valeur);
bool EcritCleRect(const char* cle, int16_t top, int16_t left, int16_t bottom, int16_t right);
bool EcritCleMot(const char* cle, const char* mot);
bool EcritCleChaine(const char* cle, const char* texte);

// Reader.
bool FinFluxTexte();
uint16_t LitCaractere();                    // 0-255, or kFinFichierTexte
bool LitMot(char* mot, int16_t taille);    // buffer of taille + 1 bytes
int32_t LitEntier();
int16_t LitCourt();
float LitReel();
bool LitBooleen();
// Four words into left, top, right, bottom; a missing one keeps its field.
void LitRect(int16_t* top, int16_t* left, int16_t* bottom, int16_t* right);
// The rest of the current line, through its newline (nothing when the last
// character read was that newline).
void IgnoreLigne();
// A quoted string into `texte`, cut to its buffer; false when the input ends
// before its closing quote (or its opening one): what was read of it is no
// whole string.
bool LitChaine(char* texte, int16_t taille);

// Key handlers: called with every key word met before the block's end word;
// they read the key's values themselves and answer false to end the block.
using GestionnaireCle = bool (*)(const char* cle);
using GestionnaireCleContexte = bool (*)(const char* cle, void* contexte);

// True when the end word was read; false when a handler refused a key or the
// input ended first. Without a handler every word is skipped.
bool LitBloc(const char* motFin, GestionnaireCle gestionnaire);
bool LitBlocContexte(const char* motFin, GestionnaireCleContexte gestionnaire, void* contexte);
