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
// Figures are written with a point whatever the process locale.
bool EcritReel(float valeur);            // "%.3f" in the C locale
// The shortest figure of 3 decimals or more that LitReel reads back as this
// very float ("%.3f" for every value that one keeps, as 1.3 or 0), without
// an exponent, so that readers of "%.3f" figures read it too.
bool EcritReelExact(float valeur);
// A rectangle is written left, top, right, bottom.
bool EcritRect(int16_t top, int16_t left, int16_t bottom, int16_t right);
// A quoted string: quote, the text's bytes, quote, blank. It holds every byte
// but '"', line breaks too: a text with a '"' is written up to it (what a
// reader reads of it), and a caller that must keep it whole asks first.
bool EcritChaine(const char* texte);
bool ChaineEnregistrable(const char* texte);  // true when EcritChaine writes the text whole
bool EcritCleEntier(const char* cle, int32_t valeur);
bool EcritCleCourt(const char* cle, int16_t valeur);
bool EcritCleReel(const char* cle, float valeur);
bool EcritCleReelExact(const char* cle, float valeur);
bool EcritCleRect(const char* cle, int16_t top, int16_t left, int16_t bottom, int16_t right);
bool EcritCleMot(const char* cle, const char* mot);
bool EcritCleChaine(const char* cle, const char* texte);

// Reader.
bool FinFluxTexte();
uint16_t LitCaractere();                    // 0-255, or kFinFichierTexte
bool LitMot(char* mot, int16_t taille);    // buffer of taille + 1 bytes
int32_t LitEntier();
int16_t LitCourt();
// A figure with a point, whatever the process locale, as strtof reads it in
// the C locale; a figure written with a decimal comma ("1,4227049",
// "-0,500", as the program once wrote them under a locale that has one) is
// read as it meant, and nothing after it is taken.
float LitReel();
bool LitBooleen();
// Four words into left, top, right, bottom; a missing one keeps its field.
void LitRect(int16_t* top, int16_t* left, int16_t* bottom, int16_t* right);
// The rest of a key's values, through the newline that ends its line
// (nothing when the last character read was that newline). A quoted string
// that opens them is one value: it is passed over through its closing quote,
// the line breaks it holds with it, and the line ends after it. Every reader
// skips a key it does not read with this.
void IgnoreLigne();
// A quoted string into `texte`, cut to its buffer (the whole string is read,
// through its closing quote, line breaks and all); false when the input ends
// before its closing quote (or its opening one): what was read of it is no
// whole string.
bool LitChaine(char* texte, int16_t taille);

// Key handlers: called with every key word met before the block's end word;
// they read the key's values themselves and answer false to end the block.
using GestionnaireCle = bool (*)(const char* cle);
using GestionnaireCleContexte = bool (*)(const char* cle, void* contexte);

// True when the end word was read; false when a handler refused a key or the
// input ended first. Without a handler every word is skipped. A quoted string
// met where a key is looked for (a value of a key a handler passed over word
// by word) is passed over whole and shown to no handler.
bool LitBloc(const char* motFin, GestionnaireCle gestionnaire);
bool LitBlocContexte(const char* motFin, GestionnaireCleContexte gestionnaire, void* contexte);
