// The interface language file "ZintLangue.cfg" of the preferences folder.
#pragma once

#include "toolkit/base/types.h"

// The file: a big-endian 16-bit marker 258, then the big-endian language.
constexpr int16_t kMarqueFichierLangue = 258;
// Languages are numbered 0 to 9; their interface lists are 1000 to 1009.
constexpr int16_t kNombreMaxLangues = 10;

// Sets LangueInterface from "ZintLangue.cfg", else from the older
// "Langue.cfg": 1 when neither opens, the marker differs or the language
// has no interface strings. True when the language is not negative.
bool LitLangue();
// Writes "ZintLangue.cfg" with the language; nothing is said when it cannot.
void EcritLangue(int16_t langue);
