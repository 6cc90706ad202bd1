// The user's language as the system gives it (the locale variables).
#pragma once

#include <cstdint>

// Toolkit language: 0 French, 1 English, 2 Italian, 3 German, 4 Spanish,
// 5 Japanese, 6 Portuguese, 7 Dutch.
int16_t KivoGetSystemLanguage();
// The language of a preferred-language entry ("de-DE", "fr", "ja_JP.UTF-8").
int16_t KivoLanguageFromCode(const char* code);
