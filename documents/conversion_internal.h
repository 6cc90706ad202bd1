// Shared state of the result-file reader and the conversion driver.
#pragma once

#include "documents/conversion.h"

// Set when the reader refused the file (its message has been shown).
extern bool gLectureRefusee;

// Shows "Probleme de fichier intermediaire: ..." once and marks the file refused.
bool RefuseFichierIntermediaire(const char* raison, int32_t valeur);
