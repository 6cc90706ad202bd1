// The tagged-text stream state shared by its writer and reader.
#pragma once

#include <cstdio>

#include "toolkit/base/types.h"

struct EtatFluxTexte {
  FILE* flux;
  int16_t profondeur;
  uint16_t dernierCaractere;
};

extern EtatFluxTexte gFluxTexte;
