// Recognition settings of a document and the standard settings file "ZintStd.cfg".
#pragma once

#include "toolkit/base/types.h"

struct ConfigReconnaissance {
  int32_t ModeArmature;            // 0..2
  int32_t RechercherClef;          // 0..2
  uint8_t NotationAbregee;
  uint8_t TigeObligatoire;
  uint8_t AutoriserAppogiatures;
  uint8_t AutoriserTuplets;
  uint8_t AutoriserCorpsInverse;
  uint8_t AutoriserEffets;
  uint8_t AutoriserLiaisons;
  uint8_t AutoriserRondes;
  uint8_t AutoriserRuptures;
  uint8_t calculerTailleTige;
  int16_t PourcentGraceNote;
};

constexpr const char* kFichierConfigStandard = "ZintStd.cfg";

void InitConfigReconnaissance(ConfigReconnaissance* config);
// Writes the "DebutConfig" ... "FinConfig" block on the current tagged-text
// stream; false as soon as a key fails (the block is then left open).
bool EcritConfigReconnaissance(const ConfigReconnaissance* config);
// Reads keys up to "FinConfig" into the record; unknown keys are skipped.
bool LitBlocConfigReconnaissance(ConfigReconnaissance* config);
// The standard settings file of the preferences folder. Writing reports
// nothing; reading sets the defaults first, and a missing file leaves them.
void EcritConfigStandard(const ConfigReconnaissance* config);
void ChargeConfigStandard(ConfigReconnaissance* config);
