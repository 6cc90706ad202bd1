// Fuzz harness of the tagged-text reader: blocks, words, numbers, rectangles and quoted strings.
#include <cstdio>

#include "documents/tagged_text.h"
#include "fuzz/support/fuzz_support.h"

namespace {

// Reads a value of the kind the key's first letter picks, nests on "Debut".
bool Key(const char* key) {
  switch (key[0] % 8) {
    case 0: LitEntier(); break;
    case 1: LitCourt(); break;
    case 2: LitReel(); break;
    case 3: LitBooleen(); break;
    case 4: {
      int16_t t, l, b, r;
      LitRect(&t, &l, &b, &r);
      break;
    }
    case 5: {
      char text[64];
      LitChaine(text, sizeof text);
      break;
    }
    case 6: {
      char word[32];
      LitMot(word, 31);
      break;
    }
    default: IgnoreLigne(); break;
  }
  if (key[0] == 'D' && ProfondeurFluxTexte() < 8) return LitBloc("Fin", Key);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!stream) return 0;
  FILE* previous = SetFluxTexte(stream);
  LitBloc("FinDocument", Key);
  while (!FinFluxTexte()) LitCaractere();
  SetFluxTexte(previous);
  std::fclose(stream);
  return 0;
}
