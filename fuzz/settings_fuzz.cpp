// Fuzz harness of the recognition settings and the preferences readers (one tagged-text block each).
#include <cstdio>

#include "documents/preferences.h"
#include "documents/recognition_settings.h"
#include "documents/tagged_text.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  // The first byte picks the reader.
  const bool preferences = data[0] & 1;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data + 1), size - 1 > 0 ? size - 1 : 1, "rb");
  if (!stream) return 0;
  FILE* previous = SetFluxTexte(stream);
  if (preferences) {
    InitPreferences(&PreferencesApplication);
    LitBloc("FinConfig", LitClePreference);
  } else {
    ConfigReconnaissance config;
    InitConfigReconnaissance(&config);
    LitBlocConfigReconnaissance(&config);
  }
  SetFluxTexte(previous);
  std::fclose(stream);
  return 0;
}
