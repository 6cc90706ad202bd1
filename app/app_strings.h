// Interface language, string lists, the version text and file-name extensions.
#pragma once

#include <cstddef>

#include "toolkit/base/types.h"

// Interface languages.
constexpr int16_t kLangueFrancais = 0;
constexpr int16_t kLangueAnglais = 1;
constexpr int16_t kLangueItalien = 2;
constexpr int16_t kLangueAllemand = 3;
constexpr int16_t kLangueEspagnol = 4;
constexpr int16_t kLangueJaponais = 5;
constexpr int16_t kLanguePortugais = 6;
constexpr int16_t kLangueNeerlandais = 7;

// The interface language; string lists are numbered from their base plus it.
extern int16_t LangueInterface;

// Item n (from 1) of string list `liste`, in a static 255-character buffer;
// empty when missing.
const char* GetChaineIndex(int16_t liste, int16_t n);
// Message n of the alert list of the interface language.
const char* GetChaineAlerte(int16_t n);
// String n of the interface list (1000 + language).
const char* GetChaineLangue(int16_t n);
// Copies the application's short version text; empty and false when missing.
bool GetTexteVersion(char* texte, size_t taille);
// Replaces the extension after the last '.' of the name (appends one when
// there is none), within the buffer's size. False when it does not fit.
bool ChangeExtension(char* nom, size_t taille, const char* extension);
