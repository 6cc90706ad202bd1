// Recognition settings of a document and the standard settings file "ZintStd.cfg".
#pragma once

#include "recognition/page_list.h"
#include "toolkit/base/types.h"

constexpr const char* kFichierConfigStandard = "ZintStd.cfg";

void InitConfigReconnaissance(ConfigReconnaissance* config);
// Writes the "DebutConfig" ... "FinConfig" block on the current tagged-text
// stream; false as soon as a key fails (the block is then left open).
bool EcritConfigReconnaissance(const ConfigReconnaissance* config);
// Reads keys up to "FinConfig" into the record; unknown keys are skipped.
bool LitBlocConfigReconnaissance(ConfigReconnaissance* config);
// The block's keys one after the other; null past the last.
const char* CleConfigReconnaissance(int16_t index);
// The standard settings file of the preferences folder. Writing reports
// nothing; reading sets the defaults first, and a missing file leaves them.
void EcritConfigStandard(const ConfigReconnaissance* config);
void ChargeConfigStandard(ConfigReconnaissance* config);
